#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/storage/storage_path.h"
#include "installed_catalog_artwork.h"
#include "models/catalog/text_normalizer.h"
#include "models/recognition/recognition_match_category.h"
#include "recognition_bench.h"
#include "recognition_fixture.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"
#include "services/recognition/engine/candidate_discovery_rules.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/local_visual_card_recognition_service.h"
#include "support/real_catalog/installed_real_catalog.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessavane {

// ---- The two catalogs a collector may have: none of the artwork yet, or all of it ----

namespace {

// What the storage says while it exists: the first refusal through each link, as the application's log says it.
class RecognitionBenchStorageLines {
public:
    RecognitionBenchStorageLines()
        : m_token(AppLogger::addObserver([lines = m_lines](const AppLogRecord& record) {
            if (record.message.starts_with("[Storage]")) {
                std::lock_guard lock(lines->mutex);
                lines->said.push_back(record.message);
            }
        }))
    {
    }
    ~RecognitionBenchStorageLines() { AppLogger::removeObserver(m_token); }
    RecognitionBenchStorageLines(const RecognitionBenchStorageLines&) = delete;
    RecognitionBenchStorageLines& operator=(const RecognitionBenchStorageLines&) = delete;

    void print() const
    {
        std::lock_guard lock(m_lines->mutex);
        for (const auto& line : m_lines->said) {
            std::printf("  %s\n", line.c_str());
        }
    }

private:
    struct Lines {
        std::mutex mutex;
        std::vector<std::string> said;
    };
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
    int m_token;
};

// ---- Every photo's outcome, for comparing runs ----

// With TESSAVANE_RECOGNITION_RESULTS naming a file, one line per photo is added to it: the set, the row, the photo,
// its card, the first candidate, its grade and whether the outline found lay on the card's true corners ("-" where
// none are known), tab-separated; two runs' files compare photo by photo.
void recognitionBenchWriteResults(const std::string& set, const char* rowName,
                                  const std::vector<RecognitionBenchSample>& samples)
{
    const char* file = std::getenv("TESSAVANE_RECOGNITION_RESULTS");
    if (!file || !*file) {
        return;
    }
    std::ofstream out(file, std::ios::app);
    for (const auto& sample : samples) {
        out << set << '\t' << rowName << '\t' << sample.face.file.filename().string() << '\t' << sample.face.cardID
            << '\t' << (sample.candidates.empty() ? "-" : sample.candidates.front()) << '\t'
            << toString(sample.category) << '\t'
            << (sample.outlineOnCard ? (*sample.outlineOnCard ? "on" : "off") : "-") << '\n';
    }
}

} // namespace

// ---- Half the artwork, as while the pictures download ----

namespace {

// The half catalog is drawn under a name of this process's own and put in place whole, so a run beside it never reads
// one half made.
void recognitionBenchDrawHalfArtwork(const std::filesystem::path& everyRoot, const std::filesystem::path& databaseFile,
                                     const std::filesystem::path& half)
{
    namespace fs = std::filesystem;
    fs::remove_all(half);
    fs::create_directories(half);
    bench::backUpCatalog(databaseFile, half / "catalog.sqlite");
    std::set<std::string> dropped;
    {
        SQLiteDatabase database(half / "catalog.sqlite");
        database.open();
        const auto ids =
            database.query("SELECT id FROM cards ORDER BY id;", {}, [](SQLiteStatement& row) { return row.string(0); });
        for (std::size_t index = 1; index < ids.size(); index += 2) {
            dropped.insert(ids[index]);
        }
        database.transaction([&] {
            for (const auto& id : dropped) {
                database.run("DELETE FROM image_features WHERE card_id = ?;", bindValues(id));
                database.run("DELETE FROM card_images WHERE card_id = ?;", bindValues(id));
            }
        });
        database.checkpointWAL();
    }
    const auto cards = everyRoot / "Images" / "Cards";
    for (auto entry = fs::recursive_directory_iterator(everyRoot / "Images");
         entry != fs::recursive_directory_iterator(); ++entry) {
        if (entry->path().parent_path() == cards && dropped.contains(entry->path().filename().string())) {
            entry.disable_recursion_pending();
            continue;
        }
        const auto target = half / fs::relative(entry->path(), everyRoot);
        if (entry->is_directory()) {
            fs::create_directories(target);
        } else if (entry->is_regular_file()) {
            fs::create_hard_link(entry->path(), target);
        }
    }
}

} // namespace

