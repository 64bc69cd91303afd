// The Oracle semantics the report relies on, each proved by running the translated statement on
// small tables; the errors for what the translator refuses; the translation cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/sql/Lexer.h"
#include "platform/sql/TranslateError.h"
#include "platform/sql/Translator.h"
#include "tests/platform/db/embedded/runtime/SqliteHarness.h"

namespace r08::sql {
namespace {

using testing::Row;
using testing::SqliteHarness;
using P = SqliteHarness::Param;

ColumnInfo col(const char *name, const char *type) {
    return {name, ColumnType::parse(type)};
}

MemoryCatalog smallCatalog() {
    MemoryCatalog c;
    c.addTable("S", "CARCACA",
               {col("ID", "NUMBER(10)"), col("NOME", "VARCHAR2(60)"), col("LADO", "VARCHAR2(2)"),
                col("PESO", "NUMBER(8,2)"), col("ABATE", "DATE"), col("CAMARA", "NUMBER(5)")});
    c.addTable("S", "ANOMALIA", {col("CARCACA_ID", "NUMBER(10)"), col("PONTO", "VARCHAR2(10)")});
    c.addTable("S", "PONTO", {col("PONTO", "VARCHAR2(10)"), col("ORDEM", "NUMBER(3)")});
    c.addRoutine({"S.PKG.DOBRO", false, 1, 1, ColumnType::number(), {ColumnType::number()}});
    c.addRoutine({"S.PKG.EMPRESA", false, 0, 0, ColumnType::number(), {}});
    c.addRoutine({"S.PKG.DEFINIR", true, 1, 1, {}, {ColumnType::number()}});
    return c;
}

// Answers with a double, so SQLite writes DOBRO of 2 as "4.0" rather than "4".
void doubleIt(sqlite3_context *ctx, int, sqlite3_value **argv) {
    sqlite3_result_double(ctx, 2 * sqlite3_value_double(argv[0]));
}
// Always 7, a value no carcass id has, so a DECODE searching it falls to its default.
void company(sqlite3_context *ctx, int, sqlite3_value **) {
    sqlite3_result_int(ctx, 7);
}

class TranslatorSemantics : public ::testing::Test {
protected:
    // Registers only the two routines a statement runs on SQLite. The rows cover what the tests
    // need: an accented name, names differing only in case, a weight of 0.5 for the leading-dot
    // number format, and carcass 4 with NULL name, side and date.
    TranslatorSemantics() : db(catalog) {
        sqlite3_create_function(db.db(), "S.PKG.DOBRO", 1, SQLITE_UTF8, nullptr, doubleIt, nullptr, nullptr);
        sqlite3_create_function(db.db(), "S.PKG.EMPRESA", 0, SQLITE_UTF8, nullptr, company, nullptr, nullptr);
        db.exec(R"(INSERT INTO "S.CARCACA" VALUES
            (1, 'Ação', 'A', 250.5, '2025-12-14 00:00:00', 1),
            (2, 'abc', 'B', NULL, '2025-12-14 00:00:00', 1),
            (3, 'Abc', 'AB', 0.5, '2025-12-13 00:00:00', 2),
            (4, NULL, NULL, 10, NULL, 2))");
        // Carcass 3's point PX has no row in S.PONTO and carcass 4 has no anomaly, which the
        // outer-join tests rely on.
        db.exec(R"(INSERT INTO "S.ANOMALIA" VALUES (1, 'P1'), (2, 'P9'), (3, 'PX'))");
        db.exec(R"(INSERT INTO "S.PONTO" VALUES ('P1', 3), ('P9', 9))");
    }

    // Keeps only the first column of each row, NULL as "<null>", in the order the rows come back,
    // so a test comparing several rows depends on that order.
    std::vector<std::string> column(const std::string &sql, const std::map<std::string, P> &params = {}) {
        std::vector<std::string> out;
        for (const Row &r : db.rows(sql, params))
            out.push_back(r.at(0) ? *r.at(0) : "<null>");
        return out;
    }

