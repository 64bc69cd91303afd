// The same statements, with the same parameters, on the embedded database and on a server holding
// the same rows: every statement the module sends during the report's runs (session set-up, staging,
// the report's datasets, legends, line list), every statement of the pickers, search dialogs and
// server helpers, and statements of each rule a back end must keep (texts, NULLs, dates and NLS,
// numbers, grouping, refusals). A difference is reported row by row, naming the statement.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "database/DemoData.h"
#include "platform/core/DateTime.h"
#include "platform/core/Text.h"
#include "platform/db/Query.h"
#include "platform/db/embedded/runtime/OracleDates.h"
#include "platform/db/postgres/PgConnection.h"
#include "tests/data/DataTestSupport.h"
#include "tests/platform/db/postgres/BackendPair.h"
#include "tests/reports/camara_resfriamento/ReportRunSupport.h"

namespace r08::testing {
namespace {

using ::testing::HasSubstr;

// ----------------------------------------------------------------------------------------------
// Comparing results

struct Table {
    std::vector<db::ColumnDescription> columns;
    std::vector<std::vector<core::Variant>> rows;
};

Table drain(db::DriverCursor &cursor) {
    Table t{cursor.columns(), {}};
    for (std::vector<core::Variant> row; cursor.next(row);)
        t.rows.push_back(row);
    return t;
}

bool isNumber(const core::Variant &v) {
    switch (v.typeCode()) {
    case core::varSmallint:
    case core::varInteger:
    case core::varSingle:
    case core::varDouble:
    case core::varCurrency:
    case core::varShortInt:
    case core::varByte:
    case core::varWord:
    case core::varLongWord:
    case core::varInt64:
    case core::varUInt64:
        return true;
    default:
        return false;
    }
}

// A value as a difference shows it: numbers at 15 significant digits (the embedded doubles), dates
// as their canonical text.
std::string shown(const core::Variant &v) {
    if (v.isNull())
        return "null";
    if (isNumber(v)) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.15g", v.toDouble());
        return buffer;
    }
    if (v.typeCode() == core::varDate)
        return sql::canonicalDateText(v.toDouble());
    return "'" + db::valueAsString(v) + "'";
}

// Equal, a date read from the clock (SYSDATE) allowed two seconds between the two statements.
bool same(const core::Variant &a, const core::Variant &b) {
    if (a.typeCode() == core::varDate && b.typeCode() == core::varDate)
        return std::abs(a.toDouble() - b.toDouble()) <= 2.0 / 86400;
    return shown(a) == shown(b);
}

std::string rowText(const std::vector<core::Variant> &row) {
    std::string out;
    for (const auto &v : row)
        out += (out.empty() ? "" : " | ") + shown(v);
    return out;
}

// The columns the statement's own ORDER BY sorts by (its last one, outside any parenthesis), by
// position; empty when there is none or an item is not a column of the result, and the order of
// the rows is then not compared.
std::vector<std::size_t> orderColumns(const std::string &sql,
                                      const std::vector<db::ColumnDescription> &columns) {
    const std::string upper = core::toUpperAscii(sql);
    const auto at = upper.rfind("ORDER BY");
    if (at == std::string::npos)
        return {};
    int depth = 0;
    for (std::size_t i = at; i < upper.size(); ++i)
        if ((depth += upper[i] == '(' ? 1 : upper[i] == ')' ? -1 : 0) < 0)
            return {};
    std::vector<std::size_t> keys;
    std::istringstream items(upper.substr(at + 8));
    for (std::string item; std::getline(items, item, ',');) {
        std::istringstream words(item);
        std::string name;
        words >> name; // "T.ID_CAMARA" of "T.ID_CAMARA DESC"
        name = name.substr(name.rfind('.') + 1);
        const auto c = std::find_if(columns.begin(), columns.end(),
                                    [&](const auto &d) { return core::toUpperAscii(d.name) == name; });
        if (c != columns.end())
            keys.push_back(static_cast<std::size_t>(c - columns.begin()));
        else if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit))
            keys.push_back(std::stoul(name) - 1);
        else
            return {};
    }
    return keys;
}

