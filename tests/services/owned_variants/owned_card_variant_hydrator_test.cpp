/*
 * Tests the hydrator's scheduling and bookkeeping with scripted documents and a recording pricing
 * stub in place of the network and the price store. The tests set the stub's answer, then either
 * drain synchronously at a fixed moment or start the background worker. They read the outcome from
 * the hydration rows, the stubs' records and the notifications posted. Fetches can overlap, so the
 * stubs and the notification record guard their state with mutexes, and tests that use the
 * background worker wait on a condition variable instead of sleeping.
 */
#include "data/database/statement_values.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/notifications/notification_names.h"
#include "models/catalog_ingest/catalog_provider_error.h"
#include "services/owned_variants/owned_card_variant_hydrator.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
namespace Keys = testing::CatalogFixtureKeys;

const Timestamp hydratorNow = *ISO8601::date("2026-03-01T12:00:00.000Z");

// Answers from a table of provider identifiers; counts calls and the most fetches at once.
class ScriptedOwnedCardDetails : public OwnedCardDetailFetching {
public:
    // Tests replace this before the worker runs. Fetches may call it at the same time, so an
    // answer that touches shared state has to cope with that itself.
    std::function<OwnedCardProviderDocument(const std::string&)> answer = [](const std::string&) {
        return OwnedCardProviderDocument{
            .variants = {.holo = true}, .variantsWereReported = true, .documentChecksum = "sum"};
    };

    // Cancellation is checked first, so a fetch cancelled before it begins is neither recorded nor
    // counted as running. An answer that throws is still listed in `asked`, because the identifier
    // is recorded before the answer is made.
    OwnedCardProviderDocument fetchOwnedCardDetail(const std::string& providerCardID,
                                                   const CancellationToken& cancellation) override
    {
        cancellation.throwIfCancelled();
        {
            std::lock_guard lock(mutex);
            ++running;
            // The peak is taken under the same lock as the increment. Three overlapping fetches
            // raise `running` to 3 and leave `mostAtOnce` at 3 even after all have left.
            mostAtOnce = std::max(mostAtOnce, running);
            asked.push_back(providerCardID);
        }
        fetched.notify_all();
        // Lowers the count on every way out, including when the answer throws. Without it, failed
        // fetches would stay counted and later ones would look more parallel than they were.
        struct Leave {
            ScriptedOwnedCardDetails& owner;
            ~Leave()
            {
                std::lock_guard lock(owner.mutex);
                --owner.running;
            }
        } leave{*this};
        // Called without the mutex held; otherwise the stub itself would make the fetches take
        // turns and the peak would mean nothing.
        return answer(providerCardID);
    }

    // Waits until `count` fetches have begun in total since the stub was made, not since this
    // call, and not until they are finished. Returns false when 30 seconds pass first.
    bool waitForFetches(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return fetched.wait_for(lock, 30s, [&] { return asked.size() >= count; });
    }

    std::mutex mutex;
    std::condition_variable fetched;
    std::vector<std::string> asked;
    int running = 0;
    int mostAtOnce = 0;
};

class RecordingOwnedCardPricing : public OwnedCardPricingApplying {
public:
    // Records the card and reports `stores` as the outcome. It is false by default, so a test that
    // expects a price announcement has to set it to true.
    bool applyPricing(const CardID& cardID, const CatalogRemotePricingSnapshot&) override
    {
        std::lock_guard lock(mutex);
        cards.push_back(cardID.rawValue());
        return stores;
    }

    std::mutex mutex;
    std::vector<std::string> cards;
    bool stores = false;
};

class OwnedCardVariantHydratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto name : {NotificationName::pricingDidChange, NotificationName::catalogClassificationDidChange}) {
            // The name is captured by value because the loop variable is gone by the time a
            // notification arrives.
            tokens.push_back(notifications.addObserver(name, [this, name](const Notification&) {
                std::lock_guard lock(postedMutex);
                posted.emplace_back(name);
            }));
        }
    }
    // The callbacks use `posted` and its mutex, which are destroyed before `notifications`, so
    // they are removed here while both still exist.
    void TearDown() override
    {
        for (const auto token : tokens) {
            notifications.removeObserver(token);
        }
    }

    SQLiteDatabase& db() { return fixture.database(); }

    // Each worker gets the same stubs and database, and a clock that stands still at
    // `hydratorNow`; the time passed to drain is what moves a test forward.
    std::unique_ptr<OwnedCardVariantHydrator> hydrator()
    {
        return std::make_unique<OwnedCardVariantHydrator>(database, details, pricing, notifications,
                                                          [] { return hydratorNow; });
    }

    std::string status(const std::string& cardID)
    {
        const auto row = OwnedVariantStore(db()).ownedVariantHydration(CardID(cardID));
        return row ? std::string(toString(row->status)) : "none";
    }

    std::int64_t postedCount(std::string_view name)
    {
        std::lock_guard lock(postedMutex);
        return std::count(posted.begin(), posted.end(), std::string(name));
    }

    // Owned TCGdex cards "card.tcgdex.bulk-N" that need no classification.
    void addOwnedCards(int count)
    {
        // One transaction holds all the rows. Index 7 gives provider identifier "bulk-7", card
        // "card.tcgdex.bulk-7" and item "item-bulk-7".
        db().transaction([&] {
            for (int index = 0; index < count; ++index) {
                const auto provider = "bulk-" + std::to_string(index);
                db().run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, supertype, "
                         "created_at, updated_at) VALUES (?, 'tcgdex', ?, ?, 'Bulk', 'Pokemon', "
                         "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');",
                         [&](SQLiteStatement& s) { bindAll(s, "card.tcgdex." + provider, provider, Keys::baseSet); });
                db().run("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                         "(?, ?, 1, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');",
                         [&](SQLiteStatement& s) { bindAll(s, "item-" + provider, "card.tcgdex." + provider); });
            }
        });
    }

    testing::CatalogFixture fixture;
    std::shared_ptr<SQLiteDatabase> database{std::shared_ptr<SQLiteDatabase>(), &fixture.database()};
    std::shared_ptr<ScriptedOwnedCardDetails> details = std::make_shared<ScriptedOwnedCardDetails>();
    std::shared_ptr<RecordingOwnedCardPricing> pricing = std::make_shared<RecordingOwnedCardPricing>();
    NotificationCenter notifications;
    std::vector<NotificationCenter::Token> tokens;
    std::mutex postedMutex;
    std::vector<std::string> posted;
};

TEST_F(OwnedCardVariantHydratorTest, DrainHydratesEveryDueCardInBatchesWithThreeInFlight)
{
    // Empties the collection first, so the 201 cards added next are the only owned ones and every
    // count below can be exact.
    db().execute("DELETE FROM collection_items;");
    addOwnedCards(201);
    pricing->stores = true;
    auto worker = hydrator();
    worker->drain(hydratorNow);

    EXPECT_EQ(worker->fetchCount(), 201);
    // An upper bound only: how many fetches really overlap depends on thread timing, so an exact 3
    // could fail by chance.
    EXPECT_LE(details->mostAtOnce, 3);
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM owned_variant_hydration WHERE status = 'succeeded'"), 201);
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM enriched_card_variants WHERE provenance = 'provider_confirmed'"),
              201);
    EXPECT_EQ(pricing->cards.size(), 201U);
    // Published to sync with the answers; prices announced once at the end of the chain.
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'cardVariant'"), 201);
    EXPECT_EQ(postedCount(NotificationName::pricingDidChange), 1);
    EXPECT_EQ(postedCount(NotificationName::catalogClassificationDidChange), 0);
    EXPECT_EQ(worker->armedRetryDelay(), std::nullopt);

    // Nothing is due any more; a card whose classification did not change is not asked again in this process.
    db().execute("UPDATE owned_variant_hydration SET status = 'pending';");
    // The rows all say pending again, yet the count stays at 201: the worker's own memory of what
    // it asked holds it back, not the table.
    worker->drain(hydratorNow);
    EXPECT_EQ(worker->fetchCount(), 201);
}

TEST_F(OwnedCardVariantHydratorTest, FailuresAreKeptAsTheirKindSaysAndArmTheRetry)
{
    details->answer = [](const std::string& providerCardID) -> OwnedCardProviderDocument {
        if (providerCardID == "base1-4") {
            throw CatalogProviderError::notFound();
        }
        throw CatalogProviderError::server(503);
    };
    auto worker = hydrator();
    worker->drain(hydratorNow);

    EXPECT_EQ(status(Keys::charizard), "permanent_failure");
    EXPECT_EQ(status(Keys::pikachuBase), "temporary_failure");
    const auto pikachu = OwnedVariantStore(db()).ownedVariantHydration(CardID(Keys::pikachuBase)).value();
    EXPECT_FALSE(pikachu.lastError.value_or("").empty());
    // The temporary failure alone arms this delay; the card that was not found waits for nothing.
    EXPECT_EQ(worker->armedRetryDelay(), 60s);
    EXPECT_TRUE(pricing->cards.empty());

    // Once nothing waits any more, the drain arms no retry.
    details->answer = [](const std::string&) { return OwnedCardProviderDocument{}; };
    // Exactly the armed 60 seconds later, so the temporary failure is due again. A document that
    // reports no variants then settles it as "empty" rather than "succeeded".
    worker->drain(hydratorNow + 60s);
    EXPECT_EQ(status(Keys::pikachuBase), "empty");
    EXPECT_EQ(worker->armedRetryDelay(), std::nullopt);
}