    // Declared before db, which is built from it in the constructor; members initialise in
    // declaration order.
    MemoryCatalog catalog = smallCatalog();
    SqliteHarness db;
};

using Values = std::vector<std::string>;

TEST_F(TranslatorSemantics, OuterJoinKeepsUnmarkedConditionsOnTheOuterTableAsFilters) {
    // Carcass 2 meets a point of order 9: the join finds it, then the filter drops the carcass.
    // Carcass 3's point is not listed: the outer join keeps it with a null order, read as 0.
    EXPECT_EQ(column("select hh.carcaca_id from s.anomalia hh, s.ponto vp "
                     "where hh.ponto = vp.PONTO(+) and nvl(vp.ORDEM,0) < 7 order by 1"),
              (Values{"1", "3"}));
    // Marked on the other side of the equation and listed after its partner: same result.
    EXPECT_EQ(column("select hh.carcaca_id from s.ponto vp, s.anomalia hh "
                     "where vp.PONTO(+) = hh.ponto and nvl(vp.ORDEM,0) < 7 order by 1"),
              (Values{"1", "3"}));
    // Carcasses without any anomaly stay, with a null point.
    EXPECT_EQ(column("select c.id || ':' || a.ponto from s.carcaca c, s.anomalia a "
                     "where c.id = a.carcaca_id(+) order by c.id"),
              (Values{"1:P1", "2:P9", "3:PX", "4:"}));
}

// Carcass 4's NULL side matches the NULL search, though NULL = NULL would not hold in a
// comparison; a DECODE with no default gives NULL where no search matches.
TEST_F(TranslatorSemantics, DecodeMatchesNullWithNull) {
    EXPECT_EQ(
        column("select decode(lado, null, 'nenhum', 'A', 'lado A', 'outro') from s.carcaca order by id"),
        (Values{"lado A", "outro", "outro", "nenhum"}));
    EXPECT_EQ(column("select decode(lado, 'A', 1) from s.carcaca order by id"),
              (Values{"1", "<null>", "<null>", "<null>"}));
}

// The value and every search take the type of the first search that is not NULL.
TEST_F(TranslatorSemantics, DecodeComparesAsTheFirstSearchValueIsTyped) {
    // The first search 'A' is text, so 2 is compared as '2' and matches no side: 'B', 'AB' and
    // carcass 4's NULL all reach the default 9.
    EXPECT_EQ(column("select decode(lado, 'A', 1, 2, 3, 9) from s.carcaca order by id"),
              (Values{"1", "9", "9", "9"}));
    // id is compared as text with 'X', so every row reaches 'no' instead of failing to read 'X' as
    // a number.
    EXPECT_EQ(column("select decode(id, 'X', 'yes', 'no') from s.carcaca order by id"),
              (Values{"no", "no", "no", "no"}));
    // As text, id 1 is '1': it differs from '01', which as numbers would match first, and equals
    // '1', giving 'one'.
    EXPECT_EQ(column("select decode(id, '01', 'yes', '1', 'one', 'no') from s.carcaca where id = 1"),
              (Values{"one"}));
    // Here the first search is the number 10; only carcass 4 weighs 10, and carcass 2's NULL
    // weight becomes 0 through NVL.
    EXPECT_EQ(column("select decode(nvl(peso, 0), 10, 'A', 'AB') from s.carcaca order by id"),
              (Values{"AB", "AB", "AB", "A"}));
    // The NULL search is passed over in choosing the type, so 'A' makes the comparison text;
    // carcass 4's NULL side still matches the NULL search and gives 0.
    EXPECT_EQ(column("select decode(lado, null, 0, 'A', '1', 2) from s.carcaca order by id"),
              (Values{"1", "2", "2", "0"}));
}

// A heavy value (here wrapped in a DECODE that gives it back unchanged) is evaluated once; it must
// match as the repeated light value does: NULL with NULL, under the first search's type.
TEST_F(TranslatorSemantics, DecodeOfAHeavyValueMatchesAsALightOne) {
    // Seventy nines match no side, id or weight, as text or as number, so the wrapper below gives
    // its value back for every row.
    const std::string never(70, '9');
    // For "id" this builds decode(id, 999…, 999…, id); text quotes the never-matching search so
    // the wrapper compares the value under its own type, since a numeric first search would make a
    // text side be compared as a number.
    auto heavy = [&](const std::string &value, bool text) {
        const std::string other = text ? "'" + never + "'" : never;
        return "decode(" + value + ", " + other + ", " + other + ", " + value + ")";
    };
    const struct {
        const char *value;
        bool text;
        const char *rest;
    } cases[] = {
        {"lado", true, ", null, 'nenhum', 'A', 'lado A', 'outro') from s.carcaca order by id"},
        {"lado", true, ", 'A', 1, 2, 3, 9) from s.carcaca order by id"},
        {"id", false, ", 'X', 'yes', 'no') from s.carcaca order by id"},
        {"id", false, ", '01', 'yes', '1', 'one', 'no') from s.carcaca order by id"},
        {"nvl(peso, 0)", false, ", 10, 'A', 0.5, 'B', 'AB') from s.carcaca order by id"},
        {"lado", true, ", null, 0, 'A', '1', 2) from s.carcaca order by id"},
    };
    // Each case runs once with the plain value and once with the wrapped one; the two columns must
    // be equal row for row, NULLs included.
    for (const auto &c : cases) {
        const std::string light = std::string("select decode(") + c.value + c.rest;
        const std::string heavyText = "select decode(" + heavy(c.value, c.text) + c.rest;
        EXPECT_EQ(column(heavyText), column(light)) << light;
    }
}

// Nested DECODEs used to repeat their value in every WHEN, doubling the text at each level.
TEST(TranslatorRobustness, NestedDecodeStaysLinearAndTheTranslatedSizeIsBounded) {
    // Each of the 20 levels puts the previous DECODE in value position with two search/result
    // pairs and a default, so the source grows linearly; the translation must stay under 40 times
    // its length, which one copy of the value per WHEN at every level would exceed by far.
    const MemoryCatalog catalog = smallCatalog();
    std::string value = "id";
    for (int i = 0; i < 20; ++i)
        value = "decode(" + value + ", 1, 2, 3, 4, 5)";
    const std::string sql = "select " + value + " from s.carcaca";
    EXPECT_LT(translateStatement(sql, catalog).text.size(), 40 * sql.size());

    // A light value is still repeated, so a text can grow some tenfold: 1,200 DECODEs of 127 pairs.
    std::string decode = "decode(lado";
    // Each DECODE is 11 + 127 × 4 + 1 = 520 bytes, so the list of 1,200 is about 625,000 bytes;
    // the message checked below shows that the refusal comes from the translated size.
    for (int i = 0; i < 127; ++i)
        decode += ",1,2";
    decode += ")";
    std::string items = decode;
    for (int i = 1; i < 1200; ++i)
        items += "," + decode;
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees a
    // TranslateError; a wrong message fails the EXPECT_NE without hiding the throw.
    EXPECT_THROW(
        {
            try {
                translateStatement("select " + items + " from s.carcaca", catalog);
            } catch (const TranslateError &e) {
                EXPECT_NE(std::string(e.what()).find("too large once translated"), std::string::npos)
                    << e.what();
                throw;
            }
        },
        TranslateError);
    // Padding with kMaxStatementBytes spaces puts the input past the input limit on its own, so it
    // is refused though its content is a one-row select.
    EXPECT_THROW(translateStatement("select 1 from dual" + std::string(kMaxStatementBytes, ' '), catalog),
                 TranslateError);
}

// SQLite's parser holds about 30 nested calls: chains the translator accepts must run there too.
TEST_F(TranslatorSemantics, LongChainsRunInSqlite) {
    // Joins terms copies of term with op between them; with an empty op, as in the OR chain below,
    // only spaces separate the copies, so each copy brings its own OR.
    auto chain = [](const std::string &term, const std::string &op, int terms) {
        std::string out = term;
        for (int i = 1; i < terms; ++i)
            out += " " + op + " " + term;
        return out;
    };
    EXPECT_EQ(column("select " + chain("'a'", "||", 150) + " from dual"), (Values{std::string(150, 'a')}));
    // Ninety-five ones sum to 95, less 5 gives 90; the product of twenty 2s is 1048576.
    EXPECT_EQ(column("select " + chain("1", "+", 95) + " - 5 from dual"), (Values{"90"}));
    EXPECT_EQ(column("select " + chain("2", "*", 20) + " from dual"), (Values{"1048576"}));
    // Subtraction must group from the left: ((10 - 4) - 3) - 1 = 2, while grouping from the right
    // would give 10 - (4 - (3 - 1)) = 8.
    EXPECT_EQ(column("select 10 - 4 - 3 - (2 - 1) from dual"), (Values{"2"}));
    // Ninety true conditions ANDed with id = 1 or forty copies of id = 3 keep carcasses 1 and 3.
    EXPECT_EQ(column("select id from s.carcaca where " + chain("id > 0", "and", 90) + " and (id = 1 " +
                     chain("or id = 3", "", 40) + ") order by id"),
              (Values{"1", "3"}));
    // A chain of texts and a CLOB keeps each part's own concatenation.
    EXPECT_EQ(column("select nome || " + chain("'x'", "||", 40) + " from s.carcaca where id = 2"),
              (Values{"abc" + std::string(40, 'x')}));
}

TEST(TranslatorRobustness, LongRoleStatementsAndDateLiteralsAreReadWithoutRecursion) {
    const MemoryCatalog catalog = smallCatalog();
    // The 26,000-character password must be refused for its length, and the message must not
    // contain it: no run of A may appear.
    const std::string longPassword(26000, 'A');
    try {
        translateStatement("set role talvo_user identified by " + longPassword, catalog);
        ADD_FAILURE() << "a 26,000-character password was accepted";
    } catch (const TranslateError &e) {
        EXPECT_NE(std::string(e.what()).find("at most 1024"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("AAAA"), std::string::npos);
    }
    // A quoted role keeps its case, surrounding whitespace and a newline are allowed, and a
    // password of exactly 1024 characters is accepted, so the limit includes 1024.
    const Translation quoted = translateStatement(
        "  set role \"Mixed\"\n identified by \"" + std::string(1024, 'p') + "\"  ", catalog);
    EXPECT_EQ(quoted.role, "Mixed");
    EXPECT_EQ(quoted.rolePassword.size(), 1024u);
    // Date literals padded to 26,000 characters, blank or digits, must be refused with a
    // TranslateError.
    EXPECT_THROW(translateStatement("select date '" + std::string(26000, ' ') + "' from dual", catalog),
                 TranslateError);
    EXPECT_THROW(translateStatement("select date '2025-" + std::string(26000, '1') + "' from dual", catalog),
                 TranslateError);
    // Surrounding spaces are trimmed and a one-digit month and day get a leading zero, with
    // midnight added, as the text searched shows.
    EXPECT_EQ(translateStatement("select date ' 2025-1-2 ' d from dual", catalog)
                      .text.find("'2025-01-02 00:00:00'") != std::string::npos,
              true);
}

// An unnamed column is named after its text, cut to 128 bytes where a character starts.
TEST(TranslatorStatements, ALongColumnTextIsCutToAWholeCharacter) {
    const MemoryCatalog catalog = smallCatalog();
    // The name is a quote, 124 'a', then ç and ã of two bytes each; after ç it is 127 bytes, and ã
    // would make 129, so the cut falls before ã and no character is split.
    const Translation t = translateStatement("select '" + std::string(124, 'a') + "ção' from dual", catalog);
    EXPECT_EQ(t.columns.at(0).name,
              "'" + std::string(124, 'a') + "\xC3\xA7"); // 127 bytes: 'ã' would cross 128
}

// Such bytes would reach SQLite and come back as text no reader can decode.
TEST(TranslatorRobustness, NulAndInvalidUtf8AreRefusedAtTheLexer) {
    const MemoryCatalog catalog = smallCatalog();
    // The string constructors with a length keep the embedded NUL, where a plain literal would
    // end. The literal is split after \xFF so the b is not read into the hex escape. Columns count
    // characters: in the line-2 case the stray byte is the eighth character though the tenth byte.
    const std::pair<std::string, const char *> cases[] = {
        {std::string("select 'a\0b' from dual", 22), "line 1, column 10: NUL character"},
        {"select 'a\xFF"
         "b' from dual",
         "line 1, column 10: invalid UTF-8"},
        {"select\n 'Ação \xC3' from dual", "line 2, column 8: invalid UTF-8"},
        {"select 1 \"\xC0\xAF\" from dual", "invalid UTF-8"},        // overlong '/'
        {"select '\xED\xA0\x80' from dual", "invalid UTF-8"},        // a surrogate
        {"select 1 from dual -- \xF5\x80\x80\x80", "invalid UTF-8"}, // past U+10FFFF
        {std::string("set role r identified by \"p\0\"", 29), "NUL character"},
    };
    // Every case must throw a TranslateError whose message contains the expected part; acceptance
    // fails the test and any other exception escapes it.
    for (const auto &[sql, message] : cases) {
        try {
            translateStatement(sql, catalog);
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const TranslateError &e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // A four-byte character is valid UTF-8 and accepted next to the two-byte ones.
    EXPECT_NO_THROW(translateStatement("select 'Ação 😀' from dual", catalog));
}

// A NULL first result makes the DECODE a text, so numbers come out as Oracle writes them.
TEST_F(TranslatorSemantics, DecodeWithANullFirstResultIsText) {
    // Carcass 1 matches and gives NULL, carcass 2's weight is NULL, and the weights 0.5 and 10
    // come out as ".5" and "10".
    EXPECT_EQ(column("select decode(lado, 'A', null, peso) from s.carcaca order by id"),
              (Values{"<null>", "<null>", ".5", "10"}));
    const Translation t = translateStatement(
        "select decode(lado, 'A', null, peso) p, decode(lado, 'A', null, 'xyz') x from s.carcaca", catalog);
    // The numeric default makes the column VARCHAR2(40), while a text default keeps its own
    // length, 3 for 'xyz'.
    EXPECT_EQ(t.columns.at(0).type.toString(), "VARCHAR2(40)");
    EXPECT_EQ(t.columns.at(1).type.toString(), "VARCHAR2(3)");
}

TEST_F(TranslatorSemantics, DivisionIsDecimalAndRefusesAZeroDivisor) {
    // 7 / 2 gives 3.5 rather than SQLite's integer 3, and chamber 1 halved is written ".5".
    EXPECT_EQ(column("select 7 / 2 from dual"), (Values{"3.5"}));
    EXPECT_EQ(column("select camara / 2 || '' from s.carcaca order by id"), (Values{".5", ".5", "1", "1"}));
    try {
        // Carcasses 1 and 2 are in chamber 1, so camara - 1 is 0 there; the statement must fail
        // with ORA-01476 rather than give SQLite's NULL.
        column("select 1 / (camara - 1) from s.carcaca");
        ADD_FAILURE() << "divided by zero";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("ORA-01476: divisor is equal to zero"), std::string::npos)
            << e.what();
    }
}

TEST_F(TranslatorSemantics, LengthAndInstrReadNumbersAsOracleText) {
    // Carcass 3 weighs 0.5, read as the text ".5": its length is 2 and '5' is at position 2; 0.25
    // reads as ".25", length 3.
    EXPECT_EQ(column("select length(peso) || '/' || instr(peso, '5') || '/' || length(0.25) from s.carcaca "
                     "where id = 3"),
              (Values{"2/2/3"}));
}

TEST_F(TranslatorSemantics, ConcatenationTreatsNullAsEmptyAndWritesNumbersAsOracle) {
    // Carcass 2's NULL weight adds nothing, giving "abc--2", and carcass 4's NULL name leaves
    // "-10-4"; when side and name are both NULL, as for carcass 4 below, the result is NULL.
    EXPECT_EQ(column("select nome || '-' || peso || '-' || id from s.carcaca order by id"),
              (Values{"Ação-250.5-1", "abc--2", "Abc-.5-3", "-10-4"}));
    EXPECT_EQ(column("select lado || nome from s.carcaca where id = 4"), (Values{"<null>"}));
}

TEST_F(TranslatorSemantics, SubstrFromPositionZeroKeepsTheFirstCharacters) {
    // Position 0 counts as 1, and lengths count characters: the first four of "Açãoxyzw" are
    // "Ação" though they span six bytes. The second column is ignored by column().
    EXPECT_EQ(column("select substr(nome || 'xyzw', 0, 4), substr(nome, 2) from s.carcaca where id = 1"),
              (Values{"Ação"}));
    // rpad makes 'x' followed by 49 'y'; from position 0, forty characters are 'x' and 39 'y'.
    EXPECT_EQ(column("select substr(rpad('x', 50, 'y'), 0, 40) from dual"),
              (Values{"x" + std::string(39, 'y')}));
}

TEST_F(TranslatorSemantics, AnEmptyTextIsNull) {
    // Because '' is NULL, both comparisons are unknown for every row, so none is returned.
    EXPECT_EQ(column("select id from s.carcaca where nome = '' or lado <> ''"), Values{});
    EXPECT_EQ(column("select nvl('', 'vazio') from dual"), (Values{"vazio"}));
    EXPECT_EQ(column("select count(*) from dual where '' is null"), (Values{"1"}));
}

TEST_F(TranslatorSemantics, LikeIsCaseSensitiveAndUpperKnowsAccents) {
    // LIKE keeps case, so 'a%' finds "abc" only; after UPPER, "Ação" and "Abc" match too, the
    // accented name included.
    EXPECT_EQ(column("select nome from s.carcaca where nome like 'a%' order by id"), (Values{"abc"}));
    EXPECT_EQ(column("select nome from s.carcaca where upper(nome) like 'A%' order by id"),
              (Values{"Ação", "abc", "Abc"}));
    // UPPER turns "Ação" into "AÇÃO"; the second column is ignored by column().
    EXPECT_EQ(column("select upper(nome), lower('ÇÃO') from s.carcaca where id = 1"), (Values{"AÇÃO"}));
    EXPECT_EQ(column("select lower('ÇÃO') from dual"), (Values{"ção"}));
}

TEST_F(TranslatorSemantics, DateColumnsCompareWithTextUnderTheSessionDateFormat) {
    // Dates are stored as "YYYY-MM-DD hh:mm:ss" text; the literal is read under the session's
    // day/month/year format, so carcasses 1 and 2 match and only carcass 3, a day earlier, is
    // less.
    EXPECT_EQ(column("select id from s.carcaca where abate = '14/12/2025' order by id"), (Values{"1", "2"}));
    EXPECT_EQ(column("select id from s.carcaca where abate < '14/12/2025'"), (Values{"3"}));
    // A date bound as a parameter arrives as a day count.
    EXPECT_EQ(column("select id from s.carcaca where abate = :dia order by id",
                     {{"DIA", P::number(core::encodeDate(2025, 12, 13))}}),
              (Values{"3"}));
    // Before the session's format is set, the database default does not read day/month/year text.
    db.session.format = "DD-MON-RR";
    // With the format set to DD-MON-RR, day/month/year text no longer reads and the statement
    // fails, while the month-name form matches carcass 3.
    EXPECT_THROW(column("select id from s.carcaca where abate = '14/12/2025'"), std::runtime_error);
    EXPECT_EQ(column("select id from s.carcaca where abate = '13-DEC-25'"), (Values{"3"}));
}

TEST_F(TranslatorSemantics, WmConcatJoinsTheValuesWithCommas) {
    // WM_CONCAT's order is not fixed, so the characters are sorted: "1,2" and "2,1" both become
    // ",12".
    auto joined = column("select wm_concat(id) from s.carcaca where camara = 1").at(0);
    std::sort(joined.begin(), joined.end());
    EXPECT_EQ(joined, ",12");
    // No carcass has an id above 9, so WM_CONCAT gives NULL and NVL replaces it.
    EXPECT_EQ(column("select nvl(to_char(wm_concat(id)), '<Todas>') from s.carcaca where id > 9"),
              (Values{"<Todas>"}));
}

TEST_F(TranslatorSemantics, AnalyticCountCountsRowsOfEachPartition) {
    // Each chamber holds two carcasses, so every row gets 2.
    EXPECT_EQ(column("select id || '/' || count(1) over (partition by camara) from s.carcaca order by id"),
              (Values{"1/2", "2/2", "3/2", "4/2"}));
}

TEST_F(TranslatorSemantics, ResultColumnsAreNamedAndTypedAsOracleDescribesThem) {
    // Unquoted aliases are upper-cased, a quoted one keeps its case, and an unaliased expression
    // is named after its text upper-cased with spaces removed. Types come from the catalog: PESO
    // keeps NUMBER(8,2) under its alias, NVL takes its first argument's VARCHAR2(2) and the
    // routine its declared NUMBER.
    const Translation t = translateStatement(
        "select id, nome \"Nome Quoted\", peso as Kg, count(*) over (partition by camara), abate, "
        "nvl(lado, 'X') lado, s.pkg.dobro(id) dobro, nome Descrição from s.carcaca c",
        catalog);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto &c : t.columns)
        got.emplace_back(c.name, c.type.toString());
    const std::vector<std::pair<std::string, std::string>> want = {
        {"ID", "NUMBER(10)"},  {"Nome Quoted", "VARCHAR2(60)"},
        {"KG", "NUMBER(8,2)"}, {"COUNT(*)OVER(PARTITIONBYCAMARA)", "NUMBER"},
        {"ABATE", "DATE"},     {"LADO", "VARCHAR2(2)"},
        {"DOBRO", "NUMBER"},   {"DESCRIÇÃO", "VARCHAR2(60)"}};
    EXPECT_EQ(got, want);
    // SQLite reports the same names.
    sqlite3_stmt *stmt = nullptr;
    // Preparing the translated text directly shows that SQLite reports the same names, so the text
    // itself carries the aliases.
    ASSERT_EQ(sqlite3_prepare_v2(db.db(), t.text.c_str(), -1, &stmt, nullptr), SQLITE_OK);
    EXPECT_STREQ(sqlite3_column_name(stmt, 1), "Nome Quoted");
    EXPECT_STREQ(sqlite3_column_name(stmt, 2), "KG");
    sqlite3_finalize(stmt);
}

TEST_F(TranslatorSemantics, ServerRoutinesAreCalledWithOrWithoutParentheses) {
    EXPECT_EQ(column("select s.pkg.dobro(id) from s.carcaca where id = 2"), (Values{"4.0"}));
    // EMPRESA is called without parentheses and in mixed case; its 7 matches no id, so DECODE
    // gives 2.
    EXPECT_EQ(column("select decode(id, S.PKG.Empresa, 1, 2) from s.carcaca where id = 4"), (Values{"2"}));
}

TEST_F(TranslatorSemantics, ParametersAreOneNameWhateverTheirCase) {
    // Bind names are upper-cased and listed once, in order of first appearance: :Flag and :flag
    // are both FLAG.
    const Translation t = translateStatement(
        "select id from s.carcaca where (:Flag = 1 and camara = :CAM) or :flag = 0", catalog);
    EXPECT_EQ(t.parameters, (std::vector<std::string>{"FLAG", "CAM"}));
    // With FLAG 1 and CAM 2, the chamber-2 carcasses 3 and 4 are returned.
    EXPECT_EQ(
        column("select id from s.carcaca where ((:Flag = 1 and camara = :CAM) or :flag = 0) order by id",
               {{"FLAG", P::number(1)}, {"CAM", P::number(2)}}),
        (Values{"3", "4"}));
}

TEST_F(TranslatorSemantics, OrderByPutsNullsWhereOracleDoes) {
    // NULL sorts last going up and first going down, as in Oracle, whereas SQLite puts NULL first
    // in ascending order; the NULL weight shows as '-'.
    EXPECT_EQ(column("select nvl(to_char(peso), '-') from s.carcaca order by peso"),
              (Values{".5", "10", "250.5", "-"}));
    EXPECT_EQ(column("select nvl(to_char(peso), '-') from s.carcaca order by peso desc"),
              (Values{"-", "250.5", "10", ".5"}));
}

// A star lists the sources in the order the statement wrote them, however "(+)" placed the joins.
TEST_F(TranslatorSemantics, StarAfterAnOuterJoinKeepsTheWrittenColumnOrder) {
    // The (+) makes S.PONTO the outer-joined side, yet its columns come first because it is
    // written first; the PX anomaly, with no point, gets NULL in both of them.
    const Translation t = translateStatement(
        "select * from s.ponto p, s.anomalia a where p.ponto(+) = a.ponto order by a.carcaca_id", catalog);
    std::vector<std::string> names;
    for (const auto &c : t.columns)
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"PONTO", "ORDEM", "CARCACA_ID", "PONTO"}));
    EXPECT_EQ(db.run(t, {}),
              (std::vector<Row>{
                  {"P1", "3", "1", "P1"}, {"P9", "9", "2", "P9"}, {std::nullopt, std::nullopt, "3", "PX"}}));
}

