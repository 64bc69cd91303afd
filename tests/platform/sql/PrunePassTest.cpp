// Columns of sub-selects in FROM that nothing reads are dropped only where the rows cannot change:
// each case runs the translated statement and checks its rows, and whether the costly column (a
// server function) is still in the text.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/EnterpriseCatalog.h"
#include "platform/sql/Translator.h"
#include "tests/platform/db/embedded/runtime/SqliteHarness.h"

namespace r08::sql {
namespace {

using testing::Row;
using testing::SqliteHarness;

// Declares the tables the harness creates and P.PKG.STATUS, a routine taking one number and
// returning VARCHAR2(20), so translation accepts calls to it; the fixture registers a SQLite
// function under that same name so the translated text can run.
MemoryCatalog sideCatalog() {
    MemoryCatalog c;
    c.addTable("P", "LADO",
               {{"ID", ColumnType::parse("NUMBER(10)")},
                {"CAMARA", ColumnType::parse("NUMBER(5)")},
                {"BANDA", ColumnType::parse("VARCHAR2(2)")},
                {"PESO", ColumnType::parse("NUMBER(8,2)")}});
    c.addTable("P", "ANOMALIA", {{"LADO_ID", ColumnType::parse("NUMBER(10)")}});
    c.addRoutine({"P.PKG.STATUS", false, 1, 1, ColumnType::varchar2(20), {ColumnType::number()}});
    return c;
}

// Returns "S" followed by the argument read as an integer, so side 1 gives "S1". SQLITE_TRANSIENT
// makes SQLite copy the text, which it must because the string is destroyed when the function
// returns.
void status(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const std::string text = "S" + std::to_string(sqlite3_value_int(argv[0]));
    sqlite3_result_text(ctx, text.c_str(), -1, SQLITE_TRANSIENT);
}

// name also names the test through the lambda that closes the instantiation, so it must be unique
// and hold only letters, digits and underscores.
struct PruneCase {
    const char *name;
    const char *oracle;
    std::vector<std::string> rows; // first column, sorted; NULL as "<null>"
    bool statusStays;              // whether the costly column is still computed
};

void PrintTo(const PruneCase &c, std::ostream *os) {
    *os << c.name;
}

// Two sides in chamber 1 (one of them twice), one in chamber 2; side 1 has an anomaly.
class PruneUnreadColumns : public ::testing::TestWithParam<PruneCase> {
protected:
    // Registers STATUS before any row is inserted or statement run. The duplicate row for side 2
    // makes results that keep duplicates differ from results that remove them, which is what
    // separates the UNION ALL cases from the UNION ones.
    PruneUnreadColumns() : db(catalog) {
        sqlite3_create_function(db.db(), "P.PKG.STATUS", 1, SQLITE_UTF8, nullptr, status, nullptr, nullptr);
        db.exec(
            R"(INSERT INTO "P.LADO" VALUES (1, 1, 'A', 10), (2, 1, 'B', NULL), (2, 1, 'B', NULL), (3, 2, 'AB', 5))");
        db.exec(R"(INSERT INTO "P.ANOMALIA" VALUES (1))");
    }
    // Declared before db because members initialise in declaration order: db(catalog) must receive
    // a built catalog, and swapping the two declarations would pass it an unconstructed one.
    MemoryCatalog catalog = sideCatalog();
    SqliteHarness db;
};

// The routine's name must appear in the translated text exactly when statusStays is set, and the
// rows on SQLite must still match, so a pruning that changes results fails even when the text
// looks right.
TEST_P(PruneUnreadColumns, KeepsTheRows) {
    const PruneCase &c = GetParam();
    const Translation t = translateStatement(c.oracle, catalog);
    // In UnionUnderACount the first branch gives (A,S1), (B,S2), (AB,S3) and the second (A,X),
    // (B,X), (AB,X): six distinct pairs, while without s UNION would merge them into three bands
    // and the count would become 3.
    EXPECT_EQ(t.text.find("P.PKG.STATUS") != std::string::npos, c.statusStays) << t.text;
    std::vector<std::string> rows;
    for (const Row &r : db.run(t, {}))
        rows.push_back(r.at(0) ? *r.at(0) : "<null>");
    // Sorting makes the check independent of row order, so ReadByTheOuterOrder compares only which
    // rows come back, not their order.
    std::sort(rows.begin(), rows.end());
    // For Minus the first branch gives (A,S1), (B,S2), (AB,S3) and the second (A,S1), (B,S1),
    // (AB,S1), so B and AB survive; without s every band would be subtracted and no row would
    // remain.
    EXPECT_EQ(rows, c.rows);
}

constexpr const char *kSides = "select camara, banda, p.pkg.status(id) status from p.lado";

// Where the column is dropped the rows cannot depend on it: DISTINCT or GROUP BY over UNION ALL
// reads only camara, and COUNT(*) over a plain select counts four rows whatever its columns. In
// OrderPositionRenumbered, ORDER BY 3 means id, which becomes the second column once s is removed.
// In DistinctOverLimitedUnion the first two ordered union rows, (1,A,S1) and (1,B,S2), are both in
// chamber 1, so only "1" comes back.
INSTANTIATE_TEST_SUITE_P(
    Cases, PruneUnreadColumns,
    ::testing::Values(
        // Dropped: the multiplicity of every row is kept, or the reader ignores it.
        PruneCase{"DistinctOverUnionAll",
                  "select distinct camara from (select camara, banda, p.pkg.status(id) status from p.lado "
                  "union all select camara, banda, p.pkg.status(id) from p.lado where banda = 'A')",
                  {"1", "2"},
                  false},
        PruneCase{"CountOverPlainSelect",
                  "select count(*) from (select banda, p.pkg.status(id) s from p.lado)",
                  {"4"},
                  false},
        PruneCase{"GroupedOverUnionAll",
                  "select t.camara, count(*) from (select camara, banda, p.pkg.status(id) status from p.lado "
                  "union all select camara, banda, p.pkg.status(id) from p.lado) t group by t.camara",
                  {"1", "2"},
                  false},
        PruneCase{"DistinctOverUnion",
                  "select distinct banda from (select banda, p.pkg.status(id) s from p.lado "
                  "union select banda, 'X' from p.lado)",
                  {"A", "AB", "B"},
                  false},
        PruneCase{"NestedSubSelects",
                  "select distinct x.camara from (select y.camara, y.status from "
                  "(select camara, banda, p.pkg.status(id) status from p.lado) y) x",
                  {"1", "2"},
                  false},
        PruneCase{"OrderPositionRenumbered",
                  "select id from (select p.pkg.status(id) s, banda, id from p.lado order by 3 desc)",
                  {"1", "2", "2", "3"},
                  false},
        // Kept: the column is read, or its rows could change.
        PruneCase{
            "DistinctOverLimitedUnion",
            "select distinct camara from (select camara, banda, p.pkg.status(id) status from p.lado "
            "union select camara, banda, p.pkg.status(id) from p.lado order by 1, 2 fetch first 2 rows only)",
            {"1"},
            true},
        PruneCase{"ReadThroughAStar",
                  "select t.* from (select camara, p.pkg.status(id) status from p.lado) t",
                  {"1", "1", "1", "2"},
                  true},
        PruneCase{"ReadByACorrelatedSubSelect",
                  "select t.camara from (select id, camara, p.pkg.status(id) status from p.lado) t "
                  "where exists (select 1 from p.anomalia a where a.lado_id = t.id and t.status = 'S1')",
                  {"1"},
                  true},
        PruneCase{
            "ReadByTheOuterOrder",
            "select camara from (select camara, p.pkg.status(id) status from p.lado) t order by t.status",
            {"1", "1", "1", "2"},
            true},
        PruneCase{"UnionUnderACount",
                  "select count(*) from (select banda, p.pkg.status(id) s from p.lado "
                  "union select banda, 'X' from p.lado)",
                  {"6"},
                  true},
        PruneCase{"DistinctInsideUnderACount",
                  "select count(*) from (select distinct banda, p.pkg.status(id) s from p.lado)",
                  {"3"},
                  true},
        PruneCase{"Minus",
                  "select banda from (select banda, p.pkg.status(id) s from p.lado "
                  "minus select banda, 'S1' from p.lado)",
                  {"AB", "B"},
                  true},
        PruneCase{"DistinctWithAnAnalyticCount",
                  "select distinct camara, count(*) over (partition by camara) n from "
                  "(select camara, p.pkg.status(id) s from p.lado union select camara, 'X' from p.lado)",
                  {"1", "2"},
                  true}),
    [](const ::testing::TestParamInfo<PruneCase> &info) { return std::string(info.param.name); });

std::string readFile(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The report's lot list reads only chamber and lot from a sub-select that also computes status and
// anomaly texts: both dialects leave the routine calls out, and the carcass list, which reads all of
// its sub-select through T.*, keeps them.
TEST(PruneUnreadColumnsOfTheReport, TheLotListSkipsItsRoutineCalls) {
    // Static locals are built on the first run and kept for the process; storedOnServer derives
    // the second catalog from the first, which is ready by then because statics in a function
    // initialise in the order they are reached.
    static const MemoryCatalog file = database::enterpriseCatalog();
    static const MemoryCatalog server = storedOnServer(file);
    // R08_SOURCE_DIR comes from the build, so the report files are found in the source tree
    // whatever the working directory.
    const std::filesystem::path sql =
        std::filesystem::path(R08_SOURCE_DIR) / "reports/camara_resfriamento/sql";
    // Each catalog is paired with the dialect it serves, the file catalog with SQLite and the
    // server one with Postgres; pointers keep the initializer list from copying the catalogs.
    for (const auto &[catalog, dialect] :
         {std::pair{&file, Dialect::Sqlite}, std::pair{&server, Dialect::Postgres}}) {
        SCOPED_TRACE(std::string(dialectName(dialect)));
        const std::string lots = translateStatement(readFile(sql / "Q_Lotes.sql"), *catalog, dialect).text;
        EXPECT_EQ(lots.find("PKG_DESTINO_ABATE"), std::string::npos) << lots;
        EXPECT_EQ(lots.find("PKG_HISTORICO_ANOMALIA"), std::string::npos) << lots;
        const std::string carcasses =
            translateStatement(readFile(sql / "Q_Classificado.sql"), *catalog, dialect).text;
        EXPECT_NE(carcasses.find("PKG_DESTINO_ABATE"), std::string::npos);
        EXPECT_NE(carcasses.find("PKG_HISTORICO_ANOMALIA"), std::string::npos);
    }
}

} // namespace
} // namespace r08::sql
