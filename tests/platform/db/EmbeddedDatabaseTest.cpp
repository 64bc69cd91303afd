// The embedded enterprise database as the module meets it through Connection and Query: logins,
// the role, the language parameters, the company, the private staging table, several processes.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/embedded/Accounts.h"
#include "platform/db/embedded/EmbeddedDriver.h"
#include "platform/db/embedded/SessionState.h"
#include "tests/platform/db/TestDatabase.h"

namespace r08 {
namespace {

using testing::kAccounts;
using testing::TestDatabase;

std::string errorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const core::Exception &e) {
        return e.what();
    }
    return "<no error>";
}

void expectNoSecret(const std::string &message) {
    EXPECT_EQ(message.find(kAccounts.password), std::string::npos) << message;
    EXPECT_EQ(message.find(kAccounts.rolePassword), std::string::npos) << message;
    EXPECT_EQ(message.find("wrong-secret"), std::string::npos) << message;
}

double scalar(db::Connection &c, const std::string &sql) {
    db::Query q(&c);
    q.setSqlText(sql);
    q.open();
    return q.fields().at(0).asFloat();
}

TEST(EmbeddedLogin, RefusesAMissingFileWithoutCreatingIt) {
    TestDatabase db;
    auto c = db.connection();
    const std::string missing = (db.folder() / "nada.db").string();
    c->setDatabase(missing);
    EXPECT_EQ(errorOf([&] { c->open(); }),
              "ORA-12154: TNS:could not resolve the connect identifier specified");
    EXPECT_FALSE(std::filesystem::exists(missing));
    c->setDatabase("");
    EXPECT_NE(errorOf([&] { c->open(); }).find("ORA-12154"), std::string::npos);
}

// The database is a file's path: a name in SQLite's URI form is a file of that name (so none here),
// never options that skip locking; the in-memory database is no enterprise database.
TEST(EmbeddedLogin, TheDatabaseNameIsAPathOnly) {
    TestDatabase db;
    auto c = db.connection();
    const std::pair<std::string, std::string> cases[] = {
        {"file:" + db.path() + "?immutable=1",
         "ORA-12154: TNS:could not resolve the connect identifier specified"},
        {"file:" + db.path(), "ORA-12154: TNS:could not resolve the connect identifier specified"},
        {":memory:",
         "ORA-12154: TNS:could not resolve the connect identifier specified (':memory:' is a database "
         "held in memory, not an enterprise database file)"}};
    for (const auto &[name, message] : cases) {
        c->setDatabase(name);
        EXPECT_EQ(errorOf([&] { c->open(); }), message) << name;
    }
}

