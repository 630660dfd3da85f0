/*
 * Drives the wishlist page and its tracked-set rows as real widgets over in-memory fakes, and
 * checks what they show, count, open and store. A page test fills the fakes and the remembered tab
 * first, then shows the page, since the first load reads them; it then finds widgets by object
 * name, clicks them and polls until the result is in. The row tests build the row directly,
 * without a page, and compare its drawing with push buttons, other rows or known colours. Two
 * event filters on the application record the state at a first paint, which a check made after the
 * load could not see. The selected tab is shared by the whole process, so the fixture puts it back
 * after each test.
 */
#include "features/artwork/catalog_image_load_controller.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/card_details/catalog_destinations.h"
#include "features/catalog/fake_offline_artwork_services.h"
#include "features/catalog/offline_artwork_download_confirmation_sheet.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/dashboard/tracked_set_progress_tile.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/wishlist/fake_wishlist_tracked_repository.h"
#include "features/wishlist/tracked_set_progress_row.h"
#include "features/wishlist/wishlist_view.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "models/collection_progress/set_completion_summary.h"
#include "models/collection_progress/tracked_set_progress.h"
#include "services/images/codec/image_bitmap.h"
#include "support/appearance_switches.h"
#include "support/desktop_font_families.h"
#include "support/drawn_contrast.h"
#include "support/manual_timer_source.h"
#include "support/push_button_counting_style.h"
#include "support/test_environment.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_card_tile.h"
#include "ui/components/tz_progress_bar.h"
#include "ui/navigation/navigation_path.h"
#include "ui/theme/tessavane_typography.h"
#include "ui/theme/theme_controller.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace tessavane {
namespace {

using testing::setGoal;
using testing::wishlistItem;

// Runs the event loop while it waits, so loads and queued layouts can finish, and gives up with
// false after 10 seconds. Callers have to check the result, or a timeout passes unnoticed.
bool wishlistPageEventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// The members the page points to, the path, the feedback and the notifications, are declared
// before the view, so they would outlive it even without the explicit teardown.
class WishlistViewTest : public ::testing::Test {
protected:
    // The order matters: the page goes first, then jobs still on the global pool finish, then what
    // they posted to this thread is delivered. All of that happens while the fakes and the
    // fixture's members still exist.
    void TearDown() override
    {
        view.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        // The tab is remembered outside the page, so a test that chose the tracked tab would
        // otherwise decide which tab the next test opens on.
        WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::wishlist);
    }

    // Builds the page, shows it and returns once its first load is over, so the fakes must be
    // filled before the call. A second call replaces the view, and a reference from an earlier
    // call is then no longer valid. A test that holds a read cannot use this, because the load
    // would not end.
    WishlistView& shownPage()
    {
        WishlistPageEnvironment environment;
        environment.path = &path;
        environment.feedback = &feedback;
        // A counter stands in for the download status page, so a test can tell that the page asked
        // for it without opening anything.
        environment.openDownloadStatus = [this] { ++statusPagesOpened; };
        view = std::make_unique<WishlistView>(WishlistTrackedDependencies{repository, artwork, &notifications},
                                              environment);
        view->resize(900, 700);
        view->show();
        // The model may still be null at the first poll, so it is checked before the loading flag.
        // This is an expectation and not an assertion because a GoogleTest assertion can only
        // return from a function without a result.
        EXPECT_TRUE(wishlistPageEventually([&] { return view->model() && !view->isLoading(); }));
        // The tab's body is rebuilt once after the load's changes.
        QCoreApplication::processEvents();
        return *view;
    }

    // Shared between the test and the page: what a test changes here after the page is shown is
    // seen by the page's next read.
    std::shared_ptr<testing::FakeWishlistTrackedRepository> repository =
        std::make_shared<testing::FakeWishlistTrackedRepository>();
    std::shared_ptr<testing::FakeOfflineArtworkServices> artwork =
        std::make_shared<testing::FakeOfflineArtworkServices>();
    NavigationPath path;
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
    NotificationCenter notifications;
    std::unique_ptr<WishlistView> view;
    int statusPagesOpened = 0;
};

TEST_F(WishlistViewTest, BothTabsShowTheirEmptyStatesUnderThePicker)
{
    WishlistView& page = shownPage();
    EXPECT_NE(page.findChild<QWidget*>("wishlist-tracked-tab-picker"), nullptr);
    EXPECT_NE(page.findChild<QWidget*>("wishlist-empty"), nullptr);
    // The click does two things that are checked apart: it stores the tab for the session and it
    // swaps the body shown under the picker.
    page.content()->tabSegment(WishlistTrackedTab::tracked)->click();
    EXPECT_EQ(WishlistTrackedSession::selectedTab(), WishlistTrackedTab::tracked);
    EXPECT_NE(page.content()->body()->objectName(), QString());
    EXPECT_EQ(page.content()->body()->objectName(), QStringLiteral("tracked-empty"));
    EXPECT_EQ(page.content()->trackedBanner(), nullptr);
    page.content()->findChild<QAbstractButton*>("wishlist.browseSets")->click();
    // Taking the last route of an empty path would be undefined, so a click that opened nothing
    // has to stop the test here.
    ASSERT_FALSE(path.routes().empty());
    EXPECT_EQ(path.routes().back(), WishlistTrackedDestination::browseSets().route());
}

// The content is made in the page's first showing: it is what the first paint shows, with the tab's reading indicator
// until its list is in. Without dependencies the page shows its own indicator, and nothing else, for good.
TEST_F(WishlistViewTest, TheFirstPaintShowsTheContentAndAPageWithoutDependenciesItsIndicator)
{
    repository->goals = {setGoal(1)};
    // The tracked tab's first read is held, so the tab stays on its reading indicator.
    repository->holdGoalsReadNumber = 1;
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
    // Made by hand and not through the fixture's helper, which waits for the load to end: with the
    // read held it would only run into its time limit.
    view = std::make_unique<WishlistView>(WishlistTrackedDependencies{repository, artwork, &notifications},
                                          WishlistPageEnvironment{});
    view->resize(900, 700);
    view->show();
    ASSERT_NE(view->content(), nullptr) << "made while the page is shown";
    EXPECT_TRUE(view->content()->isVisible());
    EXPECT_EQ(view->findChild<QWidget*>("wishlist.progress"), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(view->content()->geometry(), view->rect());
    ASSERT_NE(view->content()->body(), nullptr);
    EXPECT_EQ(view->content()->body()->objectName(), QStringLiteral("wishlist.reading"));
    EXPECT_TRUE(view->content()->body()->isVisible());
    // Everything about the reading state has been checked, so the read is let go and the load ends
    // before the second page is made.
    repository->releaseHeldRead();
    ASSERT_TRUE(wishlistPageEventually([&] { return !view->isLoading(); }));

    // No dependencies means there is nothing to make a model or content from, so both stay null
    // and a single turn of the event loop is enough to see the final state.
    WishlistView bare(std::nullopt, WishlistPageEnvironment{});
    bare.resize(900, 700);
    bare.show();
    QCoreApplication::processEvents();
    auto* indicator = bare.findChild<QWidget*>("wishlist.progress");
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->geometry().center(), bare.rect().center());
    EXPECT_EQ(bare.content(), nullptr);
    EXPECT_EQ(bare.model(), nullptr);
}

