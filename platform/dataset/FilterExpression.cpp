#include "platform/dataset/FilterExpression.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/core/Exception.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/dataset/DateText.h"
#include "platform/dataset/ValueCompare.h"

namespace r08::dataset {

namespace {

enum class CompareOp { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

struct Operand {
    enum class Kind { Field, Number, Text } kind = Kind::Field;
    std::string text; // the field name as written, or the literal's value
    std::size_t offset = 0;
    double number = 0;

    // Set by bind().
    std::size_t column = 0;
    db::DataType type = db::DataType::dtUnknown;
    core::Variant value; // a literal converted for its comparison
};

} // namespace

struct FilterExpression::Node {
    enum class Kind { And, Or, Not, Compare, IsNull } kind;
    std::unique_ptr<Node> left, right; // And, Or: both; Not: left
    Operand a, b;                      // Compare: a op b; IsNull: a
    CompareOp op = CompareOp::Equal;
    CompareKind compareKind = CompareKind::Text;
};

namespace {

using Node = FilterExpression::Node;

struct Token {
    enum class Kind { End, Name, Number, Text, Operator, LParen, RParen } kind = Kind::End;
    std::string text; // name without brackets, text literal unquoted, operator, number as written
    std::string raw;  // as written, for messages
    bool bracketed = false;
    std::size_t offset = 0;
};

// Positions in messages count characters from 1; a UTF-8 continuation byte is not a character.
std::size_t characterPosition(std::string_view text, std::size_t offset) {
    return core::utf8Length(text.substr(0, offset)) + 1;
}

bool isNameStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool isNameChar(unsigned char c) {
    return isNameStart(c) || std::isdigit(c) || c == '$' || c == '#';
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) { advance(); }

    std::unique_ptr<Node> parseAll() {
        auto node = parseOr();
        if (token_.kind != Token::Kind::End)
            fail(token_.offset,
                 "expected AND, OR or the end of the expression but found " + describe(token_));
        return node;
    }

private:
    static constexpr int kMaxDepth = 200; // guards the stack against absurd nesting

    [[noreturn]] void fail(std::size_t offset, const std::string &problem) const {
        throw core::Exception("Filter expression error at position " +
                              std::to_string(characterPosition(text_, offset)) + ": " + problem);
    }

    static std::string describe(const Token &t) {
        return t.kind == Token::Kind::End ? std::string("the end of the expression") : "'" + t.raw + "'";
    }

    bool isKeyword(std::string_view word) const {
        return token_.kind == Token::Kind::Name && !token_.bracketed &&
               core::equalsIgnoringCase(token_.text, word);
    }
    bool isAnyKeyword() const {
        return isKeyword("AND") || isKeyword("OR") || isKeyword("NOT") || isKeyword("IS") ||
               isKeyword("NULL");
    }

