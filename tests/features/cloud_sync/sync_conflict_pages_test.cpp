/*
 * Tests the texts that describe a sync conflict and the two pages that show conflicts, with an
 * in-memory backend in place of a real one. Small helpers encode records into the JSON payloads a
 * conflict carries, so a test can choose what each side holds. The text tests call the summary
 * functions directly, while the page tests build widgets, wait for their coroutines or run the
 * event loop, and then check rows, labels and recorded calls. The last test goes the whole way
 * from a row in the list to its review and back to an empty path.
 */
#include "features/cloud_sync/fake_cloud_sync_backend.h"
#include "features/cloud_sync/sync_conflict_review_view.h"
#include "features/cloud_sync/sync_conflict_texts.h"
#include "features/cloud_sync/sync_issues_view.h"
#include "features/cloud_sync/sync_pages.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "models/cloud_sync/sync_json.h"
#include "support/manual_timer_source.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"
#include "ui/settings/tz_desktop_settings_components.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Without a card name the catalog stays unset, which is how the title test reaches its fallback.
std::string conflictPayload(SyncFieldMap fields, bool deleted = false,
                            std::optional<std::string> cardName = std::nullopt)
{
    PersonalSyncRecord record;
    record.recordName = "item-1";
    record.fields = std::move(fields);
    record.deleted = deleted;
    if (cardName) {
        record.catalog = PortableCatalogIdentity{.cardName = cardName};
    }
    return SyncJSON::encode(record);
}

// The entity is fixed at "item-1", the same as the payload's record name; pass an id when a test
// needs several conflicts that can be told apart.
SyncConflictRecord conflictRecordOf(SyncConflictType type, std::string local, std::string remote, std::string id = "c1")
{
    SyncConflictRecord conflict;
    conflict.id = SyncConflictID(std::move(id));
    conflict.entityID = "item-1";
    conflict.conflictType = type;
    conflict.localPayloadJSON = std::move(local);
    conflict.remotePayloadJSON = std::move(remote);
    return conflict;
}

class SyncConflictPagesTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed. Pool jobs finish first, then the events
    // they may have posted are delivered while the backend and the feedback center still exist.
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Keeps the event loop running while it polls, for up to five seconds; a plain blocking wait
    // would stop queued results from reaching this thread.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

    std::shared_ptr<testing::FakeCloudSyncBackend> backend = std::make_shared<testing::FakeCloudSyncBackend>();
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
};

TEST(SyncConflictTextsTest, EachConflictTypeNamesItsFieldAndShowsItAsTheUserKnowsIt)
{
    using Type = SyncConflictType;
    // Holds several fields at once, so the cases below show which one a conflict type picks.
    const std::string both = conflictPayload({{"conditionID", "cond-near-mint"},
                                              {"notes", "from a trade"},
                                              {"locationID", "loc-binder"},
                                              {"certificationNumber", "PSA 123"}});
    const std::string notesOnly = conflictPayload({{"notes", "signed"}, {"quantity", "4"}});
    // A quantity alone is not shown for the types tried with it, even for a quantity conflict, so
    // a dash is expected.
    const std::string neither = conflictPayload({{"quantity", "4"}});
    const std::string deletion = conflictPayload({}, true);
    // Locations come first, conditions second. Ids missing from these maps, such as "played", must
    // show the unknown text and not the raw id.
    const SyncConflictValueNames names{{{"loc-binder", "Blue binder"}}, {{"cond-near-mint", "Near Mint"}}};
    const auto field = [](const char* label, const std::string& value) {
        return L10n::text("cloud.conflict_field." + std::string(label)) + ": " + value;
    };
    struct Case {
        Type type;
        std::string json;
        std::string shown;
    };
    // The order of preference depends on the type: with both condition and notes present, a
    // quantity conflict shows the condition and a deletion conflict shows the notes. A payload
    // marked deleted shows the deleted text. An empty object or text that is not JSON gives a dash
    // instead of an exception.
    for (const Case& c : std::vector<Case>{
             {Type::quantity, both, field("condition", "Near Mint")},
             {Type::quantity, notesOnly, field("notes", "signed")},
             {Type::quantity, neither, "\u2014"},
             {Type::field, both, field("condition", "Near Mint")},
             {Type::image, neither, "\u2014"},
             {Type::notes, both, field("notes", "from a trade")},
             {Type::location, both, field("location", "Blue binder")},
             {Type::location, conflictPayload({{"locationID", "74548248-59d9"}}),
              field("location", L10n::text("cloud.conflict_unknown_location"))},
             {Type::certification, both, field("certification", "PSA 123")},
             {Type::deleteVersusEdit, deletion, L10n::text("cloud.deleted")},
             {Type::deleteVersusEdit, both, field("notes", "from a trade")},
             {Type::deleteVersusEdit, conflictPayload({{"conditionID", "played"}}),
              field("condition", L10n::text("cloud.conflict_unknown_condition"))},
             {Type::notes, "{}", "\u2014"},
             {Type::notes, "not json", "\u2014"},
         }) {
        EXPECT_EQ(SyncConflictTexts::copySummary(c.type, c.json, names), c.shown) << c.json;
    }
}

