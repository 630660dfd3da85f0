/*
 * Builds the desktop settings rows and their section as real widgets and checks their geometry,
 * their accessible names and the signals or callbacks they give. A test shows its widget and,
 * where it measures layout, runs the event loop once before reading positions. Input comes in as
 * synthetic key presses, mouse clicks or a directly emitted combo box signal, and results are read
 * back from the rows' child widgets.
 */
#include "ui/settings/tz_desktop_settings_components.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(TzDesktopSettingsComponentsTest, TitlesWrapInsideTheirColumnAndControlsStayPut)
{
    const QString longTitle = QStringLiteral("Download reference images for every card of the catalog when it changes");
    TzDesktopSettingsToggleRow shortRow({"Short"}, false);
    TzDesktopSettingsToggleRow longRow({longTitle.toStdString()}, true);
    for (auto* row : {&shortRow, &longRow}) {
        // The height comes from the row's own size hint, so a title that needs more lines at the
        // column width has to ask for a taller row; 800 leaves room for the title column, the 16
        // pixel gap and the 220 pixel control.
        row->resize(800, row->sizeHint().height());
        row->show();
        // Layout requests are posted events, so the child geometry read below is settled only
        // after they are delivered.
        QCoreApplication::processEvents();
        EXPECT_EQ(row->titleLabel()->width(), TzDesktopSettingsRow::titleWidth);
        EXPECT_EQ(row->control()->x(), TzDesktopSettingsRow::titleWidth + 16);
        EXPECT_EQ(row->control()->width(), 220);
    }
    EXPECT_GT(longRow.titleLabel()->height(), shortRow.titleLabel()->height());
    EXPECT_EQ(longRow.accessibleName(), longTitle);
    EXPECT_EQ(longRow.toggle()->accessibleName(), longTitle);
    EXPECT_TRUE(longRow.isOn());
}

TEST(TzDesktopSettingsComponentsTest, SectionTitleIsAHeadingOverItsRows)
{
    TzDesktopSettingsSection section(QStringLiteral("Appearance"));
    // The row is made without a parent; addRow has to place it somewhere beneath the section,
    // since mapTo further down requires the section to be an ancestor of the row.
    auto* row = new TzDesktopSettingsValueRow({"Version"}, QStringLiteral("1.0.0 (42)"));
    section.addRow(row);
    section.resize(600, section.sizeHint().height());
    section.show();
    QCoreApplication::processEvents();
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(section.titleLabel());
    // An assertion that stops the test, because the next line dereferences the interface.
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->role(), QAccessible::Heading);
    // The row is inset 16 pixels from the section's edge while the card behind it spans the full
    // 600.
    EXPECT_EQ(row->mapTo(&section, QPoint(0, 0)).x(), 16);
    EXPECT_EQ(section.card()->width(), 600);
}

TEST(TzDesktopSettingsComponentsTest, ValuesWrapWithinTheirWidthAndStaySelectable)
{
    const QString value = QStringLiteral("/home/collector/.local/share/Tessavane/VellorCatalog/current/catalog.sqlite "
                                         "with a note that runs on well past the column");
    TzDesktopSettingsValueRow row({"Catalog file"}, value);
    row.resize(900, row.sizeHint().height());
    row.show();
    QCoreApplication::processEvents();
    // An upper bound rather than an exact width, so a label narrower than the column also passes;
    // together with word wrap it keeps a long path from widening the row.
    EXPECT_LE(row.valueLabel()->width(), TzDesktopSettingsValueRow::valueWidth);
    EXPECT_TRUE(row.valueLabel()->wordWrap());
    EXPECT_TRUE(row.valueLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The description carries the whole value as plain text, however it is broken into lines on
    // screen.
    EXPECT_EQ(row.accessibleDescription(), value);
}

TEST(TzDesktopSettingsComponentsTest, PickerWritesTheTagOfThePickedOption)
{
    TzDesktopSettingsPickerRow row({"desktop.appearance"},
                                   {{QStringLiteral("System"), QStringLiteral("system")},
                                    {QStringLiteral("Light"), QStringLiteral("light")},
                                    {QStringLiteral("Dark"), QStringLiteral("dark")}},
                                   QStringLiteral("light"));
    EXPECT_EQ(row.menu()->currentText(), QStringLiteral("Light"));
    QVariant picked;
    QObject::connect(&row, &TzDesktopSettingsPickerRow::selectionChanged, [&](const QVariant& tag) { picked = tag; });
    // Emitting activated by hand does not move the combo box's current index, which stays at 1
    // (Light). The tag "dark" can therefore come only from the index passed with the signal: 2
    // selects the third option.
    row.menu()->activated(2);
    EXPECT_EQ(picked, QVariant(QStringLiteral("dark")));
    // The title is given as the key "desktop.appearance", and the accessible name is the text it
    // resolves to, not the key.
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Appearance"));
}

TEST(TzDesktopSettingsComponentsTest, CredentialRowSavesAnyEntryAndOffersClearOnlyWhenStored)
{
    TzDesktopCredentialRow row({"eBay"}, {"Not configured"}, {"Access token"}, false);
    int saves = 0;
    int clears = 0;
    row.setOnSave([&] { ++saves; });
    row.setOnClear([&] { ++clears; });
    // isVisible is false for any child of a window that is not shown, so without this call the
    // check that the clear row is hidden would pass for the wrong reason.
    row.show();
    EXPECT_EQ(row.secretField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(row.secretField()->width(), TzDesktopCredentialRow::fieldWidth);
    EXPECT_FALSE(row.saveButton()->isEnabled());
    EXPECT_FALSE(row.clearRow()->isVisible());

    // One space is enough to enable saving: the entry is not trimmed before it is judged empty or
    // not, and the secret read back after the click is still that space.
    QTest::keyClicks(row.secretField(), QStringLiteral(" "));
    EXPECT_TRUE(row.saveButton()->isEnabled());
    QTest::mouseClick(row.saveButton(), Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(row.secret(), QStringLiteral(" "));

    // Saving alone does not reveal the clear row; the caller reports the stored state through
    // setConfigured and the wording through setStatus.
    row.setConfigured(true);
    row.setStatus({"Configured"});
    EXPECT_TRUE(row.clearRow()->isVisible());
    EXPECT_EQ(row.statusRow()->valueLabel()->text(), QStringLiteral("Configured"));
    QTest::mouseClick(row.clearButton(), Qt::LeftButton);
    EXPECT_EQ(clears, 1);
}

} // namespace
} // namespace tessavane
