/*
 * Runs the bulk edits of a collection page's selection against a scripted repository and checks
 * four results: the write log, the feedback banner, the recorded undo entries and the records left
 * in the store. A test first puts copies on the page and selects them, then runs an action on that
 * selection. Tests of undo call the recorded handler and wait for the page to browse again before
 * they look at the store. The write log keeps growing during a test, undo writes included, so some
 * checks compare against an earlier size or skip the first entry.
 */
#include "desktop/desktop_workspace.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/desktop_selection_exporting.h"
#include "features/collection/recording_undo_registrar.h"
#include "features/collection/scripted_collection_workspace_fixture.h"
#include "features/collection/scripted_desktop_collection_repository.h"
#include "features/collection/undo_registrar.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/preferences/preference_store.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"
#include "ui/platform/tessavane_file_panels.h"

#include <QCoroTask>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::ScriptedDesktopCollectionRepository;

// The number drives the id and the name while the card is passed separately, so several copies can
// belong to one card. The favorite test needs that: copies 1 to 3 share card-A and copy 4 has
// card-B.
CollectionItemRecord copy(int number, std::string card)
{
    CollectionItemRecord made;
    made.item.id = CollectionItemID("item-" + std::to_string(number));
    made.item.cardID = CardID(card);
    made.item.quantity = 1;
    made.cardName = "Card " + std::to_string(number);
    return made;
}

class DesktopCollectionEditActionsTest : public testing::ScriptedCollectionWorkspaceFixture {
protected:
    // The registrar has to be attached before a test body runs an action, because the tests read
    // the undo names and handlers from it afterwards.
    void SetUp() override { model->selectionActions().attachUndoManager(undo); }

    // Shows the copies and selects them all.
    void showSelected(std::vector<CollectionItemRecord> copies)
    {
        repository->edit([&](auto& script) { script.records = std::move(copies); });
        // The reload must finish before the selection is made, because selecting works on the
        // copies the page shows. Without the wait the new records would not be there to select.
        QCoro::waitFor(model->reload(true, false));
        model->selection().selectAllVisible();
    }
    std::vector<CollectionItemRecord> stored() const
    {
        std::vector<CollectionItemRecord> result;
        // The edit call doubles as a read here. The callback fills a local by reference and the
        // result is returned right after, so this relies on the callback running before edit
        // returns.
        repository->edit([&](auto& script) { result = script.records; });
        return result;
    }
    void undoLast()
    {
        // The browse count is taken before the handler runs, so a reload that starts at once still
        // counts as new. The handler returns before its work is done, and the growing count is the
        // sign that the page has been loaded again.
        const auto reloads = repository->count("browse");
        // The handler stays in the list after it has run. A test that wants to undo the action
        // before it must pop this one first, and at least one handler must have been recorded.
        undo->handlers.back()();
        ASSERT_TRUE(QTest::qWaitFor([&] { return repository->count("browse") > reloads; }));
    }
    std::string banner() const
    {
        // Feedback may be absent, so the word "none" stands for that case and a failed comparison
        // shows readable text.
        const auto& current = workspace->actionFeedback().current();
        return current ? current->title : std::string("none");
    }

    std::shared_ptr<testing::RecordingUndoRegistrar> undo = std::make_shared<testing::RecordingUndoRegistrar>();
    // The model takes the workspace, repository and store from the base fixture, which is
    // constructed before the members of this class, so they exist by the time this initializer
    // runs.
    std::unique_ptr<DesktopCollectionViewModel> model =
        std::make_unique<DesktopCollectionViewModel>(*workspace, repository, store);
};

TEST_F(DesktopCollectionEditActionsTest, TenOrMoreTradeChangesWaitForConfirmation)
{
    // Nine and ten sit on both sides of the limit: nine copies are changed at once, ten are held
    // back until the user confirms.
    for (const int count : {9, 10}) {
        std::vector<CollectionItemRecord> copies;
        for (int number = 1; number <= count; ++number) {
            copies.push_back(copy(number, "card-" + std::to_string(number)));
        }
        showSelected(copies);
        // The log still holds the nine writes of the first pass when the second begins, so each
        // pass compares with its own starting size. In the second pass the size has to stay at 9.
        const auto writes = repository->writes().size();

        model->selectionActions().requestTrade(true);
        if (count == 9) {
            // The request does not hand back a task to wait on here, so the banner text serves as
            // the sign that the batch has ended.
            ASSERT_TRUE(QTest::qWaitFor([&] { return banner() == "9 cards updated"; }));
            EXPECT_EQ(repository->writes().size(), writes + 9);
            EXPECT_EQ(model->sheets().pendingBulkTrade(), std::nullopt);
        } else {
            // Pending events are processed first, so that a write started by mistake has a chance
            // to reach the log before the test checks that there is none.
            QCoreApplication::processEvents();
            // The held request keeps both the wanted flag and the number of cards, here true and
            // 10.
            EXPECT_EQ(model->sheets().pendingBulkTrade(), (DesktopPendingBulkTrade{true, 10}));
            EXPECT_EQ(repository->writes().size(), writes);
        }
    }
}

