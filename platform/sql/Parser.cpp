#include "platform/sql/Parser.h"

#include <cctype>
#include <set>

#include "platform/core/DateTime.h"
#include "platform/core/Text.h"
#include "platform/sql/Lexer.h"
#include "platform/sql/TranslateError.h"

namespace r08::sql {

using namespace ast;

namespace {

// Words that never name a column, table or alias in the statements we read.
const std::set<std::string, std::less<>> kReserved = {
    "ALL",     "AND",       "AS",       "ASC",      "BETWEEN", "BY",     "CASE",      "CONNECT", "CROSS",
    "DELETE",  "DESC",      "DISTINCT", "ELSE",     "END",     "ESCAPE", "EXISTS",    "FOR",     "FROM",
    "FULL",    "GROUP",     "HAVING",   "IN",       "INNER",   "INSERT", "INTERSECT", "INTO",    "IS",
    "JOIN",    "LEFT",      "LIKE",     "MINUS",    "NATURAL", "NOT",    "NULL",      "ON",      "OR",
    "ORDER",   "OUTER",     "PRIOR",    "RIGHT",    "SELECT",  "SET",    "START",     "THEN",    "UNION",
    "UNIQUE",  "UPDATE",    "USING",    "VALUES",   "WHEN",    "WHERE",  "WITH",      "MODEL",   "PIVOT",
    "UNPIVOT", "RETURNING", "SAMPLE",   "PARTITION"};

// How deep a statement may nest: parentheses, sub-selects, function calls, CASE, NOT and signs, and
// the operators of a chain such as a || b || c (each makes the tree one level deeper). The parser,
// the binder, the later passes and the printer all recurse over the tree, so a bound here keeps
// every pass within its stack; real statements stay far below it.
constexpr int kMaxNesting = 200;

// SET ROLE's role name and password: far above any real one, far below what could hurt.
constexpr std::size_t kMaxRoleName = 128;
constexpr std::size_t kMaxRolePassword = 1024;

class Parser {
public:
    explicit Parser(std::string_view sql) : sql_(sql), tokens_(tokenize(sql)) {}

    Statement statement() {
        Statement st;
        const Token &first = peek();
        if (first.is("SELECT") || first.is("(") || first.is("WITH")) {
            st.kind = Statement::Kind::Select;
            st.query = query();
        } else if (first.is("INSERT")) {
            insert(st);
        } else if (first.is("UPDATE")) {
            update(st);
        } else if (first.is("DELETE")) {
            remove(st);
        } else if (first.is("BEGIN")) {
            block(st);
        } else if (first.kind == Token::Kind::End) {
            syntax(first, "empty statement");
        } else {
            unsupported(first, "statement " + shown(first));
        }
        if (st.kind != Statement::Kind::Call && peek().is(";"))
            syntax(peek(), "unexpected ';' (statements are sent without a closing semicolon)");
        if (peek().kind != Token::Kind::End)
            syntax(peek(), "unexpected " + shown(peek()));
        return st;
    }

private:
    // ---- token helpers
    const Token &peek(std::size_t ahead = 0) const {
        const std::size_t i = std::min(pos_ + ahead, tokens_.size() - 1);
        return tokens_[i];
    }
    const Token &next() {
        const Token &t = tokens_[pos_];
        if (pos_ + 1 < tokens_.size())
            ++pos_;
        return t;
    }
    bool accept(std::string_view word) {
        if (peek().is(word)) {
            next();
            return true;
        }
        return false;
    }
    const Token &expect(std::string_view word) {
        if (!peek().is(word))
            syntax(peek(), "expected '" + std::string(word) + "' but found " + shown(peek()));
        return next();
    }
    static std::string shown(const Token &t) {
        switch (t.kind) {
        case Token::Kind::End:
            return "end of statement";
        case Token::Kind::String:
            return "text literal";
        case Token::Kind::QuotedIdentifier:
            return "\"" + t.text + "\"";
        case Token::Kind::Bind:
            return ":" + t.text;
        default:
            return "'" + t.text + "'";
        }
    }
    [[noreturn]] static void syntax(const Token &t, const std::string &what) {
        throw syntaxError(t.line, t.column, what);
    }
    [[noreturn]] static void unsupported(const Token &t, const std::string &construct) {
        throw unsupportedConstruct(t.line, t.column, construct);
    }
    static Position positionOf(const Token &t) { return Position{t.line, t.column, t.begin, t.end}; }

