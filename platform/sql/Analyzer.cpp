/*
 * Checks a parsed SQL statement against a catalog and annotates its tree in place. It resolves
 * each table and column, gives every row source an alias for SQLite, types each expression and
 * records the conversion functions that make Oracle's implicit conversions explicit. It also
 * rewrites (+) outer joins into LEFT joins and turns compound ORDER BY names into positions.
 * analyze builds one Analyzer, and statement dispatches by kind: query → select → source and expr
 * → column or function. Each Scope links a select's sources to the enclosing ones, so correlated
 * names resolve outward. The first problem is thrown as a TranslateError with an Oracle-style
 * message and the position.
 */
#include "platform/sql/Analyzer.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/sql/Grouping.h"
#include "platform/sql/TranslateError.h"

namespace r08::sql {

using namespace ast;

namespace {

using Kind = ColumnType::Kind;

// Never returns: the message and the position's line and column go into the exception.
[[noreturn]] void oraError(const std::string &message, const Position &pos) {
    throw TranslateError(message, pos.line, pos.column);
}

// The line and column appear both in the message text and as the exception's position.
[[noreturn]] void unsupported(const std::string &construct, const Position &pos) {
    throw TranslateError("SQL construct not supported at line " + std::to_string(pos.line) + ", column " +
                             std::to_string(pos.column) + ": " + construct,
                         pos.line, pos.column);
}

// Joins the name parts with dots, each in double quotes: {"S","T"} gives "S"."T", as Oracle shows
// identifiers in ORA-00904.
std::string quotedPath(const std::vector<std::string> &names) {
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i)
        s += (i ? "." : "") + ("\"" + names[i] + "\"");
    return s;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each character counts
// once: "é", two bytes, counts 1.
int utf8Length(const std::string &s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Built-in functions: argument counts and whether they aggregate.
struct Builtin {
    // Inclusive bounds on the argument count. An aggregate entry is one that OVER and DISTINCT are
    // allowed on, ROW_NUMBER included.
    int minArgs, maxArgs;
    bool aggregate;
};
// Keys are upper-case names, matched exactly against the function's text. A name not found here is
// looked up as a catalog routine in function().
const std::map<std::string, Builtin, std::less<>> kBuiltins = {
    {"UPPER", {1, 1, false}},     {"LOWER", {1, 1, false}},    {"SUBSTR", {2, 3, false}},
    {"TRIM", {1, 1, false}},      {"LTRIM", {1, 1, false}},    {"RTRIM", {1, 1, false}},
    {"LPAD", {2, 3, false}},      {"RPAD", {2, 3, false}},     {"TO_CHAR", {1, 2, false}},
    {"TO_DATE", {1, 2, false}},   {"TO_NUMBER", {1, 1, false}}, {"NVL", {2, 2, false}},
    {"COALESCE", {2, 255, false}}, {"DECODE", {3, 255, false}}, {"ABS", {1, 1, false}},
    {"ROUND", {1, 2, false}},     {"LENGTH", {1, 1, false}},   {"INSTR", {2, 2, false}},
    {"COUNT", {1, 1, true}},      {"SUM", {1, 1, true}},       {"MIN", {1, 1, true}},
    {"MAX", {1, 1, true}},        {"AVG", {1, 1, true}},       {"WM_CONCAT", {1, 1, true}},
    {"ROW_NUMBER", {0, 0, true}},
};

// One select's row sources. from is the list that column lookup searches, and parent is the
// enclosing scope, null at the top. INSERT VALUES, UPDATE, DELETE and CALL build scopes with a
// null select.
struct Scope {
    Select *select = nullptr;
    std::vector<FromItem> *from = nullptr;
    Scope *parent = nullptr;
    // ORDER BY of a simple select may name the select's output columns.
    const std::vector<SelectItem> *outputs = nullptr;
};

class Analyzer {
public:
    // Holds references only: the catalog, the SQL text and the parameter types must outlive the
    // analyzer, as they do within analyze.
    Analyzer(const Catalog &catalog, std::string_view sqlText,
             const std::vector<std::pair<std::string, ColumnType>> &parameterTypes)
        : catalog_(catalog), sqlText_(sqlText), parameterTypes_(parameterTypes) {}

    // SET ROLE has nothing to resolve. Every other kind annotates the statement it is given.
    void statement(Statement &st) {
        switch (st.kind) {
        case Statement::Kind::Select:
            query(*st.query, nullptr);
            break;
        case Statement::Kind::Insert:
            insert(st);
            break;
        case Statement::Kind::Update:
        case Statement::Kind::Delete:
            modify(st);
            break;
        case Statement::Kind::Call:
            calls(st);
            break;
        case Statement::Kind::SetRole:
            break;
        }
    }

private:
    // ---------------------------------------------------------------- row sources
    // The alias a source gets in SQLite: its own, unless a source it could be confused with (a
    // sibling, or one of an enclosing select that a sub-select may name) already has it.
    std::string uniqueAlias(std::string wanted, const std::vector<FromItem> &siblings, const Scope *outer) {
        // A source without a name, such as an unaliased sub-select, gets "%sq" plus a counter
        // shared by the whole statement: "%sq1", "%sq2", and so on.
        if (wanted.empty())
            wanted = "%sq" + std::to_string(++generated_);
        // SQLite matches names without regard to (ASCII) case: "c" and C are one alias there.
        auto same = [](const std::string &a, const std::string &b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
            });
        };
        // Siblings not yet resolved still have an empty sqliteAlias, so only the sources already
        // named, here and in every enclosing scope, can clash.
        auto taken = [&](const std::string &alias) {
            for (const auto &s : siblings)
                if (same(s.sqliteAlias, alias))
                    return true;
            for (const Scope *sc = outer; sc; sc = sc->parent)
                for (const auto &s : *sc->from)
                    if (same(s.sqliteAlias, alias))
                        return true;
            return false;
        };
        std::string alias = wanted;
        // Suffixes start at 2: when "E" and "E%2" are both taken, the source becomes "E%3".
        for (int n = 2; taken(alias); ++n)
            alias = wanted + "%" + std::to_string(n);
        return alias;
    }

