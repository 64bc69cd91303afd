#include "database/DemoData.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/Schema.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

namespace r08::database {
namespace {

DemoOptions demoOptions(int carcassesPerDay, int days, std::uint32_t seed = 1) {
    DemoOptions options;
    options.carcassesPerDay = carcassesPerDay;
    options.days = days;
    options.rngSeed = seed;
    options.lastDay = core::encodeDate(2025, 12, 14) + 0.75; // the time of day must not matter
    options.demoUser = "inspetor";
    return options;
}

// An in-memory enterprise database, read back with plain SQLite.
class Database {
public:
    Database() {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open SQLite");
        for (const std::string &ddl : enterpriseDdl())
            exec(ddl);
    }
    explicit Database(const DemoOptions &options) : Database() { fillDemoData(db_, options); }
    ~Database() { sqlite3_close(db_); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    sqlite3 *db() const { return db_; }

    void exec(const std::string &sql) const {
        char *error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message + " in: " + sql);
        }
    }

    // Every row as text, columns separated by '|', NULL as "<null>".
    std::vector<std::string> rows(const std::string &sql) const {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        std::vector<std::string> out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                if (i > 0)
                    row += '|';
                row += text ? text : "<null>";
            }
            out.push_back(row);
        }
        sqlite3_finalize(stmt);
        return out;
    }
    long long number(const std::string &sql) const { return std::stoll(rows(sql).at(0)); }

    // FNV-1a over every value of the table (type and bytes), in insertion order.
    std::uint64_t digest(const std::string &table) const {
        sqlite3_stmt *stmt = nullptr;
        const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY rowid";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        std::uint64_t hash = 14695981039346656037ull;
        auto mix = [&hash](const void *data, int size) {
            for (int i = 0; i < size; ++i)
                hash = (hash ^ static_cast<const unsigned char *>(data)[i]) * 1099511628211ull;
        };
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const int type = sqlite3_column_type(stmt, i);
                mix(&type, sizeof type);
                const void *bytes = sqlite3_column_blob(stmt, i);
                mix(bytes, sqlite3_column_bytes(stmt, i));
            }
        }
        sqlite3_finalize(stmt);
        return hash;
    }

    std::vector<std::string> tables() const {
        return rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    }
    long long totalRows() const {
        long long total = 0;
        for (const std::string &table : tables())
            total += number("SELECT count(*) FROM \"" + table + "\"");
        return total;
    }

private:
    sqlite3 *db_ = nullptr;
};

// ---------------------------------------------------------------------------------------------------

TEST(DemoData, SameOptionsGiveTheSameDataAndTheSeedOnlyChangesTheSlaughterDays) {
    const Database first(demoOptions(300, 2, 7)), again(demoOptions(300, 2, 7)),
        other(demoOptions(300, 2, 8));
    for (const std::string &table : first.tables()) {
        SCOPED_TRACE(table);
        EXPECT_EQ(first.number("SELECT count(*) FROM \"" + table + "\""),
                  again.number("SELECT count(*) FROM \"" + table + "\""));
        EXPECT_EQ(first.digest(table), again.digest(table));
    }
    for (const char *table : {"TALVO_PEC.REGISTRO_ABATE", "TALVO_PEC.HISTORICO_ANOMALIA",
                              "TALVO_PEC.REGISTRO_ABATE_CONFORMIDADE", "TALVO_PEC.LOTE_ABATE"})
        EXPECT_NE(first.digest(table), other.digest(table)) << table;
    for (const char *table : {"TALVO_FIS.EMPRESA", "TALVO_MAT.CAMARA", "TALVO_PEC.DESTINO_ABATE"})
        EXPECT_EQ(first.digest(table), other.digest(table)) << table;
}

// ---------------------------------------------------------------------------------------------------

struct Volume {
    int carcassesPerDay, days;
};

class DemoVolume : public ::testing::TestWithParam<Volume> {};

