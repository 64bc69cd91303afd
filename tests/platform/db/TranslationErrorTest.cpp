// A statement the translator refuses reaches the user through Connection and Query with the
// translator's message unchanged and the line and column of the statement it names.

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "platform/sql/TranslateError.h"
#include "tests/platform/db/TestDatabase.h"

namespace r08 {
namespace {

TEST(EmbeddedTranslationError, KeepsItsMessageLineAndColumn) {
    testing::TestDatabase db;
    auto c = db.sessionConnection();
    db::Query q(c.get());
    struct Case {
        const char *sql;
        const char *message;
        int line, column;
    };
    const Case cases[] = {
        // a name error: the message does not say where, the error does
        {"select id_camara\n  from talvo_mat.camara c\n where c.nada = 1",
         "ORA-00904: \"C\".\"NADA\": invalid identifier", 3, 8},
        {"select 1\n  from talvo.nada", "ORA-00942: table or view does not exist", 2, 8},
        {"select 1 from dual\n where sysdate * 2 > 1",
         "SQL construct not supported at line 2, column 8: date arithmetic", 2, 8},
        {"select from dual", "SQL syntax error at line 1, column 8: expected an expression but found 'FROM'",
         1, 8},
    };
    for (const Case &k : cases) {
        q.setSqlText(k.sql);
        try {
            q.open();
            ADD_FAILURE() << k.sql << " was accepted";
        } catch (const sql::TranslateError &e) {
            EXPECT_STREQ(e.what(), k.message) << k.sql;
            EXPECT_EQ(e.line(), k.line) << k.sql;
            EXPECT_EQ(e.column(), k.column) << k.sql;
        }
    }
}

} // namespace
} // namespace r08