    void resolveTable(FromItem &item) {
        // DUAL without a schema is built in: one DUMMY VARCHAR2(1) column and no catalog info.
        // insert and modify refuse it because info stays null.
        if (item.schema.empty() && item.table == "DUAL") {
            item.columns = {{"DUMMY", ColumnType::varchar2(1)}};
            return;
        }
        item.info = catalog_.findTable(item.schema, item.table);
        if (!item.info)
            oraError("ORA-00942: table or view does not exist", item.pos);
        item.columns = item.info->columns;
    }

    void source(FromItem &item, const std::vector<FromItem> &siblings, Scope *outer) {
        // The sub-select is analysed fully first, so its result columns are known when this
        // select's names are resolved.
        if (item.subquery) {
            // A sub-select in FROM sees the enclosing query's scopes, not its sibling sources.
            query(*item.subquery, outer);
            item.columns = item.subquery->columns;
        } else {
            resolveTable(item);
        }
        // A table without an alias asks for its table name. An unaliased sub-select asks for an
        // empty name and gets a generated one.
        item.sqliteAlias =
            uniqueAlias(item.alias.empty() && !item.subquery ? item.table : item.alias, siblings, outer);
    }

    // ---------------------------------------------------------------- queries
    void query(Query &q, Scope *outer) {
        // ORDER BY belongs to the whole query. select resolves it only when there is a single
        // branch; compoundOrder handles it otherwise.
        for (auto &s : q.selects)
            select(s, outer, q.selects.size() == 1 ? &q : nullptr);
        // Result column names come from the first branch only; later branches must yield the same
        // count, and their types are merged column by column.
        const auto &first = q.selects.front();
        q.columns.clear();
        for (const auto &item : first.items)
            for (const auto &out : item.outputs)
                q.columns.push_back({out.name, out.type});
        for (std::size_t i = 1; i < q.selects.size(); ++i) {
            std::size_t n = 0;
            for (const auto &item : q.selects[i].items)
                n += item.outputs.size();
            if (n != q.columns.size())
                oraError("ORA-01789: query block has incorrect number of result columns", q.selects[i].pos);
            std::size_t k = 0;
            for (const auto &item : q.selects[i].items)
                for (const auto &out : item.outputs) {
                    q.columns[k].type = ColumnType::merge(q.columns[k].type, out.type);
                    ++k;
                }
        }
        if (q.selects.size() > 1)
            compoundOrder(q);
    }

    // In a UNION-style query, ORDER BY may only give a position or a result column's name. A name
    // is replaced by its 1-based position: with columns A, B, ORDER BY B becomes ORDER BY 2. Only
    // the last name part is compared.
    void compoundOrder(Query &q) {
        for (auto &item : q.orderBy) {
            Expr &e = *item.expr;
            if (e.kind == Expr::Kind::Number)
                continue;
            if (e.kind == Expr::Kind::Column) {
                const std::string &name = e.names.back();
                for (std::size_t i = 0; i < q.columns.size(); ++i) {
                    if (q.columns[i].name == name) {
                        auto pos = std::make_unique<Expr>(Expr::Kind::Number);
                        pos->text = std::to_string(i + 1);
                        pos->pos = e.pos;
                        item.expr = std::move(pos);
                        break;
                    }
                }
                // The inner loop replaced the expression only when a result column matched. An
                // unmatched name falls through to the error below.
                if (item.expr->kind == Expr::Kind::Number)
                    continue;
            }
            // Reached by any expression that is neither a number nor a column name, and by a name
            // that no result column has.
            oraError("ORA-01785: ORDER BY item must be the number of a SELECT-list expression", e.pos);
        }
    }

    void select(Select &s, Scope *outer, Query *single) {
        Scope scope{&s, &s.from, outer, nullptr};
        bool ansi = false;
        // Keeps the order as written, because outerJoins may reorder s.from and expandStar must
        // still list columns in this order.
        for (std::size_t i = 0; i < s.from.size(); ++i)
            s.from[i].writtenIndex = static_cast<int>(i);
        for (auto &item : s.from) {
            // Sources get the outer scope, not this select, so one source of a FROM cannot read
            // another.
            source(item, s.from, outer);
            ansi = ansi || item.join == FromItem::Join::Inner || item.join == FromItem::Join::Left;
        }
        // ON conditions are resolved only after every source is, so they may name any source of
        // this select.
        for (auto &item : s.from)
            if (item.on)
                expr(*item.on, scope);
        if (s.where) {
            expr(*s.where, scope);
            // Must follow expr on WHERE: sourcesOf depends on the sourceIndex and scopeDepth that
            // column() records.
            outerJoins(s, ansi);
        }
        for (auto &g : s.groupBy)
            expr(*g, scope);
        if (s.having)
            expr(*s.having, scope);
        for (auto &item : s.items)
            selectItem(item, scope);
        if (single) {
            Scope orderScope = scope;
            orderScope.outputs = &s.items;
            // Positions are left as they are. Names of aliased output columns become output
            // references. Anything else is resolved against the sources, with the outputs added to
            // the scope.
            for (auto &o : single->orderBy) {
                if (o.expr->kind == Expr::Kind::Number)
                    continue;
                if (orderByOutput(*o.expr, s.items))
                    continue;
                expr(*o.expr, orderScope);
            }
        }
        // Runs last, once every expression, ORDER BY included, has its type and aggregate flags.
        checkGrouping(s, single ? &single->orderBy : nullptr);
    }