// Another program holding the file's lock: the database is busy, not a foreign file.
TEST(EmbeddedLogin, AFileLockedByAnotherProgramIsBusy) {
    TestDatabase db;
    db::registerDriver("NoWait", [] {
        db::embedded::EmbeddedOptions options;
        options.busyTimeoutMs = 0;
        return std::make_unique<db::embedded::EmbeddedDriver>(std::move(options));
    });
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(db.path().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    auto c = db.connection();
    c->setDriverId("NoWait");
    const std::string message = errorOf([&] { c->open(); });
    EXPECT_EQ(message.rfind("ORA-00054: resource busy", 0), 0u) << message;
    sqlite3_close(holder);
    EXPECT_NO_THROW(c->open());
}

TEST(EmbeddedLogin, RefusesAWrongUserOrPasswordNamingNoSecret) {
    TestDatabase db;
    for (auto [user, password] :
         {std::pair{kAccounts.user, std::string("wrong-secret")},
          std::pair{std::string("outro"), kAccounts.password}, std::pair{std::string(), std::string()}}) {
        auto c = db.connection();
        c->setUserName(user);
        c->setPassword(password);
        const std::string message = errorOf([&] { c->open(); });
        EXPECT_EQ(message, "ORA-01017: invalid username/password; logon denied");
        expectNoSecret(message);
        EXPECT_FALSE(c->connected());
    }
    auto ok = db.connection();
    ok->setUserName("INSPETOR"); // user names are not case-sensitive
    EXPECT_NO_THROW(ok->open());
}

TEST(EmbeddedRole, TheSchemasStayClosedUntilTheRoleIsEnabled) {
    TestDatabase db;
    auto c = db.connection();
    db::Query q(c.get());
    q.setSqlText("select count(*) from talvo_pec.lote_abate");
    EXPECT_EQ(errorOf([&] { q.open(); }), "ORA-01031: insufficient privileges");
    q.setSqlText("select talvo.pkg_talvo.get_empresa from dual");
    EXPECT_EQ(errorOf([&] { q.open(); }), "ORA-01031: insufficient privileges");
    q.setSqlText("BEGIN TALVO.SET_NLS_PARAMETERS; END;");
    EXPECT_NE(errorOf([&] { q.execSql(); }).find("PLS-00201"), std::string::npos);
    q.setSqlText("SET ROLE TALVO_USER IDENTIFIED BY wrong-secret");
    EXPECT_EQ(errorOf([&] { q.execSql(); }).find("wrong-secret"), std::string::npos);
    q.setSqlText("SET ROLE TALVO_USER IDENTIFIED BY WRONGSECRET");
    const std::string refused = errorOf([&] { q.execSql(); });
    EXPECT_EQ(refused, "ORA-01979: missing or invalid password for role 'TALVO_USER'");
    q.setSqlText("SET ROLE OUTRO_PAPEL IDENTIFIED BY X");
    EXPECT_EQ(errorOf([&] { q.execSql(); }), "ORA-01924: role 'OUTRO_PAPEL' not granted or does not exist");
    q.setSqlText(std::string("SET ROLE TALVO_USER IDENTIFIED BY ") + kAccounts.rolePassword);
    q.execSql();
    q.setSqlText("select count(*) from talvo_pec.lote_abate");
    EXPECT_NO_THROW(q.open());
}

// The guard is the served database's choice: a driver given no guarded schemas closes none.
TEST(EmbeddedRole, ADriverWithoutGuardedSchemasLeavesEveryTableOpen) {
    TestDatabase db;
    db::registerDriver("Unguarded", [] {
        return std::make_unique<db::embedded::EmbeddedDriver>(db::embedded::EmbeddedOptions{});
    });
    auto c = db.connection();
    c->setDriverId("Unguarded");
    EXPECT_EQ(scalar(*c, "select count(*) from talvo_pec.lote_abate"), 0);
}

TEST(EmbeddedSession, ReadsDayMonthYearTextOnlyAfterTheLanguageParameters) {
    TestDatabase db;
    auto c = db.connection();
    db::Query q(c.get());
    q.setSqlText(std::string("SET ROLE TALVO_USER IDENTIFIED BY ") + kAccounts.rolePassword);
    q.execSql();
    q.setSqlText("select count(*) from talvo_pec.lote_abate where data = '14/12/2025'");
    EXPECT_NE(errorOf([&] { q.open(); }).find("ORA-018"), std::string::npos);
    db::Query nls(c.get());
    nls.setSqlText("BEGIN TALVO.SET_NLS_PARAMETERS; END;");
    nls.execSql();
    EXPECT_NO_THROW(q.open());
    EXPECT_EQ(q.fields().at(0).asInteger(), 0);
    // ... and numbers are written with a decimal comma.
    q.setSqlText("select to_char(5.8) from dual");
    q.open();
    EXPECT_EQ(q.fields().at(0).asString(), "5,8");
}

TEST(EmbeddedSession, KeepsTheCompanyOfTheSessionAndStartsAtZero) {
    TestDatabase db;
    auto c = db.sessionConnection(12);
    EXPECT_EQ(scalar(*c, "select talvo.pkg_talvo.get_empresa from dual"), 12);
    db::Query set(c.get());
    set.setSqlText("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:EMPRESA); END;");
    set.paramByName("empresa").setAsFloat(5);
    set.execSql();
    EXPECT_EQ(scalar(*c, "select talvo.pkg_talvo.get_empresa from dual"), 5);
    // A reconnect is a new session: the after-connect set-up puts the default back.
    c->close();
    EXPECT_EQ(scalar(*c, "select talvo.pkg_talvo.get_empresa from dual"), 12);

    auto bare = db.connection();
    bare->setAfterConnect([](db::Connection &conn) {
        db::Query q(&conn);
        q.setSqlText(std::string("SET ROLE TALVO_USER IDENTIFIED BY ") + kAccounts.rolePassword);
        q.execSql();
    });
    EXPECT_EQ(scalar(*bare, "select talvo.pkg_talvo.get_empresa from dual"), 0);
}

void stage(db::Connection &c, int key, double value) {
    db::Query q(&c);
    q.setSql({"INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , ", "NUMERO ) ", "VALUES ( :CHAVE , :DADOS )"});
    q.paramByName("CHAVE").setAsInteger(key);
    q.paramByName("DADOS").setAsFloat(value);
    q.execSql();
}

TEST(EmbeddedStaging, RowsArePrivateToTheConnectionAndOutliveCommits) {
    TestDatabase db;
    auto a = db.sessionConnection();
    auto b = db.sessionConnection();
    stage(*a, 1, 10);
    stage(*a, 1, 11);
    stage(*b, 1, 20);
    const std::string count = "SELECT count(*) FROM TALVO.CLAUSULA_IN C WHERE C.CHAVE = 1";
    EXPECT_EQ(scalar(*a, count), 2); // each statement committed on its own, rows still there
    EXPECT_EQ(scalar(*b, count), 1);
    db::Query clear(a.get());
    clear.setSqlText("DELETE TALVO.CLAUSULA_IN WHERE CHAVE = :Chave");
    clear.paramByName("chave").setAsInteger(1);
    clear.execSql();
    EXPECT_EQ(clear.rowsAffected(), 2);
    EXPECT_EQ(scalar(*a, count), 0);
    EXPECT_EQ(scalar(*b, count), 1);
}

TEST(EmbeddedStaging, TwoProcessesReadAndStageOnOneFileAtOnce) {
    TestDatabase db;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    const bool inChild = child == 0;
    int failures = 0;
    try {
        auto c = db.sessionConnection();
        for (int i = 0; i < 50; ++i) {
            stage(*c, 4, i);
            if (scalar(*c, "select count(*) from talvo.clausula_in where chave = 4") != i + 1)
                ++failures;
            scalar(*c, "select count(*) from talvo_mat.camara");
        }
    } catch (...) {
        ++failures;
    }
    if (inChild)
        _exit(failures == 0 ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(EmbeddedConnection, ReconnectsOnNewSettingsAndRunsTheSetUpEachTime) {
    TestDatabase db;
    auto c = db.connection();
    int connects = 0;
    c->setAfterConnect([&](db::Connection &) { ++connects; });
    db::Query q(c.get());
    q.setSqlText("select 1 from dual");
    q.open(); // opens on first use
    EXPECT_TRUE(c->connected());
    // Every parameter: the same value keeps the session, a changed one closes it.
    struct Change {
        const char *what;
        std::function<void()> apply;
        bool closes;
    };
    const Change changes[] = {
        {"password unchanged", [&] { c->setPassword(kAccounts.password); }, false},
        {"user name", [&] { c->setUserName("INSPETOR"); }, true},
        {"new extra parameter", [&] { c->setParam("DEFAULT COMPANY", "3"); }, true},
        {"extra parameter unchanged", [&] { c->setParam("DEFAULT COMPANY", "3"); }, false},
        {"extra parameter changed", [&] { c->setParam("DEFAULT COMPANY", "4"); }, true},
        {"extra parameter removed", [&] { c->removeParam("DEFAULT COMPANY"); }, true},
        {"missing parameter removed", [&] { c->removeParam("DEFAULT COMPANY"); }, false},
    };
    int expectedConnects = 1;
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        EXPECT_EQ(c->connected(), !change.closes);
        q.open();
        expectedConnects += change.closes ? 1 : 0;
        EXPECT_EQ(connects, expectedConnects);
    }
    c->setPassword("wrong-secret");
    EXPECT_FALSE(c->connected());
    expectNoSecret(errorOf([&] { q.open(); }));
    EXPECT_EQ(connects, expectedConnects);
}

TEST(EmbeddedConnection, ARetiredConnectionClosesAndRefusesToOpenAgain) {
    TestDatabase db;
    auto c = db.connection();
    int connects = 0;
    c->setAfterConnect([&](db::Connection &) { ++connects; });
    db::Query q(c.get());
    q.setSqlText("select 1 from dual");
    q.open();
    q.close();
    c->retire("the data module was released");
    EXPECT_FALSE(c->connected());
    EXPECT_TRUE(c->database().empty());
    EXPECT_EQ(errorOf([&] { q.open(); }), "the data module was released");
    // New settings do not bring it back.
    c->setDatabase(db.path());
    c->setUserName(kAccounts.user);
    c->setPassword(kAccounts.password);
    EXPECT_EQ(errorOf([&] { c->open(); }), "the data module was released");
    EXPECT_EQ(connects, 1);
}

TEST(EmbeddedQuery, BindsByNameWithoutRegardToCaseAndDeliversMappedTypes) {
    TestDatabase db([](sqlite3 *raw) {
        sqlite3_exec(raw,
                     R"(INSERT INTO "TALVO_MAT.CAMARA" VALUES (1, 101, 1, 'Câmara Um', 1, 'C');
                        INSERT INTO "TALVO_PEC.DESTINO_ABATE" VALUES (7, 'UE', 'União Europeia', 5.8, 'P', 1, 1);
                        INSERT INTO "TALVO_PEC.HISTORICO_ABERTURA_CAMARA" VALUES (3, 1, '2025-12-14 00:00:00', '2025-12-14 18:30:00', 1);)",
                     nullptr, nullptr, nullptr);
    });
    auto c = db.sessionConnection();
    db::Query q(c.get());
    q.setSql(
        {"select c.codigo_camara, c.descricao, d.limite_ph, h.data_fechamento_camara, count(*) over () n",
         "from talvo_mat.camara c, talvo_pec.destino_abate d, talvo_pec.historico_abertura_camara h",
         "where h.id_camara = c.id_camara and h.data_abate = :Data and (:flag = 1 or :FLAG = 0)"});
    ASSERT_EQ(q.params().items().size(), 2u); // DATA and FLAG, each once
    q.paramByName("data").setAsDateTime(core::encodeDate(2025, 12, 14));
    q.paramByName("Flag").setAsFloat(1);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName("CODIGO_CAMARA").dataType(), db::DataType::dtInt32); // NUMBER(5)
    EXPECT_EQ(q.fieldByName("codigo_camara").asInteger(), 101);
    EXPECT_EQ(q.fieldByName("Descricao").asString(), "Câmara Um");
    EXPECT_EQ(q.fieldByName("LIMITE_PH").dataType(), db::DataType::dtDouble); // NUMBER(4,2)
    EXPECT_DOUBLE_EQ(q.fieldByName("LIMITE_PH").asFloat(), 5.8);
    EXPECT_EQ(q.fieldByName("DATA_FECHAMENTO_CAMARA").dataType(), db::DataType::dtDateTimeStamp);
    EXPECT_DOUBLE_EQ(q.fieldByName("DATA_FECHAMENTO_CAMARA").asDateTime(),
                     core::encodeDateTime({2025, 12, 14, 18, 30, 0, 0}));
    EXPECT_EQ(q.fieldByName("N").dataType(), db::DataType::dtDouble); // a NUMBER without precision
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(errorOf([&] { q.fieldByName("NADA"); }), "Field 'NADA' not found");
    q.setSqlText("select 1 from dual where :x = 1");
    EXPECT_EQ(errorOf([&] { q.paramByName("y"); }), "Parameter 'y' not found");
    EXPECT_EQ(errorOf([&] { q.open(); }), "ORA-01008: not all variables bound");
}

