#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/FilterExpression.h"
#include "tests/platform/dataset/FakeChain.h"

namespace r08::dataset {
namespace {

using testing::integer;
using testing::null;
using testing::Row;
using testing::text;

core::Variant date(int y, int m, int d, int hour = 0, int minute = 0) {
    return core::Variant::fromDate(core::encodeDateTime({y, m, d, hour, minute, 0, 0}));
}

// Dates in filters are typed as the user's short date; these tests use the dd/MM/yyyy settings.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = core::defaultFormatSettings();
        core::setDefaultFormatSettings(core::FormatSettings::brazilian());
    }
    void TearDown() override { core::setDefaultFormatSettings(saved_); }

    const std::vector<db::ColumnDescription> columns = {
        testing::column("ID_CAMARA", db::DataType::dtInt32),
        testing::column("PESO", db::DataType::dtDouble),
        testing::column("BANDA", db::DataType::dtWideString),
        testing::column("DATA", db::DataType::dtDateTimeStamp),
        testing::column("LOTE", db::DataType::dtInt32),
        testing::column("Seq Lote", db::DataType::dtInt32),
    };
    const std::vector<Row> rows = {
        {integer(12), core::Variant::fromDouble(100.5), text("A"), date(2008, 12, 1), integer(1),
         integer(12)},
        {integer(12), core::Variant::fromDouble(250), text("B"), date(2008, 12, 1, 10, 30), null(),
         integer(3)},
        {integer(7), core::Variant::fromDouble(-3), text("O'B"), date(2008, 12, 2), integer(2), integer(7)},
        {integer(30), null(), text("AB"), null(), integer(1), integer(1)},
    };

    // The indexes of the rows that pass, joined with commas.
    std::string passing(const std::string &expression) {
        FilterExpression filter(expression);
        filter.bind(columns);
        std::string out;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (filter.matches(rows[i]))
                out += (out.empty() ? "" : ",") + std::to_string(i);
        return out;
    }

private:
    core::FormatSettings saved_;
};

struct Case {
    const char *expression;
    const char *expected;
};
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.expression;
}

class FilterGrammar : public FilterTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FilterGrammar, SelectsTheRowsThatPass) {
    EXPECT_EQ(passing(GetParam().expression), GetParam().expected) << GetParam().expression;
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, FilterGrammar,
    ::testing::Values(
        // numbers compare numerically, whole or with decimals, on either side
        Case{"ID_CAMARA = 12", "0,1"}, Case{"ID_CAMARA = 12.0", "0,1"}, Case{"12 = ID_CAMARA", "0,1"},
        Case{"id_camara=12", "0,1"}, Case{"[ID_CAMARA] = 12", "0,1"}, Case{"ID_CAMARA = '12'", "0,1"},
        Case{"ID_CAMARA <> 12", "2,3"}, Case{"ID_CAMARA < 12", "2"}, Case{"ID_CAMARA <= 12", "0,1,2"},
        Case{"ID_CAMARA > 12", "3"}, Case{"ID_CAMARA >= 12", "0,1,3"}, Case{"7 < ID_CAMARA", "0,1,3"},
        Case{"PESO > 100.5", "1"}, Case{"PESO = -3", "2"}, Case{"PESO < .5", "2"},
        Case{"[Seq Lote] = ID_CAMARA", "0,2"}, Case{"[seq lote] < 5", "1,3"},
        // text compares byte by byte, case-sensitively
        Case{"BANDA = 'A'", "0"}, Case{"BANDA = 'a'", ""}, Case{"BANDA >= 'B'", "1,2"},
        Case{"BANDA = 'O''B'", "2"}, Case{"BANDA <> ''", "0,1,2,3"},
        // NULL: only IS [NOT] NULL holds; any comparison with it is false
        Case{"LOTE IS NULL", "1"}, Case{"lote is not null", "0,2,3"}, Case{"LOTE = 1 OR LOTE <> 1", "0,2,3"},
        Case{"NOT LOTE = 1", "1,2"}, Case{"PESO <> 0", "0,1,2"},
        // AND binds tighter than OR
        Case{"ID_CAMARA = 12 AND BANDA = 'B' OR LOTE = 2", "1,2"},
        Case{"ID_CAMARA = 12 AND (BANDA = 'B' OR LOTE = 2)", "1"},
        Case{"NOT (ID_CAMARA = 12 OR ID_CAMARA = 7)", "3"}, Case{"NOT NOT ID_CAMARA = 7", "2"},
        Case{"(((ID_CAMARA=7)))", "2"},
        // a date field reads quoted text as a short date
        Case{"DATA = '01/12/2008'", "0"}, Case{"DATA = '01/12/2008 10:30'", "1"},
        Case{"DATA >= '01/12/2008' AND DATA < '02/12/2008'", "0,1"}, Case{"DATA > '1/12/08 12:00'", "2"},
        // blank: every row
        Case{"", "0,1,2,3"}, Case{"  \t ", "0,1,2,3"}));

