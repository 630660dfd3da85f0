/*
 * Runs the trade menu of a duplicate stack against a real SQLite catalogue, from the menu entry
 * through the action and repository to the stored rows. The change finishes asynchronously, so the
 * tests wait either on a condition or on the returned task. Outcomes are read in two places: the
 * database for the marks, and the feedback centre for the banner shown to the user. The fixture's
 * marked copy is deliberately not the one the stack refers to.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/support/catalog_fixture.h"
#include "features/analytics/analytics_duplicate_intelligence_section.h"
#include "features/analytics/analytics_stack_trade_action.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_center.h"
#include "support/manual_timer_source.h"

#include <QAction>
#include <QCoroTask>
#include <QMenu>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class AnalyticsStackTradeActionTest : public ::testing::Test {
protected:
    AnalyticsStackTradeActionTest()
    {
        // A stack of two Pikachu copies in which only the higher id is marked; the lower one carries notes.
        catalog.database().execute(
            "UPDATE collection_items SET trade_notes = 'corner ding' WHERE id = 'item-pikachu-1';"
            "INSERT INTO collection_items (id, card_id, card_variant_id, quantity, is_for_trade, created_at, "
            "updated_at) VALUES ('item-pikachu-2', 'card.tcgdex.base1-58', NULL, 1, 1, '2024-03-04T00:00:00.000Z', "
            "'2024-03-04T00:00:00.000Z');");
    }
    // Waits for work still on the global thread pool. This body runs before the members are
    // destroyed, so pool work that uses the database or repository ends while they still exist.
    ~AnalyticsStackTradeActionTest() override { QThreadPool::globalInstance()->waitForDone(); }

    // Counts straight from the table, without going through the repository under test. The card id
    // in the inserted row has to match this key, or the second copy would not be counted.
    std::int64_t markedPikachus()
    {
        return catalog.database().scalarInt(std::string("SELECT COUNT(*) FROM collection_items WHERE card_id = '") +
                                            Keys::pikachuBase + "' AND is_for_trade = 1;");
    }

    testing::CatalogFixture catalog;
    NotificationCenter notifications;
    // The catalogue owns the database, so this pointer gets a deleter that does nothing; the
    // default one would delete an object it does not own. Members are destroyed in reverse order,
    // so the catalogue has to stay declared ahead of the repository.
    std::shared_ptr<SQLiteCardRepository> repository = std::make_shared<SQLiteCardRepository>(
        std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}), notifications);
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
    AnalyticsStackTradeAction action{repository->collection(), feedback};
};

TEST_F(AnalyticsStackTradeActionTest, RemovingFromTradeClearsTheMarkOfEveryCopyOfTheStack)
{
    AnalyticsDashboardSnapshot snapshot;
    snapshot.duplicates.cardsWithDuplicates = 1;
    AnalyticsDuplicateRow stack;
    stack.cardID = CardID(Keys::pikachuBase);
    // The stack names the unmarked copy, while the stack as a whole counts as for trade. Clearing
    // just this item would leave the other mark in place and the count at 1.
    stack.itemID = CollectionItemID("item-pikachu-1");
    stack.name = "Pikachu";
    stack.copies = 2;
    stack.extraCopies = 1;
    stack.isForTrade = true;
    snapshot.duplicates.top = {stack};
    AnalyticsDuplicateIntelligenceSection section(snapshot, {}, action.callback());
    const auto entries = section.stackMenus().at(0)->actions();
    QAction* remove = nullptr;
    for (QAction* entry : entries) {
        // The entry is found by its localised text, so the lookup does not depend on its position
        // in the menu.
        if (entry->text() == QString::fromStdString(L10n::text("desktop.remove_from_trade"))) {
            remove = entry;
        }
    }
    ASSERT_NE(remove, nullptr);
    ASSERT_EQ(markedPikachus(), 1);

    remove->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return markedPikachus() == 0; }, 10000));
    // The row change and the banner are separate steps, so seeing the first does not mean the
    // second has happened; each gets its own wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return feedback.current().has_value(); }, 10000));
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::success);
    // Changing the mark must not overwrite the other trade data of a copy.
    EXPECT_EQ(repository->collection()->item(CollectionItemID("item-pikachu-1"))->item.tradeNotes, "corner ding");

    // The opposite direction also covers the whole stack: given one id, both copies end up marked.
    EXPECT_TRUE(QCoro::waitFor(action.setForTrade(CollectionItemID("item-pikachu-1"), true)));
    EXPECT_EQ(markedPikachus(), 2);
}

TEST_F(AnalyticsStackTradeActionTest, AFailedChangeShowsOneErrorBanner)
{
    int errors = 0;
    // Counts error banners as they appear. Looking only at the final state would not reveal the
    // same failure being reported twice.
    QObject::connect(&feedback, &UserActionFeedbackCenter::currentChanged, [&] {
        if (feedback.current() && feedback.current()->kind == UserActionFeedbackKind::error) {
            ++errors;
        }
    });
    // No row has this id, so the task yields false and the existing mark stays as it was.
    EXPECT_FALSE(QCoro::waitFor(action.setForTrade(CollectionItemID("item-gone"), false)));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.unable_to_update"));
    EXPECT_EQ(markedPikachus(), 1);
}

} // namespace
} // namespace tessavane
