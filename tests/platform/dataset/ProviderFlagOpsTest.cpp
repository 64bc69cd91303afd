#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "platform/dataset/ProviderFlagOps.h"
#include "tests/platform/dataset/FakeChain.h"

namespace r08::dataset {
namespace {

using enum ProviderFlag;
using testing::FakeChain;

const TProviderFlags kDefault{pfInUpdate, pfInWhere};
const TProviderFlags kKey{pfInUpdate, pfInWhere, pfInKey};

class FlagOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        chain.cds.open();
        field("DESCRICAO").setProviderFlags({pfInUpdate, pfInWhere, pfHidden});
        field("ID_EMPRESA").setProviderFlags({pfInWhere, pfHidden});
        for (Field &f : chain.cds.fields())
            f.setRequired(true);
    }

    Field &field(const char *name) { return chain.cds.fieldByName(name); }

    FakeChain chain{{testing::column("ID", db::DataType::dtInt32),
                     testing::column("ID_EMPRESA", db::DataType::dtInt32),
                     testing::column("DESCRICAO", db::DataType::dtWideString),
                     testing::column("ATIVO", db::DataType::dtInt32)}};
};

TEST_F(FlagOpsTest, NewFieldsAreWrittenAndUsedToFindTheirRow) {
    FakeChain fresh({testing::column("ID", db::DataType::dtInt32)});
    fresh.cds.open();
    EXPECT_EQ(fresh.cds.fields()[0].providerFlags(), kDefault);
    EXPECT_FALSE(fresh.cds.fields()[0].required());
}

TEST_F(FlagOpsTest, SetFlagKeyMarksTheKeysWhateverTheirOrder) {
    setFlagKey(chain.cds, {"ID_EMPRESA", "ID", "NOT_A_FIELD"});
    EXPECT_EQ(field("ID").providerFlags(), kKey);
    EXPECT_EQ(field("ID_EMPRESA").providerFlags(), kKey) << "pfHidden is cleared";
    EXPECT_EQ(field("DESCRICAO").providerFlags(), (TProviderFlags{pfInUpdate, pfHidden}));
    EXPECT_EQ(field("ATIVO").providerFlags(), TProviderFlags{pfInUpdate});
    EXPECT_TRUE(field("ID").required()) << "the required flag is not touched";
}

TEST_F(FlagOpsTest, SetFlagKeyComparesNamesExactly) {
    setFlagKey(chain.cds, {"id"});
    EXPECT_EQ(field("ID").providerFlags(), TProviderFlags{pfInUpdate});

    const TProviderFlags before = field("DESCRICAO").providerFlags();
    setFlagKey(chain.cds, {});
    EXPECT_EQ(field("DESCRICAO").providerFlags(), before);
}

TEST_F(FlagOpsTest, SetFlagFieldReplacesTheFlagsAndClearsRequired) {
    setFlagField(chain.cds, {"DESCRICAO", "ATIVO"}, {pfInKey});
    EXPECT_EQ(field("DESCRICAO").providerFlags(), TProviderFlags{pfInKey});
    EXPECT_EQ(field("ATIVO").providerFlags(), TProviderFlags{pfInKey});
    EXPECT_FALSE(field("ATIVO").required());
    EXPECT_TRUE(field("ID").required());

    setFlagField(chain.cds, {"ID"}, {});
    EXPECT_TRUE(field("ID").providerFlags().empty());

    setFlagField(chain.cds, {}, {pfHidden});
    EXPECT_EQ(field("ATIVO").providerFlags(), TProviderFlags{pfInKey});
}

TEST_F(FlagOpsTest, SetFlagFieldStopsAtAnUnknownName) {
    try {
        setFlagField(chain.cds, {"ATIVO", "NOPE", "ID"}, {pfHidden});
        FAIL();
    } catch (const core::Exception &e) {
        EXPECT_STREQ(e.what(), "Field 'NOPE' not found");
    }
    EXPECT_EQ(field("ATIVO").providerFlags(), TProviderFlags{pfHidden});
    EXPECT_FALSE(field("ATIVO").required());
    EXPECT_EQ(field("ID").providerFlags(), kDefault);
    EXPECT_TRUE(field("ID").required());
}

} // namespace
} // namespace r08::dataset