    // ORDER BY NAME, where NAME is an output column, sorts by that column.
    static bool orderByOutput(Expr &e, const std::vector<SelectItem> &items) {
        // Matches only a one-part name, and only against items with an alias. An unaliased column
        // of the same name is resolved against the sources instead.
        if (e.kind != Expr::Kind::Column || e.names.size() != 1)
            return false;
        for (const auto &item : items) {
            if (item.expr->kind == Expr::Kind::Star)
                continue;
            for (const auto &out : item.outputs)
                if (out.name == e.names[0] && !item.alias.empty()) {
                    e.pseudo = "OUTPUT";
                    e.columnName = out.name;
                    e.type = out.type;
                    return true;
                }
        }
        return false;
    }

    void selectItem(SelectItem &item, Scope &scope) {
        Expr &e = *item.expr;
        if (e.kind == Expr::Kind::Star) {
            expandStar(item, scope);
            return;
        }
        expr(e, scope);
        // The output name is the alias, else the bare column's last part, else the expression's
        // own text. Pseudo columns such as SYSDATE take the last course.
        SelectItem::Output out;
        out.type = e.type;
        if (!item.alias.empty())
            out.name = item.alias;
        else if (e.kind == Expr::Kind::Column && e.pseudo.empty())
            out.name = e.names.back();
        else
            out.name = derivedName(e);
        item.outputs.push_back(std::move(out));
    }

