#pragma once

// One desk printing the report: its own data module connecting as the module connects (role,
// language parameters, company), and the report window's data phase on that connection, statement
// by statement as the window runs it with every box empty: the line list, keys 3, 4 and 1 cleared,
// chambers, carcasses, lots, summary, keys 5, 6 and 7 staged from the summary, the three legends.
// Made and run on any thread: it touches no window and no module-wide instance.

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/DemoDay.h"
#include "data/GlobalLibrary.h"
#include "platform/core/DelimitedText.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"

namespace r08::bench {

class DeskDataPhase {
public:
    explicit DeskDataPhase(const std::string &database) : library_([] { return kAccounts.rolePassword; }) {
        db::Connection &c = library_.DBXConnection;
        c.setDatabase(database);
        c.setUserName(kAccounts.user);
        c.setPassword(kAccounts.password);
        c.setParam("DEFAULT COMPANY", "1");
    }

    // Opens the connection with the module's set-up; its seconds.
    double connect() {
        const auto start = std::chrono::steady_clock::now();
        library_.DBXConnection.open();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // The data phase on `line` of the demo day; the rows it read.
    long run(double line) {
        long rows = read("Q_LinhaProducao");
        for (int key : {3, 4, 1})
            clear(key);
        const core::TDateTime day = core::encodeDate(2025, 12, 14);
        const auto bind = [&](db::Query &q, bool typeFilter) {
            q.paramByName("ID_LINHA_PRODUCAO").setAsFloat(line);
            q.paramByName("DATA_ABATE").setAsDateTime(day);
            q.paramByName("filtrarProcedencia").setAsFloat(0);
            q.paramByName("filtrarLote").setAsFloat(0);
            if (typeFilter)
                q.paramByName("FILTRAR_TIPO_CAMARA").setAsFloat(1);
        };
        const long chambers = read("Q_Relatorio", [&](db::Query &q) { bind(q, true); });
        if (chambers == 0)
            throw core::Exception("the demo day has no chamber on line " + std::to_string(line));
        rows += chambers;
        rows += read("Q_Classificado", [&](db::Query &q) { bind(q, false); });
        rows += read("Q_Lotes", [&](db::Query &q) { bind(q, false); });
        for (int key : {5, 6, 7})
            clear(key);
        std::vector<std::array<core::Variant, 3>> summary;
        rows += read(
            "Q_Resumo", [&](db::Query &q) { bind(q, true); },
            [&](db::Query &q) {
                summary.push_back({q.fieldByName("CLASSIFICACAO_RASTREABILIDADE").value(),
                                   q.fieldByName("ANOMALIAS").value(), q.fieldByName("STATUS").value()});
            });
        for (const auto &row : summary)
            stageLegendKeys(row);
        for (const char *legend : {"Q_Legenda", "Q_LegendaAnomallias", "Q_ConformePara"})
            rows += read(legend);
        return rows;
    }

private:
    static std::string statement(const std::string &name) {
        std::ifstream in(std::filesystem::path(R08_SOURCE_DIR) / "reports/camara_resfriamento/sql" /
                         (name + ".sql"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Opens a report statement and reads every row, giving each to `row`.
    template <typename Bind = void (*)(db::Query &), typename Row = void (*)(db::Query &)>
    long read(
        const std::string &name, Bind bind = [](db::Query &) {}, Row row = [](db::Query &) {}) {
        db::Query q(&library_.DBXConnection);
        q.setSqlText(statement(name));
        bind(q);
        long n = 0;
        for (q.open(); !q.eof(); q.next(), ++n)
            row(q);
        return n;
    }

    void clear(int key) {
        db::Query q(&library_.DBXConnection);
        q.setSql({"DELETE TALVO.CLAUSULA_IN WHERE CHAVE = :Chave"});
        q.paramByName("Chave").setAsInteger(key);
        q.execSql();
    }

    void stage(int key, const core::Variant &value, const char *column) {
        db::Query q(&library_.DBXConnection);
        q.setSql({"INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , ", column, "VALUES ( :CHAVE , :DADOS )"});
        q.paramByName("CHAVE").setAsInteger(key);
        q.paramByName("DADOS").setValue(value);
        q.execSql();
    }

    // As the window does from a summary row: its destination, anomaly numbers and status codes.
    void stageLegendKeys(const std::array<core::Variant, 3> &row) {
        stage(5, core::Variant::fromUnicodeString(row[0].toString()), "CARACTER ) ");
        if (!row[1].isNull())
            for (const auto &item : core::splitDelimitedNonStrict(row[1].toString()))
                if (!item.empty() && item.find_first_not_of("0123456789") == std::string::npos)
                    stage(6, core::Variant::fromInt32(std::stoi(item)), "NUMERO ) ");
        if (!row[2].isNull())
            for (const auto &item : core::splitDelimitedNonStrict(row[2].toString()))
                stage(7, core::Variant::fromUnicodeString(item), "CARACTER ) ");
    }

    data::TGlobal_Library library_;
};

} // namespace r08::bench