// x IN (SELECT ...) converts as x = value does: the text side becomes a number or a date.
TEST_F(TranslatorSemantics, InSubqueryConvertsTheTextSide) {
    // As numbers, '01' and '3' equal ids 1 and 3.
    EXPECT_EQ(column("select id from s.carcaca where id + 0 in (select '01' from dual union all "
                     "select '3' from dual) order by id"),
              (Values{"1", "3"}));
    // The text is read as a date under the session format, matching carcasses 1 and 2.
    EXPECT_EQ(column("select id from s.carcaca where abate in (select '14/12/2025' from dual) order by id"),
              (Values{"1", "2"}));
    // to_char(id) is text and camara a number, so the ids' text is read as numbers and compared
    // with chambers 1 and 2.
    EXPECT_EQ(
        column("select id from s.carcaca where to_char(id) in (select camara from s.carcaca) order by id"),
        (Values{"1", "2"}));
}

// SQLite ignores case in names: "c" and C must not end up as one alias there.
TEST_F(TranslatorSemantics, AliasesThatDifferOnlyInCaseStayApart) {
    // Inside, c.camara is the outer carcass; only carcass 3 has the side 'AB'.
    EXPECT_EQ(column("select c.id from s.carcaca c where exists (select 1 from s.carcaca \"c\" "
                     "where \"c\".id = c.camara + 2 and \"c\".lado = 'AB') order by c.id"),
              (Values{"1", "2"}));
}

