#include "database/EnterpriseRoutines.h"

#include <sqlite3.h>

#include <map>

#include "database/EnterpriseCatalog.h"
#include "platform/core/Exception.h"
#include "platform/db/embedded/SqliteStatement.h"
#include "platform/db/embedded/runtime/OracleNumbers.h"
#include "platform/sql/DatabaseErrors.h"

namespace r08::database {

using db::embedded::SessionState;
using db::embedded::SqliteStatement;

namespace {

// The queries behind the functions, prepared once per session.
const std::map<std::string, std::string> kQueries = {
    {"TALVO.PERMISSAO_EMPRESA",
     "SELECT 1 FROM \"TALVO.USUARIO_EMPRESA\" WHERE \"USUARIO\" = ?1 AND \"CODIGO_EMPRESA\" = ?2"},
    {"TALVO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO",
     "SELECT count(*) FROM \"TALVO_PEC.REGISTRO_ABATE\" R"
     " JOIN \"TALVO_PEC.LOTE_ABATE\" L ON L.\"ID_LOTE_ABATE\" = R.\"ID_LOTE_ABATE\""
     " JOIN \"TALVO_PEC.ORDEM_COMPRA_GADO\" OC ON OC.\"ID_ORDEM_COMPRA_GADO\" = L.\"ID_ORDEM_COMPRA_GADO\""
     " WHERE R.\"DATA_ABATE\" = ?2 AND OC.\"ID_LINHA_PRODUCAO\" = ?1"},
    {"TALVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA",
     "SELECT D.\"SIGLA\" FROM \"TALVO_PEC.REGISTRO_ABATE_CONFORMIDADE\" C"
     " JOIN \"TALVO_PEC.DESTINO_ABATE\" D ON D.\"ID_DESTINO_ABATE\" = C.\"ID_DESTINO_ABATE\""
     " WHERE C.\"ID_REGISTRO_ABATE\" = ?1 AND C.\"BANDA\" = ?2 ORDER BY D.\"PRIORIDADE\", D.\"SIGLA\""},
    // Control points the view does not list count as order 0.
    {"TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL",
     "SELECT DISTINCT M.\"CODIGO\" FROM \"TALVO_PEC.HISTORICO_ANOMALIA\" H"
     " JOIN \"TALVO_PEC.MOTIVO_DESCLASSIFICACAO\" M ON M.\"CODIGO\" = H.\"CODIGO_MOTIVO\""
     " LEFT JOIN \"TALVO_PEC.PONTO_CONTROLE\" P ON P.\"PONTO_CONTROLE\" = H.\"PONTO_CONTROLE\""
     " WHERE H.\"ID_REGISTRO_ABATE\" = ?1 AND H.\"BANDA\" = ?3 AND coalesce(P.\"ORDEM\", 0) <= "
     "(SELECT coalesce(max(\"ORDEM\"), 0) FROM \"TALVO_PEC.PONTO_CONTROLE\" WHERE \"PONTO_CONTROLE\" = ?2)"
     " ORDER BY M.\"CODIGO\""},
    {"TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCAT_ANOMALIAS_MAIOR_Q_PONTO",
     "SELECT DISTINCT M.\"CODIGO\" FROM \"TALVO_PEC.HISTORICO_ANOMALIA\" H"
     " JOIN \"TALVO_PEC.MOTIVO_DESCLASSIFICACAO\" M ON M.\"CODIGO\" = H.\"CODIGO_MOTIVO\""
     " LEFT JOIN \"TALVO_PEC.PONTO_CONTROLE\" P ON P.\"PONTO_CONTROLE\" = H.\"PONTO_CONTROLE\""
     " WHERE H.\"ID_REGISTRO_ABATE\" = ?1 AND H.\"BANDA\" = ?3 AND coalesce(P.\"ORDEM\", 0) > "
     "(SELECT coalesce(max(\"ORDEM\"), 0) FROM \"TALVO_PEC.PONTO_CONTROLE\" WHERE \"PONTO_CONTROLE\" = ?2)"
     " ORDER BY M.\"CODIGO\""},
    {"TALVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE",
     "SELECT P.\"NOME\" FROM \"TALVO_PEC.LOTE_ABATE\" L"
     " JOIN \"TALVO_PEC.ORDEM_COMPRA_GADO\" OC ON OC.\"ID_ORDEM_COMPRA_GADO\" = L.\"ID_ORDEM_COMPRA_GADO\""
     " JOIN \"TALVO_PEC.PECUARISTA\" P ON P.\"ID_PECUARISTA\" = OC.\"ID_PECUARISTA\""
     " WHERE L.\"ID_LOTE_ABATE\" = ?1"},
    {"TALVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE",
     "SELECT P.\"NOME\" FROM \"TALVO_PEC.LOTE_ABATE\" L"
     " JOIN \"TALVO_PEC.ORDEM_COMPRA_GADO\" OC ON OC.\"ID_ORDEM_COMPRA_GADO\" = L.\"ID_ORDEM_COMPRA_GADO\""
     " JOIN \"TALVO_PEC.PROPRIEDADE_RURAL\" P ON P.\"ID_PROPRIEDADE_RURAL\" = OC.\"ID_PROPRIEDADE_RURAL\""
     " WHERE L.\"ID_LOTE_ABATE\" = ?1"},
};

class Session;

struct FunctionData {
    Session *session;
    std::string name;
};

class Session : public db::embedded::RoutineSession {
public:
    Session(sqlite3 *db, SessionState &state) : db_(db), state_(state) {
        for (const auto &[name, sql] : kQueries)
            statements_.emplace(name, std::make_unique<SqliteStatement>(db, sql));
        for (const auto &[name, info] : enterpriseCatalog().routines()) {
            if (info.isProcedure)
                continue;
            data_.push_back(std::make_unique<FunctionData>(FunctionData{this, name}));
            // Deterministic within a statement: the planner computes calls with constant arguments once.
            sqlite3_create_function(db, name.c_str(), -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                    data_.back().get(), &Session::function, nullptr, nullptr);
        }
    }

