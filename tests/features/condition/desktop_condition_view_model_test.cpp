/*
 * Drives a DesktopConditionViewModel through loading, slot changes and analysis, backed by a
 * scripted analysis that can be told to fail or to wait at a gate. The fixture owns the collection
 * and the analysis; makeModel replaces both before building a model on them, so these members
 * belong to the model made last. Loading is a coroutine and analysis runs in the background, so
 * tests start the work, wait with conditionEventually and then read the model. Tests with a gate
 * keep a fixed order: analyze, observe or change the model, release, wait for the run to end.
 */
#include "data/repositories/sqlite_collection_repository.h"
#include "features/condition/condition_page_fixture.h"
#include "features/condition/desktop_condition_view_model.h"
#include "foundation/ids/uuid.h"
#include "foundation/localization/l10n.h"

#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

using testing::conditionEventually;
using testing::conditionTestPNG;
using testing::ScriptedConditionAnalysis;

// Models are locals of the test bodies, so they are gone before TearDown drains the thread pool.
class DesktopConditionViewModelTest : public ::testing::Test {
protected:
    // A gated analysis left waiting by a failed expectation would hold its worker for ever.
    void TearDown() override
    {
        // Stays null in a test that builds its model without makeModel.
        if (analysis) {
            analysis->release();
        }
        QThreadPool::globalInstance()->waitForDone();
    }

    std::unique_ptr<DesktopConditionViewModel> makeModel(bool withCopies = true, bool gated = false)
    {
        collection = std::make_unique<testing::ConditionCollection>(withCopies);
        analysis = std::make_shared<ScriptedConditionAnalysis>(gated);
        return std::make_unique<DesktopConditionViewModel>(
            DesktopConditionDependencies{collection->repository->collection(), analysis});
    }

    // A named coroutine: a lambda's captures would be gone before it resumes.
    static QCoro::Task<void> loadAndMark(DesktopConditionViewModel* model, bool* done)
    {
        co_await model->load();
        *done = true;
    }

    static void loaded(DesktopConditionViewModel& model)
    {
        // The waiting coroutine sets this flag through a pointer, so this frame has to outlive the
        // load. A failed ASSERT_TRUE leaves this helper only; the calling test carries on.
        bool done = false;
        loadAndMark(&model, &done);
        ASSERT_TRUE(conditionEventually([&] { return done; }));
    }

    static void analysed(DesktopConditionViewModel& model)
    {
        // A run that starts has set isAnalyzing by the time analyze() returns, so the wait cannot
        // end before the run has begun. Without a front image nothing starts and the wait ends at
        // once.
        model.analyze();
        ASSERT_TRUE(conditionEventually([&] { return !model.isAnalyzing(); }));
    }

    std::unique_ptr<testing::ConditionCollection> collection;
    std::shared_ptr<ScriptedConditionAnalysis> analysis;
};

TEST_F(DesktopConditionViewModelTest, LoadOffersTheNewestCopiesAndSelectsTheFirst)
{
    auto model = makeModel();
    loaded(*model);
    ASSERT_EQ(model->items().size(), 3u);
    ASSERT_TRUE(model->selectedItemID());
    EXPECT_EQ(*model->selectedItemID(), model->items().front().item.id);

    // A selection already made stays, even one the list no longer holds.
    model->setSelectedItemID(CollectionItemID("item-gone"));
    loaded(*model);
    EXPECT_EQ(model->selectedItemID(), CollectionItemID("item-gone"));

    // This replaces the fixture's collection and analysis, so the earlier model is not used past
    // this point.
    auto empty = makeModel(false);
    loaded(*empty);
    EXPECT_TRUE(empty->items().empty());
    EXPECT_FALSE(empty->selectedItemID());
}

TEST_F(DesktopConditionViewModelTest, AFailedReadOffersNothingAndSaysNothing)
{
    testing::TemporaryDirectory folder;
    // Never opened: every read fails.
    auto database = std::make_shared<SQLiteDatabase>(folder / "closed.sqlite");
    DesktopConditionViewModel model(
        {std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared())->collection(),
         std::make_shared<ScriptedConditionAnalysis>()});
    // The load still has to complete when its reads fail, otherwise the wait in this helper would
    // run out.
    loaded(model);
    EXPECT_TRUE(model.items().empty());
    EXPECT_FALSE(model.selectedItemID());
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(DesktopConditionViewModelTest, AnalysingSendsTheSlotsForTheSelectedCopyAndPublishesTheResult)
{
    auto model = makeModel();
    loaded(*model);
    model->setSelectedItemID(CollectionItemID("item-pikachu-1"));
    // No front image is set yet, so the call returns without starting a run or reaching the
    // analysis.
    model->analyze();
    EXPECT_FALSE(model->isAnalyzing());
    EXPECT_TRUE(analysis->calls().empty());

    model->apply(conditionTestPNG(), "front.png", CardSide::front);
    // Planted so that the check after the run proves that a successful analysis clears an older
    // message.
    model->setErrorMessage(QStringLiteral("earlier failure"));
    analysed(*model);

    const auto calls = analysis->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].session.collectionItemID, CollectionItemID("item-pikachu-1"));
    EXPECT_TRUE(calls[0].isGraded);
    EXPECT_FALSE(calls[0].experimentalSurface);
    EXPECT_EQ(calls[0].session.frontFrames.size(), 1u);
    EXPECT_TRUE(calls[0].session.backFrames.empty());
    EXPECT_TRUE(UUID::fromString(calls[0].session.id.rawValue()));
    ASSERT_TRUE(model->result());
    // The result carries the image bytes as they were applied: its size equals that of the PNG
    // handed to apply().
    EXPECT_EQ(model->result()->frontImage->originalData.size(), static_cast<std::size_t>(conditionTestPNG().size()));
    EXPECT_FALSE(model->errorMessage());

    // Without a selection the session names a new random copy and is not graded; the back goes along.
    model->setSelectedItemID(std::nullopt);
    model->apply(conditionTestPNG(30, 42), "back.png", CardSide::back);
    analysed(*model);
    const auto second = analysis->calls().back();
    EXPECT_TRUE(UUID::fromString(second.session.collectionItemID.rawValue()));
    EXPECT_FALSE(second.isGraded);
    EXPECT_EQ(second.session.backFrames.size(), 1u);
}

