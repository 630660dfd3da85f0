/*
 * Checks how a CollectionDashboardViewModel loads its figures in stages, delays and merges
 * reloads, drops superseded runs and survives failed reads. A scripted repository supplies the
 * figures, counts calls by name and can hold a snapshot read; a manual timer source moves time
 * only when a test advances it. Tests usually edit the script, run load() or reloadCollection() to
 * the end with QCoro::waitFor, then compare the model with the script. Call counts show which
 * stages ran, because a superseded run and a completed one can leave the same figures behind.
 */
#include "features/dashboard/collection_dashboard_view_model.h"
#include "features/dashboard/scripted_dashboard_repository.h"
#include "support/manual_timer_source.h"
#include "support/started_work.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using collectionDashboardViewModelScript = testing::ScriptedDashboardRepository::Script;

// The goal's own name, "Stored 1", differs from the "Set 1" of the catalog set, so a progress row
// reveals which of the two it was built from.
SetGoal goal(int index)
{
    return {SetGoalID("goal-" + std::to_string(index)), SetID("set-" + std::to_string(index)),
            "Stored " + std::to_string(index), CompletionMode::core, 100 - index};
}

ExpansionSet collectionDashboardViewModelSet(int index, std::int64_t officialCount)
{
    ExpansionSet result;
    result.id = SetID("set-" + std::to_string(index));
    result.name = "Set " + std::to_string(index);
    result.officialCardCount = officialCount;
    return result;
}

CollectionItemRecord collectionDashboardViewModelRecord(const std::string& id)
{
    CollectionItemRecord result;
    result.item.id = CollectionItemID(id);
    result.item.cardID = CardID("card-" + id);
    result.cardName = "Card " + id;
    return result;
}

// Two distinct states of every figure, so a test can tell which one a load wrote.
void fill(collectionDashboardViewModelScript& script, std::int64_t base)
{
    // With base 7 this gives 7 owned, 6 unique, 8 issues, 700 catalog cards and activity of 7 and
    // 14.
    script.snapshot.totalOwned = base;
    script.snapshot.uniqueCards = base - 1;
    script.recent = {collectionDashboardViewModelRecord("item-" + std::to_string(base))};
    script.issueCount = base + 1;
    script.catalogCardCount = base * 100;
    script.goals = {goal(1)};
    script.sets = {{"set-1", collectionDashboardViewModelSet(1, base)}};
    script.activity = {base, base * 2};
    // EUR differs from the USD that a failed ledger read falls back to, so a test can tell a
    // stored summary from the fallback.
    script.pricing = {Decimal(base), "EUR", base, base, base - 1, 1};
}

class CollectionDashboardViewModelTest : public ::testing::Test {
protected:
    // Waits until the running reload has written its last stage.
    bool reloadFinished(int ledgerReads)
    {
        // `ledgerReads` is the total since the test began, so earlier loads count too. The wait
        // gives up after ten seconds.
        return QTest::qWaitFor([&] { return repository->calls("ledger") == ledgerReads; }, 10000);
    }

    std::shared_ptr<testing::ScriptedDashboardRepository> repository =
        std::make_shared<testing::ScriptedDashboardRepository>();
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
    // Initialised from the two members above, which therefore have to be declared first.
    std::unique_ptr<CollectionDashboardViewModel> model =
        std::make_unique<CollectionDashboardViewModel>(repository, timers);
};

TEST_F(CollectionDashboardViewModelTest, FullLoadWritesEveryFigure)
{
    repository->edit([](collectionDashboardViewModelScript& script) { fill(script, 7); });
    QCoro::waitFor(model->load());

    EXPECT_EQ(model->snapshot().totalOwned, 7);
    EXPECT_EQ(model->recent(), std::vector{collectionDashboardViewModelRecord("item-7")});
    EXPECT_EQ(model->inventoryIssueCount(), 8);
    EXPECT_EQ(model->catalogCardCount(), 700);
    EXPECT_EQ(model->activityTotals(), (HomeActivityTotals{7, 14}));
    EXPECT_TRUE(model->pricingLoaded());
    EXPECT_EQ(model->pricingSummary().currency, "EUR");
    ASSERT_EQ(model->trackedProgress().size(), 1U);
    EXPECT_EQ(model->trackedProgress()[0].name, "Set 1");
    EXPECT_EQ(model->trackedProgress()[0].total, 7);
}

