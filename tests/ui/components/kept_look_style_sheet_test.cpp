#include "support/kept_look_expectations.h"
#include "ui/components/kept_look_combo_box.h"
#include "ui/components/kept_look_push_button.h"
#include "ui/components/kept_look_scroll_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

enum class SheetOn { control, page, application };

struct SheetCase {
    const char* name;
    SheetOn sheetOn;
};

constexpr SheetCase sheetCases[] = {
    {"the control's own sheet", SheetOn::control},
    {"the page's sheet", SheetOn::page},
    {"the application's sheet", SheetOn::application},
};

// Two sheets of the same colours, which a control's palette carries, and other borders and handles, which it does not.
const QString otherSheet =
    QStringLiteral("QPushButton { background: #c03020; color: white; border: 1px solid #c03020; }"
                   "QComboBox { background: #20a040; color: black; border: 1px solid #20a040; }"
                   "QScrollBar { background: #e0c020; }"
                   "QScrollBar::handle { background: #e0c020; min-height: 20px; }");

const QString sheet = QStringLiteral("QPushButton { background: #c03020; color: white; border: 4px solid #204080; }"
                                     "QComboBox { background: #20a040; color: black; border: 3px dashed #802080; }"
                                     "QScrollBar { background: #e0c020; }"
                                     "QScrollBar::handle { background: #3050d0; min-height: 20px; }");

struct KeptControl {
    const char* name;
    std::function<std::unique_ptr<QWidget>(bool kept, QWidget* parent)> make;
};

std::unique_ptr<QWidget> pushButton(bool kept, QWidget* parent)
{
    const QString text = QStringLiteral("Untrack set");
    std::unique_ptr<QPushButton> button =
        kept ? std::make_unique<KeptLookPushButton>(text, parent) : std::make_unique<QPushButton>(text, parent);
    button->resize(150, 32);
    return button;
}

std::unique_ptr<QWidget> comboBox(bool kept, QWidget* parent)
{
    std::unique_ptr<QComboBox> box =
        kept ? std::make_unique<KeptLookComboBox>(parent) : std::make_unique<QComboBox>(parent);
    box->addItems({QStringLiteral("25"), QStringLiteral("50")});
    box->resize(80, 28);
    return box;
}

std::unique_ptr<QWidget> scrollBar(bool kept, QWidget* parent)
{
    std::unique_ptr<QScrollBar> bar = kept ? std::make_unique<KeptLookScrollBar>(Qt::Vertical, parent)
                                           : std::make_unique<QScrollBar>(Qt::Vertical, parent);
    bar->setRange(0, 500);
    bar->resize(16, 200);
    return bar;
}

const KeptControl keptControls[] = {
    {"push button", pushButton},
    {"combo box", comboBox},
    {"scroll bar", scrollBar},
};

// The application's style sheet for as long as it lives, when it is given one.
class ApplicationSheet {
public:
    explicit ApplicationSheet(const QString& sheetText)
        : m_applies(!sheetText.isEmpty())
    {
        if (m_applies) {
            qApp->setStyleSheet(sheetText);
        }
    }
    ~ApplicationSheet()
    {
        if (m_applies) {
            qApp->setStyleSheet(QString());
        }
    }
    ApplicationSheet(const ApplicationSheet&) = delete;
    ApplicationSheet& operator=(const ApplicationSheet&) = delete;

private:
    bool m_applies;
};

// Shows a plain control and two kept ones on a page with `sheetText` applied where `sheetOn` says, then hands them
// to `look`.
void showUnderSheet(const KeptControl& control, SheetOn sheetOn, const QString& sheetText,
                    const std::function<void(QWidget& plain, QWidget& drawing, QWidget& copying)>& look)
{
    const ApplicationSheet application(sheetOn == SheetOn::application ? sheetText : QString());
    QWidget page;
    page.resize(300, 240);
    if (sheetOn == SheetOn::page) {
        page.setStyleSheet(sheetText);
    }
    const std::unique_ptr<QWidget> plain = control.make(false, &page);
    const std::unique_ptr<QWidget> drawing = control.make(true, &page);
    const std::unique_ptr<QWidget> copying = control.make(true, &page);
    if (sheetOn == SheetOn::control) {
        for (QWidget* widget : {plain.get(), drawing.get(), copying.get()}) {
            widget->setStyleSheet(sheetText);
        }
    }
    page.show();
    look(*plain, *drawing, *copying);
}

// A style sheet restyles a control in ways a kept look's key cannot name: under one, a control shows what the plain
// control shows under the same sheet, even when a look was kept before for the same control under another sheet.
TEST(KeptLookStyleSheetTest, AControlUnderAStyleSheetShowsWhatThePlainControlShowsThere)
{
    for (const KeptControl& control : keptControls) {
        for (const SheetCase& sheetCase : sheetCases) {
            SCOPED_TRACE(std::string(control.name) + " under " + sheetCase.name);
            showUnderSheet(control, sheetCase.sheetOn, otherSheet,
                           [](QWidget&, QWidget& drawing, QWidget&) { drawing.grab(); });
            showUnderSheet(control, sheetCase.sheetOn, sheet, [&](QWidget& plain, QWidget& drawing, QWidget& copying) {
                testing::expectThePlainLook(plain, drawing, copying, sheetCase.name);
            });
        }
    }
}

} // namespace
} // namespace tessavane
