#include "support/kept_look_expectations.h"
#include "support/push_button_counting_style.h"
#include "ui/components/kept_look_push_button.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

struct ButtonLook {
    const char* name;
    bool checked;
    bool held;
    bool enabled;
};

// The button that draws a look and the one that copies it both show what a plain push button shows in that state.
TEST(KeptLookPushButtonTest, ShowsWhatAPlainPushButtonShowsInEachState)
{
    const ButtonLook looks[] = {
        {"at rest", false, false, true},
        {"checked", true, false, true},
        {"held down", false, true, true},
        {"disabled", false, false, false},
    };
    for (const ButtonLook& look : looks) {
        QWidget frame;
        frame.resize(400, 200);
        QPushButton plain(QStringLiteral("Wishlist 10,000"), &frame);
        KeptLookPushButton drawing(QStringLiteral("Wishlist 10,000"), &frame);
        KeptLookPushButton copying(QStringLiteral("Wishlist 10,000"), &frame);
        for (QPushButton* button : {&plain, static_cast<QPushButton*>(&drawing), static_cast<QPushButton*>(&copying)}) {
            button->setCheckable(true);
            button->setChecked(look.checked);
            button->setDown(look.held);
            button->setEnabled(look.enabled);
            button->resize(180, 32);
        }
        frame.show();
        testing::expectThePlainLook(plain, drawing, copying, look.name);
    }
}

// Buttons of one look share one drawing; a new text is drawn once, and a text the button had before is not drawn again.
TEST(KeptLookPushButtonTest, ButtonsOfOneLookShareOneDrawingAndEachNewTextIsDrawnOnce)
{
    testing::PushButtonCountingStyle style;
    QWidget frame;
    std::vector<std::unique_ptr<KeptLookPushButton>> buttons;
    for (int index = 0; index < 3; ++index) {
        // A text of this test alone, so no look kept by another test stands in.
        buttons.push_back(std::make_unique<KeptLookPushButton>(QStringLiteral("Counted look 0"), &frame));
        buttons.back()->setStyle(&style);
        buttons.back()->resize(160, 30);
    }
    for (const auto& button : buttons) {
        button->grab();
    }
    EXPECT_EQ(style.pushButtons, 1);

    buttons[1]->setText(QStringLiteral("Counted look 1"));
    buttons[1]->grab();
    EXPECT_EQ(style.pushButtons, 2) << "another text is another look";
    buttons[1]->setText(QStringLiteral("Counted look 0"));
    buttons[1]->grab();
    EXPECT_EQ(style.pushButtons, 2) << "the first text's look is kept";
    buttons[2]->resize(170, 30);
    buttons[2]->grab();
    EXPECT_EQ(style.pushButtons, 3) << "another size is another look";
}

} // namespace
} // namespace tessavane
