/*
 * Drives AddToCollectionViewModel through load, draft edit and save, and checks each outcome on
 * the model and in the repository behind it. The usual path is to build a model for a fixture
 * card, wait for load(), copy the draft, change it, hand it back with setDraft() and wait for
 * save(). In automatic mode load() commits by itself, so those cases never call save(). Models in
 * a test share one capture gate, unless the test builds another to stand for a relaunch. The scan
 * tests also look at the scan row, at the refreshes and releases the queue recorded, and at the
 * log.
 */
#include "data/repositories/sqlite_collection_repository.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "services/scanning/scan_capture_commit_gate.h"
#include "support/captured_log.h"
#include "support/held_workers.h"
#include "ui/localization/localized_text.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QThreadPool>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
using Mode = CollectionCommitMode;

// A fixed ID lets a test ask for the quantity of exactly this row, even when the card has other
// copies beside it.
constexpr char ownedCopy[] = "owned-compatible";

// GoogleTest builds a new instance for each test, so no copy, scan or claim carries over between
// tests. Cases looped over inside one test do share these members, which is why some loops build
// their own fixture. Models are locals of the tests and so are destroyed before the fixture and
// the gate they work with.
class AddToCollectionViewModelTest : public ::testing::Test {
protected:
    // The model comes back unloaded: wait for load() before reading the draft, the existing count
    // or the compatible copy. In automatic mode that same load() also writes.
    std::unique_ptr<AddToCollectionViewModel> model(const std::string& cardID, Mode mode = Mode::interactive,
                                                    std::optional<CollectionScanAttachment> attachment = std::nullopt,
                                                    SettingsRepository* settings = nullptr)
    {
        return std::make_unique<AddToCollectionViewModel>(fixture.card(cardID), fixture.services(settings),
                                                          std::move(attachment), mode, gate);
    }

    // A copy of Pikachu with quantity 3 that a loaded draft of the card merges into.
    void ownCompatibleCopy()
    {
        // The row is made from the draft a loaded model offers, so it agrees with the draft that a
        // later model of the same card loads. A row filled in by hand could differ in one field
        // and would then not count as compatible. The probe is never saved, so the insert below is
        // the only write.
        auto probe = model(Keys::pikachuBase);
        QCoro::waitFor(probe->load());
        auto draft = probe->draft();
        draft.quantity = 3;
        // ASSERT macros return without a value, so this helper has to stay void.
        ASSERT_TRUE(fixture.repository.collection()->insert(
            draft.makeItem(CollectionItemID(ownedCopy), std::nullopt, std::nullopt)));
    }

    // Compares whole messages, not parts of them: the expected text must hold the prefix, the
    // capture ID and each field exactly as logged.
    bool hasMessage(const testing::CapturedLog& log, const std::string& text)
    {
        const auto messages = log.messages();
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }

    testing::CollectionItemModelFixture fixture;
    // Remembers captures across the models of one test. Handing the same gate to a second model is
    // what lets that model notice a capture that is in flight or already committed.
    ScanCaptureCommitGate gate;
};

TEST_F(AddToCollectionViewModelTest, UnreadableSettingsGiveTheDefaultDraft)
{
    // Declared before the model, which is given a pointer to it, so that it outlives the model.
    testing::UnreadableSettings settings;
    auto added = model(Keys::charizard, Mode::interactive, std::nullopt, &settings);
    QCoro::waitFor(added->load());

    const auto& draft = added->draft();
    EXPECT_EQ(draft.quantity, 1);
    EXPECT_EQ(draft.conditionID, ConditionID("cond-near-mint"));
    EXPECT_EQ(draft.languageCode, "en");
    EXPECT_EQ(draft.languageID, LanguageID("lang-en"));
    EXPECT_EQ(draft.locationID, LocationID("loc-main"));
    EXPECT_EQ(draft.purchaseCurrency, "USD");
    EXPECT_EQ(draft.foilType, FoilType::holofoil);
    EXPECT_EQ(draft.variantID, CardVariantID("card.tcgdex.base1-4.variant.holo"));
    // Nothing is inserted in this test, so both copies come with the fixture. The count is filled
    // in although the settings could not be read.
    EXPECT_EQ(added->existingCount(), 2);
    EXPECT_FALSE(added->conditions().empty());
    EXPECT_EQ(added->formContext().variants, added->detail().variants);
}