    // One more level of nesting for as long as it lives.
    class Nesting {
    public:
        explicit Nesting(Parser &parser, int levels = 1) : parser_(parser), levels_(0) { deeper(levels); }
        ~Nesting() { parser_.depth_ -= levels_; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

        void deeper(int levels = 1) {
            if (parser_.depth_ + levels > kMaxNesting) {
                const Token &t = parser_.peek();
                throw TranslateError(databaseMessage(errors::kExpressionTooDeep.code,
                                                     std::string(errors::kExpressionTooDeep.text) +
                                                         ", maximum " + std::to_string(kMaxNesting)),
                                     t.line, t.column);
            }
            parser_.depth_ += levels;
            levels_ += levels;
        }

    private:
        Parser &parser_;
        int levels_;
    };

    void finish(Position &p) const { p.end = pos_ > 0 ? tokens_[pos_ - 1].end : p.begin; }

    bool isName(const Token &t) const {
        return t.kind == Token::Kind::QuotedIdentifier ||
               (t.kind == Token::Kind::Identifier && !kReserved.contains(t.text));
    }
    std::string name(const char *what) {
        if (!isName(peek()))
            syntax(peek(), std::string("expected ") + what + " but found " + shown(peek()));
        return next().text;
    }

    // ---- queries
    bool atQuery() const { return peek().is("SELECT") || peek().is("WITH"); }

    QueryPtr query() {
        Nesting nesting(*this);
        auto q = std::make_unique<Query>();
        q->pos = positionOf(peek());
        if (accept("WITH"))
            withClause(*q);
        for (;;) {
            if (peek().is("("))
                unsupported(peek(), "query branch in parentheses");
            q->selects.push_back(select());
            SetOperator op;
            if (accept("UNION"))
                op = accept("ALL") ? SetOperator::UnionAll : SetOperator::Union;
            else if (accept("INTERSECT"))
                op = SetOperator::Intersect;
            else if (accept("MINUS"))
                op = SetOperator::Minus;
            else
                break;
            q->setOperators.push_back(op);
        }
        if (peek().is("ORDER")) {
            next();
            expect("BY");
            q->orderBy = orderList();
        }
        if (peek().is("OFFSET"))
            unsupported(peek(), "OFFSET");
        if (peek().is("FETCH"))
            fetchFirst(*q);
        if (peek().is("FOR"))
            unsupported(peek(), "FOR UPDATE");
        finish(q->pos);
        return q;
    }

    // WITH name [(column, …)] AS (query), …: names the later ones and the query may read.
    void withClause(Query &q) {
        if (peek().is("RECURSIVE") || peek().is("FUNCTION") || peek().is("PROCEDURE"))
            unsupported(peek(), "WITH " + peek().text);
        do {
            CommonTable t;
            t.pos = positionOf(peek());
            t.name = name("query name");
            if (accept("(")) {
                do
                    t.columns.push_back(name("column name"));
                while (accept(","));
                expect(")");
            }
            expect("AS");
            expect("(");
            if (!peek().is("SELECT"))
                syntax(peek(), "expected SELECT but found " + shown(peek()));
            t.query = query();
            expect(")");
            if (peek().is("SEARCH") || peek().is("CYCLE"))
                unsupported(peek(), peek().text + " clause");
            q.with.push_back(std::move(t));
        } while (accept(","));
        if (!peek().is("SELECT"))
            syntax(peek(), "expected SELECT but found " + shown(peek()));
    }

    // FETCH {FIRST | NEXT} n {ROW | ROWS} ONLY, n a number or a parameter.
    void fetchFirst(Query &q) {
        next();
        if (!accept("FIRST") && !accept("NEXT"))
            syntax(peek(), "expected FIRST or NEXT after FETCH");
        if (peek().kind != Token::Kind::Number && peek().kind != Token::Kind::Bind)
            unsupported(peek(), "FETCH FIRST without a number of rows");
        q.fetchFirst = primary();
        if (peek().is("PERCENT"))
            unsupported(peek(), "FETCH FIRST … PERCENT");
        if (!accept("ROWS") && !accept("ROW"))
            syntax(peek(), "expected ROWS after the number of rows");
        if (peek().is("WITH"))
            unsupported(peek(), "FETCH FIRST … WITH TIES");
        expect("ONLY");
    }

