// The daily activity log: file names, line kinds, bytes on disk and the two error rules, with an
// injected clock and a temporary executable folder.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "data/ActivityLog.h"
#include "platform/core/FormatSettings.h"
#include "tests/data/DataTestSupport.h"

namespace r08 {
namespace {

namespace fs = std::filesystem;
using testing::errorOf;
using testing::TempFolder;

// The default time 09:05:03 is what every timestamped line in the expectations prints, as in
// "14/12/2025 09:05:03".
core::TDateTime at(int year, int month, int day, int hour = 9, int minute = 5, int second = 3) {
    return core::encodeDateTime({year, month, day, hour, minute, second, 0});
}

// The file is read in binary so that the \r\n pairs are compared byte for byte.
std::string contents(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ActivityLogTest : public ::testing::Test {
protected:
    // The default settings give the "/" and ":" separators the expectations use; TearDown restores
    // the settings saved when the fixture was built.
    void SetUp() override { core::setDefaultFormatSettings(core::FormatSettings{}); }
    void TearDown() override { core::setDefaultFormatSettings(saved_); }

    // A log whose clock gives `readings` in turn (the last one again when they run out).
    data::ActivityLog log(std::vector<core::TDateTime> readings) {
        return data::ActivityLog(
            [readings = std::move(readings), next = std::size_t{0}]() mutable {
                // next++ is clamped to the last index, so readings {a, b} give a, b, b, b and so
                // on.
                return readings.at(std::min(next++, readings.size() - 1));
            },
            [folder = program_.path()] { return folder; });
    }
    fs::path logFolder() const { return program_.path() / "LogPDV"; }

    TempFolder program_;
    core::FormatSettings saved_ = core::defaultFormatSettings();
};

TEST_F(ActivityLogTest, CreatesFolderAndDailyFileAndWritesEachKindOfLine) {
    const auto day = at(2025, 12, 14);
    struct Case {
        const char *msg;
        const char *bytes;
    };
    // In these cases, upper-case INICIO or FIM lines are written without a timestamp, and FIM adds
    // a blank line. The second case, holding both words, is written as a start line. The last case
    // checks the bytes written for characters outside ASCII.
    const Case cases[] = {
        {"INICIO", "INICIO\r\n"},
        {"Relatorio INICIO e FIM", "Relatorio INICIO e FIM\r\n"}, // a start line first
        {"FIM do processo", "FIM do processo\r\n\r\n"},
        {"Processo fim", "14/12/2025 09:05:03 - Processo fim\r\n"}, // lower case does not count
        {"Câmara 5 – 10€ 😀", "14/12/2025 09:05:03 - C\xE2mara 5 \x96 10\x80 ?\r\n"},
    };
    std::string expected;
    for (const auto &c : cases) {
        // Each message uses a new log on the same day, so all five lines append to one file, named
        // after the empty prefix's default and the date as yymmdd.
        log({day}).save(c.msg, "");
        expected += c.bytes;
    }
    EXPECT_EQ(contents(logFolder() / "Notificacoes_251214.txt"), expected);
}

TEST_F(ActivityLogTest, NamesTheFileAfterThePrefixAndTheDayOfTheFirstClockReading) {
    log({at(2025, 12, 14)}).save("um", "Camara");
    // The first reading, 23:59:59 on the 14th, names the file, while the line carries the later
    // reading from the 15th.
    log({at(2025, 12, 14, 23, 59, 59), at(2025, 12, 15, 0, 0, 0)}).save("meia-noite", "Camara");
    log({at(2025, 12, 15)}).save("dois", "Camara");
    log({at(2026, 1, 2)}).save("tres", "");
    EXPECT_EQ(contents(logFolder() / "Camara251214.txt"),
              "14/12/2025 09:05:03 - um\r\n15/12/2025 00:00:00 - meia-noite\r\n");
    EXPECT_EQ(contents(logFolder() / "Camara251215.txt"), "15/12/2025 09:05:03 - dois\r\n");
    EXPECT_EQ(contents(logFolder() / "Notificacoes_260102.txt"), "02/01/2026 09:05:03 - tres\r\n");
}

TEST_F(ActivityLogTest, WritesTheTimestampWithTheLocalesSeparators) {
    core::FormatSettings locale;
    locale.dateSeparator = '.';
    locale.timeSeparator = '-';
    core::setDefaultFormatSettings(locale);
    log({at(2025, 12, 14)}).save("msg", "");
    EXPECT_EQ(contents(logFolder() / "Notificacoes_251214.txt"), "14.12.2025 09-05-03 - msg\r\n");
}

TEST_F(ActivityLogTest, AppendsToAnExistingFileWithoutEmptyingIt) {
    fs::create_directories(logFolder());
    // The file already holds a line; save must append after it rather than replace it.
    std::ofstream(logFolder() / "Notificacoes_251214.txt", std::ios::binary) << "antigo\r\n";
    log({at(2025, 12, 14)}).save("INICIO", "");
    EXPECT_EQ(contents(logFolder() / "Notificacoes_251214.txt"), "antigo\r\nINICIO\r\n");
}

TEST_F(ActivityLogTest, AFolderThatCannotBeCreatedIsSkippedSilently) {
    // The program "folder" is a file, so nothing can be created below it.
    const fs::path file = program_.path() / "programa";
    std::ofstream(file) << "x";
    // The program folder is a plain file, so LogPDV cannot be made below it and save returns
    // without throwing.
    data::ActivityLog blocked([] { return at(2025, 12, 14); }, [file] { return file; });
    EXPECT_NO_THROW(blocked.save("msg", ""));
}

TEST_F(ActivityLogTest, ALogFolderThatIsAFileIsSkippedSilently) {
    std::ofstream(logFolder(), std::ios::binary) << "x";
    EXPECT_NO_THROW(log({at(2025, 12, 14)}).save("msg", ""));
    // The file standing in for LogPDV keeps its one byte.
    EXPECT_EQ(contents(logFolder()), "x");
}

TEST_F(ActivityLogTest, APrefixThatWouldLeaveTheLogFolderIsRefusedByName) {
    const fs::path outside = program_.path() / "fora";
    // Parent steps, both kinds of separator and an absolute path are each refused, and the message
    // quotes the prefix.
    for (const std::string &nome : {std::string("../fora"), std::string("sub/Camara"),
                                    std::string("..\\fora"), outside.string(), std::string("..")}) {
        SCOPED_TRACE(nome);
        const std::string message = errorOf([&] { log({at(2025, 12, 14)}).save("msg", nome); });
        EXPECT_NE(message.find("\"" + nome + "\""), std::string::npos) << message;
    }
    // Nothing was written anywhere, not even the log folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(program_.path()), fs::directory_iterator()), 0);
}

// The error text of `action`; root may write anywhere, so as root the action runs in a child process
// that has given up its privileges.
std::string errorAsOrdinaryUser(const std::function<void()> &action) {
    // Root ignores folder permissions, so only a child that has dropped root can see the read-only
    // folder refuse the write.
    if (geteuid() != 0)
        return errorOf(action);
    int channel[2];
    if (pipe(channel) != 0)
        return "<no pipe>";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const std::string message =
            setgid(65534) == 0 && setuid(65534) == 0 ? errorOf(action) : "<could not give up root>";
        const ssize_t written = write(channel[1], message.data(), message.size());
        // The exit status is 0 only when the whole message reached the pipe.
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    // The parent closes its write end so that read returns 0 once the child has exited, which ends
    // the loop.
    close(channel[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return message;
}

TEST_F(ActivityLogTest, AnyOtherFileSystemFailureIsAnIOErrorNamingTheFile) {
    const auto day = at(2025, 12, 14);
    fs::create_directories(logFolder());

    // A directory in the way of the file.
    fs::create_directories(logFolder() / "Bloqueado251214.txt");
    std::string message = errorOf([&] { log({day}).save("msg", "Bloqueado"); });
    EXPECT_EQ(message.rfind("I/O error", 0), 0u) << message;
    EXPECT_NE(message.find("Bloqueado251214.txt"), std::string::npos) << message;

    // A name longer than the file system takes.
    message = errorOf([&] { log({day}).save("msg", std::string(300, 'n')); });
    EXPECT_EQ(message.rfind("I/O error", 0), 0u) << message;

    // A read-only log folder.
    fs::permissions(logFolder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    message = errorAsOrdinaryUser([&] { log({day}).save("msg", ""); });
    EXPECT_EQ(message.rfind("I/O error", 0), 0u) << message;
    EXPECT_NE(message.find("Notificacoes_251214.txt"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(logFolder() / "Notificacoes_251214.txt"));
}

TEST(DataModule, SaveLogWritesTheActivityLog) {
    TempFolder program;
    testing::ModuleSession s(
        {}, [] { return testing::kAccounts.rolePassword; }, "1",
        data::ActivityLog([] { return at(2025, 12, 14); }, [&] { return program.path(); }));
    s.library().SaveLog("INICIO", "Teste");
    EXPECT_EQ(contents(program.path() / "LogPDV" / "Teste251214.txt"), "INICIO\r\n");
    // The log writes its file without the session ever connecting.
    EXPECT_FALSE(s.connection().connected()); // the log does not use the database
}

} // namespace
} // namespace r08
