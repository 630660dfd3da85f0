#include "support/kept_look_expectations.h"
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
        testing::expectThePlainLook(plain, drawing, copying, look.name);
    }
}

} // namespace
} // namespace tessavane