TEST_F(DesktopConditionViewModelTest, AFailedAnalysisShowsItsMessageAndKeepsThePreviousResult)
{
    auto model = makeModel();
    model->apply(conditionTestPNG(), "front.png", CardSide::front);
    analysed(*model);
    // Held as a copy, so the later comparisons show whether the model's own result was replaced.
    const auto previous = model->result();
    ASSERT_TRUE(previous);

    analysis->setFails(true);
    analysed(*model);
    EXPECT_EQ(model->errorMessage(), QString::fromStdString(L10n::text("condition.analysis_failed")));
    EXPECT_EQ(model->result(), previous);

    analysis->setFails(false);
    // Closing the gate again keeps the next run unfinished, which makes the state between start
    // and result observable.
    analysis->hold();
    model->analyze();
    // Starting clears the message at once; the result stays until the new one arrives.
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(model->result(), previous);
    analysis->release();
    ASSERT_TRUE(conditionEventually([&] { return !model->isAnalyzing(); }));
    // The same front analysed again gives a result unequal to the earlier one, so inequality shows
    // that the second run published.
    EXPECT_NE(model->result(), previous);
}

TEST_F(DesktopConditionViewModelTest, ARunWhoseFrontChangedMeanwhilePublishesNothing)
{
    // Each case changes one thing while the run waits at the gate. Three of them touch the front
    // and discard the run; replacing the back does not, so that result is still published.
    const struct {
        const char* label;
        std::function<void(DesktopConditionViewModel&)> meanwhile;
        bool publishes;
    } cases[] = {
        {"front replaced", [](auto& model) { model.apply(conditionTestPNG(50, 70), "other.png", CardSide::front); },
         false},
        {"front removed", [](auto& model) { model.remove(CardSide::front); }, false},
        {"all cleared", [](auto& model) { model.clearAll(); }, false},
        {"back replaced", [](auto& model) { model.apply(conditionTestPNG(50, 70), "back.png", CardSide::back); }, true},
    };
    for (const auto& testCase : cases) {
        auto model = makeModel(true, true);
        model->apply(conditionTestPNG(), "front.png", CardSide::front);
        model->analyze();
        // The change must come after the analysis has received its request. Made earlier, it could
        // become part of the run instead of overtaking it.
        ASSERT_TRUE(conditionEventually([&] { return analysis->calls().size() == 1; })) << testCase.label;
        testCase.meanwhile(*model);
        analysis->release();
        ASSERT_TRUE(conditionEventually([&] { return !model->isAnalyzing(); })) << testCase.label;
        EXPECT_EQ(model->result().has_value(), testCase.publishes) << testCase.label;
        // A discarded run ends quietly: it counts as neither a result nor a failure.
        EXPECT_FALSE(model->errorMessage()) << testCase.label;
    }
}

TEST_F(DesktopConditionViewModelTest, SlotChangesKeepTheirRules)
{
    auto model = makeModel();
    model->apply(conditionTestPNG(), "front.png", CardSide::front);
    analysed(*model);
    model->setSlotValidationMessage(QStringLiteral("refused"));

    // The back comes and goes without touching the result.
    model->apply(conditionTestPNG(30, 42), "back.png", CardSide::back);
    EXPECT_FALSE(model->slotValidationMessage());
    EXPECT_TRUE(model->result());
    // Set a second time because apply() has just cleared it; remove() has to clear it by itself.
    model->setSlotValidationMessage(QStringLiteral("refused"));
    model->remove(CardSide::back);
    EXPECT_FALSE(model->backData());
    EXPECT_FALSE(model->backFileName());
    EXPECT_FALSE(model->slotValidationMessage());
    EXPECT_TRUE(model->result());

    // The front takes the result with it.
    model->apply(conditionTestPNG(50, 70), "front2.png", CardSide::front);
    EXPECT_FALSE(model->result());
    EXPECT_EQ(model->frontFileName(), QStringLiteral("front2.png"));

    // Gives clearAll() a result to remove. The selection, messages and back image set next
    // complete the state it faces, and of these the selection alone survives.
    analysed(*model);
    model->setSelectedItemID(CollectionItemID("item-charizard-1"));
    model->setErrorMessage(QStringLiteral("failed"));
    model->apply(conditionTestPNG(30, 42), "back.png", CardSide::back);
    model->clearAll();
    EXPECT_FALSE(model->frontData());
    EXPECT_FALSE(model->backData());
    EXPECT_FALSE(model->result());
    EXPECT_FALSE(model->errorMessage());
    EXPECT_FALSE(model->slotValidationMessage());
    EXPECT_EQ(model->selectedItemID(), CollectionItemID("item-charizard-1"));

    QSignalSpy fronts(model.get(), &DesktopConditionViewModel::frontDataChanged);
    // The front is already empty after clearAll(), so setting it to empty again is no change and
    // must not emit the signal.
    model->setFrontData(std::nullopt);
    EXPECT_EQ(fronts.count(), 0);
}

} // namespace
} // namespace tessavane
