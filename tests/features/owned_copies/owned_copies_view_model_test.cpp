/*
 * Tests the paged list model behind a card's owned copies, and the texts of its rows. Most tests
 * run against the fixture's database, where pages of 50 arrive as the last rows appear. A gated
 * reader stands in where a load has to be caught midway. The memory tests go through the model's
 * participant, which gives the loaded records back under pressure and may be asked from another
 * thread or after the model is gone.
 */
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/owned_copies/owned_copies_fixture.h"
#include "features/owned_copies/owned_copies_reading.h"
#include "features/owned_copies/owned_copies_view_model.h"
#include "features/owned_copies/owned_copy_row.h"
#include "foundation/localization/l10n.h"
#include "support/held_workers.h"

#include <QCoroTask>
#include <QSignalSpy>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

namespace tessavane {
namespace {

using testing::eventually;
using testing::CatalogFixtureKeys::raichu;

// Holds each read until the test lets it through; reads run on workers.
class GatedOwnedCopies final : public OwnedCopiesReading {
public:
    // `count` is looked at only after the gate has opened, not when the read begins.
    std::int64_t ownedCopyCount(const CardID&, const std::optional<CardVariantID>&) override
    {
        wait();
        return count;
    }
    // Ignores the offset, so every page would begin at "gated-0"; it suits tests that load a
    // single page. The size is the smaller of limit and count: with the default count of 3, a
    // limit of 50 gives three records.
    std::vector<CollectionItemRecord> ownedCopies(const CardID&, const std::optional<CardVariantID>&, std::int64_t,
                                                  std::int64_t limit) override
    {
        wait();
        std::vector<CollectionItemRecord> page(static_cast<std::size_t>(std::min<std::int64_t>(limit, count)));
        for (std::size_t index = 0; index < page.size(); ++index) {
            page[index].item.id = CollectionItemID("gated-" + std::to_string(index));
        }
        return page;
    }
    // Opens the gate for good. Several reads may be waiting at once, so all of them are woken.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    // Read without the lock, so set it before the model starts loading.
    std::int64_t count = 3;

private:
    // The condition is checked before sleeping and after each wake-up, so a read that starts after
    // open() passes straight through and a spurious wake-up lets none out early.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

class OwnedCopiesViewModelTest : public ::testing::Test {
protected:
    std::unique_ptr<OwnedCopiesViewModel> model(const std::string& cardID)
    {
        return std::make_unique<OwnedCopiesViewModel>(
            CardID(cardID), std::nullopt, std::make_shared<StoreOwnedCopiesReading>(fixture.catalog.database));
    }