TEST_P(DemoVolume, EveryDayHasTheCarcassesAskedForNumberedPerLine) {
    const Volume v = GetParam();
    const Database db(demoOptions(v.carcassesPerDay, v.days));

    std::vector<std::string> expected;
    for (int d = v.days - 1; d >= 0; --d) {
        const std::string day = core::formatDateTime("yyyy-mm-dd", core::encodeDate(2025, 12, 14) - d);
        expected.push_back(day + " 00:00:00|" + std::to_string(v.carcassesPerDay));
    }
    if (v.carcassesPerDay == 0)
        expected.clear();
    EXPECT_EQ(db.rows("SELECT DATA_ABATE, count(*) FROM \"TALVO_PEC.REGISTRO_ABATE\" GROUP BY 1 ORDER BY 1"),
              expected);

    // Slaughter sequence 1..n per day and line; lot numbers 1..n per day and company.
    EXPECT_EQ(
        db.rows("SELECT 1 FROM \"TALVO_PEC.REGISTRO_ABATE\" R"
                " JOIN \"TALVO_PEC.LOTE_ABATE\" L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
                " JOIN \"TALVO_PEC.ORDEM_COMPRA_GADO\" OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                " GROUP BY R.DATA_ABATE, OC.ID_LINHA_PRODUCAO"
                " HAVING min(R.SEQUENCIA_ABATE) <> 1 OR max(R.SEQUENCIA_ABATE) <> count(*)"
                " OR count(DISTINCT R.SEQUENCIA_ABATE) <> count(*)"),
        std::vector<std::string>{});
    EXPECT_EQ(
        db.rows("SELECT 1 FROM \"TALVO_PEC.LOTE_ABATE\" L"
                " JOIN \"TALVO_PEC.ORDEM_COMPRA_GADO\" OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                " GROUP BY L.DATA, OC.CODIGO_EMPRESA"
                " HAVING min(L.SEQUENCIA) <> 1 OR max(L.SEQUENCIA) <> count(*) OR count(DISTINCT "
                "L.SEQUENCIA) <> count(*)"),
        std::vector<std::string>{});
    // Lots of 10 to 40 animals, dated the slaughter day; a line with fewer than 10 carcasses has one lot.
    EXPECT_EQ(
        db.rows(
            "SELECT L.ID_LOTE_ABATE FROM \"TALVO_PEC.LOTE_ABATE\" L"
            " JOIN \"TALVO_PEC.ORDEM_COMPRA_GADO\" OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
            " JOIN \"TALVO_PEC.REGISTRO_ABATE\" R ON R.ID_LOTE_ABATE = L.ID_LOTE_ABATE"
            " GROUP BY L.ID_LOTE_ABATE"
            " HAVING count(*) > 40 OR (count(*) < 10 AND (SELECT count(*) FROM \"TALVO_PEC.LOTE_ABATE\" L2"
            "   JOIN \"TALVO_PEC.ORDEM_COMPRA_GADO\" OC2 ON OC2.ID_ORDEM_COMPRA_GADO = "
            "L2.ID_ORDEM_COMPRA_GADO"
            "   WHERE OC2.ID_LINHA_PRODUCAO = OC.ID_LINHA_PRODUCAO AND L2.DATA = L.DATA) > 1)"
            " OR max(R.DATA_ABATE) <> L.DATA OR min(R.DATA_ABATE) <> L.DATA"),
        std::vector<std::string>{});
    EXPECT_EQ(
        db.number("SELECT count(*) FROM \"TALVO_PEC.LOTE_ABATE\" L WHERE NOT EXISTS"
                  " (SELECT 1 FROM \"TALVO_PEC.REGISTRO_ABATE\" R WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE)"),
        0);
}

INSTANTIATE_TEST_SUITE_P(Volumes, DemoVolume,
                         ::testing::Values(Volume{200, 1}, Volume{37, 3}, Volume{1, 1}, Volume{0, 2},
                                           Volume{1000, 2}));

// ---------------------------------------------------------------------------------------------------
// Two demo days read through a view of the sides: one row per carcass side with its chamber.

class DemoDays : public ::testing::Test {
protected:
    static constexpr int kDays = 2;

    static void SetUpTestSuite() {
        db_ = new Database(demoOptions(200, kDays));
        db_->exec(R"(CREATE TEMP VIEW SIDE AS
            SELECT R.ID_REGISTRO_ABATE ID, R.DATA_ABATE DAY, R.CODIGO_EMPRESA COMPANY, OC.ID_LINHA_PRODUCAO LINE,
                   S.BANDA, E.ID_CAMARA CHAMBER,
                   CASE S.BANDA WHEN 'A' THEN R.ID_TIPIFICACAO ELSE R.ID_TIPIFICACAO_B END TYPIFICATION
            FROM "TALVO_PEC.REGISTRO_ABATE" R
            JOIN "TALVO_PEC.LOTE_ABATE" L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
            JOIN "TALVO_PEC.ORDEM_COMPRA_GADO" OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
            JOIN (SELECT 'A' BANDA UNION ALL SELECT 'B') S
            JOIN "TALVO_MAT.ENDERECO_ALMOXARIFADO" E ON E.ID_ENDERECO_ALMOXARIFADO =
                 CASE S.BANDA WHEN 'A' THEN R.ID_ENDERECO_ALMOXARIFADO ELSE R.ID_ENDERECO_ALMOXARIFADO_B END)");
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }

    static Database *db_;
};

Database *DemoDays::db_ = nullptr;

struct Case {
    const char *name;
    const char *sql; // a number: how many days show the case (or the stated count)
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

class SpecialCases : public DemoDays, public ::testing::WithParamInterface<Case> {};

TEST_P(SpecialCases, HoldOnEveryDay) {
    EXPECT_EQ(db_->number(GetParam().sql), kDays) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, SpecialCases,
    ::testing::Values(
        Case{"ChamberWithTwoOpeningRecords",
             R"(SELECT count(*) FROM (SELECT 1 FROM "TALVO_PEC.HISTORICO_ABERTURA_CAMARA"
                GROUP BY ID_CAMARA, DATA_ABATE HAVING count(*) = 2))"},
        Case{"ActiveChamberFilledWithoutOpeningRecord",
             R"(SELECT count(DISTINCT S.DAY) FROM SIDE S JOIN "TALVO_MAT.CAMARA" C ON C.ID_CAMARA = S.CHAMBER
                WHERE C.ATIVO = 1 AND NOT EXISTS (SELECT 1 FROM "TALVO_PEC.HISTORICO_ABERTURA_CAMARA" H
                                                  WHERE H.ID_CAMARA = S.CHAMBER AND H.DATA_ABATE = S.DAY))"},
        Case{"OpenedChamberWithoutCarcass",
             R"(SELECT count(DISTINCT H.DATA_ABATE) FROM "TALVO_PEC.HISTORICO_ABERTURA_CAMARA" H
                WHERE NOT EXISTS (SELECT 1 FROM SIDE S WHERE S.CHAMBER = H.ID_CAMARA AND S.DAY = H.DATA_ABATE))"},
        Case{"OpeningsWithAndWithoutMaturationClosedInTheEveningOrOpen",
             R"(SELECT count(*) FROM (SELECT 1 FROM "TALVO_PEC.HISTORICO_ABERTURA_CAMARA" GROUP BY DATA_ABATE
                HAVING max(MATURACAO) = 1 AND min(MATURACAO) = 0 AND count(DATA_FECHAMENTO_CAMARA) < count(*)
                AND sum(DATA_FECHAMENTO_CAMARA BETWEEN substr(DATA_ABATE, 1, 10) || ' 17:00:00'
                                                   AND substr(DATA_ABATE, 1, 10) || ' 23:59:59') > 0))"},
        // One carcass a day (line 11, sequence 2) hangs in an inactive chamber; the report leaves it out.
        Case{"ExactlyOneCarcassADayInAnInactiveChamber",
             R"(SELECT count(DISTINCT S.ID) FROM SIDE S JOIN "TALVO_MAT.CAMARA" C ON C.ID_CAMARA = S.CHAMBER
                WHERE C.ATIVO = 0)"},
        Case{"SideBInAnotherChamberForACompanyThatClassifiesBySide",
             R"(SELECT count(DISTINCT A.DAY) FROM SIDE A JOIN SIDE B ON B.ID = A.ID AND B.BANDA = 'B'
                WHERE A.BANDA = 'A' AND A.COMPANY = 1 AND A.CHAMBER <> B.CHAMBER)"},
        // For a company that does not classify by side the report lists that chamber without carcass rows.
        Case{"ChamberHoldingOnlyASideBOfACompanyThatDoesNotClassifyBySide",
             R"(SELECT count(DISTINCT B.DAY) FROM SIDE B WHERE B.BANDA = 'B' AND B.COMPANY = 2
                AND NOT EXISTS (SELECT 1 FROM SIDE A WHERE A.BANDA = 'A' AND A.CHAMBER = B.CHAMBER AND A.DAY = B.DAY))"},
        Case{"SequesteredSides",
             R"(SELECT count(DISTINCT S.DAY) FROM SIDE S JOIN "TALVO_MAT.CAMARA" C ON C.ID_CAMARA = S.CHAMBER
                WHERE C.TIPO_CAMARA = 'S')"},
        Case{"NullAndEveryClassificationResult",
             R"(SELECT count(*) FROM (SELECT 1 FROM "TALVO_PEC.REGISTRO_ABATE" GROUP BY DATA_ABATE
                HAVING sum(RESULTADO_CLASSIFICACAO IS NULL) > 0 AND sum(RESULTADO_CLASSIFICACAO = 'EX') > 0
                AND sum(RESULTADO_CLASSIFICACAO = 'NR') > 0 AND sum(RESULTADO_CLASSIFICACAO = 'NE') > 0
                AND sum(MOTIVO_DESCLASSIFICACAO IS NOT NULL) > 0))"},
        Case{"CarcassesWithAndWithoutIdentificationDocument",
             R"(SELECT count(*) FROM (SELECT 1 FROM "TALVO_PEC.REGISTRO_ABATE" GROUP BY DATA_ABATE
                HAVING sum(ID_DIA IS NULL) > 0 AND sum(ID_DIA IS NOT NULL) > sum(ID_DIA IS NULL)))"},
        Case{"ChamberAndFinalClassificationDestinations",
             R"(SELECT count(*) FROM (SELECT 1 FROM "TALVO_PEC.REGISTRO_ABATE" GROUP BY DATA_ABATE
                HAVING sum(PROCEDENCIA_CAMARA IS NOT NULL) > 0 AND sum(PROCEDENCIA_CLASSFINAL IS NOT NULL) > 0
                AND sum(PROCEDENCIA_CAMARA IS NULL AND PROCEDENCIA_CLASSFINAL IS NULL) > count(*) / 2))"},
        Case{"RenderingSidesOfBothKinds",
             R"(SELECT count(*) FROM (SELECT 1 FROM SIDE S
                JOIN "TALVO_PEC.TIPIFICACAO_GADO" T ON T.ID_TIPIFICACAO_GADO = S.TYPIFICATION
                WHERE T.GRAXARIA = 1 GROUP BY S.DAY HAVING count(DISTINCT T.MOTIVO_DESCLASSIFICACAO) = 2))"},
        Case{"AnomaliesBeforeAtAndAfterTheChamberWithEveryKindOfResult",
             R"(SELECT count(*) FROM (SELECT 1 FROM "TALVO_PEC.HISTORICO_ANOMALIA" H
                JOIN "TALVO_PEC.REGISTRO_ABATE" R ON R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE
                LEFT JOIN "TALVO_PEC.PONTO_CONTROLE" P ON P.PONTO_CONTROLE = H.PONTO_CONTROLE
                GROUP BY R.DATA_ABATE
                HAVING sum(P.ORDEM < 7) > 0 AND sum(P.ORDEM = 7) > 0 AND sum(P.ORDEM > 7) > 0
                AND sum(P.ORDEM IS NULL) > 0 AND sum(H.RESULTADO_CLASSIFICACAO = 'NR') > 0
                AND sum(H.RESULTADO_CLASSIFICACAO = 'NE') > 0
                AND sum(H.RESULTADO_CLASSIFICACAO NOT IN ('NR', 'NE')) > 0))"},
        // The anomaly column is cut at 40 characters: one side a day has more codes than fit.
        Case{"SideWithMoreAnomalyCodesThanFit",
             R"(SELECT count(DISTINCT R.DATA_ABATE) FROM "TALVO_PEC.REGISTRO_ABATE" R WHERE
                (SELECT length(group_concat(CODIGO_MOTIVO)) FROM (SELECT DISTINCT CODIGO_MOTIVO
                 FROM "TALVO_PEC.HISTORICO_ANOMALIA" H WHERE H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
                 AND H.BANDA = 'A')) > 40)"},
        Case{"SidesConformingToSeveralDestinationsAndToNone",
             R"(SELECT count(*) FROM (SELECT R.DATA_ABATE FROM "TALVO_PEC.REGISTRO_ABATE" R
                GROUP BY R.DATA_ABATE HAVING
                sum((SELECT count(*) FROM "TALVO_PEC.REGISTRO_ABATE_CONFORMIDADE" C
                     WHERE C.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE AND C.BANDA IN ('A', 'AB')) >= 3) > 0
                AND sum(NOT EXISTS (SELECT 1 FROM "TALVO_PEC.REGISTRO_ABATE_CONFORMIDADE" C
                     WHERE C.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE)) > 0))"}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------