TEST(SyncConflictTextsTest, TheRowTitleIsTheCardNameOfTheLocalCopyElseTheEntity)
{
    EXPECT_EQ(SyncConflictTexts::rowTitle(
                  conflictRecordOf(SyncConflictType::notes, conflictPayload({}, false, "Pikachu"), "{}")),
              "Pikachu");
    // A record without a catalog, an empty object and unparsable text all fall back to the entity
    // id.
    for (const std::string& local : {conflictPayload({}), std::string("{}"), std::string("oops")}) {
        EXPECT_EQ(SyncConflictTexts::rowTitle(conflictRecordOf(SyncConflictType::notes, local, "{}")), "item-1")
            << local;
    }
}

TEST_F(SyncConflictPagesTest, TheReviewShowsBothCopiesAndClosesAfterEitherOutcome)
{
    // One view goes through both outcomes, so the count should be 1 after the success and 2 after
    // the failure.
    int dismissed = 0;
    SyncConflictReviewView review(backend,
                                  conflictRecordOf(SyncConflictType::deleteVersusEdit,
                                                   conflictPayload({{"notes", "mine"}}), conflictPayload({}, true)),
                                  &feedback, [&] { ++dismissed; });
    // Read straight after construction, before any event runs, so the summaries must not depend on
    // the names having loaded.
    EXPECT_EQ(review.localSummary().toStdString(), L10n::text("cloud.conflict_field.notes") + ": mine");
    EXPECT_EQ(review.remoteSummary().toStdString(), L10n::text("cloud.deleted"));

    // Waits for the coroutine to end, so the recorded resolution can be read next without
    // observed(). The value true means the local copy is kept.
    QCoro::waitFor(review.resolve(true));
    ASSERT_EQ(backend->resolved.size(), 1u);
    EXPECT_EQ(backend->resolved[0], std::make_pair(std::string("c1"), true));
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.conflict_resolved"));
    EXPECT_EQ(dismissed, 1);

    // The fake throws before doing its work, so this attempt records no resolution. The review
    // must still close, with an error as feedback.
    backend->fail("resolveConflict", std::make_exception_ptr(AppError::database("locked")));
    // A click gives the test no coroutine to wait for, so it polls the dismissal count instead.
    review.useOtherDeviceButton()->click();
    ASSERT_TRUE(waitFor([&] { return dismissed == 2; }));
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::error);
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.unable_to_sync"));
    EXPECT_EQ(feedback.current()->detail, L10n::text("feedback.could_not_save_locally"));
}

TEST_F(SyncConflictPagesTest, TheReviewShowsLocationsByTheirNames)
{
    // Set before the view exists, because the view may ask for the names as soon as it is built.
    backend->valueNames.locations = {{"loc-box", "Shoebox"}, {"loc-binder", "Blue binder"}};
    SyncConflictReviewView review(backend,
                                  conflictRecordOf(SyncConflictType::location,
                                                   conflictPayload({{"locationID", "loc-box"}}),
                                                   conflictPayload({{"locationID", "loc-binder"}})),
                                  &feedback, [] {});
    // The names may come back before a spy could be attached, so wait on what they change.
    const auto label = L10n::text("cloud.conflict_field.location") + ": ";
    ASSERT_TRUE(waitFor([&] { return review.localSummary().toStdString() == label + "Shoebox"; }));
    EXPECT_EQ(review.localSummary().toStdString(), label + "Shoebox");
    EXPECT_EQ(review.remoteSummary().toStdString(), label + "Blue binder");
    // Finds the row by its object name to check that the visible label was updated too, not only
    // the value the accessor returns.
    const auto* shown = review.findChild<TzDesktopSettingsValueRow*>("cloud.conflict.otherDevice");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->valueLabel()->text().toStdString(), label + "Blue binder");
}

TEST_F(SyncConflictPagesTest, TheIssuesListNamesTheRecordsSetAsideWithTheirReasons)
{
    SyncIssuesView empty(backend, {});
    QCoro::waitFor(empty.load());
    EXPECT_TRUE(empty.setAsideRows().empty());

    // The second record has no name of its own but still has to get a row. Only the first row's
    // text is checked: name, dash, reason.
    backend->setAside = {{"deep", "payload_unreadable: nested too deeply"}, {"", "change_row_unreadable: not JSON"}};
    SyncIssuesView list(backend, {});
    QCoro::waitFor(list.load());
    ASSERT_EQ(list.setAsideRows().size(), 2u);
    const auto* first = qobject_cast<const QLabel*>(list.setAsideRows()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text().toStdString(), "deep \u2014 payload_unreadable: nested too deeply");
    // Records set aside are listed separately and must not appear as conflicts.
    EXPECT_TRUE(list.conflicts().empty());
}