TEST(EmbeddedQuery, ReportsErrorsAsTheDatabaseWordsThem) {
    TestDatabase db;
    auto c = db.sessionConnection();
    db::Query q(c.get());
    const std::pair<const char *, const char *> cases[] = {
        {"select * from talvo.nada", "ORA-00942: table or view does not exist"},
        {"select nada from talvo_mat.camara", "ORA-00904: \"NADA\": invalid identifier"},
        {"select to_number('x') from dual", "ORA-01722: invalid number"},
        {"select to_date('31/02/2025') from dual", "ORA-01839"},
        {"select from dual", "SQL syntax error at line 1, column 8"},
    };
    for (const auto &[sql, message] : cases) {
        q.setSqlText(sql);
        const std::string got = errorOf([&] { q.open(); });
        EXPECT_EQ(got.rfind(message, 0), 0u) << sql << " gave " << got;
    }
    q.setSqlText("insert into talvo_mat.camara (id_camara) values (1)");
    q.execSql();
    EXPECT_EQ(errorOf([&] { q.execSql(); }).rfind("ORA-00001: unique constraint violated", 0), 0u);
}

TEST(EmbeddedClock, SysdateIsTheLocalClockPlusTheFilesOffset) {
    TestDatabase db;
    database::setClockOffset(db.path(), 86400 * 2);
    auto c = db.sessionConnection();
    const double before = core::now();
    const double server = scalar(*c, "SELECT SYSDATE \"Data\" FROM DUAL");
    EXPECT_NEAR(server - before, 2.0, 0.01);
}

