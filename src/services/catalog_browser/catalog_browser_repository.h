#pragma once

#include "foundation/ids/typed_id.h"
#include "models/artwork/set_offline_artwork_status.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/search_query.h"
#include "models/catalog/series.h"
#include "models/settings/app_settings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tessavane {

class CardRepository;
class SearchRepository;
class SettingsRepository;

using SetOfflineArtworkStatuses = std::unordered_map<SetID, SetOfflineArtworkStatus>;

// What the catalog browser reads and writes of the database. Blocking calls that throw database errors; the browser
// runs them on worker threads.
class CatalogBrowserRepository {
public:
    virtual ~CatalogBrowserRepository() = default;

    virtual AppSettings loadSettings() = 0;
    virtual std::vector<Series> allSeries() = 0;
    virtual std::optional<Series> series(const SeriesID& id) = 0;
    virtual std::vector<ExpansionSet> sets(const SeriesID& seriesID) = 0;
    virtual std::vector<ExpansionSet> allSets() = 0;
    // Per set: its cards, those with stored artwork, with current visual features, and failed downloads.
    virtual SetOfflineArtworkStatuses offlineArtworkStatusBySet() = 0;
    virtual std::int64_t searchCatalogCardsCount(const SearchQuery& query) = 0;
    virtual std::vector<CatalogCardSummary> searchCatalogCards(const SearchQuery& query) = 0;
    // Remembers the page size for every paged screen; failures are swallowed.
    virtual void persistPageSize(std::int64_t size) = 0;
};

// The per-set offline-artwork counts, which need the visual-feature algorithm and version in use.
class CatalogOfflineArtworkStatusSource {
public:
    virtual ~CatalogOfflineArtworkStatusSource() = default;
    virtual SetOfflineArtworkStatuses statusBySet() = 0;
};

// The browser's reads forwarded to the repository interfaces that serve them. Holds its sources as long as it lives.
class FacadeCatalogBrowserRepository final : public CatalogBrowserRepository {
public:
    struct Sources {
        std::shared_ptr<CardRepository> cards;
        std::shared_ptr<SearchRepository> search;
        std::shared_ptr<SettingsRepository> settings;
        // None: no set has counts.
        std::shared_ptr<CatalogOfflineArtworkStatusSource> offlineArtwork;
    };

    explicit FacadeCatalogBrowserRepository(Sources sources);

    AppSettings loadSettings() override;
    std::vector<Series> allSeries() override;
    std::optional<Series> series(const SeriesID& id) override;
    std::vector<ExpansionSet> sets(const SeriesID& seriesID) override;
    std::vector<ExpansionSet> allSets() override;
    SetOfflineArtworkStatuses offlineArtworkStatusBySet() override;
    std::int64_t searchCatalogCardsCount(const SearchQuery& query) override;
    std::vector<CatalogCardSummary> searchCatalogCards(const SearchQuery& query) override;
    void persistPageSize(std::int64_t size) override;

private:
    Sources m_sources;
};

} // namespace tessavane
