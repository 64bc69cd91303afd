// The r08 command-line tool as a user runs it: its outputs and its refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include <sstream>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/db/postgres/PgConnection.h"
#include "tests/platform/db/TestDatabase.h"
#include "tests/support/PgServer.h"
#include "tests/support/Subprocess.h"
#include "tests/support/XlsxSheet.h"

namespace r08 {
namespace {

using testing::kAccounts;

using testing::Outcome;

std::string toolCommand(const std::string &arguments, bool withAccounts = true) {
    std::string command;
    if (withAccounts)
        command = "R08_DB_USER='" + kAccounts.user + "' R08_DB_PASSWORD='" + kAccounts.password +
                  "' R08_ROLE_PASSWORD='" + kAccounts.rolePassword + "' ";
    else
        command = "env -u R08_DB_USER -u R08_DB_PASSWORD -u R08_ROLE_PASSWORD ";
    // Under the sanitizers the leak checker's list of suppressions would add lines to every output.
    return "env -u XDG_RUNTIME_DIR LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " + command +
           R08_TOOL_PATH " " + arguments;
}

Outcome run(const std::string &arguments, bool withAccounts = true) {
    return testing::runCommand(toolCommand(arguments, withAccounts));
}

TEST(R08Tool, RefusesBadInputWithAClearMessage) {
    testing::TestDatabase db;
    struct Case {
        std::string arguments;
        bool withAccounts;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"db nada", true, 2, "unknown command"},
        {"db translate --statement 'select from dual'", true, 1, "syntax error at line 1, column 8"},
        {"db translate --file /nada.sql", true, 2, "cannot read file"},
        {"db create " + (db.folder() / "novo.db").string(), false, 2, "set R08_DB_USER"},
        {"db create " + db.path(), true, 1, "already exists"},
        {"db create x.db --carcasses 0", true, 2, "--carcasses must be a whole number above 0"},
        {"db create x.db --password-cost low", true, 2, "--password-cost is interactive or minimum"},
        {"db sql --server " + db.path() + " --statement 'select 1 from dual' --format xml", true, 2,
         "--format"},
        {"db sql --server " + db.path() + " --statement 'select :a from dual' --param a=int:x", true, 2,
         "is not a float, int, date or text value"},
        {"db sql --server " + db.path() + " --statement 'select 1 from dual' --param b=int:1", true, 2,
         "has no parameter 'b'"},
        {"db sql --server " + db.path() + " --statement 'select * from talvo.nada'", true, 1, "ORA-00942"},
        {"db sql --server " + (db.folder() / "nada.db").string() + " --statement 'select 1 from dual'", true,
         1, "ORA-12154"},
        {"db set-clock-offset " + (db.folder() / "nada.db").string() + " 10", true, 1, "does not exist"},
        {"report pdf --server " + db.path() + " --date 14/12/2025 --out x.pdf", true, 2,
         "give --server PATH, --line N"},
        {"report pdf --server " + db.path() + " --line 11 --date 31/02/2025 --out x.pdf", true, 2,
         "--date DD/MM/YYYY"},
        {"report pdf --server " + db.path() + " --line 11 --date 14/12/2025 --out x.pdf --lot A1", true, 2,
         "--lot takes a whole number, not 'A1'"},
        {"report pdf --server " + db.path() + " --line 11 --date 14/12/25 --out x.pdf", true, 2,
         "--date DD/MM/YYYY"},
        {"report pdf --server " + db.path() + " --line 11 --line 12 --date 14/12/2025 --out x.pdf", true, 2,
         "--line is given more than once"},
        {"report pdf --server " + db.path() + " --company abc --line 11 --date 14/12/2025 --out x.pdf", true,
         2, "--company takes a company code, not 'abc'"},
        {"report pdf --server " + db.path() + " --line 11 --date 14/12/2025 --out x.pdf", false, 2,
         "set R08_DB_USER"},
        {"report pdf --server " + db.path() + " --line 11 --date 14/12/2025 --out x.pdf", true, 1,
         "the production line 11 is not one of the lines this user may report on"},
    };
    for (const Case &c : cases) {
        const Outcome out = run(c.arguments, c.withAccounts);
        EXPECT_EQ(out.status, c.status) << c.arguments << "\n" << out.output;
        EXPECT_NE(out.output.find(c.message), std::string::npos) << c.arguments << "\n" << out.output;
        if (c.status == 1) { // a refusal is one line, whatever the environment (no runtime folder, say)
            EXPECT_EQ(std::count(out.output.begin(), out.output.end(), '\n'), 1) << c.arguments << "\n"
                                                                                 << out.output;
        }
        EXPECT_EQ(out.output.find(kAccounts.password), std::string::npos) << c.arguments;
        EXPECT_EQ(out.output.find(kAccounts.rolePassword), std::string::npos) << c.arguments;
    }
    EXPECT_FALSE(std::filesystem::exists(db.folder() / "nada.db"));
}

// The host program passes the user and password as Windows-1252 text, and sessions send the role
// password as a name: an account that could never log in is never made.
TEST(R08Tool, RefusesAnAccountTheHostCannotPass) {
    testing::TestDatabase db;
    const std::string path = (db.folder() / "novo.db").string();
    const std::pair<std::string, std::string> cases[] = {
        {"R08_DB_USER='demo' R08_DB_PASSWORD='senha\xe2\x9c\x93' R08_ROLE_PASSWORD='papel'",
         "outside Windows-1252"},
        {"R08_DB_USER='\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d' R08_DB_PASSWORD='senha' R08_ROLE_PASSWORD='papel'",
         "outside Windows-1252"},
        {"R08_DB_USER='demo' R08_DB_PASSWORD='senha' R08_ROLE_PASSWORD='papel-senha'",
         "only letters, digits"},
    };
    for (const auto &[accounts, message] : cases) {
        const Outcome out = testing::runCommand(accounts + " " R08_TOOL_PATH " db create " + path +
                                                " --seed empty --password-cost minimum");
        EXPECT_EQ(out.status, 1) << out.output;
        EXPECT_NE(out.output.find(message), std::string::npos) << out.output;
        EXPECT_EQ(out.output.find("senha"), std::string::npos) << out.output;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// Paths the file system refuses end with the reason and exit code 1, never an abort; the database
// file is a path, never a URI nor the in-memory database.
TEST(R08Tool, RefusesPathsTheFileSystemCannotTakeWithOneLine) {
    testing::TestDatabase db;
    const std::string folder = db.folder().string();
    std::filesystem::create_symlink("loop", db.folder() / "loop");
    const std::pair<std::string, std::string> cases[] = {
        {"db create " + folder + "/" + std::string(256, 'a'), "File name too long"},
        {"db create " + folder + "/loop/novo.db", "Too many levels of symbolic links"},
        {"db set-clock-offset " + folder + "/loop/enterprise.db 10", "Too many levels of symbolic links"},
        {"db create " + folder + "/" + std::string(248, 'b'),
         "leaving no room for the database's companion files"},
        {"db create " + folder + "/loop", "already exists"},
        {"db sql --server 'file:" + db.path() + "?immutable=1' --statement 'select 1 from dual'",
         "ORA-12154"},
        {"db sql --server :memory: --statement 'select 1 from dual'", "held in memory"},
        {"db create ''", "give the new database file's name"}, // SQLite would make a temporary database
    };
    for (const auto &[arguments, message] : cases) {
        const Outcome out = run(arguments);
        EXPECT_EQ(out.status, 1) << arguments << "\n" << out.output;
        EXPECT_NE(out.output.find(message), std::string::npos) << arguments << "\n" << out.output;
        EXPECT_EQ(std::count(out.output.begin(), out.output.end(), '\n'), 1) << out.output;
    }
    EXPECT_FALSE(std::filesystem::exists(db.folder() / std::string(248, 'b')));
}

// An output that cannot be written (a full disk) is a failure with the reason, not a success.
TEST(R08Tool, AnOutputThatCannotBeWrittenFailsWithTheReason) {
    testing::TestDatabase db;
    for (const std::string &arguments :
         {std::string("db translate --statement 'select 1 from dual'"),
          "db sql --server " + db.path() + " --statement 'select 1 from dual' --format csv"}) {
        const Outcome out = testing::runCommand("{ " + toolCommand(arguments) + " >/dev/full; }");
        EXPECT_EQ(out.status, 1) << arguments;
        EXPECT_NE(out.output.find("cannot write the output: No space left on device"), std::string::npos)
            << arguments << "\n"
            << out.output;
    }
}

// The report, whatever file it writes, never replaces the database it reads: the file itself by any
// spelling, a link or a hard link to it, or a companion file, existing or not.
TEST(R08Tool, RefusesToWriteTheReportOverTheDatabase) {
    testing::TestDatabase db;
    const std::filesystem::path folder = db.folder();
    std::filesystem::create_symlink(db.path(), folder / "link.pdf");
    std::filesystem::create_hard_link(db.path(), folder / "hard.pdf");
    std::filesystem::create_directories(folder / "sub");
    const auto before = std::filesystem::file_size(db.path());
    for (const std::string &out :
         {db.path(), (folder / "sub" / ".." / "enterprise.db").string(), (folder / "link.pdf").string(),
          (folder / "hard.pdf").string(), db.path() + "-wal", db.path() + "-journal", db.path() + "-shm"})
        for (const char *command : {"pdf", "archive", "xlsx"}) {
            const Outcome refused = run(std::string("report ") + command + " --server " + db.path() +
                                        " --line 11 --date 14/12/2025 --out " + out);
            EXPECT_EQ(refused.status, 1) << command << " " << out << "\n" << refused.output;
            EXPECT_NE(refused.output.find("is the database file"), std::string::npos)
                << command << " " << out << "\n"
                << refused.output;
        }
    // Named through a link, the database is still the file the link leads to.
    const Outcome throughLink = run("report pdf --server " + (folder / "link.pdf").string() +
                                    " --line 11 --date 14/12/2025 --out " + db.path() + "-wal");
    EXPECT_EQ(throughLink.status, 1) << throughLink.output;
    EXPECT_EQ(std::filesystem::file_size(db.path()), before);
    EXPECT_EQ(run("db sql --server " + db.path() + " --statement 'select 1 from dual'").status, 0);
}

TEST(R08Tool, PrintsRowsAsTableCsvAndJsonWithTheirDeliveredTypes) {
    testing::TestDatabase db;
    const std::string base =
        "db sql --server " + db.path() +
        " --statement \"select 'Câmara' nome, 5.8 ph, to_date('14/12/2025') dia from dual\"";
    const Outcome table = run(base);
    EXPECT_EQ(table.status, 0) << table.output;
    EXPECT_NE(table.output.find("NOME dtAnsiString; PH dtDouble; DIA dtDateTimeStamp;"), std::string::npos)
        << table.output;
    EXPECT_NE(table.output.find("Câmara | 5.8 | 14/12/2025"), std::string::npos) << table.output;
    EXPECT_EQ(run(base + " --format csv").output, "NOME,PH,DIA\nCâmara,5.8,14/12/2025\n");
    EXPECT_EQ(run(base + " --format json").output,
              "[\n {\"NOME\": \"Câmara\", \"PH\": 5.8, \"DIA\": \"14/12/2025\"}\n]\n");
}

// Texts stored in the database may hold any bytes: the JSON stays valid, each invalid byte a
// U+FFFD and control characters escaped.
TEST(R08Tool, PrintsValidJsonWhateverBytesATextHolds) {
    testing::TestDatabase db([](sqlite3 *handle) {
        sqlite3_exec(
            handle,
            R"(INSERT INTO "TALVO_PEC.PECUARISTA" VALUES (1, CAST(X'4AC3A36FFF20C328EDA08001225C' AS TEXT)))",
            nullptr, nullptr, nullptr);
    });
    const Outcome out = run("db sql --server " + db.path() +
                            " --statement 'select nome from talvo_pec.pecuarista' --format json");
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_EQ(out.output, "[\n {\"NOME\": \"Jão\uFFFD \uFFFD(\uFFFD\uFFFD\uFFFD\\u0001\\\"\\\\\"}\n]\n");
}

// The main job end to end: a demo day of 5,000 carcasses created, then its report written to PDF. The
// PDF stays in tests/artifacts of the build tree.
TEST(R08Tool, WritesTheDemoDaysReportToPdf) {
    testing::TestDatabase scratch;
    const std::string demo = (scratch.folder() / "demo.db").string();
    ASSERT_EQ(run("db create " + demo + " --seed demo --carcasses 5000 --password-cost minimum").status, 0);
    std::filesystem::create_directories(R08_ARTIFACTS_DIR);
    const std::string pdf = std::string(R08_ARTIFACTS_DIR) + "/r08_demo_day.pdf";
    std::filesystem::remove(pdf);

    const Outcome none =
        run("report pdf --server " + demo + " --company 1 --line 11 --date 13/12/2025 --out " + pdf);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.output.find("Nenhum Mapeamento Encontrado Nesta Data!"), std::string::npos) << none.output;
    EXPECT_FALSE(std::filesystem::exists(pdf));

    const Outcome out = run("report pdf --server " + demo +
                            " --company 1 --line 11 --date 14/12/2025 --signatures --out " + pdf);
    ASSERT_EQ(out.status, 0) << out.output;
    // The one line asked for, whatever the environment (here no runtime folder): nothing before it.
    EXPECT_EQ(out.output.rfind("wrote " + pdf + ": ", 0), 0u) << out.output;
    EXPECT_EQ(std::count(out.output.begin(), out.output.end(), '\n'), 1) << out.output;
    // A file that cannot be written is a failure with the file system's reason, never "wrote".
    for (const std::string &target : {std::string("/dev/full"), scratch.folder().string()}) {
        const Outcome refused =
            run("report pdf --server " + demo + " --company 1 --line 11 --date 14/12/2025 --out " + target);
        EXPECT_EQ(refused.status, 1) << refused.output;
        EXPECT_NE(refused.output.find("Cannot write the PDF file " + target + ": not a regular file"),
                  std::string::npos)
            << refused.output;
        EXPECT_EQ(refused.output.find("wrote"), std::string::npos) << refused.output;
    }
    const Outcome info = testing::runCommand("pdfinfo " + pdf);
    EXPECT_NE(info.output.find("Page size:       842 x 595 pts (A4)"), std::string::npos) << info.output;
    const Outcome first = testing::runCommand("pdftotext -f 1 -l 1 " + pdf + " -");
    for (const char *text :
         {"Mapeamento de Câmaras de Resfriamento", "11 - Abate Bovino - Linha 1", "14/12/2025",
          "Câmara: 1 - Resfriamento 01", "Identificação dos Lotes:", "Page 1"})
        EXPECT_NE(first.output.find(text), std::string::npos) << text << "\n" << first.output;
    const Outcome all = testing::runCommand("pdftotext " + pdf + " -");
    for (const char *text : {"Legenda Habilitações", "Legenda Conforme Para", "Legenda Anomalias",
                             "Inspetor da Rastreabilidade", "Supervisor da Rastreabilidade"})
        EXPECT_NE(all.output.find(text), std::string::npos) << text;
    // Its bookmarks, as a PDF reader lists them: a chamber each, then the summary, every page under one.
    const Outcome outline = testing::runCommand("qpdf --json=2 --json-key=outlines " + pdf + " 2>/dev/null");
    ASSERT_EQ(outline.status, 0) << outline.output;
    const QJsonArray bookmarks =
        QJsonDocument::fromJson(QByteArray::fromStdString(outline.output)).object()["outlines"].toArray();
    ASSERT_GE(bookmarks.size(), 3);
    EXPECT_EQ(bookmarks.first().toObject()["title"].toString(), "1 - Resfriamento 01");
    EXPECT_EQ(bookmarks.last().toObject()["title"].toString(), "Resumo");
    std::set<QString> titles;
    qsizetype pagesUnder = 0;
    for (const auto &b : bookmarks) {
        titles.insert(b.toObject()["title"].toString());
        pagesUnder += b.toObject()["kids"].toArray().size();
    }
    EXPECT_EQ(titles.size(), static_cast<std::size_t>(bookmarks.size())); // no chamber twice
    const std::size_t pagesAt = info.output.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos);
    EXPECT_EQ(pagesUnder, std::stoi(info.output.substr(pagesAt + 6)));
}

// The tool paints without a widget toolkit: neither Qt Widgets nor Qt Print Support (which brings
// it) is among the libraries it needs; the preview window is a program of its own.
TEST(R08Tool, NeedsNoWidgetLibrary) {
    const Outcome ldd = testing::runCommand("ldd " R08_TOOL_PATH);
    ASSERT_EQ(ldd.status, 0) << ldd.output;
    EXPECT_NE(ldd.output.find("libQt6Gui"), std::string::npos) << ldd.output;
    EXPECT_EQ(ldd.output.find("Widgets"), std::string::npos) << ldd.output;
    EXPECT_EQ(ldd.output.find("PrintSupport"), std::string::npos) << ldd.output;
}

// A PDF's text page by page, the emission line (the clock's) left out.
std::vector<std::vector<std::string>> pagesOf(const std::string &pdf) {
    std::vector<std::vector<std::string>> pages(1);
    std::istringstream text(testing::runCommand("pdftotext -layout " + pdf + " -").output);
    for (std::string line; std::getline(text, line);) {
        for (auto feed = line.find('\f'); feed != std::string::npos; feed = line.find('\f')) {
            pages.push_back({});
            line.erase(feed, 1);
        }
        if (line.find("Emissão:") == std::string::npos)
            pages.back().push_back(line);
    }
    return pages;
}

// The demo day kept in an archive: reopened without the database it prints the pages the report
// printed, and its spreadsheet, straight from the report or from the archive, lists exactly the
// carcass lines the PDF prints, numbers as numbers. A foreign file is refused with a clear message.
TEST(R08Tool, ArchivesTheDemoDayAndExportsItWithoutTheDatabase) {
    testing::TestDatabase scratch;
    const std::filesystem::path folder = scratch.folder();
    const std::string demo = (folder / "demo.db").string();
    ASSERT_EQ(run("db create " + demo + " --seed demo --carcasses 5000 --password-cost minimum").status, 0);
    std::filesystem::create_directories(R08_ARTIFACTS_DIR);
    const std::string artifacts = R08_ARTIFACTS_DIR;
    const std::string pdf = (folder / "direct.pdf").string();
    const std::string archive = artifacts + "/r08_demo_day.raf";
    const std::string directXlsx = artifacts + "/r08_demo_day.xlsx";
    const std::string options = " --server " + demo + " --company 1 --line 11 --date 14/12/2025 --out ";
    for (const auto &[command, file] : {std::pair{"pdf", pdf}, {"archive", archive}, {"xlsx", directXlsx}}) {
        const Outcome out = run(std::string("report ") + command + options + file);
        ASSERT_EQ(out.status, 0) << command << "\n" << out.output;
        EXPECT_NE(out.output.find("wrote " + file + ": 93 page(s)"), std::string::npos) << out.output;
        // A file that cannot be written is a failure with the file system's reason, never "wrote".
        const Outcome refused = run(std::string("report ") + command + options + "/dev/full");
        EXPECT_EQ(refused.status, 1) << refused.output;
        EXPECT_NE(refused.output.find("/dev/full: not a regular file"), std::string::npos) << refused.output;
    }
    std::filesystem::remove(demo);

    const std::string fromArchive = artifacts + "/r08_demo_day_from_archive.pdf";
    const std::string archiveXlsx = (folder / "from_archive.xlsx").string();
    for (const std::string &file : {fromArchive, archiveXlsx}) {
        const Outcome out = run("report open " + archive + " --out " + file, false);
        ASSERT_EQ(out.status, 0) << out.output;
        EXPECT_NE(out.output.find("wrote " + file + ": 93 page(s)"), std::string::npos) << out.output;
    }
    EXPECT_EQ(pagesOf(fromArchive), pagesOf(pdf));

    const testing::XlsxSheet sheet = testing::readXlsx(directXlsx);
    EXPECT_EQ(testing::readXlsx(archiveXlsx).rows.size(), sheet.rows.size());
    EXPECT_EQ(testing::readXlsx(archiveXlsx).sheetXml, sheet.sheetXml);
    ASSERT_FALSE(sheet.rows.empty());
    int sisbov = -1, sequence = -1;
    for (const auto &[column, cell] : sheet.rows[0]) {
        sisbov = cell.value == "NUMERO_DIA" ? column : sisbov;
        sequence = cell.value == "SEQUENCIA_ABATE" ? column : sequence;
    }
    ASSERT_GE(sisbov, 0);
    ASSERT_GE(sequence, 0);
    // Each carcass line prints its identification number (15 digits, or 8 for an older one) once; the
    // two sides of a carcass share it. No other number on the pages is as long.
    std::multiset<std::string> printed, listed;
    std::istringstream words(testing::runCommand("pdftotext " + pdf + " -").output);
    for (std::string word; words >> word;)
        if (word.size() >= 8 && std::all_of(word.begin(), word.end(), ::isdigit))
            printed.insert(word);
    std::size_t row = 1;
    for (; row < sheet.rows.size() && !sheet.rows[row].empty(); ++row) {
        listed.insert(sheet.cell(row, sisbov)->value);
        ASSERT_EQ(sheet.cell(row, sequence)->type, testing::XlsxCell::Type::Number) << row;
    }
    EXPECT_GT(printed.size(), 4000u);
    EXPECT_TRUE(printed == listed) << printed.size() << " printed, " << listed.size() << " listed";
    // After a blank row, the summary.
    ASSERT_LT(row + 1, sheet.rows.size());
    EXPECT_EQ(sheet.cell(row + 1, 0)->value, "CAMARA");

    const struct {
        std::string arguments;
        int status;
        std::string message;
    } refusals[] = {
        {"report open " + pdf + " --out " + (folder / "x.pdf").string(), 1,
         "The file is not a report archive"},
        {"report open " + archive + " --out " + archive, 1, "is the file '" + archive + "' being read"},
        {"report open " + archive + " --out " + (folder / "x.txt").string(), 2,
         "--out names a .pdf, .xlsx or .raf"},
        {"report open", 2, "give one archive FILE"},
        {"report open " + archive, 2, "no display to show the preview on"}, // the tests run offscreen
    };
    const auto archiveBytes = std::filesystem::file_size(archive);
    for (const auto &r : refusals) {
        const Outcome out = run(r.arguments, false);
        EXPECT_EQ(out.status, r.status) << r.arguments << "\n" << out.output;
        EXPECT_NE(out.output.find(r.message), std::string::npos) << r.arguments << "\n" << out.output;
    }
    EXPECT_EQ(std::filesystem::file_size(archive), archiveBytes);
    // The preview program, which `report open` starts without --out, refuses a foreign file alike.
    const Outcome preview = testing::runCommand("QT_QPA_PLATFORM=offscreen " R08_PREVIEW_PATH " " + pdf);
    EXPECT_EQ(preview.status, 1) << preview.output;
    EXPECT_NE(preview.output.find("r08 report open: The file is not a report archive"), std::string::npos)
        << preview.output;
}

// A chamber typed in hexadecimal is the chamber of that number: the same report as in decimal.
TEST(R08Tool, AChamberInHexadecimalPrintsTheReportOfItsNumber) {
    testing::TestDatabase scratch;
    const std::string demo = (scratch.folder() / "demo.db").string();
    ASSERT_EQ(run("db create " + demo + " --seed demo --carcasses 500 --password-cost minimum").status, 0);
    const std::string report =
        "report pdf --server " + demo + " --company 1 --line 11 --date 14/12/2025 --out ";
    const std::string decimalPdf = (scratch.folder() / "decimal.pdf").string();
    const std::string hexPdf = (scratch.folder() / "hex.pdf").string();
    const Outcome decimal = run(report + decimalPdf + " --chamber 101");
    ASSERT_EQ(decimal.status, 0) << decimal.output;
    const Outcome hex = run(report + hexPdf + " --chamber '$65'");
    ASSERT_EQ(hex.status, 0) << hex.output;
    EXPECT_EQ(hex.output.substr(hex.output.find(':')), decimal.output.substr(decimal.output.find(':')));
    EXPECT_EQ(pagesOf(hexPdf), pagesOf(decimalPdf));
}

// A throw-away server, and a scratch folder for the demo file and the PDFs.
class R08ToolOnServer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        server = testing::PgServer::start(whyNot);
        R08_REQUIRE_PG_SERVER(server, whyNot);
        uri = "'" + server->uri("r08") + "'";
    }

    // A demo day of `carcasses` in the file `demo`, and the same rows on the server, made with
    // db create --server and filled by db copy.
    void makeDemoOnFileAndServer(int carcasses) {
        const Outcome file = run("db create " + demo + " --seed demo --carcasses " +
                                 std::to_string(carcasses) + " --password-cost minimum");
        ASSERT_EQ(file.status, 0) << file.output;
        const Outcome created = run("db create --server " + uri + " --password-cost minimum");
        ASSERT_EQ(created.status, 0) << created.output;
        const Outcome copied = run("db copy " + demo + " " + uri);
        ASSERT_EQ(copied.status, 0) << copied.output;
    }

    std::unique_ptr<testing::PgServer> server;
    testing::TestDatabase scratch;
    const std::string demo = (scratch.folder() / "demo.db").string();
    std::string uri; // quoted for the shell
};