// Both models see a stored default of 5. The interactive draft takes it over, while the automatic
// one stays at 1, since nobody gets to correct the number before it is written.
TEST_F(AddToCollectionViewModelTest, DefaultQuantityAppliesOnlyInteractively)
{
    fixture.saveSettings([](AppSettings& settings) { settings.defaultQuantity = 5; });
    auto interactive = model(Keys::mrMime);
    QCoro::waitFor(interactive->load());
    EXPECT_EQ(interactive->draft().quantity, 5);
    // The first model only loads and writes nothing, so the card is still unowned for the
    // automatic model, which therefore adds a copy instead of increasing one.
    EXPECT_FALSE(interactive->didSave());

    auto automatic = model(Keys::mrMime, Mode::automaticScanConfirmation);
    QCoro::waitFor(automatic->load());
    EXPECT_TRUE(automatic->didSave());
    EXPECT_EQ(automatic->draft().quantity, 1);
    EXPECT_EQ(fixture.copies(Keys::mrMime), 1);
    // copies() counts rows and would give 1 for a single row with quantity 5 as well, so the
    // stored quantity is read separately.
    EXPECT_EQ(fixture.catalog.database().scalarInt("SELECT quantity FROM collection_items WHERE card_id = ?;",
                                                   [](SQLiteStatement& s) { s.bind(std::string(Keys::mrMime), 1); }),
              1);
}

TEST_F(AddToCollectionViewModelTest, ASecondLoadDoesNothingEvenWhileTheFirstRuns)
{
    testing::UnreadableSettings settings;
    auto added = model(Keys::charizard, Mode::interactive, std::nullopt, &settings);
    // A QCoro task starts running when it is called, so this load is already under way while its
    // result is left waiting. The next call arrives during it, and the third one after it has
    // finished. One settings read in total shows that neither of them loaded again.
    auto first = added->load();
    QCoro::waitFor(added->load());
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(added->load());
    EXPECT_EQ(settings.reads, 1);
}

TEST_F(AddToCollectionViewModelTest, AGradedDraftNeverHasACompatibleCopy)
{
    ownCompatibleCopy();
    auto added = model(Keys::pikachuBase);
    QCoro::waitFor(added->load());
    // The ungraded draft has to find the copy first. Without this check the empty result further
    // down could also mean that the copy never matched.
    ASSERT_TRUE(added->compatible().has_value());
    EXPECT_EQ(added->compatible()->id, CollectionItemID(ownedCopy));

    auto draft = added->draft();
    draft.isGraded = true;
    draft.gradingCompanyID = GradingCompanyID("grade-psa");
    draft.grade = "10";
    added->setDraft(draft);
    // Waiting for the lookup makes the next check see the answer for the graded draft and not the
    // one left over from load().
    QCoro::waitFor(added->refreshCompatible());
    EXPECT_FALSE(added->compatible().has_value());
}