    testing::OwnedCopiesFixture fixture;
};

TEST_F(OwnedCopiesViewModelTest, PagesOneHundredTwentyCopiesFiftyAtATimeAsTheLastRowsAppear)
{
    // A total of 120 gives two full pages of 50 and a last one of 20, which covers both the middle
    // and the end of the paging.
    fixture.addCopies(raichu, 120);
    const auto copies = model(raichu);
    QCoro::waitFor(copies->loadInitial());
    ASSERT_EQ(copies->records().size(), 50u);
    EXPECT_EQ(copies->totalCount(), 120);
    EXPECT_TRUE(copies->canLoadMore());
    EXPECT_FALSE(copies->isLoading());
    // Newest first.
    EXPECT_EQ(copies->records().front().item.id, CollectionItemID("copy-0120"));
    // Fifty rows counted down from 120 end at 71.
    EXPECT_EQ(copies->records().back().item.id, CollectionItemID("copy-0071"));

    {
        // Held, so the page cannot arrive before the loading flag is read.
        testing::HeldWorkers held;
        // With 50 rows loaded, index 44 still has five rows after it and asks for nothing. Index
        // 45 is the first of the last five and starts the next page.
        copies->rowAppeared(44);
        EXPECT_FALSE(copies->isLoading());
        copies->rowAppeared(45);
        EXPECT_TRUE(copies->isLoading());
    }
    ASSERT_TRUE(eventually([&] { return !copies->isLoading(); }));
    ASSERT_EQ(copies->records().size(), 100u);
    // The second page begins right after copy-0071, so no row is repeated or skipped at the page
    // boundary.
    EXPECT_EQ(copies->records()[50].item.id, CollectionItemID("copy-0070"));
    EXPECT_TRUE(copies->canLoadMore());

    copies->rowAppeared(99);
    ASSERT_TRUE(eventually([&] { return !copies->isLoading(); }));
    ASSERT_EQ(copies->records().size(), 120u);
    EXPECT_EQ(copies->records().back().item.id, CollectionItemID("copy-0001"));
    EXPECT_FALSE(copies->canLoadMore());

    QSignalSpy changes(copies.get(), &OwnedCopiesViewModel::recordsChanged);
    copies->rowAppeared(119);
    EXPECT_FALSE(copies->isLoading());
    // Asking directly must be as harmless as the row event: with everything loaded, no record
    // signal is sent and the offset stays at 120.
    QCoro::waitFor(copies->loadMore());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(copies->offset(), 120);
}

TEST_F(OwnedCopiesViewModelTest, ACardWithoutCopiesAndOneWithFewAskNoFurtherPage)
{
    // The fixture's catalog has no copies of this card until addCopies() is called.
    const auto none = model(raichu);
    QCoro::waitFor(none->loadInitial());
    EXPECT_TRUE(none->records().empty());
    EXPECT_EQ(none->totalCount(), 0);
    EXPECT_FALSE(none->canLoadMore());

    // Every row of three qualifies, but nothing more exists.
    const auto charizard = model(testing::CatalogFixtureKeys::charizard);
    QCoro::waitFor(charizard->loadInitial());
    ASSERT_EQ(charizard->records().size(), 2u);
    charizard->rowAppeared(0);
    EXPECT_FALSE(charizard->isLoading());
}

TEST_F(OwnedCopiesViewModelTest, ALoadOvertakenByAReleaseDropsItsPageAndLeavesLoadingOff)
{
    auto gated = std::make_shared<GatedOwnedCopies>();
    OwnedCopiesViewModel copies(CardID(raichu), std::nullopt, gated);
    // The coroutine runs up to its first wait within this call, so the loading flag is already set
    // on the next line.
    auto loading = copies.loadInitial();
    EXPECT_TRUE(copies.isLoading());
    // Released while the read is still held at the gate; the flag must drop now, not when the read
    // returns.
    copies.releaseCopyPage();
    EXPECT_FALSE(copies.isLoading());
    // Must come before the wait below: with the gate closed the read would never return and the
    // wait would not end.
    gated->open();
    QCoro::waitFor(std::move(loading));
    // The reader did deliver three records, but they belong to a load that the release has
    // overtaken and are dropped.
    EXPECT_TRUE(copies.records().empty());
    EXPECT_FALSE(copies.isLoading());
    EXPECT_FALSE(copies.canLoadMore());
    // The count still lands.
    EXPECT_EQ(copies.totalCount(), 3);
}

TEST_F(OwnedCopiesViewModelTest, MemoryPressureAboveNormalGivesTheLoadedCopiesBack)
{
    // Sixty copies leave ten unloaded, so the report can show that it counts the 50 records held
    // and not the total.
    fixture.addCopies(raichu, 60);
    const auto copies = model(raichu);
    QCoro::waitFor(copies->loadInitial());
    ASSERT_EQ(copies->records().size(), 50u);
    const std::string id = std::string("owned-copies-") + raichu;
    EXPECT_EQ(copies->participantID(), id);

    const auto participant = copies->memoryParticipant();
    EXPECT_EQ(participant->memoryParticipantID(), id);
    MemoryPressureEvent event;
    event.level = MemoryPressureLevel::normal;
    // Normal pressure is answered with "no-op" and frees nothing, even though 50 records are held.
    EXPECT_EQ(participant->handleMemoryPressure(event), (MemoryPressureCleanupReport{id, 0, 0, "no-op"}));
    EXPECT_EQ(copies->records().size(), 50u);

    event.level = MemoryPressureLevel::warning;
    EXPECT_EQ(participant->handleMemoryPressure(event),
              (MemoryPressureCleanupReport{id, 50, 0, "owned-copies-released"}));
    EXPECT_TRUE(copies->records().empty());
    EXPECT_FALSE(copies->canLoadMore());
    // The count outlives the release, while canLoadMore() is off even though 60 copies are known;
    // it does not follow from the count alone.
    EXPECT_EQ(copies->totalCount(), 60);
    // A second request finds nothing left and says "owned-copies-idle", which keeps it apart from
    // the "no-op" of normal pressure.
    EXPECT_EQ(participant->handleMemoryPressure(event), (MemoryPressureCleanupReport{id, 0, 0, "owned-copies-idle"}));
}

TEST_F(OwnedCopiesViewModelTest, TheParticipantAnswersFromTheServicesThreadAndEmptyOnceTheModelIsGone)
{
    fixture.addCopies(raichu, 7);
    auto copies = model(raichu);
    QCoro::waitFor(copies->loadInitial());
    const auto participant = copies->memoryParticipant();
    MemoryPressureEvent event;
    event.level = MemoryPressureLevel::critical;
    // The service asks from its own thread; the model answers on the main thread.
    auto asked =
        std::async(std::launch::async, [participant, event] { return participant->handleMemoryPressure(event); });
    // Polled instead of calling get() right away: that would block the main thread, which has to
    // answer the request, and neither side could go on.
    ASSERT_TRUE(eventually([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(asked.get().itemsReleased, 7);
    EXPECT_TRUE(copies->records().empty());

    copies.reset();
    // The participant may outlive its model and then answers with an empty report.
    EXPECT_EQ(participant->handleMemoryPressure(event).detail, "");
}

TEST(OwnedCopyRowTexts, NumberTheCopiesAndWordTheirConditionAndPlace)
{
    // Takes the zero-based row index and shows it counted from one.
    EXPECT_EQ(OwnedCopyRowTexts::copyLabel(0), "Copy 1");
    EXPECT_EQ(OwnedCopyRowTexts::copyLabel(45), "Copy 46");
    struct Case {
        bool graded;
        std::optional<std::string> grade;
        std::optional<std::string> condition;
        std::string expected;
    };
    // A grade counts only for a graded copy: the ungraded one with "9" shows just "Played". Grade
    // and condition are joined by a middle dot only when both are present, and an ungraded copy
    // with neither gets the raw wording.
    const Case cases[] = {
        {true, "9", "Near Mint", "9 \u00B7 Near Mint"},
        {true, std::nullopt, "Near Mint", "Near Mint"},
        {true, "10", std::nullopt, "10"},
        {false, "9", "Played", "Played"},
        {false, std::nullopt, std::nullopt, L10n::text("collection.raw")},
    };
    for (const Case& testCase : cases) {
        CollectionItemRecord record;
        record.item.isGraded = testCase.graded;
        record.item.grade = testCase.grade;
        record.conditionName = testCase.condition;
        EXPECT_EQ(OwnedCopyRowTexts::conditionLine(record), testCase.expected);
    }
    // A copy without a location shows the general storage label; a stored path is shown unchanged.
    CollectionItemRecord stored;
    EXPECT_EQ(OwnedCopyRowTexts::storageLine(stored), L10n::text("collection.storage"));
    stored.locationPath = "Binder \u2192 Page 2";
    EXPECT_EQ(OwnedCopyRowTexts::storageLine(stored), "Binder \u2192 Page 2");
}

} // namespace
} // namespace tessavane
