// The shared data module's session set-up on every connect, SetEmpresa and the role password setting.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/core/FormatSettings.h"
#include "tests/data/DataTestSupport.h"

namespace r08 {
namespace {

using testing::errorOf;
using testing::kAccounts;
using testing::ModuleSession;
using testing::ScopedEnv;
using testing::TempFolder;

const std::vector<std::string> kSetUp = {testing::kSetRole, testing::kSetNls, testing::kSetCompany};

// The session is ready for the module's statements: role on, day/month/year dates, the company.
void expectSessionReady(ModuleSession &s, double company) {
    EXPECT_NO_THROW(s.scalar("select count(*) from talvo_pec.lote_abate")); // needs the role
    EXPECT_NO_THROW(s.scalar("select count(*) from talvo_pec.lote_abate where data = '14/12/2025'"));
    EXPECT_DOUBLE_EQ(s.company(), company);
}

TEST(SessionSetUp, RunsRoleLanguageAndCompanyInOrderOnEveryConnect) {
    ModuleSession s(
        {}, [] { return kAccounts.rolePassword; }, "12");
    s.connection().open();
    auto sent = s.takeSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].sql, kSetUp[0]);
    EXPECT_EQ(sent[1].sql, kSetUp[1]);
    EXPECT_EQ(sent[2].sql, kSetUp[2]);
    EXPECT_EQ(sent[2].params.byName("empresa").value(), core::Variant::fromDouble(12));
    expectSessionReady(s, 12);

    // A new default company alone closes the connection; the next open runs the whole set-up again.
    s.connection().setParam("DEFAULT COMPANY", "7");
    EXPECT_FALSE(s.connection().connected());
    s.connection().open();
    EXPECT_EQ(s.takeSentTexts(), kSetUp);
    expectSessionReady(s, 7);

    // So does the automatic open by a query, before the query itself.
    s.connection().close();
    db::Query q(&s.connection());
    q.setSqlText("select 1 from dual");
    q.open();
    auto withQuery = kSetUp;
    withQuery.push_back("select 1 from dual");
    EXPECT_EQ(s.takeSentTexts(), withQuery);
}

struct CompanyCase {
    const char *name;
    std::optional<std::string> parameter;
    core::FormatSettings locale;
    double company;
};

void PrintTo(const CompanyCase &c, std::ostream *out) {
    *out << c.name;
}

class DefaultCompany : public ::testing::TestWithParam<CompanyCase> {
protected:
    void TearDown() override { core::setDefaultFormatSettings(saved_); }
    core::FormatSettings saved_ = core::defaultFormatSettings();
};

TEST_P(DefaultCompany, BecomesTheSessionsCompanyOrZero) {
    core::setDefaultFormatSettings(GetParam().locale);
    ModuleSession s(
        {}, [] { return kAccounts.rolePassword; }, GetParam().parameter);
    s.connection().open();
    EXPECT_DOUBLE_EQ(s.company(), GetParam().company);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DefaultCompany,
    ::testing::Values(CompanyCase{"twelve", "12", {}, 12}, CompanyCase{"empty", "", {}, 0},
                      CompanyCase{"missing", std::nullopt, {}, 0}, CompanyCase{"letters", "abc", {}, 0},
                      CompanyCase{"digitsAndLetters", "12abc", {}, 0},
                      // written with the locale's decimal separator
                      CompanyCase{"decimalCommaInBrazil", "2,5", core::FormatSettings::brazilian(), 2.5},
                      CompanyCase{"decimalPointInBrazil", "2.5", core::FormatSettings::brazilian(), 0},
                      CompanyCase{"decimalPointInC", "2.5", {}, 2.5}));

TEST(SessionSetUp, AFailingRoleStopsTheRestAndReachesTheCaller) {
    ModuleSession s(
        {}, [] { return std::string("WRONGPASSWORD"); }, "12");
    EXPECT_EQ(errorOf([&] { s.connection().open(); }),
              "ORA-01979: missing or invalid password for role 'TALVO_USER'");
    EXPECT_TRUE(s.connection().connected());
    EXPECT_EQ(s.takeSentTexts(), std::vector<std::string>{"SET ROLE TALVO_USER IDENTIFIED BY WRONGPASSWORD"});

    // Enabling the role by hand shows that neither the language parameters nor the company were set.
    db::Query role(&s.connection());
    role.setSqlText(testing::kSetRole);
    role.execSql();
    EXPECT_NE(errorOf([&] {
                  s.scalar("select count(*) from talvo_pec.lote_abate where data = '14/12/2025'");
              }).find("ORA-018"),
              std::string::npos);
    EXPECT_DOUBLE_EQ(s.company(), 0);
}

TEST(SetEmpresa, MakesACompanyCurrentUntilTheNextConnect) {
    ModuleSession s(
        {}, [] { return kAccounts.rolePassword; }, "12");
    s.library().SetEmpresa(5); // on a closed connection: the set-up runs first
    auto sent = s.takeSent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].sql, testing::kSetCompany);
    EXPECT_EQ(sent[3].params.byName("empresa").value(), core::Variant::fromDouble(5));
    EXPECT_DOUBLE_EQ(s.company(), 5);
    s.library().SetEmpresa(2.0);
    EXPECT_DOUBLE_EQ(s.company(), 2);

    s.connection().close();
    s.connection().open();
    EXPECT_DOUBLE_EQ(s.company(), 12);
}

