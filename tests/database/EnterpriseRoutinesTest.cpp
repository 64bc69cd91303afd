// The server routines answer as the enterprise database's do, on a fixture small enough to check by
// hand.

#include <gtest/gtest.h>

#include "database/ServerDatabase.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/RoleKey.h"
#include "tests/platform/db/TestDatabase.h"
#include "tests/support/PgServer.h"

namespace r08 {
namespace {

// Seeds an SQLite database with a few related rows that can be checked by hand, then calls the
// enterprise routines on them in two ways. The embedded fixture builds a TestDatabase from fixture
// and evaluates each kCases entry as a select from dual on session connection 1. The server
// fixture copies the same file into a server database, connects as INSPETOR and calls the same
// routines under their quoted server names. Both share withDates, which swaps each back end's date
// literal in for the D14 and D13 tokens before a case runs.
void fixture(sqlite3 *db) {
    const char *sql = R"(
        INSERT INTO "TALVO.USUARIO_EMPRESA" VALUES ('INSPETOR', 1), ('INSPETOR', 2), ('OUTRO', 3);
        INSERT INTO "TALVO_PEC.PECUARISTA" VALUES (1, 'João da Silva'), (2, 'Maria Souza');
        INSERT INTO "TALVO_PEC.PROPRIEDADE_RURAL" VALUES (1, 1, 'Fazenda Boa Vista', 'Barretos', 'SP'),
                                                         (2, 2, 'Sítio Três Irmãos', 'Lins', 'SP');
        INSERT INTO "TALVO_PEC.ORDEM_COMPRA_GADO" VALUES (10, 1, 100, 1, 1), (11, 1, 101, 2, 2), (12, 1, 100, 2, NULL);
        INSERT INTO "TALVO_PEC.LOTE_ABATE" VALUES (20, 10, 1, 1, '2025-12-14 00:00:00'),
                                                  (21, 11, 1, 2, '2025-12-14 00:00:00'),
                                                  (22, 12, 1, 3, '2025-12-13 00:00:00');
        INSERT INTO "TALVO_PEC.REGISTRO_ABATE" ("ID_REGISTRO_ABATE", "ID_LOTE_ABATE", "CODIGO_EMPRESA", "DATA_ABATE")
            VALUES (1, 20, 1, '2025-12-14 00:00:00'), (2, 20, 1, '2025-12-14 00:00:00'),
                   (3, 21, 1, '2025-12-14 00:00:00'), (4, 22, 1, '2025-12-13 00:00:00');
        INSERT INTO "TALVO_PEC.DESTINO_ABATE" VALUES (1, 'UE', 'União Europeia', 5.8, 'P', 2, 1),
                                                     (2, 'HL', 'Hilton', 5.8, 'P', 1, 1),
                                                     (3, 'MI', 'Mercado Interno', 6.0, 'O', 1, 1);
        INSERT INTO "TALVO_PEC.REGISTRO_ABATE_CONFORMIDADE" VALUES (1, 'A', 1), (1, 'A', 2), (1, 'A', 3),
                                                                   (1, 'B', 3), (2, 'AB', 1);
        INSERT INTO "TALVO_PEC.PONTO_CONTROLE" VALUES ('EVI', 'Evisceração', 3), ('CAM', 'Câmara', 7),
                                                      ('DES', 'Desossa', 9);
        INSERT INTO "TALVO_PEC.MOTIVO_DESCLASSIFICACAO" VALUES ('CTM', 12, 'Contaminação'),
                                                               ('HEM', 5, 'Hematoma'), ('ABS', 31, 'Abscesso');
        INSERT INTO "TALVO_PEC.HISTORICO_ANOMALIA" VALUES
            (1, 1, 'EVI', 'NR', 'A', 12), (2, 1, 'CAM', 'NE', 'A', 5), (3, 1, 'DES', 'NR', 'A', 31),
            (4, 1, 'EVI', 'NR', 'A', 12), (5, 1, 'EVI', 'NR', 'B', 31), (6, 1, 'XYZ', 'EX', 'A', 31);
    )";
    char *error = nullptr;
    // The whole script runs as one sqlite3_exec batch; the first failing statement stops it and
    // hands its message back through error.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied into a std::string before sqlite3_free releases its buffer, so the
        // exception keeps the text.
        const std::string message = error;
        sqlite3_free(error);
        throw core::Exception(message);
    }
}