// What the page's body shows when each of some widgets of the page is first painted showing what `shows` says.
class BodyAtFirstPaints : public QObject {
public:
    using Shows = std::function<bool(QObject*)>;

    // Keeps a reference to the content, so the content must outlive this object. As a filter on
    // the application it sees the events of the widgets before they do, without being installed on
    // each of them.
    BodyAtFirstPaints(WishlistTrackedContent& content, QHash<QString, Shows> shows)
        : m_content(content)
        , m_shows(std::move(shows))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~BodyAtFirstPaints() override { QCoreApplication::instance()->removeEventFilter(this); }

    // The body's object name, or that of its scrolled content, at the first such paint of the widget of `name`.
    QHash<QString, QString> seen;

protected:
    // Runs before the widget handles its paint, and returns false so that the paint still happens.
    // A paint for which the predicate says no is not recorded and leaves the name open: a segment
    // painted with an older text is passed over until it is painted with "Tracked 30".
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QString name = watched->objectName();
        if (event->type() == QEvent::Paint && m_shows.contains(name) && !seen.contains(name) &&
            m_shows.value(name)(watched)) {
            QWidget* body = m_content.body();
            auto* scroll = qobject_cast<QScrollArea*>(body);
            // A hidden body counts as "hidden" whatever it is. A list lies inside a scroll area,
            // so there the name of the scrolled widget is taken; the reading indicator is the body
            // itself and gives its own name.
            seen.insert(name, !body->isVisible() ? QStringLiteral("hidden")
                              : scroll           ? scroll->widget()->objectName()
                                                 : body->objectName());
        }
        return false;
    }

private:
    WishlistTrackedContent& m_content;
    QHash<QString, Shows> m_shows;
};

// When the tab's first page comes in, its count and the pagination bar first show it with the list on screen: they do
// not show it first over the reading indicator.
TEST_F(WishlistViewTest, TheCountsAndTheBarOfTheFirstPageArePaintedWithItsList)
{
    for (int index = 1; index <= 30; ++index) {
        repository->goals.push_back(setGoal(index));
    }
    repository->holdGoalsReadNumber = 1;
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
    view = std::make_unique<WishlistView>(WishlistTrackedDependencies{repository, artwork, &notifications},
                                          WishlistPageEnvironment{});
    view->resize(900, 700);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QCoreApplication::processEvents();
    ASSERT_EQ(view->content()->body()->objectName(), QStringLiteral("wishlist.reading"));
    WishlistTrackedContent& content = *view->content();
    // Installed while the read is still held, so the first paint with the new counts cannot be
    // missed. The list needs no condition of its own: being painted at all is what counts.
    BodyAtFirstPaints paints(
        content, {{QStringLiteral("wishlist.segment.tracked"),
                   [](QObject* segment) { return qobject_cast<QAbstractButton*>(segment)->text() == "Tracked 30"; }},
                  {QStringLiteral("wishlist.pagination"),
                   [&](QObject*) { return content.paginationModel().window().totalCount == 30; }},
                  {QStringLiteral("wishlist.trackedList"), [](QObject*) { return true; }}});
    repository->releaseHeldRead();
    ASSERT_TRUE(wishlistPageEventually([&] { return paints.seen.size() == 3; }));
    // A count painted too early would have recorded "wishlist.reading" here, as the indicator
    // would still have been the body at that moment.
    for (auto shown = paints.seen.cbegin(); shown != paints.seen.cend(); ++shown) {
        EXPECT_EQ(shown.value(), QStringLiteral("wishlist.trackedList")) << shown.key().toStdString();
    }
    EXPECT_EQ(view->content()->tabSegment(WishlistTrackedTab::tracked)->text(), QStringLiteral("Tracked 30"));
    EXPECT_EQ(view->content()->paginationModel().window().totalCount, 30);
    ASSERT_TRUE(wishlistPageEventually([&] { return !view->isLoading(); }));
}

TEST_F(WishlistViewTest, ThePageOpensOnTheRememberedTabAndCountsWholeLists)
{
    // More entries than one page holds: the segment has to say 120, while only the 25 of the first
    // page become cells.
    for (int index = 0; index < 120; ++index) {
        repository->items.push_back(wishlistItem(index));
    }
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
    WishlistView& page = shownPage();
    EXPECT_EQ(page.model()->tab(), WishlistTrackedTab::tracked);
    // The count of the tab that is not selected is in as well, so both lists were read although
    // only the tracked one is on screen.
    EXPECT_EQ(page.content()->tabSegment(WishlistTrackedTab::wishlist)->text(), QStringLiteral("Wishlist 120"));
    page.content()->tabSegment(WishlistTrackedTab::wishlist)->click();
    EXPECT_EQ(page.content()->findChildren<QWidget*>("wishlist.cell").size(), 25);
}

