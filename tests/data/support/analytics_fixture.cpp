/*
 * Creates an empty database with the full schema in a temporary folder and inserts single rows on
 * request. Each helper writes one row with the columns that analytics tests vary and leaves the
 * others at their schema defaults. Rows refer to each other by the ids the caller passes, so add
 * parents first: series, set, then card, then its variants, items and prices. addOneSetCatalog
 * follows that order to build a ready catalog.
 */
#include "data/support/analytics_fixture.h"

#include "data/database/statement_values.h"

#include <cstdio>

namespace tessavane::testing {
namespace {

// One fixed time for rows whose age does not matter, so results do not depend on the clock.
constexpr char fixtureTime[] = "2024-01-01T00:00:00.000Z";

} // namespace

// The path is built from m_folder, which is declared before m_database and so exists by then.
// Destruction runs the other way round: the fixture lets go of the database before the folder.
AnalyticsFixture::AnalyticsFixture()
    : m_database(std::make_shared<SQLiteDatabase>(m_folder / "analytics.sqlite"))
{
    m_database->open();
    m_database->ensureSchema("1.0.0");
}

void AnalyticsFixture::addSeries(const std::string& id, const std::string& name)
{
    // The id is bound twice, as the row's own id and as the provider's id; sets and cards do the
    // same.
    m_database->run("INSERT INTO series (id, provider, provider_series_id, name) VALUES (?, 'tcgdex', ?, ?);",
                    bindValues(id, id, name));
}

void AnalyticsFixture::addSet(const std::string& id, const std::string& seriesID, const std::string& name,
                              std::optional<std::int64_t> officialCardCount, std::optional<std::string> releaseDate)
{
    m_database->run("INSERT INTO sets (id, provider, provider_set_id, series_id, name, official_card_count, "
                    "release_date) VALUES (?, 'tcgdex', ?, ?, ?, ?, ?);",
                    bindValues(id, id, seriesID, name, officialCardCount, releaseDate));
}

void AnalyticsFixture::addRarity(const std::string& id, const std::string& name, std::int64_t sortOrder)
{
    m_database->run("INSERT INTO rarities (id, provider, name, sort_order) VALUES (?, 'tcgdex', ?, ?);",
                    bindValues(id, name, sortOrder));
}

void AnalyticsFixture::addCard(const std::string& id, const std::string& setID, const std::string& name,
                               std::optional<std::string> collectorNumber, std::optional<std::string> rarityID,
                               std::string supertype)
{
    m_database->run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                    "rarity_id, supertype, created_at, updated_at) VALUES (?, 'tcgdex', ?, ?, ?, ?, ?, ?, ?, ?);",
                    bindValues(id, id, setID, name, collectorNumber, rarityID, supertype, std::string(fixtureTime),
                               std::string(fixtureTime)));
}

void AnalyticsFixture::addVariant(const std::string& id, const std::string& cardID, const std::string& key,
                                  const std::string& displayName)
{
    m_database->run("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                    "created_at) VALUES (?, ?, 'tcgdex', ?, ?, ?);",
                    bindValues(id, cardID, key, displayName, std::string(fixtureTime)));
}

void AnalyticsFixture::addItem(const Item& item)
{
    // createdAt fills both created_at and updated_at, so an item looks unchanged since it was
    // added. The bound values must stay in the order of the column list.
    m_database->run("INSERT INTO collection_items (id, card_id, card_variant_id, quantity, is_graded, is_for_trade, "
                    "created_at, updated_at, language_id, location_id, grading_company_id, grade) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                    bindValues(item.id, item.cardID, item.variantID, item.quantity, item.graded, item.forTrade,
                               item.createdAt, item.createdAt, item.languageID, item.locationID, item.gradingCompanyID,
                               item.grade));
}

void AnalyticsFixture::addPrice(const std::string& id, const std::string& cardID,
                                const std::optional<std::string>& variantID, const std::string& market,
                                const std::string& retrievedAt, const std::string& currency,
                                const std::string& marketplaceID)
{
    // The price goes into market_text and the numeric market column is not set. The hash is
    // derived from the id, for example "h-p1" for "p1", so different ids give different hashes.
    // marketplaceID also serves as the marketplace name.
    m_database->run(
        "INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, "
        "market_text, retrieved_at, observation_hash, data_source, marketplace_name) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'tcgdex', ?);",
        bindValues(id, cardID, variantID, marketplaceID, currency, market, retrievedAt, "h-" + id, marketplaceID));
}

void AnalyticsFixture::markFavorite(const std::string& cardID)
{
    m_database->run("INSERT INTO collection_card_flags (card_id, is_favorite, updated_at) VALUES (?, 1, ?);",
                    bindValues(cardID, std::string(fixtureTime)));
}

// The set claims 10 official cards whatever the count is, so a count of 12 gives a set with more
// cards than its official number. A count of zero or less adds the series and the set alone.
void AnalyticsFixture::addOneSetCatalog(int count)
{
    addSeries("series-a", "Series A");
    addSet("set-a", "series-a", "Set A", 10);
    // One transaction for all cards avoids a commit per row, which would be slow for large counts.
    m_database->transaction([&] {
        for (int index = 1; index <= count; ++index) {
            char name[32];
            // The number is padded to at least three digits, so names sort in card order up to
            // 999: card 7 is "Card 007", while its id "card-7" and number "7" are not padded.
            std::snprintf(name, sizeof(name), "Card %03d", index);
            addCard("card-" + std::to_string(index), "set-a", name, std::to_string(index));
        }
    });
}

} // namespace tessavane::testing
