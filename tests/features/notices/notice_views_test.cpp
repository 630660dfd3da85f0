/*
 * Tests the notice bell, its list, the detail sheet and the routing to destinations on a notice
 * center that loads from a JSON file in a temporary directory. The fixture writes the file, then
 * builds the center and the model on it; the widgets take raw pointers to that model and to one
 * shared router. Opening a notice marks it read in the center, and the bell and list follow. A
 * destination button posts a route, which the follower hands on in a later turn of the event loop,
 * so tests process events before checking what was opened.
 */
#include "features/notices/app_notice_router.h"
#include "features/notices/notice_center_button.h"
#include "features/notices/notice_center_control.h"
#include "features/notices/notice_center_model.h"
#include "features/notices/notice_destination_opening.h"
#include "features/notices/notice_detail_view.h"
#include "features/notices/notice_icon.h"
#include "features/notices/notice_route_on_change.h"
#include "models/notices/app_notices_file.h"
#include "services/notices/app_notice_center.h"
#include "services/notices/notice_release_actions.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// Loaded notices are stamped a few seconds after t0, while the center's clock starts an hour after
// it. Whatever the center stamps by its own clock is therefore newer than everything loaded.
const Timestamp t0 = *AppNoticesFile::date("2026-03-01T09:00:00Z");

class RecordingOpening final : public NoticeDestinationOpening {
public:
    void open(AppNoticeDestination destination) override { opened.push_back(destination); }
    std::vector<AppNoticeDestination> opened;
};

// Answers the permission question with the value given at construction and counts downloads
// instead of starting one.
class RecordingReleaseActions final : public NoticeReleaseActions {
public:
    explicit RecordingReleaseActions(bool allows)
        : allows(allows)
    {
    }
    bool allowsDirectDownload() const override { return allows; }
    void startDownload() override { ++downloads; }
    bool allows;
    int downloads = 0;
};

// The key is part of every text, so a string found on screen tells which notice it came from:
// draft("n3") has the title "Title n3". The action title contains a non-ASCII letter to check that
// UTF-8 survives the way to the button.
AppNoticeDraft draft(std::string key, AppNoticeDestination destination = AppNoticeDestination::storage)
{
    AppNoticeDraft result;
    result.deduplicationKey = key;
    result.category = AppNoticeCategory::catalog;
    result.severity = AppNoticeSeverity::actionRequired;
    result.title = "Title " + key;
    result.shortMessage = "Short " + key;
    result.detailMessage = "Detail " + key;
    result.destination = destination;
    result.actionTitle = "Öffnen " + key;
    return result;
}

template <typename Widget> std::vector<Widget*> shownChildren(const QWidget* root, const QString& prefix)
{
    std::vector<Widget*> result;
    for (auto* child : root->findChildren<Widget*>()) {
        // isHidden() looks at the child's own state, so a child still counts when only an ancestor
        // is not visible. An empty prefix matches every name.
        if (!child->isHidden() && child->objectName().startsWith(prefix)) {
            result.push_back(child);
        }
    }
    return result;
}

// The list as it is drawn now, opening it when the platform closed it.
const QFrame* openList(NoticeCenterControl& control)
{
    // A click toggles the list, so clicking while it is open would close it.
    if (!control.isPresented()) {
        control.click();
    }
    return control.popover();
}

std::vector<std::string> noticeViewsRowNames(const QWidget* popover)
{
    std::vector<std::string> names;
    // findChildren() follows the order of the children, which the tests read as the order of the
    // list from the top.
    for (auto* row : shownChildren<QAbstractButton>(popover, QStringLiteral("notice.row."))) {
        names.push_back(row->objectName().toStdString());
    }
    return names;
}

class NoticeViewsTest : public ::testing::Test {
protected:
    void SetUp() override { start(0); }