// What the report's joins and the server routines rely on: every reference resolves, sides follow the
// company's parameter, values follow the database's conventions.

class Consistency : public DemoDays, public ::testing::WithParamInterface<Case> {};

TEST_P(Consistency, HasNoViolation) {
    EXPECT_EQ(db_->number(GetParam().sql), 0) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, Consistency,
    ::testing::Values(
        Case{"RecordReferences",
             R"(SELECT count(*) FROM "TALVO_PEC.REGISTRO_ABATE" R
                LEFT JOIN "TALVO_PEC.LOTE_ABATE" L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
                LEFT JOIN "TALVO_PEC.ORDEM_COMPRA_GADO" OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                LEFT JOIN "TALVO_PCP.LINHA_PRODUCAO" LP ON LP.ID_LINHA_PRODUCAO = OC.ID_LINHA_PRODUCAO
                LEFT JOIN "TALVO_MAT.ENDERECO_ALMOXARIFADO" E ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO
                LEFT JOIN "TALVO_PEC.TIPIFICACAO_GADO" T ON T.ID_TIPIFICACAO_GADO = R.ID_TIPIFICACAO
                WHERE LP.ID_LINHA_PRODUCAO IS NULL OR E.ID_CAMARA IS NULL OR T.ID_TIPIFICACAO_GADO IS NULL
                OR LP.CODIGO_EMPRESA <> R.CODIGO_EMPRESA OR OC.CODIGO_EMPRESA <> R.CODIGO_EMPRESA
                OR LP.TIPO_PROCESSO <> 'M' OR LP.ATIVA <> 1
                OR (R.ID_DIA IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "TALVO_PEC.DIA" D WHERE D.ID_DIA = R.ID_DIA))
                OR (R.ID_TIPIFICACAO_B IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "TALVO_PEC.TIPIFICACAO_GADO" T2
                    WHERE T2.ID_TIPIFICACAO_GADO = R.ID_TIPIFICACAO_B))
                OR (R.ID_ENDERECO_ALMOXARIFADO_B IS NOT NULL AND NOT EXISTS (SELECT 1
                    FROM "TALVO_MAT.ENDERECO_ALMOXARIFADO" E2 WHERE E2.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO_B))
                OR (R.MOTIVO_DESCLASSIFICACAO IS NOT NULL AND NOT EXISTS (SELECT 1
                    FROM "TALVO_PEC.MOTIVO_DESCLASSIFICACAO" M WHERE M.SIGLA = R.MOTIVO_DESCLASSIFICACAO)))"},
        Case{"DestinationReferences",
             R"(SELECT count(*) FROM (
                  SELECT ID_DESTINO_ABATE D FROM "TALVO_PEC.LOTE_ABATE"
                  UNION ALL SELECT PROCEDENCIA_CAMARA FROM "TALVO_PEC.REGISTRO_ABATE"
                  UNION ALL SELECT PROCEDENCIA_CAMARA_B FROM "TALVO_PEC.REGISTRO_ABATE"
                  UNION ALL SELECT PROCEDENCIA_CLASSFINAL FROM "TALVO_PEC.REGISTRO_ABATE"
                  UNION ALL SELECT PROCEDENCIA_CLASSFINAL_B FROM "TALVO_PEC.REGISTRO_ABATE"
                  UNION ALL SELECT ID_DESTINO_ABATE FROM "TALVO_PEC.REGISTRO_ABATE_CONFORMIDADE")
                WHERE D IS NOT NULL AND D NOT IN (SELECT ID_DESTINO_ABATE FROM "TALVO_PEC.DESTINO_ABATE"))"},
        Case{"ReferenceDataReferences",
             R"(SELECT (SELECT count(*) FROM "TALVO_PEC.ORDEM_COMPRA_GADO" OC
                        WHERE OC.ID_PECUARISTA NOT IN (SELECT ID_PECUARISTA FROM "TALVO_PEC.PECUARISTA")
                        OR OC.ID_PROPRIEDADE_RURAL NOT IN (SELECT ID_PROPRIEDADE_RURAL FROM "TALVO_PEC.PROPRIEDADE_RURAL"
                                                           WHERE ID_PECUARISTA = OC.ID_PECUARISTA))
                     + (SELECT count(*) FROM "TALVO_MAT.ENDERECO_ALMOXARIFADO" E
                        WHERE E.ID_CAMARA NOT IN (SELECT ID_CAMARA FROM "TALVO_MAT.CAMARA")
                        OR E.CODIGO_ALMOXARIFADO NOT IN (SELECT CODIGO_ALMOXARIFADO FROM "TALVO_MAT.ALMOXARIFADO"))
                     + (SELECT count(*) FROM "TALVO_PEC.HISTORICO_ABERTURA_CAMARA" H
                        WHERE H.ID_CAMARA NOT IN (SELECT ID_CAMARA FROM "TALVO_MAT.CAMARA"))
                     + (SELECT count(*) FROM "TALVO_PEC.HISTORICO_ANOMALIA" H
                        WHERE H.CODIGO_MOTIVO NOT IN (SELECT CODIGO FROM "TALVO_PEC.MOTIVO_DESCLASSIFICACAO")
                        OR H.ID_REGISTRO_ABATE NOT IN (SELECT ID_REGISTRO_ABATE FROM "TALVO_PEC.REGISTRO_ABATE"))
                     + (SELECT count(*) FROM "TALVO_PEC.REGISTRO_ABATE_CONFORMIDADE" C
                        WHERE C.ID_REGISTRO_ABATE NOT IN (SELECT ID_REGISTRO_ABATE FROM "TALVO_PEC.REGISTRO_ABATE")))"},
        // A chamber's carcasses belong to lines of the company whose store holds the chamber.
        Case{"ChambersOfTheLinesCompany",
             R"(SELECT count(*) FROM SIDE S
                JOIN "TALVO_MAT.ENDERECO_ALMOXARIFADO" E ON E.ID_CAMARA = S.CHAMBER
                JOIN "TALVO_MAT.ALMOXARIFADO" A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO
                WHERE A.CODIGO_EMPRESA <> S.COMPANY)"},
        // Sides 'A'/'B' for the company that classifies by side, 'AB' for the others; the side-B columns
        // of the others are empty but for the one address that puts a side B in another chamber.
        Case{"SidesFollowTheCompanysParameter",
             R"(SELECT (SELECT count(*) FROM (
                  SELECT R.CODIGO_EMPRESA COMPANY, H.BANDA FROM "TALVO_PEC.HISTORICO_ANOMALIA" H
                  JOIN "TALVO_PEC.REGISTRO_ABATE" R ON R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE
                  UNION ALL
                  SELECT R.CODIGO_EMPRESA, C.BANDA FROM "TALVO_PEC.REGISTRO_ABATE_CONFORMIDADE" C
                  JOIN "TALVO_PEC.REGISTRO_ABATE" R ON R.ID_REGISTRO_ABATE = C.ID_REGISTRO_ABATE) S
                LEFT JOIN "TALVO_PEC.PARAMETROS" P ON P.CODIGO_EMPRESA = S.COMPANY
                WHERE CASE WHEN coalesce(P.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1 THEN S.BANDA NOT IN ('A', 'B')
                           ELSE S.BANDA <> 'AB' END)
              + (SELECT count(*) FROM "TALVO_PEC.REGISTRO_ABATE" R
                 LEFT JOIN "TALVO_PEC.PARAMETROS" P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA
                 WHERE CASE WHEN coalesce(P.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1
                            THEN R.ID_TIPIFICACAO_B IS NULL OR R.ID_ENDERECO_ALMOXARIFADO_B IS NULL
                            ELSE R.ID_TIPIFICACAO_B IS NOT NULL OR R.PROCEDENCIA_CAMARA_B IS NOT NULL
                                 OR R.PROCEDENCIA_CLASSFINAL_B IS NOT NULL END))"},
        Case{"DatesWithTheirTime",
             R"(SELECT count(*) FROM (
                  SELECT DATA_ABATE D FROM "TALVO_PEC.REGISTRO_ABATE" UNION ALL SELECT DATA FROM "TALVO_PEC.LOTE_ABATE"
                  UNION ALL SELECT DATA_ABATE FROM "TALVO_PEC.HISTORICO_ABERTURA_CAMARA"
                  UNION ALL SELECT DATA_FECHAMENTO_CAMARA FROM "TALVO_PEC.HISTORICO_ABERTURA_CAMARA")
                WHERE D IS NOT NULL AND (typeof(D) <> 'text'
                      OR D NOT GLOB '[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'))"},
        Case{
            "IdentificationDocumentsOf15Digits",
            R"(SELECT count(*) FROM "TALVO_PEC.DIA" WHERE length(NUMERO_DIA) <> 15 OR NUMERO_DIA GLOB '*[^0-9]*'
                OR DESCLASSIFICADO NOT IN (0, 1))"}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST_F(DemoDays, NoEmptyTextAndNumbersStoredAsNumbers) {
    for (const std::string &table : db_->tables()) {
        for (const std::string &column :
             db_->rows("SELECT name || '|' || type FROM pragma_table_info('" + table + "')")) {
            const std::string name = column.substr(0, column.find('|'));
            const bool numeric = column.find("|NUMBER") != std::string::npos;
            const std::string where = numeric ? "typeof(\"" + name + "\") NOT IN ('integer', 'real', 'null')"
                                              : "\"" + name + "\" = ''";
            EXPECT_EQ(db_->number("SELECT count(*) FROM \"" + table + "\" WHERE " + where), 0)
                << table << "." << name;
        }
    }
}