// Favorite is a property of the owned card, not of the copy. Four selected copies spread over two
// cards therefore give a single write for 2 cards, and the banner says 2 as well.
TEST_F(DesktopCollectionEditActionsTest, FavoritingRunsOneEntryPerCardAndUndoRestoresEachCard)
{
    auto b = copy(4, "card-B");
    // Card B starts as a favorite and card A does not. With different starting values, an undo
    // that set one value for both cards would fail the checks below.
    b.ownedCardFavorite = true;
    showSelected({copy(1, "card-A"), copy(2, "card-A"), copy(3, "card-A"), b});

    QCoro::waitFor(model->selectionActions().applyFavorite(false));

    EXPECT_EQ(repository->writes(), std::vector<std::string>{"favorite 2 off"});
    EXPECT_EQ(banner(), "2 cards updated");
    ASSERT_EQ(undo->names, std::vector<std::string>{"Mark as Favorite"});
    undoLast();
    // The log is held in a local so that both iterators below come from the same vector.
    const auto writes = repository->writes();
    // The first entry is the batch write itself and is skipped. What remains is one restore for
    // each card with its earlier value: off for A, on for B.
    EXPECT_EQ(std::vector<std::string>(writes.begin() + 1, writes.end()),
              (std::vector<std::string>{"restoreFavorite card-A off", "restoreFavorite card-B on"}));
    // Index 3 is the copy of card B, the last one passed to showSelected.
    EXPECT_TRUE(stored()[3].ownedCardFavorite);
    EXPECT_FALSE(stored()[0].ownedCardFavorite);
}

TEST_F(DesktopCollectionEditActionsTest, MarkingForTradeOrSaleKeepsNotesAndAskingPrices)
{
    // One copy carries a price and notes and the other has none, so the test sees both that
    // existing details survive and that marking for sale does not make up a price.
    auto priced = copy(1, "card-A");
    priced.item.askingPrice = Decimal::fromString("12.50");
    priced.item.saleNotes = "mint, sleeved";
    priced.item.tradeNotes = "only for a Charizard";
    showSelected({priced, copy(2, "card-B")});

    // The two edits run one after the other, which fixes the order of the undo entries: sale
    // first, trade last.
    QCoro::waitFor(model->selectionActions().applySale(true));
    QCoro::waitFor(model->selectionActions().applyTrade(true));

    const auto after = stored();
    EXPECT_TRUE(after[0].item.isForSale);
    EXPECT_TRUE(after[0].item.isForTrade);
    EXPECT_EQ(after[0].item.askingPrice, Decimal::fromString("12.50"));
    EXPECT_EQ(after[0].item.saleNotes, "mint, sleeved");
    EXPECT_EQ(after[0].item.tradeNotes, "only for a Charizard");
    EXPECT_TRUE(after[1].item.isForSale);
    EXPECT_EQ(after[1].item.askingPrice, std::nullopt);

    ASSERT_EQ(undo->names, (std::vector<std::string>{"Mark for Sale", "Mark for Trade"}));
    undoLast();
    // undoLast leaves its handler in the list. Without this pop the second call would run the
    // trade undo again and the copy would stay marked for sale.
    undo->handlers.pop_back();
    undoLast();
    const auto restored = stored();
    EXPECT_FALSE(restored[0].item.isForSale);
    EXPECT_FALSE(restored[0].item.isForTrade);
    // Undo takes back the flags alone. The price and the notes were there before the marking and
    // must still be there after it.
    EXPECT_EQ(restored[0].item.askingPrice, Decimal::fromString("12.50"));
    EXPECT_EQ(restored[0].item.tradeNotes, "only for a Charizard");
}