    std::vector<OrderItem> orderList() {
        std::vector<OrderItem> items;
        do {
            OrderItem item;
            item.expr = expr();
            if (accept("DESC"))
                item.descending = true;
            else
                accept("ASC");
            if (peek().is("NULLS")) {
                next();
                if (accept("FIRST"))
                    item.nulls = OrderItem::Nulls::First;
                else if (accept("LAST"))
                    item.nulls = OrderItem::Nulls::Last;
                else
                    syntax(peek(), "expected FIRST or LAST after NULLS");
            }
            items.push_back(std::move(item));
        } while (accept(","));
        return items;
    }

    Select select() {
        Select s;
        s.pos = positionOf(peek());
        expect("SELECT");
        if (accept("DISTINCT") || accept("UNIQUE"))
            s.distinct = true;
        else
            accept("ALL");
        do
            s.items.push_back(selectItem());
        while (accept(","));
        expect("FROM");
        fromList(s);
        if (accept("WHERE"))
            s.where = expr();
        if (peek().is("CONNECT") || peek().is("START"))
            unsupported(peek(), "hierarchical query (CONNECT BY)");
        if (peek().is("GROUP")) {
            next();
            expect("BY");
            do
                s.groupBy.push_back(expr());
            while (accept(","));
        }
        if (accept("HAVING"))
            s.having = expr();
        finish(s.pos);
        return s;
    }

    SelectItem selectItem() {
        SelectItem item;
        // * or qualifier.*
        if (peek().is("*")) {
            auto star = std::make_unique<Expr>(Expr::Kind::Star);
            star->pos = positionOf(next());
            item.expr = std::move(star);
            return item;
        }
        {
            std::size_t k = 0;
            while (isName(peek(k)) && peek(k + 1).is("."))
                k += 2;
            if (k > 0 && peek(k).is("*")) {
                auto star = std::make_unique<Expr>(Expr::Kind::Star);
                star->pos = positionOf(peek());
                while (!peek().is("*")) {
                    star->names.push_back(next().text);
                    next(); // '.'
                }
                next();
                finish(star->pos);
                item.expr = std::move(star);
                return item;
            }
        }
        item.expr = expr();
        if (accept("AS"))
            item.alias = name("column alias");
        else if (isName(peek()))
            item.alias = next().text;
        return item;
    }

    void fromList(Select &s) {
        s.from.push_back(fromItem());
        for (;;) {
            FromItem::Join join;
            if (accept(",")) {
                join = FromItem::Join::Comma;
            } else if (peek().is("JOIN") || peek().is("INNER")) {
                accept("INNER");
                expect("JOIN");
                join = FromItem::Join::Inner;
            } else if (peek().is("LEFT")) {
                next();
                accept("OUTER");
                expect("JOIN");
                join = FromItem::Join::Left;
            } else if (peek().is("CROSS")) {
                next();
                expect("JOIN");
                join = FromItem::Join::Cross;
            } else if (peek().is("RIGHT") || peek().is("FULL") || peek().is("NATURAL")) {
                unsupported(peek(), peek().text + " JOIN");
            } else {
                break;
            }
            FromItem item = fromItem();
            item.join = join;
            if (join == FromItem::Join::Inner || join == FromItem::Join::Left) {
                if (peek().is("USING"))
                    unsupported(peek(), "JOIN ... USING");
                expect("ON");
                item.on = expr();
            }
            s.from.push_back(std::move(item));
        }
        if (s.from.size() == 1 && !s.from[0].subquery && s.from[0].schema.empty() &&
            s.from[0].table == "DUAL")
            s.fromDual = true;
    }

    FromItem fromItem() {
        FromItem item;
        item.pos = positionOf(peek());
        if (accept("(")) {
            if (!atQuery())
                unsupported(peek(), "parenthesised join");
            item.subquery = query();
            expect(")");
        } else {
            std::string first = name("table name");
            if (accept(".")) {
                item.schema = std::move(first);
                item.table = name("table name");
                if (peek().is("."))
                    unsupported(peek(), "three-part table name");
            } else {
                item.table = std::move(first);
            }
            if (peek().is("@"))
                unsupported(peek(), "database link");
        }
        if (peek().is("AS"))
            syntax(peek(), "'AS' is not allowed before a table alias");
        const bool rowLimit = (peek().is("FETCH") && (peek(1).is("FIRST") || peek(1).is("NEXT"))) ||
                              (peek().is("OFFSET") && peek(1).kind != Token::Kind::Identifier);
        if (isName(peek()) && !rowLimit)
            item.alias = next().text;
        finish(item.pos);
        return item;
    }

