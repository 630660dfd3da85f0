/*
 * Shows the shortcuts view and checks it from three sides: the widget tree, the accessibility tree
 * and the translated texts. The first test compares against row names written out here, while the
 * other two walk the view's own groups(). A row added to the groups therefore needs an entry in
 * the fixed lists too, at its place in the order.
 */
#include "desktop/desktop_keyboard_shortcuts_view.h"
#include "ui/localization/localized_text.h"

#include <QAccessible>
#include <QStringList>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// findChildren lists children in the order of the parent's child list, normally the order of
// creation, so the comparisons fail on a reordered row as well as on a missing one.
QStringList rowNames(const QWidget& section)
{
    QStringList names;
    for (const QWidget* row : section.findChildren<QWidget*>()) {
        if (row->objectName().startsWith("desktop.shortcuts.row.")) {
            names << row->objectName();
        }
    }
    return names;
}

TEST(DesktopKeyboardShortcutsViewTest, ShowsBothGroupsInOrderWithEveryRow)
{
    DesktopKeyboardShortcutsView view;
    view.resize(480, 520);
    view.show();

    const auto* library = view.findChild<QWidget*>("desktop.shortcuts.section.desktop.library");
    const auto* collection = view.findChild<QWidget*>("desktop.shortcuts.section.tab.collection");
    ASSERT_NE(library, nullptr);
    ASSERT_NE(collection, nullptr);
    // geometry() is in parent coordinates, so this holds while both sections share a parent. It is
    // read after show(), once the layout has placed them.
    EXPECT_LT(library->geometry().bottom(), collection->geometry().top());
    EXPECT_EQ(rowNames(*library), (QStringList{"desktop.shortcuts.row.Ctrl+1", "desktop.shortcuts.row.Ctrl+2",
                                               "desktop.shortcuts.row.Ctrl+3", "desktop.shortcuts.row.Ctrl+4",
                                               "desktop.shortcuts.row.Ctrl+,", "desktop.shortcuts.row.Ctrl+R"}));
    EXPECT_EQ(rowNames(*collection), (QStringList{"desktop.shortcuts.row.Ctrl+F", "desktop.shortcuts.row.Ctrl+A",
                                                  "desktop.shortcuts.row.Ctrl+E", "desktop.shortcuts.row.Ctrl+Shift+M",
                                                  "desktop.shortcuts.row.Ctrl+N", "desktop.shortcuts.row.Return",
                                                  "desktop.shortcuts.row.Delete"}));
    EXPECT_GE(view.minimumWidth(), 480);
    EXPECT_GE(view.minimumHeight(), 520);
}

TEST(DesktopKeyboardShortcutsViewTest, EachRowReadsAsOneElementDescriptionFirst)
{
    DesktopKeyboardShortcutsView view;
    view.show();
    for (const DesktopKeyboardShortcutGroup& group : DesktopKeyboardShortcutsView::groups()) {
        for (const DesktopKeyboardShortcutRow& row : group.rows) {
            SCOPED_TRACE(row.keys.toStdString());
            // The name is built from the keys alone, without the group, and findChild returns the
            // first match, so a key text may appear once in the whole view.
            auto* shown = view.findChild<QWidget*>("desktop.shortcuts.row." + row.keys);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->accessibleName(), localizedText(row.descriptionKey) + ", " + row.keys);
            EXPECT_TRUE(shown->findChildren<QWidget*>().isEmpty());
            // The widget tree and the accessibility tree are separate, so the absence of child
            // elements is checked in both.
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(shown);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->role(), QAccessible::ListItem);
            EXPECT_EQ(element->childCount(), 0);
        }
    }
}

TEST(DesktopKeyboardShortcutsViewTest, DescriptionsAreLocalized)
{
    for (const DesktopKeyboardShortcutGroup& group : DesktopKeyboardShortcutsView::groups()) {
        // A text equal to its own key counts as untranslated.
        EXPECT_NE(localizedText(group.titleKey).toStdString(), group.titleKey);
        for (const DesktopKeyboardShortcutRow& row : group.rows) {
            EXPECT_NE(localizedText(row.descriptionKey).toStdString(), row.descriptionKey);
        }
    }
}

} // namespace
} // namespace tessavane