TEST_F(WishlistViewTest, TheFirstPageShowsWithTheWholeCountBeforeTheRestIsReadAndStaysAsItWasWhenItArrives)
{
    for (int index = 0; index < 60; ++index) {
        repository->items.push_back(wishlistItem(index));
    }
    // Stops the read of the whole list, so the state between the first page and the rest lasts
    // long enough to be checked.
    repository->holdNextWholeRead = true;
    view = std::make_unique<WishlistView>(WishlistTrackedDependencies{repository, artwork, &notifications},
                                          WishlistPageEnvironment{});
    view->resize(900, 700);
    view->show();
    // Looks the cells up anew at each call, since a rebuilt page would have other widgets.
    const auto cells = [this] { return view->content()->findChildren<QWidget*>("wishlist.cell"); };
    // Shown, not only built: the counts and the bar change in the step that shows the page.
    ASSERT_TRUE(wishlistPageEventually(
        [&] { return view->content() && cells().size() == 25 && cells().front()->isVisible(); }));
    EXPECT_TRUE(repository->wholeReadHeld.load());
    EXPECT_EQ(view->content()->tabSegment(WishlistTrackedTab::wishlist)->text(), QStringLiteral("Wishlist 60"));
    EXPECT_EQ(view->content()->paginationModel().window().totalCount, 60);
    // A guarded pointer turns null when its widget is deleted. If the arrival of the rest rebuilt
    // the page, the comparison at the end would fail even if a new cell came to lie at the same
    // address.
    const QPointer<QWidget> firstCell = cells().front();
    EXPECT_EQ(firstCell->accessibleName(), QStringLiteral("Card 0"));

    repository->releaseHeldRead();
    ASSERT_TRUE(wishlistPageEventually([&] { return !view->isLoading(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->model()->isWishlistWhole());
    EXPECT_EQ(cells().size(), 25);
    EXPECT_EQ(cells().front(), firstCell.data()) << "the same entries do not rebuild the page";
}

// What each scroll area shows when its content is painted for the first time.
class FirstViewportPaints : public QObject {
public:
    struct Seen {
        bool vertical = false;
        bool horizontal = false;
        int contentWidth = 0;
        int viewportWidth = 0;
    };

    FirstViewportPaints() { QCoreApplication::instance()->installEventFilter(this); }
    ~FirstViewportPaints() override { QCoreApplication::instance()->removeEventFilter(this); }

    std::vector<Seen> seen;

protected:
    // Recognises a scrolled content by its place: its parent is the viewport, the viewport's
    // parent is the scroll area, and the area names it as its widget. Other painted widgets drop
    // out at one of these steps. Returning false lets the paint go on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* content = event->type() == QEvent::Paint ? qobject_cast<QWidget*>(watched) : nullptr;
        QWidget* viewport = content ? content->parentWidget() : nullptr;
        auto* scroll = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
        if (scroll && scroll->widget() == content && !m_painted.contains(scroll)) {
            // Remembered by scroll area, so later repaints of the same list add nothing and the
            // record keeps the state of the first paint alone.
            m_painted.insert(scroll);
            seen.push_back({scroll->verticalScrollBar()->isVisible(), scroll->horizontalScrollBar()->isVisible(),
                            content->width(), viewport->width()});
        }
        return false;
    }

private:
    QSet<QObject*> m_painted;
};

// Each tab's list is painted first as it stays: taller than the page, with its vertical bar, without a horizontal one,
// and as wide as its viewport, so nothing is laid out and painted a second time.
TEST_F(WishlistViewTest, EachTabsListIsFirstPaintedWithItsScrollBarsSettled)
{
    for (int index = 0; index < 60; ++index) {
        repository->items.push_back(wishlistItem(index));
    }
    for (int index = 1; index <= 30; ++index) {
        repository->goals.push_back(setGoal(index));
    }
    // Must exist before the page is shown, or the first paint of the wishlist would be over before
    // it is watched.
    FirstViewportPaints paints;
    WishlistView& page = shownPage();
    ASSERT_TRUE(wishlistPageEventually([&] { return !paints.seen.empty(); }));
    // Marks where the wishlist's records end: those before this position belong to the wishlist,
    // those from it on to the tracked list, which is how the failure messages name the tab.
    const std::size_t wishlistPaints = paints.seen.size();
    page.content()->tabSegment(WishlistTrackedTab::tracked)->click();
    ASSERT_TRUE(wishlistPageEventually([&] { return paints.seen.size() > wishlistPaints; }));
    for (std::size_t index = 0; index < paints.seen.size(); ++index) {
        const auto& seen = paints.seen[index];
        const auto tab = index < wishlistPaints ? "wishlist" : "tracked";
        EXPECT_TRUE(seen.vertical) << tab;
        EXPECT_FALSE(seen.horizontal) << tab;
        // A content laid out before the vertical bar appeared would be wider than its viewport by
        // the width of the bar, and would have to be laid out again.
        EXPECT_EQ(seen.contentWidth, seen.viewportWidth) << tab;
    }
}

// A cell shows its tile at its top, as wide as the cell and as high as the tile takes there, and follows a tile that
// grows; it opens its card, and accessibility reads the cell with the tile as its one child.
TEST_F(WishlistViewTest, AWishlistCellShowsItsTileAtItsWidthAndOpensItsCard)
{
    repository->items = {wishlistItem(1), wishlistItem(2)};
    WishlistView& page = shownPage();
    const auto cells = page.content()->findChildren<QWidget*>("wishlist.cell");
    ASSERT_EQ(cells.size(), 2);
    QWidget* cell = cells.front();
    auto* tile = cell->findChild<TzCardTile*>();
    ASSERT_NE(tile, nullptr);
    // Checks cell and tile together and is asked repeatedly, as the layout settles over several
    // events. With a tile that needs 301 pixels at this width, a cell of 301 or 302 passes and one
    // of 303 does not; the zero width of a cell not yet laid out is refused.
    const auto placed = [&] {
        // The grid rounds the cell's frame: the tile keeps its own height within it.
        const int height = tile->heightForWidth(cell->width());
        return cell->width() > 0 && cell->height() >= height && cell->height() <= height + 1 &&
               tile->geometry() == QRect(0, 0, cell->width(), height);
    };
    EXPECT_TRUE(wishlistPageEventually(placed)) << cell->width() << "x" << cell->height();
    EXPECT_EQ(cell->sizeHint(), tile->sizeHint());

    // The height before the set name is added. The later check asks for a taller cell as well as a
    // fitting tile, since the old layout would satisfy the fit alone until the change arrives.
    const int shorter = cell->height();
    TzCardTileContent content = tile->content();
    content.showsSetName = true;
    tile->setContent(content);
    EXPECT_TRUE(wishlistPageEventually([&] { return placed() && cell->height() > shorter; }));

    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(cell);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), cell->accessibleName());
    ASSERT_EQ(element->childCount(), 1);
    EXPECT_EQ(element->child(0)->object(), tile);
    EXPECT_EQ(element->child(0)->text(QAccessible::Name), tile->accessibleName());

    const auto& items = view->model()->shownWishlistItems();
    // The cell's item is found by its name and not by its position, so the test does not depend on
    // the order in which the cells are found.
    const auto opened = std::find_if(items.begin(), items.end(), [&](const WishlistItem& item) {
        return QString::fromStdString(item.cardName) == cell->accessibleName();
    });
    ASSERT_NE(opened, items.end());
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    ASSERT_FALSE(path.routes().empty());
    EXPECT_EQ(path.routes().back(), WishlistTrackedDestination::wishlistCard(opened->cardID).route());
}