// Each routine with its arguments and what it answers; D14 and D13 stand for the dates 14/12/2025
// and 13/12/2025.
const std::pair<const char *, const char *> kCases[] = {
    {"TALVO.PERMISSAO_EMPRESA(1)", "1"},
    {"TALVO.PERMISSAO_EMPRESA(2)", "1"},
    {"TALVO.PERMISSAO_EMPRESA(3)", "0"}, // granted to another user only
    {"TALVO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO(100, D14)", "2"},
    {"TALVO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO(101, D14)", "1"},
    {"TALVO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO(100, D13)", "1"},
    {"TALVO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO(102, D14)", "0"},
    // by priority, then code; every destination type
    {"TALVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(1, 'A')", "HL,MI,UE"},
    {"TALVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(1, 'B')", "MI"},
    {"TALVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(2, 'AB')", "UE"},
    {"TALVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(2, 'A')", "<null>"},
    // up to and including the chamber's point, distinct, ascending; unlisted points count as 0
    {"TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(1, 'CAM', 0, 0, 'A')", "5,12,31"},
    {"TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(1, 'EVI', 0, 0, 'A')", "12,31"},
    {"TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(1, 'CAM', 0, 0, 'B')", "31"},
    {"TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(2, 'CAM', 0, 0, 'AB')", "<null>"},
    {"TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCAT_ANOMALIAS_MAIOR_Q_PONTO(1, 'CAM', 0, 1, 'A')", "31"},
    {"TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCAT_ANOMALIAS_MAIOR_Q_PONTO(1, 'DES', 0, 1, 'A')", "<null>"},
    {"TALVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(21)", "Maria Souza"},
    {"TALVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(20)", "Fazenda Boa Vista"},
    {"TALVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(22)", "<null>"},
    {"TALVO.PKG_TALVO.GET_EMPRESA", "1"},
};

// The case's expression with its date arguments written for one back end.
std::string withDates(std::string expression, const std::string &d14, const std::string &d13) {
    // Only the first occurrence of each token is replaced, and the 3 is the length of both tokens;
    // with d14 = "'14/12/2025'", "...TOTAL_ABATIDO_RASTREADO(101, D14)" becomes "...(101,
    // '14/12/2025')", and a case without a token passes through unchanged.
    for (const auto &[name, text] : {std::pair{"D14", d14}, std::pair{"D13", d13}})
        if (const auto at = expression.find(name); at != std::string::npos)
            expression.replace(at, 3, text);
    return expression;
}

class EnterpriseRoutines : public ::testing::Test {
protected:
    // db is declared before connection, so it is built first and its sessionConnection(1) can be
    // taken here; it is also destroyed after the connection.
    EnterpriseRoutines() : db(fixture), connection(db.sessionConnection(1)) {}

    std::string value(const std::string &expression) {
        db::Query q(connection.get());
        // Only the first field of the first row is read; NULL becomes the "<null>" marker kCases
        // uses, so a NULL is told apart from an empty text.
        q.setSqlText("select " + expression + " from dual");
        q.open();
        return q.fields().at(0).isNull() ? "<null>" : q.fields().at(0).asString();
    }

    testing::TestDatabase db;
    std::unique_ptr<db::Connection> connection;
};

TEST_F(EnterpriseRoutines, AnswerAsTheEnterpriseDatabaseDoes) {
    // Every case runs even after a failure, and the streamed expression names the failing one.
    for (const auto &[expression, expected] : kCases)
        EXPECT_EQ(value(withDates(expression, "'14/12/2025'", "'13/12/2025'")), expected) << expression;
}

TEST_F(EnterpriseRoutines, ControlPointsAreListedByTheView) {
    db::Query q(connection.get());
    q.setSqlText("select ponto_controle, ordem from talvo_pec.v_descricao_ponto_controle order by ordem");
    q.open();
    std::string got;
    // Each row adds CODE:ORDER and a space, so the three points ordered by ordem give "EVI:3 CAM:7
    // DES:9 " with a trailing space.
    for (; !q.eof(); q.next())
        got += q.fieldByName("PONTO_CONTROLE").asString() + ":" + q.fieldByName("ORDEM").asString() + " ";
    EXPECT_EQ(got, "EVI:3 CAM:7 DES:9 ");
}