TEST_F(CollectionDashboardViewModelTest, BurstOfSchedulesRunsOneReloadFiftyMillisecondsAfterTheLast)
{
    repository->edit([](collectionDashboardViewModelScript& script) { fill(script, 3); });
    // The calls fall at 0, 10 and 20 ms and the loop ends at 30 ms. Advancing 39 ms reaches 69 ms,
    // 49 after the last call, so nothing runs yet; one more millisecond completes the 50. A wait
    // counted from the first call would have fired at 50 ms.
    for (int call = 0; call < 3; ++call) {
        model->scheduleReloadCollection();
        timers->advance(10ms);
    }
    // 10 ms have passed since the third call.
    timers->advance(39ms);
    EXPECT_EQ(repository->calls("snapshot"), 0);
    EXPECT_TRUE(model->hasPendingReload());

    timers->advance(1ms);
    ASSERT_TRUE(reloadFinished(1));
    EXPECT_EQ(repository->calls("snapshot"), 1);
    EXPECT_FALSE(model->hasPendingReload());
    EXPECT_EQ(timers->pendingCount(), 0U);
    EXPECT_EQ(model->snapshot().totalOwned, 3);
    // A reload leaves the catalog count to full loads.
    EXPECT_EQ(repository->calls("information"), 0);
    // The script offers 300 catalog cards, so 0 shows that the count was never read.
    EXPECT_EQ(model->catalogCardCount(), 0);
}

TEST_F(CollectionDashboardViewModelTest, LoadCancelsAPendingReload)
{
    model->scheduleReloadCollection();
    QCoro::waitFor(model->load());
    EXPECT_FALSE(model->hasPendingReload());

    // Twice the delay passes, yet the counts stay at one: the load has replaced the reload that
    // was waiting.
    timers->advance(100ms);
    EXPECT_EQ(repository->calls("snapshot"), 1);
    EXPECT_EQ(repository->calls("ledger"), 1);
}

TEST_F(CollectionDashboardViewModelTest, ReleasingTheModelDuringTheWaitReadsNothing)
{
    model->scheduleReloadCollection();
    // The model goes away while its timer is still pending; the timer must not bring the reload
    // back.
    model.reset();
    timers->advance(100ms);
    // Lets any work that was started come to its end, so that the zero below does not merely mean
    // it was too early to look.
    testing::settleStartedWork();
    EXPECT_EQ(repository->calls("snapshot"), 0);
}

TEST_F(CollectionDashboardViewModelTest, EightGoalsGiveEightGoalsAndSixRowsInOrder)
{
    repository->edit([](collectionDashboardViewModelScript& script) {
        for (int index = 1; index <= 8; ++index) {
            script.goals.push_back(goal(index));
            // The totals are 10 times the index, so the third row must show 30, which ties a row
            // to its set.
            script.sets.emplace("set-" + std::to_string(index), collectionDashboardViewModelSet(index, 10 * index));
        }
        // The second goal's set is gone from the catalog: its row is built from the goal
        // alone.
        script.sets.erase("set-2");
    });
    QCoro::waitFor(model->load());

    ASSERT_EQ(model->trackedGoals().size(), 8U);
    ASSERT_EQ(model->trackedProgress().size(), 6U);
    EXPECT_EQ(model->homeTrackedRows(), model->trackedProgress());
    for (std::size_t index = 0; index < 6; ++index) {
        EXPECT_EQ(model->trackedProgress()[index].setID, model->trackedGoals()[index].setID);
    }
    EXPECT_EQ(model->trackedProgress()[1].name, "Stored 2");
    EXPECT_EQ(model->trackedProgress()[1].total, 0);
    EXPECT_EQ(model->trackedProgress()[2].total, 30);
    // Six reads include the failed lookup of "set-2". Goals 7 and 8 stay in the goal list, but
    // nothing is read for them because they get no row.
    EXPECT_EQ(repository->calls("set"), 6);
    EXPECT_EQ(repository->calls("completion"), 6);
}

