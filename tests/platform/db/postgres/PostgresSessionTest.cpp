// Sessions on a database server through the enterprise driver: chosen by the SERVER NAME, logged in
// and refused as the embedded database does it, binds and delivered types, and the staging table
// private to each session.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/DateTime.h"
#include "platform/db/Query.h"
#include "platform/db/ServerName.h"
#include "platform/db/embedded/SqliteStatement.h"
#include "platform/db/embedded/runtime/OracleSequences.h"
#include "platform/db/postgres/PgConnection.h"
#include "tests/platform/db/postgres/BackendPair.h"
#include "tests/platform/db/postgres/ErrorOf.h"
#include "tests/support/Subprocess.h"

namespace r08::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

void fill(sqlite3 *db) {
    db::embedded::execSqlite(db, "INSERT INTO \"TALVO_PEC.DESTINO_ABATE\" (\"ID_DESTINO_ABATE\", \"SIGLA\", "
                                 "\"DESCRICAO\") VALUES (1, 'UE', 'União Europeia'), (2, 'CHN', 'China')");
    sql::SequenceInfo gone;
    gone.schema = "TALVO_PEC";
    gone.name = "SEQ_GONE";
    sql::createSequence(db, gone);
}

class PostgresSession : public BackendPairSuite<fill> {
protected:
    // The first column of each row of `sql` on an open connection.
    static std::vector<std::string> column(db::Connection &c, const std::string &sql) {
        db::Query q(&c);
        q.setSqlText(sql);
        q.open();
        std::vector<std::string> out;
        for (; !q.eof(); q.next())
            out.push_back(q.fields().at(0).asString());
        return out;
    }

    static void exec(db::Connection &c, const std::string &sql) {
        db::Query q(&c);
        q.setSqlText(sql);
        q.execSql();
    }
};

TEST_F(PostgresSession, TheServerNameChoosesTheBackEnd) {
    EXPECT_EQ(db::serverKind("/data/r08.db"), db::ServerKind::File);
    EXPECT_EQ(db::serverKind("postgresql://db.plant/r08"), db::ServerKind::Server);
    // A password in the name is refused, and the message never repeats it.
    for (const char *uri : {"postgres://inspetor:s3cr3t@db.plant/r08", "postgres:///r08?password=s3cr3t"}) {
        const std::string message = errorOf([&] { db::serverKind(uri); });
        EXPECT_THAT(message, HasSubstr("PASSWORD line")) << uri;
        EXPECT_THAT(message, Not(HasSubstr("s3cr3t")));
    }
    // A URI libpq cannot read is refused before libpq's own message, which would quote it.
    for (const char *uri : {"postgres://u:s3cr3t@[::1/r08", "postgres://u:s3cr%zz3t@db.plant/r08"}) {
        const std::string message = errorOf([&] { db::serverKind(uri); });
        EXPECT_EQ(message, "the server name is not a valid server URI") << uri;
        auto c = pair_->connection(Backend::Server);
        c->setDatabase(uri);
        EXPECT_THAT(errorOf([&] { c->open(); }), Not(HasSubstr("s3cr"))) << uri;
    }
    auto c = pair_->sessionConnection(Backend::Server);
    c->open();
    EXPECT_EQ(column(*c, "SELECT SIGLA FROM TALVO_PEC.DESTINO_ABATE ORDER BY SIGLA"),
              (std::vector<std::string>{"CHN", "UE"}));
}

