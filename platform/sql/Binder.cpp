/*
 * Resolves a parsed statement against the catalog: it finds every table, alias, column, routine
 * and sequence, gives each expression a type, and records the implicit conversions the printer
 * must apply. bind() makes a fresh Binder and dispatches on the statement kind. Each query binds
 * its WITH queries first, then each select: FROM sources, ON conditions, the ROWNUM limit, WHERE,
 * GROUP BY, HAVING, the select list and ORDER BY. Scopes link each select to the one enclosing it,
 * so column lookup walks outward for correlated references. Member flags (topQuery_,
 * sequencesAllowed_, rownumInList_, rownumUsed_, firstSequence_) carry context between calls and
 * are saved and restored around nested queries.
 */
#include "platform/sql/Binder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/core/Text.h"
#include "platform/sql/BuiltinFunctions.h"
#include "platform/sql/ImplicitConversions.h"
#include "platform/sql/TranslateError.h"

namespace r08::sql {

using namespace ast;

namespace {

using Kind = ColumnType::Kind;

// Every database error raised while binding goes through one of these two overloads, so the thrown
// TranslateError carries the offending node's line and column.
[[noreturn]] void oraError(const std::string &message, const Position &pos) {
    throw TranslateError(message, pos.line, pos.column);
}

[[noreturn]] void oraError(const DatabaseError &error, const Position &pos) {
    throw TranslateError(error, pos.line, pos.column);
}

// Used for constructs the translation refuses rather than give them a different meaning; it is
// kept apart from errors the database itself would report.
[[noreturn]] void unsupported(const std::string &construct, const Position &pos) {
    throw unsupportedConstruct(pos.line, pos.column, construct);
}

// Builds the name for an invalid-identifier message, each part quoted and joined by dots:
// {"T","X"} gives "T"."X" with each part in double quotes.
std::string quotedPath(const std::vector<std::string> &names) {
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i)
        s += (i ? "." : "") + ("\"" + names[i] + "\"");
    return s;
}

// One select's row sources. parent points to the enclosing select, so column() can search outward
// and count the depth. INSERT, UPDATE, DELETE and CALL use a scope with no select and a local
// source list.
struct Scope {
    Select *select = nullptr;
    std::vector<FromItem> *from = nullptr;
    Scope *parent = nullptr;
    // ORDER BY of a simple select may name the select's output columns.
    const std::vector<SelectItem> *outputs = nullptr;
};

// Holds references to the catalog, the SQL text and the parameter types, so it must not outlive
// the arguments of bind().
class Binder {
public:
    Binder(const Catalog &catalog, std::string_view sqlText,
           const std::vector<std::pair<std::string, ColumnType>> &parameterTypes)
        : catalog_(catalog), sqlText_(sqlText), parameterTypes_(parameterTypes) {}