    // ---- expressions
    ExprPtr expr() {
        Nesting nesting(*this);
        return orExpr();
    }

    // The operator a symbol or word stands for.
    static Operator operatorOf(std::string_view text) {
        static constexpr Operator kAll[] = {
            Operator::Or,      Operator::And,         Operator::Not,
            Operator::Equal,   Operator::NotEqual,    Operator::Less,
            Operator::Greater, Operator::LessOrEqual, Operator::GreaterOrEqual,
            Operator::Plus,    Operator::Minus,       Operator::Concat,
            Operator::Times,   Operator::Divide};
        for (Operator op : kAll)
            if (operatorText(op) == text)
                return op;
        throw TranslateError("unknown operator " + std::string(text));
    }

    ExprPtr binary(Operator op, ExprPtr left, ExprPtr right, const Position &pos) {
        auto e = std::make_unique<Expr>(Expr::Kind::Binary);
        e->op = op;
        e->pos = pos;
        e->pos.end = right->pos.end;
        e->args.push_back(std::move(left));
        e->args.push_back(std::move(right));
        return e;
    }

    ExprPtr orExpr() {
        auto left = andExpr();
        Nesting chain(*this, 0);
        while (peek().is("OR")) {
            next();
            chain.deeper();
            const Position p = left->pos;
            left = binary(Operator::Or, std::move(left), andExpr(), p);
        }
        return left;
    }

    ExprPtr andExpr() {
        auto left = notExpr();
        Nesting chain(*this, 0);
        while (peek().is("AND")) {
            next();
            chain.deeper();
            const Position p = left->pos;
            left = binary(Operator::And, std::move(left), notExpr(), p);
        }
        return left;
    }

    ExprPtr notExpr() {
        if (peek().is("NOT")) {
            Nesting nesting(*this);
            auto e = std::make_unique<Expr>(Expr::Kind::Unary);
            e->pos = positionOf(next());
            e->op = Operator::Not;
            e->args.push_back(notExpr());
            finish(e->pos);
            return e;
        }
        return comparison();
    }

    ExprPtr comparison() {
        auto left = additive();
        const Position p = left->pos;
        bool negated = false;
        if (peek().is("NOT") && (peek(1).is("IN") || peek(1).is("BETWEEN") || peek(1).is("LIKE"))) {
            next();
            negated = true;
        }
        const Token &t = peek();
        if (t.is("IN")) {
            next();
            auto e = std::make_unique<Expr>(Expr::Kind::In);
            e->pos = p;
            e->negated = negated;
            e->args.push_back(std::move(left));
            expect("(");
            if (atQuery()) {
                e->subquery = query();
            } else {
                do
                    e->args.push_back(expr());
                while (accept(","));
            }
            expect(")");
            finish(e->pos);
            return e;
        }
        if (t.is("BETWEEN")) {
            next();
            auto e = std::make_unique<Expr>(Expr::Kind::Between);
            e->pos = p;
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            expect("AND");
            e->args.push_back(additive());
            finish(e->pos);
            return e;
        }
        if (t.is("LIKE")) {
            next();
            auto e = std::make_unique<Expr>(Expr::Kind::Like);
            e->pos = p;
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            if (accept("ESCAPE"))
                e->args.push_back(additive());
            finish(e->pos);
            return e;
        }
        if (t.is("IS")) {
            next();
            auto e = std::make_unique<Expr>(Expr::Kind::IsNull);
            e->pos = p;
            e->negated = accept("NOT");
            expect("NULL");
            e->args.push_back(std::move(left));
            finish(e->pos);
            return e;
        }
        if (t.kind == Token::Kind::Symbol && (t.text == "=" || t.text == "<>" || t.text == "<" ||
                                              t.text == ">" || t.text == "<=" || t.text == ">=")) {
            const Operator op = operatorOf(next().text);
            if (peek().is("ANY") || peek().is("ALL") || peek().is("SOME"))
                unsupported(peek(), "comparison with " + peek().text);
            auto right = additive();
            return binary(op, std::move(left), std::move(right), p);
        }
        return left;
    }