// ---------------------------------------------------------------------------------------------------

TEST_F(DemoDays, ReferenceDataCoversTheReportsVariants) {
    // Company 1 classifies by side and prints the emission date, 2 does neither, 3 has no parameters.
    EXPECT_EQ(
        db_->rows("SELECT E.CODIGO_EMPRESA, P.UTILIZA_DESCLASSIFICACAO_BANDA, P.DATA_EMISSAO_RELATORIO,"
                  " E.LOGOTIPO IS NULL, length(E.NOME) > 0 AND length(E.SIF) > 0 AND length(E.UF) = 2"
                  " FROM \"TALVO_FIS.EMPRESA\" E"
                  " LEFT JOIN \"TALVO_PEC.PARAMETROS\" P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA ORDER BY 1"),
        (std::vector<std::string>{"1|1|1|0|1", "2|0|0|1|1", "3|<null>|<null>|1|1"}));
    // The demo user, in upper case as the session names it, may see companies 1 and 2.
    EXPECT_EQ(db_->rows("SELECT USUARIO, CODIGO_EMPRESA FROM \"TALVO.USUARIO_EMPRESA\" ORDER BY 1, 2"),
              (std::vector<std::string>{"INSPETOR|1", "INSPETOR|2"}));
    // Offered lines ('M', active) with their own SIF and place, with a place only, and with neither;
    // lines that are not offered: other process types and an inactive one.
    EXPECT_EQ(db_->rows("SELECT TIPO_PROCESSO, ATIVA, SIF IS NOT NULL, LOCAL_PRODUCAO IS NOT NULL, count(*)"
                        " FROM \"TALVO_PCP.LINHA_PRODUCAO\" GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4"),
              (std::vector<std::string>{"A|1|0|1|1", "A|1|1|1|1", "M|0|1|1|1", "M|1|0|0|1", "M|1|0|1|1",
                                        "M|1|1|1|2"}));
    // 30+ chambers of both types, some inactive, each company's in its own stores.
    EXPECT_GE(db_->number("SELECT count(*) FROM \"TALVO_MAT.CAMARA\""), 30);
    EXPECT_EQ(db_->rows("SELECT TIPO_CAMARA, ATIVO FROM \"TALVO_MAT.CAMARA\" GROUP BY 1, 2 ORDER BY 1, 2"),
              (std::vector<std::string>{"C|0", "C|1", "S|1"}));
    EXPECT_EQ(
        db_->rows(
            "SELECT A.CODIGO_EMPRESA, count(DISTINCT E.ID_CAMARA) >= 5 FROM \"TALVO_MAT.ALMOXARIFADO\" A"
            " JOIN \"TALVO_MAT.ENDERECO_ALMOXARIFADO\" E ON E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO"
            " GROUP BY 1 ORDER BY 1"),
        (std::vector<std::string>{"1|1", "2|1", "3|1"}));
    // Qualifications ('P', with pH limits) active and not, and other destinations.
    EXPECT_EQ(db_->rows("SELECT TIPO_DESTINO, ATIVO, count(LIMITE_PH) > 0 FROM \"TALVO_PEC.DESTINO_ABATE\""
                        " GROUP BY 1, 2 ORDER BY 1, 2"),
              (std::vector<std::string>{"O|0|0", "O|1|0", "P|0|1", "P|1|1"}));
    EXPECT_EQ(db_->number("SELECT count(*) FROM \"TALVO_PEC.DESTINO_ABATE\" WHERE SIGLA IN"
                          " ('UE', 'HL', 'CHN', 'EUA', 'CHI', 'MI', 'RUS', 'ARB')"),
              8);
    EXPECT_EQ(
        db_->rows("SELECT ORDEM FROM \"TALVO_PEC.V_DESCRICAO_PONTO_CONTROLE\" WHERE PONTO_CONTROLE = 'CAM'"),
        std::vector<std::string>{"7"});
    EXPECT_EQ(db_->rows("SELECT GRAXARIA, MOTIVO_DESCLASSIFICACAO FROM \"TALVO_PEC.TIPIFICACAO_GADO\""
                        " WHERE GRAXARIA = 1 ORDER BY 2"),
              (std::vector<std::string>{"1|GRAX", "1|GRAX,DEF"}));
    // Every lot names a cattle owner and a farm.
    EXPECT_EQ(
        db_->number(
            "SELECT count(*) FROM \"TALVO_PEC.LOTE_ABATE\" L"
            " JOIN \"TALVO_PEC.ORDEM_COMPRA_GADO\" OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
            " JOIN \"TALVO_PEC.PECUARISTA\" P ON P.ID_PECUARISTA = OC.ID_PECUARISTA"
            " JOIN \"TALVO_PEC.PROPRIEDADE_RURAL\" F ON F.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL"
            " WHERE P.NOME IS NOT NULL AND F.NOME IS NOT NULL AND F.MUNICIPIO IS NOT NULL"),
        db_->number("SELECT count(*) FROM \"TALVO_PEC.LOTE_ABATE\""));
}