// Each row combines the stored behaviour, the mode, whether a compatible copy exists and the two
// arguments of save(). An explicit argument wins over "ask", and automatic mode increases a
// compatible copy whatever the setting says, because it has no one to ask.
TEST_F(AddToCollectionViewModelTest, CommitDecisions)
{
    enum class Result { choices, added, increased };
    struct Case {
        const char* name;
        AddExistingBehavior behavior;
        Mode mode;
        bool owned;
        bool forceNew;
        bool increment;
        Result result;
    };
    // For example, "ask, owned" saves a draft of 2 against the copy of 3: the model raises the
    // question and the copy stays at 3. "ask, increase" runs the same draft with increment set and
    // ends at 3 + 2 = 5. In the automatic rows forceNew and increment have no effect, as save() is
    // not called for them.
    const Case cases[] = {
        {"ask, owned", AddExistingBehavior::ask, Mode::interactive, true, false, false, Result::choices},
        {"ask, not owned", AddExistingBehavior::ask, Mode::interactive, false, false, false, Result::added},
        {"ask, another copy", AddExistingBehavior::ask, Mode::interactive, true, true, false, Result::added},
        {"ask, increase", AddExistingBehavior::ask, Mode::interactive, true, false, true, Result::increased},
        {"increment, owned", AddExistingBehavior::incrementWhenCompatible, Mode::interactive, true, false, false,
         Result::increased},
        {"increment, not owned", AddExistingBehavior::incrementWhenCompatible, Mode::interactive, false, false, false,
         Result::added},
        {"always copy, owned", AddExistingBehavior::alwaysCreateCopy, Mode::interactive, true, false, false,
         Result::added},
        {"automatic, ask, owned", AddExistingBehavior::ask, Mode::automaticScanConfirmation, true, false, false,
         Result::increased},
        {"automatic, always copy, owned", AddExistingBehavior::alwaysCreateCopy, Mode::automaticScanConfirmation, true,
         false, false, Result::increased},
        {"automatic, not owned", AddExistingBehavior::alwaysCreateCopy, Mode::automaticScanConfirmation, false, false,
         false, Result::added},
    };
    for (const auto& testCase : cases) {
        // A fixture for each case keeps one case's copies and settings out of the next. The gate
        // can be shared, since no case here attaches a capture.
        testing::CollectionItemModelFixture caseFixture;
        caseFixture.saveSettings([&](AppSettings& settings) { settings.addExistingBehavior = testCase.behavior; });
        const auto cardID = std::string(testCase.owned ? Keys::pikachuBase : Keys::mrMime);
        if (testCase.owned) {
            auto probe = std::make_unique<AddToCollectionViewModel>(caseFixture.card(cardID), caseFixture.services(),
                                                                    std::nullopt, Mode::interactive, gate);
            QCoro::waitFor(probe->load());
            auto draft = probe->draft();
            draft.quantity = 3;
            caseFixture.repository.collection()->insert(
                draft.makeItem(CollectionItemID(ownedCopy), std::nullopt, std::nullopt));
        }
        // Taken after the compatible copy is in place, so "before" includes it and only the commit
        // under test can change the number.
        const auto before = caseFixture.copies(cardID);
        AddToCollectionViewModel added(caseFixture.card(cardID), caseFixture.services(), std::nullopt, testCase.mode,
                                       gate);
        // The automatic cases are finished when this returns; the interactive ones only have their
        // draft.
        QCoro::waitFor(added.load());
        if (testCase.mode == Mode::interactive) {
            auto draft = added.draft();
            draft.quantity = 2;
            added.setDraft(draft);
            QCoro::waitFor(added.save(testCase.forceNew, testCase.increment));
        }
        // The interactive draft was set to 2 above, while an automatic commit keeps its quantity
        // of 1. An increase therefore ends at 5 or at 4.
        const std::int64_t amount = testCase.mode == Mode::interactive ? 2 : 1;
        switch (testCase.result) {
        case Result::choices:
            EXPECT_TRUE(added.showExistingChoices()) << testCase.name;
            EXPECT_FALSE(added.didSave()) << testCase.name;
            EXPECT_TRUE(added.compatible().has_value()) << testCase.name;
            // Asking must leave the collection as it was: no new row, and the owned copy still at
            // 3.
            EXPECT_EQ(caseFixture.copies(cardID), before) << testCase.name;
            EXPECT_EQ(caseFixture.quantity(ownedCopy), 3) << testCase.name;
            break;
        case Result::added:
            EXPECT_TRUE(added.didSave()) << testCase.name;
            EXPECT_EQ(added.commitOutcome(), CollectionCommitOutcome::added()) << testCase.name;
            EXPECT_EQ(caseFixture.copies(cardID), before + 1) << testCase.name;
            break;
        case Result::increased:
            EXPECT_TRUE(added.didSave()) << testCase.name;
            // The outcome carries the quantity before and after the commit, for example 3 and 5,
            // not the amount added.
            EXPECT_EQ(added.commitOutcome(), CollectionCommitOutcome::quantityIncreased(3, 3 + amount))
                << testCase.name;
            EXPECT_EQ(caseFixture.copies(cardID), before) << testCase.name;
            EXPECT_EQ(caseFixture.quantity(ownedCopy), 3 + amount) << testCase.name;
            break;
        }
        // Holds for the question too: being asked to choose is not reported as an error.
        EXPECT_FALSE(added.errorMessage().has_value()) << testCase.name;
    }
}