TEST_F(WishlistViewTest, APageSizeChosenOnTheWishlistTabIsTheTrackedTabsToo)
{
    repository->items = {wishlistItem(1)};
    WishlistView& page = shownPage();
    page.content()->paginationModel().choosePageSize(50);
    // The size is stored by the repository, which other threads may be using, so it is read under
    // the fake's mutex. The lock lasts for one poll only and leaves the fake free to work in
    // between.
    ASSERT_TRUE(wishlistPageEventually([&] {
        std::lock_guard lock(repository->mutex);
        return repository->storedPageSize == 50;
    }));
    page.content()->tabSegment(WishlistTrackedTab::tracked)->click();
    EXPECT_EQ(page.content()->paginationModel().window().pageSize, 50);
}

TEST_F(WishlistViewTest, ADesktopRefreshReloadsBothTabs)
{
    shownPage();
    // Read after the first load is over, so any growth beyond these numbers comes from the
    // refresh.
    const int wishlistReads = repository->wishlistReads.load();
    const int goalReads = repository->goalReads.load();
    repository->items = {wishlistItem(7)};
    notifications.post(std::string(NotificationName::desktopRefresh));
    EXPECT_TRUE(wishlistPageEventually([&] { return view->model()->wishlistItems().size() == 1u; }));
    EXPECT_TRUE(wishlistPageEventually([&] { return repository->goalReads.load() > goalReads; }));
    // Needs no wait: the new entry is already in the model, which takes another read.
    EXPECT_GT(repository->wishlistReads.load(), wishlistReads);
}

TEST_F(WishlistViewTest, ASetWithoutCardsShowsAnEmptyBarThatIsNotComplete)
{
    repository->goals = {setGoal(1)};
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
    WishlistView& page = shownPage();
    const auto rows = page.content()->findChildren<TrackedSetProgressRow*>();
    ASSERT_EQ(rows.size(), 1);
    // The goal has no completion in the fake, so its total is 0. The progress has to be a plain 0
    // and not the result of a division by that total, and a set with nothing left to own must
    // still not count as complete.
    EXPECT_EQ(rows.front()->row().total, 0);
    EXPECT_EQ(rows.front()->progress(), 0);
    EXPECT_FALSE(rows.front()->isComplete());
}

TEST_F(WishlistViewTest, InANarrowWindowTheUntrackButtonMovesBelowTheRowAtItsTrailingEdge)
{
    SetGoal goal = setGoal(1);
    goal.setName = "Scarlet & Violet: Paldean Fates, the Shiny Treasure Collection";
    repository->goals = {goal};
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
    WishlistView& page = shownPage();
    auto* cell = page.content()->findChild<TrackedSetProgressRow*>("wishlist.trackedCell");
    ASSERT_NE(cell, nullptr);
    // The width at which link, gap and button fit side by side, worked out from the hints so it
    // holds for any font. With a link of 400 and a button of 90 it is 400 + 8 + 90 + 40 = 538, and
    // the page is then tried at 738, 478 and 738.
    const int needed = cell->linkSizeHint().width() + 8 + cell->untrackSizeHint().width() + 40;

    struct Arrangement {
        int width;
        bool stacked;
    };
    // The wide window comes twice, so the row has to go back to one line after it was stacked, not
    // only stack.
    for (const Arrangement arrangement :
         {Arrangement{needed + 200, false}, Arrangement{needed - 60, true}, Arrangement{needed + 200, false}}) {
        page.resize(arrangement.width, 700);
        // When the window grows, the old narrow cell already satisfies this, so the events are run
        // once more below before the geometry is read.
        ASSERT_TRUE(wishlistPageEventually([&] { return cell->width() > 0 && cell->width() <= arrangement.width; }))
            << arrangement.width << " page " << page.width() << " cell " << cell->width() << " min "
            << page.minimumSizeHint().width();
        QCoreApplication::processEvents();
        const QRect link = cell->linkRect();
        const QRect untrack = cell->untrackRect();
        EXPECT_EQ(untrack.size(), cell->untrackSizeHint()) << arrangement.width;
        EXPECT_EQ(cell->isStacked(), arrangement.stacked) << arrangement.width;
        if (arrangement.stacked) {
            // A QRect's bottom is its last row of pixels: with a link ending at row 99 the button
            // has to start at row 107 or lower.
            EXPECT_GE(untrack.top(), link.bottom() + 8) << arrangement.width;
            EXPECT_EQ(untrack.right(), link.right()) << arrangement.width;
        } else {
            // A QRect's right edge is also its last pixel, hence the 1 before the gap of 8: a link
            // whose last pixel is 399 puts the button at 408.
            EXPECT_EQ(untrack.left(), link.right() + 1 + 8) << arrangement.width;
            // Centres are rounded to whole pixels, so parts of an even and an odd height can
            // differ by one though they are aligned.
            EXPECT_LE(std::abs(untrack.center().y() - link.center().y()), 1) << arrangement.width;
        }
    }
}

TEST_F(WishlistViewTest, TheTrackedBannerOffersTheMissingArtworkAndItsDownloadAsksFirst)
{
    repository->goals = {setGoal(1)};
    artwork->summary = testing::scopeSummary(20, 5, 5);
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
    WishlistView& page = shownPage();
    ASSERT_TRUE(wishlistPageEventually([&] { return page.content()->trackedBanner() != nullptr; }));
    page.content()->trackedBanner()->findChild<QAbstractButton*>("wishlist.downloadMissing")->click();
    // The banner's button only brings up the sheet; the prefetch is counted after the sheet's own
    // download button is clicked.
    ASSERT_TRUE(wishlistPageEventually([&] { return page.content()->confirmation()->sheet() != nullptr; }));
    page.content()
        ->confirmation()
        ->sheet()
        ->findChild<QAbstractButton*>("offlineArtwork.confirmation.download")
        ->click();
    EXPECT_TRUE(wishlistPageEventually([&] { return artwork->prefetchStarts.load() == 1; }));

    auto job = testing::downloadJob(CatalogImageDownloadState::downloading, 10);
    job.downloaded = 3;
    job.cacheHitsDuringDownload = 1;
    job.unavailable = 1;
    job.failed = 1;
    // Announces a running job to the page, which then has to show the progress in the banner. The
    // banner is fetched again at each poll and checked for null, since the change may replace it.
    artwork->publishJob(job);
    ASSERT_TRUE(wishlistPageEventually([&] {
        auto* banner = page.content()->trackedBanner();
        return banner && banner->findChild<QWidget*>("catalogImageDownload.progress");
    }));
    page.content()->trackedBanner()->findChild<QAbstractButton*>("catalogImageDownload.viewProgress")->click();
    EXPECT_TRUE(wishlistPageEventually([&] { return statusPagesOpened == 1; }));
}