TEST_F(CollectionDashboardViewModelTest, LoadSupersededDuringItsFirstStageWritesNothing)
{
    repository->edit([](collectionDashboardViewModelScript& script) { fill(script, 5); });
    repository->holdNextSnapshot();
    auto first = model->load();
    // The first load must be stopped inside its snapshot read before the second one starts, or the
    // two would not overlap in the intended order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->isHolding(); }, 10000));

    // Only the next snapshot read was to be held, so this load runs through and becomes the
    // current one.
    QCoro::waitFor(model->load());
    // The spies are created after the second load has finished, so whatever they record could only
    // come from the first.
    QSignalSpy snapshotChanges(model.get(), &CollectionDashboardViewModel::snapshotChanged);
    QSignalSpy countChanges(model.get(), &CollectionDashboardViewModel::catalogCardCountChanged);
    // What the first load reads from now on differs from what the second one wrote.
    repository->edit([](collectionDashboardViewModelScript& script) { fill(script, 9); });
    repository->release();
    QCoro::waitFor(std::move(first));

    EXPECT_EQ(snapshotChanges.count(), 0);
    EXPECT_EQ(countChanges.count(), 0);
    EXPECT_EQ(model->snapshot().totalOwned, 5);
    EXPECT_EQ(model->catalogCardCount(), 500);
    // The superseded load ends at its count step: no goals, totals or pricing of its own.
    EXPECT_EQ(repository->calls("goals"), 1);
    EXPECT_EQ(repository->calls("activity"), 1);
    EXPECT_EQ(repository->calls("ledger"), 1);
}

TEST_F(CollectionDashboardViewModelTest, ReloadSupersedingTheFirstLoadStillFillsTheCatalogCount)
{
    repository->edit([](collectionDashboardViewModelScript& script) { fill(script, 4); });
    repository->holdNextSnapshot();
    auto first = model->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->isHolding(); }, 10000));

    // A reload normally skips the catalog count. This one overtakes a load that has not written it
    // yet, so it takes over that stage too; otherwise the count would stay at 0.
    QCoro::waitFor(model->reloadCollection());
    EXPECT_EQ(model->catalogCardCount(), 400);

    repository->release();
    QCoro::waitFor(std::move(first));
    // Once written, later reloads leave the count alone, even when the catalog changed.
    repository->edit([](collectionDashboardViewModelScript& script) { script.catalogCardCount = 0; });
    QCoro::waitFor(model->reloadCollection());
    EXPECT_EQ(model->catalogCardCount(), 400);
    // The overtaking reload accounts for one read and the released first load for the other; the
    // last reload adds none.
    EXPECT_EQ(repository->calls("information"), 2);
}