    // A center loaded from a file of notices "n1".."n<count>", created and updated one second apart, read unless
    // listed in `unread`.
    void start(int count, const std::vector<int>& unread = {})
    {
        std::vector<AppNotice> notices;
        for (int index = 1; index <= count; ++index) {
            const auto content = draft("n" + std::to_string(index));
            AppNotice notice;
            notice.id = UUID::random();
            notice.category = content.category;
            notice.title = content.title;
            notice.shortMessage = content.shortMessage;
            notice.detailMessage = content.detailMessage;
            // The index doubles as the age: n1 is the oldest and the highest number the newest.
            notice.createdAt = t0 + std::chrono::seconds(index);
            notice.updatedAt = notice.createdAt;
            notice.isRead = std::find(unread.begin(), unread.end(), index) == unread.end();
            notice.severity = content.severity;
            notice.destination = content.destination;
            notice.actionTitle = content.actionTitle;
            notice.deduplicationKey = content.deduplicationKey;
            notices.push_back(notice);
        }
        // Must be written before the center is constructed, as that is where the center gets its
        // notices.
        testing::writeFile(root / "VellorCatalog" / "notices.json", AppNoticesFile::encode(notices));
        // The old model goes before its center is replaced. Controls and views that point to it
        // must be gone by then, so tests call start() before building them or confine the earlier
        // ones to a scope.
        model.reset();
        // Every reading moves the clock on by a second, so two changes in a row get different
        // times and their order is certain.
        center = std::make_shared<AppNoticeCenter>(root.path(), [this] { return now += 1s; });
        model = std::make_unique<NoticeCenterModel>(center);
    }
    // Returns a copy that does not follow later changes. An unknown key records a failure and
    // gives a blank notice, so the test goes on instead of crashing.
    AppNotice noticeWithKey(const std::string& key) const
    {
        for (const auto& notice : center->notices()) {
            if (notice.deduplicationKey == key) {
                return notice;
            }
        }
        ADD_FAILURE() << key;
        return {};
    }
    // A detail view as the sheet builds it, counting the closes.
    std::unique_ptr<NoticeDetailView> detailView(const AppNotice& notice, NoticeReleaseActions* actions)
    {
        // Closing only raises the counter. The view stays alive, which lets a test press the same
        // button several times.
        auto view = std::make_unique<NoticeDetailView>(notice, model.get(), &router, actions, [this] { ++closes; });
        view->show();
        return view;
    }

    // Order matters for destruction: the directory and the clock value must outlive the center,
    // and the center the model.
    testing::TemporaryDirectory root;
    Timestamp now = t0 + 1h;
    std::shared_ptr<AppNoticeCenter> center;
    std::unique_ptr<NoticeCenterModel> model;
    AppNoticeRouter router;
    int closes = 0;
};

TEST_F(NoticeViewsTest, BellShowsTheUnreadStateAndListsTheFiveMostRecent)
{
    {
        // This control points to the model that start(7, {3}) replaces, so the enclosing scope has
        // to end first.
        NoticeCenterControl empty(model.get(), &router, nullptr);
        EXPECT_EQ(empty.findChild<NoticeIcon*>()->symbolName(), "bell");
        EXPECT_EQ(empty.accessibleName(), "Notifications");
        empty.click();
        ASSERT_TRUE(empty.isPresented());
        EXPECT_NE(empty.popover()->findChild<QLabel*>("notice.empty"), nullptr);
        empty.click();
        EXPECT_FALSE(empty.isPresented());
    }

    // Newest first n7..n1, n3 unread; reading n3 stamps it now, which makes it the newest.
    start(7, {3});
    NoticeCenterControl control(model.get(), &router, nullptr);
    const auto* icon = control.findChild<NoticeIcon*>();
    EXPECT_EQ(icon->symbolName(), "bell.badge.fill");
    EXPECT_EQ(control.accessibleName(), "Notifications, 1 unread");
    control.click();
    EXPECT_TRUE(icon->isPresented());
    const auto* popover = control.popover();
    // Seven notices but five rows: n2 and n1 drop off, and n3 is the last to fit.
    EXPECT_EQ(noticeViewsRowNames(popover), (std::vector<std::string>{"notice.row.n7", "notice.row.n6", "notice.row.n5",
                                                                      "notice.row.n4", "notice.row.n3"}));
    auto* unreadRow = popover->findChild<QAbstractButton*>("notice.row.n3");
    EXPECT_EQ(unreadRow->accessibleName(), "Title n3, Notifications, 1 unread");
    EXPECT_TRUE(unreadRow->findChild<QLabel*>("title")->font().weight() > QFont::Normal);
    EXPECT_EQ(popover->findChild<QAbstractButton*>("notice.row.n4")->accessibleName(), "Title n4");

    // This one click marks the notice read, clears the badge and opens the sheet on it.
    unreadRow->click();
    EXPECT_EQ(control.accessibleName(), "Notifications");
    EXPECT_EQ(icon->symbolName(), "bell");
    ASSERT_NE(control.sheet(), nullptr);
    EXPECT_EQ(control.selectedID(), noticeWithKey("n3").id);
    EXPECT_NE(control.sheet()->findChild<NoticeDetailView*>(), nullptr);
    control.select(std::nullopt);
    EXPECT_EQ(control.sheet(), nullptr);
    EXPECT_EQ(noticeViewsRowNames(openList(control)).front(), "notice.row.n3");
}

