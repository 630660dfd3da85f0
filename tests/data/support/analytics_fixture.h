#pragma once

#include "data/database/sqlite_database.h"
#include "support/test_environment.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tessavane::testing {

// A temporary database with the full schema and no catalog, which analytics tests fill row by row. Every value is
// bound; absent optionals store NULL.
class AnalyticsFixture {
public:
    AnalyticsFixture();

    SQLiteDatabase& database() { return *m_database; }
    const std::shared_ptr<SQLiteDatabase>& shared() const { return m_database; }

    struct Item {
        std::string id;
        std::string cardID;
        std::optional<std::string> variantID;
        std::int64_t quantity = 1;
        bool graded = false;
        bool forTrade = false;
        std::string createdAt = "2024-01-01T00:00:00.000Z";
        std::optional<std::string> languageID;
        std::optional<std::string> locationID;
        std::optional<std::string> gradingCompanyID;
        std::optional<std::string> grade;
    };

    void addSeries(const std::string& id, const std::string& name);
    void addSet(const std::string& id, const std::string& seriesID, const std::string& name,
                std::optional<std::int64_t> officialCardCount = std::nullopt,
                std::optional<std::string> releaseDate = std::nullopt);
    void addRarity(const std::string& id, const std::string& name, std::int64_t sortOrder = 0);
    void addCard(const std::string& id, const std::string& setID, const std::string& name,
                 std::optional<std::string> collectorNumber = std::nullopt,
                 std::optional<std::string> rarityID = std::nullopt, std::string supertype = "Pokémon");
    void addVariant(const std::string& id, const std::string& cardID, const std::string& key,
                    const std::string& displayName);
    void addItem(const Item& item);
    // A TCGplayer market price of the card (or of its variant).
    void addPrice(const std::string& id, const std::string& cardID, const std::optional<std::string>& variantID,
                  const std::string& market, const std::string& retrievedAt = "2024-05-01T00:00:00.000Z",
                  const std::string& currency = "USD", const std::string& marketplaceID = "mkt-tcgplayer");
    void markFavorite(const std::string& cardID);

    // One series "series-a" with set "set-a" of 10 official cards and cards "card-1" ... "card-<count>" named
    // "Card 001" ..., numbered "1" ...
    void addOneSetCatalog(int count);

private:
    TemporaryDirectory m_folder;
    std::shared_ptr<SQLiteDatabase> m_database;
};

} // namespace tessavane::testing
