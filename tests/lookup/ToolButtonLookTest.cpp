// The search dialogs' tool buttons as a user reads them: "Localizar" greyed while there is nothing
// to search, navy once there is.

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "lookup/TF_PesquisaGlobal7.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "platform/ui/TSpeedButton.h"
#include "tests/support/CaptionColour.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::lookup {
namespace {

template <class Dialog> void findButtonLooksAsItActs(const std::string &artifact) {
    testing::RecordedUi recorded;
    Dialog dialog;
    const QColor navy(0, 0, 128);
    dialog.Word_Search->clear();
    ASSERT_FALSE(dialog.B_Localiza->isEnabled());
    EXPECT_EQ(testing::pixelsOfColour(*dialog.B_Localiza, navy), 0);
    EXPECT_GT(testing::pixelsOfColour(*dialog.B_OK, navy), 0); // the enabled neighbour, for contrast
    testing::saveArtifact(dialog, artifact);

    QTest::keyClicks(dialog.Word_Search, "UE");
    ASSERT_TRUE(dialog.B_Localiza->isEnabled());
    EXPECT_GT(testing::pixelsOfColour(*dialog.B_Localiza, navy), 0);
}

TEST(ToolButtonLook, FindButtonIsGreyWhileDisabledInTheSingleSelectDialog) {
    findButtonLooksAsItActs<TF_PesquisaGlobal7>("lookup_single_localizar_disabled");
}

TEST(ToolButtonLook, FindButtonIsGreyWhileDisabledInTheMultiSelectDialog) {
    findButtonLooksAsItActs<TF_PesquisaGlobal7Report>("lookup_multi_localizar_disabled");
}

} // namespace
} // namespace r08::lookup