TEST_F(AddToCollectionViewModelTest, ChoosingAfterTheQuestionWritesOnce)
{
    ownCompatibleCopy();
    auto added = model(Keys::pikachuBase);
    QCoro::waitFor(added->load());
    QCoro::waitFor(added->save(false, false));
    ASSERT_TRUE(added->showExistingChoices());

    // Answers the question with "increase". The draft quantity is 1, so the copy goes from 3 to 4.
    QCoro::waitFor(added->save(false, true));
    EXPECT_EQ(added->commitOutcome(), CollectionCommitOutcome::quantityIncreased(3, 4));
    // The model has already saved, so this call must do nothing, even though it asks for a new
    // copy.
    QCoro::waitFor(added->save(true, false));
    EXPECT_EQ(fixture.quantity(ownedCopy), 4);
    // The two rows are the inserted copy and one that the fixture brings for this card. A third
    // would mean that the last save() had written.
    EXPECT_EQ(fixture.copies(Keys::pikachuBase), 2);
}

// Either gap alone is enough to refuse the draft. The refusal comes before any write, so both
// cases can share the fixture and still expect 0 copies.
TEST_F(AddToCollectionViewModelTest, AGradedDraftWithoutCompanyOrGradeWritesNothing)
{
    struct Case {
        const char* name;
        std::optional<GradingCompanyID> company;
        std::string grade;
    };
    const Case cases[] = {
        {"no company", std::nullopt, "10"},
        {"empty grade", GradingCompanyID("grade-psa"), ""},
    };
    for (const auto& testCase : cases) {
        // A new capture for each case, so the empty log below speaks for this case alone.
        testing::CapturedLog log;
        auto added = model(Keys::mrMime);
        QCoro::waitFor(added->load());
        auto draft = added->draft();
        draft.isGraded = true;
        draft.gradingCompanyID = testCase.company;
        draft.grade = testCase.grade;
        added->setDraft(draft);
        QCoro::waitFor(added->save(true, false));
        EXPECT_EQ(added->errorMessage(), localizedText("collection.grade")) << testCase.name;
        // A refused draft must also end the saving state, or the sheet would look busy with
        // nothing running.
        EXPECT_FALSE(added->isSaving()) << testCase.name;
        EXPECT_FALSE(added->didSave()) << testCase.name;
        // An incomplete form is something the user corrects in place, so it is neither recorded as
        // a scan error nor logged.
        EXPECT_TRUE(added->scanErrorEvents().empty()) << testCase.name;
        EXPECT_TRUE(log.messages().empty()) << testCase.name;
        EXPECT_EQ(fixture.copies(Keys::mrMime), 0) << testCase.name;
    }
}

TEST_F(AddToCollectionViewModelTest, AnUnreadablePriceIsRefusedOnItsField)
{
    auto added = model(Keys::mrMime);
    QCoro::waitFor(added->load());
    auto draft = added->draft();
    // The grouping comma is what makes this text unreadable: the same amount without it is
    // accepted below. The message belongs to the purchase price only, and the asking price stays
    // free of one.
    draft.purchasePrice = "1,234.50";
    added->setDraft(draft);
    QCoro::waitFor(added->save(true, false));
    EXPECT_TRUE(added->priceMessages().purchasePrice.has_value());
    EXPECT_FALSE(added->priceMessages().askingPrice.has_value());
    EXPECT_FALSE(added->didSave());
    EXPECT_EQ(fixture.copies(Keys::mrMime), 0);

    // The same model is used again, which shows that a refusal does not use it up and that the
    // next successful save clears the old message.
    draft.purchasePrice = "1234.50";
    added->setDraft(draft);
    QCoro::waitFor(added->save(true, false));
    EXPECT_TRUE(added->priceMessages().isEmpty());
    EXPECT_TRUE(added->didSave());
}

