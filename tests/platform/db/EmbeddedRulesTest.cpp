// Statements run against the embedded database give what the enterprise database gives: the rows,
// or its refusal with the same ORA code. One table, run in order on one small fixture (the writes
// change it for the statements after them).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FloatConvert.h"
#include "platform/sql/Lexer.h"
#include "tests/platform/db/TestDatabase.h"

namespace r08 {
namespace {

void fill(sqlite3 *db) {
    sqlite3_exec(db, R"(
        INSERT INTO "TALVO_FIS.EMPRESA" VALUES (1, 'Frigorífico', '1234', 'Cidade', 'SP', NULL);
        INSERT INTO "TALVO_PEC.DESTINO_ABATE" VALUES (1, 'UE', 'União Europeia', 5.8, 'P', 1, 1);
        INSERT INTO "TALVO_PEC.DESTINO_ABATE" VALUES (2, 'CHN', 'China', 6.0, 'P', 2, 1);
        INSERT INTO "TALVO_PEC.DESTINO_ABATE" VALUES (3, 'HIL', 'Hilton', 5.8, 'P', 3, 1);
        INSERT INTO "TALVO_PEC.DESTINO_ABATE" VALUES (4, 'GRX', 'Graxaria', NULL, 'O', 9, 1);)",
                 nullptr, nullptr, nullptr);
}

// Rows as "a|b;c|d"; NULL as "NULL", numbers as the tool prints them, dates with their time.
std::string rowsOf(db::Query &q) {
    std::string out;
    for (; !q.eof(); q.next()) {
        out += out.empty() ? "" : ";";
        for (std::size_t i = 0; i < q.fields().size(); ++i) {
            const db::Field &f = q.fields()[i];
            out += i ? "|" : "";
            if (f.isNull())
                out += "NULL";
            else if (f.dataType() == db::DataType::dtDateTimeStamp ||
                     f.dataType() == db::DataType::dtDateTime)
                out += core::formatDateTime("dd/mm/yyyy hh:nn:ss", f.asDateTime(), core::FormatSettings{});
            else if (db::isNumeric(f.dataType()))
                out += core::floatToStr(f.asFloat(), core::FormatSettings{});
            else
                out += f.asString();
        }
    }
    return out;
}

// The rows of a query, "n row(s)" of another statement, or the error's ORA code. The kind comes
// from the statement's first word, as `r08 db sql` decides it. A parameter :D is a date-time.
std::string run(db::Connection &c, const std::string &sql) {
    db::Query q(&c);
    q.setSqlText(sql);
    if (db::Param *d = q.findParam("D"))
        d->setAsDateTime(core::encodeDateTime({2025, 12, 14, 14, 30, 0, 0}));
    try {
        if (sql::leadingWord(sql) == "SELECT") {
            q.open();
            return rowsOf(q);
        }
        q.execSql();
        return std::to_string(q.rowsAffected()) + " row(s)";
    } catch (const core::Exception &e) {
        const std::string message = e.what();
        return message.rfind("ORA-", 0) == 0 ? message.substr(0, 9) : message;
    }
}

TEST(EmbeddedRules, StatementsGiveTheEnterpriseDatabasesRowsOrRefusal) {
    testing::TestDatabase db(fill);
    auto c = db.sessionConnection();
    const std::string D = " from talvo_pec.destino_abate";
    const std::pair<std::string, std::string> cases[] = {
        // The statement's kind comes after comments and a byte-order mark.
        {"/* c */ select codigo_empresa from talvo_fis.empresa", "1"},
        {"\xEF\xBB\xBF-- c\nselect codigo_empresa from talvo_fis.empresa", "1"},
        // Grouping.
        {"select tipo_destino, count(*)" + D + " group by tipo_destino order by 1", "O|1;P|3"},
        {"select upper(tipo_destino), count(*)" + D + " group by upper(tipo_destino) order by 2", "O|1;P|3"},
        {"select tipo_destino, count(*)" + D + " group by tipo_destino having count(*) > 1", "P|3"},
        {"select tipo_destino, sigla, count(*)" + D + " group by tipo_destino", "ORA-00979"},
        {"select tipo_destino, count(*)" + D + " group by tipo_destino order by sigla", "ORA-00979"},
        {"select upper(sigla), count(*)" + D + " group by sigla order by 1", "CHN|1;GRX|1;HIL|1;UE|1"},
        {"select sigla, count(*)" + D + " group by upper(sigla)", "ORA-00979"},
        {"select *" + D + " group by tipo_destino", "ORA-00979"},
        {"select tipo_destino, (select count(*) from talvo_pec.destino_abate d2 where d2.prioridade = "
         "d.prioridade)"
         " from talvo_pec.destino_abate d group by tipo_destino",
         "ORA-00979"},
        {"select tipo_destino, (select count(*) from talvo_pec.destino_abate d2 where d2.tipo_destino = "
         "d.tipo_destino) n"
         " from talvo_pec.destino_abate d group by tipo_destino order by 1",
         "O|1;P|3"},
        {"select sigla, count(*)" + D, "ORA-00937"},
        {"select count(*), sum(prioridade)" + D, "4|15"},
        {"select count(*)" + D + " where 1 = 0", "0"},
        {"select sigla" + D + " where count(*) > 1", "ORA-00934"},
        {"select count(*)" + D + " group by count(*)", "ORA-00934"},
        // GROUP BY 1 groups by the constant 1, never by the first column.
        {"select count(*)" + D + " group by 1", "4"},
        {"select count(*)" + D + " where 1 = 0 group by 1", ""},
        {"select tipo_destino" + D + " group by 1", "ORA-00979"},
        {"select 1, count(*)" + D + " group by 1", "1|4"},
        // Group functions over the groups.
        {"select max(count(*))" + D + " group by tipo_destino", "3"},
        {"select max(count(*)), min(count(*)), count(count(*))" + D + " group by tipo_destino", "3|1|2"},
        {"select max(count(*))" + D + " where 1 = 0 group by tipo_destino", "NULL"},
        {"select tipo_destino, max(count(*))" + D + " group by tipo_destino", "ORA-00937"},
        {"select max(count(*))" + D, "ORA-00978"},
        {"select max(max(count(*)))" + D + " group by tipo_destino", "ORA-00935"},
        // DISTINCT sorts by what it selects only.
        {"select distinct tipo_destino" + D + " order by prioridade", "ORA-01791"},
        {"select distinct tipo_destino" + D + " order by tipo_destino desc", "P;O"},
        {"select distinct tipo_destino t" + D + " order by t", "O;P"},
        {"select distinct d.*" + D + " d where sigla = 'UE' order by d.sigla",
         "1|UE|União Europeia|5.8|P|1|1"},
        // A scalar sub-select gives one row at most.
        {"select (select sigla" + D + " where tipo_destino = 'P') s from dual", "ORA-01427"},
        {"select (select sigla" + D + " where tipo_destino = 'O') s from dual", "GRX"},
        {"select (select sigla" + D + " where 1 = 0) s from dual", "NULL"},
        {"select sigla" + D + " d where prioridade = (select max(prioridade)" + D +
             " x where x.tipo_destino = d.tipo_destino) order by 1",
         "GRX;HIL"},
        // Keys and NOT NULL.
        {"insert into talvo_fis.empresa (codigo_empresa) values (null)", "ORA-01400"},
        {"insert into talvo_fis.empresa (nome) values ('Outra')", "ORA-01400"},
        {"update talvo_fis.empresa set codigo_empresa = null", "ORA-01407"},
        {"insert into talvo_fis.empresa (codigo_empresa) values (1)", "ORA-00001"},
        {"insert into talvo_fis.empresa (codigo_empresa, uf) values (2, 'MT')", "1 row(s)"},
        // NUMBER(4,2) and NUMBER(5): rounded to the scale, refused past the precision.
        {"update talvo_pec.destino_abate set limite_ph = 12345.678", "ORA-01438"},
        {"update talvo_pec.destino_abate set limite_ph = 99.995 where sigla = 'UE'", "ORA-01438"},
        {"update talvo_pec.destino_abate set limite_ph = 5.675 where sigla = 'UE'", "1 row(s)"},
        {"update talvo_pec.destino_abate set limite_ph = -99.994, prioridade = 2.5 where sigla = 'CHN'",
         "1 row(s)"},
        {"select sigla, limite_ph, prioridade" + D + " where id_destino_abate in (1, 2) order by 1",
         "CHN|-99.99|3;UE|5.68|1"},
        {"insert into talvo_pec.destino_abate (id_destino_abate, limite_ph) select 10, '5,555' from dual",
         "1 row(s)"},
        {"select limite_ph" + D + " where id_destino_abate = 10", "5.56"},
        // VARCHAR2(n) holds n characters at most.
        {"update talvo_pec.destino_abate set sigla = 'ABCDEFGHIJK' where sigla = 'UE'", "ORA-12899"},
        {"insert into talvo_pec.destino_abate (id_destino_abate, sigla) select 11, sigla || 'XXXXXXXX'" + D +
             " where sigla = 'CHN'",
         "ORA-12899"},
        {"insert into talvo_pec.destino_abate (id_destino_abate, sigla) values (12, 'ÇÃOÇÃOÇÃO1')",
         "1 row(s)"},
        // A text value holds 4,000 characters at most.
        {"select length(rpad('a', 100000000)) from dual", "4000"},
        {"select length(lpad('a', 5000, 'xy')) from dual", "4000"},
        {"select length(rpad('a', 3999) || 'b') from dual", "4000"},
        {"select length(rpad('a', 4000) || 'b') from dual", "ORA-01489"},
        {"select length(rpad('a', 4000) || rpad('b', 4000)) from dual", "ORA-01489"},
        // A date-time parameter is a DATE.
        {"select :d d from dual", "14/12/2025 14:30:00"},
        {"select to_char(:d, 'DD/MM/YYYY HH24:MI') from dual", "14/12/2025 14:30"},
        {"select count(*) from dual where :d > to_date('14/12/2025', 'DD/MM/YYYY')", "1"},
        {"select count(*) from dual where :d = to_date('14/12/2025', 'DD/MM/YYYY')", "0"},
        // ROUND to tens and hundreds, half away from zero on the decimal value; a text is read under
        // the session's decimal comma.
        {"select round(15.193, -1), round(5, -1), round(0.5, -1), round(-15, -1), round(1250, -2.9) from "
         "dual",
         "20|10|0|-20|1300"},
        {"select round(2.675, 2), round(-2.5), round('15,5'), round(null, -1) from dual", "2.68|-3|16|NULL"},
        // NVL converts its second argument to the first one's type whenever it is evaluated.
        {"select nvl(1, 'a') from dual", "ORA-01722"},
        {"select nvl(1, 'a') from dual where 1 = 0", ""},
        {"select nvl(null, '2') + 1, nvl(sigla, 'x')" + D + " where id_destino_abate = 2", "3|CHN"},
        // Meridian and Julian day elements.
        {"select to_char(to_date('14/12/2025 15:05', 'DD/MM/YYYY HH24:MI'), 'HH:MI A.M. am J') from dual",
         "03:05 P.M. pm 2461024"},
        {"select to_date('2451545 03:05 p.m.', 'J HH:MI P.M.') from dual", "01/01/2000 15:05:00"},
        {"select to_date('2451545 02', 'J MM') from dual", "ORA-01833"},
        // A function the database has but this platform lacks is no unknown name of the user's.
        {"select sinh(1) from dual", "SQL construct not supported at line 1, column 8: function SINH"},
        {"select nvl2(1, 2, 3) from dual", "SQL construct not supported at line 1, column 8: function NVL2"},
        {"select systimestamp from dual",
         "SQL construct not supported at line 1, column 8: function SYSTIMESTAMP"},
        {"select sinhx(1) from dual", "ORA-00904"},
        // A NUMBER is stored into no DATE column, nor a DATE into a NUMBER column.
        {"insert into talvo.clausula_in (chave, data) values (1, 5)", "ORA-00932"},
        {"insert into talvo.clausula_in (chave, data) select 1, 2 from dual", "ORA-00932"},
        {"update talvo.clausula_in set numero = sysdate", "ORA-00932"},
        {"insert into talvo.clausula_in (chave, data, numero) values (1, '14/12/2025', '5')", "1 row(s)"},
        {"select data, numero from talvo.clausula_in", "14/12/2025 00:00:00|5"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(run(*c, sql), expected) << sql;
}

// Nesting that SQLite's parser cannot hold (about 19 CASEs or 30 calls) or that passes the
// translator's bound is the database's "expression level is too deep", never an internal error.
TEST(EmbeddedRules, StatementsNestedTooDeeplyAreRefusedAsTooDeep) {
    testing::TestDatabase db(fill);
    auto c = db.sessionConnection();
    // `levels` times "before" + the inner expression + "after".
    auto nested = [](const std::string &before, const std::string &after, int levels) {
        std::string out = "1";
        for (int i = 0; i < levels; ++i)
            out = before + out + after;
        return "select " + out + " from dual";
    };
    for (const std::string &sql :
         {nested("decode(1, 2, 3, ", ")", 25), nested("decode(", ", 1, 2, 3, 4)", 25),
          nested("abs(", ")", 50), nested("(", ")", 250)}) {
        db::Query q(c.get());
        q.setSqlText(sql);
        try {
            q.open();
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const core::Exception &e) {
            EXPECT_EQ(std::string(e.what()).rfind("ORA-03095: expression level is too deep", 0), 0u)
                << e.what();
        }
    }
    EXPECT_EQ(run(*c, nested("decode(1, 2, 3, ", ")", 15)), "1");
    EXPECT_EQ(run(*c, nested("abs(", ")", 25)), "1");
}

// The demo's connections read a WAL database, which needs its folder writable even to read.
TEST(EmbeddedRules, AnUnwritableFolderIsNamedNotCalledAForeignFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes any folder";
    testing::TestDatabase db;
    namespace fs = std::filesystem;
    fs::permissions(db.folder(), fs::perms::owner_read | fs::perms::owner_exec);
    auto c = db.connection();
    std::string message;
    try {
        c->open();
    } catch (const core::Exception &e) {
        message = e.what();
    }
    fs::permissions(db.folder(), fs::perms::owner_all);
    EXPECT_NE(message.find("cannot write the folder '" + db.folder().string() + "'"), std::string::npos)
        << message;
    EXPECT_EQ(message.find("not an enterprise database"), std::string::npos) << message;
}

} // namespace
} // namespace r08