    // The name Oracle gives an unnamed expression: its text, blanks removed, upper case outside quotes.
    std::string derivedName(const Expr &e) const {
        // Works from the expression's byte offsets in the original SQL text. Example: nvl( a , 'x
        // y') becomes NVL(A,'x y'): blanks outside quotes are dropped, quoted text is kept as
        // written, and non-ASCII bytes are not upper-cased.
        const std::string_view text = sqlText_.substr(e.pos.begin, e.pos.end - e.pos.begin);
        std::string name;
        char quote = 0;
        for (char c : text) {
            if (quote) {
                name += c;
                if (c == quote)
                    quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
                name += c;
            } else if (!std::isspace(static_cast<unsigned char>(c))) {
                const auto byte = static_cast<unsigned char>(c);
                name += byte < 0x80 ? static_cast<char>(std::toupper(byte)) : c;
            }
        }
        // At most 128 bytes, cut where a character starts so that the name stays UTF-8.
        std::size_t cut = std::min<std::size_t>(name.size(), 128);
        // When byte 128 is in the middle of a character, the cut moves back to that character's
        // first byte, so the name is shorter than 128 bytes rather than broken.
        while (cut < name.size() && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        return name.substr(0, cut);
    }

    void expandStar(SelectItem &item, Scope &scope) {
        const Expr &star = *item.expr;
        // The (+) rewrite may have moved sources; a star lists them as the statement wrote them.
        std::vector<const FromItem *> written;
        for (const auto &src : *scope.from)
            written.push_back(&src);
        std::sort(written.begin(), written.end(),
                  [](const FromItem *a, const FromItem *b) { return a->writtenIndex < b->writtenIndex; });
        bool found = false;
        for (const FromItem *source : written) {
            const FromItem &src = *source;
            // A bare * matches every source. A.* matches the source whose refName() is A. S.T.*
            // matches only unaliased sources with that schema and table.
            bool match = star.names.empty();
            if (star.names.size() == 1)
                match = src.refName() == star.names[0];
            else if (star.names.size() == 2)
                match = src.alias.empty() && src.schema == star.names[0] && src.table == star.names[1];
            if (!match)
                continue;
            found = true;
            for (const auto &col : src.columns)
                item.outputs.push_back({col.name, col.type, src.sqliteAlias, col.name, {}});
        }
        if (!found)
            oraError("ORA-00904: " + quotedPath(star.names) + ": invalid identifier", star.pos);
    }

    // ---------------------------------------------------------------- (+) joins
    static void conjuncts(ExprPtr &e, std::vector<ExprPtr> &out) {
        // Flattens nested ANDs into a list, moving each conjunct out of the tree. The caller then
        // replaces the emptied WHERE.
        if (e->kind == Expr::Kind::Binary && e->text == "AND") {
            conjuncts(e->args[0], out);
            conjuncts(e->args[1], out);
        } else {
            out.push_back(std::move(e));
        }
    }

    static bool hasMark(const Expr &e) {
        // True when any column reference anywhere in the expression carries (+).
        if (e.kind == Expr::Kind::Column && e.outerJoin)
            return true;
        for (const auto &a : e.args)
            if (hasMark(*a))
                return true;
        return false;
    }

    // Sources of this select that a condition marks with (+) and those it reads unmarked.
    static void sourcesOf(const Expr &e, bool underOr, std::set<int> &marked, std::set<int> &plain) {
        // Only columns of this select (scope depth 0) count. A (+) on a column of an enclosing
        // select is ORA-01705. A (+) anywhere below an OR or IN is ORA-01719, since orHere is
        // passed to every descendant.
        if (e.kind == Expr::Kind::Column && e.sourceIndex >= 0 && e.scopeDepth == 0) {
            if (e.outerJoin) {
                if (underOr)
                    oraError("ORA-01719: outer join operator (+) not allowed in operand of OR or IN", e.pos);
                marked.insert(e.sourceIndex);
            } else {
                plain.insert(e.sourceIndex);
            }
        } else if (e.kind == Expr::Kind::Column && e.outerJoin) {
            oraError("ORA-01705: an outer join cannot be specified on a correlation column", e.pos);
        }
        const bool orHere = underOr || (e.kind == Expr::Kind::Binary && e.text == "OR") || e.kind == Expr::Kind::In;
        for (const auto &a : e.args)
            sourcesOf(*a, orHere, marked, plain);
    }

    // Builds a left-deep chain: [a, b, c] gives ((a AND b) AND c). An empty list gives null, which
    // leaves WHERE empty when every conjunct moved into an ON.
    static ExprPtr andOf(std::vector<ExprPtr> &parts) {
        ExprPtr result;
        for (auto &p : parts) {
            if (!result) {
                result = std::move(p);
                continue;
            }
            auto both = std::make_unique<Expr>(Expr::Kind::Binary);
            both->text = "AND";
            both->pos = result->pos;
            both->args.push_back(std::move(result));
            both->args.push_back(std::move(p));
            result = std::move(both);
        }
        return result;
    }

    void outerJoins(Select &s, bool ansi) {
        // Without any (+), the WHERE and the source order stay exactly as written.
        if (!hasMark(*s.where))
            return;
        if (ansi)
            oraError("ORA-25156: old style outer join (+) cannot be used with ANSI joins", s.where->pos);
        std::vector<ExprPtr> parts;
        conjuncts(s.where, parts);
        const int n = static_cast<int>(s.from.size());
        std::vector<std::vector<ExprPtr>> on(n);
        std::vector<std::set<int>> needs(n);
        std::vector<bool> outer(n, false);
        std::vector<ExprPtr> rest;
        for (auto &p : parts) {
            std::set<int> marked, plain;
            sourcesOf(*p, false, marked, plain);
            // A conjunct without (+) stays in WHERE.
            if (marked.empty()) {
                rest.push_back(std::move(p));
                continue;
            }
            if (marked.size() > 1)
                oraError("ORA-01468: a predicate may reference only one outer-joined table", p->pos);
            // Example: WHERE a.id = b.id(+) AND b.x(+) = 1. Both conjuncts go to b's ON, b becomes
            // outer, and b needs a, because a is read unmarked.
            const int target = *marked.begin();
            plain.erase(target);
            outer[target] = true;
            needs[target].insert(plain.begin(), plain.end());
            on[target].push_back(std::move(p));
        }
        // Inner sources keep their order; each outer one follows the sources its conditions read.
        std::vector<int> order;
        std::vector<bool> placed(n, false);
        // Inner sources come first, in their written order, and are placed at once.
        for (int i = 0; i < n; ++i)
            if (!outer[i]) {
                order.push_back(i);
                placed[i] = true;
            }
        // Every source being marked leaves nothing for the outer ones to join to.
        if (order.empty())
            oraError("ORA-01416: two tables cannot be outer-joined to each other", s.pos);
        // Each pass takes the lowest-numbered unplaced source whose needs are all placed, then
        // rescans from the start. Outer sources that need each other are never placed.
        for (bool progress = true; progress;) {
            progress = false;
            for (int i = 0; i < n; ++i) {
                if (placed[i] || !std::all_of(needs[i].begin(), needs[i].end(), [&](int d) { return placed[d]; }))
                    continue;
                order.push_back(i);
                placed[i] = true;
                progress = true;
                break;
            }
        }
        // Some outer source could not be placed, because its needs form a cycle.
        if (static_cast<int>(order.size()) != n)
            oraError("ORA-01416: two tables cannot be outer-joined to each other", s.pos);
        std::vector<FromItem> from;
        for (int i : order) {
            FromItem item = std::move(s.from[i]);
            if (outer[i]) {
                // An outer source becomes a LEFT join whose ON is the AND of its conjuncts.
                item.join = FromItem::Join::Left;
                item.on = andOf(on[i]);
            }
            from.push_back(std::move(item));
        }
        s.from = std::move(from);
        s.where = andOf(rest);
    }

    // ---------------------------------------------------------------- expressions
    void expr(Expr &e, Scope &scope) {
        // Sets e.type, and the conversion of operands where Oracle would convert implicitly. A
        // NULL literal keeps its default type.
        switch (e.kind) {
        case Expr::Kind::Number:
            e.type = ColumnType::number();
            break;
        case Expr::Kind::String:
            // A text literal is CHAR of its length in characters: 'abé' gives CHAR(3).
            e.type = ColumnType::fixedChar(utf8Length(e.text));
            break;
        case Expr::Kind::Null:
            break;
        case Expr::Kind::Bind:
            // Unknown unless bound with a type: then the value's use decides, as for a text.
            for (const auto &[name, type] : parameterTypes_)
                if (name == e.text)
                    e.type = type;
            break;
        case Expr::Kind::DateLiteral:
            e.type = ColumnType::date();
            break;
        case Expr::Kind::Column:
            column(e, scope);
            break;
        case Expr::Kind::Star:
            // unsupported throws, so this case never falls into the next one.
            unsupported("'*' here", e.pos);
        case Expr::Kind::Unary:
            expr(*e.args[0], scope);
            // NOT leaves the type unset. A sign gives NUMBER and refuses a DATE.
            if (e.text != "NOT") {
                noDate(*e.args[0], "date arithmetic");
                e.type = ColumnType::number();
            }
            break;
        case Expr::Kind::Binary:
            binary(e, scope);
            break;
        case Expr::Kind::Function:
            function(e, scope);
            break;
        case Expr::Kind::Case:
            caseExpr(e, scope);
            break;
        case Expr::Kind::In:
            for (auto &a : e.args)
                expr(*a, scope);
            // IN with a sub-select must yield one column, and the probe is matched as for =. A
            // list compares the probe with each item in turn.
            if (e.subquery) {
                subquery(*e.subquery, scope);
                if (e.subquery->columns.size() != 1)
                    oraError("ORA-00913: too many values", e.subquery->pos);
                inSubquery(*e.args[0], *e.subquery);
            } else {
                for (std::size_t i = 1; i < e.args.size(); ++i)
                    compare(*e.args[0], *e.args[i]);
            }
            break;
        case Expr::Kind::Exists:
            subquery(*e.subquery, scope);
            break;
        case Expr::Kind::Between:
            for (auto &a : e.args)
                expr(*a, scope);
            compare(*e.args[0], *e.args[1]);
            compare(*e.args[0], *e.args[2]);
            break;
        case Expr::Kind::Like:
            for (auto &a : e.args) {
                expr(*a, scope);
                toText(*a);
            }
            break;
        case Expr::Kind::IsNull:
            expr(*e.args[0], scope);
            break;
        case Expr::Kind::Subquery:
            // A scalar sub-select must yield one column, and its type is the expression's type.
            subquery(*e.subquery, scope);
            if (e.subquery->columns.size() != 1)
                oraError("ORA-00913: too many values", e.subquery->pos);
            e.type = e.subquery->columns[0].type;
            break;
        }
    }

    // Passing the current scope as the outer one lets the sub-select read this select's columns.
    // column() then records a depth above 0.
    void subquery(Query &q, Scope &scope) { query(q, &scope); }

    static void noDate(const Expr &e, const char *what) {
        // The message names the construct and its position, as for other unsupported SQL.
        if (e.type.kind == Kind::Date)
            unsupported(what, e.pos);
    }

    // A value used where Oracle wants text: a DATE is written under the session's date format.
    static void toText(Expr &e) {
        if (e.type.kind == Kind::Date)
            e.conversion = "ora_date_to_char";
    }

    static bool isNumberOrDate(const ColumnType &t) { return t.kind == Kind::Number || t.kind == Kind::Date; }

    // The conversion that brings a value of type `from` to type `to` where Oracle makes the two
    // agree before comparing them; empty when none is needed. A bind (Unknown) becomes a DATE
    // the way a text does; a NUMBER and a DATE are refused (ORA-00932).
    static std::string comparable(const ColumnType &from, const ColumnType &to, const Position &pos) {
        const Kind f = from.kind;
        const bool text = from.isText();
        switch (to.kind) {
        case Kind::Date:
            if (f == Kind::Number)
                oraError("ORA-00932: inconsistent datatypes: expected DATE got NUMBER", pos);
            // A bind (Unknown) compared with a DATE is converted with ora_as_date. Compared with a
            // NUMBER, it gets no conversion.
            return text || f == Kind::Unknown ? "ora_as_date" : "";
        case Kind::Number:
            if (f == Kind::Date)
                oraError("ORA-00932: inconsistent datatypes: expected NUMBER got DATE", pos);
            return text ? "ora_to_number" : "";
        case Kind::Varchar2:
        case Kind::Char:
        case Kind::Clob:
            return f == Kind::Number ? "ora_to_char" : f == Kind::Date ? "ora_date_to_char" : "";
        default:
            return {};
        }
    }

    static void convertTo(Expr &value, const ColumnType &target) {
        // A NULL literal needs no conversion. An empty result leaves any conversion set before
        // unchanged.
        if (value.kind == Expr::Kind::Null)
            return;
        if (std::string c = comparable(value.type, target, value.pos); !c.empty())
            value.conversion = std::move(c);
    }

    // Oracle's implicit conversions between the two sides of a comparison: the text side takes
    // the type of the NUMBER or DATE side.
    static void compare(Expr &a, Expr &b) {
        // Example: CHAR column = NUMBER column gives the CHAR side ora_to_number. When both sides
        // are text, nothing is converted. A NUMBER against a DATE raises ORA-00932.
        if (isNumberOrDate(a.type))
            convertTo(b, a.type);
        if (isNumberOrDate(b.type))
            convertTo(a, b.type);
    }

    // x IN (SELECT y ...): as x = y, with y converted in every branch of the sub-select.
    static void inSubquery(Expr &probe, Query &q) {
        // convertTo marks the probe but does not change its type. A text probe against a NUMBER
        // column therefore stops at the return below. A NUMBER probe against a text column gives
        // every non-NULL output of every branch ora_to_number.
        if (isNumberOrDate(q.columns[0].type))
            convertTo(probe, q.columns[0].type);
        if (!isNumberOrDate(probe.type))
            return;
        for (auto &branch : q.selects) {
            for (auto &item : branch.items) {
                for (auto &out : item.outputs)
                    if (item.expr->kind != Expr::Kind::Null)
                        if (std::string c = comparable(out.type, probe.type, item.expr->pos); !c.empty())
                            out.conversion = std::move(c);
            }
        }
    }

    // The conversion that makes a value of type `from` fit `target` (NVL's second argument,
    // DECODE's results, an inserted value); empty when none is needed.
    static std::string assignment(const ColumnType &from, const ColumnType &target) {
        // Unlike comparable, this refuses nothing. A NUMBER into a DATE gets no conversion. A bind
        // or text into a DATE gets ora_as_date.
        const Kind f = from.kind;
        if (target.kind == Kind::Date && f != Kind::Date && f != Kind::Number)
            return "ora_as_date";
        if (target.kind == Kind::Number && from.isText())
            return "ora_to_number";
        if (target.isText() && f == Kind::Date)
            return "ora_date_to_char";
        if (target.isText() && f == Kind::Number)
            return "ora_to_char";
        return {};
    }

    static void assignTo(Expr &value, const ColumnType &target) {
        // NULL literals fit any type unchanged.
        if (value.kind == Expr::Kind::Null)
            return;
        if (std::string c = assignment(value.type, target); !c.empty())
            value.conversion = std::move(c);
    }

    void binary(Expr &e, Scope &scope) {
        // Operands are typed first, since the operator's rules depend on their types.
        expr(*e.args[0], scope);
        expr(*e.args[1], scope);
        const std::string &op = e.text;
        // AND and OR set no type of their own.
        if (op == "AND" || op == "OR")
            return;
        if (op == "||") {
            int length = 0;
            bool clob = false;
            for (auto &a : e.args) {
                toText(*a);
                const ColumnType &t = a->type;
                clob = clob || t.kind == Kind::Clob;
                // The length is a sum, capped at 4000: text adds its length, a DATE 75, a bind 0,
                // anything else 40. VARCHAR2(10) || NUMBER gives VARCHAR2(50). Any CLOB operand
                // makes the result a CLOB.
                length += t.isText() ? t.length : t.kind == Kind::Date ? 75 : t.kind == Kind::Unknown ? 0 : 40;
            }
            e.type = clob ? ColumnType::clob() : ColumnType::varchar2(std::min(length, 4000));
            return;
        }
        if (op == "+" || op == "-" || op == "*" || op == "/") {
            // Date arithmetic is refused outright. Text operands are converted to numbers, and the
            // result is NUMBER.
            noDate(*e.args[0], "date arithmetic");
            noDate(*e.args[1], "date arithmetic");
            for (auto &a : e.args)
                if (a->type.isText())
                    a->conversion = "ora_to_number";
            e.type = ColumnType::number();
            return;
        }
        // Every other operator is a comparison.
        compare(*e.args[0], *e.args[1]);
    }

    void column(Expr &e, Scope &scope) {
        const auto &names = e.names;
        // Search this select's sources, then the enclosing ones.
        int depth = 0;
        for (Scope *s = &scope; s; s = s->parent, ++depth) {
            // A name of more than three parts can only be a routine, so the source search is
            // skipped.
            if (names.size() > 3)
                break;
            int hits = 0;
            for (std::size_t i = 0; i < s->from->size(); ++i) {
                FromItem &src = (*s->from)[i];
                // Two parts name a source by refName(). Three parts name an unaliased source by
                // schema and table. One part is looked for in every source.
                bool sourceMatch = false;
                if (names.size() == 2)
                    sourceMatch = src.refName() == names[0];
                else if (names.size() == 3)
                    sourceMatch = src.alias.empty() && src.schema == names[0] && src.table == names[1];
                else
                    sourceMatch = true;
                if (!sourceMatch)
                    continue;
                const ColumnInfo *col = nullptr;
                for (const auto &c : src.columns)
                    if (c.name == names.back()) {
                        col = &c;
                        break;
                    }
                // A qualified name whose source lacks the column fails at once. An unqualified one
                // goes on to the other sources.
                if (!col) {
                    if (names.size() > 1)
                        oraError("ORA-00904: " + quotedPath(names) + ": invalid identifier", e.pos);
                    continue;
                }
                // Two sources of the same scope with the column make an ambiguity error. An
                // enclosing scope is searched only when this one has no hit.
                if (++hits > 1)
                    oraError("ORA-00918: column ambiguously defined", e.pos);
                e.type = col->type;
                e.sourceAlias = src.sqliteAlias;
                e.columnName = col->name;
                e.sourceIndex = static_cast<int>(i);
                e.scopeDepth = depth;
            }
            if (hits == 1)
                return;
        }
        // SYSDATE and USER count only when no source has a column of that name.
        if (names.size() == 1 && (names[0] == "SYSDATE" || names[0] == "USER")) {
            e.pseudo = names[0];
            e.type = names[0] == "SYSDATE" ? ColumnType::date() : ColumnType::varchar2(30);
            if (e.outerJoin)
                unsupported("(+) on " + names[0], e.pos);
            return;
        }
        // A server routine called without parentheses.
        std::string qualified;
        for (std::size_t i = 0; i < names.size(); ++i)
            qualified += (i ? "." : "") + names[i];
        // Only a function that needs no arguments can be called without parentheses. The
        // expression is turned into a function call.
        if (const RoutineInfo *r = catalog_.findRoutine(qualified); r && !r->isProcedure && r->minArguments == 0) {
            e.kind = Expr::Kind::Function;
            e.text = qualified;
            e.routine = r;
            e.type = r->returnType;
            if (e.outerJoin)
                unsupported("(+) on a function", e.pos);
            return;
        }
        oraError("ORA-00904: " + quotedPath(names) + ": invalid identifier", e.pos);
    }

    void caseExpr(Expr &e, Scope &scope) {
        // Arguments are laid out as [operand], WHEN/THEN pairs, [ELSE]. CASE x WHEN 1 THEN 'a'
        // ELSE 'bc' END has args x, 1, 'a', 'bc': first is 1 and pairsEnd is 3, so x is compared
        // with 1, and 'a' and 'bc' are merged into the result.
        for (auto &a : e.args)
            expr(*a, scope);
        const std::size_t first = e.hasOperand ? 1 : 0;
        const std::size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        ColumnType result;
        for (std::size_t i = first; i + 1 < pairsEnd; i += 2) {
            if (e.hasOperand)
                compare(*e.args[0], *e.args[i]);
            result = ColumnType::merge(result, e.args[i + 1]->type);
        }
        if (e.hasElse)
            result = ColumnType::merge(result, e.args.back()->type);
        e.type = result;
    }

    void function(Expr &e, Scope &scope) {
        if (e.analytic) {
            for (auto &p : e.partition)
                expr(*p, scope);
            for (auto &o : e.order)
                expr(*o.expr, scope);
        }
        const int argc = static_cast<int>(e.args.size());
        // A '*' argument is allowed only as COUNT(*).
        for (auto &a : e.args)
            if (a->kind != Expr::Kind::Star)
                expr(*a, scope);
            else if (!(e.text == "COUNT" && argc == 1))
                unsupported("'*' here", a->pos);
        // A qualified name, or one that is not built in, must be a catalog function taking that
        // many arguments, without OVER.
        if (e.names.size() > 1 || !kBuiltins.contains(e.text)) {
            const RoutineInfo *r = catalog_.findRoutine(e.text);
            if (!r || r->isProcedure)
                oraError("ORA-00904: \"" + e.text + "\": invalid identifier", e.pos);
            if (argc < r->minArguments || argc > r->maxArguments)
                oraError("ORA-06553: PLS-306: wrong number or types of arguments in call to '" + e.text + "'", e.pos);
            if (e.analytic)
                unsupported("OVER on " + e.text, e.pos);
            e.routine = r;
            e.type = r->returnType;
            routineArguments(e.args, *r);
            return;
        }
        const Builtin &b = kBuiltins.at(e.text);
        if (argc < b.minArgs || argc > b.maxArgs)
            oraError("ORA-00909: invalid number of arguments", e.pos);
        if (e.analytic && !b.aggregate)
            unsupported("OVER on " + e.text, e.pos);
        if (e.text == "ROW_NUMBER" && !e.analytic)
            oraError("ORA-30484: missing window specification for this function", e.pos);
        if (e.text == "WM_CONCAT" && e.analytic)
            unsupported("OVER on WM_CONCAT", e.pos);
        if (e.distinct && !b.aggregate)
            oraError("ORA-30482: DISTINCT option not allowed for this function", e.pos);
        if (e.distinct && e.analytic)
            unsupported("DISTINCT in an analytic function", e.pos);
        // With OVER, even SUM is not an aggregate for grouping. ROW_NUMBER is always analytic, so
        // it is never an aggregate.
        e.aggregate = b.aggregate && !e.analytic;

        auto &args = e.args;
        auto textLength = [](const Expr &a) {
            const ColumnType &t = a.type;
            return t.isText() ? t.length : t.kind == Kind::Date ? 75 : 40;
        };
        // Only a numeric literal gives a length, and a negative one counts as 0. SUBSTR(name, 1,
        // 5) on VARCHAR2(30) gives min(30, 5) = 5; with a non-literal length it stays 30.
        auto literalInt = [](const Expr &a, int fallback) {
            return a.kind == Expr::Kind::Number ? std::max(0, std::atoi(a.text.c_str())) : fallback;
        };
        const std::string &f = e.text;
        if (f == "UPPER" || f == "LOWER" || f == "TRIM" || f == "LTRIM" || f == "RTRIM") {
            toText(*args[0]);
            e.type = args[0]->type.kind == Kind::Clob ? ColumnType::clob() : ColumnType::varchar2(textLength(*args[0]));
        } else if (f == "SUBSTR") {
            toText(*args[0]);
            const int len = textLength(*args[0]);
            e.type = ColumnType::varchar2(argc == 3 ? std::min(len, literalInt(*args[2], len)) : len);
        } else if (f == "LPAD" || f == "RPAD") {
            toText(*args[0]);
            if (argc == 3)
                toText(*args[2]);
            // The padded length is the literal second argument, capped at 4000. A computed length
            // gives 4000.
            e.type = ColumnType::varchar2(std::min(literalInt(*args[1], 4000), 4000));
        } else if (f == "TO_CHAR") {
            const Kind k = args[0]->type.kind;
            e.type = k == Kind::Date ? ColumnType::varchar2(75)
                     : k == Kind::Number ? ColumnType::varchar2(40)
                     : k == Kind::Clob ? ColumnType::varchar2(4000)
                                       : ColumnType::varchar2(textLength(*args[0]));
        } else if (f == "TO_DATE") {
            e.type = ColumnType::date();
        } else if (f == "TO_NUMBER") {
            e.type = ColumnType::number();
        } else if (f == "NVL" || f == "COALESCE") {
            // The first argument decides the type; when it is a bind, the second one does. Each
            // later argument is converted to that type, and text lengths are merged.
            e.type = args[0]->type;
            if (e.type.kind == Kind::Unknown)
                e.type = args[1]->type;
            for (int i = 1; i < argc; ++i) {
                assignTo(*args[i], e.type);
                if (e.type.isText() && args[i]->type.isText())
                    e.type = ColumnType::merge(e.type, args[i]->type);
            }
        } else if (f == "DECODE") {
            e.type = decode(args);
        } else if (f == "COUNT" || f == "ROW_NUMBER") {
            e.type = ColumnType::number();
        } else if (f == "LENGTH" || f == "INSTR") {
            // Numbers count as the text Oracle writes for them: LENGTH(0.5) is 2 (".5").
            for (auto &a : args)
                if (a->type.kind == Kind::Date)
                    a->conversion = "ora_date_to_char";
                else if (!a->type.isText() && a->kind != Expr::Kind::Null)
                    a->conversion = "ora_to_char";
            // LENGTH and INSTR always give NUMBER, whatever their arguments.
            e.type = ColumnType::number();
        } else if (f == "SUM" || f == "AVG" || f == "ABS" || f == "ROUND") {
            for (auto &a : args) {
                noDate(*a, (f + " of a DATE").c_str());
                if (a->type.isText())
                    a->conversion = "ora_to_number";
            }
            e.type = ColumnType::number();
        } else if (f == "MIN" || f == "MAX") {
            // MIN and MAX keep their argument's type, DATE and text included.
            e.type = args[0]->type;
        } else if (f == "WM_CONCAT") {
            toText(*args[0]);
            e.type = ColumnType::clob();
        }
    }

    // DECODE(expr, search1, result1, ..., [default]). Oracle brings expr and every search to the type
    // of the first search that is not NULL (when that is a bind, to expr's type), and every result to
    // the type of the first result: text when that one is NULL. Returns the result type.
    static ColumnType decode(std::vector<ExprPtr> &args) {
        // Example: DECODE(code, 1, 'one', 2, 'two', 'other'), argc 6. Searches are NUMBER, so code
        // and each search are converted toward NUMBER. The results are 'one', 'two' and the
        // default, because argc is even. The first result's CHAR(3) is merged with the others and
        // then reported as VARCHAR2.
        const std::size_t argc = args.size();
        ColumnType searchType;
        for (std::size_t i = 1; i + 1 < argc; i += 2)
            if (args[i]->kind != Expr::Kind::Null) {
                searchType = args[i]->type;
                break;
            }
        if (searchType.kind == Kind::Unknown)
            searchType = args[0]->type;
        convertTo(*args[0], searchType);
        std::vector<Expr *> results;
        for (std::size_t i = 1; i + 1 < argc; i += 2) {
            convertTo(*args[i], searchType);
            results.push_back(args[i + 1].get());
        }
        if (argc % 2 == 0)
            results.push_back(args[argc - 1].get());

        ColumnType result;
        // A NULL first result makes the type VARCHAR2 of the longest non-NULL result: text counts
        // its length, a DATE 75, a NUMBER 40.
        if (results[0]->kind == Expr::Kind::Null) {
            int length = 0;
            for (const Expr *r : results)
                if (r->kind != Expr::Kind::Null)
                    length = std::max(length, r->type.isText()              ? r->type.length
                                              : r->type.kind == Kind::Date   ? 75
                                              : r->type.kind == Kind::Number ? 40
                                                                             : 0);
            result = ColumnType::varchar2(length);
        }
        for (Expr *r : results) {
            if (result.kind == Kind::Unknown)
                result = r->type;
            else
                assignTo(*r, result);
            if (result.isText() && r->type.isText())
                result = ColumnType::merge(result, r->type);
        }
        // A CHAR result is reported as VARCHAR2 of the same length.
        if (result.kind == Kind::Char)
            result = ColumnType::varchar2(result.length);
        return result;
    }

    // ---------------------------------------------------------------- other statements
    void insert(Statement &st) {
        // DUAL resolves without catalog info, so it is refused just below.
        resolveTable(st.target);
        st.target.sqliteAlias = st.target.table;
        if (!st.target.info)
            oraError("ORA-00942: table or view does not exist", st.target.pos);
        std::vector<const ColumnInfo *> targets;
        // Without a column list, every column of the table is a target, in the catalog's order.
        if (st.columns.empty()) {
            for (const auto &c : st.target.columns)
                targets.push_back(&c);
        } else {
            for (const auto &name : st.columns) {
                const ColumnInfo *c = st.target.info->findColumn(name);
                if (!c)
                    oraError("ORA-00904: \"" + name + "\": invalid identifier", st.target.pos);
                targets.push_back(c);
            }
        }
        // Appends the targets' names as the catalog gives them, then erases everything before
        // them. ["a","b"] becomes ["a","b","A","B"] and then ["A","B"].
        for (const auto *c : targets)
            st.columns.push_back(c->name);
        st.columns.erase(st.columns.begin(), st.columns.end() - static_cast<long>(targets.size()));
        std::vector<FromItem> none;
        // VALUES sees no sources, so a plain column name there resolves only as SYSDATE, USER or a
        // routine.
        Scope scope{nullptr, &none, nullptr, nullptr};
        if (st.query) {
            query(*st.query, nullptr);
            if (st.query->columns.size() != targets.size())
                oraError(st.query->columns.size() > targets.size() ? "ORA-00913: too many values"
                                                                   : "ORA-00947: not enough values",
                         st.query->pos);
            // Each selected value is stored as its column's type, in every branch.
            for (auto &branch : st.query->selects) {
                std::size_t k = 0;
                for (auto &item : branch.items)
                    for (auto &out : item.outputs) {
                        // Every non-NULL output takes assignment's result toward its column. An
                        // empty result clears any conversion set by the analysis before.
                        if (item.expr->kind != Expr::Kind::Null)
                            out.conversion = assignment(out.type, targets[k]->type);
                        ++k;
                    }
            }
            return;
        }
        if (st.values.size() != targets.size())
            oraError(st.values.size() > targets.size() ? "ORA-00913: too many values" : "ORA-00947: not enough values",
                     st.target.pos);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            expr(*st.values[i], scope);
            assignTo(*st.values[i], targets[i]->type);
        }
    }