TEST_F(OwnedCardVariantHydratorTest, AnswerForARowSettledMeanwhileIsDropped)
{
    details->answer = [this](const std::string& providerCardID) {
        // A marker from sync settles the card while its document is on the way.
        db().run("UPDATE owned_variant_hydration SET status = 'empty' WHERE provider_card_id = ?;",
                 [&](SQLiteStatement& s) { bindAll(s, providerCardID); });
        return OwnedCardProviderDocument{.variants = {.holo = true}, .variantsWereReported = true};
    };
    auto worker = hydrator();
    // Naming a card confines the drain to it: the other owned card is not fetched, so the count is
    // 1.
    worker->drain(hydratorNow, CardID(Keys::charizard));
    EXPECT_EQ(worker->fetchCount(), 1);
    EXPECT_EQ(status(Keys::charizard), "empty");
    // The document did report a holo, so a row here would mean the late answer had been written
    // over the settled state.
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM enriched_card_variants"), 0);
    EXPECT_TRUE(pricing->cards.empty());
}

TEST_F(OwnedCardVariantHydratorTest, ChangedClassificationIsAnnouncedAndForcedCardIsHydratedAnyway)
{
    db().execute("DELETE FROM collection_items WHERE card_id <> 'card.tcgdex.sv01-189';");
    db().execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES ('item-pr', "
                 "'card.tcgdex.sv01-189', 1, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');");
    // Without a supertype the card needs classifying, and the scripted answer brings a card whose
    // category can fill it; that change is what gets announced.
    db().execute("UPDATE cards SET supertype = NULL WHERE id = 'card.tcgdex.sv01-189';");
    details->answer = [](const std::string&) {
        CatalogIngestCardData card;
        card.name = "Professor's Research";
        card.localID = "189";
        card.category = "Trainer";
        return OwnedCardProviderDocument{
            .variants = {.normal = true}, .variantsWereReported = true, .card = CatalogIngestCard(card)};
    };
    auto worker = hydrator();
    worker->drain(hydratorNow);
    EXPECT_EQ(worker->fetchCount(), 1);
    EXPECT_EQ(postedCount(NotificationName::catalogClassificationDidChange), 1);
    EXPECT_EQ(status(Keys::professorsResearch), "succeeded");

    // A settled card is not due, but a forced hydration fetches it again.
    worker->drain(hydratorNow);
    EXPECT_EQ(worker->fetchCount(), 1);
    worker->drain(hydratorNow, CardID(Keys::professorsResearch));
    EXPECT_EQ(worker->fetchCount(), 2);
}

TEST_F(OwnedCardVariantHydratorTest, StartedWorkerDrainsAtOnceAndWakesForNewWork)
{
    auto worker = hydrator();
    worker->start();
    // The second start must not begin a second round: the list at the end holds each card once.
    worker->start();
    EXPECT_TRUE(worker->isStarted());
    ASSERT_TRUE(details->waitForFetches(2));

    db().execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES ('item-raichu', "
                 "'card.tcgdex.base1-14', 1, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');");
    // Posted after the insert, so the woken worker finds the new row when it looks for work.
    notifications.post(NotificationName::ownedVariantHydrationNeeded, Keys::raichu);
    ASSERT_TRUE(details->waitForFetches(3));
    // The worker goes before the mutex is taken, since a fetch still under way needs that mutex to
    // finish. The list is then sorted because overlapping fetches begin in no fixed order.
    worker.reset();
    std::lock_guard lock(details->mutex);
    auto asked = details->asked;
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"base1-14", "base1-4", "base1-58"}));
}

TEST_F(OwnedCardVariantHydratorTest, CancelledFetchHandsTheClaimBack)
{
    auto worker = hydrator();
    details->answer = [](const std::string&) -> OwnedCardProviderDocument { throw CancellationError(); };
    worker->drain(hydratorNow, CardID(Keys::charizard));
    EXPECT_EQ(status(Keys::charizard), "pending");
    // The row is pending again, not failed, but the attempt made stays counted.
    EXPECT_EQ(OwnedVariantStore(db()).ownedVariantHydration(CardID(Keys::charizard))->attemptCount, 1);
}

} // namespace
} // namespace tessavane