struct BadCase {
    std::string expression;
    const char *message;
};
void PrintTo(const BadCase &c, std::ostream *os) {
    *os << c.expression.substr(0, 40);
}

class FilterSyntaxError : public ::testing::TestWithParam<BadCase> {};

TEST_P(FilterSyntaxError, NamesTheProblemAndItsPosition) {
    try {
        FilterExpression filter(GetParam().expression);
        FAIL() << "accepted: " << GetParam().expression;
    } catch (const core::Exception &e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, FilterSyntaxError,
    ::testing::Values(
        BadCase{"ID_CAMARA =", "Filter expression error at position 12: expected a field name or a value but "
                               "found the end of the expression"},
        BadCase{"ID_CAMARA 12",
                "Filter expression error at position 11: expected a comparison operator but found '12'"},
        BadCase{"= 12",
                "Filter expression error at position 1: expected a field name or a value but found '='"},
        BadCase{"ID_CAMARA == 1",
                "Filter expression error at position 12: expected a field name or a value but found '='"},
        BadCase{"BANDA = 'abc", "Filter expression error at position 9: unterminated text"},
        BadCase{"[ID_CAMARA = 1", "Filter expression error at position 1: missing ']' after the field name"},
        BadCase{"[] = 1", "Filter expression error at position 1: empty field name"},
        BadCase{"(ID_CAMARA = 1", "Filter expression error at position 15: expected ')' to close the '(' at "
                                  "position 1 but found the end of the expression"},
        BadCase{"ID_CAMARA = 1)", "Filter expression error at position 14: expected AND, OR or the end of "
                                  "the expression but found ')'"},
        BadCase{"ID_CAMARA = 1 BANDA = 'A'",
                "Filter expression error at position 15: expected AND, OR or the end "
                "of the expression but found 'BANDA'"},
        BadCase{"ID_CAMARA = 1 AND",
                "Filter expression error at position 18: expected a field name or a value "
                "but found the end of the expression"},
        BadCase{"AND = 1",
                "Filter expression error at position 1: expected a field name or a value but found 'AND'"},
        BadCase{"1 = 2",
                "Filter expression error at position 1: a comparison needs a field name on one side"},
        BadCase{
            "ID_CAMARA = NULL",
            "Filter expression error at position 13: NULL can only be tested with IS NULL or IS NOT NULL"},
        BadCase{"'x' IS NULL", "Filter expression error at position 1: IS NULL tests a field, not a value"},
        BadCase{"LOTE IS 1", "Filter expression error at position 9: expected NULL but found '1'"},
        BadCase{"ID_CAMARA = 1.2.3", "Filter expression error at position 13: '1.2.3' is not a valid number"},
        BadCase{"ID_CAMARA = 12abc", "Filter expression error at position 13: '12abc' is not a valid number"},
        BadCase{"ID_CAMARA ! 1", "Filter expression error at position 11: unexpected character '!'"},
        BadCase{"BANDA LIKE 'A%'",
                "Filter expression error at position 7: expected a comparison operator but found 'LIKE'"},
        // positions count characters, not bytes
        BadCase{"BANDA = 'ção' # 1", "Filter expression error at position 15: unexpected character '#'"},
        BadCase{std::string(300, '(') + "ID_CAMARA = 1",
                "Filter expression error at position 201: the expression is nested too deeply"}));

TEST_F(FilterTest, BindingRejectsUnknownFieldsAndLiteralsOfTheWrongKind) {
    const auto bindError = [&](const std::string &expression) {
        FilterExpression filter(expression);
        try {
            filter.bind(columns);
        } catch (const core::Exception &e) {
            return std::string(e.what());
        }
        return std::string("bound");
    };
    EXPECT_EQ(bindError("NOPE = 1"), "Field 'NOPE' not found");
    EXPECT_EQ(bindError("ID_CAMARA = 1 OR [nope x] IS NULL"), "Field 'nope x' not found");
    EXPECT_EQ(bindError("DATA = '31/02/2008'"), "'31/02/2008' is not a valid date");
    EXPECT_EQ(bindError("DATA = '2008-12-01'"), "'2008-12-01' is not a valid date");
    EXPECT_EQ(bindError("ID_CAMARA = 'doze'"), "'doze' is not a valid floating point value");
}

TEST_F(FilterTest, TextThatIsNoNumberFailsWhenComparedWithANumber) {
    FilterExpression filter("BANDA = 12");
    filter.bind(columns);
    EXPECT_THROW(filter.matches(rows[0]), core::ConvertError);
}

TEST_F(FilterTest, RebindingFollowsTheNewColumnPositions) {
    FilterExpression filter("BANDA = 'B'");
    filter.bind(columns);
    EXPECT_TRUE(filter.matches(rows[1]));
    filter.bind(
        {testing::column("X", db::DataType::dtInt32), testing::column("banda", db::DataType::dtWideString)});
    EXPECT_TRUE(filter.matches({integer(1), text("B")}));
    EXPECT_FALSE(filter.matches({integer(1), text("A")}));
}

// The key stands for what the bound expression tests: the same rows pass two expressions with one
// key, and expressions that may pass other rows have other keys.
TEST_F(FilterTest, BoundKeysTellExpressionsThatTestTheSameApart) {
    const auto key = [&](const char *text) {
        FilterExpression filter(text);
        filter.bind(columns);
        return filter.boundKey();
    };
    EXPECT_EQ(key("ID_CAMARA = 12"), key("  id_camara=12.0"));
    EXPECT_EQ(key("[BANDA] = 'A' OR NOT LOTE IS NULL"), key("banda='A' or not (lote is null)"));
    EXPECT_EQ(key("ID_CAMARA = 12"), key("ID_CAMARA = '12'")) << "both compare as numbers";
    for (const char *other :
         {"ID_CAMARA = 13", "ID_CAMARA <> 12", "LOTE = 12", "12 = ID_CAMARA", "ID_CAMARA = 12 AND LOTE = 1",
          "ID_CAMARA = 12 OR LOTE = 1", "NOT ID_CAMARA = 12"})
        EXPECT_NE(key("ID_CAMARA = 12"), key(other)) << other;
    EXPECT_NE(key("BANDA = 'A'"), key("BANDA = 'A '"));
    EXPECT_NE(key("BANDA = 'AB'"), key("BANDA = 'A' OR BANDA = 'B'"));

    // a date literal read under other settings is another date
    const std::string brazilian = key("DATA = '01/02/2025'");
    core::setDefaultFormatSettings(core::FormatSettings{});
    EXPECT_NE(key("DATA = '01/02/2025'"), brazilian);
}

TEST_F(FilterTest, OnlyOneEqualityWithALiteralCanBeLookedUpByValue) {
    const auto equality = [&](const char *text) {
        FilterExpression filter(text);
        filter.bind(columns);
        return filter.equality();
    };
    const auto camara = equality("12 = ID_CAMARA");
    ASSERT_TRUE(camara);
    EXPECT_EQ(camara->column, 0u);
    EXPECT_EQ(camara->kind, CompareKind::Number);
    EXPECT_EQ(camara->value, CompareKey(12.0));
    const auto banda = equality("BANDA = 'B'");
    ASSERT_TRUE(banda);
    EXPECT_EQ(banda->column, 2u);
    EXPECT_EQ(banda->value, CompareKey(std::string("B")));
    EXPECT_EQ(equality("BANDA = 7")->kind, CompareKind::Number);
    for (const char *other : {"ID_CAMARA <> 12", "ID_CAMARA = LOTE", "NOT ID_CAMARA = 12",
                              "ID_CAMARA = 12 AND LOTE = 1", "LOTE IS NULL", ""})
        EXPECT_FALSE(equality(other)) << other;
}

} // namespace
} // namespace r08::dataset
