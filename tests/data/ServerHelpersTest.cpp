// The server helpers on the shared connection: server clock, staging table, statement markers and
// the company logo, read back from the database.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <fstream>
#include <sstream>

#include "data/ServerHelpers.h"
#include "tests/data/DataTestSupport.h"

namespace r08 {
namespace {

using testing::errorOf;
using testing::ModuleSession;

TEST(ServerClock, OpensAClosedConnectionAndReadsTheServersClock) {
    ModuleSession s;
    database::setClockOffset(s.database().path(), 2 * 86400);
    const core::TDateTime local = core::now();
    const core::TDateTime server = data::GetServerDateTime();
    EXPECT_NEAR(server - local, 2.0, 0.01);
    auto sent = s.takeSentTexts();
    ASSERT_EQ(sent.size(), 4u); // the set-up, then the clock
    EXPECT_EQ(sent[3], "SELECT SYSDATE \"Data\" FROM DUAL");
}

// The staged rows under a key, as "column=value" texts.
std::vector<std::string> staged(ModuleSession &s, int key) {
    db::Query q(&s.connection());
    q.setSqlText("SELECT NUMERO, DATA, CARACTER FROM TALVO.CLAUSULA_IN WHERE CHAVE = " + std::to_string(key) +
                 " ORDER BY NUMERO, DATA, CARACTER");
    std::vector<std::string> rows;
    for (q.open(); !q.eof(); q.next()) {
        std::string row;
        for (const auto &f : q.fields())
            if (!f.isNull())
                row += (row.empty() ? "" : " ") + f.fieldName() + "=" +
                       (f.fieldName() == "DATA" ? core::formatDateTime("yyyy-mm-dd hh:nn:ss", f.asDateTime())
                                                : f.value().toString());
        rows.push_back(row);
    }
    s.takeSent();
    return rows;
}

TEST(Staging, ClearRemovesOnlyItsKeyAndAcceptsAKeyWithoutRows) {
    ModuleSession s;
    for (int key : {1, 1, 2})
        data::AddInClause(key, core::Variant::fromInt32(key * 10));
    s.takeSent();
    data::ClearInClause(1);
    data::ClearInClause(9);
    auto sent = s.takeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].sql, "DELETE TALVO.CLAUSULA_IN WHERE CHAVE = :Chave");
    EXPECT_EQ(sent[0].params.find("Chave")->value(), core::Variant::fromInt32(1));
    EXPECT_TRUE(staged(s, 1).empty());
    EXPECT_EQ(staged(s, 2), std::vector<std::string>{"NUMERO=20"});
}

struct Accepted {
    const char *kind;
    core::Variant value;
    const char *columnLine;
    std::string row;
};

void PrintTo(const Accepted &a, std::ostream *out) {
    *out << a.kind;
}

class StagingAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(StagingAccepts, WritesOneRowInTheValuesColumn) {
    ModuleSession s;
    s.connection().open();
    s.takeSent();
    data::AddInClause(-3, GetParam().value);
    auto sent = s.takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sql, std::string("INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , \n") + GetParam().columnLine +
                               "\nVALUES ( :CHAVE , :DADOS )");
    EXPECT_EQ(sent[0].params.find("CHAVE")->value(), core::Variant::fromInt32(-3));
    EXPECT_EQ(sent[0].params.find("DADOS")->value(), GetParam().value); // unchanged, in its own type
    EXPECT_EQ(staged(s, -3), std::vector<std::string>{GetParam().row});
}

INSTANTIATE_TEST_SUITE_P(
    TypeCodes, StagingAccepts,
    ::testing::Values(
        Accepted{"smallint", core::Variant::fromInt16(-7), "NUMERO ) ", "NUMERO=-7"},
        Accepted{"integer", core::Variant::fromInt32(42), "NUMERO ) ", "NUMERO=42"},
        Accepted{"single", core::Variant::fromSingle(1.5f), "NUMERO ) ", "NUMERO=1.5"},
        Accepted{"double", core::Variant::fromDouble(2.25), "NUMERO ) ", "NUMERO=2.25"},
        Accepted{"currency", core::Variant::fromCurrency(12.3456), "NUMERO ) ", "NUMERO=12.3456"},
        Accepted{"byte", core::Variant::fromByte(200), "NUMERO ) ", "NUMERO=200"},
        Accepted{"date", core::Variant::fromDate(core::encodeDateTime({2025, 12, 14, 9, 5, 3, 0})), "DATA )",
                 "DATA=2025-12-14 09:05:03"},
        Accepted{"ansi string", core::Variant::fromAnsiString("A"), "CARACTER ) ", "CARACTER=A"},
        Accepted{"unicode string", core::Variant::fromUnicodeString("Câmara 1"), "CARACTER ) ",
                 "CARACTER=Câmara 1"}));