// A storage root with every printing's artwork, copied with every second card (by identifier) left without its
// picture and print: what a collector's catalog holds while its pictures download. Made once beside the root and
// reused; the pictures kept are hard links, since a link out of the storage folder would be refused. Runs measure
// working copies, so the catalog it is made from changes only when it is made again.
std::filesystem::path recognitionBenchHalfArtwork(const std::filesystem::path& everyRoot,
                                                  const std::filesystem::path& databaseFile)
{
    namespace fs = std::filesystem;
    const auto half = everyRoot.parent_path() / (everyRoot.filename().string() + "-half-artwork");
    const auto stampName = "half-artwork.done";
    const auto source =
        fmt::format("{} {}", fs::file_size(databaseFile), fs::last_write_time(databaseFile).time_since_epoch().count());
    const auto madeFrom = [&](const fs::path& folder) {
        std::ifstream stamped(folder / stampName);
        std::string made;
        return std::getline(stamped, made) && made == source;
    };
    if (madeFrom(half)) {
        return half;
    }
    const auto drawing = fs::path(half.string() + fmt::format(".drawing-{}", ::getpid()));
    recognitionBenchDrawHalfArtwork(everyRoot, databaseFile, drawing);
    std::ofstream(drawing / stampName) << source << "\n";
    // Another run may have put its own in place meanwhile: either is the same catalog.
    std::error_code error;
    if (!madeFrom(half)) {
        fs::remove_all(half, error);
        fs::rename(drawing, half, error);
    }
    fs::remove_all(drawing, error);
    if (!madeFrom(half)) {
        throw std::runtime_error("the catalog with half the artwork could not be put in place at " + half.string());
    }
    return half;
}

RecognitionBenchWorkingRoot::RecognitionBenchWorkingRoot(const std::filesystem::path& storageRoot,
                                                         const std::filesystem::path& databaseFile)
    : m_root(std::filesystem::temp_directory_path() /
             fmt::format("tessavane-bench-working-{}-{}", ::getpid(), std::random_device{}()))
{
    namespace fs = std::filesystem;
    fs::create_directories(m_root);
    bench::backUpCatalog(databaseFile, m_root / "catalog.sqlite");
    // The link names its folder from the root: a relative one would be read from the copy's folder and lead nowhere.
    const auto absoluteRoot = fs::absolute(storageRoot);
    std::error_code ignored;
    if (fs::is_directory(absoluteRoot / "Images", ignored)) {
        fs::create_directory_symlink(absoluteRoot / "Images", m_root / "Images");
    }
    if (fs::is_directory(absoluteRoot / "Recognition", ignored)) {
        fs::copy(absoluteRoot / "Recognition", m_root / "Recognition", fs::copy_options::recursive);
    }
}

RecognitionBenchWorkingRoot::~RecognitionBenchWorkingRoot()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

// TESSAVANE_RECOGNITION_ARTWORK keeps one row: "none", "half" or "every"; all three by default.
std::vector<RecognitionBenchArtworkRow> recognitionBenchArtworkRows()
{
    const char* text = std::getenv("TESSAVANE_RECOGNITION_ARTWORK");
    const std::string_view kept = text ? text : "";
    const RecognitionBenchArtworkRow none{};
    const RecognitionBenchArtworkRow half{.artwork = bench::RecognitionArtwork::everyCard, .half = true};
    const RecognitionBenchArtworkRow every{.artwork = bench::RecognitionArtwork::everyCard};
    if (kept == "none") {
        return {none};
    }
    if (kept == "half") {
        return {half};
    }
    if (kept == "every") {
        return {every};
    }
    return {none, half, every};
}

namespace {

// A row is named after what its catalog holds, whatever it was made as: a catalog handed with its pictures is no
// catalog without artwork.
std::string recognitionBenchHeldName(const RecognitionBenchRow& row)
{
    if (row.picturedCards == 0) {
        return "no artwork";
    }
    if (row.halfArtwork) {
        return "half artwork";
    }
    if (row.artwork == bench::RecognitionArtwork::everyCard || row.picturedCards >= row.catalogCards) {
        return "with artwork";
    }
    return fmt::format("artwork of {} of {} cards", row.picturedCards, row.catalogCards);
}

void recognitionBenchPrintArtwork(const RecognitionBenchRow& row)
{
    if (row.install) {
        std::printf("artwork: %zu printings drawn and installed as downloads, %lld prints made by the index step in "
                    "%.0f s (%llu reads refused by the storage)\n",
                    row.install->cards, static_cast<long long>(row.install->prints), row.install->buildSeconds,
                    static_cast<unsigned long long>(row.install->refusedReads));
    }
    std::printf("reads refused by the storage while recognising: %llu\n",
                static_cast<unsigned long long>(row.refusedReads));
}

} // namespace