    ExprPtr additive() {
        auto left = multiplicative();
        Nesting chain(*this, 0);
        while (peek().kind == Token::Kind::Symbol &&
               (peek().text == "+" || peek().text == "-" || peek().text == "||")) {
            const Operator op = operatorOf(next().text);
            chain.deeper();
            const Position p = left->pos;
            left = binary(op, std::move(left), multiplicative(), p);
        }
        return left;
    }

    ExprPtr multiplicative() {
        auto left = unary();
        Nesting chain(*this, 0);
        while (peek().kind == Token::Kind::Symbol && (peek().text == "*" || peek().text == "/")) {
            const Operator op = operatorOf(next().text);
            chain.deeper();
            const Position p = left->pos;
            left = binary(op, std::move(left), unary(), p);
        }
        return left;
    }

    ExprPtr unary() {
        if (peek().kind == Token::Kind::Symbol && (peek().text == "-" || peek().text == "+")) {
            Nesting nesting(*this);
            auto e = std::make_unique<Expr>(Expr::Kind::Unary);
            e->pos = positionOf(peek());
            e->op = operatorOf(next().text);
            e->args.push_back(unary());
            finish(e->pos);
            return e;
        }
        if (peek().is("PRIOR"))
            unsupported(peek(), "PRIOR");
        return primary();
    }

    ExprPtr primary() {
        const Token &t = peek();
        const Position p = positionOf(t);
        switch (t.kind) {
        case Token::Kind::Number: {
            auto e = std::make_unique<Expr>(Expr::Kind::Number);
            e->text = next().text;
            e->pos = p;
            return e;
        }
        case Token::Kind::String: {
            auto e = std::make_unique<Expr>(t.text.empty() ? Expr::Kind::Null : Expr::Kind::String);
            e->text = next().text;
            e->pos = p;
            return e;
        }
        case Token::Kind::Bind: {
            auto e = std::make_unique<Expr>(Expr::Kind::Bind);
            e->text = next().text;
            e->pos = p;
            return e;
        }
        case Token::Kind::End:
            syntax(t, "expected an expression but found end of statement");
        default:
            break;
        }
        if (t.is("(")) {
            next();
            ExprPtr e;
            if (atQuery()) {
                e = std::make_unique<Expr>(Expr::Kind::Subquery);
                e->subquery = query();
            } else {
                e = expr();
                if (peek().is(","))
                    unsupported(peek(), "list of values in parentheses");
            }
            expect(")");
            e->pos.begin = p.begin;
            e->pos.line = p.line;
            e->pos.column = p.column;
            finish(e->pos);
            return e;
        }
        if (t.is("NULL")) {
            next();
            auto e = std::make_unique<Expr>(Expr::Kind::Null);
            e->pos = p;
            return e;
        }
        if (t.is("CASE"))
            return caseExpr();
        if (t.is("EXISTS")) {
            next();
            auto e = std::make_unique<Expr>(Expr::Kind::Exists);
            e->pos = p;
            expect("(");
            e->subquery = query();
            expect(")");
            finish(e->pos);
            return e;
        }
        if (t.kind == Token::Kind::Identifier && t.text == "DATE" && peek(1).kind == Token::Kind::String) {
            next();
            return dateLiteral(p);
        }
        if (t.kind == Token::Kind::Identifier && (t.text == "TIMESTAMP" || t.text == "INTERVAL") &&
            peek(1).kind == Token::Kind::String)
            unsupported(t, t.text + " literal");
        if (!isName(t))
            syntax(t, "expected an expression but found " + shown(t));
        return nameExpr();
    }