// The same report from a database server made with db create --server and filled by db copy from
// the demo file: the same pages with the same lines in the same order.
TEST_F(R08ToolOnServer, ReportsFromAServerAsFromTheFile) {
    ASSERT_NO_FATAL_FAILURE(makeDemoOnFileAndServer(5000));

    const std::string sql = " --company 1 --statement \"select descricao, 5.8 ph, to_date('14/12/2025') dia "
                            "from talvo_pcp.linha_producao where id_linha_producao = 11\"";
    const Outcome fromFile = run("db sql --server " + demo + sql);
    const Outcome fromServer = run("db sql --server " + uri + sql);
    EXPECT_EQ(fromServer.status, 0) << fromServer.output;
    EXPECT_EQ(fromServer.output, fromFile.output);

    std::filesystem::create_directories(R08_ARTIFACTS_DIR);
    const std::string filePdf = (scratch.folder() / "file.pdf").string();
    const std::string serverPdf = std::string(R08_ARTIFACTS_DIR) + "/r08_demo_day_from_server.pdf";
    const std::string report = " --company 1 --line 11 --date 14/12/2025 --out ";
    ASSERT_EQ(run("report pdf --server " + demo + report + filePdf).status, 0);
    const Outcome out = run("report pdf --server " + uri + report + serverPdf);
    ASSERT_EQ(out.status, 0) << out.output;
    const auto filePages = pagesOf(filePdf);
    const auto serverPages = pagesOf(serverPdf);
    ASSERT_EQ(serverPages.size(), filePages.size());
    EXPECT_GT(filePages.size(), 90u);
    for (std::size_t p = 0; p < filePages.size(); ++p)
        EXPECT_EQ(serverPages[p], filePages[p]) << "page " << p + 1;
}