// Each refusal reads as the embedded database words it, and no message carries a password.
TEST_F(PostgresSession, RefusalsReadAsOnTheEmbeddedDatabase) {
    struct Case {
        const char *what;
        std::function<void(db::Connection &)> run;
        bool openWithRole;
    };
    const std::vector<Case> cases = {
        {"wrong user password",
         [](db::Connection &c) {
             c.setPassword("not-the-password");
             c.open();
         },
         false},
        {"unknown user",
         [](db::Connection &c) {
             c.setUserName("nobody");
             c.open();
         },
         false},
        {"wrong role password",
         [](db::Connection &c) {
             c.open();
             exec(c, "SET ROLE TALVO_USER IDENTIFIED BY WRONGPASSWORD");
         },
         false},
        {"role not granted",
         [](db::Connection &c) {
             c.open();
             exec(c, std::string("SET ROLE OTHER_ROLE IDENTIFIED BY ") + kAccounts.rolePassword);
         },
         false},
        {"table before the role",
         [](db::Connection &c) {
             c.open();
             column(c, "SELECT SIGLA FROM TALVO_PEC.DESTINO_ABATE");
         },
         false},
        {"routine before the role",
         [](db::Connection &c) {
             c.open();
             exec(c, "BEGIN TALVO.SET_NLS_PARAMETERS; END;");
         },
         false},
        {"unbound parameter",
         [](db::Connection &c) {
             c.open();
             db::Query q(&c);
             q.setSqlText("SELECT SIGLA FROM TALVO_PEC.DESTINO_ABATE WHERE ID_DESTINO_ABATE = :ID");
             q.open();
         },
         true},
        {"too long for the column",
         [](db::Connection &c) {
             c.open();
             exec(c, "INSERT INTO TALVO.CLAUSULA_IN (CHAVE, CARACTER) VALUES (1, RPAD('X', 300, 'X'))");
         },
         true},
        {"two rows for one",
         [](db::Connection &c) {
             c.open();
             column(c, "SELECT (SELECT SIGLA FROM TALVO_PEC.DESTINO_ABATE) FROM DUAL");
         },
         true},
        {"division by zero",
         [](db::Connection &c) {
             c.open();
             column(c, "SELECT 1 / (ID_DESTINO_ABATE - 1) FROM TALVO_PEC.DESTINO_ABATE");
         },
         true},
    };
    for (const Case &c : cases) {
        std::string messages[2];
        for (const Backend b : {Backend::File, Backend::Server}) {
            auto connection = c.openWithRole ? pair_->sessionConnection(b) : pair_->connection(b);
            messages[b == Backend::Server] = errorOf([&] { c.run(*connection); });
        }
        EXPECT_EQ(messages[1], messages[0]) << c.what;
        EXPECT_THAT(messages[0], HasSubstr("ORA-")) << c.what;
        for (const std::string &secret : {kAccounts.password, kAccounts.rolePassword})
            EXPECT_THAT(messages[1], Not(HasSubstr(secret))) << c.what;
    }
}

TEST_F(PostgresSession, SequenceDroppedUnderTheSessionDoesNotExist) {
    for (const Backend b : {Backend::File, Backend::Server}) {
        auto c = pair_->sessionConnection(b);
        c->open(); // its catalog knows the sequence
        if (b == Backend::Server) {
            db::postgres::PgConnection admin({{"dbname", pair_->serverUri()}, {"user", "postgres"}});
            admin.exec("DROP SEQUENCE \"TALVO_PEC\".\"SEQ_GONE\"");
        } else {
            sqlite3 *file = nullptr;
            ASSERT_EQ(sqlite3_open(pair_->file().path().c_str(), &file), SQLITE_OK);
            db::embedded::execSqlite(file, "DELETE FROM \"R08$SEQUENCE\" WHERE NAME = 'TALVO_PEC.SEQ_GONE'");
            sqlite3_close(file);
        }
        EXPECT_THAT(errorOf([&] { column(*c, "SELECT TALVO_PEC.SEQ_GONE.NEXTVAL FROM DUAL"); }),
                    HasSubstr("ORA-02289: sequence does not exist"))
            << backendName(b);
    }
}

TEST_F(PostgresSession, BindsAndDeliveredValuesMatchTheEmbeddedDatabase) {
    // A bare number bind in the select list is left out: the server describes it as the NUMBER it is
    // bound as, the embedded database as text.
    const char *sql = "SELECT ID_DESTINO_ABATE + :N N, :F * 3 F, :D D, :T T, :E E, ID_DESTINO_ABATE, "
                      "DESCRICAO, 0.5 * ID_DESTINO_ABATE H "
                      "FROM TALVO_PEC.DESTINO_ABATE WHERE SIGLA = :T";
    std::vector<std::vector<std::pair<db::DataType, core::Variant>>> rows[2];
    for (const Backend b : {Backend::File, Backend::Server}) {
        auto c = pair_->sessionConnection(b);
        c->open();
        db::Query q(c.get());
        q.setSqlText(sql);
        q.paramByName("N").setAsInteger(42);
        q.paramByName("F").setAsFloat(0.1);
        q.paramByName("D").setAsDateTime(core::encodeDate(2025, 12, 14) + 0.5);
        q.paramByName("T").setAsString("UE");
        q.paramByName("E").setAsString(""); // an empty text is NULL
        q.open();
        for (; !q.eof(); q.next()) {
            rows[b == Backend::Server].emplace_back();
            for (const auto &f : q.fields())
                rows[b == Backend::Server].back().emplace_back(f.dataType(), f.value());
        }
    }
    ASSERT_EQ(rows[0].size(), 1u);
    ASSERT_EQ(rows[1].size(), 1u);
    ASSERT_EQ(rows[1][0].size(), rows[0][0].size());
    for (std::size_t i = 0; i < rows[0][0].size(); ++i) {
        EXPECT_EQ(rows[1][0][i].first, rows[0][0][i].first) << "column " << i;
        EXPECT_EQ(rows[1][0][i].second.isNull(), rows[0][0][i].second.isNull()) << "column " << i;
        if (!rows[0][0][i].second.isNull()) {
            EXPECT_EQ(db::valueAsString(rows[1][0][i].second), db::valueAsString(rows[0][0][i].second))
                << "column " << i;
        }
    }
    EXPECT_TRUE(rows[1][0][4].second.isNull());
    EXPECT_EQ(db::valueAsString(rows[1][0][6].second), "União Europeia");
}