    ExprPtr dateLiteral(const Position &p) {
        const Token &lit = next();
        // 'YYYY-MM-DD' with blanks around it, read by hand: any length of text is read in one pass.
        const std::string_view text = lit.text;
        std::size_t i = 0;
        auto blanks = [&] {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
        };
        auto digits = [&](std::size_t least, std::size_t most) {
            int value = 0;
            std::size_t n = 0;
            while (n < most && i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                value = value * 10 + (text[i++] - '0');
                ++n;
            }
            return n >= least ? value : -1;
        };
        auto dash = [&] { return i < text.size() && text[i] == '-' ? (++i, true) : false; };
        blanks();
        const int year = digits(4, 4);
        const int month = year >= 0 && dash() ? digits(1, 2) : -1;
        const int day = month >= 0 && dash() ? digits(1, 2) : -1;
        blanks();
        if (day < 0 || i != text.size())
            throw TranslateError(errors::kLiteralDoesNotMatchFormat, lit.line, lit.column);
        if (year == 0)
            throw TranslateError(errors::kYearOutOfRange, lit.line, lit.column);
        if (month < 1 || month > 12)
            throw TranslateError(errors::kNotValidMonth, lit.line, lit.column);
        if (!core::isValidDate(year, month, day))
            throw TranslateError(errors::kDayOfMonthOutOfRange, lit.line, lit.column);
        auto e = std::make_unique<Expr>(Expr::Kind::DateLiteral);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 00:00:00", year, month, day);
        e->text = buf;
        e->pos = p;
        finish(e->pos);
        return e;
    }

    ExprPtr caseExpr() {
        auto e = std::make_unique<Expr>(Expr::Kind::Case);
        e->pos = positionOf(next());
        if (!peek().is("WHEN")) {
            e->hasOperand = true;
            e->args.push_back(expr());
        }
        if (!peek().is("WHEN"))
            syntax(peek(), "expected WHEN but found " + shown(peek()));
        while (accept("WHEN")) {
            e->args.push_back(expr());
            expect("THEN");
            e->args.push_back(expr());
        }
        if (accept("ELSE")) {
            e->hasElse = true;
            e->args.push_back(expr());
        }
        expect("END");
        finish(e->pos);
        return e;
    }

    ExprPtr nameExpr() {
        const Position p = positionOf(peek());
        std::vector<std::string> names;
        std::vector<bool> quoted;
        quoted.push_back(peek().kind == Token::Kind::QuotedIdentifier);
        names.push_back(next().text);
        while (peek().is(".") && isName(peek(1))) {
            next();
            quoted.push_back(peek().kind == Token::Kind::QuotedIdentifier);
            names.push_back(next().text);
        }
        const std::string &last = names.back();
        if (!quoted.back() && names.size() > 1 && (last == "NEXTVAL" || last == "CURRVAL")) {
            if (names.size() > 3)
                syntax(tokens_[pos_ - 1], "expected a sequence's name before " + last);
            auto e = std::make_unique<Expr>(Expr::Kind::Sequence);
            e->pos = p;
            e->text = last;
            names.pop_back();
            e->names = std::move(names);
            finish(e->pos);
            return e;
        }
        if (names.size() == 1 && !quoted[0] && (last == "LEVEL" || last == "ROWID"))
            unsupported(tokens_[pos_ - 1], last);
        if (names.size() == 1 && !quoted[0] && last == "CAST" && peek().is("("))
            return cast(p);
        if (names.size() == 1 && !quoted[0] && last == "TRIM" && peek().is("("))
            return trim(p);
        if (peek().is("(") && !(peek(1).is("+") && peek(2).is(")"))) {
            auto e = std::make_unique<Expr>(Expr::Kind::Function);
            e->pos = p;
            for (std::size_t i = 0; i < names.size(); ++i)
                e->text += (i ? "." : "") + names[i];
            e->names = std::move(names);
            next(); // '('
            if (peek().is("*")) {
                auto star = std::make_unique<Expr>(Expr::Kind::Star);
                star->pos = positionOf(next());
                e->args.push_back(std::move(star));
            } else if (!peek().is(")")) {
                if (accept("DISTINCT") || accept("UNIQUE"))
                    e->distinct = true;
                else
                    accept("ALL");
                do
                    e->args.push_back(expr());
                while (accept(","));
            }
            expect(")");
            if (peek().is("OVER"))
                over(*e);
            else if (peek().is("KEEP") || peek().is("WITHIN"))
                unsupported(peek(), peek().text + " clause");
            finish(e->pos);
            return e;
        }
        auto e = std::make_unique<Expr>(Expr::Kind::Column);
        e->pos = p;
        e->names = std::move(names);
        if (peek().is("(") && peek(1).is("+") && peek(2).is(")")) {
            next();
            next();
            next();
            e->outerJoin = true;
        }
        finish(e->pos);
        return e;
    }