TEST_F(AddToCollectionViewModelTest, AFavouriteThatCannotBeSetStillReportsTheAdd)
{
    // Wraps the real collection, so the insert reaches the database and only the favourite is
    // refused. It is declared before the model that uses it through a pointer and so outlives it.
    testing::FavoriteRefusingCollection collection(*fixture.repository.collection());
    auto services = fixture.services();
    services.collection = &collection;
    auto added = std::make_unique<AddToCollectionViewModel>(fixture.card(Keys::mrMime), services, std::nullopt,
                                                            Mode::interactive, gate);
    QCoro::waitFor(added->load());
    auto draft = added->draft();
    draft.isFavorite = true;
    added->setDraft(draft);
    QCoro::waitFor(added->save(true, false));

    EXPECT_TRUE(added->didSave());
    // The copy is stored before the favourite is set, so a refusal at that point is a warning
    // beside a successful add. Reporting it as an error would suggest that nothing had been
    // stored.
    EXPECT_EQ(added->commitOutcome(), CollectionCommitOutcome::added());
    EXPECT_FALSE(added->errorMessage().has_value());
    EXPECT_EQ(added->warningMessage(), localizedText("collection.favorite_not_set"));
    // The warning does not open the model for another try: a second save() would otherwise insert
    // the card again.
    QCoro::waitFor(added->save(true, false));
    EXPECT_EQ(fixture.copies(Keys::mrMime), 1);
}

TEST_F(AddToCollectionViewModelTest, AFavouriteRefusedAfterTheSheetClosedIsNotReported)
{
    testing::FavoriteRefusingCollection collection(*fixture.repository.collection());
    auto services = fixture.services();
    services.collection = &collection;
    auto added = std::make_unique<AddToCollectionViewModel>(fixture.card(Keys::mrMime), services, std::nullopt,
                                                            Mode::interactive, gate);
    QCoro::waitFor(added->load());
    auto draft = added->draft();
    draft.isFavorite = true;
    added->setDraft(draft);
    // With the workers held, the write that save() starts can only queue up.
    testing::HeldWorkers writing;
    // The returned task is dropped on purpose of not waiting here: the coroutine has started and
    // goes on from the event loop.
    added->save(true, false);
    // The copy is written once the workers are let go; its answer is taken in with them held again, so the favourite
    // waits.
    writing.release();
    // Waits for the write itself. The main thread has processed no events yet, so the model has
    // not received the answer.
    QThreadPool::globalInstance()->waitForDone();
    // Must come before the events are processed. Otherwise the favourite, which is started by the
    // answer to the write, could run before the model is gone.
    testing::HeldWorkers marking;
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(fixture.copies(Keys::mrMime), 1);
    // A stored copy together with a save still in progress shows that the test stands exactly
    // between the two steps.
    ASSERT_TRUE(added->isSaving());

    // Destroys the model while its second step is pending. What follows must not touch it.
    added.reset();
    marking.release();
    // Work and events are drained in turns, because handling one answer can queue the next piece
    // of work, which a single pass would miss.
    for (int turn = 0; turn < 20; ++turn) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(fixture.copies(Keys::mrMime), 1);
}