TEST_F(DesktopCollectionEditActionsTest, MoveNeedsADestinationAndUndoPutsCopiesBack)
{
    auto placed = copy(1, "card-A");
    placed.item.locationID = LocationID("binder");
    // A page is set along with the location so that the undo can be checked for the exact place,
    // not just the binder.
    placed.item.page = 3;
    showSelected({placed, copy(2, "card-B")});
    model->sheets().setShowMove(true);

    // Confirming with no destination writes nothing and leaves the sheet open, so the user can
    // still choose one.
    QCoro::waitFor(model->selectionActions().confirmMove());
    EXPECT_TRUE(repository->writes().empty());
    EXPECT_TRUE(model->sheets().showMove());

    model->sheets().setMoveDestination(LocationID("box"));
    QCoro::waitFor(model->selectionActions().confirmMove());

    // Both copies go into one batch write. A completed move also closes the sheet and clears the
    // destination, so the next move starts without a leftover choice.
    EXPECT_EQ(repository->writes(), std::vector<std::string>{"move 2"});
    EXPECT_FALSE(model->sheets().showMove());
    EXPECT_EQ(model->sheets().moveDestination(), std::nullopt);
    EXPECT_EQ(banner(), "2 cards moved");
    EXPECT_EQ(stored()[0].item.locationID, LocationID("box"));
    ASSERT_EQ(undo->names, std::vector<std::string>{"Move"});
    undoLast();
    EXPECT_EQ(stored()[0].item.locationID, LocationID("binder"));
    EXPECT_EQ(stored()[0].item.page, 3);
}

TEST_F(DesktopCollectionEditActionsTest, RemovalDeletesPhotosClosesOpenDetailsAndClearsTheSelection)
{
    showSelected({copy(1, "card-A"), copy(2, "card-B")});
    // Just the first copy gets a photo, while the open detail page shows the second. Photo cleanup
    // and closing the detail are thus checked on different copies.
    repository->edit([](auto& script) { script.photos["item-1"] = {0xFF, 0xD8}; });
    workspace->setShowOwnedDetail(CollectionItemID("item-2"));
    model->sheets().setConfirmRemove(true);

    QCoro::waitFor(model->selectionActions().removeSelected());

    // The records are deleted in one batch and the photo goes afterwards. Copy 2 has no photo, so
    // no photo write appears for it.
    EXPECT_EQ(repository->writes(), (std::vector<std::string>{"delete 2", "photo item-1"}));
    EXPECT_EQ(banner(), "2 cards removed");
    EXPECT_FALSE(model->sheets().confirmRemove());
    EXPECT_EQ(workspace->showOwnedDetail(), std::nullopt);
    EXPECT_TRUE(model->selection().selection().ids.empty());
    EXPECT_TRUE(model->records().empty());
    EXPECT_EQ(undo->names, std::vector<std::string>{"Remove"});
}

TEST_F(DesktopCollectionEditActionsTest, UndoingARemovalPutsBackWhatWasRemovedWithItsPhotos)
{
    // Quantity, price and notes differ from the defaults, so a restore that rebuilt the record
    // from its id and card alone would fail the full comparison below.
    auto priced = copy(2, "card-B");
    priced.item.quantity = 3;
    priced.item.purchasePrice = Decimal::fromString("12.5");
    priced.item.notes = "from the fair";
    std::vector<CollectionItemRecord> copies{copy(1, "card-A"), priced};
    for (int number = 3; number <= 60; ++number) {
        copies.push_back(copy(number, "card-" + std::to_string(number)));
    }
    // The page size has to be raised before the copies are shown. Selection covers the visible
    // page, and all 60 copies must be on it for the removal to need two chunks.
    repository->edit([](auto& script) { script.settings.itemsPerPage = 100; });
    showSelected(copies);
    repository->edit([](auto& script) {
        script.photos["item-2"] = {0xFF, 0xD8, 0x01};
        // The second chunk of 50 fails: its copies stay and only the first chunk is undone.
        script.chunkWritesBeforeFailure = 1;
    });

    QCoro::waitFor(model->selectionActions().removeSelected());
    // Of 60 copies the first chunk removes 50 and the failed second chunk leaves 10. An undo entry
    // is still recorded for the part that succeeded.
    EXPECT_EQ(stored().size(), 10U);
    ASSERT_EQ(undo->names, std::vector<std::string>{"Remove"});
    undoLast();

    const auto back = stored();
    ASSERT_EQ(back.size(), 60U);
    // The record is looked up by id, so the test does not depend on where restored copies land in
    // the list.
    const auto restored = std::find_if(back.begin(), back.end(), [](const CollectionItemRecord& record) {
        return record.id() == CollectionItemID("item-2");
    });
    ASSERT_NE(restored, back.end());
    EXPECT_EQ(*restored, priced);
    repository->edit([](auto& script) {
        EXPECT_EQ(script.photos.at("item-2"), (std::vector<std::uint8_t>{0xFF, 0xD8, 0x01}));
    });
    const auto writes = repository->writes();
    // One restore is expected for each of the 50 removed copies. The space after the word keeps
    // entries such as "restoreFavorite card-A off" out of the count.
    EXPECT_EQ(std::count_if(writes.begin(), writes.end(),
                            [](const std::string& write) { return write.starts_with("restore "); }),
              50);
}