    ~Session() override {
        // The functions stay registered on a connection that is about to close; make them inert.
        for (const auto &d : data_)
            sqlite3_create_function(db_, d->name.c_str(), -1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                    nullptr);
    }

    void callProcedure(const std::string &name, const std::vector<core::Variant> &args) override {
        if (name == "TALVO.PKG_TALVO.SET_EMPRESA") {
            state_.company = args.at(0).isNull() ? 0 : args.at(0).toDouble();
        } else if (name == "TALVO.SET_NLS_PARAMETERS") {
            state_.nlsDateFormat = "DD/MM/YYYY";
            state_.nlsNumericCharacters = ",.";
        } else {
            throw core::Exception(sql::undeclaredProcedure(name));
        }
    }

private:
    static void function(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
        auto *data = static_cast<FunctionData *>(sqlite3_user_data(ctx));
        try {
            data->session->run(ctx, data->name, argc, argv);
        } catch (const std::exception &e) {
            sqlite3_result_error(ctx, e.what(), -1);
        }
    }

    void run(sqlite3_context *ctx, const std::string &name, int argc, sqlite3_value **argv) {
        if (name == "TALVO.PKG_TALVO.GET_EMPRESA") {
            sqlite3_result_double(ctx, state_.company);
            return;
        }
        SqliteStatement &st = *statements_.at(name);
        st.reset();
        if (name == "TALVO.PERMISSAO_EMPRESA") {
            st.bind(1, state_.user).bind(2, argv[0]);
            sqlite3_result_int(ctx, st.step() ? 1 : 0);
            st.reset();
            return;
        }
        if (name.find("PKG_HISTORICO_ANOMALIA") != std::string::npos) {
            // (record, control point, unused, unused, side)
            st.bind(1, argv[0]).bind(2, argv[1]).bind(3, argv[argc - 1]);
        } else {
            for (int i = 0; i < argc; ++i)
                st.bind(i + 1, argv[i]);
        }
        if (name.find("TOTAL_ABATIDO") != std::string::npos) {
            st.step();
            sqlite3_result_int64(ctx, sqlite3_column_int64(st.handle(), 0));
        } else if (name.find("_LOTE") != std::string::npos) {
            if (st.step())
                sqlite3_result_value(ctx, sqlite3_column_value(st.handle(), 0));
            else
                sqlite3_result_null(ctx);
        } else {
            // A list of codes joined by commas; NULL when there is none.
            std::string joined;
            while (st.step()) {
                sqlite3_stmt *h = st.handle();
                const std::string item = sqlite3_column_type(h, 0) == SQLITE_INTEGER
                                             ? std::to_string(sqlite3_column_int64(h, 0))
                                             : st.text(0);
                joined += (joined.empty() ? "" : ",") + item;
            }
            if (joined.empty())
                sqlite3_result_null(ctx);
            else
                sqlite3_result_text(ctx, joined.c_str(), static_cast<int>(joined.size()), SQLITE_TRANSIENT);
        }
        st.reset();
    }

    sqlite3 *db_;
    SessionState &state_;
    std::map<std::string, std::unique_ptr<SqliteStatement>> statements_;
    std::vector<std::unique_ptr<FunctionData>> data_;
};

} // namespace

std::vector<sql::RoutineInfo> EnterpriseRoutines::routines() const {
    std::vector<sql::RoutineInfo> out;
    for (const auto &[name, info] : enterpriseCatalog().routines())
        out.push_back(info);
    return out;
}

std::unique_ptr<db::embedded::RoutineSession> EnterpriseRoutines::open(sqlite3 *db,
                                                                       SessionState &session) const {
    return std::make_unique<Session>(db, session);
}

} // namespace r08::database
