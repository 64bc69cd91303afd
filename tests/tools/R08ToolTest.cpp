// The r08 command-line tool as a user runs it: its outputs and its refusals.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/platform/db/TestDatabase.h"
#include "tests/support/Subprocess.h"

namespace r08 {
namespace {

using testing::kAccounts;

using testing::Outcome;

Outcome run(const std::string &arguments, bool withAccounts = true) {
    std::string command;
    if (withAccounts)
        command = "R08_DB_USER='" + kAccounts.user + "' R08_DB_PASSWORD='" + kAccounts.password +
                  "' R08_ROLE_PASSWORD='" + kAccounts.rolePassword + "' ";
    else
        command = "env -u R08_DB_USER -u R08_DB_PASSWORD -u R08_ROLE_PASSWORD ";
    return testing::runCommand(command + R08_TOOL_PATH " " + arguments);
}

TEST(R08Tool, RefusesBadInputWithAClearMessage) {
    testing::TestDatabase db;
    struct Case {
        std::string arguments;
        bool withAccounts;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"db nada", true, 2, "unknown command"},
        {"db translate --statement 'select from dual'", true, 1, "syntax error at line 1, column 8"},
        {"db translate --file /nada.sql", true, 2, "cannot read file"},
        {"db create " + (db.folder() / "novo.db").string(), false, 2, "set R08_DB_USER"},
        {"db create " + db.path(), true, 1, "already exists"},
        {"db create x.db --carcasses 0", true, 2, "--carcasses must be a whole number above 0"},
        {"db sql --server " + db.path() + " --statement 'select 1 from dual' --format xml", true, 2, "--format"},
        {"db sql --server " + db.path() + " --statement 'select :a from dual' --param a=int:x", true, 2,
         "is not a float, int, date or text value"},
        {"db sql --server " + db.path() + " --statement 'select 1 from dual' --param b=int:1", true, 2,
         "has no parameter 'b'"},
        {"db sql --server " + db.path() + " --statement 'select * from talvo.nada'", true, 1, "ORA-00942"},
        {"db sql --server " + (db.folder() / "nada.db").string() + " --statement 'select 1 from dual'", true, 1,
         "ORA-12154"},
        {"db set-clock-offset " + (db.folder() / "nada.db").string() + " 10", true, 1, "does not exist"},
    };
    for (const Case &c : cases) {
        const Outcome out = run(c.arguments, c.withAccounts);
        EXPECT_EQ(out.status, c.status) << c.arguments << "\n" << out.output;
        EXPECT_NE(out.output.find(c.message), std::string::npos) << c.arguments << "\n" << out.output;
        EXPECT_EQ(out.output.find(kAccounts.password), std::string::npos) << c.arguments;
        EXPECT_EQ(out.output.find(kAccounts.rolePassword), std::string::npos) << c.arguments;
    }
    EXPECT_FALSE(std::filesystem::exists(db.folder() / "nada.db"));
}

TEST(R08Tool, PrintsRowsAsTableCsvAndJsonWithTheirDeliveredTypes) {
    testing::TestDatabase db;
    const std::string base = "db sql --server " + db.path() +
                             " --statement \"select 'Câmara' nome, 5.8 ph, to_date('14/12/2025') dia from dual\"";
    const Outcome table = run(base);
    EXPECT_EQ(table.status, 0) << table.output;
    EXPECT_NE(table.output.find("NOME dtAnsiString; PH dtDouble; DIA dtDateTimeStamp;"), std::string::npos)
        << table.output;
    EXPECT_NE(table.output.find("Câmara | 5.8 | 14/12/2025"), std::string::npos) << table.output;
    EXPECT_EQ(run(base + " --format csv").output, "NOME,PH,DIA\nCâmara,5.8,14/12/2025\n");
    EXPECT_EQ(run(base + " --format json").output, "[\n {\"NOME\": \"Câmara\", \"PH\": 5.8, \"DIA\": \"14/12/2025\"}\n]\n");
}

} // namespace
} // namespace r08