// The differences between the embedded result `a` and the server's `b`, readable; none when equal.
// Rows are compared as sets; the order of their sort keys too where the statement's ORDER BY sorts
// by columns of the result (rows with equal keys may come in either order).
std::vector<std::string> differences(const std::string &sql, Table a, Table b) {
    std::vector<std::string> out;
    const std::size_t n = std::min(a.columns.size(), b.columns.size());
    if (a.columns.size() != b.columns.size())
        out.push_back(std::to_string(a.columns.size()) + " columns embedded, " +
                      std::to_string(b.columns.size()) + " on the server");
    for (std::size_t i = 0; i < n; ++i) {
        if (a.columns[i].name != b.columns[i].name)
            out.push_back("column " + std::to_string(i + 1) + ": named " + a.columns[i].name + " embedded, " +
                          b.columns[i].name + " on the server");
        if (a.columns[i].type != b.columns[i].type)
            out.push_back("column " + a.columns[i].name + ": delivered type " +
                          std::to_string(static_cast<int>(a.columns[i].type)) + " embedded, " +
                          std::to_string(static_cast<int>(b.columns[i].type)) + " on the server");
    }
    if (a.rows.size() != b.rows.size())
        out.push_back(std::to_string(a.rows.size()) + " rows embedded, " + std::to_string(b.rows.size()) +
                      " on the server");
    const std::size_t rows = std::min(a.rows.size(), b.rows.size());
    const auto keys = n == a.columns.size() ? orderColumns(sql, a.columns) : std::vector<std::size_t>{};
    for (std::size_t r = 0; r < rows && out.size() < 8; ++r)
        for (const std::size_t c : keys)
            if (c < n && !same(a.rows[r][c], b.rows[r][c])) {
                out.push_back("row " + std::to_string(r + 1) + " out of order: sort key " +
                              a.columns[c].name + " embedded " + shown(a.rows[r][c]) + ", server " +
                              shown(b.rows[r][c]));
                break;
            }
    for (Table *t : {&a, &b})
        std::sort(t->rows.begin(), t->rows.end(),
                  [](const auto &x, const auto &y) { return rowText(x) < rowText(y); });
    for (std::size_t r = 0; r < rows && out.size() < 8; ++r)
        for (std::size_t c = 0; c < n; ++c)
            if (!same(a.rows[r][c], b.rows[r][c]))
                out.push_back("row " + std::to_string(r + 1) + " (sorted) column " + a.columns[c].name +
                              ": embedded " + shown(a.rows[r][c]) + ", server " + shown(b.rows[r][c]));
    return out;
}

// ----------------------------------------------------------------------------------------------
// A driver that runs every statement on both back ends and notes where they differ; the caller
// goes on with the embedded database's result.

struct Comparison {
    std::string serverUri;
    std::vector<std::string> differences; // "statement: what differs"
    int statements = 0;                   // compared so far

    void note(const std::string &sql, const std::string &what) {
        std::string head = sql.substr(0, std::min<std::size_t>(sql.find('\n'), 100));
        differences.push_back(head + ": " + what);
    }
};

class BufferedCursor : public db::DriverCursor {
public:
    explicit BufferedCursor(Table t) : table_(std::move(t)) {}
    const std::vector<db::ColumnDescription> &columns() const override { return table_.columns; }
    bool next(std::vector<core::Variant> &row) override {
        if (at_ >= table_.rows.size())
            return false;
        row = table_.rows[at_++];
        return true;
    }

private:
    Table table_;
    std::size_t at_ = 0;
};

class DifferentialDriver : public db::Driver {
public:
    explicit DifferentialDriver(std::shared_ptr<Comparison> comparison)
        : comparison_(std::move(comparison)) {}