// Both ways of writing are covered, since a new row and an increase are separate writes. In each,
// the model is destroyed between starting the write and receiving its answer.
TEST_F(AddToCollectionViewModelTest, ASheetClosedWhileItsCopyIsWrittenLeavesTheScanToTheQueue)
{
    struct Case {
        const char* name;
        bool forceNew;
        bool increment;
    };
    const Case cases[] = {
        {"a new copy", true, false},
        {"more of the copy owned", false, true},
    };
    for (const auto& testCase : cases) {
        // Each case adds "scan-1" and counts copies from a known start, so it needs a fixture of
        // its own.
        testing::CollectionItemModelFixture caseFixture;
        caseFixture.addScan("scan-1");
        const auto cardID = std::string(testCase.increment ? Keys::pikachuBase : Keys::mrMime);
        if (testCase.increment) {
            AddToCollectionViewModel probe(caseFixture.card(cardID), caseFixture.services(), std::nullopt,
                                           Mode::interactive, gate);
            QCoro::waitFor(probe.load());
            auto draft = probe.draft();
            draft.quantity = 3;
            ASSERT_TRUE(caseFixture.repository.collection()->insert(
                draft.makeItem(CollectionItemID(ownedCopy), std::nullopt, std::nullopt)));
        }
        const auto before = caseFixture.copies(cardID);
        auto added = std::make_unique<AddToCollectionViewModel>(
            caseFixture.card(cardID), caseFixture.services(),
            CollectionScanAttachment{ScanID("scan-1"), {}, UUID::random(), std::nullopt}, Mode::interactive, gate);
        QCoro::waitFor(added->load());
        // Taken after load(), which needs the workers itself, and before save(), so that the write
        // cannot finish before the model is destroyed.
        testing::HeldWorkers workers;
        added->save(testCase.forceNew, testCase.increment);

        added.reset();
        workers.release();
        for (int turn = 0; turn < 20; ++turn) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }

        // The write itself was under way and stands; nothing after it runs for the closed sheet.
        if (testCase.increment) {
            // The loaded draft has quantity 1, so the owned copy goes from 3 to 4.
            EXPECT_EQ(caseFixture.quantity(ownedCopy), 4) << testCase.name;
        } else {
            EXPECT_EQ(caseFixture.copies(cardID), before + 1) << testCase.name;
        }
        // The scan row has no link to the copy and the queue has released nothing, so the scan is
        // still there to be dealt with.
        EXPECT_FALSE(caseFixture.scanStore.scanRecord(ScanID("scan-1"))->collectionItemID) << testCase.name;
        EXPECT_TRUE(caseFixture.scanQueue->releases.empty()) << testCase.name;
    }
}

TEST_F(AddToCollectionViewModelTest, TheSameCaptureCommittedTwiceInsertsOnceAndLinksTheCopy)
{
    testing::CapturedLog log;
    // One ID for the whole test: the gates, the database and the log lines all recognise the
    // commit by it.
    const auto capture = UUID::random();
    fixture.addScan("scan-1");
    fixture.addScan("scan-2");
    auto first = model(Keys::mrMime, Mode::automaticScanConfirmation,
                       CollectionScanAttachment{ScanID("scan-1"), {}, capture, std::nullopt});
    QCoro::waitFor(first->load());
    ASSERT_TRUE(first->didSave());
    EXPECT_TRUE(hasMessage(log, "[ScanCommit] captureID=" + capture.uuidString() + " event=commitStarted"));
    const auto scan = fixture.scanStore.scanRecord(ScanID("scan-1"));
    ASSERT_TRUE(scan && scan->collectionItemID);
    EXPECT_TRUE(hasMessage(log, "[ScanCommit] captureID=" + capture.uuidString() +
                                    " event=commitCompleted collectionItemID=" + scan->collectionItemID->rawValue()));
    EXPECT_EQ(first->reviewCompletionCount(), 1);
    // The first value says that the copy is stored, the second that the review is completed. An
    // automatic commit does both within load(), whereas an interactive one stops at {true, false}.
    EXPECT_EQ(first->workflow(), (ScanCollectionWorkflowState{true, true}));
    EXPECT_EQ(scan->recognitionStatus, RecognitionStatus::confirmed);
    EXPECT_EQ(scan->cardID, CardID(Keys::mrMime));
    EXPECT_EQ(fixture.scanQueue->refreshCount, 1);
    ASSERT_EQ(fixture.scanQueue->releases.size(), 1U);
    EXPECT_EQ(fixture.scanQueue->releases[0].second, ScanCommitDisposition::collectionCardAdded);

    // After a relaunch the gate no longer knows the capture; the database refuses the second insert.
    ScanCaptureCommitGate relaunched;
    AddToCollectionViewModel again(fixture.card(Keys::mrMime), fixture.services(),
                                   CollectionScanAttachment{ScanID("scan-2"), {}, capture, std::nullopt},
                                   Mode::interactive, relaunched);
    QCoro::waitFor(again.load());
    QCoro::waitFor(again.save(true, false));
    EXPECT_TRUE(again.didSave());
    // The outcome still reads as an add although nothing was inserted; the copy count of 1 tells
    // the difference.
    EXPECT_EQ(again.commitOutcome(), CollectionCommitOutcome::added());
    EXPECT_EQ(fixture.copies(Keys::mrMime), 1);
    // The second scan is linked to the copy that the first one created, so both scans point at the
    // same row.
    EXPECT_EQ(fixture.scanStore.scanRecord(ScanID("scan-2"))->collectionItemID, scan->collectionItemID);

    // After another relaunch an automatic commit meets the copy as compatible: the increase is refused too.
    ScanCaptureCommitGate relaunchedAgain;
    AddToCollectionViewModel automatic(fixture.card(Keys::mrMime), fixture.services(),
                                       CollectionScanAttachment{std::nullopt, {}, capture, std::nullopt},
                                       Mode::automaticScanConfirmation, relaunchedAgain);
    QCoro::waitFor(automatic.load());
    // Equal numbers before and after mean that the quantity was left alone. A repeat that was
    // counted would read 1 and 2.
    EXPECT_EQ(automatic.commitOutcome(), CollectionCommitOutcome::quantityIncreased(1, 1));
    EXPECT_EQ(fixture.quantity(scan->collectionItemID->rawValue()), 1);
    EXPECT_TRUE(hasMessage(log, "[ScanCommit] captureID=" + capture.uuidString() + " event=duplicateCommitIgnored"));

    // While the gate still knows it, a further confirmation takes the commit over without writing.
    AddToCollectionViewModel recovered(fixture.card(Keys::mrMime), fixture.services(),
                                       CollectionScanAttachment{std::nullopt, {}, capture, std::nullopt},
                                       Mode::interactive, gate);
    QCoro::waitFor(recovered.load());
    QCoro::waitFor(recovered.save(true, false));
    EXPECT_TRUE(recovered.didSave());
    EXPECT_EQ(recovered.reviewCompletionCount(), 1);
    // No outcome, because this model wrote nothing itself. It only counts as saved and completes
    // its review.
    EXPECT_FALSE(recovered.commitOutcome().has_value());
    EXPECT_EQ(fixture.copies(Keys::mrMime), 1);
}

