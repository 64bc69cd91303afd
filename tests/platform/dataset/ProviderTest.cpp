#include <gtest/gtest.h>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/dataset/Provider.h"
#include "tests/platform/dataset/FakeChain.h"

namespace r08::dataset {
namespace {

using testing::FakeChain;
using testing::integer;
using testing::text;

TEST(Provider, CopiesEveryRowWithTheDeliveredTypesAndClosesTheQuery) {
    db::ColumnDescription decimal = testing::column("PESO", db::DataType::dtFmtBCD);
    decimal.precision = 10;
    decimal.scale = 2;
    FakeChain chain({testing::column("ID", db::DataType::dtInt32), decimal,
                     testing::column("DATA", db::DataType::dtDateTime)},
                    {{integer(1), core::Variant::fromDouble(1.5), core::Variant::fromDate(39783)},
                     {integer(2), core::Variant::null(), core::Variant::fromDate(39784.5)}});
    chain.query.paramByName("ID_LINHA_PRODUCAO").setAsFloat(23);

    const ProviderData data = chain.provider.getData();

    ASSERT_EQ(data.columns.size(), 3u);
    EXPECT_EQ(data.columns[1].type, db::DataType::dtDouble) << "as the connection's type mapping delivers it";
    EXPECT_EQ(data.columns[2].type, db::DataType::dtDateTimeStamp);
    ASSERT_EQ(data.rows.size(), 2u);
    EXPECT_EQ(data.rows[0][1], core::Variant::fromDouble(1.5));
    EXPECT_TRUE(data.rows[1][1].isNull());
    EXPECT_EQ(data.rows[1][2], core::Variant::fromDate(39784.5));

    EXPECT_FALSE(chain.query.active());
    EXPECT_EQ(chain.db->executions, 1);
    EXPECT_EQ(chain.db->lastParams.byName("id_linha_producao").value(), core::Variant::fromDouble(23));
    EXPECT_EQ(chain.query.paramByName("ID_LINHA_PRODUCAO").value(), core::Variant::fromDouble(23))
        << "parameters stay on the query";
}

TEST(Provider, ClosesTheQueryWhenReadingARowFails) {
    FakeChain chain({testing::column("ID", db::DataType::dtInt32)},
                    {{integer(1)}, {integer(2)}, {integer(3)}});
    for (int failAt : {0, 2}) {
        chain.db->failAtRow = failAt;
        EXPECT_THROW(chain.provider.getData(), core::Exception) << failAt;
        EXPECT_FALSE(chain.query.active()) << failAt;
    }
}

TEST(Provider, WithoutAQueryThereIsNoData) {
    Provider provider;
    try {
        provider.getData();
        FAIL();
    } catch (const core::Exception &e) {
        EXPECT_STREQ(e.what(), "Missing data provider or data packet");
    }
}

} // namespace
} // namespace r08::dataset