    std::unique_ptr<db::DriverSession> connect(const db::ConnectionSettings &settings) override {
        db::ConnectionSettings server = settings;
        server.database = comparison_->serverUri;
        std::unique_ptr<db::DriverSession> sessions[2];
        std::string errors[2];
        for (int i = 0; i < 2; ++i)
            try {
                sessions[i] = db::createDriver("Ora")->connect(i == 0 ? settings : server);
            } catch (const core::Exception &e) {
                errors[i] = e.what();
            }
        if (errors[0] != errors[1])
            comparison_->note("(login)", "embedded '" + errors[0] + "', server '" + errors[1] + "'");
        if (!errors[0].empty() || !errors[1].empty())
            throw core::Exception(errors[0].empty() ? errors[1] : errors[0]);
        return std::make_unique<Session>(std::move(sessions[0]), std::move(sessions[1]), comparison_);
    }

private:
    class Session : public db::DriverSession {
    public:
        Session(std::unique_ptr<db::DriverSession> file, std::unique_ptr<db::DriverSession> server,
                std::shared_ptr<Comparison> comparison)
            : file_(std::move(file)), server_(std::move(server)), comparison_(std::move(comparison)) {}

        std::unique_ptr<db::DriverCursor> execute(const std::string &sql, const db::Params &params,
                                                  int &rowsAffected) override {
            std::optional<Table> tables[2];
            std::string errors[2];
            int affected[2] = {0, 0};
            db::DriverSession *sessions[2] = {file_.get(), server_.get()};
            for (int i = 0; i < 2; ++i)
                try {
                    if (auto cursor = sessions[i]->execute(sql, params, affected[i]))
                        tables[i] = drain(*cursor);
                } catch (const core::Exception &e) {
                    errors[i] = e.what();
                }
            ++comparison_->statements;
            if (errors[0] != errors[1])
                comparison_->note(sql, "embedded '" + errors[0] + "', server '" + errors[1] + "'");
            if (!errors[0].empty())
                throw core::Exception(errors[0]);
            if (affected[0] != affected[1])
                comparison_->note(sql, std::to_string(affected[0]) + " rows changed embedded, " +
                                           std::to_string(affected[1]) + " on the server");
            rowsAffected = affected[0];
            if (!tables[0])
                return nullptr;
            if (tables[1])
                for (const auto &d : differences(sql, *tables[0], *tables[1]))
                    comparison_->note(sql, d);
            return std::make_unique<BufferedCursor>(std::move(*tables[0]));
        }

    private:
        std::unique_ptr<db::DriverSession> file_, server_;
        std::shared_ptr<Comparison> comparison_;
    };

    std::shared_ptr<Comparison> comparison_;
};

