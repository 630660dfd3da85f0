// Catalog builder over a warm cache: 25,000 generated cards in 200 sets of 10 series, every document already in the
// output folder's cache, so the run measures decoding, mapping, ingest, indexing, compaction and packaging, not the
// network (the API base points at a closed port). Counters: cards_per_s, peak_rss_mb (the process's peak resident
// size after the build, getrusage) and package_mb (the ZIP's size).
#include "catalog_builder/catalog_builder.h"
#include "catalog_builder/catalog_document_cache.h"
#include "ceilings.h"
#include "data/providers/tcgdex/client/tcgdex_endpoint.h"
#include "support/local_http_server.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using namespace tessavane;
using nlohmann::json;

// The card count has to be a multiple of the set count, here 125 cards a set; writeDocuments drops
// a remainder, and the build would then fail the count check.
constexpr int seriesCount = 10;
constexpr int setCount = 200;
constexpr int cardCount = 25'000;
// Nothing listens there: a document missing from the cache fails the run instead of reaching out.
constexpr char baseURL[] = "http://127.0.0.1:9/v2";

// Where each generated document goes, by the URL the builder asks for it at.
using DocumentSink = std::function<void(const std::string& url, const std::string& bytes)>;

DocumentSink cacheSink(const std::filesystem::path& cacheFolder)
{
    // The folder is captured by value: the caller passes a temporary path that is gone by the time
    // the sink is used.
    return [cacheFolder](const std::string& url, const std::string& bytes) {
        // The path follows from the full URL, so the documents have to be written with the same
        // base address that the builder is configured with, or it would not find them.
        const auto path = cacheFolder / CatalogDocumentCache::relativePath(url);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    };
}

// Cards shaped like the real API's: most are Pokémon with attacks, weaknesses and prices, the rest trainers and
// energies.
void writeDocuments(const DocumentSink& put, const std::string& base, int setTotal, int cardTotal)
{
    // Hands every document to the sink under its endpoint's URL. The same generator thus fills a
    // cache folder for one benchmark and a server's routes for the other.
    const auto language = CatalogLanguage::english;
    static const std::vector<std::string> names{"Pikachu", "Ho-Oh", "Farfetch’d", "Flabébé", "Latias δ",
                                                "Mewtwo",  "Eevee", "Chi-Yu",     "Gengar",  "Rayquaza"};
    static const std::vector<std::string> types{"Grass", "Fire", "Water", "Lightning", "Psychic", "Fighting"};
    // A fixed seed, so that runs on one build work on the same documents and their times can be
    // compared.
    std::mt19937 random(20240611);

    json series = json::array();
    for (int index = 0; index < seriesCount; ++index) {
        series.push_back({{"id", "s" + std::to_string(index)}, {"name", "Series " + std::to_string(index)}});
    }
    put(TCGdexEndpoint::series(language).url(base), series.dump());

    json sets = json::array();
    int card = 0;
    for (int setIndex = 0; setIndex < setTotal; ++setIndex) {
        const auto setID = "set" + std::to_string(setIndex);
        // Whole-number division: 25,000 cards in 200 sets give 125 each, 1,976 in 19 give 104. The
        // same size is stated in the card and set documents as the official count.
        const int size = cardTotal / setTotal;
        sets.push_back({{"id", setID}, {"name", "Set " + std::to_string(setIndex)}});
        json briefs = json::array();
        for (int number = 1; number <= size; ++number, ++card) {
            const auto cardID = setID + "-" + std::to_string(number);
            const auto& type = types[random() % types.size()];
            json document{
                {"id", cardID},
                {"localId", std::to_string(number)},
                {"name", names[random() % names.size()] + (random() % 5 == 0 ? " ex" : "")},
                {"image", "https://assets.tcgdex.net/en/" + setID + "/" + std::to_string(number)},
                {"rarity", "Common"},
                {"illustrator", "Artist " + std::to_string(random() % 400)},
                {"set",
                 {{"id", setID}, {"name", "Set " + std::to_string(setIndex)}, {"cardCount", {{"official", size}}}}},
                {"variants", {{"normal", true}, {"reverse", random() % 2 == 0}, {"holo", random() % 3 == 0}}},
                {"updated", "2024-05-01T12:00:00+02:00"},
                {"pricing",
                 {{"tcgplayer", {{"unit", "USD"}, {"normal", {{"lowPrice", 0.1}, {"marketPrice", 0.25}}}}},
                  {"cardmarket", {{"unit", "EUR"}, {"avg", 0.2}, {"trend", 0.3}}}}},
            };
            // About 85 cards in 100 take this branch and get the longer document, with attacks and
            // weaknesses to decode and map.
            if (random() % 100 < 85) {
                document["category"] = "Pokemon";
                // Runs from 30 to 320 in steps of 10.
                document["hp"] = 30 + static_cast<int>(random() % 30) * 10;
                document["types"] = {type};
                document["stage"] = "Basic";
                document["dexId"] = {static_cast<int>(random() % 1025 + 1)};
                // The outer braces make an array and the next pair an object, so this is a list
                // holding one attack. Dropping a pair would change the shape of the JSON.
                document["attacks"] = {{{"name", "Attack " + std::to_string(random() % 3000)},
                                        {"cost", {type, "Colorless"}},
                                        {"damage", 10 * static_cast<int>(1 + random() % 20)},
                                        {"effect", "Flip a coin. If heads, this attack does more."}}};
                document["weaknesses"] = {{{"type", types[random() % types.size()]}, {"value", "×2"}}};
                document["retreat"] = static_cast<int>(random() % 4);
            } else {
                document["category"] = "Trainer";
                document["trainerType"] = "Item";
                document["effect"] = "Draw 2 cards.";
            }
            put(TCGdexEndpoint::card(cardID, language).url(base), document.dump());
            // The name is read back from the finished document, so the set's short entry and the
            // card agree, including any " ex" added at random.
            briefs.push_back({{"id", cardID}, {"localId", std::to_string(number)}, {"name", document["name"]}});
        }
        json setDocument{{"id", setID},
                         {"name", "Set " + std::to_string(setIndex)},
                         {"releaseDate", "2020-02-07"},
                         {"cardCount", {{"official", size}, {"total", size}}},
                         {"serie", {{"id", "s" + std::to_string(setIndex % seriesCount)}}},
                         {"cards", briefs}};
        // Written after its cards because it carries their short entries, which are complete only
        // once the inner loop has ended.
        put(TCGdexEndpoint::set(setID, language).url(base), setDocument.dump());
    }
    put(TCGdexEndpoint::sets(language).url(base), sets.dump());
}