TEST(DataModule, StartsWithBothConnectionsClosed) {
    data::TGlobal_Library library([] { return std::string(); });
    EXPECT_EQ(library.DBXConnection.driverId(), "Ora");
    EXPECT_FALSE(library.DBXConnection.connected());
    EXPECT_FALSE(library.SQLconectionThreads.connected());
}

class RolePasswordSetting : public ::testing::Test {
protected:
    void writeConfig(const std::string &text,
                     std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_write) {
        const auto file = folder_.path() / "r08-module.conf";
        std::ofstream(file, std::ios::binary) << text;
        std::filesystem::permissions(file, mode);
    }
    std::string read() { return data::rolePasswordSetting(folder_.path())(); }

    ScopedEnv environment_{"R08_ROLE_PASSWORD"};
    TempFolder folder_;
};

TEST_F(RolePasswordSetting, TheEnvironmentComesBeforeTheFile) {
    writeConfig("R08_ROLE_PASSWORD=FROMFILE\n");
    environment_.set("FROMENVIRONMENT");
    EXPECT_EQ(read(), "FROMENVIRONMENT");
    environment_.set(""); // an empty variable is no setting
    EXPECT_EQ(read(), "FROMFILE");
}

TEST_F(RolePasswordSetting, ReadsItsLineOfTheOwnersFile) {
    const std::pair<const char *, const char *> cases[] = {
        {"R08_ROLE_PASSWORD=ABC123", "ABC123"},
        {"# deployment\r\nOTHER=1\r\nR08_ROLE_PASSWORD=ABC123\r\n", "ABC123"},
        {"R08_ROLE_PASSWORD=A=B\nR08_ROLE_PASSWORD=SECOND\n", "A=B"},
    };
    for (const auto &[text, expected] : cases) {
        writeConfig(text);
        EXPECT_EQ(read(), expected) << text;
    }
}

TEST_F(RolePasswordSetting, RefusesAFileThatGroupOrOthersMayAccess) {
    using std::filesystem::perms;
    for (const perms extra :
         {perms::group_read, perms::others_read, perms::group_write, perms::others_exec}) {
        writeConfig("R08_ROLE_PASSWORD=SECRETVALUE\n", perms::owner_read | perms::owner_write | extra);
        const std::string message = errorOf([&] { read(); });
        EXPECT_NE(message.find("r08-module.conf"), std::string::npos) << message;
        EXPECT_NE(message.find("owner only"), std::string::npos) << message;
        EXPECT_EQ(message.find("SECRETVALUE"), std::string::npos) << message;
    }
}

TEST_F(RolePasswordSetting, RefusesWhatIsNotARegularFileOfTheRunningUser) {
    const auto file = folder_.path() / "r08-module.conf";
    auto expectRefused = [&](const char *situation, const char *reason) {
        const std::string message = errorOf([&] { read(); });
        EXPECT_NE(message.find(reason), std::string::npos) << situation << ": " << message;
        EXPECT_EQ(message.find("FROMFIFO"), std::string::npos) << situation << ": " << message;
    };

    // A FIFO that a writer holds open with a line in it: a reader that trusted the name would get the
    // line; one that opened it without a writer would wait for ever.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    const int writer = open(file.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string line = "R08_ROLE_PASSWORD=FROMFIFO\n";
    ASSERT_EQ(write(writer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    expectRefused("FIFO with a writer", "not a regular file");
    close(writer);
    ASSERT_FALSE(HasFailure()) << "the file is read before it is checked: the next read would wait for ever";
    expectRefused("FIFO without a writer", "not a regular file");
    std::filesystem::remove(file);

    std::filesystem::create_directory(file);
    expectRefused("folder", "not a regular file");
    std::filesystem::remove(file);

    // Only root can give a file away to another user.
    if (geteuid() == 0) {
        writeConfig("R08_ROLE_PASSWORD=FROMFIFO\n");
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        expectRefused("another user's file", "not owned by the user running the program");
    }
}

TEST_F(RolePasswordSetting, AMissingSettingNamesItAndNoValue) {
    auto expectMissing = [&](const char *situation) {
        const std::string message = errorOf([&] { read(); });
        EXPECT_NE(message.find("R08_ROLE_PASSWORD"), std::string::npos) << situation << ": " << message;
        EXPECT_NE(message.find("r08-module.conf"), std::string::npos) << situation << ": " << message;
        EXPECT_EQ(message.find("OTHERSECRET"), std::string::npos) << situation << ": " << message;
    };
    expectMissing("no file");
    writeConfig("DB_PASSWORD=OTHERSECRET\n");
    expectMissing("no line");
    writeConfig("R08_ROLE_PASSWORD=\nDB_PASSWORD=OTHERSECRET\n");
    expectMissing("empty value");

    // The connect fails with that message, before any statement.
    ModuleSession s({}, data::rolePasswordSetting(folder_.path()));
    EXPECT_NE(errorOf([&] { s.connection().open(); }).find("R08_ROLE_PASSWORD"), std::string::npos);
    EXPECT_TRUE(s.takeSentTexts().empty());
}

} // namespace
} // namespace r08
