#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/Ast.h"
#include "platform/sql/BuiltinFunctions.h"

namespace r08::sql {

// What both dialects' printers share: the walk over a bound statement, every name quoted, every
// result column aliased with its Oracle name, and the rules that turn the enterprise database's
// constructs into plain SQL whatever the dialect (a DECODE's shape, chains of ||, AND, OR and
// arithmetic printed flat, the size limit of a translation). A dialect prints the pieces whose text
// differs through the hooks below; it only prints, it decides nothing of the statement's meaning.
// Writes into one buffer: the printer runs for every new statement text, so it avoids building and
// copying a string per node.
class StatementPrinter {
public:
    explicit StatementPrinter(std::vector<std::string> &parameters) : params_(parameters) {}
    virtual ~StatementPrinter() = default;
    StatementPrinter(const StatementPrinter &) = delete;
    StatementPrinter &operator=(const StatementPrinter &) = delete;

    // The text of a SELECT, INSERT, UPDATE or DELETE. Throws TranslateError past the size limit.
    std::string statement(const ast::Statement &st);

protected:
    // The columns an INSERT ... SELECT stores its values into.
    struct Store {
        const ast::FromItem *table = nullptr;
        const std::vector<const ColumnInfo *> *columns = nullptr;
    };
    using Print = std::function<void()>;

    // ---- hooks: the pieces each dialect writes its own way
    // The function that makes an implicit conversion; empty when the value is printed as it is.
    virtual std::string_view conversionFunction(ast::Conversion c) const = 0;
    // A value stored into a sized NUMBER or text column, made to fit it (`column` is
    // "SCHEMA"."TABLE"."COLUMN" as messages name it).
    virtual void fitNumber(const ColumnType &type, const std::string &column, const Print &value) = 0;
    virtual void fitText(const ColumnType &type, const std::string &column, const Print &value) = 0;
    // The join of a source to the ones before it in a FROM list written with commas.
    virtual void commaJoin(const ast::Select &s) = 0;
    virtual void stringLiteral(const std::string &value) = 0;
    virtual void dateLiteral(const std::string &canonical) = 0;
    virtual void pseudoColumn(ast::Pseudo p) = 0; // SYSDATE, USER
    virtual void bind(const ast::Expr &e) = 0;
    virtual void concatenation(const std::vector<const ast::Expr *> &operands, bool clob) = 0;
    virtual void division(const ast::Expr &e) = 0;
    virtual void like(const ast::Expr &e) = 0;
    virtual void scalarSubquery(const ast::Query &q) = 0; // one that may yield several rows
    virtual void routineCall(const ast::Expr &e) = 0;
    virtual void builtinCall(const ast::Expr &e, const BuiltinFunction &f) = 0; // DECODE excepted
    virtual void decode(const ast::Expr &e) = 0;
    // The function a built-in function is written with (its name for a first argument that is not
    // a DATE): a group function over the groups of MAX(COUNT(*)), the SUBSTR that cuts a CAST.
    virtual std::string_view functionName(const BuiltinFunction &f) const = 0;
    // The function of date arithmetic: DATE + days (`difference` false) or DATE - DATE.
    virtual std::string_view dateArithmeticFunction(bool difference) const = 0;
    // A number of rows bound as a parameter (ROWNUM <= :N, FETCH FIRST :N ROWS), as LIMIT takes it:
    // a whole number, never negative.
    virtual void rowCountParameter(const ast::Expr &e) = 0;
    // Whether the statement spells out the row order the embedded database gives where Oracle SQL
    // leaves it open, so that a report printed from a server lists its rows the same way: rows a
    // grouped select's ORDER BY leaves tied come sorted by its other group columns (ascending, NULL
    // first), and a DISTINCT select of an ordered sub-select keeps the sub-select's order.
    virtual bool keepsEmbeddedRowOrder() const { return false; }
    // The call that advances a sequence (`next`) or reads the session's last value of it.
    virtual void sequenceCall(const SequenceInfo &sequence, bool next) = 0;
    // What keeps a sub-select in FROM from being merged into its reader, so that a value it
    // computes once per row stays computed once: its LIMIT when it has none (SQLite needs one
    // before OFFSET), then " OFFSET 0" follows.
    virtual void noRowLimit() {}
    // The hidden column that names a row of a table being updated.
    virtual std::string_view rowKey() const = 0;