TEST_F(CollectionDashboardViewModelTest, FailedReadsFallBackAndTheLoadGoesOn)
{
    repository->edit([](collectionDashboardViewModelScript& script) { fill(script, 6); });
    // Fills the model with figures that are not defaults, so that a fallback to empty or zero is
    // visible as a change.
    QCoro::waitFor(model->load());

    struct Case {
        std::string failing;
        std::function<void(const CollectionDashboardViewModel&)> expect;
    };
    // A failed snapshot keeps the previous value, while the other figures fall back to empty, zero
    // or a substitute. The snapshot case has to stay first: it expects the 6 of the initial load,
    // and the recovery load at the end of each round writes 60.
    const std::vector<Case> cases = {
        {"snapshot", [](const auto& m) { EXPECT_EQ(m.snapshot().totalOwned, 6); }},
        {"recent", [](const auto& m) { EXPECT_TRUE(m.recent().empty()); }},
        {"issues", [](const auto& m) { EXPECT_EQ(m.inventoryIssueCount(), 0); }},
        {"information", [](const auto& m) { EXPECT_EQ(m.catalogCardCount(), 0); }},
        {"goals",
         [](const auto& m) {
             EXPECT_TRUE(m.trackedGoals().empty());
             EXPECT_TRUE(m.trackedProgress().empty());
         }},
        {"set", [](const auto& m) { EXPECT_EQ(m.trackedProgress().at(0).name, "Stored 1"); }},
        {"activity", [](const auto& m) { EXPECT_EQ(m.activityTotals(), HomeActivityTotals{}); }},
        {"ledger",
         [](const auto& m) {
             EXPECT_TRUE(m.pricingLoaded());
             EXPECT_EQ(m.pricingSummary(), (CollectionPricingSummary{std::nullopt, "USD"}));
         }},
    };
    for (const Case& failure : cases) {
        SCOPED_TRACE(failure.failing);
        repository->edit([&](collectionDashboardViewModelScript& script) {
            fill(script, 6);
            // Differs from the 6 already in the model, so a kept snapshot cannot be mistaken for a
            // fresh read.
            script.snapshot.totalOwned = 60;
            script.failing = {failure.failing};
        });
        QCoro::waitFor(model->load());
        failure.expect(*model);
        // The later stages still ran.
        EXPECT_EQ(model->activityTotals().addedThisWeek, failure.failing == "activity" ? 0 : 6);
        repository->edit([](collectionDashboardViewModelScript& script) { script.failing.clear(); });
        // Restores real figures, so the next case does not start from this one's fallback.
        QCoro::waitFor(model->load());
    }
}

TEST_F(CollectionDashboardViewModelTest, ReloadWithUnchangedFiguresNotifiesNobody)
{
    repository->edit([](collectionDashboardViewModelScript& script) { fill(script, 2); });
    QCoro::waitFor(model->load());

    // Attached after the first load, so its changes are not counted. Despite its broad name this
    // spy listens to snapshotChanged alone.
    QSignalSpy anyChange(model.get(), &CollectionDashboardViewModel::snapshotChanged);
    QSignalSpy recent(model.get(), &CollectionDashboardViewModel::recentChanged);
    QSignalSpy goals(model.get(), &CollectionDashboardViewModel::trackedGoalsChanged);
    QSignalSpy progress(model.get(), &CollectionDashboardViewModel::trackedProgressChanged);
    QSignalSpy pricing(model.get(), &CollectionDashboardViewModel::pricingSummaryChanged);
    QSignalSpy loaded(model.get(), &CollectionDashboardViewModel::pricingLoadedChanged);
    QSignalSpy activity(model.get(), &CollectionDashboardViewModel::activityTotalsChanged);
    QCoro::waitFor(model->reloadCollection());
    // pricingLoaded must stay true throughout: dropping to false and back during a load would be
    // recorded by its spy.
    QCoro::waitFor(model->load());
    for (const QSignalSpy* spy : {&anyChange, &recent, &goals, &progress, &pricing, &loaded, &activity}) {
        EXPECT_EQ(spy->count(), 0);
    }

    // One changed figure must raise its own signal once and leave the snapshot signal silent.
    repository->edit([](collectionDashboardViewModelScript& script) { script.activity.addedThisWeek = 99; });
    QCoro::waitFor(model->reloadCollection());
    EXPECT_EQ(activity.count(), 1);
    EXPECT_EQ(anyChange.count(), 0);
}

} // namespace
} // namespace tessavane