TEST_F(TranslatorSemantics, UnionSubselectsAndDistinctKeepTheirMeaning) {
    // 'A' is a side, so the second branch contributes GRAX; UNION ALL keeps all three rows.
    EXPECT_EQ(column("select t.* from (select lado from s.carcaca where id < 3 union all "
                     "select 'GRAX' from dual where 'A' in (select lado from s.carcaca)) t"),
              (Values{"A", "B", "GRAX"}));
    // The inner alias c names S.ANOMALIA and hides the outer carcass; carcass 3 has an anomaly, so
    // EXISTS holds for every row and both chambers are listed.
    EXPECT_EQ(column("select distinct camara from s.carcaca c where exists "
                     "(select 1 from s.anomalia c where c.carcaca_id = 3) order by camara"),
              (Values{"1", "2"}));
}

TEST_F(TranslatorSemantics, ModifyingStatementsRun) {
    db.rows("insert into s.ponto (ponto, ordem) values (:p, :o)",
            {{"P", P::string("P5")}, {"O", P::number(5)}});
    db.rows("update s.ponto set ordem = ordem + 1 where ponto = 'P5'");
    EXPECT_EQ(column("select ordem from s.ponto where ponto = 'P5'"), (Values{"6"}));
    // DELETE without FROM is accepted; removing P5 leaves the two original points.
    db.rows("delete s.ponto where ordem = :o", {{"O", P::number(6)}});
    EXPECT_EQ(column("select count(*) from s.ponto"), (Values{"2"}));
    // A text bound into a DATE column is read under the session's day/month/year format and stored
    // as the full date-time text.
    db.rows("insert into s.carcaca (id, abate) values (9, :d)", {{"D", P::string("01/02/2026")}});
    EXPECT_EQ(column("select abate from s.carcaca where id = 9"), (Values{"2026-02-01 00:00:00"}));
    // INSERT ... SELECT stores every branch's values as their columns' types.
    db.rows("insert into s.carcaca (id, nome, abate) select 10, 0.5, '02/02/2026' from dual "
            "union all select 11, 2.5, :d from dual",
            {{"D", P::string("03/02/2026")}});
    // 0.5 stored into the text column NOME becomes ".5".
    EXPECT_EQ(db.rows("select nome, abate from s.carcaca where id > 9 order by id"),
              (std::vector<Row>{{".5", "2026-02-02 00:00:00"}, {"2.5", "2026-02-03 00:00:00"}}));
}