    // ---- shared pieces the hooks print with
    // A quoted name; `mayShorten` false keeps a long one whole (a routine's, which the server
    // shortens itself the same way when the routine is made and when it is called).
    void name(const std::string &n, bool mayShorten = true);
    void text(const std::string &t); // a quoted text literal
    void expr(const ast::Expr &e);
    void list(const std::vector<ast::ExprPtr> &args, std::size_t from = 0);
    void call(std::string_view function, const std::vector<ast::ExprPtr> &args);
    void query(const ast::Query &q) { query(q, Store()); }
    void query(const ast::Query &q, Store store);
    void orderList(const std::vector<ast::OrderItem> &items);
    void groupTies(const ast::Select &s, const std::vector<ast::OrderItem> &items);
    bool distinctInOrder_ = false; // the next select is a DISTINCT that keeps its sub-select's order
    void analyticClause(const ast::Expr &e);
    // Registers a bind name (in order of first use, each once); returns its place, from 1.
    std::size_t parameter(const std::string &n);
    // The table as the database stores it, schema and name quoted apart when it has a schema.
    void storedName(const TableInfo &table);

    // A DECODE whose value weighs this much (nodes plus printed bytes) is printed with the value
    // evaluated once; a lighter one is repeated in each WHEN.
    static constexpr std::size_t kRepeatedDecodeValue = 64;
    bool decodeOnce(const ast::Expr &decode) const;
    // " WHEN <when(search)> THEN result …[ ELSE default] END" of a DECODE.
    template <typename When> void decodeCases(const ast::Expr &decode, When when) {
        const std::size_t argc = decode.args.size();
        std::size_t i = 1;
        for (; i + 1 < argc; i += 2) {
            out_ += " WHEN ";
            when(*decode.args[i]);
            out_ += " THEN ";
            expr(*decode.args[i + 1]);
        }
        if (i < argc) {
            out_ += " ELSE ";
            expr(*decode.args[i]);
        }
        out_ += " END";
    }
    // Variadic calls take at most this many arguments in both dialects; a longer || chain is
    // printed as nested calls of this many over the previous.
    static constexpr std::size_t kCallArguments = 100;
    void nestedCalls(std::string_view open, const std::vector<const ast::Expr *> &operands);
    // Whether an expression reads nothing of a row: no column, sequence, group or analytic function or
    // sub-select, only literals, binds, SYSDATE, USER and calls over them. Its value is the same
    // for every row of a statement.
    static bool readsNoRow(const ast::Expr &e);
    // Whether an expression holds a group or analytic function outside sub-selects.
    static bool holdsGroupFunction(const ast::Expr &e);

    // The longest name the dialect keeps; 0 when any length is kept. A longer one is shortened
    // to a prefix and a hash of the whole, the same for every reference to it.
    std::size_t maxNameBytes_ = 0;
    std::vector<std::string> &params_;
    std::string out_;

private:
    void stored(const ast::FromItem &table, const ColumnInfo *column, const Print &value);
    void tableSource(const ast::FromItem &item);
    void where(const ast::ExprPtr &condition);
    void select(const ast::Select &s, Store store);
    // A row that advances sequences: their values and the columns the row reads come from one
    // inner select, computed once per row however often the row names them.
    void rowValues(const ast::Select *s, const std::vector<const SequenceInfo *> &advanced);
    void sourceColumn(const std::string &alias, const std::string &column);
    void nextValues(const std::vector<const SequenceInfo *> &advanced);
    void limitCount(const ast::Expr &rows);
    void update(const ast::Statement &st);
    void selectBody(const ast::Select &s, bool distinctInOrder = false);
    void bare(const ast::Expr &e);
    void binary(const ast::Expr &e);
    void function(const ast::Expr &e);
    void checkSize() const;
    std::string shortenedName(const std::string &n);
    void commonTables(const ast::Query &q);
    void rowLimit(const ast::Query &q);
    void dateArithmetic(const ast::Expr &e);
    void cast(const ast::Expr &e);
    std::size_t weight(const ast::Expr &e, std::size_t limit) const;

    std::vector<const ast::Expr *> *groupValues_ =
        nullptr;                                   // the inner select's values of a MAX(COUNT(*)) select
    std::map<std::string, std::string> shortened_; // shortened name -> the name it stands for
    // The row being printed reads these sequences' NEXTVAL, and (when rowSelect_ is set) its
    // sources' columns, as columns "%s1"…, "%c1"… of the inner select "%row".
    std::vector<const SequenceInfo *> rowSequences_;
    const ast::Select *rowSelect_ = nullptr;
    std::vector<std::pair<std::string, std::string>> rowColumns_; // source alias, column
};

} // namespace r08::sql
