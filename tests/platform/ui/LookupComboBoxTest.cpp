// The drop-down list over a list dataset: choosing a row moves the dataset, also after a failed
// reload of the list.

#include <utility>

#include <QTest>
#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "platform/dataset/DataSource.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "tests/platform/dataset/FakeChain.h"

namespace r08::ui {
namespace {

using namespace dataset::testing;

TEST(LookupComboBox, AHandlerThrowingWhileTheListReloadsLeavesTheBoxMovingItsDataSet) {
    FakeChain chain{{column("CODIGO", db::DataType::dtInt32), column("NOME", db::DataType::dtWideString)},
                    {{integer(1), text("Linha 1")}, {integer(2), text("Linha 2")}}};
    dataset::DataSource source{&chain.cds};
    TDBLookupComboBox box;
    box.setListSource(&source, "CODIGO", "NOME");
    bool fail = true;
    QObject::connect(&box, &QComboBox::currentIndexChanged, [&](int index) {
        if (index < 0 && std::exchange(fail, false))
            throw core::Exception("the line could not be shown");
    });
    // The refilled list ends with nothing chosen, and the handler of that change throws.
    EXPECT_ANY_THROW(chain.cds.open());
    ASSERT_EQ(box.count(), 2);

    box.setCurrentIndex(1);
    EXPECT_EQ(chain.cds.recNo(), 2);
}

} // namespace
} // namespace r08::ui