void BM_CatalogBuildFromCache(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / "tessavane-bench-catalog-builder";
    // Clears what an interrupted run may have left, so that the cache holds nothing but the
    // documents written next.
    std::filesystem::remove_all(folder);
    writeDocuments(cacheSink(folder / CatalogBuilder::cacheFolderName), baseURL, setCount, cardCount);

    CatalogBuilderOptions options;
    options.outputFolder = folder;
    options.maximumRequestsPerSecond = 1000;
    // The third argument is the number of attempts: with one, a document missing from the cache
    // fails the build without further tries. No throttle is set, so pacing does not enter the
    // measured time.
    const TCGdexConfiguration configuration(baseURL, 1, 1, CatalogDuration(0), TCGdexThrottlePolicy::unthrottled(),
                                            "Tessavane benchmark");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = CatalogBuilder(options, configuration).build(CancellationToken());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Just the build counts. Writing the 25,000 cards came before the loop, and the checks and
        // counters follow after the clock has been read.
        state.SetIterationTime(seconds);
        // Both halves are needed: the card count shows that nothing was dropped, and zero requests
        // that nothing was asked of the network.
        if (result.cardCount != cardCount || result.requests != 0) {
            bench::failWrongResult(state, "the build did not come wholly from the cache");
            break;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["cards"] = static_cast<double>(result.cardCount);
        state.counters["cards_per_s"] = result.cardCount / seconds;
        // Linux reports this in kilobytes, so dividing by 1024 gives mebibytes. It is the peak of
        // the whole process so far, so generating the documents and any benchmark run earlier
        // count too.
        state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        // Decimal megabytes, unlike the memory figure. The package lies in the output folder,
        // which therefore must not be removed before this.
        state.counters["package_mb"] = static_cast<double>(std::filesystem::file_size(result.packagePath)) / 1e6;
    }
    // Reached after a failed check as well, since that leaves the loop with a break.
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_CatalogBuildFromCache)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A first build at the builder's default pace from a card API on 127.0.0.1 that answers every document after 100 ms,
// about as a distant public server does: 2,000 documents (the series and set lists, 19 sets, 1,976 cards). A whole
// English catalog is about 23,766 documents, so 20 minutes' share of it is 101 s. Counters: documents, documents_per_s.
void BM_CatalogFirstBuildAtTheDefaultPace(benchmark::State& state)
{
    using namespace std::chrono_literals;
    // 1,976 cards are 19 sets of 104 with nothing left over, as the count check after the build
    // needs.
    constexpr int pacedSets = 19;
    constexpr int pacedCards = 1976;
    testing::LocalHTTPServer server;
    server.start();
    const auto base = server.url("/v2");
    std::int64_t documents = 0;
    const auto origin = server.url("");
    writeDocuments(
        [&](const std::string& url, const std::string& bytes) {
            // Cutting the origin off leaves the path to route, which starts with /v2. The handler
            // keeps its own copy of the bytes, because the string passed in is a temporary that
            // ends with the call.
            server.route("GET", url.substr(origin.size()), [bytes](const testing::LocalHTTPRequest&) {
                // One after another, some 2,000 answers would take about 200 s, so a shorter build
                // must have had requests overlapping.
                std::this_thread::sleep_for(100ms);
                return testing::LocalHTTPResponse::text(bytes);
            });
            ++documents;
        },
        base, pacedSets, pacedCards);
    const auto folder = std::filesystem::temp_directory_path() / "tessavane-bench-catalog-builder-paced";
    for (auto _ : state) {
        // Done inside the loop and before the build, so that it starts with an empty cache and has
        // to fetch its documents.
        std::filesystem::remove_all(folder);
        CatalogBuilderOptions options;
        options.outputFolder = folder;
        // Attempts and throttle are the defaults here, unlike in the cached benchmark, since the
        // pace they lead to is what is measured.
        const auto configuration = TCGdexConfiguration(base, 20, TCGdexConfiguration::defaultMaximumAttempts,
                                                       CatalogDuration(0), options.throttle(), "Tessavane benchmark");
        const auto start = std::chrono::steady_clock::now();
        const auto result = CatalogBuilder(options, configuration).build(CancellationToken());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (result.cardCount != pacedCards) {
            bench::failWrongResult(state, "the build did not fetch every card");
            break;
        }
        // Counted by the builder, not taken from the number of routes, so the rate reflects what
        // was really requested.
        state.counters["documents"] = static_cast<double>(result.requests);
        state.counters["documents_per_s"] = static_cast<double>(result.requests) / seconds;
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_CatalogFirstBuildAtTheDefaultPace)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
