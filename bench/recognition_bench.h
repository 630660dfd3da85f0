#pragma once

#include "data/database/sqlite_database.h"
#include "models/recognition/recognition_match_category.h"
#include "models/recognition/recognition_stage_metrics.h"
#include "models/scanning/frame_geometry.h"
#include "recognition_bench_stack.h"
#include "recognition_fixture.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the recognition benchmark's files share: one photo's measured sample, the figures a row is held to and
// reports, and the rows against each catalog.
namespace tessavane {

using bench::RecognitionFace;

inline constexpr double recognitionBenchSpeedCeiling = 3.0;
inline constexpr double recognitionBenchTopOneFloor = 90.0;
inline constexpr double recognitionBenchWrongStrongCeiling = 1.0;

// One photo's print search both ways, for the same query and limit.
struct RecognitionBenchSearches {
    double indexMS = 0;
    double scanMS = 0;
    // Of the scan's neighbours, those the index found too; and whether both put the same card first.
    std::size_t scanned = 0;
    std::size_t foundByIndex = 0;
    bool sameNearest = false;
};

struct RecognitionBenchSample {
    RecognitionFace face;
    std::string row;
    std::string family;
    std::string era;
    double extractionMS = 0;
    double enrichmentMS = 0;
    double plainPassMS = 0;
    // The service's own Tesseract passes over this photo and the time they took.
    int tesseractPasses = 0;
    double tesseractMS = 0;
    RecognitionStageMetrics metrics;
    // The result's candidates, best first.
    std::vector<std::string> candidates;
    RecognitionMatchCategory category = RecognitionMatchCategory::none;
    double confidence = 0;
    // Of the candidates, those whose picture was compared with the photo.
    std::size_t picturesCompared = 0;
    std::string read;
    std::optional<std::string> readName;
    std::optional<std::int64_t> readHP;
    std::optional<std::string> readNumber;
    std::optional<std::string> readTotal;
    std::vector<std::string> readAttacks;
    bool outlineFound = false;
    // Whether the outline straightened lies on the card's true corners, where the truth gives them.
    std::optional<bool> outlineOnCard;
    // Whether the card was straightened the way up it is printed, where the truth gives its corners in its own order.
    std::optional<bool> upright;
    // The print search of the index beside today's scan of every stored print, for the same photo, where prints are
    // stored.
    std::optional<RecognitionBenchSearches> searches;
    std::string error;

    double totalMS() const { return extractionMS + enrichmentMS; }
    // Where the face's own card stands among the candidates, from 1; none when it is not among them.
    std::optional<std::size_t> placeOfCard() const
    {
        const auto found = std::find(candidates.begin(), candidates.end(), face.cardID);
        return found == candidates.end() ? std::nullopt
                                         : std::optional(static_cast<std::size_t>(found - candidates.begin()) + 1);
    }
    bool topOne() const { return placeOfCard() == 1; }
    bool topFive() const { return placeOfCard().value_or(6) <= 5; }
    bool wrongStrong() const
    {
        return !candidates.empty() && !topOne() && category == RecognitionMatchCategory::strong;
    }
};

std::string recognitionBenchShown(const std::optional<std::string>& value);

std::int64_t recognitionBenchUprightTurns(const std::array<FramePoint, 4>& truth);

double recognitionBenchPercentile(std::vector<double> values, double share);

template <typename Value>
std::vector<double> recognitionBenchValues(const std::vector<RecognitionBenchSample>& samples, Value value)
{
    std::vector<double> values;
    for (const auto& sample : samples) {
        if (sample.error.empty()) {
            values.push_back(value(sample));
        }
    }
    return values;
}

struct RecognitionBenchTally {
    std::size_t count = 0;
    std::size_t topOne = 0;
    std::size_t topFive = 0;
    std::size_t wrongStrong = 0;
    std::size_t failed = 0;
    // Of the faces whose truth gives the card's corners, those whose straightened outline lies on them.
    std::size_t withCorners = 0;
    std::size_t outlineOnCard = 0;