    std::unique_ptr<Node> parseOr() {
        auto left = parseAnd();
        while (isKeyword("OR")) {
            advance();
            left = combine(Node::Kind::Or, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd() {
        auto left = parseNot();
        while (isKeyword("AND")) {
            advance();
            left = combine(Node::Kind::And, std::move(left), parseNot());
        }
        return left;
    }

    std::unique_ptr<Node> parseNot() {
        if (++depth_ > kMaxDepth)
            fail(token_.offset, "the expression is nested too deeply");
        std::unique_ptr<Node> node;
        if (isKeyword("NOT")) {
            advance();
            node = combine(Node::Kind::Not, parseNot(), nullptr);
        } else if (token_.kind == Token::Kind::LParen) {
            const std::size_t open = token_.offset;
            advance();
            node = parseOr();
            if (token_.kind != Token::Kind::RParen)
                fail(token_.offset, "expected ')' to close the '(' at position " +
                                        std::to_string(characterPosition(text_, open)) + " but found " +
                                        describe(token_));
            advance();
        } else {
            node = parseComparison();
        }
        --depth_;
        return node;
    }

    std::unique_ptr<Node> parseComparison() {
        auto node = std::make_unique<Node>();
        node->a = parseOperand();
        if (isKeyword("IS")) {
            if (node->a.kind != Operand::Kind::Field)
                fail(node->a.offset, "IS NULL tests a field, not a value");
            advance();
            const bool negated = isKeyword("NOT");
            if (negated)
                advance();
            if (!isKeyword("NULL"))
                fail(token_.offset, "expected NULL but found " + describe(token_));
            advance();
            node->kind = Node::Kind::IsNull;
            return negated ? combine(Node::Kind::Not, std::move(node), nullptr) : std::move(node);
        }
        if (token_.kind != Token::Kind::Operator)
            fail(token_.offset, "expected a comparison operator but found " + describe(token_));
        node->kind = Node::Kind::Compare;
        node->op = compareOp(token_.text);
        advance();
        node->b = parseOperand();
        if (node->a.kind != Operand::Kind::Field && node->b.kind != Operand::Kind::Field)
            fail(node->a.offset, "a comparison needs a field name on one side");
        return node;
    }

    Operand parseOperand() {
        Operand operand;
        operand.offset = token_.offset;
        if (isKeyword("NULL"))
            fail(token_.offset, "NULL can only be tested with IS NULL or IS NOT NULL");
        if (token_.kind == Token::Kind::Name && !isAnyKeyword())
            operand.kind = Operand::Kind::Field;
        else if (token_.kind == Token::Kind::Number)
            operand.kind = Operand::Kind::Number;
        else if (token_.kind == Token::Kind::Text)
            operand.kind = Operand::Kind::Text;
        else
            fail(token_.offset, "expected a field name or a value but found " + describe(token_));
        operand.text = token_.text;
        if (operand.kind == Operand::Kind::Number)
            operand.number = parseNumber(token_);
        advance();
        return operand;
    }

    double parseNumber(const Token &t) const {
        std::string_view digits = t.text;
        if (digits.starts_with('+'))
            digits.remove_prefix(1);
        double value = 0;
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc() || ptr != digits.data() + digits.size())
            fail(t.offset, "'" + t.raw + "' is not a valid number");
        return value;
    }

    static CompareOp compareOp(std::string_view op) {
        if (op == "=")
            return CompareOp::Equal;
        if (op == "<>")
            return CompareOp::NotEqual;
        if (op == "<")
            return CompareOp::Less;
        if (op == ">")
            return CompareOp::Greater;
        if (op == "<=")
            return CompareOp::LessOrEqual;
        return CompareOp::GreaterOrEqual;
    }

    static std::unique_ptr<Node> combine(Node::Kind kind, std::unique_ptr<Node> left,
                                         std::unique_ptr<Node> right) {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // Lexer: reads the next token into token_.
    void advance() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        Token t;
        t.offset = pos_;
        if (pos_ == text_.size()) {
            token_ = t;
            return;
        }
        const auto at = [&](std::size_t i) {
            return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
        };
        const unsigned char c = at(pos_);
        const bool startsNumber =
            std::isdigit(c) || (c == '.' && std::isdigit(at(pos_ + 1))) ||
            ((c == '-' || c == '+') &&
             (std::isdigit(at(pos_ + 1)) || (at(pos_ + 1) == '.' && std::isdigit(at(pos_ + 2)))));
        if (startsNumber) {
            std::size_t end = pos_ + 1;
            while (std::isdigit(at(end)) || at(end) == '.')
                ++end;
            t.kind = Token::Kind::Number;
            t.text = std::string(text_.substr(pos_, end - pos_));
            if (isNameChar(at(end)))
                while (isNameChar(at(end)))
                    ++end; // "12abc": report the whole word
            t.raw = std::string(text_.substr(pos_, end - pos_));
            if (t.raw != t.text)
                fail(t.offset, "'" + t.raw + "' is not a valid number");
            pos_ = end;
        } else if (isNameStart(c)) {
            std::size_t end = pos_;
            while (isNameChar(at(end)))
                ++end;
            t.kind = Token::Kind::Name;
            t.text = t.raw = std::string(text_.substr(pos_, end - pos_));
            pos_ = end;
        } else if (c == '[') {
            const std::size_t close = text_.find(']', pos_ + 1);
            if (close == std::string_view::npos)
                fail(pos_, "missing ']' after the field name");
            if (close == pos_ + 1)
                fail(pos_, "empty field name");
            t.kind = Token::Kind::Name;
            t.bracketed = true;
            t.text = std::string(text_.substr(pos_ + 1, close - pos_ - 1));
            t.raw = std::string(text_.substr(pos_, close + 1 - pos_));
            pos_ = close + 1;
        } else if (c == '\'') {
            std::size_t i = pos_ + 1;
            for (;; ++i) {
                if (i >= text_.size())
                    fail(pos_, "unterminated text");
                if (text_[i] == '\'') {
                    if (at(i + 1) != '\'')
                        break;
                    ++i; // '' stands for one quote
                }
                t.text += text_[i];
            }
            t.kind = Token::Kind::Text;
            t.raw = std::string(text_.substr(pos_, i + 1 - pos_));
            pos_ = i + 1;
        } else if (c == '(' || c == ')') {
            t.kind = c == '(' ? Token::Kind::LParen : Token::Kind::RParen;
            t.text = t.raw = std::string(1, static_cast<char>(c));
            ++pos_;
        } else if (c == '=' || c == '<' || c == '>') {
            std::size_t length = 1;
            if ((c == '<' && (at(pos_ + 1) == '>' || at(pos_ + 1) == '=')) ||
                (c == '>' && at(pos_ + 1) == '='))
                length = 2;
            t.kind = Token::Kind::Operator;
            t.text = t.raw = std::string(text_.substr(pos_, length));
            pos_ += length;
        } else {
            std::size_t length = 1;
            while ((at(pos_ + length) & 0xC0) == 0x80)
                ++length; // the whole UTF-8 character
            fail(pos_, "unexpected character '" + std::string(text_.substr(pos_, length)) + "'");
        }
        token_ = std::move(t);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    Token token_;
    int depth_ = 0;
};

void bindField(Operand &operand, const std::vector<db::ColumnDescription> &columns) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (core::equalsIgnoringCase(columns[i].name, operand.text)) {
            operand.column = i;
            operand.type = columns[i].type;
            return;
        }
    throw core::Exception("Field '" + operand.text + "' not found");
}

// The kind of comparison two operands make: a date field makes it a date comparison, else a
// numeric field or a number makes it numeric, else it compares text.
CompareKind comparisonKind(const Operand &a, const Operand &b) {
    const auto kindOf = [](const Operand &o) {
        switch (o.kind) {
        case Operand::Kind::Field:
            return compareKindOf(o.type);
        case Operand::Kind::Number:
            return CompareKind::Number;
        case Operand::Kind::Text:
            break;
        }
        return CompareKind::Text;
    };
    const CompareKind ka = kindOf(a), kb = kindOf(b);
    if (ka == CompareKind::Date || kb == CompareKind::Date)
        return CompareKind::Date;
    if (ka == CompareKind::Number || kb == CompareKind::Number)
        return CompareKind::Number;
    return CompareKind::Text;
}

void bindLiteral(Operand &operand, CompareKind kind) {
    if (operand.kind == Operand::Kind::Number) {
        operand.value = kind == CompareKind::Date ? core::Variant::fromDate(operand.number)
                                                  : core::Variant::fromDouble(operand.number);
        return;
    }
    switch (kind) {
    case CompareKind::Date: {
        const std::optional<core::TDateTime> date =
            tryReadShortDate(operand.text, core::defaultFormatSettings());
        if (!date)
            throw core::ConvertError("'" + operand.text + "' is not a valid date");
        operand.value = core::Variant::fromDate(*date);
        return;
    }
    case CompareKind::Number: {
        // Read like a number literal of the expression: '.' is the decimal point.
        const std::optional<double> number = core::tryStrToFloat(operand.text, core::FormatSettings{});
        if (!number)
            throw core::ConvertError("'" + operand.text + "' is not a valid floating point value");
        operand.value = core::Variant::fromDouble(*number);
        return;
    }
    case CompareKind::Text:
        operand.value = core::Variant::fromUnicodeString(operand.text);
        return;
    }
}

void bindNode(Node &node, const std::vector<db::ColumnDescription> &columns) {
    switch (node.kind) {
    case Node::Kind::And:
    case Node::Kind::Or:
        bindNode(*node.left, columns);
        bindNode(*node.right, columns);
        return;
    case Node::Kind::Not:
        bindNode(*node.left, columns);
        return;
    case Node::Kind::IsNull:
        bindField(node.a, columns);
        return;
    case Node::Kind::Compare:
        for (Operand *o : {&node.a, &node.b})
            if (o->kind == Operand::Kind::Field)
                bindField(*o, columns);
        node.compareKind = comparisonKind(node.a, node.b);
        for (Operand *o : {&node.a, &node.b})
            if (o->kind != Operand::Kind::Field)
                bindLiteral(*o, node.compareKind);
        return;
    }
}

const core::Variant &valueOf(const Operand &operand, const std::vector<core::Variant> &row) {
    return operand.kind == Operand::Kind::Field ? row.at(operand.column) : operand.value;
}

bool holds(CompareOp op, int order) {
    switch (op) {
    case CompareOp::Equal:
        return order == 0;
    case CompareOp::NotEqual:
        return order != 0;
    case CompareOp::Less:
        return order < 0;
    case CompareOp::Greater:
        return order > 0;
    case CompareOp::LessOrEqual:
        return order <= 0;
    case CompareOp::GreaterOrEqual:
        return order >= 0;
    }
    return false;
}

bool evaluate(const Node &node, const std::vector<core::Variant> &row) {
    switch (node.kind) {
    case Node::Kind::And:
        return evaluate(*node.left, row) && evaluate(*node.right, row);
    case Node::Kind::Or:
        return evaluate(*node.left, row) || evaluate(*node.right, row);
    case Node::Kind::Not:
        return !evaluate(*node.left, row);
    case Node::Kind::IsNull:
        return row.at(node.a.column).isNull();
    case Node::Kind::Compare: {
        const core::Variant &a = valueOf(node.a, row);
        const core::Variant &b = valueOf(node.b, row);
        if (a.isNull() || b.isNull())
            return false;
        return holds(node.op, compareValues(node.compareKind, a, b));
    }
    }
    return false;
}

void appendKey(std::string &out, const Operand &operand, CompareKind kind) {
    if (operand.kind == Operand::Kind::Field) {
        out += 'f' + std::to_string(operand.column) + ';';
        return;
    }
    const CompareKey key = compareKeyOf(kind, operand.value);
    if (const double *number = std::get_if<double>(&key)) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, number, sizeof bits);
        out += 'd' + std::to_string(bits) + ';';
    } else {
        const std::string &text = std::get<std::string>(key);
        out += 's' + std::to_string(text.size()) + ':' + text;
    }
}

void appendKey(std::string &out, const Node &node) {
    switch (node.kind) {
    case Node::Kind::And:
    case Node::Kind::Or:
        out += node.kind == Node::Kind::And ? "&(" : "|(";
        appendKey(out, *node.left);
        appendKey(out, *node.right);
        out += ')';
        return;
    case Node::Kind::Not:
        out += "!(";
        appendKey(out, *node.left);
        out += ')';
        return;
    case Node::Kind::IsNull:
        out += 'n';
        appendKey(out, node.a, CompareKind::Text);
        return;
    case Node::Kind::Compare:
        out += 'c' + std::to_string(static_cast<int>(node.op)) +
               std::to_string(static_cast<int>(node.compareKind));
        appendKey(out, node.a, node.compareKind);
        appendKey(out, node.b, node.compareKind);
        return;
    }
}

bool isBlank(std::string_view text) {
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

FilterExpression::FilterExpression(std::string_view text) : text_(text) {
    if (!isBlank(text))
        root_ = Parser(text).parseAll();
}

FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

void FilterExpression::bind(const std::vector<db::ColumnDescription> &columns) {
    bound_ = false;
    if (root_)
        bindNode(*root_, columns);
    bound_ = true;
}

bool FilterExpression::matches(const std::vector<core::Variant> &row) const {
    if (!bound_)
        throw std::logic_error("FilterExpression::matches before bind");
    return !root_ || evaluate(*root_, row);
}

std::string FilterExpression::boundKey() const {
    if (!bound_)
        throw std::logic_error("FilterExpression::boundKey before bind");
    std::string key;
    if (root_)
        appendKey(key, *root_);
    return key;
}

std::optional<FilterExpression::Equality> FilterExpression::equality() const {
    if (!bound_)
        throw std::logic_error("FilterExpression::equality before bind");
    if (!root_ || root_->kind != Node::Kind::Compare || root_->op != CompareOp::Equal)
        return std::nullopt;
    const bool fieldFirst = root_->a.kind == Operand::Kind::Field;
    const Operand &field = fieldFirst ? root_->a : root_->b;
    const Operand &literal = fieldFirst ? root_->b : root_->a;
    if (literal.kind == Operand::Kind::Field)
        return std::nullopt;
    CompareKey value = compareKeyOf(root_->compareKind, literal.value);
    if (const double *number = std::get_if<double>(&value); number && std::isnan(*number))
        return std::nullopt;
    return Equality{field.column, root_->compareKind, std::move(value)};
}

} // namespace r08::dataset
