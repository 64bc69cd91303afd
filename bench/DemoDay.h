#pragma once

// The demo database with one slaughter day (14/12/2025) of 5,000 carcasses, or as many as asked (the
// same rows as `r08 db create PATH --seed demo --carcasses N`), made in a temporary folder for a
// benchmark and removed with the object; the embedded driver registered.

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "data/ConnectionTypeMapping.h"
#include "database/DemoData.h"
#include "database/EnterpriseDatabase.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"

namespace r08::bench {

// Accounts of the benchmarks' own throw-away databases.
inline const database::DatabaseAccounts kAccounts{"bench", "bench-password", "BENCH0ROLE1PASSWORD2X3Y4Z5W6",
                                                  db::embedded::accounts::PasswordCost::Minimum};

class DemoDay {
public:
    explicit DemoDay(const std::string &folderName, int carcasses = 5000)
        : folder_(std::filesystem::temp_directory_path() / folderName),
          path_((folder_ / "demo.db").string()) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        database::createEnterpriseDatabase(path_, kAccounts, [carcasses](sqlite3 *db) {
            database::DemoOptions options;
            options.carcassesPerDay = carcasses;
            options.lastDay = core::encodeDate(2025, 12, 14);
            options.demoUser = kAccounts.user;
            database::fillDemoData(db, options);
        });
        database::registerEnterpriseDriver();
        data::registerConnectionTypeMapping();
    }
    ~DemoDay() { std::filesystem::remove_all(folder_); }
    DemoDay(const DemoDay &) = delete;
    DemoDay &operator=(const DemoDay &) = delete;

    const std::string &path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

// The production line with most carcasses on the demo day, read on a connection to it.
inline double busiestLine(db::Connection &c) {
    db::Query q(&c);
    q.setSqlText("select oc.id_linha_producao from talvo_pec.registro_abate r, talvo_pec.lote_abate l, "
                 "talvo_pec.ordem_compra_gado oc where r.id_lote_abate = l.id_lote_abate and "
                 "l.id_ordem_compra_gado = oc.id_ordem_compra_gado and r.data_abate = '14/12/2025' "
                 "group by oc.id_linha_producao order by count(*) desc");
    q.open();
    return q.fields().at(0).asFloat();
}

} // namespace r08::bench