TEST_F(PostgresSession, StagedRowsStayInTheirSession) {
    auto first = pair_->sessionConnection(Backend::Server);
    auto second = pair_->sessionConnection(Backend::Server);
    first->open();
    second->open();
    exec(*first, "INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, 42)");
    exec(*second, "INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, 7)");
    EXPECT_EQ(column(*first, "SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 3"),
              std::vector<std::string>{"42"});
    EXPECT_EQ(column(*second, "SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 3"),
              std::vector<std::string>{"7"});
}

// A certificate authority of the test and a certificate it signed for `name`, in `folder`:
// ca.crt and NAME.crt with NAME.key.
void makeCertificates(const std::string &folder, const std::string &name) {
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    const std::string in = "cd '" + folder + "' && ";
    const Outcome made = runCommand(in + "openssl req -x509 " + ec +
                                    "-keyout ca.key -out ca.crt -subj /CN=r08-test-ca -days 2 && "
                                    "openssl req " +
                                    ec + "-keyout " + name + ".key -out " + name + ".csr -subj /CN=" + name +
                                    " && printf 'subjectAltName=DNS:" + name + "' > " + name +
                                    ".ext && openssl x509 -req -in " + name +
                                    ".csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -extfile " + name +
                                    ".ext -out " + name + ".crt");
    ASSERT_EQ(made.status, 0) << made.output;
}

// The TLS settings of the server name reach libpq as they are: verify-full connects only to the
// server whose certificate the given authority signed for the name used; every refusal is one
// line with libpq's reason; a key's passphrase never rides in the name.
TEST_F(PostgresSession, TlsSettingsOfTheServerNameReachTheServer) {
    TestDatabase scratch;
    const std::string ours = (scratch.folder() / "ours").string();
    const std::string other = (scratch.folder() / "other").string();
    std::filesystem::create_directories(ours);
    std::filesystem::create_directories(other);
    ASSERT_NO_FATAL_FAILURE(makeCertificates(ours, "localhost"));
    ASSERT_NO_FATAL_FAILURE(makeCertificates(other, "localhost"));
    pair_->server().listenWithTls(ours + "/localhost.crt", ours + "/localhost.key");

    const std::string tcp = pair_->server().tcpUri("r08");
    const std::string port = tcp.substr(tcp.rfind(':') + 1, tcp.rfind('/') - tcp.rfind(':') - 1);
    struct Case {
        std::string uri;
        const char *refusal; // empty: connects
    };
    const Case cases[] = {
        {tcp + "?sslmode=verify-full&sslrootcert=" + ours + "/ca.crt", ""},
        {tcp + "?sslmode=verify-full&sslrootcert=" + other + "/ca.crt", "certificate verify failed"},
        {"postgres://127.0.0.1:" + port + "/r08?sslmode=verify-full&sslrootcert=" + ours + "/ca.crt",
         "does not match host name \"127.0.0.1\""},
        {tcp + "?sslmode=verify-full&sslrootcert=" + ours + "/none.crt", "root certificate file"},
        {tcp + "?sslmode=disable", "no encryption"},
        {tcp + "?sslmode=require&sslpassword=s3cr3t", "passphrase of a client key"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uri);
        auto connection = pair_->sessionConnection(Backend::Server);
        connection->setDatabase(c.uri);
        const std::string message = errorOf([&] { connection->open(); });
        if (*c.refusal == '\0') {
            EXPECT_EQ(message, "(no error)");
            EXPECT_EQ(column(*connection, "SELECT SIGLA FROM TALVO_PEC.DESTINO_ABATE ORDER BY SIGLA"),
                      (std::vector<std::string>{"CHN", "UE"}));
            continue;
        }
        EXPECT_THAT(message, HasSubstr(c.refusal));
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_THAT(message, Not(HasSubstr(kAccounts.password)));
        EXPECT_THAT(message, Not(HasSubstr("s3cr3t")));
    }
    // The one that connected did so over TLS: the server lists its session as encrypted.
    auto connection = pair_->sessionConnection(Backend::Server);
    connection->setDatabase(cases[0].uri);
    connection->open();
    db::postgres::PgConnection admin({{"dbname", pair_->serverUri()}, {"user", "postgres"}});
    EXPECT_EQ(admin
                  .exec("SELECT count(*) FROM pg_stat_ssl JOIN pg_stat_activity USING (pid) "
                        "WHERE application_name = 'r08' AND ssl")
                  .value(0, 0),
              "1");
}

} // namespace
} // namespace r08::testing
