// The PostgreSQL text of each Oracle construct the module uses, and the shape of every statement the
// module sends once printed for the server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "database/EnterpriseCatalog.h"
#include "platform/sql/TranslateError.h"
#include "platform/sql/Translator.h"

namespace r08::sql {
namespace {

// Parses an Oracle type text into the column's type; NUMBER(10) carries precision 10 and scale 0,
// which the insert golden shows as fit_number(1, 10, 0, ...).
ColumnInfo col(const char *name, const char *type) {
    return {name, ColumnType::parse(type)};
}

// A small schema as a server stores it: "S"."REGISTRO", the staging table in pg_temp.
MemoryCatalog serverCatalog() {
    // The seven columns of REGISTRO give the goldens a text, a short text, a scaled number, a date
    // and join keys to LOTE and DIA.
    MemoryCatalog c;
    c.addTable("S", "REGISTRO",
               {col("ID", "NUMBER(10)"), col("NOME", "VARCHAR2(60)"), col("LADO", "VARCHAR2(2)"),
                col("PESO", "NUMBER(4,2)"), col("ABATE", "DATE"), col("LOTE", "NUMBER(10)"),
                col("DIA", "NUMBER(10)")});
    c.addTable("S", "LOTE", {col("ID", "NUMBER(10)"), col("LADO", "VARCHAR2(2)")});
    c.addTable("S", "DIA", {col("ID", "NUMBER(10)")});
    // The staging table is marked session-private, so the goldens expect it printed under pg_temp
    // instead of its schema T.
    c.addTable("T", "CLAUSULA_IN",
               {col("CHAVE", "NUMBER(10)"), col("NUMERO", "NUMBER"), col("DATA", "DATE"),
                col("CARACTER", "VARCHAR2(200)")})
        .sessionPrivate = true;
    // Two package routines returning numbers are read inside selects; S.DEFINIR has no return type
    // and is the routine the block test runs with CALL.
    c.addRoutine({"S.PKG.DOBRO", false, 1, 1, ColumnType::number(), {ColumnType::number()}});
    c.addRoutine({"S.PKG.EMPRESA", false, 0, 0, ColumnType::number(), {}});
    c.addRoutine({"S.DEFINIR", true, 1, 1, {}, {ColumnType::number()}});
    // The goldens are written against the catalog as storedOnServer gives it back, not the one
    // built above.
    return storedOnServer(c);
}

const MemoryCatalog &catalog() {
    // Built once on first use and shared by every test; static local initialisation is
    // thread-safe.
    static const MemoryCatalog c = serverCatalog();
    return c;
}

// Bind types are keyed by upper-case name; a bind left out of types is printed without a cast, as
// $4 in the bind test shows.
Translation postgres(const std::string &sql, const ParameterTypes &types = {}) {
    return translateStatement(sql, catalog(), Dialect::Postgres, types);
}

// One construct: a label, the Oracle statement, and the exact PostgreSQL text expected for it.
struct Golden {
    const char *construct;
    const char *oracle;
    const char *postgres;
};

// Makes googletest report a failing golden by its label.
void PrintTo(const Golden &g, std::ostream *out) {
    *out << g.construct;
}

class PostgresGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(PostgresGolden, PrintsTheServersForm) {
    // The whole text must match, so any change of spacing, line breaks, quoting or parentheses in
    // the printer fails the golden.
    EXPECT_EQ(postgres(GetParam().oracle).text, GetParam().postgres);
}

// Worked cases: r.id / 2 casts the dividend to numeric, so an id of 3 gives 1.5 rather than
// integer division's 1; DESC gains NULLS FIRST and ASC gains NULLS LAST, keeping Oracle's
// placement of NULL; nvl(r.nome, 0) turns 0 into text so both coalesce arguments share a type;
// DATE '2025-03-10' becomes a timestamp at midnight; and a sub-select without an alias is named
// %sq1.
INSTANTIATE_TEST_SUITE_P(
    Constructs, PostgresGolden,
    ::testing::Values(
        Golden{"schema and table quoted apart", "select r.id from s.registro r",
               "SELECT \"R\".\"ID\" AS \"ID\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{"the staging table is the session's own", "delete t.clausula_in where chave = 1",
               "DELETE FROM \"pg_temp\".\"CLAUSULA_IN\" AS \"CLAUSULA_IN\"\nWHERE (\"CLAUSULA_IN\".\"CHAVE\" "
               "= 1)"},
        // An ON clause sees only its own join tree: the inner sources are chained before it.
        Golden{"(+) after inner sources chained with CROSS JOIN",
               "select r.id from s.registro r, s.lote l, s.dia d where r.lote = l.id and d.id(+) = r.dia",
               "SELECT \"R\".\"ID\" AS \"ID\"\nFROM \"S\".\"REGISTRO\" AS \"R\"\nCROSS JOIN \"S\".\"LOTE\" "
               "AS \"L\"\n"
               "LEFT JOIN \"S\".\"DIA\" AS \"D\" ON (\"D\".\"ID\" = \"R\".\"DIA\")\nWHERE (\"R\".\"LOTE\" = "
               "\"L\".\"ID\")"},
        Golden{"commas without joins", "select r.id from s.registro r, s.lote l where r.lote = l.id",
               "SELECT \"R\".\"ID\" AS \"ID\"\nFROM \"S\".\"REGISTRO\" AS \"R\", \"S\".\"LOTE\" AS \"L\"\n"
               "WHERE (\"R\".\"LOTE\" = \"L\".\"ID\")"},
        Golden{"a sub-select without alias, DUAL", "select * from (select 1 x from dual)",
               "SELECT \"%sq1\".\"X\" AS \"X\"\nFROM (\nSELECT 1 AS \"X\"\nFROM (SELECT 'X' AS \"DUMMY\") AS "
               "\"DUAL\"\n"
               ") AS \"%sq1\""},
        Golden{"DECODE: = for literals, IS NULL, IS NOT DISTINCT FROM for the rest",
               "select decode(r.lado, 'A', 1, null, 0, l.lado, 3, 2) d from s.registro r, s.lote l",
               "SELECT CASE WHEN \"R\".\"LADO\" = 'A' THEN 1 WHEN \"R\".\"LADO\" IS NULL THEN 0 WHEN "
               "\"R\".\"LADO\" IS NOT "
               "DISTINCT FROM \"L\".\"LADO\" THEN 3 ELSE 2 END AS \"D\"\nFROM \"S\".\"REGISTRO\" AS \"R\", "
               "\"S\".\"LOTE\" AS "
               "\"L\""},
        Golden{
            "NVL, and its second argument made the first one's type",
            "select nvl(r.nome, 0) n from s.registro r",
            "SELECT coalesce(\"R\".\"NOME\", r08ora.to_char(0)) AS \"N\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{"|| skips NULL; numbers and dates as the database writes them",
               "select r.nome || ' <= ' || r.peso || r.abate x from s.registro r",
               "SELECT NULLIF(concat(\"R\".\"NOME\", ' <= ', r08ora.to_char(\"R\".\"PESO\"), "
               "r08ora.date_to_char(\"R\".\"ABATE\")), '') AS \"X\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{"numbers in text functions", "select lpad(r.id, 3, 0) x, rpad(r.nome, 5) y from s.registro r",
               "SELECT r08ora.lpad(r08ora.to_char(\"R\".\"ID\"), 3, r08ora.to_char(0)) AS \"X\", "
               "r08ora.rpad(\"R\".\"NOME\", 5) AS \"Y\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{
            "TO_CHAR of a number, of a date, of a text",
            "select to_char(r.peso) a, to_char(r.abate, 'DD/MM/RR') b, to_char(r.nome) c from s.registro r",
            "SELECT r08ora.to_char(\"R\".\"PESO\") AS \"A\", r08ora.date_to_char(\"R\".\"ABATE\", "
            "'DD/MM/RR') AS \"B\", "
            "\"R\".\"NOME\" AS \"C\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{"TO_DATE, TO_NUMBER",
               "select to_date(r.nome, 'DD-MON-RR') a, to_number(r.nome) b, to_number(r.id) c "
               "from s.registro r",
               "SELECT r08ora.to_date(\"R\".\"NOME\", 'DD-MON-RR') AS \"A\", "
               "r08ora.to_number(\"R\".\"NOME\") AS \"B\", "
               "\"R\".\"ID\" AS \"C\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{"a text compared with a DATE or a NUMBER",
               "select r.id from s.registro r where r.abate = '14/12/2025' and r.id = '12'",
               "SELECT \"R\".\"ID\" AS \"ID\"\nFROM \"S\".\"REGISTRO\" AS \"R\"\nWHERE ((\"R\".\"ABATE\" = "
               "r08ora.to_date('14/12/2025')) AND (\"R\".\"ID\" = r08ora.to_number('12')))"},
        // Native substr(x, 0, 40) gives 39 characters.
        Golden{"SUBSTR from position 0", "select substr(r.nome, 0, 40) s from s.registro r",
               "SELECT r08ora.substr(\"R\".\"NOME\", 0, 40) AS \"S\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{"TRIM, USER, UPPER, LOWER",
               "select trim(user) u, upper(r.nome) a, lower(r.nome) b from s.registro r",
               "SELECT NULLIF(btrim(session_user), '') AS \"U\", upper(\"R\".\"NOME\") AS \"A\", "
               "lower(\"R\".\"NOME\") AS "
               "\"B\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        // PostgreSQL's default escape is the backslash, and a backslash in a literal stays one.
        Golden{"LIKE has no escape character",
               "select r.id from s.registro r where r.nome like 'a\\%' or r.id not like '1%'",
               "SELECT \"R\".\"ID\" AS \"ID\"\nFROM \"S\".\"REGISTRO\" AS \"R\"\nWHERE ((\"R\".\"NOME\" LIKE "
               "E'a\\\\%' ESCAPE '') "
               "OR (r08ora.to_char(\"R\".\"ID\") NOT LIKE '1%' ESCAPE ''))"},
        Golden{"LENGTH, INSTR", "select length(r.peso) a, instr(r.nome, 'x') b from s.registro r",
               "SELECT length(r08ora.to_char(\"R\".\"PESO\")) AS \"A\", r08ora.instr(\"R\".\"NOME\", 'x') AS "
               "\"B\"\n"
               "FROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{"ABS, ROUND as numeric",
               "select abs(r.peso) a, round(r.peso, 1) b, round(r.peso + 1) c from s.registro r",
               "SELECT abs(\"R\".\"PESO\") AS \"A\", round(\"R\".\"PESO\"::numeric, trunc(1)::int) AS \"B\", "
               "round((\"R\".\"PESO\" + 1)::numeric) AS \"C\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{"group and analytic functions",
               "select count(1) over (partition by r.lote) n, row_number() over (order by r.id) k from "
               "s.registro r",
               "SELECT count(1) OVER (PARTITION BY \"R\".\"LOTE\") AS \"N\", row_number() OVER (ORDER BY "
               "\"R\".\"ID\" ASC "
               "NULLS LAST) AS \"K\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{"WM_CONCAT", "select wm_concat(numero) w from t.clausula_in",
               "SELECT string_agg(r08ora.to_char(\"CLAUSULA_IN\".\"NUMERO\"), ',') AS \"W\"\n"
               "FROM \"pg_temp\".\"CLAUSULA_IN\" AS \"CLAUSULA_IN\""},
        Golden{"SYSDATE, a DATE literal", "select sysdate a, date '2025-03-10' b from dual",
               "SELECT r08ora.sysdate() AS \"A\", TIMESTAMP '2025-03-10 00:00:00' AS \"B\"\n"
               "FROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\""},
        // The server refuses a second row itself.
        Golden{"a scalar sub-select",
               "select (select l.lado from s.lote l where l.id = r.lote) x from s.registro r",
               "SELECT (SELECT \"L\".\"LADO\" AS \"LADO\"\nFROM \"S\".\"LOTE\" AS \"L\"\nWHERE (\"L\".\"ID\" "
               "= \"R\".\"LOTE\")) "
               "AS \"X\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{"division is never an integer division",
               "select r.id / 2 a, (r.id + 1) / r.lote b from s.registro r",
               "SELECT (\"R\".\"ID\"::numeric / 2) AS \"A\", ((\"R\".\"ID\" + 1)::numeric / \"R\".\"LOTE\") "
               "AS \"B\"\n"
               "FROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{
            "GROUP BY a number groups by the constant", "select count(*) n from s.registro group by 1",
            "SELECT count(*) AS \"N\"\nFROM \"S\".\"REGISTRO\" AS \"REGISTRO\"\nGROUP BY CAST(1 AS NUMERIC)"},
        Golden{"NULL sorts last ascending, first descending",
               "select r.id from s.registro r order by r.peso desc, r.id",
               "SELECT \"R\".\"ID\" AS \"ID\"\nFROM \"S\".\"REGISTRO\" AS \"R\"\nORDER BY \"R\".\"PESO\" "
               "DESC NULLS FIRST, "
               "\"R\".\"ID\" ASC NULLS LAST"},
        Golden{"MINUS", "select id from s.lote minus select numero from t.clausula_in",
               "SELECT \"LOTE\".\"ID\" AS \"ID\"\nFROM \"S\".\"LOTE\" AS \"LOTE\"\nEXCEPT\nSELECT "
               "\"CLAUSULA_IN\".\"NUMERO\" AS "
               "\"NUMERO\"\nFROM \"pg_temp\".\"CLAUSULA_IN\" AS \"CLAUSULA_IN\""},
        Golden{"group functions over groups", "select max(count(*)) m from s.registro r group by r.lote",
               "SELECT max(\"%g1\") AS \"M\"\nFROM (SELECT count(*) AS \"%g1\"\nFROM \"S\".\"REGISTRO\" AS "
               "\"R\"\n"
               "GROUP BY \"R\".\"LOTE\"\n) AS \"%groups\""},
        // A package routine is one quoted name in its schema; a call reading a row runs per row.
        Golden{"routine called with a column", "select s.pkg.dobro(r.id) d from s.registro r",
               "SELECT \"S\".\"PKG.DOBRO\"(\"R\".\"ID\") AS \"D\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        // In a sub-select COUNT(*) would count that sub-select's one row.
        Golden{"routine called with a group function", "select s.pkg.dobro(count(*)) n from s.registro r",
               "SELECT \"S\".\"PKG.DOBRO\"(count(*)) AS \"N\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        // A call reading no row is a sub-select the server runs once per statement.
        Golden{"constant routine calls hoisted",
               "select s.pkg.dobro(s.pkg.empresa) d from s.registro r "
               "where r.lote = s.pkg.empresa",
               "SELECT (SELECT \"S\".\"PKG.DOBRO\"(\"S\".\"PKG.EMPRESA\"())) AS \"D\"\nFROM "
               "\"S\".\"REGISTRO\" AS \"R\"\n"
               "WHERE (\"R\".\"LOTE\" = (SELECT \"S\".\"PKG.EMPRESA\"()))"},
        Golden{"stored values fit their columns with the column's name",
               "insert into t.clausula_in (chave, caracter) values (1, 'abc')",
               "INSERT INTO \"pg_temp\".\"CLAUSULA_IN\" (\"CHAVE\", \"CARACTER\") VALUES "
               "(r08ora.fit_number(1, 10, 0, "
               "'\"T\".\"CLAUSULA_IN\".\"CHAVE\"'), r08ora.fit_text('abc', 200, "
               "'\"T\".\"CLAUSULA_IN\".\"CARACTER\"'))"},
        Golden{"an empty text is NULL", "select nvl('', 'x') v from dual",
               "SELECT coalesce(NULL, 'x') AS \"V\"\nFROM (SELECT 'X' AS \"DUMMY\") AS \"DUAL\""},
        Golden{"DATE - n and DATE - DATE", "select r.abate - 1 a, r.abate - sysdate d from s.registro r",
               "SELECT r08ora.date_add(\"R\".\"ABATE\", -1) AS \"A\", r08ora.date_diff(\"R\".\"ABATE\", "
               "r08ora.sysdate()) "
               "AS \"D\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{"TRUNC of a date and of a number",
               "select trunc(r.abate, 'MM') m, trunc(r.id / 3) t from s.registro r",
               "SELECT r08ora.trunc_date(\"R\".\"ABATE\", 'MM') AS \"M\", trunc((\"R\".\"ID\"::numeric / "
               "3)::numeric) AS "
               "\"T\"\nFROM \"S\".\"REGISTRO\" AS \"R\""},
        Golden{
            "ROWNUM in the select list and ROWNUM <= :n as a LIMIT",
            "select rownum n, r.id from s.registro r where rownum <= :n",
            "SELECT row_number() OVER () AS \"N\", \"R\".\"ID\" AS \"ID\"\nFROM \"S\".\"REGISTRO\" AS \"R\"\n"
            "LIMIT greatest(trunc($1::numeric), 0)::bigint"},
        Golden{"WITH and FETCH FIRST",
               "with x as (select id from s.registro) select id from x order by id fetch first 5 rows only",
               "WITH \"X\" AS (\nSELECT \"REGISTRO\".\"ID\" AS \"ID\"\nFROM \"S\".\"REGISTRO\" AS "
               "\"REGISTRO\"\n)\n"
               "SELECT \"X\".\"ID\" AS \"ID\"\nFROM \"X\" AS \"X\"\nORDER BY \"X\".\"ID\" ASC NULLS "
               "LAST\nLIMIT 5"},
        Golden{"CAST to a sized NUMBER, TRIM(LEADING c FROM s)",
               "select cast(r.nome as number(5,1)) n, trim(leading '0' from r.nome) t from s.registro r",
               "SELECT r08ora.fit_number(r08ora.to_number(\"R\".\"NOME\"), 5, 1, '') AS \"N\", "
               "r08ora.trim_leading(\"R\".\"NOME\", '0') AS \"T\"\nFROM \"S\".\"REGISTRO\" AS \"R\""}));

// Each name is one $n, cast to the type it is bound with, and the translation lists the names in
// that order so the driver binds by position; a name given no type is left to the server.
TEST(PostgresPrinter, BindsAreNumberedOncePerNameAndCastToTheirBoundType) {
    // Three spellings of ID, plus DIA, NOME and an untyped x, exercise numbering, casting and the
    // uncast case together.
    const Translation t = postgres(
        "select r.id from s.registro r where (r.id = :Id or :ID = 0) and r.abate = :dia and r.nome = :nome "
        "and r.lote = :x",
        {{"ID", ColumnType::number()}, {"DIA", ColumnType::date()}, {"NOME", ColumnType::varchar2(10)}});
    // :Id and :ID fold to one name and share $1; the DATE bind casts to timestamp(0), the VARCHAR2
    // bind to text, and :x, given no type, stays a bare $4.
    EXPECT_EQ(
        t.text,
        "SELECT \"R\".\"ID\" AS \"ID\"\nFROM \"S\".\"REGISTRO\" AS \"R\"\n"
        "WHERE (((\"R\".\"ID\" = $1::numeric) OR ($1::numeric = 0)) AND (\"R\".\"ABATE\" = $2::timestamp(0)) "
        "AND (\"R\".\"NOME\" = $3::text) AND (\"R\".\"LOTE\" = $4))");
    // Names are listed upper-cased, in order of first appearance, so the driver binds ID to $1
    // through X to $4.
    EXPECT_EQ(t.parameters, (std::vector<std::string>{"ID", "DIA", "NOME", "X"}));
    // A text bound where a number is compared is read as Oracle reads it.
    EXPECT_EQ(postgres("select id from s.lote where id = :v", {{"V", ColumnType::varchar2(3)}}).text,
              "SELECT \"LOTE\".\"ID\" AS \"ID\"\nFROM \"S\".\"LOTE\" AS \"LOTE\"\nWHERE (\"LOTE\".\"ID\" = "
              "r08ora.to_number($1::text))");
}

TEST(PostgresPrinter, ABlockIsOneCallPerRoutineNumberingBindsAcrossTheBlock) {
    const Translation t = postgres("BEGIN s.definir(:a); s.definir(s.pkg.dobro(:b)); END;",
                                   {{"A", ColumnType::number()}, {"B", ColumnType::number()}});
    // The block becomes a list of calls rather than one statement text.
    ASSERT_EQ(t.kind, Translation::Kind::Call);
    ASSERT_EQ(t.calls.size(), 2u);
    EXPECT_EQ(t.calls[0].callSql, "CALL \"S\".\"DEFINIR\"($1::numeric)");
    // A CALL's arguments take no sub-select.
    EXPECT_EQ(t.calls[1].callSql, "CALL \"S\".\"DEFINIR\"(\"S\".\"PKG.DOBRO\"($2::numeric))");
    EXPECT_TRUE(t.calls[0].argumentsSql.empty());
    // Numbering runs across the block: :b is $2 in the second call, not $1, and each name is
    // listed once.
    EXPECT_EQ(t.parameters, (std::vector<std::string>{"A", "B"}));
}

// A heavy DECODE value is evaluated once, so nested DECODEs grow the text linearly; with literal
// searches as a simple CASE, else in a one-row sub-select that keeps NULL matching NULL.
TEST(PostgresPrinter, AHeavyDecodeValueIsEvaluatedOnce) {
    std::string value = "r.id";
    for (int i = 0; i < 20; ++i)
        value = "decode(" + value + ", 1, 2, 3, 4, 5)";
    const std::string nested = "select " + value + " d from s.registro r";
    EXPECT_LT(postgres(nested).text.size(), 40 * nested.size());

    // A value of six concatenations; the inner DECODE, with a literal search, becomes a CASE of
    // its own.
    const std::string heavy =
        "decode(r.nome || r.lado || r.nome || r.lado || r.nome || r.lado, 'x', 'y', r.nome)";
    // With only literal searches, the outer DECODE prints as a simple CASE whose operand is the
    // inner one, so the text opens CASE CASE WHEN, and the inner WHEN starts with the NULLIF that
    // || produces.
    EXPECT_EQ(
        postgres("select decode(" + heavy + ", 'a', 1, 'b', 2, 0) d from s.registro r").text.substr(0, 25),
        "SELECT CASE CASE WHEN NUL");
    // A NULL search cannot be a simple CASE's WHEN, so the value is computed once in a one-row
    // sub-select aliased %d with column V, then tested with IS NULL and =.
    const std::string withNull =
        postgres("select decode(" + heavy + ", null, 1, 'b', 2, 0) d from s.registro r").text;
    EXPECT_NE(withNull.find(
                  "(SELECT CASE WHEN \"%d\".\"V\" IS NULL THEN 1 WHEN \"%d\".\"V\" = 'b' THEN 2 ELSE 0 END "
                  "FROM (SELECT CASE WHEN NULLIF(concat("),
              std::string::npos)
        << withNull;
    // A group function in the value would count the sub-select's one row: it is repeated instead.
    const std::string sum = "r.id + r.lote + r.dia + r.peso + r.id + r.lote + r.dia + r.peso + r.id + r.lote";
    // Without a group function, the ten-term sum goes to a one-row sub-select like the text value
    // above.
    const std::string rows =
        postgres("select decode(" + sum + ", null, 1, 2, 3, 0) d from s.registro r").text;
    EXPECT_NE(rows.find("(SELECT CASE"), std::string::npos) << rows;
    const std::string grouped =
        postgres("select decode(max(" + sum + "), null, 1, 2, 3, 0) d from s.registro r").text;
    // Inside max() no sub-select appears, so the sum stays in the grouped query and is printed in
    // each WHEN.
    EXPECT_EQ(grouped.find("(SELECT CASE"), std::string::npos) << grouped;
}

// PostgreSQL keeps 63 bytes of a name and would cut a longer one silently, making two long column
// names one; the printer shortens them with a hash, the same at every reference.
TEST(PostgresPrinter, NamesPastSixtyThreeBytesAreShortenedTheSameEverywhere) {
    // Both names exceed 63 bytes and share their first 60, so each must be shortened and the two
    // results must still differ.
    const std::string longA(70, 'A');
    const std::string longB = std::string(60, 'A') + "BBBBBBBBBB";
    const Translation t =
        postgres("select t.* from (select 1 \"" + longA + "\", 2 \"" + longB + "\" from dual) t order by 1");
    std::set<std::string> names;
    // Matches a double-quoted name, treating a doubled quote as part of it, and captures what lies
    // inside the quotes.
    const std::regex quoted("\"((?:[^\"]|\"\")*)\"");
    for (auto it = std::sregex_iterator(t.text.begin(), t.text.end(), quoted); it != std::sregex_iterator();
         ++it) {
        // Each quoted name, shortened or not, must fit PostgreSQL's limit.
        EXPECT_LE((*it)[1].length(), 63) << t.text;
        names.insert((*it)[1]);
    }
    // Two shortened names, each printed at the inner alias and at the outer reference and alias.
    std::vector<std::string> shortened;
    // Names of exactly 63 bytes are taken to be the shortened ones; every other name in this
    // statement is short.
    for (const auto &n : names)
        if (n.size() == 63)
            shortened.push_back(n);
    ASSERT_EQ(shortened.size(), 2u) << t.text;
    for (const auto &n : shortened) {
        std::size_t count = 0;
        // Counts every occurrence, stepping one past each match so overlapping ones are counted
        // too.
        for (std::size_t at = 0; (at = t.text.find(n, at)) != std::string::npos; ++at)
            ++count;
        EXPECT_EQ(count, 3u) << n;
    }
    // The translation keeps the Oracle names: the driver names the columns from it.
    EXPECT_EQ(t.columns.at(0).name, longA);
}

TEST(PostgresPrinter, TwoLongNamesThatWouldShortenAlikeAreRefused) {
    // Two names of one prefix whose 32-bit hashes are equal.
    const std::string a = std::string(60, 'C') + "0001688F";
    const std::string b = std::string(60, 'C') + "000519B0";
    // Translation must throw; reaching FAIL means the colliding pair was accepted.
    try {
        postgres("select 1 \"" + a + "\", 2 \"" + b + "\" from dual");
        FAIL() << "accepted";
    } catch (const TranslateError &e) {
        // The message must say the names clash once shortened.
        EXPECT_NE(std::string(e.what()).find("once shortened"), std::string::npos) << e.what();
    }
    // The same long name twice shortens alike without being two different names, so it is
    // accepted.
    EXPECT_NO_THROW(postgres("select 1 \"" + a + "\", 2 \"" + a + "\" from dual"));
}

// ---------------------------------------------------------------- every statement of the module

std::string readFile(const std::filesystem::path &path) {
    // Binary mode keeps the bytes as written; a missing file records a failure and returns empty
    // text, so the caller keeps going.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words PostgreSQL text may hold unquoted: keywords, functions, types (and r08ora.NAME).
const std::set<std::string> &bareWords() {
    // Case matters: keywords are expected upper-case and functions and cast types lower-case, as
    // the printer writes them, so numeric after :: passes but Numeric would be reported.
    static const std::set<std::string> words = {
        "SELECT",    "DISTINCT", "FROM",      "WHERE",      "AND",        "OR",           "NOT",
        "AS",        "CASE",     "WHEN",      "THEN",       "ELSE",       "END",          "IN",
        "EXISTS",    "IS",       "NULL",      "LIKE",       "ESCAPE",     "BETWEEN",      "UNION",
        "ALL",       "EXCEPT",   "INTERSECT", "ORDER",      "GROUP",      "BY",           "HAVING",
        "ASC",       "DESC",     "NULLS",     "FIRST",      "LAST",       "OVER",         "PARTITION",
        "JOIN",      "LEFT",     "CROSS",     "ON",         "INSERT",     "INTO",         "VALUES",
        "UPDATE",    "SET",      "DELETE",    "CALL",       "CAST",       "NUMERIC",      "TIMESTAMP",
        "NULLIF",    "concat",   "coalesce",  "upper",      "lower",      "btrim",        "ltrim",
        "rtrim",     "length",   "abs",       "round",      "trunc",      "count",        "sum",
        "avg",       "min",      "max",       "string_agg", "row_number", "session_user", "numeric",
        "timestamp", "text",     "bytea",     "int"};
    return words;
}

// Oracle-only leftovers in a PostgreSQL text: SQLite's functions, ":NAME" binds, unquoted names.
std::vector<std::string> leftovers(const std::string &text) {
    // Without its literals and quoted names.
    const std::string bare =
        std::regex_replace(text, std::regex("E?'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\""), " ");
    std::vector<std::string> found;
    // ora_ is searched in the full text, so it is reported even inside a literal or a quoted name.
    if (text.find("ora_") != std::string::npos)
        found.push_back("ora_");
    // Group 1 is an optional : or ::, group 2 the word, group 3 an r08ora. prefix; $ and # may
    // continue a word, as in Oracle names.
    const std::regex word(R"((::?)?((r08ora\.)?[A-Za-z_][A-Za-z0-9_$#]*))");
    for (auto it = std::sregex_iterator(bare.begin(), bare.end(), word); it != std::sregex_iterator(); ++it) {
        // A single colon before a word is a bind left in Oracle form; :: is a cast, and its type
        // must then be a bare word.
        if ((*it)[1] == ":")
            found.push_back(":" + (*it)[2].str());
        else if (!(*it)[3].matched && !bareWords().count((*it)[2])) // the server's r08ora functions pass
            found.push_back((*it)[2]);
    }
    return found;
}

TEST(PostgresPrinter, TheLeftoverCheckFindsWhatItLooksFor) {
    // Traced: "ora_x" trips the ora_ marker and also counts as an unknown word; t, x and y are
    // unquoted names; :ID is a bind; $1 is not a word and ::numeric is a cast to a bare word; 'a
    // :B' and "c d" are removed as a literal and a quoted name, so :B is not reported.
    EXPECT_EQ(leftovers("SELECT ora_x(\"A\") FROM t WHERE x = :ID AND y = $1::numeric AND 'a :B' = \"c d\""),
              (std::vector<std::string>{"ora_", "ora_x", "t", "x", ":ID", "y"}));
}

// Every statement the module sends, printed for the server, leaves nothing of Oracle or SQLite
// behind and quotes every name.
TEST(PostgresPrinter, EveryStatementOfTheModulePrintsAsServerSql) {
    // The enterprise catalog is converted once, as the server stores it, and shared by every
    // statement.
    static const MemoryCatalog server = storedOnServer(database::enterpriseCatalog());
    std::vector<std::pair<std::string, std::string>> statements;
    const std::filesystem::path source(R08_SOURCE_DIR);
    // Each file in the report's sql directory is one statement, named by its file name.
    for (const auto &entry : std::filesystem::directory_iterator(source / "reports/camara_resfriamento/sql"))
        statements.emplace_back(entry.path().filename().string(), readFile(entry.path()));
    std::istringstream lines(readFile(source / "tests/fixtures/sql/module_statements.sql"));
    // In the fixture, a line opening with "-- @statement " starts a new statement named by the
    // rest of the line, 14 characters in; every other line joins the latest statement.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("-- @statement ", 0) == 0)
            statements.emplace_back(line.substr(14), "");
        else
            statements.back().second += line + "\n";
    }
    // Guards against an empty directory or a misread fixture passing with nothing checked.
    ASSERT_GT(statements.size(), 30u);
    for (const auto &[name, sql] : statements) {
        // Every failure below names the statement it came from.
        SCOPED_TRACE(name);
        const Translation t = translateStatement(sql, server, Dialect::Postgres);
        std::string text = t.text;
        // A block's CALL texts are checked along with the main text.
        for (const auto &call : t.calls)
            text += call.callSql + "\n";
        // A SetRole translation may print nothing, so only the other kinds must produce text.
        if (t.kind != Translation::Kind::SetRole) {
            EXPECT_FALSE(text.empty());
        }
        // Any leftover fails, and the printed text is shown with it.
        EXPECT_EQ(leftovers(text), std::vector<std::string>{}) << text;
    }
}

} // namespace
} // namespace r08::sql
