// The catalog browser's two costs per control change: the engine's snapshot on the UI thread over 200 series and
// 1,000 sets with a 100-card page (target: well under a 16 ms frame), and the card search's count and page read
// through the browser's repository on a generated catalog of 25,000 cards in 300 sets.
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/text/localized_comparison.h"
#include "generated_catalog_rows.h"
#include "sample_median.h"
#include "scratch_database.h"
#include "services/catalog_browser/artwork_store_offline_artwork_status_source.h"
#include "services/catalog_browser/catalog_browser_engine.h"
#include "services/catalog_browser/catalog_browser_repository.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

struct BrowserInput {
    std::vector<Series> series;
    std::vector<ExpansionSet> sets;
    std::vector<CatalogCardSummary> cards;
};

const BrowserInput& browserInput()
{
    // Built once, on the first call, and read-only afterwards. engineSnapshot asks for it before
    // its loop, so the building is not timed and its five cases work on the same rows.
    static const BrowserInput input = [] {
        BrowserInput result;
        const std::vector<std::string> words{"Evolving", "Skies", "Paldéa", "Obsidian", "Flames", "Champion’s",
                                             "Path",     "Crown", "Zenith", "Lost",     "Origin", "Fusion"};
        // The fixed seed and the plain modulo, rather than a library distribution, keep the
        // sequence of numbers the same from run to run and between standard libraries.
        std::mt19937 random(7);
        for (int index = 0; index < 200; ++index) {
            Series series;
            series.id = SeriesID("series." + std::to_string(index));
            series.name = words[index % words.size()] + " Series " + std::to_string(index);
            // Series 0, 3, 6 and so on get no start date, so sorting and grouping also meet
            // missing dates. The others fall in 1999 to 2023.
            if (index % 3 != 0) {
                series.startDate = ISO8601::date(std::to_string(1999 + index % 25) + "-03-01");
            }
            // Agrees with the sets made below: 1,000 sets dealt out over 200 series are five to a
            // series.
            series.setCount = 5;
            series.cardCount = 100 + index;
            result.series.push_back(std::move(series));
        }
        for (int index = 0; index < 1000; ++index) {
            ExpansionSet set;
            set.id = SetID("set." + std::to_string(index));
            // Set 7, 207, 407, 607 and 807 all belong to series 7. The name is copied from the
            // same series as the id, so the two agree.
            set.seriesID = result.series[static_cast<std::size_t>(index % 200)].id;
            set.seriesName = result.series[static_cast<std::size_t>(index % 200)].name;
            // The two words may repeat from set to set; the index at the end keeps the names
            // distinct.
            set.name =
                words[random() % words.size()] + " " + words[random() % words.size()] + " " + std::to_string(index);
            set.providerName = set.name;
            set.setCode = "S" + std::to_string(index);
            // Every tenth set is undated. The month stays between 1 and 9 because a single 0 is
            // put before it: index 13 gives 2012-05-15.
            if (index % 10 != 0) {
                set.releaseDate =
                    ISO8601::date(std::to_string(1999 + index % 25) + "-0" + std::to_string(1 + index % 9) + "-15");
            }
            set.localCardCount = static_cast<std::int64_t>(random() % 300);
            result.sets.push_back(std::move(set));
        }
        for (int index = 0; index < 100; ++index) {
            // The reference stays valid because the list of sets no longer grows at this point.
            const auto& set = result.sets[static_cast<std::size_t>(random() % result.sets.size())];
            CatalogCardSummary card;
            card.id = CardID("card." + std::to_string(index));
            // The search text of case 1 is the lower-case form of this name, so it fits all 100
            // cards of the page.
            card.name = "Pikachu " + std::to_string(index);
            card.collectorNumber = std::to_string(index + 1);
            card.setID = set.id;
            card.setName = set.name;
            card.seriesName = set.seriesName;
            result.cards.push_back(std::move(card));
        }
        return result;
    }();
    return input;
}

constexpr double snapshotFrameMillisecondsCeiling = 16;

// Arguments: 0 no search (the set list by year), 1 a search that matches the page's cards, 2 a year query,
// 3 a year filter with a title sort, 4 no search with both lists by title.
void engineSnapshot(benchmark::State& state)
{
    const auto& input = browserInput();
    CatalogBrowserRequest request;
    switch (state.range(0)) {
    case 1:
        request.text = "pikachu";
        break;
    case 2:
        request.text = "2011";
        break;
    case 3:
        // The dates repeat every 25 sets, so 40 of the 1,000 sets are released in 2010 (11, 36, 61
        // and so on), none of them among the undated ones.
        request.filters.year = 2010;
        request.setSort = CatalogSetSort::title;
        request.seriesSort = CatalogSeriesSort::title;
        break;
    case 4:
        request.setSort = CatalogSetSort::title;
        request.seriesSort = CatalogSeriesSort::title;
        break;
    default:
        break;
    }
    // The passes are timed here as well as by the framework, because the ceiling is checked
    // against their median, which a few slow passes barely move.
    std::vector<double> snapshotSeconds;
    for (auto _ : state) {
        snapshotSeconds.push_back(bench::secondsTaken([&] {
            benchmark::DoNotOptimize(CatalogBrowserEngine::snapshot(input.series, input.sets, input.cards, request));
        }));
    }
    // A frame is the most it may take.
    bench::CeilingVerdict(state).atMost("the snapshot", bench::median(snapshotSeconds) * 1000,
                                        snapshotFrameMillisecondsCeiling, " ms");
}
BENCHMARK(engineSnapshot)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

constexpr int seriesCount = 12;
constexpr int setCount = 300;
constexpr int cardCount = 25'000;