    // The target is moved into a one-source list so that column() can search it through the scope.
    // It is moved back once WHERE is resolved.
    void modify(Statement &st) {
        resolveTable(st.target);
        st.target.sqliteAlias = st.target.alias.empty() ? st.target.table : st.target.alias;
        if (!st.target.info)
            oraError("ORA-00942: table or view does not exist", st.target.pos);
        std::vector<FromItem> from;
        from.push_back(std::move(st.target));
        Scope scope{nullptr, &from, nullptr, nullptr};
        // SET column i takes values[i]: each value is typed in the target's scope and converted to
        // its column's type.
        for (std::size_t i = 0; i < st.columns.size(); ++i) {
            const ColumnInfo *c = from[0].info->findColumn(st.columns[i]);
            if (!c)
                oraError("ORA-00904: \"" + st.columns[i] + "\": invalid identifier", from[0].pos);
            expr(*st.values[i], scope);
            assignTo(*st.values[i], c->type);
        }
        if (st.where)
            expr(*st.where, scope);
        st.target = std::move(from[0]);
    }

    void calls(Statement &st) {
        // Arguments see no sources.
        std::vector<FromItem> none;
        Scope scope{nullptr, &none, nullptr, nullptr};
        for (auto &call : st.calls) {
            // Each call must name a catalog procedure and pass a number of arguments within its
            // bounds.
            call.routine = catalog_.findRoutine(call.name);
            if (!call.routine || !call.routine->isProcedure)
                oraError("ORA-06550: PLS-00201: identifier '" + call.name + "' must be declared", call.pos);
            const int argc = static_cast<int>(call.args.size());
            if (argc < call.routine->minArguments || argc > call.routine->maxArguments)
                oraError("ORA-06550: PLS-00306: wrong number or types of arguments in call to '" + call.name + "'",
                         call.pos);
            for (auto &a : call.args)
                expr(*a, scope);
            routineArguments(call.args, *call.routine);
        }
    }

    static void routineArguments(std::vector<ExprPtr> &args, const RoutineInfo &r) {
        // Only as many arguments as there are declared types are converted.
        for (std::size_t i = 0; i < args.size() && i < r.argumentTypes.size(); ++i)
            assignTo(*args[i], r.argumentTypes[i]);
    }

    const Catalog &catalog_;
    std::string_view sqlText_;
    const std::vector<std::pair<std::string, ColumnType>> &parameterTypes_;
    // Feeds uniqueAlias's generated names, so no two unnamed sources of one statement share an
    // alias.
    int generated_ = 0;
};

} // namespace

void analyze(Statement &statement, const Catalog &catalog, std::string_view sqlText,
             const std::vector<std::pair<std::string, ColumnType>> &parameterTypes) {
    // A fresh Analyzer for each call. When it throws, the statement may be left partly annotated.
    Analyzer a(catalog, sqlText, parameterTypes);
    a.statement(statement);
}

} // namespace r08::sql