TEST_F(WishlistViewTest, TheTrackedTabKeepsTheArtworkBoxAtItsOwnHeightAboveTheTrackedSets)
{
    repository->goals = {setGoal(1), setGoal(2)};
    artwork->summary = testing::scopeSummary(230, 15, 15);
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
    WishlistView& page = shownPage();
    ASSERT_TRUE(wishlistPageEventually([&] { return page.content()->trackedBanner() != nullptr; }));
    QCoreApplication::processEvents();
    QWidget* banner = page.content()->trackedBanner();
    const auto rows = page.findChildren<TrackedSetProgressRow*>();
    ASSERT_EQ(rows.size(), 2);
    // The first line below the banner, in the page's coordinates, so that it can be compared with
    // rows that have other parents.
    const int bannerBottom = banner->mapTo(&page, QPoint(0, banner->height())).y();
    EXPECT_LE(banner->height(), banner->sizeHint().height() + 1);
    for (auto* row : rows) {
        EXPECT_GT(row->mapTo(&page, QPoint(0, 0)).y(), bannerBottom);
        // Keeps the banner from being stretched or leaving a hole below it. With the banner's end
        // at 200 and rows 80 high, both rows have to start between 201 and 439.
        EXPECT_LT(row->mapTo(&page, QPoint(0, 0)).y(), bannerBottom + 3 * row->height());
    }
    for (auto* label : banner->findChildren<QLabel*>()) {
        const auto drawn = testing::drawnColours(*label);
        // 4.5 to 1 is the ratio WCAG asks of text in normal size.
        EXPECT_GE(drawn.contrast(), 4.5) << label->text().toStdString();
    }
}

// A tracked set of 102 cards with 34 owned, and its logo.
TrackedSetProgress paldeanFates()
{
    TrackedSetProgress progress;
    progress.setID = SetID("set.tcgdex.sv4pt5");
    progress.name = "Paldean Fates";
    progress.seriesName = "Scarlet & Violet";
    progress.owned = 34;
    progress.total = 102;
    // The path gives the row a logo to load. The gesture test clears it, as it is only about the
    // link and the button.
    progress.artworkRelativePath = "Images/Sets/set.tcgdex.sv4pt5/logo.png";
    return progress;
}

// The tracked row draws its link and its button itself: where a press and its release land decides what it does, as
// the two widgets it replaces did. The link opens the set, the button untracks it, the margins do nothing, and a press
// dragged from one part to the other does nothing.
TEST(TrackedSetProgressRowTest, APressAndReleaseOnOnePartDoWhatThatPartDoes)
{
    auto progress = paldeanFates();
    progress.artworkRelativePath.clear();
    TrackedSetProgressRow row(progress);
    row.resize(row.sizeHint());
    row.show();
    // The points below are taken between the two parts on one line, which a stacked row does not
    // have.
    ASSERT_FALSE(row.isStacked());
    EXPECT_EQ(row.untrackSizeHint(), QPushButton(row.untrackText()).sizeHint()) << "drawn at a push button's size";
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Paldean Fates"));
    EXPECT_EQ(row.countsText(), QStringLiteral("34 / 102"));
    EXPECT_EQ(row.untrackAction()->objectName(), QStringLiteral("wishlist.cellAction"));

    QSignalSpy opened(&row, &TrackedSetProgressRow::activated);
    QSignalSpy untracked(&row, &TrackedSetProgressRow::untrackRequested);
    const QRect link = row.linkRect();
    const QRect button = row.untrackRect();
    const QPoint margin(TrackedSetProgressRow::sideMargin / 2, link.center().y());
    // One press and one release with the signals they must cause. Where the two points lie in
    // different parts both numbers are 0, so neither the press nor the release alone may decide.
    struct Gesture {
        const char* what;
        QPoint press;
        QPoint release;
        int opens;
        int untracks;
    };
    // The corners test the edges of each part, and the point four pixels past the link lies inside
    // the gap of 8 between the parts.
    for (const Gesture& gesture : {
             Gesture{"link", link.center(), link.center(), 1, 0},
             Gesture{"the link's first pixel", link.topLeft(), link.topLeft(), 1, 0},
             Gesture{"button", button.center(), button.center(), 0, 1},
             Gesture{"the button's last pixel", button.bottomRight(), button.bottomRight(), 0, 1},
             Gesture{"between link and button", QPoint(link.right() + 4, button.center().y()),
                     QPoint(link.right() + 4, button.center().y()), 0, 0},
             Gesture{"margin", margin, margin, 0, 0},
             Gesture{"link to button", link.center(), button.center(), 0, 0},
             Gesture{"button to link", button.center(), link.center(), 0, 0},
         }) {
        opened.clear();
        untracked.clear();
        // QTest waits the given milliseconds before it sends an event: 300 before the press sets a
        // gesture apart from the last one, 20 before the release keeps the two together.
        QTest::mousePress(&row, Qt::LeftButton, {}, gesture.press, 300);
        QTest::mouseRelease(&row, Qt::LeftButton, {}, gesture.release, 20);
        EXPECT_EQ(opened.size(), gesture.opens) << gesture.what;
        EXPECT_EQ(untracked.size(), gesture.untracks) << gesture.what;
    }

    // From here on the count is not cleared again: Space makes it 1, Return leaves it at 1, the
    // action makes it 2 and the accessible press 3.
    untracked.clear();
    QTest::keyClick(&row, Qt::Key_Space);
    EXPECT_EQ(untracked.size(), 1) << "Space presses the button";
    QTest::keyClick(&row, Qt::Key_Return);
    EXPECT_EQ(untracked.size(), 1) << "Return is not the button's";
    row.untrackAction()->trigger();
    EXPECT_EQ(untracked.size(), 2) << "the context menu's action";

    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&row);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Description),
              QString::fromStdString(HomeTrackedSetAccessibility::value(row.row())));
    EXPECT_TRUE(element->text(QAccessible::Description).startsWith(QStringLiteral("Paldean Fates, 34 of 102")));
    ASSERT_EQ(element->childCount(), 1);
    QAccessibleInterface* untrack = element->child(0);
    EXPECT_EQ(untrack->role(), QAccessible::Button);
    EXPECT_EQ(untrack->text(QAccessible::Name), row.untrackText());
    EXPECT_EQ(untrack->rect().size(), button.size());
    // Accessibility asks for children by screen position, so the button's centre is mapped to
    // global coordinates first.
    EXPECT_EQ(element->childAt(row.mapToGlobal(button.center()).x(), row.mapToGlobal(button.center()).y()), untrack);
    ASSERT_NE(untrack->actionInterface(), nullptr);
    untrack->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(untracked.size(), 3) << "the accessible press";
    // Last cleared before the final gesture, which opens nothing, so this also says that no key,
    // action or accessible press opened the set.
    EXPECT_EQ(opened.size(), 0);
}