bool recognitionBenchPrintLimits(const RecognitionBenchRow& row)
{
    const auto limits = row.limits();
    const auto& tally = row.verdict.tally;
    const auto topOne = tally.share(tally.topOne);
    const auto wrongStrong = tally.share(tally.wrongStrong);
    const bool fast = row.verdict.medianRatio <= limits.speedCeiling;
    const bool right = topOne >= limits.topOneFloor;
    const bool sure = wrongStrong <= limits.wrongStrongCeiling;
    std::printf("%s: ceiling: median photo to top = %.2f x the median plain pass (at most %.1f): %s\n", row.name(),
                row.verdict.medianRatio, limits.speedCeiling, fast ? "met" : "MISSED");
    std::printf("%s: floor: top-1 exact %.1f %% (at least %.0f %%): %s\n", row.name(), topOne, limits.topOneFloor,
                right ? "met" : "MISSED");
    std::printf("%s: ceiling: wrong strong firsts %.1f %% (at most %.0f %%): %s\n", row.name(), wrongStrong,
                limits.wrongStrongCeiling, sure ? "met" : "MISSED");
    if (!(fast && right && sure)) {
        bench::noteMissedCeiling();
    }
    return fast && right && sure;
}

namespace {

// The index's print search against today's scan of every stored print, on the same photos.
void recognitionBenchPrintSearches(const RecognitionBenchRow& row)
{
    std::vector<double> index;
    std::vector<double> scan;
    std::size_t scanned = 0;
    std::size_t found = 0;
    std::size_t sameNearest = 0;
    for (const auto& sample : row.samples) {
        if (sample.searches) {
            index.push_back(sample.searches->indexMS);
            scan.push_back(sample.searches->scanMS);
            scanned += sample.searches->scanned;
            found += sample.searches->foundByIndex;
            sameNearest += sample.searches->sameNearest ? 1 : 0;
        }
    }
    if (index.empty()) {
        return;
    }
    std::printf("%s: print search of the %lld nearest, %zu photos: the index %.2f ms median (p95 %.2f), every print "
                "scanned %.1f ms median (p95 %.1f); the index found %.1f %% of the scan's neighbours and the same "
                "nearest for %zu\n",
                row.name(), static_cast<long long>(CandidateDiscoveryRules::neighborLimit(0)), index.size(),
                recognitionBenchPercentile(index, 0.5), recognitionBenchPercentile(index, 0.95),
                recognitionBenchPercentile(scan, 0.5), recognitionBenchPercentile(scan, 0.95),
                scanned == 0 ? 100.0 : 100.0 * static_cast<double>(found) / static_cast<double>(scanned), sameNearest);
}

// A row that compared no photo, or was handed pictures and compared none of them with a photo, measured nothing it
// stands for: its figures would pass for a measure.
bool recognitionBenchPrintCompared(const RecognitionBenchRow& row)
{
    const auto scanned = std::ranges::count_if(row.samples, [](const auto& sample) { return sample.error.empty(); });
    std::size_t pictures = 0;
    for (const auto& sample : row.samples) {
        pictures += sample.picturesCompared;
    }
    const bool photos = scanned > 0;
    const bool handedPictures = row.picturedCards == 0 || pictures > 0;
    std::printf("%s: photos compared %lld of %zu (at least one): %s; pictures compared %zu, of %lld cards pictured (at "
                "least one when any is): %s\n",
                row.name(), static_cast<long long>(scanned), row.samples.size(), photos ? "met" : "MISSED", pictures,
                static_cast<long long>(row.picturedCards), handedPictures ? "met" : "MISSED");
    if (!photos || !handedPictures) {
        bench::noteMissedCeiling();
    }
    return photos && handedPictures;
}

// Per row, the misses whose reads already singled out the card: none may be lost in parsing, fetching or ranking, and
// nothing may be wrongly sure.
void recognitionBenchPrintReadButLostRows(const std::vector<RecognitionBenchRow>& rows, const char* title)
{
    for (const auto& row : rows) {
        std::printf("%s, %s: read but lost %zu (at most 0): %s; wrong strong %zu (at most 0): %s\n", title, row.name(),
                    row.verdict.readButLost, row.verdict.readButLost == 0 ? "met" : "MISSED",
                    row.verdict.tally.wrongStrong, row.verdict.tally.wrongStrong == 0 ? "met" : "MISSED");
        if (row.verdict.readButLost != 0 || row.verdict.tally.wrongStrong != 0) {
            bench::noteMissedCeiling();
        }
    }
}

} // namespace