    // A call of a built-in function written with keywords inside its parentheses; '(' is read.
    ExprPtr keywordCall(const Position &p, std::string name) {
        auto e = std::make_unique<Expr>(Expr::Kind::Function);
        e->pos = p;
        e->text = std::move(name);
        expect("(");
        return e;
    }

    // CAST(x AS type): a call of CAST whose type is the target, for the binder to check.
    ExprPtr cast(const Position &p) {
        auto e = keywordCall(p, "CAST");
        if (peek().is("MULTISET"))
            unsupported(peek(), "CAST of MULTISET");
        e->args.push_back(expr());
        expect("AS");
        const Token &typeName = peek();
        std::string type = name("type name");
        if (accept("(")) {
            type += "(";
            do {
                if (peek().kind != Token::Kind::Number)
                    syntax(peek(), "expected a number but found " + shown(peek()));
                type += next().text;
                if (peek().is(","))
                    type += ",";
            } while (accept(","));
            type += ")";
            expect(")");
        }
        if (!typeName.is("NUMBER") && !typeName.is("INTEGER") && !typeName.is("INT") &&
            !typeName.is("DATE") && !typeName.is("VARCHAR2") && !typeName.is("VARCHAR"))
            unsupported(typeName, "CAST AS " + typeName.text);
        e->type = ColumnType::parse(typeName.is("INT") ? "INTEGER" : type);
        if (e->type.kind == ColumnType::Kind::Unknown || (e->type.isText() && e->type.length <= 0))
            syntax(typeName, "invalid type " + type);
        e->names = {e->text};
        expect(")");
        finish(e->pos);
        return e;
    }

    // TRIM([[LEADING | TRAILING | BOTH] [c] FROM] s): TRIM(s) or a call of the internal
    // "TRIM LEADING", "TRIM TRAILING" or "TRIM BOTH" (s, c), whose names no statement can write.
    ExprPtr trim(const Position &p) {
        auto e = keywordCall(p, "TRIM");
        std::string side;
        if (peek().is("LEADING") || peek().is("TRAILING") || peek().is("BOTH"))
            side = next().text;
        ExprPtr character;
        if (!peek().is("FROM"))
            character = expr();
        if (accept("FROM")) {
            e->args.push_back(expr());
            if (character)
                e->args.push_back(std::move(character));
            if (!side.empty() || e->args.size() > 1)
                e->text = "TRIM " + (side.empty() ? std::string("BOTH") : side);
        } else if (side.empty() && character) {
            e->args.push_back(std::move(character));
        } else {
            syntax(peek(), "expected FROM but found " + shown(peek()));
        }
        e->names = {e->text};
        expect(")");
        finish(e->pos);
        return e;
    }

    void over(Expr &e) {
        next(); // OVER
        e.analytic = true;
        expect("(");
        if (peek().is("PARTITION")) {
            next();
            expect("BY");
            do
                e.partition.push_back(expr());
            while (accept(","));
        }
        if (peek().is("ORDER")) {
            next();
            expect("BY");
            e.order = orderList();
        }
        if (peek().is("ROWS") || peek().is("RANGE"))
            unsupported(peek(), "window frame");
        expect(")");
    }

    // ---- other statements
    FromItem target() {
        FromItem item;
        item.pos = positionOf(peek());
        std::string first = name("table name");
        if (accept(".")) {
            item.schema = std::move(first);
            item.table = name("table name");
        } else {
            item.table = std::move(first);
        }
        if (isName(peek()))
            item.alias = next().text;
        finish(item.pos);
        return item;
    }

    void insert(Statement &st) {
        st.kind = Statement::Kind::Insert;
        next();
        expect("INTO");
        st.target = target();
        if (accept("(")) {
            do
                st.columns.push_back(name("column name"));
            while (accept(","));
            expect(")");
        }
        if (accept("VALUES")) {
            expect("(");
            do
                st.values.push_back(expr());
            while (accept(","));
            expect(")");
        } else if (peek().is("SELECT")) {
            st.query = query();
        } else {
            syntax(peek(), "expected VALUES or SELECT but found " + shown(peek()));
        }
        if (peek().is("RETURNING"))
            unsupported(peek(), "RETURNING");
    }