// The file keeps the offset as given, however many digits it has.
TEST(EmbeddedClock, TheOffsetIsKeptExactly) {
    TestDatabase db;
    for (const double offset : {1234567.0, -0.25, 3.0e9 + 0.125}) {
        database::setClockOffset(db.path(), offset);
        sqlite3 *file = nullptr;
        ASSERT_EQ(sqlite3_open_v2(db.path().c_str(), &file, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const std::string stored = db::embedded::accounts::setting(file, "clock_offset_seconds", "");
        sqlite3_close(file);
        EXPECT_EQ(std::stod(stored), offset) << stored;
    }
}

} // namespace
} // namespace r08

namespace r08::db::embedded {
namespace {

TEST(EmbeddedClock, SysdateKeepsOneValueForAWholeStatement) {
    SessionState session;
    double local = core::encodeDateTime({2025, 12, 14, 23, 59, 59, 900});
    session.localClock = [&] { return local; };
    session.clockOffsetSeconds = 60;
    session.startStatement();
    const double first = session.sysdate();
    EXPECT_DOUBLE_EQ(first,
                     core::encodeDateTime({2025, 12, 15, 0, 0, 59, 0})); // whole seconds, offset applied
    local += 5.0 / 86400; // rows read later in the same statement
    EXPECT_DOUBLE_EQ(session.sysdate(), first);
    session.startStatement(); // the next statement reads the clock again
    EXPECT_GT(session.sysdate(), first);
}

} // namespace
} // namespace r08::db::embedded

namespace r08 {
namespace {

TEST(EmbeddedConnection, AQueryOpenWhenItsConnectionClosesReadsNoFurther) {
    testing::TestDatabase db;
    auto c = db.sessionConnection();
    db::Query q(c.get());
    q.setSqlText("select 1 from dual union all select 2 from dual");
    q.open();
    c->close();
    try {
        q.next();
        q.next();
        FAIL() << "read on after the session ended";
    } catch (const core::Exception &e) {
        EXPECT_STREQ(e.what(), "ORA-03114: not connected to ORACLE");
    }
    q.close();
}

} // namespace
} // namespace r08