TEST(TranslatorStatements, BlocksAndRolesAreLeftToTheDriver) {
    const MemoryCatalog catalog = smallCatalog();
    // A BEGIN block becomes a Call naming the routine with a SELECT of its arguments, the bind
    // name upper-cased.
    const Translation call = translateStatement("BEGIN s.pkg.definir(:Empresa); END;", catalog);
    ASSERT_EQ(call.kind, Translation::Kind::Call);
    ASSERT_EQ(call.calls.size(), 1u);
    EXPECT_EQ(call.calls[0].routine->name, "S.PKG.DEFINIR");
    EXPECT_EQ(call.calls[0].argumentsSql, "SELECT :EMPRESA");
    EXPECT_EQ(call.parameters, std::vector<std::string>{"EMPRESA"});

    // The password keeps its mixed case as written.
    const Translation role = translateStatement("SET ROLE TALVO_USER IDENTIFIED BY Abc123XYZ", catalog);
    ASSERT_EQ(role.kind, Translation::Kind::SetRole);
    EXPECT_EQ(role.role, "TALVO_USER");
    EXPECT_EQ(role.rolePassword, "Abc123XYZ");
}

TEST(TranslatorStatements, TheLeadingWordSkipsCommentsAByteOrderMarkAndParentheses) {
    // leadingWord gives the first keyword upper-cased after a byte order mark, comments and
    // opening parentheses; a comment alone, a text literal or an unclosed comment gives an empty
    // word.
    const std::pair<const char *, const char *> cases[] = {
        {"/* c */ select 1 from dual", "SELECT"},
        {"\xEF\xBB\xBF-- c\n  (( Select 1 from dual))", "SELECT"},
        {"update s.carcaca set id = 1", "UPDATE"},
        {"/* only a comment */", ""},
        {"'select'", ""},
        {"/* not closed", ""},
    };
    for (const auto &[sql, word] : cases)
        EXPECT_EQ(leadingWord(sql), word) << sql;
}