    void update(Statement &st) {
        st.kind = Statement::Kind::Update;
        next();
        st.target = target();
        expect("SET");
        do {
            st.columns.push_back(name("column name"));
            expect("=");
            st.values.push_back(expr());
        } while (accept(","));
        if (accept("WHERE"))
            st.where = expr();
    }

    void remove(Statement &st) {
        st.kind = Statement::Kind::Delete;
        next();
        accept("FROM");
        st.target = target();
        if (accept("WHERE"))
            st.where = expr();
    }

    void block(Statement &st) {
        st.kind = Statement::Kind::Call;
        next(); // BEGIN
        while (!peek().is("END")) {
            if (!isName(peek()))
                unsupported(peek(), "block statement " + shown(peek()));
            RoutineCall call;
            call.pos = positionOf(peek());
            call.name = next().text;
            while (accept("."))
                call.name += "." + name("routine name");
            if (accept("(")) {
                if (!peek().is(")")) {
                    do
                        call.args.push_back(expr());
                    while (accept(","));
                }
                expect(")");
            }
            if (peek().is(":="))
                unsupported(peek(), "assignment in a block");
            expect(";");
            finish(call.pos);
            st.calls.push_back(std::move(call));
        }
        next(); // END
        expect(";");
        if (st.calls.empty())
            syntax(peek(), "empty block");
    }

    std::string_view sql_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// SET ROLE is read from the raw text, never tokenised as SQL, so that nothing of the password can
// reach an error message; the password keeps its letter case.
bool parseSetRole(std::string_view sql, Statement &st) {
    std::size_t i = 0;
    auto blanks = [&] {
        const std::size_t start = i;
        while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
            ++i;
        return i > start;
    };
    auto word = [&](std::string_view w) {
        if (sql.size() - i < w.size())
            return false;
        for (std::size_t k = 0; k < w.size(); ++k)
            if (core::toUpperAscii(sql[i + k]) != w[k])
                return false;
        i += w.size();
        return true;
    };
    blanks();
    if (!word("SET") || !blanks() || !word("ROLE") ||
        (i < sql.size() && !std::isspace(static_cast<unsigned char>(sql[i]))))
        return false;
    // SET ROLE <role> IDENTIFIED BY <password>: a name or a quoted name each, read by hand in one
    // pass (a password of any length is read without recursion) and refused past a sane length.
    const auto refuse = [] {
        throw TranslateError(
            "SQL construct not supported: SET ROLE must read SET ROLE <role> IDENTIFIED BY <password>");
    };
    auto name = [&](bool firstIsLetter) {
        std::string out;
        if (i < sql.size() && sql[i] == '"') {
            const std::size_t close = sql.find('"', i + 1);
            if (close == std::string_view::npos || close == i + 1)
                refuse();
            out.assign(sql.substr(i + 1, close - i - 1));
            i = close + 1;
            return std::pair{out, true};
        }
        auto ascii = [](char c, bool letterOnly) {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            return letter || (!letterOnly && ((c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#'));
        };
        while (i < sql.size() && ascii(sql[i], firstIsLetter && out.empty()))
            out += sql[i++];
        if (out.empty())
            refuse();
        return std::pair{out, false};
    };
    if (!blanks())
        refuse();
    auto [role, roleQuoted] = name(true);
    if (!blanks() || !word("IDENTIFIED") || !blanks() || !word("BY") || !blanks())
        refuse();
    std::string password = name(false).first;
    blanks();
    if (i != sql.size())
        refuse();
    if (role.size() > kMaxRoleName || password.size() > kMaxRolePassword)
        throw TranslateError("SET ROLE refused: the role name holds at most " + std::to_string(kMaxRoleName) +
                             " characters and the password at most " + std::to_string(kMaxRolePassword));
    if (password.find('\0') != std::string::npos || role.find('\0') != std::string::npos)
        refuse();
    if (!roleQuoted)
        role = core::toUpperAscii(role);
    st.kind = Statement::Kind::SetRole;
    st.role = std::move(role);
    st.rolePassword = std::move(password);
    return true;
}

} // namespace

Statement parseStatement(std::string_view sql) {
    checkStatementText(sql);
    Statement st;
    if (parseSetRole(sql, st))
        return st;
    return Parser(sql).statement();
}

} // namespace r08::sql
