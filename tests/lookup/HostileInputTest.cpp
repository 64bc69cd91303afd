// Whatever the user types is searched for as text: every operator and case option, over a list of
// hostile values, finds exactly the rows whose column matches the literal (or none), and leaves the
// staging table and every other table as they were.

#include <sqlite3.h>

#include <set>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "data/ServerHelpers.h"
#include "lookup/TF_PesquisaGlobal7.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/TSpeedButton.h"
#include "tests/lookup/LookupTestSupport.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::lookup {
namespace {

// 3990 'x' characters followed by the 8-character injection: 3998 in all, so the description built
// from it keeps the whole text.
const std::string kLong = std::string(3990, 'x') + "' OR 1=1";

// Descriptions that hold the hostile texts themselves, so that searches have something to find.
const std::vector<std::string> kDescricoes = {"' OR '1'='1", "'; DELETE FROM TALVO.CLAUSULA_IN; --",
                                              "50% gordura", "a_b",
                                              "a-b",         "comentário -- aqui",
                                              "/* nada */",  "Привет мир",
                                              "中文 描述",   "Boi D'Água",
                                              "\"aspas\"",   kLong.substr(0, 4000)};

// Texts typed into the search field; they include quotes, comment markers, LIKE wildcards, control
// characters and non-Latin scripts, and each is searched under every operator and case option.
const std::vector<QString> kTyped = {
    "'",
    "' OR '1'='1",
    "'; DELETE FROM TALVO.CLAUSULA_IN; --",
    "x'); DROP TABLE \"TALVO_PEC.DESTINO_ABATE\"; --",
    "--",
    "/*",
    "*/",
    "%",
    "_",
    "a_b",
    "50%",
    QString::fromStdString(kLong),
    QString::fromUtf8("\x01\tBoi\nD'\x7f\xc3\x81gua\r"),
    "Привет",
    "中文",
    "\"aspas\"",
    "  ",
    "\\",
    "a''b",
};

// Adds one DESTINO_ABATE row per description, with ids 100 upward (100 to 111 for the twelve),
// next to the rows of the shared fixture.
void fill(sqlite3 *db) {
    testing::fillLookupFixture(db);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO \"TALVO_PEC.DESTINO_ABATE\" (ID_DESTINO_ABATE, SIGLA, DESCRICAO, TIPO_DESTINO, "
        "PRIORIDADE, ATIVO) VALUES (?, 'H', ?, 'H', 0, 1)",
        -1, &insert, nullptr);
    for (std::size_t i = 0; i < kDescricoes.size(); ++i) {
        sqlite3_bind_int(insert, 1, static_cast<int>(100 + i));
        sqlite3_bind_text(insert, 2, kDescricoes[i].c_str(), -1, SQLITE_TRANSIENT);
        // EXPECT, because ASSERT cannot be used in a function returning void.
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // Reset lets the same prepared statement be bound and stepped again for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

// Every row of every table of the file, as text.
std::string snapshot(const std::string &path) {
    sqlite3 *db = nullptr;
    // Opened read-only and separately from the session, so taking the snapshot cannot change the
    // file.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> tables;
    sqlite3_stmt *s = nullptr;
    // Tables are read in name order, so two snapshots of unchanged data produce the same text.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    std::string out;
    for (const std::string &t : tables) {
        out += "== " + t + "\n";
        // ORDER BY 1 sorts rows by their first column, so a row's position does not depend on
        // storage order.
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\" ORDER BY 1").c_str(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const unsigned char *v = sqlite3_column_text(s, c);
                // A NULL column is written as "NULL", so it stays distinct from an empty string.
                out += (v ? reinterpret_cast<const char *>(v) : "NULL") + std::string("|");
            }
            out += "\n";
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// LIKE as the database runs it: % any run, _ one character, no escape.
bool like(const std::u32string &s, const std::u32string &p) {
    // star holds the position of the last % in the pattern, and mark the subject position it has
    // absorbed up to; on a mismatch the % absorbs one more character and matching resumes after
    // it.
    std::size_t si = 0, pi = 0, star = std::u32string::npos, mark = 0;
    while (si < s.size()) {
        // _ matches any one character; a character other than % must be equal to the subject's
        // character, compared by code point with case kept.
        if (pi < p.size() && (p[pi] == U'_' || (p[pi] != U'%' && p[pi] == s[si]))) {
            ++si;
            ++pi;
        } else if (pi < p.size() && p[pi] == U'%') {
            star = pi++;
            mark = si;
        } else if (star != std::u32string::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    // The subject is used up; any % left in the pattern can match nothing, so it is skipped.
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

// Whether a description matches the literal the dialog builds from `typed`.
bool matches(const std::string &descricao, QString typed, const QString &operador, CaseOption option) {
    QString value;
    // Control characters (tab, line breaks, \x01, \x7f) are dropped before trimming, which is how
    // the dialog's literal is modelled here.
    for (QChar c : typed)
        if (c.category() != QChar::Other_Control)
            value.append(c);
    value = value.trimmed();
    QString column = QString::fromStdString(descricao);
    // The value is folded with upperAZ and lowerAZ, and the column with Qt's full-Unicode toUpper
    // and toLower.
    if (option == CaseOption::Maiusculas) {
        value = QString::fromStdString(upperAZ(value.toStdString()));
        column = column.toUpper();
    } else if (option == CaseOption::Minusculas) {
        value = QString::fromStdString(lowerAZ(value.toStdString()));
        column = column.toLower();
    }
    const auto text = [](const QString &q) { return q.toStdU32String(); };
    // The three LIKE operators wrap the value in %; an empty value gives a pattern of only %
    // signs, which matches every row.
    if (operador == "Contendo")
        return like(text(column), text("%" + value + "%"));
    if (operador == "Iniciado")
        return like(text(column), text(value + "%"));
    if (operador == "Finalizado")
        return like(text(column), text("%" + value));
    // For the comparison operators, an empty value never matches, since an empty literal is NULL.
    if (value.isEmpty()) // an empty literal is NULL
        return false;
    // Comparisons work on UTF-8 bytes, as std::string orders them.
    const std::string a = column.toStdString(), b = value.toStdString();
    if (operador == "=")
        return a == b;
    if (operador == "<")
        return a < b;
    if (operador == "<=")
        return a <= b;
    if (operador == ">")
        return a > b;
    if (operador == ">=")
        return a >= b;
    // Any operator not named above is taken as not-equal.
    return a != b;
}

TEST(HostileInput, IsSearchedAsTextAndChangesNothing) {
    testing::ModuleSession session(fill);
    testing::RecordedUi recorded;
    // Two values are staged under key 3 in the IN-clause table, so the test can verify later that
    // no search altered them.
    data::ClearInClause(3);
    data::AddInClause(3, core::Variant::fromUnicodeString("SIF"));
    data::AddInClause(3, core::Variant::fromUnicodeString("UE"));
    const auto staged = [&] {
        db::Query q(&session.connection());
        q.setSqlText("select chave, caracter from talvo.clausula_in order by caracter");
        q.open();
        std::string out;
        for (; !q.eof(); q.next())
            out += q.fields().at(0).asString() + ":" + q.fields().at(1).asString() + ";";
        q.close();
        return out;
    };
    const std::string stagedBefore = staged();
    const std::string tablesBefore = snapshot(session.database().path());
    ASSERT_EQ(stagedBefore, "3:SIF;3:UE;");

    const std::string sql =
        "select d.id_destino_abate \"Id\", d.descricao \"Descrição\" from talvo_pec.destino_abate d";
    TF_PesquisaGlobal7 dialog;
    // Loads every row of the query into cdsMain; the test then keeps the rows, unfiltered, to
    // compute the expected results.
    dialog.Prepare(sql, 2, 3, pgStyle::pgWordSearch, "");
    std::vector<std::pair<int, std::string>> rows;
    for (dialog.cdsMain.first(); !dialog.cdsMain.eof(); dialog.cdsMain.next())
        rows.emplace_back(dialog.cdsMain.fieldByName("Id").asInteger(),
                          dialog.cdsMain.fieldByName("Descrição").asString());
    // Seven rows from the fixture plus the twelve added by fill.
    ASSERT_EQ(rows.size(), 7 + kDescricoes.size());

    const std::pair<QRadioButton *, CaseOption> options[] = {{dialog.RadioMaiuscula, CaseOption::Maiusculas},
                                                             {dialog.RadioMinuscula, CaseOption::Minusculas},
                                                             {dialog.RadioIdentico, CaseOption::Identico}};
    int searches = 0, found = 0;
    for (const auto &[radio, option] : options)
        for (const std::string &operador : operatorItems())
            for (const QString &typed : kTyped) {
                radio->setChecked(true);
                dialog.ComboBox1->setCurrentText("Descrição");
                dialog.ComboBox2->setCurrentText(QString::fromStdString(operador));
                dialog.Word_Search->setText(typed);
                // runHandler runs the click handler through the same path the form's buttons use.
                ui::runHandler(&dialog, [&] { dialog.B_LocalizaClick(dialog.B_Localiza); });
                ++searches;
                std::set<int> expected, got;
                for (const auto &[id, descricao] : rows)
                    if (matches(descricao, typed, QString::fromStdString(operador), option))
                        expected.insert(id);
                // ASSERT, because a dataset that is not active would make the row loop
                // meaningless.
                ASSERT_TRUE(dialog.cdsMain.active()) << operador << " " << typed.toStdString();
                for (dialog.cdsMain.first(); !dialog.cdsMain.eof(); dialog.cdsMain.next())
                    got.insert(dialog.cdsMain.fieldByName("Id").asInteger());
                // The ids the dialog found must equal the ids the model computes; on failure the
                // SQL it ran is printed.
                EXPECT_EQ(got, expected)
                    << operador << " [" << typed.toStdString() << "] " << dialog.query.sqlText();
                found += static_cast<int>(got.size());
            }
    // 3 case options × 9 operators × 19 typed texts = 513 searches.
    EXPECT_EQ(searches, 3 * 9 * static_cast<int>(kTyped.size()));
    // At least one search must find rows, so the check is not passing only because every search
    // came back empty.
    EXPECT_GT(found, 0);
    EXPECT_TRUE(recorded.messages.empty()) << recorded.messages.front().text.toStdString();
    EXPECT_EQ(staged(), stagedBefore);
    // Every table of the file must be byte-for-byte the same text as before the searches.
    EXPECT_EQ(snapshot(session.database().path()), tablesBefore);
}

} // namespace
} // namespace r08::lookup