TEST(TranslatorStatements, AMalformedRoleStatementNeverEchoesItsPassword) {
    const MemoryCatalog catalog = smallCatalog();
    // Each statement is malformed in another way: a trailing word, a missing BY, or a password in
    // single quotes; the refusal must not quote the password.
    for (const char *sql :
         {"SET ROLE TALVO_USER IDENTIFIED BY S3CR3TPASS extra", "set role x identified S3CR3TPASS",
          "SET ROLE TALVO_USER IDENTIFIED BY 'S3CR3TPASS'"}) {
        try {
            translateStatement(sql, catalog);
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const TranslateError &e) {
            EXPECT_EQ(std::string(e.what()).find("S3CR3T"), std::string::npos) << e.what();
        }
    }
}

struct Refusal {
    const char *sql;
    const char *message; // a part of the message
};

void PrintTo(const Refusal &r, std::ostream *out) {
    *out << r.sql;
}

// Refusals need no fixture: translation alone must fail, with no database.
class TranslatorRefuses : public ::testing::TestWithParam<Refusal> {};

// FAIL ends the case when translation succeeds; otherwise the message must contain the expected
// part, which for most cases includes line and column.
TEST_P(TranslatorRefuses, WithAMessageThatSaysWhatAndWhere) {
    const MemoryCatalog catalog = smallCatalog();
    try {
        translateStatement(GetParam().sql, catalog);
        FAIL() << "accepted: " << GetParam().sql;
    } catch (const TranslateError &e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// Columns count from 1: in "select id from s.carcaca;" the semicolon is character 25. No name
// generator is given, so googletest numbers the cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslatorRefuses,
    ::testing::Values(
        Refusal{"select id from s.carcaca\nconnect by prior id = camara",
                "not supported at line 2, column 1: hierarchical query (CONNECT BY)"},
        Refusal{"select from s.carcaca",
                "syntax error at line 1, column 8: expected an expression but found 'FROM'"},
        Refusal{"select id from s.carcaca;", "line 1, column 25: unexpected ';'"},
        Refusal{"select 'abc from dual", "line 1, column 8: text literal not closed"},
        Refusal{"select id from s.nada", "ORA-00942: table or view does not exist"},
        Refusal{"select c.nada from s.carcaca c", "ORA-00904: \"C\".\"NADA\": invalid identifier"},
        Refusal{"select ponto from s.anomalia, s.ponto", "ORA-00918: column ambiguously defined"},
        Refusal{"select s.pkg.nada(1) from dual", "ORA-00904: \"S.PKG.NADA\": invalid identifier"},
        Refusal{"select substr('a') from dual", "ORA-00909: invalid number of arguments"},
        Refusal{
            "select 1 from s.carcaca c, s.anomalia a, s.ponto p where c.id = a.carcaca_id(+) + p.ordem(+)",
            "ORA-01468"},
        Refusal{"select 1 from s.carcaca c, s.anomalia a where c.id = a.carcaca_id(+) or c.id = 1",
                "ORA-01719"},
        Refusal{"select abate * 2 from s.carcaca", "not supported at line 1, column 8: date arithmetic"},
        Refusal{"select id from s.carcaca union select id, nome from s.carcaca", "ORA-01789"},
        Refusal{"with recursive x as (select 1 from dual) select * from x",
                "line 1, column 6: WITH RECURSIVE"},
        Refusal{"select id from s.carcaca for update", "FOR UPDATE"},
        Refusal{"select id from s.carcaca where rownum <= 2 or id = 1", "line 1, column 32: ROWNUM here"},
        Refusal{"select count(*) from s.carcaca where rownum <= 2", "ROWNUM in a select of group functions"},
        Refusal{"merge into s.ponto", "statement 'MERGE'"},
        Refusal{"BEGIN s.pkg.nada(1); END;", "PLS-00201: identifier 'S.PKG.NADA' must be declared"},
        Refusal{"select id from s.carcaca where abate = 5", "ORA-00932"},
        Refusal{"select 1 from dual where 1 = # ", "line 1, column 30: unexpected character '#'"},
        // Positions count characters: 'Ação' is six bytes but four characters.
        Refusal{"select 'Ação', # from dual", "line 1, column 16: unexpected character '#'"},
        Refusal{"select round(sysdate, abate) from dual", "ORA-00904"},
        Refusal{"select cast(id as char(3)) from s.carcaca",
                "not supported at line 1, column 19: CAST AS CHAR"},
        Refusal{"select sum(abate) from s.carcaca", "not supported at line 1, column 12: SUM of a DATE"},
        Refusal{"select count(distinct camara) over (partition by lado) from s.carcaca",
                "not supported at line 1, column 8: DISTINCT in an analytic function"},
        Refusal{"select id from s.carcaca where id = :\"a b\"",
                "not supported at line 1, column 37: quoted bind name"},
        Refusal{"select id from s.carcaca where id = :ação", "not supported at line 1, column 37: bind name"},
        Refusal{"select id from s.carcaca where id = :a$b", "not supported at line 1, column 37: bind name"},
        Refusal{"select date '2025-13-01' from dual", "ORA-01843: not a valid month"},
        Refusal{"select date '2025-02-29' from dual",
                "ORA-01847: day of month must be between 1 and last day"},
        Refusal{"select date '2025-04-00' from dual", "ORA-01847"}));

// Every pass recurses over the tree; statements nested past the limit are refused before any of
// them could run out of stack, while real statements nest far less deeply.
TEST(TranslatorRobustness, DeepNestingIsRefusedAndOrdinaryNestingIsNot) {
    // Each statement nests past 200 levels in another way: brackets, a long || or AND chain, NOT,
    // unary minus, or nested sub-selects; all must be refused with the same message.
    const MemoryCatalog catalog = smallCatalog();
    auto repeat = [](const std::string &part, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += part;
        return out;
    };
    const std::string tooDeep[] = {
        "select " + repeat("(", 5000) + "1" + repeat(")", 5000) + " from dual",
        "select 'a'" + repeat(" || 'a'", 19999) + " from dual",
        "select 1 from dual where 1 = 1" + repeat(" and 1 = 1", 19999),
        "select 1 from dual where " + repeat("not ", 5000) + "1 = 1",
        "select " + repeat("- ", 5000) + "1 from dual",
        "select " + repeat("(select ", 1000) + "1" + repeat(" from dual)", 1000) + " from dual",
    };
    for (const std::string &sql : tooDeep) {
        try {
            translateStatement(sql, catalog);
            ADD_FAILURE() << "accepted: " << sql.substr(0, 60);
        } catch (const TranslateError &e) {
            // The whole message is compared, so no position or other text may be added to it.
            EXPECT_EQ(std::string(e.what()), "ORA-03095: expression level is too deep, maximum 200")
                << e.what();
        }
    }
    // The deepest report statement nests about 25 levels.
    EXPECT_NO_THROW(translateStatement("select 'a'" + repeat(" || 'a'", 150) + " from dual", catalog));
    // 150 nested NVL calls stay below the limit of 200 and must be accepted.
    EXPECT_NO_THROW(translateStatement(
        "select " + repeat("nvl(", 150) + "1" + repeat(", 0)", 150) + " from dual", catalog));
}

TEST(TranslatorCache, KeepsOneTranslationPerTextAndDialectButNoRoleStatement) {
    const MemoryCatalog catalog = smallCatalog();
    // A cache of three translations; translate returns handles compared by identity, so equal
    // means the cached object came back.
    Translator translator(catalog, 3);
    constexpr Dialect sqlite = Dialect::Sqlite;
    const auto a = translator.translate("select id from s.carcaca", sqlite);
    EXPECT_EQ(translator.translate("select id from s.carcaca", sqlite), a);
    // The key is the exact text: one extra space makes another entry.
    EXPECT_NE(translator.translate("select id  from s.carcaca", sqlite), a);
    // The same text in the other dialect is another translation.
    const auto server = translator.translate("select id from s.carcaca", Dialect::Postgres);
    EXPECT_NE(server, a);
    EXPECT_EQ(translator.translate("select id from s.carcaca", Dialect::Postgres), server);
    // A date-time parameter makes another translation of the same text.
    const auto untyped = translator.translate("select :d d from dual", sqlite);
    // With D typed as a date the column is a DATE; without types it stays Unknown, so parameter
    // types are part of the key.
    const auto dated = translator.translate("select :d d from dual", sqlite, {{"D", ColumnType::date()}});
    EXPECT_EQ(untyped->columns.at(0).type.kind, ColumnType::Kind::Unknown);
    EXPECT_EQ(dated->columns.at(0).type, ColumnType::date());
    const auto r1 = translator.translate("SET ROLE R IDENTIFIED BY P", sqlite);
    // A role statement is translated anew each time, never returned from the cache.
    EXPECT_NE(translator.translate("SET ROLE R IDENTIFIED BY P", sqlite), r1);
    // A full cache starts over; its translations stay valid for their holders.
    translator.translate("select nome from s.carcaca", sqlite);
    // a was taken before the cache started over and still reads correctly.
    EXPECT_EQ(a->columns.at(0).name, "ID");
    // A text that fails to translate throws TranslateError through the cache as well.
    EXPECT_THROW(translator.translate("select nada from s.carcaca", sqlite), TranslateError);
}

// Random token soups and mangled real statements: every input is translated or refused with a
// TranslateError, never anything else.
TEST(TranslatorRobustness, RandomInputIsRefusedCleanly) {
    const MemoryCatalog catalog = smallCatalog();
    const std::vector<std::string> vocabulary = {
        "select",      "from",   "where",   "and",     "or",
        "not",         "(",      ")",       ",",       ".",
        "*",           "+",      "-",       "||",      "=",
        "<>",          "(+)",    "s",       "carcaca", "c",
        "id",          "nome",   "abate",   "in",      "exists",
        "union",       "all",    "order",   "by",      "group",
        "having",      "case",   "when",    "then",    "else",
        "end",         "decode", "nvl",     "count",   "over",
        "partition",   "1",      "'x'",     "''",      ":p",
        "null",        "is",     "like",    "between", "dual",
        "distinct",    "begin",  ";",       "date",    "'2025-01-01'",
        "s.pkg.dobro", "join",   "left",    "on",      "as",
        "\"Q\"",       "sum",    "to_char", "substr",  "set",
        "role"};
    const std::vector<std::string> seeds = {
        "select c.id, nvl(a.ponto, 'x') p from s.carcaca c, s.anomalia a where c.id = a.carcaca_id(+) and "
        "c.camara in (select 1 from dual union all select 2 from dual) order by c.id",
        "select decode(lado, 'A', 1, 2) || count(1) over (partition by camara) from s.carcaca where abate = "
        ":d",
        "begin s.pkg.definir(:e); end;"};
    // A fixed seed makes every run try the same inputs, so a failure can be reproduced.
    std::mt19937 random(20251214);
    // Only TranslateError is caught; any other exception escapes and fails the test, and a crash
    // stops it.
    auto attempt = [&](const std::string &sql) {
        try {
            translateStatement(sql, catalog);
        } catch (const TranslateError &) {
        }
    };
    for (int i = 0; i < 3000; ++i) {
        std::string sql;
        // Between 1 and 25 tokens, each followed by a space.
        const int n = 1 + static_cast<int>(random() % 25);
        for (int k = 0; k < n; ++k)
            sql += vocabulary[random() % vocabulary.size()] + " ";
        attempt(sql);
    }
    for (const auto &seed : seeds) {
        for (int i = 0; i < 1000; ++i) {
            std::string sql = seed;
            // Each mutant gets 1 to 3 edits: erase up to 8 characters, insert a token, or cut off
            // the rest.
            const int edits = 1 + static_cast<int>(random() % 3);
            // Stops once the text is empty, since random() % sql.size() would then divide by zero.
            for (int k = 0; k < edits && !sql.empty(); ++k) {
                const std::size_t at = random() % sql.size();
                switch (random() % 3) {
                case 0:
                    // erase clamps the count to the characters left, so erasing near the end is
                    // allowed.
                    sql.erase(at, 1 + random() % 8);
                    break;
                case 1:
                    sql.insert(at, vocabulary[random() % vocabulary.size()]);
                    break;
                default:
                    sql = sql.substr(0, at);
                    break;
                }
            }
            attempt(sql);
        }
    }
}

} // namespace
} // namespace r08::sql