    // topQuery_ is set just before the statement's own query, so that only this query may select
    // rows containing NEXTVAL or CURRVAL. SET ROLE has nothing to resolve.
    void statement(Statement &st) {
        switch (st.kind) {
        case Statement::Kind::Select:
            topQuery_ = true;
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
        // An unaliased sub-select gets a generated name. generated_ counts across the whole
        // statement, so each generated name is new.
        if (wanted.empty())
            wanted = "%sq" + std::to_string(++generated_);
        // SQLite matches names without regard to (ASCII) case: "c" and C are one alias there.
        auto taken = [&](const std::string &alias) {
            // A source's printedAlias is empty until source() assigns it. A clash is therefore
            // only possible with sources already named, and the first of two equal aliases keeps
            // its name.
            for (const auto &s : siblings)
                if (core::equalsIgnoringCase(s.printedAlias, alias))
                    return true;
            // Every enclosing scope up to the root is checked, because a sub-select at any depth
            // may name one of their sources.
            for (const Scope *sc = outer; sc; sc = sc->parent)
                for (const auto &s : *sc->from)
                    if (core::equalsIgnoringCase(s.printedAlias, alias))
                        return true;
            return false;
        };
        std::string alias = wanted;
        // Suffixes start at 2: two sources written as T print as T and T%2, and a third as T%3.
        for (int n = 2; taken(alias); ++n)
            alias = wanted + "%" + std::to_string(n);
        return alias;
    }

    // Lookup order: unqualified WITH names from innermost to outermost, then DUAL, then the
    // catalog. Only the catalog path sets info. This is why INSERT, UPDATE and DELETE on DUAL or
    // on a WITH name fail their info check.
    void resolveTable(FromItem &item) {
        // A name of a WITH clause hides a table of the same name, the innermost first.
        if (item.schema.empty())
            for (auto it = commonTables_.rbegin(); it != commonTables_.rend(); ++it)
                if ((*it)->name == item.table) {
                    item.commonTable = *it;
                    // These are the WITH query's bound result columns, already renamed by its
                    // column list in query().
                    item.columns = (*it)->query->columns;
                    return;
                }
        if (item.schema.empty() && item.table == "DUAL") {
            item.columns = {{"DUMMY", ColumnType::varchar2(1)}};
            return;
        }
        item.info = catalog_.findTable(item.schema, item.table);
        if (!item.info)
            oraError(errors::kTableNotFound, item.pos);
        item.columns = item.info->columns;
    }

    // A sub-select in FROM is bound with the enclosing scope as its outer scope, not this select's
    // scope. Its result columns then become the source's columns.
    void source(FromItem &item, const std::vector<FromItem> &siblings, Scope *outer) {
        if (item.subquery) {
            // A sub-select in FROM sees the enclosing query's scopes, not its sibling sources.
            query(*item.subquery, outer);
            item.columns = item.subquery->columns;
        } else {
            resolveTable(item);
        }
        // An unaliased named table asks for its table name. An unaliased sub-select passes an
        // empty name and gets a generated alias.
        item.printedAlias =
            uniqueAlias(item.alias.empty() && !item.subquery ? item.table : item.alias, siblings, outer);
    }

    // ---------------------------------------------------------------- queries
    void query(Query &q, Scope *outer) {
        // NEXTVAL and CURRVAL stand only in the rows a statement itself selects, stores or sets.
        const bool rows =
            std::exchange(topQuery_, false) && q.selects.size() == 1 && q.orderBy.empty() && !q.fetchFirst;
        // Nested queries (IN, EXISTS, scalar sub-selects) start with sequences forbidden. The
        // caller's setting is restored once the selects are bound.
        const bool enclosingSequences = std::exchange(sequencesAllowed_, false);
        // The WITH stack is cut back to this size further down, so this query's names go out of
        // scope when it ends.
        const std::size_t enclosingTables = commonTables_.size();
        for (auto &t : q.with) {
            // Each WITH query is bound before its own name is pushed, so a name cannot refer to
            // itself. It receives the same outer scope as the main query.
            query(*t.query, outer); // sees the names before it, not itself
            if (!t.columns.empty()) {
                // A column list must match the query's column count. It renames the query's result
                // columns, and resolveTable copies those renamed columns.
                if (t.columns.size() != t.query->columns.size())
                    oraError(errors::kWithColumnCount, t.pos);
                for (std::size_t i = 0; i < t.columns.size(); ++i)
                    t.query->columns[i].name = t.columns[i];
            }
            commonTables_.push_back(&t);
        }
        for (auto &s : q.selects)
            select(s, outer, q.selects.size() == 1 ? &q : nullptr, rows);
        sequencesAllowed_ = enclosingSequences;
        if (q.fetchFirst) {
            // A ROWNUM limit and FETCH FIRST in one query are refused, since the select can carry
            // only one limit. rowCount then types FETCH FIRST as a row count.
            if (q.selects.size() == 1 && q.selects[0].rownumLimit)
                unsupported("ROWNUM and FETCH FIRST in one query", q.fetchFirst->pos);
            rowCount(*q.fetchFirst);
        }
        commonTables_.resize(enclosingTables);
        // Result column names come from the first select only. Later branches must yield the same
        // number of outputs, star expansions included, and each position's type is merged across
        // branches.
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
                oraError(errors::kBranchColumnCount, q.selects[i].pos);
            std::size_t k = 0;
            for (const auto &item : q.selects[i].items)
                for (const auto &out : item.outputs) {
                    q.columns[k].type = ColumnType::merge(q.columns[k].type, out.type);
                    ++k;
                }
        }
        // A compound query's ORDER BY cannot bind expressions against any one select, so it is
        // reduced to column positions.
        if (q.selects.size() > 1)
            compoundOrder(q);
    }