TEST_F(AddToCollectionViewModelTest, ANewCopyFromAScanTakesItsPhotoOnlyWhereTheRetentionKeepsThatPhoto)
{
    QImage picture(40, 56, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Encodes a real picture, so that the scan carries proper JPEG bytes. The save fails where Qt
    // has no JPEG writer, and the test then stops here.
    ASSERT_TRUE(picture.save(&buffer, "JPG"));
    const std::vector<std::uint8_t> photo(jpeg.begin(), jpeg.end());
    const struct {
        ScanImageRetention retention;
        bool keepsPhoto;
    } cases[] = {{ScanImageRetention::always, true},
                 {ScanImageRetention::confirmedOnly, true},
                 {ScanImageRetention::unidentifiedOnly, false},
                 {ScanImageRetention::never, false}};
    for (const auto& testCase : cases) {
        fixture.saveSettings([&](AppSettings& settings) { settings.scanImageRetention = testCase.retention; });
        // The fixture is shared by all cases, so the ID includes the retention name to keep the
        // scan rows apart.
        const ScanID scan("scan-" + std::string(toString(testCase.retention)));
        fixture.addScan(scan.rawValue());
        auto added = model(Keys::mrMime, Mode::interactive, CollectionScanAttachment{scan, photo, UUID::random(), {}});
        QCoro::waitFor(added->load());
        // Forcing a new copy keeps each case independent of the copies that earlier cases left
        // behind.
        QCoro::waitFor(added->save(true, false));
        ASSERT_TRUE(added->didSave()) << toString(testCase.retention);
        const auto item = fixture.scanStore.scanRecord(scan)->collectionItemID;
        ASSERT_TRUE(item) << toString(testCase.retention);
        EXPECT_EQ(fixture.repository.collection()->item(*item)->item.userPhotoImageID.has_value(), testCase.keepsPhoto)
            << toString(testCase.retention);
    }
}

TEST_F(AddToCollectionViewModelTest, AConfirmationOfACaptureInFlightIsIgnoredSilently)
{
    testing::CapturedLog log;
    const auto capture = UUID::random();
    // The test takes the claim itself and never finishes it, as if another confirmation of the
    // same capture were still running.
    ASSERT_TRUE(std::holds_alternative<ScanCaptureCommitGate::Claimed>(gate.beginConfirmation(capture)));
    auto added =
        model(Keys::mrMime, Mode::interactive, CollectionScanAttachment{std::nullopt, {}, capture, std::nullopt});
    QCoro::waitFor(added->load());
    QCoro::waitFor(added->save(false, false));
    EXPECT_FALSE(added->didSave());
    // The ignored call must leave the model idle and without an error. The log line is the only
    // trace of it.
    EXPECT_FALSE(added->isSaving());
    EXPECT_FALSE(added->errorMessage().has_value());
    EXPECT_EQ(fixture.copies(Keys::mrMime), 0);
    EXPECT_TRUE(hasMessage(log, "[ScanReview] captureID=" + capture.uuidString() +
                                    " event=confirmIgnored reason=alreadyInFlight"));
}

TEST_F(AddToCollectionViewModelTest, AnInteractiveScanCommitKeepsTheSheetUntilTheReviewIsCompleted)
{
    fixture.addScan("scan-1");
    auto added = model(Keys::mrMime, Mode::interactive,
                       CollectionScanAttachment{ScanID("scan-1"), {}, UUID::random(), std::nullopt});
    QCoro::waitFor(added->load());
    // Before anything is saved there is no commit whose review could be completed, so the call
    // answers false and changes nothing.
    EXPECT_FALSE(QCoro::waitFor(added->completeScanReview()));
    EXPECT_TRUE(added->blocksImplicitDismiss());

    QCoro::waitFor(added->save(false, false));
    EXPECT_EQ(added->workflow(), (ScanCollectionWorkflowState{true, false}));
    EXPECT_TRUE(added->blocksImplicitDismiss());
    EXPECT_EQ(added->reviewCompletionCount(), 0);
    // Saving alone does not confirm the scan; the row changes only when the review is completed.
    EXPECT_EQ(fixture.scanStore.scanRecord(ScanID("scan-1"))->recognitionStatus, RecognitionStatus::identified);

    EXPECT_TRUE(QCoro::waitFor(added->completeScanReview()));
    EXPECT_EQ(added->workflow(), (ScanCollectionWorkflowState{true, true}));
    EXPECT_FALSE(added->blocksImplicitDismiss());
    EXPECT_EQ(fixture.scanStore.scanRecord(ScanID("scan-1"))->recognitionStatus, RecognitionStatus::confirmed);
    EXPECT_EQ(fixture.scanQueue->refreshCount, 1);
    // A repeated completion still answers true but does no work again, as the unchanged refresh
    // count shows.
    EXPECT_TRUE(QCoro::waitFor(added->completeScanReview()));
    EXPECT_EQ(fixture.scanQueue->refreshCount, 1);
}

// The attachment names a scan that was never added, so the commit fails at the scan row rather
// than at the collection.
TEST_F(AddToCollectionViewModelTest, AMissingScanRowFailsTheCommitAndReleasesTheClaim)
{
    const auto capture = UUID::random();
    auto added = model(Keys::mrMime, Mode::interactive,
                       CollectionScanAttachment{ScanID("scan-gone"), {}, capture, std::nullopt});
    QCoro::waitFor(added->load());
    QCoro::waitFor(added->save(true, false));
    EXPECT_FALSE(added->didSave());
    EXPECT_EQ(added->errorMessage(), localizedText("feedback.unable_to_add_card"));
    EXPECT_EQ(added->scanErrorEvents(), (std::vector<ScanReviewErrorEvent>{{"scan-missing", "add_to_collection"}}));
    // Back to queued means that the capture can be confirmed again. A claim left in place would
    // make each later attempt be ignored as already in flight.
    EXPECT_EQ(gate.phase(capture), ScanCaptureCommitGate::Phase(ScanCaptureCommitGate::Queued{}));
    // The copy is written before the missing row is noticed, and it stays in the collection.
    EXPECT_EQ(fixture.copies(Keys::mrMime), 1);
}

} // namespace
} // namespace tessavane