// Images of different sizes are unequal. Otherwise each of red, green and blue may differ by up to
// 2, which forgives rounding when colours are blended: 100 against 102 passes, 100 against 103
// does not. Alpha is not compared.
bool nearlyEqual(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size()) {
        return false;
    }
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor a = shown.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) > 2 || std::abs(a.green() - b.green()) > 2 ||
                std::abs(a.blue() - b.blue()) > 2) {
                return false;
            }
        }
    }
    return true;
}

// The button is drawn from a kept look: two rows, one drawing it and one reusing it, show what the style draws for a
// push button in the same state, at rest and held down.
TEST(TrackedSetProgressRowTest, TheUntrackButtonShowsWhatTheStyleDrawsForItsState)
{
    for (const bool held : {false, true}) {
        TrackedSetProgressRow first(paldeanFates());
        TrackedSetProgressRow second(paldeanFates());
        for (TrackedSetProgressRow* row : {&first, &second}) {
            row->resize(700, row->heightForWidth(700));
            row->show();
            // A press without a release keeps the button down while the row is grabbed.
            if (held) {
                QTest::keyPress(row, Qt::Key_Space);
            }
            const QImage shown = row->grab().toImage();
            const QRect button = row->untrackRect();
            QImage expected(button.size(), QImage::Format_ARGB32_Premultiplied);
            // The style blends the button's rounded edges with what lies under them, so the
            // expected picture starts from the row's own background, taken from a corner where
            // neither link nor button is drawn.
            expected.fill(shown.pixelColor(1, 1));
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setFont(row->font());
            QStyleOptionButton option;
            option.initFrom(row);
            option.text = row->untrackText();
            // The option takes its state from the row, which may be hovered or have the focus.
            // Both are cleared, or the expected picture would carry a look that the row's button
            // is not compared for.
            option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
            option.state |= held ? QStyle::State_Sunken : QStyle::State_Raised;
            // The picture is only as large as the button, so the button is drawn at its origin and
            // not where it lies in the row.
            option.rect = QRect(QPoint(0, 0), button.size());
            row->style()->drawControl(QStyle::CE_PushButton, &option, &painter, row);
            painter.end();
            EXPECT_TRUE(nearlyEqual(shown.copy(button).convertToFormat(QImage::Format_ARGB32_Premultiplied), expected))
                << (held ? "held" : "at rest") << (row == &first ? ", drawn" : ", reused");
        }
    }
}

// Under a frame with a palette of its own, every row resolves its own copy of that palette: the rows of a page still
// share one drawing of their untrack button, and a look not drawn before is drawn once.
TEST(TrackedSetProgressRowTest, RowsUnderAPaletteOfTheirFrameShareOneDrawingOfTheButton)
{
    // Declared before the rows because a widget does not own the style set on it: the rows are
    // destroyed first, while the style still exists.
    testing::PushButtonCountingStyle style;
    QWidget frame;
    QPalette palette = frame.palette();
    // A colour of this test alone, so no look kept by another test stands in.
    palette.setColor(QPalette::Button, QColor(23, 141, 97));
    frame.setPalette(palette);
    std::vector<std::unique_ptr<TrackedSetProgressRow>> rows;
    for (int index = 0; index < 3; ++index) {
        // Each row has both a parent and a unique pointer. The rows are declared after the frame,
        // so they are deleted first and take themselves out of it, and the frame does not delete
        // them again.
        rows.push_back(std::make_unique<TrackedSetProgressRow>(paldeanFates(), nullptr, &frame));
        rows.back()->setStyle(&style);
        rows.back()->resize(700, rows.back()->heightForWidth(700));
    }
    // The condition that gives the test its meaning: with different cache keys, rows that told
    // palettes apart by key would each draw their own button, and the count below would be 3.
    ASSERT_NE(rows[0]->palette().cacheKey(), rows[1]->palette().cacheKey()) << "each row has its own copy";
    for (const auto& row : rows) {
        row->grab();
    }
    EXPECT_EQ(style.pushButtons, 1);

    QTest::keyPress(rows[1].get(), Qt::Key_Space);
    rows[1]->grab();
    EXPECT_EQ(style.pushButtons, 2) << "held down, it is another look";
    palette.setColor(QPalette::ButtonText, QColor(200, 30, 30));
    // The frame passes the new palette on to its rows, so the third row needs another drawing
    // though it is at rest, like the one already kept.
    frame.setPalette(palette);
    rows[2]->grab();
    EXPECT_EQ(style.pushButtons, 3) << "another colour is another look";
}

// The logo's loader is not ready when the row is first shown; once it has the image, the row shows it.
// A style whose push buttons have wide margins.
class WideMarginStyle : public QProxyStyle {
public:
    // Built on Fusion and not on the platform's style, so the margin has the same effect on every
    // desktop. The proxy takes ownership of the style it is given.
    WideMarginStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion")))
    {
    }