// With several entries selected the question counts entries, not copies: quantities of 1, 3 and 1
// still read as 3 cards. With one entry it names the card, and a stack adds its number of copies.
TEST_F(DesktopCollectionEditActionsTest, TheRemovalQuestionNamesOneCardAndCountsSeveral)
{
    auto stack = copy(2, "card-B");
    stack.item.quantity = 3;
    showSelected({copy(1, "card-A"), stack, copy(3, "card-C")});
    EXPECT_EQ(model->selectionActions().removeQuestion(), "Remove 3 cards from your collection?");
    // Selecting without modifiers replaces the selection of three with this one entry.
    model->selection().select(CollectionItemID("item-1"), {});
    EXPECT_EQ(model->selectionActions().removeQuestion(), "Remove Card 1 from your collection?");
    model->selection().select(CollectionItemID("item-2"), {});
    EXPECT_EQ(model->selectionActions().removeQuestion(), "Remove all 3 copies of Card 2 represented by this entry?");
}

TEST_F(DesktopCollectionEditActionsTest, ContextSelectionKeepsAMultiSelectionThatHoldsTheRecord)
{
    showSelected({copy(1, "card-A"), copy(2, "card-B"), copy(3, "card-C")});
    // A command click on a selected copy takes it out, so items 1 and 2 remain selected and item 3
    // does not.
    model->selection().select(CollectionItemID("item-3"), {.command = true});
    const auto generation = model->selection().selectionGeneration();

    // Item 1 is part of the selection, so a context click on it changes nothing and the generation
    // keeps its value.
    model->selection().applyContextSelection(copy(1, "card-A"));
    EXPECT_EQ(model->selection().selection().ids.size(), 2U);
    EXPECT_EQ(model->selection().selectionGeneration(), generation);

    // Item 3 lies outside the selection, so it becomes the sole selected copy and the anchor, and
    // the generation goes up by exactly one.
    model->selection().applyContextSelection(copy(3, "card-C"));
    EXPECT_EQ(model->selection().selection().ids, CollectionItemIDSet{CollectionItemID("item-3")});
    EXPECT_EQ(model->selection().selection().anchor, CollectionItemID("item-3"));
    EXPECT_EQ(model->selection().selectionGeneration(), generation + 1);
}

TEST_F(DesktopCollectionEditActionsTest, PublishedSessionFollowsTheSelectionAndOffersNoExportYet)
{
    showSelected({copy(1, "card-A"), copy(2, "card-B"), copy(3, "card-C")});
    model->selectionActions().setPublishesCommandSession(true);
    const auto session = workspace->collectionSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->selectedCount, 3);
    EXPECT_FALSE(session->exportSelection);

    // Open and edit need a single copy to act on. With three selected both calls must leave the
    // workspace and the sheets untouched.
    session->open();
    session->edit();
    EXPECT_EQ(workspace->showOwnedDetail(), std::nullopt);
    EXPECT_EQ(model->sheets().showEdit(), std::nullopt);

    model->selection().select(CollectionItemID("item-2"), {});
    const auto single = workspace->collectionSession();
    // A changed selection publishes another session instead of updating the first one, whose count
    // was 3.
    ASSERT_NE(single, session);
    EXPECT_EQ(single->selectedCount, 1);
    single->open();
    single->edit();
    EXPECT_EQ(workspace->showOwnedDetail(), CollectionItemID("item-2"));
    EXPECT_EQ(workspace->ownedDetailOrigin(), CardDetailOrigin::collection);
    EXPECT_EQ(model->sheets().showEdit(), CollectionItemID("item-2"));

    // Switching publication off also withdraws the session that was already out, not just later
    // updates.
    model->selectionActions().setPublishesCommandSession(false);
    EXPECT_EQ(workspace->collectionSession(), nullptr);
}

} // namespace
} // namespace tessavane