TEST_F(NoticeViewsTest, TheListOpensUpwardsInsideTheWindowAndTheScreenFromABellAtTheWindowsBottom)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A short window high on the screen, where the list would fit below the bell on the screen but not in the
    // window, and one near the screen's bottom.
    for (const int top : {screen.top() + 40, screen.bottom() - 280}) {
        // The window is 260 pixels high, so the second position leaves about 20 pixels of screen
        // beneath it.
        SCOPED_TRACE(top);
        start(1);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // The stretch takes the free height and pushes the bell to the bottom edge.
        column->addStretch(1);
        auto* control = new NoticeCenterControl(model.get(), &router, nullptr, &window);
        column->addWidget(control, 0, Qt::AlignLeft);
        window.setGeometry(screen.left() + 100, top, 500, 260);
        window.show();
        // Global positions are reliable only once the window is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        const QFrame* list = openList(*control);
        const int bellTop = control->mapToGlobal(QPoint(0, 0)).y();
        EXPECT_TRUE(window.geometry().contains(list->geometry()));
        EXPECT_TRUE(screen.contains(list->geometry()));
        EXPECT_LE(list->geometry().bottom(), bellTop);

        // A notice arriving while the list is open makes it taller; it stays in the window.
        const int shortHeight = list->height();
        center->upsert(draft("late"), now);
        // The list is laid out again some time after the upsert, so the test waits for the new
        // height. As the bottom edge may not pass the bell, the growth has to go upwards.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->height() > shortHeight; }, 5000));
        EXPECT_TRUE(window.geometry().contains(list->geometry()));
        EXPECT_LE(list->geometry().bottom(), bellTop);
        // Closes the list before the window goes out of scope at the end of the round.
        control->setPresented(false);
    }
}

TEST_F(NoticeViewsTest, MarkUnreadKeepsTheSheetOpenAndCloseLeavesTheNoticeUnread)
{
    start(2, {1});
    NoticeCenterControl control(model.get(), &router, nullptr);
    openList(control)->findChild<QAbstractButton*>("notice.row.n1")->click();
    auto* sheet = control.sheet();
    ASSERT_NE(sheet, nullptr);
    const auto id = noticeWithKey("n1").id;
    EXPECT_TRUE(center->notice(id)->isRead);

    sheet->findChild<QPushButton*>("notice.mark_unread")->click();
    EXPECT_FALSE(center->notice(id)->isRead);
    // The same pointer shows that the sheet was not rebuilt. Showing a detail view marks its
    // notice read, so a rebuild would undo the choice just made.
    EXPECT_EQ(control.sheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    // Gives any queued update the chance to mark the notice read again before the state is checked
    // once more.
    QApplication::processEvents();
    EXPECT_FALSE(center->notice(id)->isRead);

    for (auto* button : sheet->findChildren<QPushButton*>()) {
        if (button->text() == "Close") {
            button->click();
        }
    }
    EXPECT_EQ(control.sheet(), nullptr);
    EXPECT_EQ(control.selectedID(), std::nullopt);
    EXPECT_FALSE(center->notice(id)->isRead);
    EXPECT_EQ(control.findChild<NoticeIcon*>()->symbolName(), "bell.badge.fill");
    // n1 was loaded one second older than n2, so it leads only because the changes made here
    // stamped it with the center's later clock.
    EXPECT_EQ(noticeViewsRowNames(openList(control)).front(), "notice.row.n1");
}

TEST_F(NoticeViewsTest, DestinationPostsAFreshRouteThatTheWorkspaceFollowsOnALaterTurn)
{
    // Requested before the follower exists. The follower must not open this old route, so
    // cloudSync is absent from the expected list.
    router.request(AppNoticeDestination::cloudSync);
    RecordingOpening workspace;
    NoticeRouteOnChange follower(&router, workspace);

    start(1);
    auto view = detailView(noticeWithKey("n1"), nullptr);
    auto* destination = view->findChild<QPushButton*>("notice.action.storage");
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->text(), QString::fromUtf8("Öffnen n1"));
    QSignalSpy routes(&router, &AppNoticeRouter::routeChanged);

    // Two clicks without a turn of the event loop between them emit two signals and close twice,
    // yet the workspace opens storage once, after events are processed.
    destination->click();
    const auto first = router.route();
    destination->click();
    EXPECT_EQ(routes.count(), 2);
    EXPECT_EQ(closes, 2);
    ASSERT_TRUE(first && router.route());
    EXPECT_EQ(router.route()->destination, AppNoticeDestination::storage);
    // The destination is unchanged, so the new id is what tells a repeated request from the
    // earlier one.
    EXPECT_NE(router.route()->id, first->id);
    EXPECT_TRUE(workspace.opened.empty());
    QApplication::processEvents();
    EXPECT_EQ(workspace.opened, std::vector<AppNoticeDestination>{AppNoticeDestination::storage});

    // A click after the first route was followed opens the same destination again, giving two
    // entries.
    destination->click();
    QApplication::processEvents();
    EXPECT_EQ(workspace.opened.size(), 2u);
}