// The server stopped in the middle of a report: the tool waits on a table the administrator holds
// locked (after the chamber rows, before the carcasses), the server stops under it, and the run
// ends with one line and the old PDF as it was. Once the server is back, the same run writes it.
TEST_F(R08ToolOnServer, AServerStoppedInTheMiddleOfAReportLeavesTheOldPdf) {
    ASSERT_NO_FATAL_FAILURE(makeDemoOnFileAndServer(500));
    const std::string pdf = (scratch.folder() / "mapa.pdf").string();
    {
        std::ofstream old(pdf);
        old << "the report of yesterday";
    }
    const std::string report =
        "report pdf --server " + uri + " --company 1 --line 11 --date 14/12/2025 --out " + pdf;

    db::postgres::PgConnection admin({{"dbname", server->uri("r08")}, {"user", "postgres"}});
    admin.exec("BEGIN; LOCK TABLE \"TALVO_PEC\".\"TIPIFICACAO_GADO\" IN ACCESS EXCLUSIVE MODE");
    FILE *tool = popen((toolCommand(report) + " 2>&1").c_str(), "r");
    ASSERT_NE(tool, nullptr);
    // Until the report's statement waits on the lock (no sleeping: each look is a statement).
    while (admin.exec("SELECT count(*) FROM pg_locks WHERE NOT granted").value(0, 0) == "0") {
    }
    server->stop();
    std::string output;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), tool))
        output += buffer.data();
    const int status = pclose(tool);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(
        output.rfind("r08 report pdf: ORA-03113: end-of-file on communication channel (the connection to the "
                     "database server was lost: ",
                     0),
        0u)
        << output;
    std::ifstream kept(pdf);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the report of yesterday");

    server->resume();
    const Outcome again = run(report);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(testing::runCommand("pdfinfo " + pdf).status, 0);
}

} // namespace
} // namespace r08