TEST_F(SyncConflictPagesTest, TheIssuesListPagesItsConflictsWithTheStoredPageSize)
{
    // With 30 conflicts a page size of 25 leaves 5 for the second page, while 50 fits them all on
    // one.
    for (int index = 0; index < 30; ++index) {
        backend->conflicts.push_back(
            conflictRecordOf(SyncConflictType::notes, "{}", "{}", "c" + std::to_string(index)));
    }
    struct Case {
        std::int64_t stored;
        std::int64_t used;
        std::size_t firstPage;
    };
    // A stored 40 is not taken as a page size and falls back to 25. With 50 the first page holds
    // all 30 rows, and the bar is still there.
    for (const Case& c : std::vector<Case>{{25, 25, 25}, {40, 25, 25}, {50, 50, 30}}) {
        backend->settings.itemsPerPage = c.stored;
        SyncIssuesView list(backend, {});
        QCoro::waitFor(list.load());
        EXPECT_EQ(list.page().pageSize, c.used) << c.stored;
        EXPECT_EQ(list.page().totalCount, 30);
        EXPECT_EQ(list.rows().size(), c.firstPage) << c.stored;
        ASSERT_NE(list.paginationBar(), nullptr);
    }
    SyncIssuesView list(backend, {});
    // The loop left 50 stored, so this goes back to 25 before load() reads it; the next page then
    // has 30 - 25 = 5 rows.
    backend->settings.itemsPerPage = 25;
    QCoro::waitFor(list.load());
    list.paginationModel().goNext();
    EXPECT_EQ(list.rows().size(), 5u);
    list.paginationModel().choosePageSize(50);
    // The size is saved apart from the click, possibly on a worker, so the list is read under the
    // fake's lock until exactly one entry of 50 appears.
    ASSERT_TRUE(waitFor([&] {
        return backend->observed([](const auto& recorded) { return recorded.persistedPageSizes; }) ==
               std::vector<std::int64_t>{50};
    }));
    // The larger size is chosen on page two, yet all 30 rows must show, so the view may not stay
    // past the end.
    EXPECT_EQ(list.rows().size(), 30u);
}

TEST_F(SyncConflictPagesTest, WithoutConflictsTheListIsEmptyAndHasNoBar)
{
    // The fake starts with no conflicts. The bar is missing here because the list is empty, not
    // because it fits on one page.
    SyncIssuesView list(backend, {});
    QCoro::waitFor(list.load());
    EXPECT_TRUE(list.rows().empty());
    EXPECT_EQ(list.paginationBar(), nullptr);
}

TEST_F(SyncConflictPagesTest, ARowOfTheListOpensTheReviewOfItsConflictOnTheColumn)
{
    backend->conflicts = {conflictRecordOf(SyncConflictType::notes, conflictPayload({{"notes", "mine"}}),
                                           conflictPayload({{"notes", "theirs"}}))};
    // The registry and the path are declared before the widgets, so they are destroyed after the
    // pages that were built with them.
    NavigationPageRegistry pages;
    NavigationPath path;
    registerSyncIssuesPages(pages, path, {backend, &feedback});
    // Made without a parent, so the unique_ptr is the only owner.
    std::unique_ptr<QWidget> list(pages.makePage(SyncRoutes::issues(), nullptr));
    auto* issues = qobject_cast<SyncIssuesView*>(list.get());
    ASSERT_NE(issues, nullptr);
    QCoro::waitFor(issues->load());
    ASSERT_EQ(issues->rows().size(), 1u);
    // The cast is unchecked and relies on the rows being buttons. The click only puts a route on
    // the path; it does not build the review.
    static_cast<QAbstractButton*>(issues->rows()[0])->click();
    ASSERT_NE(path.top(), nullptr);
    EXPECT_EQ(*path.top(), SyncRoutes::conflict(SyncConflictID("c1")));
    // The test does the column's part here and builds the page for the route on top.
    std::unique_ptr<QWidget> page(pages.makePage(*path.top(), nullptr));
    auto* review = qobject_cast<SyncConflictReviewView*>(page.get());
    ASSERT_NE(review, nullptr);
    const auto notes = L10n::text("cloud.conflict_field.notes") + ": ";
    EXPECT_EQ(review->localSummary().toStdString(), notes + "mine");
    EXPECT_EQ(review->remoteSummary().toStdString(), notes + "theirs");
    // Resolving closes the review, which takes its route off the path. It was the only entry, so
    // the path ends up empty.
    QCoro::waitFor(review->resolve(false));
    EXPECT_TRUE(path.isEmpty());
}

} // namespace
} // namespace tessavane