TEST_F(NoticeViewsTest, CatalogActionsNeedDirectDownloadAndRouteToCatalogSettings)
{
    auto offering = draft("catalog.update.1", AppNoticeDestination::catalogSettings);
    // These flags alone do not bring up the buttons; the cases below show that the release actions
    // must exist and allow direct downloads too.
    offering.offersDirectDownload = true;
    offering.offersCatalogRetry = true;
    center->upsert(offering, t0);
    const auto notice = center->notices().front();
    RecordingReleaseActions allowing(true);
    RecordingReleaseActions desktopOnly(false);

    struct Case {
        const char* name;
        NoticeReleaseActions* actions;
        bool offered;
    };
    for (const auto& [name, actions, offered] :
         {Case{"no services", nullptr, false}, Case{"mac only", &desktopOnly, false},
          Case{"download", &allowing, true}}) {
        SCOPED_TRACE(name);
        auto view = detailView(notice, actions);
        std::vector<QString> shown;
        // The empty prefix collects every shown button, whatever its object name.
        for (auto* button : shownChildren<QPushButton>(view.get(), QString())) {
            shown.push_back(button->text());
        }
        const bool hasDownload = std::find(shown.begin(), shown.end(), "Download Update") != shown.end();
        const bool hasRetry = std::find(shown.begin(), shown.end(), "Retry") != shown.end();
        EXPECT_EQ(hasDownload, offered);
        EXPECT_EQ(hasRetry, offered);
    }

    // Retry does three things at once: it starts one download, requests the catalog settings route
    // and closes the view. The views in the loop above were not clicked, so the counter is at 1.
    auto view = detailView(notice, &allowing);
    for (auto* button : view->findChildren<QPushButton*>()) {
        if (button->text() == "Retry") {
            button->click();
        }
    }
    EXPECT_EQ(allowing.downloads, 1);
    ASSERT_TRUE(router.route());
    EXPECT_EQ(router.route()->destination, AppNoticeDestination::catalogSettings);
    EXPECT_EQ(closes, 1);
}

TEST_F(NoticeViewsTest, DetailShowsTheLiveNoticeAndMarksItReadWhenShown)
{
    start(1, {1});
    const auto original = noticeWithKey("n1");
    // The view is built from a copy that is still unread; detailView() shows it, and that marks
    // the notice read in the center.
    auto view = detailView(original, nullptr);
    EXPECT_TRUE(center->notice(original.id)->isRead);
    EXPECT_EQ(NoticeDetailView::severityTitle(AppNoticeSeverity::actionRequired), "Action Required");

    // The same deduplication key updates the existing notice rather than adding one, so the open
    // view has to pick up the new text although it was built from the old copy.
    auto changed = draft("n1");
    changed.detailMessage = "Changed detail";
    // Without a destination the action button must no longer be shown.
    changed.destination.reset();
    center->upsert(changed, t0 + 1min);
    EXPECT_EQ(view->liveNotice().detailMessage, "Changed detail");
    EXPECT_EQ(shownChildren<QPushButton>(view.get(), QStringLiteral("notice.action.")).size(), 0u);
    const auto labels = view->findChildren<QLabel*>();
    EXPECT_TRUE(
        std::any_of(labels.begin(), labels.end(), [](QLabel* label) { return label->text() == "Changed detail"; }));
}

TEST_F(NoticeViewsTest, ButtonIsAnInertBellUntilAttached)
{
    start(1, {1});
    // One notice is unread, but without a model the button cannot know that and shows the plain
    // bell.
    NoticeCenterButton button;
    EXPECT_EQ(button.objectName(), "desktop.notice.center");
    EXPECT_EQ(button.control(), nullptr);
    EXPECT_EQ(button.findChild<NoticeIcon*>()->symbolName(), "bell");

    button.attach(model.get(), &router, nullptr);
    ASSERT_NE(button.control(), nullptr);
    // findChild() returns a single match, so the placeholder bell must not be found ahead of the
    // control's own icon.
    EXPECT_EQ(button.findChild<NoticeIcon*>()->symbolName(), "bell.badge.fill");
}

} // namespace
} // namespace tessavane
