#include "support/image_difference.h"
#include "ui/components/kept_look_combo_box.h"

#include <QComboBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

struct MenuLook {
    const char* name;
    int current;
    bool enabled;
};

// The box that draws a look and the one that copies it both show what a plain combo box shows in that state.
TEST(KeptLookComboBoxTest, ShowsWhatAPlainComboBoxShowsInEachState)
{
    const MenuLook looks[] = {
        {"at rest", 0, true},
        {"another item", 2, true},
        {"disabled", 1, false},
    };
    for (const MenuLook& look : looks) {
        QWidget frame;
        frame.resize(300, 120);
        QComboBox plain(&frame);
        KeptLookComboBox drawing(&frame);
        KeptLookComboBox copying(&frame);
        for (QComboBox* box : {&plain, static_cast<QComboBox*>(&drawing), static_cast<QComboBox*>(&copying)}) {
            box->addItems({QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100")});
            box->setCurrentIndex(look.current);
            box->setEnabled(look.enabled);
            box->resize(72, 28);
        }
        frame.show();
        const QImage expected = plain.grab().toImage();
        EXPECT_LE(testing::largestChannelDifference(drawing.grab().toImage(), expected), 2) << look.name << ", drawn";
        EXPECT_LE(testing::largestChannelDifference(copying.grab().toImage(), expected), 2) << look.name << ", copied";
    }
}

} // namespace
} // namespace tessavane
