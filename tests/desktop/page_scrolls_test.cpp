/*
 * Shows several pages in turn and checks one table of scroll settings against each: frame, scroll
 * bar policies, background filling, and content that follows the width of the viewport. Each row
 * brings its own factory, so a page is created, shown and destroyed within its round.
 */
#include "desktop/desktop_keyboard_shortcuts_view.h"
#include "desktop/desktop_sidebar.h"
#include "desktop/desktop_workspace.h"
#include "features/analytics/collection_analytics_filter_bar.h"
#include "features/memory/empty_memory_source.h"
#include "features/memory/memory_diagnostics_view.h"
#include "features/memory/memory_diagnostics_view_model.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

// What each page's scroll was set up with when the page still assembled it by hand.
struct PageScrollExpectation {
    const char* page;
    std::function<std::unique_ptr<QWidget>()> make;
    // Null stands for a page whose scroll area is simply the first one found.
    const char* scrollName;
    Qt::ScrollBarPolicy horizontal;
    Qt::ScrollBarPolicy vertical;
    // These two are separate because the viewport and the content widget each have their own
    // background flag; the keyboard shortcuts page fills one and not the other.
    bool viewportFills;
    bool contentFills;
};

QScrollArea* pageScroll(QWidget& page, const char* name)
{
    return name == nullptr ? page.findChild<QScrollArea*>() : page.findChild<QScrollArea*>(QString::fromUtf8(name));
}

TEST(PageScrollsTest, PagesKeepTheScrollTheyUsedToAssembleByHand)
{
    // The factories below capture this workspace and the query by reference, so both are declared
    // ahead of the table and outlive the pages.
    DesktopWorkspace workspace{DesktopDestination::home};
    CollectionQuery chips;
    chips.forTradeOnly = true;
    const PageScrollExpectation expectations[] = {
        {"keyboard shortcuts", [] { return std::make_unique<DesktopKeyboardShortcutsView>(); }, nullptr,
         Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded, false, true},
        {"sidebar", [&workspace] { return std::make_unique<DesktopSidebar>(&workspace); }, "desktop.sidebar.list",
         Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded, false, false},
        {"analytics filter bar",
         [&chips] { return std::make_unique<CollectionAnalyticsFilterBar>(chips, nullptr, nullptr); }, nullptr,
         Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff, false, true},
        {"memory diagnostics",
         [] { return std::make_unique<MemoryDiagnosticsView>(std::make_shared<testing::EmptyMemorySource>()); },
         nullptr, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded, true, true},
    };
    for (const PageScrollExpectation& expected : expectations) {
        SCOPED_TRACE(expected.page);
        std::unique_ptr<QWidget> page = expected.make();
        page->resize(640, 480);
        page->show();
        // Layout requests are delivered through the event loop, so geometry is read after they
        // have been processed.
        QCoreApplication::processEvents();
        QScrollArea* scroll = pageScroll(*page, expected.scrollName);
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(scroll->widget(), nullptr);
        EXPECT_EQ(scroll->frameShape(), QFrame::NoFrame);
        EXPECT_TRUE(scroll->widgetResizable());
        EXPECT_EQ(scroll->horizontalScrollBarPolicy(), expected.horizontal);
        EXPECT_EQ(scroll->verticalScrollBarPolicy(), expected.vertical);
        EXPECT_EQ(scroll->viewport()->autoFillBackground(), expected.viewportFills);
        EXPECT_EQ(scroll->widget()->autoFillBackground(), expected.contentFills);

        // A second size shows that the content keeps following the viewport. The comparison is
        // with the viewport and not the page, since a visible vertical scroll bar takes width from
        // the viewport.
        page->resize(900, 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(scroll->widget()->width(), scroll->viewport()->width());
    }
}

} // namespace
} // namespace tessavane