TEST_F(EnterpriseRoutines, WmConcatJoinsTheStagedValues) {
    db::Query q(connection.get());
    // The statement is given in pieces, and the parameter named :DADOS fills the NUMERO column.
    q.setSql({"INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , ", "NUMERO ) ", "VALUES ( :CHAVE , :DADOS )"});
    for (int v : {7, 3}) {
        q.paramByName("CHAVE").setAsInteger(1);
        q.paramByName("DADOS").setAsInteger(v);
        q.execSql();
    }
    std::string joined =
        value("(SELECT TO_CHAR(WM_CONCAT(NUMERO)) FROM TALVO.CLAUSULA_IN C WHERE C.CHAVE = 1)");
    // WM_CONCAT gives no order, so the characters are sorted: "7,3" or "3,7" both become ",37"
    // because ',' sorts before the digits.
    std::sort(joined.begin(), joined.end());
    EXPECT_EQ(joined, ",37");
}

// The same routines on a database server, over the same rows copied from the file.
class EnterpriseRoutinesOnServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = testing::PgServer::start(whyNot_); }
    static void TearDownTestSuite() { server_.reset(); }
    // Each test is gated on server_ through R08_REQUIRE_PG_SERVER, which is also handed the reason
    // start recorded in whyNot_.
    void SetUp() override { R08_REQUIRE_PG_SERVER(server_, whyNot_); }

    // TALVO_PEC.PKG_X.F(args) as the server names it: "TALVO_PEC"."PKG_X.F"(args).
    static std::string serverCall(const std::string &expression) {
        // Date tokens become r08ora.to_date calls with no format, so they are read under the
        // session's date format.
        const std::string dated =
            withDates(expression, "r08ora.to_date('14/12/2025')", "r08ora.to_date('13/12/2025')");
        // "TALVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(21)" splits at its first dot into
        // "TALVO_PEC"."PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE"(21); "TALVO.PKG_TALVO.GET_EMPRESA" has
        // no '(', so open is npos, the whole text is the name and "()" is appended.
        const auto open = dated.find('(');
        const std::string name = dated.substr(0, open);
        const auto dot = name.find('.');
        return "\"" + name.substr(0, dot) + "\".\"" + name.substr(dot + 1) + "\"" +
               (open == std::string::npos ? "()" : dated.substr(open));
    }

    static std::unique_ptr<testing::PgServer> server_;
    static std::string whyNot_;
};

std::unique_ptr<testing::PgServer> EnterpriseRoutinesOnServer::server_;
std::string EnterpriseRoutinesOnServer::whyNot_;

TEST_F(EnterpriseRoutinesOnServer, AnswerAsTheEmbeddedRoutinesDo) {
    // The fixture rows go into a fresh file, and copyToServer moves them into the database just
    // created at uri, so both back ends answer over the same rows.
    const testing::TestDatabase file(fixture);
    const std::string uri = server_->uri("r08");
    database::createServerDatabase(uri, testing::kAccounts);
    database::copyToServer(file.path(), uri);
    // The session logs in as INSPETOR, the user the fixture grants companies 1 and 2 to, which the
    // PERMISSAO_EMPRESA cases depend on.
    db::postgres::PgConnection session(
        {{"dbname", uri}, {"user", "INSPETOR"}, {"password", testing::kAccounts.password}});
    // The role, NLS and company are all set before any case runs; GET_EMPRESA is expected to
    // answer 1 after SET_EMPRESA(1).
    db::postgres::enableRole(session, "TALVO_USER", testing::kAccounts.rolePassword);
    session.exec("CALL \"TALVO\".\"SET_NLS_PARAMETERS\"()");
    session.exec("CALL \"TALVO\".\"PKG_TALVO.SET_EMPRESA\"(1)");
    for (const auto &[expression, expected] : kCases) {
        // A failure prints the server form of the call, the exact text that was sent.
        const auto r = session.exec("SELECT " + serverCall(expression));
        EXPECT_EQ(r.isNull(0, 0) ? "<null>" : r.value(0, 0), expected) << serverCall(expression);
    }
}

} // namespace
} // namespace r08
