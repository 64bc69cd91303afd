// `r08 --help` against the options each command takes: every one named under its command, none
// named that the command would refuse.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Subprocess.h"

namespace r08 {
namespace {

const std::vector<std::string> kReportOptions = {"--server",
                                                 "--line",
                                                 "--date",
                                                 "--out",
                                                 "--company",
                                                 "--destination",
                                                 "--lot",
                                                 "--chamber",
                                                 "--with-sequestration",
                                                 "--signatures",
                                                 "--without-conforme-para"};

struct Form {
    std::string command;
    std::vector<std::string> options;
};

// The options each command takes, for each of its forms.
const std::vector<Form> kForms = {
    {"db translate", {"--file", "--statement", "--dialect"}},
    {"db create", {"--seed", "--carcasses", "--days", "--rng-seed", "--password-cost"}},
    {"db create", {"--server", "--password-cost"}},
    {"db copy", {}},
    {"db sql", {"--server", "--file", "--statement", "--param", "--company", "--format"}},
    {"db set-clock-offset", {}},
    {"report pdf", kReportOptions},
    {"report archive", kReportOptions},
    {"report xlsx", kReportOptions},
    {"report open", {"--out"}},
};

testing::Outcome runTool(const std::string &arguments) {
    // Under the sanitizers the leak checker's list of suppressions would add lines to the output.
    return testing::runCommand("env -u R08_DB_USER -u R08_DB_PASSWORD -u R08_ROLE_PASSWORD "
                               "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " R08_TOOL_PATH " " +
                               arguments);
}

// The help's text under each command ("db create": both of its synopses and their lines); a
// command described as "(the options of report pdf)" gets that command's text too.
std::map<std::string, std::string> helpByCommand(const std::string &help) {
    std::map<std::string, std::string> sections;
    const std::regex synopsis(R"(^  r08 (\w+ [\w-]+)(.*)$)");
    std::istringstream lines(help);
    std::string current;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, synopsis))
            current = m[1];
        else if (!line.starts_with(" "))
            current.clear();
        if (!current.empty())
            sections[current] += line + "\n";
    }
    const std::regex reference(R"(\(the options of (\w+ [\w-]+)\))");
    for (auto &[command, text] : sections) {
        std::smatch m;
        if (std::regex_search(text, m, reference))
            text += sections[m[1]];
    }
    return sections;
}

std::set<std::string> optionsNamedIn(const std::string &text) {
    std::set<std::string> named;
    const std::regex option(R"(--[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        named.insert(it->str());
    return named;
}

TEST(R08Help, NamesEveryCommandWithExactlyTheOptionsItTakes) {
    const testing::Outcome help = runTool("--help");
    ASSERT_EQ(help.status, 0) << help.output;
    const std::map<std::string, std::string> sections = helpByCommand(help.output);
    std::map<std::string, std::set<std::string>> taken;
    for (const Form &form : kForms)
        taken[form.command].insert(form.options.begin(), form.options.end());
    for (const auto &[command, options] : taken) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(sections.contains(command)) << help.output;
        EXPECT_EQ(optionsNamedIn(sections.at(command)), options) << sections.at(command);
    }
    // A command the help names but the table lacks is a command this test does not check.
    for (const auto &[command, text] : sections)
        EXPECT_TRUE(taken.contains(command)) << command;
}

// The table is what the commands accept: given all the options of one of its forms, each with a
// value, and then an unknown one, a command refuses the unknown one by name (it would name the first
// option it does not take). `db translate` is left out: it takes its options by position and answers
// anything else with its synopsis.
TEST(R08Help, TheCommandsTakeTheOptionsTheHelpNames) {
    for (const Form &form : kForms) {
        if (form.command == "db translate" || form.options.empty())
            continue;
        std::string arguments = form.command;
        for (const std::string &option : form.options)
            arguments += " " + option + " 1";
        const testing::Outcome probe = runTool(arguments + " --no-such-option");
        EXPECT_EQ(probe.status, 2) << arguments;
        EXPECT_NE(probe.output.find("unknown option --no-such-option"), std::string::npos) << probe.output;
    }
}

} // namespace
} // namespace r08