    // Changes the one metric and passes the rest to Fusion, so a difference in size can only come
    // from the margin.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return metric == PM_ButtonMargin ? 30 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Rows made one after another under other styles and fonts each take the size a push button takes under theirs.
TEST(TrackedSetProgressRowTest, TheUntrackButtonTakesTheSizeOfItsStyleAndFont)
{
    WideMarginStyle wide;
    QFont large = QApplication::font();
    large.setPointSizeF(large.pointSizeF() * 2);
    // A null style or an empty font means that the application's own is left in place for this
    // case.
    struct Case {
        const char* what;
        QStyle* style;
        std::optional<QFont> font;
    };
    std::vector<QSize> sizes;
    // The first case comes back at the end, so a size kept from the wide style or the large font
    // would show up as a mismatch.
    for (const Case& shown :
         {Case{"the application's", nullptr, std::nullopt}, Case{"wide margins", &wide, std::nullopt},
          Case{"a large font", nullptr, large}, Case{"the application's again", nullptr, std::nullopt}}) {
        TrackedSetProgressRow row(paldeanFates());
        QPushButton button(row.untrackText());
        if (shown.style) {
            row.setStyle(shown.style);
            button.setStyle(shown.style);
        }
        if (shown.font) {
            row.setFont(*shown.font);
            button.setFont(*shown.font);
        }
        EXPECT_EQ(row.untrackSizeHint(), button.sizeHint()) << shown.what;
        sizes.push_back(row.untrackSizeHint());
    }
    // Shows that the style and the font really changed the size; if neither did, the comparisons
    // with the push buttons would prove little.
    EXPECT_GT(sizes[1].width(), sizes[0].width());
    EXPECT_GT(sizes[2].height(), sizes[0].height());
}

// The texts are shaped once and drawn as shaped: under another application font a row measures and draws them anew,
// as a row made under that font does.
TEST(TrackedSetProgressRowTest, TheTextsFollowTheApplicationsFont)
{
    const QFont standard = QApplication::font();
    TrackedSetProgressRow row(paldeanFates());
    const int width = 900;
    row.resize(width, row.heightForWidth(width));
    const QSize link = row.linkSizeHint();

    QFont larger = standard;
    larger.setPointSizeF(standard.pointSizeF() * 1.5);
    // The change every widget of the application is sent.
    const auto changeFont = [&](const QFont& font) {
        QApplication::setFont(font);
        QEvent change(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(&row, &change);
    };
    changeFont(larger);
    TrackedSetProgressRow made(paldeanFates());
    for (TrackedSetProgressRow* shown : {&row, &made}) {
        shown->resize(width, shown->heightForWidth(width));
    }
    const QImage after = row.grab().toImage();
    const QImage fresh = made.grab().toImage();
    // Measured while the larger font is still set, since the next step puts the standard one back.
    const QSize grown = row.linkSizeHint();
    // The font belongs to the whole application, so it is restored before the checks and later
    // tests start from the usual one. It also lets the last check see the row shrink to its first
    // size.
    changeFont(standard);

    EXPECT_GT(grown.width(), link.width());
    EXPECT_GT(grown.height(), link.height());
    EXPECT_EQ(grown, made.linkSizeHint());
    EXPECT_EQ(after, fresh);
    EXPECT_EQ(row.linkSizeHint(), link) << "and back";
}

// Draws only the given area of the row into an image as large as the row. The rest keeps a loud
// fill colour, and so does any pixel inside the area that the row leaves unpainted, which makes a
// gap visible in a comparison.
QImage trackedRowRendered(TrackedSetProgressRow& row, const QRect& area)
{
    QImage image(row.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 10, 200));
    // The area is drawn where it lies in the row.
    row.render(&image, area.topLeft(), QRegion(area));
    return image;
}

// A repaint of a part of a row, as a logo's arrival or a button's new look asks for, shows there what a paint of the
// whole row shows: in a wide row, and in a narrow one whose texts reach past their column and out of the link.
TEST(TrackedSetProgressRowTest, APartOfARowRepaintedShowsWhatTheWholeRowShowsThere)
{
    // The narrow width is there for the texts that overflow: a partial paint has to cut them off
    // where the whole one does.
    for (const int width : {900, 260}) {
        TrackedSetProgressRow row(paldeanFates());
        row.resize(width, row.heightForWidth(width));
        const QRect logo = row.logoRect();
        const QRect link = row.linkRect();
        struct Part {
            const char* what;
            QRect area;
        };
        const QImage whole = trackedRowRendered(row, row.rect());
        // The pieces cover single parts as well as the spaces between them, where an overflowing
        // text or a neighbour's edge could appear in one kind of paint and be left out of the
        // other.
        for (const Part& part : {
                 Part{"the logo", logo},
                 Part{"between the logo and the texts", QRect(logo.right() + 1, link.top(), 12, link.height())},
                 Part{"the name", QRect(logo.right() + 13, link.top(), 40, 30)},
                 Part{"the counts", QRect(link.right() - 40, link.top(), 40, 30)},
                 Part{"the button", row.untrackRect()},
                 Part{"the trailing margin", QRect(width - TrackedSetProgressRow::sideMargin, 0,
                                                   TrackedSetProgressRow::sideMargin, row.height())},
             }) {
            // Both images have the row's size, so the same rectangle cuts the same place from
            // each. The comparison is exact, with no tolerance for colours.
            EXPECT_EQ(trackedRowRendered(row, part.area).copy(part.area), whole.copy(part.area))
                << width << ": " << part.what;
        }
    }
}

TEST(TrackedSetProgressRowTest, ALogoNotReadyAtFirstShowsOnceItsImageIsIn)
{
    bool ready = false;
    // Jobs and waits are kept in queues that the test empties itself, so no thread or clock takes
    // part. The queues are declared before the row, as the callbacks refer to them.
    std::deque<std::function<void()>> work;
    std::deque<std::function<void()>> waits;
    auto loading = std::make_shared<CatalogImageLoading>();
    // Reports that the image is not ready until the flag is set, then returns a picture of 40 by
    // 56 opaque red pixels, 2240 pixels of four bytes each, so the logo's colour can be
    // recognised.
    loading->load = [&](const CatalogArtworkImageLoadRequest&, const CancellationToken&) {
        CatalogArtworkImageLoadReport report;
        std::vector<std::uint8_t> pixels;
        for (int index = 0; index < 40 * 56; ++index) {
            pixels.insert(pixels.end(), {255, 0, 0, 255});
        }
        report.result = ready ? CatalogArtworkImageLoadResult::picture(
                                    std::make_shared<const ImageBitmap>(40, 56, BitmapAlpha::opaque, std::move(pixels)),
                                    CatalogArtworkImageOrigin::catalog)
                              : CatalogArtworkImageLoadResult::of(CatalogArtworkImageLoadResult::Kind::notReady);
        return report;
    };
    loading->runInBackground = [&](std::function<void()> job) { work.push_back(std::move(job)); };
    // The delay is not waited for: the callback is kept, and the test calls it when the pause is
    // to be over.
    loading->after = [&](std::chrono::milliseconds, QObject*, std::function<void()> callback) {
        waits.push_back(std::move(callback));
    };
    // Runs jobs until none is left, including those a job adds. A job is taken out of the queue
    // before it runs, so it may add to the queue itself. The events are delivered last, so that
    // results posted to this thread arrive.
    const auto settle = [&] {
        while (!work.empty()) {
            auto job = std::move(work.front());
            work.pop_front();
            job();
        }
        QCoreApplication::processEvents();
    };

    TrackedSetProgressRow row(paldeanFates(), loading);
    row.resize(700, row.heightForWidth(700));
    row.show();
    settle();
    EXPECT_EQ(row.logo().presentation().kind, CatalogImagePresentation::Kind::loading);
    // Exactly one new attempt has been arranged; without it the image could not arrive later.
    ASSERT_EQ(waits.size(), 1U);

    ready = true;
    // Moved out and removed before it is called, because the callback may arrange another wait and
    // change the queue it came from.
    auto wait = std::move(waits.front());
    waits.pop_front();
    wait();
    settle();
    EXPECT_EQ(row.logo().presentation().kind, CatalogImagePresentation::Kind::image);
    // The presentation only tells what the loader has; the red pixel in the middle of the logo
    // shows that the row also drew it.
    EXPECT_EQ(row.grab().toImage().pixelColor(row.logoRect().center()), QColor(255, 0, 0));
}

// Where a tracked row draws its two captions, the series name and the completion percentage, in the row.
std::vector<std::pair<const char*, QRect>> trackedRowCaptions(const TrackedSetProgressRow& row)
{
    // The areas are worked out here from the fonts and the row's spacing, so they must be kept in
    // step with the row's layout: if that moves, the contrast is measured beside the text.
    const QFontMetrics headline(TessavaneTypography::headline());
    const QFontMetrics caption(TessavaneTypography::caption());
    const QRect link = row.linkRect();
    const int left = row.logoRect().right() + 1 + 12;
    std::vector<std::pair<const char*, QRect>> areas;
    if (!row.seriesText().isEmpty()) {
        // With the link's top at 0, a headline 20 high and a caption 14 high, the series starts at
        // 0 + 12 + 20 + 2 = 34.
        areas.emplace_back("series", QRect(left, link.top() + 12 + headline.height() + 2,
                                           caption.horizontalAdvance(row.seriesText()), caption.height()));
    }
    // A row without a series leaves out its line and the gap above it. With the heights of 20 and
    // 14 the names take 36 and the percentage starts at 12 + 36 + 24 = 72; without a series they
    // take 20 and it starts at 56.
    const int names = headline.height() + (row.seriesText().isEmpty() ? 0 : 2 + caption.height());
    // Below the names, the gap, the bar of 8 and the gap again.
    areas.emplace_back("percentage", QRect(left, link.top() + 12 + names + 8 + 8 + 8,
                                           caption.horizontalAdvance(row.percentText()), caption.height()));
    return areas;
}

// Every caption of the tab, the artwork box's lines and each row's series and percentage (one of them a first card
// of 200, "0.5%"), read alone against what is drawn under it, in both appearances, on desktops of each family.
TEST_F(WishlistViewTest, EveryCaptionOfTheTrackedTabReadsAtFourAndAHalfToOneInBothAppearances)
{
    testing::TemporaryDirectory folder;
    PreferenceStore defaults(folder / "defaults.json");
    ThemeController theme(defaults, nullptr);
    repository->goals = {setGoal(1), setGoal(2)};
    // Only the first goal gets a completion, 1 of 200, which is 0.005 or half a percent. The
    // second has none, so both kinds of row are measured.
    SetCompletionSummary started;
    started.setID = setGoal(1).setID;
    started.coreOwned = 1;
    started.coreTotal = 200;
    started.percentageCore = *Decimal::fromString("0.005");
    repository->completions = {started};
    artwork->summary = testing::scopeSummary(230, 15, 15);
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
    testing::onEachDesktopFamily([&](const char*) {
        // A new page for each family, so its widgets are made under that family's fonts. An
        // assertion that fails inside this lambda leaves only the lambda, and the next family is
        // still tried.
        WishlistView& page = shownPage();
        ASSERT_TRUE(wishlistPageEventually([&] { return page.content()->trackedBanner() != nullptr; }));
        // The banner and the completions need not arrive together, so the row with the small
        // percentage is waited for by itself.
        ASSERT_TRUE(wishlistPageEventually([&] {
            const auto rows = page.findChildren<TrackedSetProgressRow*>();
            return std::ranges::any_of(rows, [](auto* row) { return row->percentText() == QStringLiteral("0.5%"); });
        }));
        testing::afterEachAppearanceSwitch(theme, AppAppearance::light, [&](AppAppearance appearance) {
            for (auto* label : page.content()->trackedBanner()->findChildren<QLabel*>()) {
                const auto drawn = testing::drawnColours(*label);
                EXPECT_GE(drawn.contrast(), 4.5) << label->text().toStdString() << " in " << storedText(appearance);
            }
            const auto rows = page.findChildren<TrackedSetProgressRow*>();
            ASSERT_FALSE(rows.empty());
            // The whole window is grabbed once per appearance and the captions are cut out of it,
            // so each is measured over the background that really lies behind the row.
            const QImage window = page.window()->grab().toImage();
            for (auto* row : rows) {
                const QPoint origin = row->mapTo(page.window(), QPoint(0, 0));
                for (const auto& [name, area] : trackedRowCaptions(*row)) {
                    const auto drawn = testing::drawnColours(window.copy(area.translated(origin)));
                    EXPECT_GE(drawn.contrast(), 4.5)
                        << name << " of " << row->nameText().toStdString() << " in " << storedText(appearance) << ": "
                        << drawn.ink.name().toStdString() << " on " << drawn.background.name().toStdString();
                }
            }
        });
    });
}

TEST_F(WishlistViewTest, TheTrackedTabsCachedCountReadsAsDrawnWhateverItsDigits)
{
    testing::TemporaryDirectory folder;
    PreferenceStore defaults(folder / "defaults.json");
    ThemeController theme(defaults, nullptr);
    repository->goals = {setGoal(1), setGoal(2)};
    // Other numbers than in the caption test, 7 in place of 15, so the cached count is drawn with
    // different digits.
    artwork->summary = testing::scopeSummary(230, 7, 7);
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
    WishlistView& page = shownPage();
    ASSERT_TRUE(wishlistPageEventually([&] { return page.content()->trackedBanner() != nullptr; }));
    testing::afterEachAppearanceSwitch(theme, AppAppearance::light, [&](AppAppearance appearance) {
        // Compared with an empty list and not only tested for emptiness, so a failure prints the
        // texts that cannot be read.
        EXPECT_EQ(testing::unreadableTexts(page), std::vector<std::string>{}) << storedText(appearance);
    });
}

TEST_F(WishlistViewTest, ClicksOnATrackedRowOpenItsSetAndUntrackIt)
{
    repository->goals = {setGoal(1), setGoal(2)};
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
    WishlistView& page = shownPage();
    const auto rows = page.content()->findChildren<TrackedSetProgressRow*>("wishlist.trackedCell");
    ASSERT_EQ(rows.size(), 2);
    QTest::mouseClick(rows.back(), Qt::LeftButton, {}, rows.back()->linkRect().center());
    ASSERT_FALSE(path.routes().empty());
    EXPECT_EQ(path.routes().back(), WishlistTrackedDestination::trackedSet(setGoal(2).setID).route());
    // Opening the set only added a route to the path, so the page and its rows are still there for
    // the second click.
    QTest::mouseClick(rows.front(), Qt::LeftButton, {}, rows.front()->untrackRect().center());
    // The removal is checked first in the repository, under its mutex, and then in the model,
    // since the page takes the change over in a step of its own.
    EXPECT_TRUE(wishlistPageEventually([&] {
        std::lock_guard lock(repository->mutex);
        return repository->goals.size() == 1u && repository->goals.front().setID == setGoal(2).setID;
    }));
    EXPECT_TRUE(wishlistPageEventually([&] { return page.model()->trackedSets().size() == 1u; }));
}

} // namespace
} // namespace tessavane