    // Turns each ORDER BY name into the 1-based position of the first result column with that
    // name: for columns (ID, NAME), ORDER BY NAME becomes ORDER BY 2. Only the last part of a
    // qualified name is compared. Numbers are left as written, and any other expression is
    // refused.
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
                // After a replacement, item.expr is the new Number node. This check tells whether
                // the loop found a matching column.
                if (item.expr->kind == Expr::Kind::Number)
                    continue;
            }
            oraError(errors::kOrderByNotPosition, e.pos);
        }
    }

    // Order of binding: all sources first, so ON conditions can see every source of this select.
    // Then the ROWNUM limit, which must be cut out of WHERE before column() could reject ROWNUM
    // there. Then WHERE, GROUP BY, HAVING, the select list, and last ORDER BY, which may name
    // outputs.
    void select(Select &s, Scope *outer, Query *single, bool sequenceRows) {
        // ROWNUM is refused while binding ON, WHERE, GROUP BY and HAVING. The enclosing select
        // list's permission is restored after this select.
        const bool enclosingRownum = std::exchange(rownumInList_, false);
        Scope scope{&s, &s.from, outer, nullptr};
        for (auto &item : s.from)
            source(item, s.from, outer);
        for (auto &item : s.from)
            if (item.on)
                expr(*item.on, scope);
        rownumLimit(s, single);
        if (s.where)
            expr(*s.where, scope);
        for (auto &g : s.groupBy)
            expr(*g, scope);
        if (s.having)
            expr(*s.having, scope);
        // ROWNUM numbers the rows before any grouping: in a select list only where rows are not grouped.
        rownumInList_ = s.groupBy.empty() && !s.having && !s.distinct;
        // Sequences may stand only in the select list of the statement's own rows, and only when
        // those rows are not grouped or made distinct.
        sequencesAllowed_ = sequenceRows && s.groupBy.empty() && !s.having && !s.distinct;
        // Cleared for each select list, so the sequence error below points at the first sequence
        // of this list.
        firstSequence_ = nullptr;
        for (auto &item : s.items)
            selectItem(item, scope);
        sequencesAllowed_ = false;
        rownumInList_ = enclosingRownum;
        // A sequence beside a group function is refused at the sequence's position. The check
        // looks only through item arguments, not through sub-selects.
        if (firstSequence_ && std::any_of(s.items.begin(), s.items.end(),
                                          [](const SelectItem &i) { return holdsAggregate(*i.expr); }))
            oraError(errors::kSequenceNotAllowed, firstSequence_->pos);
        // rownumUsed_ is set by column() when ROWNUM is read in the list. A limit or a listed
        // ROWNUM next to a group function is refused; the flag is then cleared for the next
        // select.
        if ((s.rownumLimit || rownumUsed_) &&
            std::any_of(s.items.begin(), s.items.end(),
                        [](const SelectItem &i) { return holdsAggregate(*i.expr); }))
            unsupported("ROWNUM in a select of group functions", s.pos);
        rownumUsed_ = false;
        if (single) {
            Scope orderScope = scope;
            orderScope.outputs = &s.items;
            // Positions are left to the printer. Names of aliased outputs are marked by
            // orderByOutput, and anything else binds as an expression in this select's scope.
            for (auto &o : single->orderBy) {
                if (o.expr->kind == Expr::Kind::Number)
                    continue;
                if (orderByOutput(*o.expr, s.items))
                    continue;
                expr(*o.expr, orderScope);
            }
        }
    }

    // WHERE … AND ROWNUM <= n (or < n, = 1, n >= ROWNUM): the first n rows the select finds, taken out
    // of the condition and printed as a LIMIT. Where Oracle would count rows before a sort, a
    // grouping or another branch, the construct is refused rather than given another meaning.
    void rownumLimit(Select &s, Query *single) {
        // Without WHERE there is no ROWNUM comparison to take out.
        if (!s.where)
            return;
        std::vector<ExprPtr> conjuncts, kept;
        // WHERE is moved out and flattened, so ROWNUM is found only as a top-level conjunct.
        // Inside OR it stays in the condition, and column() refuses it later.
        splitAnd(std::move(s.where), conjuncts);
        for (auto &c : conjuncts) {
            const int side = rownumSide(*c);
            if (side < 0) {
                kept.push_back(std::move(c));
                continue;
            }
            if (s.rownumLimit)
                unsupported("ROWNUM compared twice", c->pos);
            if (!single)
                unsupported("ROWNUM <= n in a branch of a compound query", c->pos);
            if (!single->orderBy.empty())
                unsupported("ROWNUM <= n beside ORDER BY (sort in a sub-select, limit outside it)", c->pos);
            if (s.distinct || !s.groupBy.empty() || s.having)
                unsupported("ROWNUM <= n in a grouped or DISTINCT select", c->pos);
            Operator op = c->op;
            // Mirrors the comparison so it reads as ROWNUM op n: 10 > ROWNUM becomes ROWNUM < 10,
            // and 10 >= ROWNUM becomes ROWNUM <= 10.
            if (side == 1) // n >= ROWNUM
                op = op == Operator::GreaterOrEqual ? Operator::LessOrEqual
                     : op == Operator::Greater      ? Operator::Less
                                                    : op;
            // args[1 - side] is the operand that is not ROWNUM.
            ExprPtr bound = std::move(c->args[1 - side]);
            // A parameter is accepted only as ROWNUM <= :n. It becomes the limit as it is, typed
            // NUMBER by rowCount.
            if (bound->kind == Expr::Kind::Bind && op == Operator::LessOrEqual) {
                rowCount(*bound);
                s.rownumLimit = std::move(bound);
                continue;
            }
            if (bound->kind != Expr::Kind::Number)
                unsupported("ROWNUM compared with other than a number (or <= a parameter)", c->pos);
            // Row counts from literals: ROWNUM <= 3.7 gives floor 3, ROWNUM < 3.2 gives ceil 4
            // minus 1 = 3, ROWNUM < 3 gives 2, ROWNUM = 1 gives 1, and ROWNUM = 2 gives 0.
            const double n = std::strtod(bound->text.c_str(), nullptr);
            double rows = 0;
            switch (op) {
            case Operator::LessOrEqual:
                rows = std::floor(n);
                break;
            case Operator::Less:
                rows = std::ceil(n) - 1;
                break;
            case Operator::Equal:
                rows = n == 1 ? 1 : 0;
                break; // ROWNUM = 2 finds no first row
            default:
                unsupported("ROWNUM compared with " + std::string(operatorText(op)), c->pos);
            }
            // The literal node is reused as the limit. Its text becomes a whole number clamped to
            // 0..1e15, so ROWNUM < 0 (rows -1) prints as 0.
            bound->text = std::to_string(static_cast<long long>(std::clamp(rows, 0.0, 1e15)));
            bound->type = ColumnType::number();
            s.rownumLimit = std::move(bound);
        }
        // s.where was moved out above and starts empty. The kept conjuncts are rejoined left-deep,
        // and if ROWNUM was the only condition the select ends with no WHERE.
        for (auto &c : kept)
            s.where = s.where ? binaryAnd(std::move(s.where), std::move(c)) : std::move(c);
    }

    // Flattens a tree of ANDs in left-to-right order: (A AND B) AND C gives [A, B, C]. Other
    // nodes, OR included, stay whole.
    static void splitAnd(ExprPtr e, std::vector<ExprPtr> &out) {
        if (e->kind == Expr::Kind::Binary && e->op == Operator::And) {
            splitAnd(std::move(e->args[0]), out);
            splitAnd(std::move(e->args[1]), out);
            return;
        }
        out.push_back(std::move(e));
    }

    // The new node takes the left operand's position.
    static ExprPtr binaryAnd(ExprPtr a, ExprPtr b) {
        auto e = std::make_unique<Expr>(Expr::Kind::Binary);
        e->op = Operator::And;
        e->pos = a->pos;
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return e;
    }

    // 0 when `e` compares ROWNUM on the left, 1 on the right, -1 when it is no such comparison.
    static int rownumSide(const Expr &e) {
        // AND is already flattened, and a ROWNUM under OR is not a limit, so both give -1. Only a
        // bare, unqualified ROWNUM column counts as ROWNUM.
        if (e.kind != Expr::Kind::Binary || e.op == Operator::And || e.op == Operator::Or)
            return -1;
        const auto isRownum = [](const Expr &x) {
            return x.kind == Expr::Kind::Column && x.names.size() == 1 && x.names[0] == "ROWNUM";
        };
        return isRownum(*e.args[0]) ? 0 : isRownum(*e.args[1]) ? 1 : -1;
    }

    // A number of rows: a whole literal, or a parameter read as a NUMBER.
    static void rowCount(Expr &e) {
        // An untyped parameter becomes NUMBER. A literal becomes a whole count: "2.9" gives "2"
        // and "-5" gives "0". Anything else must already be NUMBER, so a text-typed parameter
        // raises inconsistent datatypes.
        if (e.kind == Expr::Kind::Bind && e.type.kind == Kind::Unknown)
            e.type = ColumnType::number();
        if (e.kind == Expr::Kind::Number)
            e.text = std::to_string(static_cast<long long>(
                std::clamp(std::floor(std::strtod(e.text.c_str(), nullptr)), 0.0, 1e15)));
        else if (e.type.kind != Kind::Number)
            oraError(inconsistentDatatypes("NUMBER", e.type.toString()), e.pos);
        e.type = ColumnType::number();
    }

    // Looks through args only, not through analytic PARTITION BY or ORDER BY lists or sub-selects.
    // An analytic call does not count, since function() leaves its aggregate flag false.
    static bool holdsAggregate(const Expr &e) {
        return e.aggregate ||
               std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr &a) { return holdsAggregate(*a); });
    }

    // ORDER BY NAME, where NAME is an output column, sorts by that column.
    static bool orderByOutput(Expr &e, const std::vector<SelectItem> &items) {
        // Only an unqualified name that matches an output with an explicit alias counts, as in
        // SELECT A+1 AS X ... ORDER BY X. An unaliased column name is bound as an ordinary column
        // instead.
        if (e.kind != Expr::Kind::Column || e.names.size() != 1)
            return false;
        for (const auto &item : items) {
            if (item.expr->kind == Expr::Kind::Star)
                continue;
            for (const auto &out : item.outputs)
                if (out.name == e.names[0] && !item.alias.empty()) {
                    // OutputColumn tells the printer to sort by the output's name rather than by a
                    // source column.
                    e.pseudo = Pseudo::OutputColumn;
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
        SelectItem::Output out;
        out.type = e.type;
        // Name order: the alias, then a plain column's last name part, then text derived from the
        // SQL. SYSDATE and a routine called without parentheses (turned into a Function) fall to
        // the derived name.
        if (!item.alias.empty())
            out.name = item.alias;
        else if (e.kind == Expr::Kind::Column && e.pseudo == Pseudo::None)
            out.name = e.names.back();
        else
            out.name = derivedName(e);
        item.outputs.push_back(std::move(out));
    }

    // The name Oracle gives an unnamed expression: its text, blanks removed, upper case outside quotes.
    std::string derivedName(const Expr &e) const {
        // pos.begin and pos.end must index into sqlText_, the same text the statement was parsed
        // from.
        const std::string_view text = sqlText_.substr(e.pos.begin, e.pos.end - e.pos.begin);
        std::string name;
        char quote = 0;
        for (char c : text) {
            // Quoted parts are copied as written, including their blanks and case, until the same
            // quote character closes them.
            if (quote) {
                name += c;
                if (c == quote)
                    quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
                name += c;
            } else if (!std::isspace(static_cast<unsigned char>(c))) {
                // Outside quotes, blanks are dropped and letters upper-cased: "a + b" gives "A+B".
                name += core::toUpperAscii(c);
            }
        }
        // At most 128 bytes, cut where a character starts so that the name stays UTF-8.
        std::size_t cut = std::min<std::size_t>(name.size(), 128);
        // Steps back over UTF-8 continuation bytes (10xxxxxx). If byte 128 continues a two-byte
        // character that starts at byte 127, the cut moves to 127.
        while (cut < name.size() && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        return name.substr(0, cut);
    }

    // An unqualified star matches every source. One name matches a source's alias or table name,
    // and two names match schema.table of an unaliased source. Each matching column becomes an
    // output printed with the source's printed alias.
    void expandStar(SelectItem &item, Scope &scope) {
        const Expr &star = *item.expr;
        // The binder runs before the (+) rewrite moves sources: a star lists them as written.
        bool found = false;
        for (const FromItem &src : *scope.from) {
            bool match = star.names.empty();
            if (star.names.size() == 1)
                match = src.refName() == star.names[0];
            else if (star.names.size() == 2)
                match = src.alias.empty() && src.schema == star.names[0] && src.table == star.names[1];
            if (!match)
                continue;
            found = true;
            for (const auto &col : src.columns)
                item.outputs.push_back({col.name, col.type, src.printedAlias, col.name, Conversion::None});
        }
        // Raises invalid identifier when no source matched, for example a qualifier that names no
        // source.
        if (!found)
            oraError(invalidIdentifier(quotedPath(star.names)), star.pos);
    }

    // ---------------------------------------------------------------- expressions
    void expr(Expr &e, Scope &scope) {
        switch (e.kind) {
        case Expr::Kind::Number:
            e.type = ColumnType::number();
            break;
        case Expr::Kind::String:
            // A string literal is CHAR of its character count, not its byte count: 'héllo' is
            // CHAR(5). Null stays Unknown so that its use decides its type.
            e.type = ColumnType::fixedChar(static_cast<int>(core::utf8Length(e.text)));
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
            // unsupported throws, so this case never falls into Unary.
            unsupported("'*' here", e.pos);
        case Expr::Kind::Unary:
            expr(*e.args[0], scope);
            // A unary sign types the node NUMBER. NOT leaves the node's type unset.
            if (e.op != Operator::Not) {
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
            // An IN sub-select must yield exactly one column. A value list compares the left
            // operand with each item in turn.
            if (e.subquery) {
                subquery(*e.subquery, scope);
                if (e.subquery->columns.size() != 1)
                    oraError(errors::kTooManyValues, e.subquery->pos);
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
            // Every operand, the ESCAPE character included, is converted to text.
            for (auto &a : e.args) {
                expr(*a, scope);
                toText(*a);
            }
            break;
        case Expr::Kind::IsNull:
            expr(*e.args[0], scope);
            break;
        case Expr::Kind::Subquery:
            subquery(*e.subquery, scope);
            if (e.subquery->columns.size() != 1)
                oraError(errors::kTooManyValues, e.subquery->pos);
            // A scalar sub-select takes the type of its single column.
            e.type = e.subquery->columns[0].type;
            break;
        case Expr::Kind::Sequence:
            sequence(e);
            break;
        }
    }

    void sequence(Expr &e) {
        // Refused unless the current context has set sequencesAllowed_: a VALUES list, a SET
        // value, or the select list of the statement's own ungrouped rows.
        if (!sequencesAllowed_)
            oraError(errors::kSequenceNotAllowed, e.pos);
        // With two names the first is the schema; with one, an empty schema is passed.
        e.sequence = catalog_.findSequence(e.names.size() == 2 ? e.names[0] : "", e.names.back());
        if (!e.sequence)
            oraError(errors::kSequenceNotFound, e.pos);
        e.type = ColumnType::number();
        if (!firstSequence_)
            firstSequence_ = &e;
    }

    // The current scope becomes the sub-select's outer scope. Its columns can then resolve
    // outward, with scopeDepth recording how far.
    void subquery(Query &q, Scope &scope) { query(q, &scope); }

    // Both operands are bound before the operator is looked at. AND and OR leave the node's type
    // unset.
    void binary(Expr &e, Scope &scope) {
        expr(*e.args[0], scope);
        expr(*e.args[1], scope);
        switch (e.op) {
        case Operator::And:
        case Operator::Or:
            return;
        case Operator::Concat: {
            // The result length is the sum of the operand lengths. Dates and numbers count fixed
            // text lengths and Unknown counts 0: VARCHAR2(10) || CHAR(3) gives VARCHAR2(13). Any
            // CLOB operand makes the result a CLOB, and the VARCHAR2 length is capped at
            // kMaxVarchar2Length.
            int length = 0;
            bool clob = false;
            for (auto &a : e.args) {
                toText(*a);
                const ColumnType &t = a->type;
                clob = clob || t.kind == Kind::Clob;
                length += t.isText()                ? t.length
                          : t.kind == Kind::Date    ? kDateTextLength
                          : t.kind == Kind::Unknown ? 0
                                                    : kNumberTextLength;
            }
            e.type = clob ? ColumnType::clob() : ColumnType::varchar2(std::min(length, kMaxVarchar2Length));
            return;
        }
        case Operator::Plus:
        case Operator::Minus:
            // A DATE on either side makes this date arithmetic. Otherwise + and - fall through and
            // are typed as numeric operations.
            if (e.args[0]->type.kind == Kind::Date || e.args[1]->type.kind == Kind::Date) {
                dateArithmetic(e);
                return;
            }
            [[fallthrough]];
        case Operator::Times:
        case Operator::Divide:
            toNumber(*e.args[0], "date arithmetic");
            toNumber(*e.args[1], "date arithmetic");
            e.type = ColumnType::number();
            return;
        default:
            // All comparison operators reach compare, which works out how the two operands are
            // compared.
            compare(*e.args[0], *e.args[1]);
        }
    }

    // DATE ± days is a DATE, DATE - DATE the days between (with the fraction of a day); the days
    // may be a text read as a number.
    static void dateArithmetic(Expr &e) {
        // Examples: DATE - DATE gives NUMBER. DATE + DATE raises an error, and so does 5 - DATE.
        // DATE + 1 and 1 + DATE give DATE. DATE - '1' converts the text to a number and gives
        // DATE.
        Expr &a = *e.args[0];
        Expr &b = *e.args[1];
        const bool aDate = a.type.kind == Kind::Date, bDate = b.type.kind == Kind::Date;
        if (aDate && bDate) {
            if (e.op == Operator::Plus)
                oraError(errors::kDateAddDate, e.pos);
            e.type = ColumnType::number();
            return;
        }
        if (!aDate && e.op == Operator::Minus)
            oraError(inconsistentDatatypes("NUMBER", "DATE"), e.pos);
        toNumber(aDate ? b : a, "date arithmetic");
        e.type = ColumnType::date();
    }

    // Searches scopes from the innermost outward. One name matches any source, two names match an
    // alias or table name, and three match schema.table of an unaliased source. A table column is
    // found before ROWNUM, SYSDATE, USER or a routine of the same name is considered.
    void column(Expr &e, Scope &scope) {
        const auto &names = e.names;
        // Search this select's sources, then the enclosing ones.
        int depth = 0;
        for (Scope *s = &scope; s; s = s->parent, ++depth) {
            // More than three parts never names a column. The search ends, and unless a routine of
            // that dotted name is found, the name is reported as invalid.
            if (names.size() > 3)
                break;
            int hits = 0;
            for (std::size_t i = 0; i < s->from->size(); ++i) {
                FromItem &src = (*s->from)[i];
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
                if (!col) {
                    // A qualified name whose source exists but lacks the column fails at once. An
                    // unqualified name keeps searching the other sources.
                    if (names.size() > 1)
                        oraError(invalidIdentifier(quotedPath(names)), e.pos);
                    continue;
                }
                if (++hits > 1)
                    oraError(errors::kColumnAmbiguous, e.pos);
                e.type = col->type;
                e.sourceAlias = src.printedAlias;
                e.columnName = col->name;
                e.sourceIndex = static_cast<int>(i);
                e.scopeDepth = depth;
            }
            // The first scope with exactly one hit wins. With no hit the search moves outward: in
            // WHERE EXISTS (SELECT 1 FROM U WHERE U.X = T.Y), T.Y resolves with scopeDepth 1.
            if (hits == 1)
                return;
        }
        if (names.size() == 1 && names[0] == "ROWNUM") {
            // ROWNUM is accepted only in a select list whose rows are not grouped. Setting
            // rownumUsed_ lets select() refuse it beside group functions.
            if (!rownumInList_ || e.outerJoin)
                unsupported("ROWNUM here (it is read in a select list, and in WHERE as ROWNUM <= n)", e.pos);
            e.pseudo = Pseudo::Rownum;
            e.type = ColumnType::number();
            rownumUsed_ = true;
            return;
        }
        if (names.size() == 1 && (names[0] == "SYSDATE" || names[0] == "USER")) {
            e.pseudo = names[0] == "SYSDATE" ? Pseudo::Sysdate : Pseudo::User;
            // USER: a user name of the database is at most 30 characters long.
            e.type = e.pseudo == Pseudo::Sysdate ? ColumnType::date() : ColumnType::varchar2(30);
            if (e.outerJoin)
                unsupported("(+) on " + names[0], e.pos);
            return;
        }
        // A server routine called without parentheses.
        std::string qualified;
        for (std::size_t i = 0; i < names.size(); ++i)
            qualified += (i ? "." : "") + names[i];
        // A function, not a procedure, that needs no arguments may be called without parentheses.
        // The node is turned into a Function call.
        if (const RoutineInfo *r = catalog_.findRoutine(qualified);
            r && !r->isProcedure && r->minArguments == 0) {
            e.kind = Expr::Kind::Function;
            e.text = qualified;
            e.routine = r;
            e.type = r->returnType;
            if (e.outerJoin)
                unsupported("(+) on a function", e.pos);
            return;
        }
        // The database's functions that take no parentheses.
        static constexpr std::string_view kWithoutParentheses[] = {
            "CURRENT_DATE",    "CURRENT_TIMESTAMP", "DBTIMEZONE", "LOCALTIMESTAMP",
            "SESSIONTIMEZONE", "SYSTIMESTAMP",      "UID"};
        // Known functions that take no parentheses are reported as unsupported rather than as
        // invalid identifiers.
        if (names.size() == 1 &&
            std::ranges::find(kWithoutParentheses, names[0]) != std::end(kWithoutParentheses))
            unsupported("function " + names[0], e.pos);
        oraError(invalidIdentifier(quotedPath(names)), e.pos);
    }

    void caseExpr(Expr &e, Scope &scope) {
        for (auto &a : e.args)
            expr(*a, scope);
        // Example: CASE x WHEN 1 THEN 'a' WHEN 2 THEN 'bc' ELSE NULL has args [x, 1, 'a', 2, 'bc',
        // NULL]. first is 1 and pairsEnd is 5, so i takes 1 and 3. Each WHEN is compared with x,
        // and the result merges 'a', 'bc' and NULL.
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
        // PARTITION BY and ORDER BY of an analytic call are bound in the same scope as the
        // arguments.
        if (e.analytic) {
            for (auto &p : e.partition)
                expr(*p, scope);
            for (auto &o : e.order)
                expr(*o.expr, scope);
        }
        const int argc = static_cast<int>(e.args.size());
        // A built-in is looked up only for unqualified names. A qualified name is always a catalog
        // routine.
        const BuiltinFunction *b = e.names.size() > 1 ? nullptr : findBuiltin(e.text);
        for (auto &a : e.args)
            if (a->kind != Expr::Kind::Star)
                expr(*a, scope);
            else if (!(b && b->countsRows && argc == 1))
                unsupported("'*' here", a->pos);
        if (!b) {
            // Not a built-in: a known but unsupported built-in name is refused. A missing routine
            // or a procedure is an invalid identifier, and OVER is refused.
            const RoutineInfo *r = catalog_.findRoutine(e.text);
            if (!r && e.names.size() <= 1 && isUnsupportedBuiltin(e.text))
                unsupported("function " + e.text, e.pos);
            if (!r || r->isProcedure)
                oraError(invalidIdentifier("\"" + e.text + "\""), e.pos);
            if (argc < r->minArguments || argc > r->maxArguments)
                oraError(wrongFunctionArguments(e.text), e.pos);
            if (e.analytic)
                unsupported("OVER on " + e.text, e.pos);
            e.routine = r;
            e.type = r->returnType;
            // Each argument is converted to the routine's declared parameter type.
            routineArguments(e.args, *r);
            return;
        }
        if (argc < b->minArgs || argc > b->maxArgs)
            oraError(errors::kInvalidArgumentCount, e.pos);
        if (e.analytic && b->window == Window::Never)
            unsupported("OVER on " + e.text, e.pos);
        if (!e.analytic && b->window == Window::Required)
            oraError(errors::kMissingWindow, e.pos);
        if (e.distinct && !b->aggregate)
            oraError(errors::kDistinctNotAllowed, e.pos);
        if (e.distinct && e.analytic)
            unsupported("DISTINCT in an analytic function", e.pos);
        e.builtin = b;
        // An analytic call is not a group function, so it never makes its select grouped.
        e.aggregate = b->aggregate && !e.analytic;
        typeBuiltinCall(e);
    }

    // ---------------------------------------------------------------- other statements
    void insert(Statement &st) {
        // printedAlias is always the table name, so INSERT ignores any alias. resolveTable leaves
        // info null for DUAL and WITH names, which then fail as table not found.
        resolveTable(st.target);
        st.target.printedAlias = st.target.table;
        if (!st.target.info)
            oraError(errors::kTableNotFound, st.target.pos);
        std::vector<const ColumnInfo *> targets;
        // Without a column list every table column is a target, in catalog order.
        if (st.columns.empty()) {
            for (const auto &c : st.target.columns)
                targets.push_back(&c);
        } else {
            for (const auto &name : st.columns) {
                const ColumnInfo *c = st.target.info->findColumn(name);
                if (!c)
                    oraError(invalidIdentifier("\"" + name + "\""), st.target.pos);
                targets.push_back(c);
            }
        }
        // The catalog's column names are appended and the written entries erased. st.columns ends
        // up holding each target's name as the catalog spells it.
        for (const auto *c : targets)
            st.columns.push_back(c->name);
        st.columns.erase(st.columns.begin(), st.columns.end() - static_cast<long>(targets.size()));
        // VALUES expressions see no row sources.
        std::vector<FromItem> none;
        Scope scope{nullptr, &none, nullptr, nullptr};
        if (st.query) {
            // The SELECT of an INSERT counts as the statement's own rows, so it may use NEXTVAL.
            topQuery_ = true;
            query(*st.query, nullptr);
            if (st.query->columns.size() != targets.size())
                oraError(st.query->columns.size() > targets.size() ? errors::kTooManyValues
                                                                   : errors::kNotEnoughValues,
                         st.query->pos);
            // Each selected value is stored as its column's type, in every branch.
            for (auto &branch : st.query->selects) {
                std::size_t k = 0;
                for (auto &item : branch.items)
                    for (auto &out : item.outputs) {
                        if (item.expr->kind != Expr::Kind::Null)
                            out.conversion = storing(out.type, targets[k]->type, item.expr->pos);
                        ++k;
                    }
            }
            return;
        }
        if (st.values.size() != targets.size())
            oraError(st.values.size() > targets.size() ? errors::kTooManyValues : errors::kNotEnoughValues,
                     st.target.pos);
        // VALUES may use NEXTVAL and CURRVAL. Each value is then converted to its column's type by
        // storeInto.
        sequencesAllowed_ = true;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            expr(*st.values[i], scope);
            storeInto(*st.values[i], targets[i]->type);
        }
        sequencesAllowed_ = false;
    }

    void modify(Statement &st) {
        resolveTable(st.target);
        // UPDATE and DELETE keep the written alias, so SET values and WHERE may qualify columns
        // with it.
        st.target.printedAlias = st.target.alias.empty() ? st.target.table : st.target.alias;
        if (!st.target.info)
            oraError(errors::kTableNotFound, st.target.pos);
        std::vector<FromItem> from;
        // The target is moved into a one-source list so expressions resolve against it. It is
        // moved back at the end, after all binding.
        from.push_back(std::move(st.target));
        Scope scope{nullptr, &from, nullptr, nullptr};
        for (std::size_t i = 0; i < st.columns.size(); ++i) {
            const ColumnInfo *c = from[0].info->findColumn(st.columns[i]);
            if (!c)
                oraError(invalidIdentifier("\"" + st.columns[i] + "\""), from[0].pos);
            // Only the SET values may use sequences; WHERE is bound with them forbidden.
            sequencesAllowed_ = true;
            expr(*st.values[i], scope);
            sequencesAllowed_ = false;
            storeInto(*st.values[i], c->type);
        }
        if (st.where)
            expr(*st.where, scope);
        st.target = std::move(from[0]);
    }

    void calls(Statement &st) {
        std::vector<FromItem> none;
        Scope scope{nullptr, &none, nullptr, nullptr};
        for (auto &call : st.calls) {
            call.routine = catalog_.findRoutine(call.name);
            // Each CALL must name a procedure with an argument count in its declared range. The
            // arguments see no row sources.
            if (!call.routine || !call.routine->isProcedure)
                oraError(undeclaredProcedure(call.name), call.pos);
            const int argc = static_cast<int>(call.args.size());
            if (argc < call.routine->minArguments || argc > call.routine->maxArguments)
                oraError(wrongProcedureArguments(call.name), call.pos);
            for (auto &a : call.args)
                expr(*a, scope);
            routineArguments(call.args, *call.routine);
        }
    }

    static void routineArguments(std::vector<ExprPtr> &args, const RoutineInfo &r) {
        // Arguments beyond the declared types are left without a conversion.
        for (std::size_t i = 0; i < args.size() && i < r.argumentTypes.size(); ++i)
            assignTo(*args[i], r.argumentTypes[i]);
    }

    const Catalog &catalog_;
    // Must be the text the positions were parsed from; derivedName slices it.
    std::string_view sqlText_;
    const std::vector<std::pair<std::string, ColumnType>> &parameterTypes_;
    // Counts generated aliases for the whole statement, so generated names never repeat within it.
    int generated_ = 0;
    std::vector<const CommonTable *> commonTables_; // the WITH names in scope, innermost last
    bool rownumInList_ = false;                     // binding a select list where ROWNUM may be read
    bool rownumUsed_ = false;                       // … and it was
    bool topQuery_ = false;         // the next query is the statement's own (its rows selected or stored)
    bool sequencesAllowed_ = false; // binding values where NEXTVAL and CURRVAL may stand
    const Expr *firstSequence_ = nullptr; // of the select list being bound
};

} // namespace

void bind(Statement &statement, const Catalog &catalog, std::string_view sqlText,
          const std::vector<std::pair<std::string, ColumnType>> &parameterTypes) {
    // A fresh Binder per statement, so no flag or alias counter carries over from one statement to
    // the next.
    Binder(catalog, sqlText, parameterTypes).statement(statement);
}

} // namespace r08::sql