    void add(const RecognitionBenchSample& sample)
    {
        ++count;
        topOne += sample.topOne() ? 1 : 0;
        topFive += sample.topFive() ? 1 : 0;
        wrongStrong += sample.wrongStrong() ? 1 : 0;
        failed += sample.error.empty() ? 0 : 1;
        withCorners += sample.outlineOnCard ? 1 : 0;
        outlineOnCard += sample.outlineOnCard.value_or(false) ? 1 : 0;
    }
    double share(std::size_t part) const
    {
        return count == 0 ? 0 : 100.0 * static_cast<double>(part) / static_cast<double>(count);
    }
};

std::string recognitionBenchNumberKey(std::string number);

// Whether the miss's own card was among the result's candidates and at which place.
std::string recognitionBenchFetchOf(const RecognitionBenchSample& sample);

std::size_t recognitionBenchPrintReadButLost(const std::vector<RecognitionBenchSample>& samples,
                                             SQLiteDatabase& database);

struct RecognitionBenchScans {
    // The first face scanned while the recognisers, the symbol templates and the caches are still cold; it is
    // scanned again among the warm ones.
    std::optional<RecognitionBenchSample> coldFirst;
    // How long after the cold first scan the index's worker went on with the print graph (read back or built) before
    // the warm scans, which measure scans that share the core with nothing.
    double graphSettledMS = 0;
    std::vector<RecognitionBenchSample> warm;
};

RecognitionBenchScans recognitionBenchRun(RecognitionBenchStack& stack, const std::vector<RecognitionFace>& faces);

double recognitionBenchColdFirstMS(const std::optional<RecognitionBenchSample>& coldFirst);

struct RecognitionBenchVerdict {
    double medianRatio = 0;
    RecognitionBenchTally tally;
    std::size_t readButLost = 0;
};

RecognitionBenchVerdict recognitionBenchReport(const std::vector<RecognitionBenchSample>& samples,
                                               const std::optional<RecognitionBenchSample>& coldFirst,
                                               SQLiteDatabase& database);

void recognitionBenchCounters(benchmark::State& state, const std::vector<RecognitionBenchSample>& samples,
                              const std::optional<RecognitionBenchSample>& coldFirst,
                              const RecognitionBenchVerdict& verdict, const std::string& prefix = {});

// The first scan after the index step ran again (it ends by pruning prints) and the first after critical memory
// pressure, each of the face whose warm scan took the median time: what a collector waits then, beside the median.
struct RecognitionBenchUpkeepScans {
    std::optional<RecognitionBenchSample> afterIndexBuild;
    std::optional<RecognitionBenchSample> afterMemoryPressure;
    double medianMS = 0;
    double graphSettledMS = 0;
};

RecognitionBenchUpkeepScans recognitionBenchUpkeep(RecognitionBenchStack& stack,
                                                   const std::vector<RecognitionBenchSample>& warm);

double recognitionBenchUpkeepRatio(const std::optional<RecognitionBenchSample>& sample, double medianMS);

bool recognitionBenchPrintUpkeep(const char* rowName, const RecognitionBenchUpkeepScans& upkeep);

// The figures one row is held to.
struct RecognitionBenchLimits {
    double topOneFloor = recognitionBenchTopOneFloor;
    double wrongStrongCeiling = recognitionBenchWrongStrongCeiling;
    double speedCeiling = recognitionBenchSpeedCeiling;
};

// With every printing's artwork the visual step decides among the printings text cannot tell apart: nothing may be
// wrongly sure, and the comparison may cost one plain pass more.
constexpr RecognitionBenchLimits recognitionBenchArtworkLimits{
    .topOneFloor = 95.0, .wrongStrongCeiling = 0.0, .speedCeiling = 4.0};
// Half the artwork: the cards without a picture are judged by their text, as with none, and nothing may be wrongly
// sure where pictures are compared.
constexpr RecognitionBenchLimits recognitionBenchHalfArtworkLimits{
    .topOneFloor = recognitionBenchTopOneFloor, .wrongStrongCeiling = 0.0, .speedCeiling = 4.0};

struct RecognitionBenchRow {
    bench::RecognitionArtwork artwork = bench::RecognitionArtwork::none;
    // Every second card's artwork left out of the catalog with every printing's.
    bool halfArtwork = false;
    std::vector<RecognitionBenchSample> samples;
    RecognitionBenchVerdict verdict;
    std::optional<bench::RecognitionArtworkInstall> install;
    // Reads the storage refused while the faces were recognised.
    std::uint64_t refusedReads = 0;
    std::optional<RecognitionBenchSample> coldFirst;
    RecognitionBenchUpkeepScans upkeep;
    // What the row's catalog holds: its cards and those with a picture of their own on disk.
    std::int64_t catalogCards = 0;
    std::int64_t picturedCards = 0;
    // The row's name after what its catalog holds, once measured.
    std::string held;

    const char* name() const
    {
        if (!held.empty()) {
            return held.c_str();
        }
        return artwork == bench::RecognitionArtwork::none ? "no artwork"
                                                          : (halfArtwork ? "half artwork" : "with artwork");
    }
    RecognitionBenchLimits limits() const
    {
        if (artwork == bench::RecognitionArtwork::none) {
            return {};
        }
        return halfArtwork ? recognitionBenchHalfArtworkLimits : recognitionBenchArtworkLimits;
    }
};

std::filesystem::path recognitionBenchHalfArtwork(const std::filesystem::path& everyRoot,
                                                  const std::filesystem::path& databaseFile);

// A row's own storage root: the catalog backed up, the print graph copied, the pictures linked. The service writes
// prints, graphs and its upkeep there, never into the fixture other runs read at the same time. Removed with it.
class RecognitionBenchWorkingRoot {
public:
    RecognitionBenchWorkingRoot(const std::filesystem::path& storageRoot, const std::filesystem::path& databaseFile);
    ~RecognitionBenchWorkingRoot();
    RecognitionBenchWorkingRoot(const RecognitionBenchWorkingRoot&) = delete;
    RecognitionBenchWorkingRoot& operator=(const RecognitionBenchWorkingRoot&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path databaseFile() const { return m_root / "catalog.sqlite"; }

private:
    std::filesystem::path m_root;
};

// One row's catalog: none of the artwork, half of it (made from the catalog with all of it) or all of it.
struct RecognitionBenchArtworkRow {
    bench::RecognitionArtwork artwork = bench::RecognitionArtwork::none;
    bool half = false;
};

std::vector<RecognitionBenchArtworkRow> recognitionBenchArtworkRows();

bool recognitionBenchPrintLimits(const RecognitionBenchRow& row);

void recognitionBenchPrintRows(const std::vector<RecognitionBenchRow>& rows, const char* title,
                               bool heldToLimits = true);

void recognitionBenchMeasureRow(RecognitionBenchRow& row, RecognitionBenchStack& stack,
                                const std::vector<RecognitionFace>& faces, const std::string& heading);

void recognitionBenchRowCounters(benchmark::State& state, const std::vector<RecognitionBenchRow>& rows);

} // namespace tessavane