class BrowserCatalog : public bench::ScratchDatabase {
public:
    BrowserCatalog()
        : ScratchDatabase("catalog-browser")
    {
        const std::vector<std::string> names{"Pikachu", "Raichu",  "Charizard", "Charmander", "Eevee",
                                             "Umbreon", "Flabébé", "Mr. Mime",  "Ho-Oh",      "Farfetch’d",
                                             "Snorlax", "Gengar",  "Mewtwo",    "Lugia V",    "Nest Ball"};
        std::mt19937 random(42);
        // One transaction for more than 25,000 inserts; outside it SQLite would commit each
        // statement by itself. Series go in before the sets that name them, and sets before their
        // cards.
        database->transaction([&] {
            bench::insertNumberedSeries(*database, seriesCount);
            for (int set = 0; set < setCount; ++set) {
                database->run("INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date) "
                              "VALUES (?, 'tcgdex', ?, ?, ?, ?);",
                              [&](SQLiteStatement& statement) {
                                  statement.bind("set." + std::to_string(set), 1);
                                  statement.bind(std::to_string(set), 2);
                                  // Taken with the year below, this gives each series one set a
                                  // year: the remainder by 12 picks the series and the quotient by
                                  // 12 the year, from 1999 to 2023 for set 299.
                                  statement.bind("series." + std::to_string(set % seriesCount), 3);
                                  statement.bind("Expansion " + std::to_string(set), 4);
                                  statement.bind(std::to_string(1999 + set / 12) + "-06-15", 5);
                              });
            }
            for (int card = 0; card < cardCount; ++card) {
                database->run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, "
                              "collector_number, supertype, created_at, updated_at) VALUES (?, 'tcgdex', ?, ?, ?, ?, "
                              "'Pokemon', '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                              [&](SQLiteStatement& statement) {
                                  statement.bind("card." + std::to_string(card), 1);
                                  statement.bind(std::to_string(card), 2);
                                  // Cards are dealt over the sets in turn, and the collector
                                  // number counts the rounds, so no set has the same number twice.
                                  // Card 12345 is number 42 of set 45. Sets 0 to 99 end with 84
                                  // cards, the rest with 83.
                                  statement.bind("set." + std::to_string(card % setCount), 3);
                                  statement.bind(names[random() % names.size()], 4);
                                  statement.bind(std::to_string(card / setCount + 1), 5);
                              });
            }
        });
        // Has to come after the inserts, which write the card rows with plain SQL, and before the
        // first search, which reads the index.
        CatalogStore(*database).repairEmptyCardsSearchIndex();
        catalogStore = std::make_shared<CatalogStore>(*database);
        settingsStore = std::make_shared<SettingsStore>(*database);
        repository = std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
        browser = std::make_shared<FacadeCatalogBrowserRepository>(FacadeCatalogBrowserRepository::Sources{
            repository->catalog(), catalogStore, repository->settings(),
            std::make_shared<ArtworkStoreOfflineArtworkStatusSource>(
                database, std::make_shared<HueGradientGridSimilarityProvider>())});
    }

    // Members are destroyed before the base class, so these stores and repositories are released
    // before the scratch database is torn down.
    std::shared_ptr<CatalogStore> catalogStore;
    std::shared_ptr<SettingsStore> settingsStore;
    std::shared_ptr<SQLiteCardRepository> repository;
    std::shared_ptr<FacadeCatalogBrowserRepository> browser;
};

BrowserCatalog& browserCatalog()
{
    // Filled on the first call, so a run filtered to the other benchmarks does not pay for 25,000
    // cards.
    static BrowserCatalog instance;
    return instance;
}

// What one card refresh reads: the settings, the count, then the page. Arguments: the text, by index below; the
// series scope when the second argument is 1.
void cardSearchPageWithCount(benchmark::State& state)
{
    // The state's first argument indexes this list, so a new text belongs at the end. The last one
    // is written without the accents that the generated name Flabébé has, and the third is a
    // number that also occurs as a collector number.
    static const std::vector<std::string> texts{"Pikachu", "char", "12", "flabebe"};
    auto& catalog = browserCatalog();
    SearchQuery query;
    query.text = texts[static_cast<std::size_t>(state.range(0))];
    if (state.range(1) == 1) {
        // Series 3 holds the 25 sets whose number leaves 3 when divided by 12, together 2,084 of
        // the 25,000 cards.
        query.seriesID = SeriesID("series.3");
    }
    query.limit = 25;
    std::int64_t count = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalog.browser->loadSettings());
        count = catalog.browser->searchCatalogCardsCount(query);
        // With 25 cards to a page this reads the third page. With fewer than 50 matches the offset
        // is the count itself, so 30 matches give offset 30 and a read past the last match.
        query.offset = static_cast<int>(std::min<std::int64_t>(count, 50));
        benchmark::DoNotOptimize(catalog.browser->searchCatalogCards(query));
    }
    state.SetLabel(query.text + (query.seriesID ? " in one series" : ""));
    // The count of the last pass. It tells a quick search from one that matched little.
    state.counters["matches"] = static_cast<double>(count);
}
BENCHMARK(cardSearchPageWithCount)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The name order's two forms, per name: a sort key, and one comparison.
void nameSortKey(benchmark::State& state)
{
    // A key is built once per name and can then be compared many times, while the comparison below
    // is paid for every pair a sort looks at.
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessavane::Text::localizedCaseInsensitiveSortKey("Evolving Skies 123"));
    }
}
BENCHMARK(nameSortKey);

void nameComparison(benchmark::State& state)
{
    // Apart from case the two names differ in their last character alone, so no earlier difference
    // can settle the comparison.
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tessavane::Text::localizedCaseInsensitiveCompare("Evolving Skies 123", "evolving skies 124"));
    }
}
BENCHMARK(nameComparison);

} // namespace