TEST_F(DemoDays, LogoIsAWindowsBitmap) {
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_->db(),
                                 "SELECT LOGOTIPO FROM \"TALVO_FIS.EMPRESA\" WHERE CODIGO_EMPRESA = 1", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    ASSERT_EQ(sqlite3_column_type(stmt, 0), SQLITE_BLOB);
    const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(stmt, 0));
    const std::vector<unsigned char> bmp(bytes, bytes + sqlite3_column_bytes(stmt, 0));
    sqlite3_finalize(stmt);

    auto le = [&bmp](std::size_t at, int size) {
        std::uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = v << 8 | bmp.at(at + static_cast<std::size_t>(i));
        return v;
    };
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le(2, 4), bmp.size()); // file size
    EXPECT_EQ(le(10, 4), 54u);       // pixels follow the two headers
    EXPECT_EQ(le(14, 4), 40u);       // BITMAPINFOHEADER
    const std::uint32_t width = le(18, 4), height = le(22, 4), bits = le(28, 2);
    EXPECT_EQ(bits, 24u);
    EXPECT_EQ(le(30, 4), 0u); // uncompressed
    EXPECT_EQ(bmp.size(), 54u + (width * 3 + 3) / 4 * 4 * height);
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, 0u);
}

// ---------------------------------------------------------------------------------------------------

TEST(DemoDataFill, RefusesImpossibleOptionsWithoutWriting) {
    for (const Volume v : {Volume{-1, 1}, Volume{10, 0}}) {
        const Database db;
        EXPECT_THROW(fillDemoData(db.db(), demoOptions(v.carcassesPerDay, v.days)), core::Exception);
        EXPECT_EQ(db.totalRows(), 0);
    }
}

TEST(DemoDataFill, AFailureLeavesTheDatabaseAsItWas) {
    const Database db(demoOptions(50, 1));
    const long long before = db.totalRows();
    // A second fill collides with the first one's keys.
    EXPECT_THROW(fillDemoData(db.db(), demoOptions(50, 1)), core::Exception);
    EXPECT_EQ(db.totalRows(), before);
    EXPECT_EQ(sqlite3_get_autocommit(db.db()), 1); // no transaction left open
}

TEST(DemoDataFill, JoinsTheCallersTransaction) {
    const Database db;
    db.exec("BEGIN");
    fillDemoData(db.db(), demoOptions(50, 1));
    EXPECT_EQ(sqlite3_get_autocommit(db.db()), 0);
    db.exec("ROLLBACK");
    EXPECT_EQ(db.totalRows(), 0);
}

} // namespace
} // namespace r08::database