// Both rows side by side: what a collector without artwork and one with all of it get from the same photos.
void recognitionBenchPrintRows(const std::vector<RecognitionBenchRow>& rows, const char* title, bool heldToLimits)
{
    std::printf("\n%s, both catalogs     faces   top-1 exact   top-5   wrong strong   median ms   cold first ms   "
                "plain passes   search ms   prints   refused reads\n",
                title);
    for (const auto& row : rows) {
        const auto& tally = row.verdict.tally;
        const auto median = [&](auto value) {
            return recognitionBenchPercentile(recognitionBenchValues(row.samples, value), 0.5);
        };
        std::printf("  %-28s %5zu   %9.1f %%  %5.1f %%  %4zu (%4.1f %%)  %9.1f   %13.1f   %12.2f   %9.1f   %6lld   "
                    "%13llu\n",
                    row.name(), tally.count, tally.share(tally.topOne), tally.share(tally.topFive), tally.wrongStrong,
                    tally.share(tally.wrongStrong), median([](const auto& s) { return s.totalMS(); }),
                    recognitionBenchColdFirstMS(row.coldFirst), row.verdict.medianRatio,
                    median([](const auto& s) { return s.metrics.searchMS; }),
                    static_cast<long long>(row.install ? row.install->prints : 0),
                    static_cast<unsigned long long>(row.refusedReads));
    }
    for (const auto& row : rows) {
        if (heldToLimits) {
            recognitionBenchPrintLimits(row);
        }
        recognitionBenchPrintCompared(row);
        recognitionBenchPrintSearches(row);
        recognitionBenchPrintUpkeep(row.name(), row.upkeep);
    }
    recognitionBenchPrintReadButLostRows(rows, title);
    std::printf("\n");
}

// One row: the faces recognised against one storage root, reported as it ends.
void recognitionBenchMeasureRow(RecognitionBenchRow& row, RecognitionBenchStack& stack,
                                const std::vector<RecognitionFace>& faces, const std::string& heading)
{
    const RecognitionBenchStorageLines said;
    ArtworkStore holdings(*stack.database);
    row.catalogCards = holdings.catalogCardCount();
    row.picturedCards = holdings.countCardsWithLocalImages();
    row.held = recognitionBenchHeldName(row);
    const auto refusedBefore = StoragePath::refusedOutsideCount();
    auto scans = recognitionBenchRun(stack, faces);
    row.samples = std::move(scans.warm);
    row.coldFirst = std::move(scans.coldFirst);
    row.upkeep = recognitionBenchUpkeep(stack, row.samples);
    row.upkeep.graphSettledMS = scans.graphSettledMS;
    row.refusedReads = StoragePath::refusedOutsideCount() - refusedBefore;
    std::printf("\n%s, %s, one core\n", heading.c_str(), row.name());
    recognitionBenchPrintArtwork(row);
    std::printf("prints stored: %lld\n", static_cast<long long>(ArtworkStore(*stack.database)
                                                                    .countWholeFeatures(stack.similarity->algorithm(),
                                                                                        stack.similarity->version())));
    said.print();
    row.verdict = recognitionBenchReport(row.samples, row.coldFirst, *stack.database);
    recognitionBenchWriteResults(heading, row.name(), row.samples);
}

void recognitionBenchRowCounters(benchmark::State& state, const std::vector<RecognitionBenchRow>& rows)
{
    for (const auto& row : rows) {
        const std::string prefix = row.artwork == bench::RecognitionArtwork::none ? "" : "artwork_";
        recognitionBenchCounters(state, row.samples, row.coldFirst, row.verdict, prefix);
        state.counters[prefix + "after_index_build_per_median"] =
            recognitionBenchUpkeepRatio(row.upkeep.afterIndexBuild, row.upkeep.medianMS);
        state.counters[prefix + "after_memory_pressure_per_median"] =
            recognitionBenchUpkeepRatio(row.upkeep.afterMemoryPressure, row.upkeep.medianMS);
    }
}

} // namespace tessavane