std::string readFile(const std::string &relative) {
    std::ifstream in(std::string(R08_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

std::string listed(const std::vector<std::string> &lines) {
    std::string out;
    for (const auto &l : lines)
        out += "\n  " + l;
    return out;
}

// ----------------------------------------------------------------------------------------------
// One pair of databases per suite; each test runs the module (or a connection) through the
// differential driver and expects no difference.

class BackendDifferential : public ::testing::Test {
protected:
    static void SetUpPair(const std::function<void(sqlite3 *)> &fill) {
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
        try {
            pair_ = BackendPair::make(fill, whyNot_);
        } catch (const core::Exception &e) {
            whyNot_ = e.what();
            setupFailed_ = true;
        }
    }
    static void TearDownTestSuite() {
        pair_.reset();
        app_.reset();
    }
    void SetUp() override {
        ASSERT_FALSE(setupFailed_) << whyNot_;
        R08_REQUIRE_PG_SERVER(pair_, whyNot_);
        comparison_ = std::make_shared<Comparison>();
        comparison_->serverUri = pair_->serverUri();
        db::registerDriver("Differential",
                           [c = comparison_] { return std::make_unique<DifferentialDriver>(c); });
    }

    // The module's data module on the pair's file, its statements compared as they go.
    std::unique_ptr<ModuleSession> moduleSession() {
        auto session = std::make_unique<ModuleSession>();
        session->connection().setDriverId("Differential");
        session->connection().setDatabase(pair_->file().path());
        return session;
    }

    // The report's data phase as the filter form starts it, the line list open: keys 3, 4 and 1
    // staged, then the statements.
    static void runReport(const Filters &f, core::TDateTime day) {
        reports::ReportJob job;
        job.openLines();
        job.open(reportFilters(f, day));
    }

    // A connection set up as the module sets one up, its statements compared.
    std::unique_ptr<db::Connection> sessionConnection() {
        auto c = pair_->file().sessionConnection(1);
        c->setDriverId("Differential");
        return c;
    }

    void expectNoDifference(int atLeastStatements) {
        EXPECT_GE(comparison_->statements, atLeastStatements);
        EXPECT_TRUE(comparison_->differences.empty()) << listed(comparison_->differences);
    }

    static inline int argc_ = 1;
    static inline char name_[] = "r08_report_tests";
    static inline char *argv_[] = {name_, nullptr};
    static inline std::unique_ptr<QGuiApplication> app_;
    static inline std::unique_ptr<BackendPair> pair_;
    static inline std::string whyNot_;
    static inline bool setupFailed_ = false;
    std::shared_ptr<Comparison> comparison_;
};

// ----------------------------------------------------------------------------------------------
// The hand-made day of tests/fixtures/report_queries.sql

class FixtureDifferential : public BackendDifferential {
protected:
    static void SetUpTestSuite() {
        SetUpPair([](sqlite3 *db) { applySqlScript(db, "report_queries.sql"); });
    }
};

std::vector<int> manyChambers() {
    std::vector<int> codes = {101, 103};
    for (int code = 1000; code < 1040; ++code)
        codes.push_back(code);
    return codes;
}

TEST_F(FixtureDifferential, TheReportsRunsGiveTheSameRows) {
    const std::vector<Filters> cases = {
        {},
        {.line = 20},
        {.withSequestration = false},
        {.destinations = {"CHN"}},
        {.lots = {2}},
        {.destinations = {"CHN"}, .lots = {1}},
        {.chambers = {102, 105}},
        {.chambers = manyChambers()},
        {.line = 13},
    };
    auto session = moduleSession();
    for (const Filters &f : cases)
        runReport(f, kFixtureDay);
    expectNoDifference(100);
}

TEST_F(FixtureDifferential, AWrongFunctionOnTheServerShowsAsARowDifference) {
    // The server's SUBSTR replaced by the native one, which reads position 0 as "before the first
    // character" and so cuts one character short; put back when the test ends.
    db::postgres::PgConnection admin({{"dbname", pair_->serverUri()}, {"user", "postgres"}});
    const std::string original =
        admin.exec("SELECT pg_get_functiondef('r08ora.substr(text, numeric, numeric)'::regprocedure)")
            .value(0, 0);
    admin.exec("CREATE OR REPLACE FUNCTION r08ora.substr(s text, p numeric, n numeric) RETURNS text "
               "LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(substr(s, p::int, n::int), '') $$");
    struct Restore {
        db::postgres::PgConnection &admin;
        const std::string &original;
        ~Restore() { admin.exec(original); }
    } restore{admin, original};

    auto session = moduleSession();
    runReport({}, kFixtureDay);
    EXPECT_THAT(listed(comparison_->differences), HasSubstr("column ANOMALIAS: embedded '"));
}

TEST_F(FixtureDifferential, RulesOfEachBackEndGiveTheSameRows) {
    auto c = sessionConnection();
    c->open();
    // Each statement returns rows on both back ends, or the same refusal.
    const std::vector<std::string> statements = {
        // texts and NULL
        "SELECT SUBSTR('abcdef', 0, 3), SUBSTR('abcdef', -2), SUBSTR('abc', 5), LENGTH(''), 'a' || NULL || "
        "'b', "
        "NVL(NULL, 'x'), TRIM('  a  '), TRIM('   '), LPAD('7', 3, '0'), RPAD('ab', 1), INSTR('banana', "
        "'an'), "
        "UPPER('maturação'), LOWER('ÁGUA') FROM DUAL",
        "SELECT DECODE(NULL, NULL, 'null matches', 'no'), DECODE(2, 1, 'one', 2, 'two'), "
        "CASE WHEN '' IS NULL THEN 'empty is null' END FROM DUAL",
        "SELECT SIGLA FROM TALVO_PEC.DESTINO_ABATE WHERE DESCRICAO LIKE '%\\%' OR SIGLA LIKE 'C_N'",
        // numbers under the session's decimal comma
        "SELECT TO_CHAR(5.8), TO_CHAR(0.5), TO_CHAR(-0.25), 10 / 4, ROUND(2.5), ROUND(-2.5), ROUND(1.005, "
        "2), "
        "ROUND(999.995, 2), ROUND(1234.5, -2), ROUND(-0.5), TRUNC(-15.99, 1), "
        "TO_NUMBER('12,5'), ABS(-3), 'x' || 1.50 FROM DUAL",
        // dates and NLS
        "SELECT TO_DATE('14/12/2025'), TO_CHAR(TO_DATE('14/12/2025 13:05:09', 'DD/MM/YYYY HH24:MI:SS'), "
        "'DD/MM/RR HH24:MI:SS'), TO_CHAR(DATE '2025-03-10', 'DD-MON-YYYY'), TO_DATE('10/03/49', 'DD/MM/RR'), "
        "TO_DATE('10/03/50', 'DD/MM/RR') FROM DUAL",
        "SELECT R.ID_REGISTRO_ABATE FROM TALVO_PEC.REGISTRO_ABATE R WHERE R.DATA_ABATE = '10/03/2025'",
        // grouping
        "SELECT OC.ID_LINHA_PRODUCAO, COUNT(*), COUNT(DISTINCT R.ID_LOTE_ABATE), MIN(R.SEQUENCIA_ABATE), "
        "MAX(R.DATA_ABATE), SUM(R.SEQUENCIA_ABATE), AVG(R.SEQUENCIA_ABATE) FROM TALVO_PEC.REGISTRO_ABATE R, "
        "TALVO_PEC.LOTE_ABATE L, TALVO_PEC.ORDEM_COMPRA_GADO OC WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND "
        "L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO GROUP BY OC.ID_LINHA_PRODUCAO "
        "HAVING COUNT(*) > 1 ORDER BY 1",
        "SELECT L.ID_LOTE_ABATE, COUNT(R.ID_REGISTRO_ABATE) FROM TALVO_PEC.LOTE_ABATE L, "
        "TALVO_PEC.REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE(+) = L.ID_LOTE_ABATE GROUP BY L.ID_LOTE_ABATE",
        // refusals
        "SELECT TO_NUMBER('12x') FROM DUAL",
        "SELECT TO_DATE('31/02/2025') FROM DUAL",
        "SELECT TO_CHAR(SYSDATE, 'QQ') FROM DUAL",
        "SELECT 1 / 0 FROM DUAL",
        "SELECT (SELECT SIGLA FROM TALVO_PEC.DESTINO_ABATE) FROM DUAL",
        "INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 12345678901)",
        "INSERT INTO TALVO.CLAUSULA_IN (CHAVE, CARACTER) VALUES (1, RPAD('X', 201, 'X'))",
        "SELECT NO_SUCH_COLUMN FROM DUAL",
    };
    for (const auto &sql : statements) {
        db::Query q(c.get());
        q.setSqlText(sql);
        try {
            if (sql.starts_with("SELECT"))
                q.open();
            else
                q.execSql();
        } catch (const core::Exception &) {
            // the refusal itself is compared by the driver
        }
    }
    expectNoDifference(static_cast<int>(statements.size()));
}

// ----------------------------------------------------------------------------------------------
// The demo day: the report on its busiest line, and every statement of the module's dialogs

class DemoDifferential : public BackendDifferential {
protected:
    static void SetUpTestSuite() {
        SetUpPair([](sqlite3 *raw) {
            database::DemoOptions options;
            options.carcassesPerDay = 300;
            options.lastDay = kDemoDay;
            options.demoUser = kAccounts.user;
            database::fillDemoData(raw, options);
        });
    }

    // The production line of company 1 with the most carcasses on the demo day.
    static double busiestLine(db::Connection &c) {
        db::Query q(&c);
        q.setSqlText(
            "select oc.id_linha_producao, count(*) n from talvo_pec.registro_abate r, "
            "talvo_pec.lote_abate l, talvo_pec.ordem_compra_gado oc "
            "where r.id_lote_abate = l.id_lote_abate and l.id_ordem_compra_gado = oc.id_ordem_compra_gado "
            "and oc.codigo_empresa = 1 and r.data_abate = '14/12/2025' "
            "group by oc.id_linha_producao order by 2 desc, 1");
        q.open();
        return q.eof() ? 0 : q.fields().at(0).asFloat();
    }

    static inline const core::TDateTime kDemoDay = core::encodeDate(2025, 12, 14);
};

TEST_F(DemoDifferential, TheBusiestLinesReportGivesTheSameRows) {
    auto session = moduleSession();
    session->connection().open();
    const double line = busiestLine(session->connection());
    ASSERT_GT(line, 0);
    runReport({.line = line}, kDemoDay);
    runReport({.line = line, .withSequestration = false}, kDemoDay);
    expectNoDifference(20);
}

TEST_F(DemoDifferential, EveryStatementOfTheDialogsGivesTheSameRows) {
    auto c = sessionConnection();
    c->open();
    const double line = busiestLine(*c);
    std::istringstream lines(readFile("tests/fixtures/sql/module_statements.sql"));
    std::vector<std::pair<std::string, std::string>> statements;
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("-- @statement ", 0) == 0)
            statements.emplace_back(l.substr(14), "");
        else if (!statements.empty())
            statements.back().second += (statements.back().second.empty() ? "" : "\n") + l;
    }
    ASSERT_GT(statements.size(), 20u);
    for (const auto &[name, text] : statements) {
        if (name == "set_role") // its password is the file's placeholder: a refusal on both
            continue;
        db::Query q(c.get());
        q.setSqlText(text);
        // Every parameter bound as the module binds it.
        for (auto &p : q.params().items()) {
            const std::string n = core::toUpperAscii(p.name());
            if (n == "DATA_ABATE")
                p.setAsDateTime(kDemoDay);
            else if (n == "ID_LINHA_PRODUCAO")
                p.setAsFloat(line);
            else if (n == "CHAVE")
                p.setAsInteger(9);
            else if (n == "DADOS" && name == "add_in_clause_data")
                p.setAsDateTime(kDemoDay);
            else if (n == "DADOS" && name == "add_in_clause_caracter")
                p.setAsString("CHN");
            else if (n == "DADOS")
                p.setAsFloat(1);
            else
                p.setAsFloat(n == "FILTRAR_TIPO_CAMARA" ? 1 : 0);
        }
        try {
            const auto first = text.find_first_not_of(" \n(");
            if (core::toUpperAscii(text.substr(first, 6)) == "SELECT")
                q.open();
            else
                q.execSql();
        } catch (const core::Exception &) {
            // compared by the driver
        }
    }
    expectNoDifference(static_cast<int>(statements.size()) - 1);
}

} // namespace
} // namespace r08::testing