TEST(Staging, RefusesEveryOtherTypeCodeAndWritesNothing) {
    ModuleSession s;
    s.connection().open();
    s.takeSent();
    const core::Variant refused[] = {
        core::Variant(),                     // 0 empty
        core::Variant::null(),               // 1
        core::Variant::fromOleString("x"),   // 8
        core::Variant::fromBoolean(true),    // 11
        core::Variant::fromShortInt(-1),     // 16
        core::Variant::fromWord(1),          // 18
        core::Variant::fromLongWord(1),      // 19
        core::Variant::fromInt64(42),        // 20
        core::Variant::withTypeCode(0x2003), // array of integers
        core::Variant::withTypeCode(0x4005), // double by reference
    };
    for (const auto &value : refused) {
        EXPECT_EQ(errorOf([&] { data::AddInClause(5, value); }), "Tipo de dado inválido!")
            << core::varTypeName(value.typeCode());
    }
    EXPECT_TRUE(s.takeSent().empty());
    EXPECT_TRUE(staged(s, 5).empty());
}

TEST(ReplaceAllText, ReplacesEveryOccurrenceLeftToRightOnce) {
    struct Case {
        const char *text, *search, *replacement, *expected;
    };
    const Case cases[] = {
        {"abcabc", "bc", "X", "aXaX"},
        {"abcabc", "BC", "X", "abcabc"}, // letter case matters
        {"abcabc", "", "X", "abcabc"},
        {"aaa", "aa", "b", "ba"},      // no overlaps
        {"abab", "a", "aa", "aabaab"}, // a replacement is not searched again
        {"abc", "abc", "", ""},
        {"", "a", "b", ""},
        {"Câmara câmara", "âm", "am", "Camara camara"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(data::ReplaceAllText(c.text, c.search, c.replacement), c.expected)
            << c.text << " / " << c.search << " / " << c.replacement;
}

TEST(ReplaceInSQL, ReplacesTheSummaryMarkerOnEveryLineOfTheStatement) {
    std::ifstream in(std::string(R08_SOURCE_DIR) + "/reports/camara_resfriamento/sql/Q_Resumo.sql",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    db::Query q;
    q.setSqlText(text.str());
    const std::vector<std::string> original = q.sql();
    const std::string marker = "/*FILTRO_ID_CAMARAS*/";
    const std::string filter = "AND C.CODIGO_CAMARA IN ( 3,7 )";
    data::ReplaceInSQL(q, marker, filter);

    ASSERT_EQ(q.sql().size(), original.size());
    int replaced = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        if (original[i] == marker) {
            EXPECT_EQ(q.sql()[i], filter);
            ++replaced;
        } else {
            EXPECT_EQ(q.sql()[i], original[i]);
        }
    }
    EXPECT_EQ(replaced, 4);
}

TEST(ReplaceInSQL, ReplacesWithinEachLineButNeverAcrossLines) {
    db::Query q;
    q.setSql({"SELECT 1 /*M*/ /*M*/", "FROM DUAL /*M*/", "/*", "M*/", "/*M", "*/"});
    data::ReplaceInSQL(q, "/*M*/", "X");
    EXPECT_EQ(q.sql(), (std::vector<std::string>{"SELECT 1 X X", "FROM DUAL X", "/*", "M*/", "/*M", "*/"}));
}

QByteArray picture(const char *format) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 10));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Companies 1 (a bitmap), 2 (a PNG), 3 (no logo), 4 (a damaged bitmap); there is no company 5.
void fillCompanies(sqlite3 *db) {
    const QByteArray bmp = picture("BMP");
    const QByteArray logos[] = {bmp, picture("PNG"), QByteArray(), bmp.left(20)};
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(
        db, R"(INSERT INTO "TALVO_FIS.EMPRESA" (CODIGO_EMPRESA, NOME, LOGOTIPO) VALUES (?, 'Empresa', ?))",
        -1, &insert, nullptr);
    for (int i = 0; i < 4; ++i) {
        sqlite3_bind_int(insert, 1, i + 1);
        if (logos[i].isNull())
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_blob(insert, 2, logos[i].constData(), static_cast<int>(logos[i].size()),
                              SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

TEST(CompanyLogo, LoadsOnlyTheCurrentCompanysWindowsBitmap) {
    ModuleSession s(fillCompanies);
    s.library().SetEmpresa(1);
    s.takeSent();
    const std::unique_ptr<QImage> logo = data::GetCompanyLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(3, 2));
    EXPECT_EQ(logo->pixel(2, 1), qRgb(200, 10, 10));
    EXPECT_EQ(s.takeSentTexts(),
              std::vector<std::string>{"SELECT LOGOTIPO FROM TALVO_FIS.EMPRESA\n"
                                       " WHERE CODIGO_EMPRESA = TALVO.PKG_TALVO.GET_EMPRESA"});

    for (const double company : {2.0, 3.0, 4.0, 5.0}) { // PNG, NULL, damaged, no row
        s.library().SetEmpresa(company);
        EXPECT_EQ(data::GetCompanyLogo(), nullptr) << "company " << company;
    }
}

TEST(CompanyLogo, YieldsNothingWhenTheDatabaseFails) {
    ModuleSession s(fillCompanies);
    s.connection().setDatabase((s.database().folder() / "nowhere.db").string());
    EXPECT_EQ(data::GetCompanyLogo(), nullptr);
    data::Global_Library = nullptr;
    EXPECT_EQ(data::GetCompanyLogo(), nullptr);
}

} // namespace
} // namespace r08
