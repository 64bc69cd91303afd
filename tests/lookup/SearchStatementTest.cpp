// The search convention: predicates, condition and ORDER BY lines, marker lines.

#include <gtest/gtest.h>

#include "lookup/SearchStatement.h"

namespace r08::lookup {
namespace {

// Each operator name maps to its SQL form. The value is trimmed of blanks and control characters
// and its quote is doubled; the empty operator yields only the literal.
TEST(SearchConvention, PredicatesOfEveryOperator) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Contendo", "LIKE '%a''b%' "},
        {"Iniciado", "LIKE 'a''b%' "},
        {"Finalizado", "LIKE '%a''b' "},
        {"=", "= 'a''b' "},
        {"<", "< 'a''b' "},
        {"<=", "<= 'a''b' "},
        {">", "> 'a''b' "},
        {">=", ">= 'a''b' "},
        {"<>", "<> 'a''b' "},
        {"", " 'a''b' "},
    };
    for (const auto &[operador, predicate] : cases)
        EXPECT_EQ(Predicado(operador, " \ta'b\r\n "), predicate) << operador;
    // An operator outside the list throws instead of reaching the statement.
    EXPECT_THROW(Predicado("= '' OR 1=1 --", "x"), std::exception);
}

TEST(SearchConvention, TheTypedValueStaysInsideItsLiteral) {
    // Every quote is doubled, so the typed text cannot end the literal.
    EXPECT_EQ(literalText("' OR '1'='1"), "'' OR ''1''=''1");
    EXPECT_EQ(literalText("x'; DELETE FROM T; --"), "x''; DELETE FROM T; --");
    // Control characters go wherever they are, a line break included; blanks inside stay.
    EXPECT_EQ(literalText(std::string("a\nb\x01 c\x7f") + "\xc2\x85" + std::string("d\0e", 3)), "ab cde");
    // LIKE wildcards and non-ASCII letters pass unchanged.
    EXPECT_EQ(literalText("%_ Привет 中文"), "%_ Привет 中文");
    // Case folding touches only a-z and A-Z.
    EXPECT_EQ(upperAZ("ação Ab"), "AçãO AB");
    EXPECT_EQ(lowerAZ("AÇÃO aB"), "aÇÃo ab");
}

TEST(SearchConvention, ColumnNamesAreQuotedWithTheirQuotesDoubled) {
    EXPECT_EQ(conditionLine("Nome \"x\"", "=", "v", CaseOption::Identico), "WHERE \"Nome \"\"x\"\"\" = 'v' ");
    // Maiusculas wraps the column in Upper and upper-cases the value: v becomes V.
    EXPECT_EQ(conditionLine("a\") OR (\"b", "Contendo", "v", CaseOption::Maiusculas),
              "WHERE Upper(\"a\"\") OR (\"\"b\") LIKE '%V%' ");
    std::vector<std::string> lines = {"SELECT * FROM (", "x", ")", "/* Clausula WHERE */",
                                      "/* Clausula ORDER BY */"};
    putOrderBy(lines, "Nome \"x\"");
    EXPECT_EQ(lines.back(), "ORDER BY \"Nome \"\"x\"\"\"");
}

TEST(SearchConvention, TheLastMarkerLineCounts) {
    // The caller's statement mentions a marker itself: the wrapper's own lines, the last ones, count.
    std::vector<std::string> lines = {"SELECT * FROM (", "select 1 x from dual /* Clausula WHERE */", ")",
                                      "/* Clausula WHERE */", "/* Clausula ORDER BY */"};
    // The second condition replaces the first after the last WHERE marker, not after the one
    // inside the caller's text.
    putCondition(lines, "WHERE \"X\" = '1' ");
    putCondition(lines, "WHERE \"X\" = '2' ");
    EXPECT_EQ(lines, (std::vector<std::string>{"SELECT * FROM (", "select 1 x from dual /* Clausula WHERE */",
                                               ")", "/* Clausula WHERE */", "WHERE \"X\" = '2' ",
                                               "/* Clausula ORDER BY */"}));
    putOrderBy(lines, "X");
    putOrderBy(lines, "Y");
    EXPECT_EQ(lines.back(), "ORDER BY \"Y\"");
    // The five starting lines plus one condition line and one ORDER BY line.
    EXPECT_EQ(lines.size(), 7u);
    // The index of the last ORDER BY marker, or -1 when there is none.
    EXPECT_EQ(markerLine(lines, kOrderByMarker), 5);
    EXPECT_EQ(markerLine(lines, "nothing"), -1);
}

} // namespace
} // namespace r08::lookup
