// Oracle statements through the whole translator: tokenize, parse, analyse against the enterprise
// catalog, print for SQLite.

#include <cstdint>

#include "database/EnterpriseCatalog.h"
#include "fuzz/FuzzSupport.h"
#include "platform/sql/Lexer.h"
#include "platform/sql/Translator.h"

using namespace r08;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view sql = fuzz::text(data, size);
    static const sql::MemoryCatalog &catalog = database::enterpriseCatalog();
    sql::leadingWord(sql); // never throws
    fuzz::refusedCleanly([&] {
        const sql::Translation t = sql::translateStatement(sql, catalog);
        R08_CHECK(fuzz::validUtf8(sql), "a statement that is not UTF-8 was accepted");
        R08_CHECK(sql.find('\0') == std::string_view::npos, "a NUL character was accepted");
        R08_CHECK(t.text.size() <= 100 * sql.size() + 4096, "the translated text grew out of proportion");
        R08_CHECK(fuzz::validUtf8(t.text), "the translated text is not UTF-8");
        if (t.kind == sql::Translation::Kind::Query) {
            R08_CHECK(!t.columns.empty(), "a query without result columns");
            for (const auto &c : t.columns)
                R08_CHECK(!c.name.empty(), "a result column without a name");
        }
    });
    return 0;
}
