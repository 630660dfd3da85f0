/*
 * Runs card pictures through the recognition service and records, for each, how long the stages
 * took, what was read and how the result compares with the known truth. A run measures the first
 * face cold, waits for the index's graph work, then measures every face warm with the same stack
 * and the same Tesseract recognizer. The stack is shared state: each measurement resets its
 * recognizer counters first and reads them back after the scan. The upkeep part takes warm
 * samples, picks a typical face, and scans it again after an index build and after critical memory
 * pressure. Those two scans are then held against a ceiling relative to the median.
 */
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "foundation/logging/app_logger.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "models/catalog/text_normalizer.h"
#include "models/recognition/visual_recognition_evidence.h"
#include "recognition_bench.h"
#include "recognition_fixture.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"
#include "services/recognition/candidates/candidate_ranking_evidence.h"
#include "services/recognition/engine/candidate_discovery_rules.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/tesseract_text_recognizer.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/local_visual_card_recognition_service.h"
#include "services/recognition/visual/visual_card_index.h"
#include "support/real_catalog/installed_real_catalog.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace tessavane {

// ---- One face ----

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, not an
// exception.
std::vector<std::uint8_t> recognitionBenchRead(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

// An absent value prints as a dash, while a present but empty string stays empty, so the two can
// be told apart in the output.
std::string recognitionBenchShown(const std::optional<std::string>& value)
{
    return value.value_or("-");
}

namespace {

// Overload of the file reader above, chosen by argument type: it turns the metadata into one
// printable line, such as "name=Pikachu hp=60 number=25/102 set=- attacks=[Gnaw | Thunder]". Each
// absent field shows as a dash.
std::string recognitionBenchRead(const ExtractedCardMetadata& metadata)
{
    return fmt::format("name={} hp={} number={}/{} set={} attacks=[{}]", recognitionBenchShown(metadata.probableName),
                       metadata.hp ? std::to_string(*metadata.hp) : "-",
                       recognitionBenchShown(metadata.collectorNumber), recognitionBenchShown(metadata.setTotal),
                       metadata.energyFooter ? recognitionBenchShown(metadata.energyFooter->normalizedSetCode) : "-",
                       fmt::join(metadata.attackNames, " | "));
}

// The plain pass: Tesseract once over the whole straightened card the service read.
double recognitionBenchPlainPass(TesseractTextRecognizer& tesseract, const std::vector<std::uint8_t>& card)
{
    // The clock covers decoding and orienting the picture as well as the recognition. If no image
    // comes out, the time returned is that of the attempt to decode alone.
    const auto start = std::chrono::steady_clock::now();
    if (const auto image = PlatformImageCodec::orientedImage(card)) {
        // The text itself is not needed; this keeps the compiler from dropping the result whose
        // cost is being measured.
        benchmark::DoNotOptimize(tesseract.recognize(*image, {}));
    }
    return millisecondsSince(start);
}

// An outline counts as found only inside the photo's border: a shape along all four sides of it is the photo's own
// frame, and a photo taken as already cropped had no outline searched out.
bool recognitionBenchOutlineInside(const RecognizedCardImage& images)
{
    const auto& normalization = images.normalization;
    if (!images.didDetectQuad || normalization.usedMarqueeCrop || !normalization.detectedBounds) {
        return false;
    }
    const auto& box = *normalization.detectedBounds;
    // The border is one percent of each dimension, and one side lying further in than that is
    // enough. In a 4000 by 3000 photo the margins are 40 and 30, so a box from (10, 10) to (3990,
    // 2990) counts as the frame, while one starting at x = 50 counts as an outline.
    const double reachX = 0.01 * normalization.originalWidth;
    const double reachY = 0.01 * normalization.originalHeight;
    return box.x > reachX || box.y > reachY || box.x + box.width < normalization.originalWidth - reachX ||
           box.y + box.height < normalization.originalHeight - reachY;
}

// The straightened outline's bounds against the true corners' bounds: each corner within this share of the card's
// diagonal. Bounds, so a card lying sideways or listed from another corner matches all the same.
constexpr double recognitionBenchCornerReach = 0.05;

// Unlike the check above, a marquee crop is accepted here too, because the bounds are compared
// with the true corners and not with the photo's border.
bool recognitionBenchOutlineOnCard(const RecognizedCardImage& images, const std::array<FramePoint, 4>& truth)
{
    const auto& normalization = images.normalization;
    if ((!images.didDetectQuad && !normalization.usedMarqueeCrop) || !normalization.detectedBounds) {
        return false;
    }
    const auto truthBounds = boundsOf(truth);
    const double minX = truthBounds.minX();
    const double maxX = truthBounds.maxX();
    const double minY = truthBounds.minY();
    const double maxY = truthBounds.maxY();
    // The diagonal comes from the two sides meeting at the first corner: sides of 300 and 400 give
    // 500, and so a reach of 25. The floor of 1 keeps the reach above zero when the corners
    // coincide.
    const double diagonal = std::max(1.0, std::hypot(std::hypot(truth[1].x - truth[0].x, truth[1].y - truth[0].y),
                                                     std::hypot(truth[3].x - truth[0].x, truth[3].y - truth[0].y)));
    const auto& box = *normalization.detectedBounds;
    // Taking the smaller and larger of both ends keeps the comparison right even if a box has a
    // negative width or height.
    const double boxMinX = std::min(box.x, box.x + box.width);
    const double boxMinY = std::min(box.y, box.y + box.height);
    const double boxMaxX = std::max(box.x, box.x + box.width);
    const double boxMaxY = std::max(box.y, box.y + box.height);
    const double reach = recognitionBenchCornerReach * diagonal;
    return std::hypot(boxMinX - minX, boxMinY - minY) <= reach && std::hypot(boxMaxX - maxX, boxMinY - minY) <= reach &&
           std::hypot(boxMaxX - maxX, boxMaxY - maxY) <= reach && std::hypot(boxMinX - minX, boxMaxY - maxY) <= reach;
}

} // namespace

// How many quarter turns clockwise the card lies from upright in the photo, from the true corners listed from the
// card's own top left clockwise: the side its top edge faces (up, right, down, left).
std::int64_t recognitionBenchUprightTurns(const std::array<FramePoint, 4>& truth)
{
    // This vector runs from the middle of the card's bottom edge to the middle of its top edge,
    // with y growing downwards. Corners (0,0), (10,0), (10,20), (0,20) give (0, -20), so 0 turns;
    // corners (20,0), (20,10), (0,10), (0,0) give (20, 0), so 1 turn.
    const double upX = (truth[0].x + truth[1].x - truth[2].x - truth[3].x) / 2;
    const double upY = (truth[0].y + truth[1].y - truth[2].y - truth[3].y) / 2;
    // The longer component decides, so a tilted card goes to the nearest quarter turn; at exactly
    // 45 degrees the vertical one wins.
    if (std::abs(upY) >= std::abs(upX)) {
        return upY < 0 ? 0 : 2;
    }
    return upX > 0 ? 1 : 3;
}

namespace {

// Today's print search, kept here to measure the index against: every stored print read, 64 rows a page, measured
// against the query and the nearest kept.
std::vector<VisualNeighbor> recognitionBenchScanEveryPrint(SQLiteDatabase& database,
                                                           const ImageSimilarityProvider& similarity,
                                                           const ImageFeatureVector& query, std::int64_t limit,
                                                           double minimumSimilarity)
{
    ArtworkStore store(database);
    std::vector<VisualNeighbor> kept;
    ArtworkStore::FeaturePageKey after;
    while (true) {
        const auto page = store.indexedWholeFeatures(similarity.algorithm(), similarity.version(), 64, after);
        for (const auto& row : page) {
            const auto distance =
                similarity.distance(query, {similarity.algorithm(), similarity.version(), row.featureData});
            // A row without a distance to the query is skipped, as is one below the minimum
            // similarity.
            if (distance && featurePrintSimilarity(*distance) >= minimumSimilarity) {
                kept.push_back({row.cardID, featurePrintSimilarity(*distance), distance});
            }
        }
        // A short page is the last one. Leaving here also keeps the key below from being taken
        // from an empty page, which is what comes after a total that is an exact multiple of 64.
        if (page.size() < 64) {
            break;
        }
        // Paging continues from the last row's card and row id together, so a card with several
        // rows can be split across two pages.
        after = {page.back().cardID.rawValue(), page.back().rowID};
    }
    // Prints of equal similarity keep the order in which they were read, so which of them survive
    // the cut to the limit does not vary from run to run.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.similarity > b.similarity; });
    kept.resize(std::min<std::size_t>(kept.size(), static_cast<std::size_t>(limit)));
    return kept;
}

// The widest search the service makes, by the index and by scanning every print.
std::optional<RecognitionBenchSearches> recognitionBenchSearches(RecognitionBenchStack& stack,
                                                                 const std::vector<std::uint8_t>& normalized)
{
    if (!stack.printsStored) {
        return std::nullopt;
    }
    ImageFeatureVector query;
    try {
        // A picture that yields no feature only loses this comparison. Without the catch here, the
        // exception would reach the caller and mark the whole sample as failed.
        query = stack.similarity->feature(normalized);
    } catch (...) {
        return std::nullopt;
    }
    const auto limit = CandidateDiscoveryRules::neighborLimit(0);
    const auto minimum = CandidateDiscoveryRules::neighborMinimumSimilarity;
    RecognitionBenchSearches searches;
    // The query's feature is computed before either clock starts, so both times cover the search
    // alone, with the same query, limit and minimum.
    auto start = std::chrono::steady_clock::now();
    const auto indexed = stack.index->nearestNeighbors(query, limit, minimum);
    searches.indexMS = millisecondsSince(start);
    start = std::chrono::steady_clock::now();
    const auto scanned = recognitionBenchScanEveryPrint(*stack.database, *stack.similarity, query, limit, minimum);
    searches.scanMS = millisecondsSince(start);
    searches.scanned = scanned.size();
    // The scan is the reference: if it keeps 20 prints and the index returned 19 of them,
    // foundByIndex rises by 19. This runs after both times are taken.
    for (const auto& neighbor : scanned) {
        searches.foundByIndex +=
            std::ranges::find(indexed, neighbor.card, &VisualNeighbor::card) != indexed.end() ? 1 : 0;
    }
    // Compares only the cards at the front of both lists, and counts as false when either list is
    // empty.
    searches.sameNearest = !scanned.empty() && !indexed.empty() && scanned.front().card == indexed.front().card;
    return searches;
}

// Measures one face from file bytes to candidates. A standard exception does not leave the try
// block: its text goes into the sample's error, and the fields filled before it keep their values,
// so readers must check the error first.
RecognitionBenchSample recognitionBenchMeasure(RecognitionBenchStack& stack, TesseractTextRecognizer& tesseract,
                                               const RecognitionFace& face)
{
    auto& service = *stack.service;
    // Must come before the scan, since the passes and milliseconds read further down are meant to
    // belong to this face alone.
    stack.recognizer->reset();
    RecognitionBenchSample sample{.face = face};
    sample.row = face.condition ? bench::recognitionFaceConditionRow(*face.condition) : "photo";
    sample.family = face.family.value_or("-");
    sample.era = face.era.value_or("-");
    const auto bytes = recognitionBenchRead(face.file);
    try {
        auto start = std::chrono::steady_clock::now();
        const auto payload = service.extractMetadata(bytes);
        sample.extractionMS = millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        const auto result = service.enrichExtracted(payload);
        sample.enrichmentMS = millisecondsSince(start);
        sample.metrics = result.metrics;
        // These stages run during extraction, so their times are taken from the payload. The loop
        // must follow the assignment of the enrichment's metrics, which would otherwise overwrite
        // them.
        for (const auto field : {&RecognitionStageMetrics::preparationMS, &RecognitionStageMetrics::detectionMS,
                                 &RecognitionStageMetrics::correctionMS, &RecognitionStageMetrics::ocrMS,
                                 &RecognitionStageMetrics::parseMS, &RecognitionStageMetrics::footerOCRMS}) {
            sample.metrics.*field = payload.metrics.*field;
        }
        for (const auto& candidate : result.candidates) {
            sample.candidates.push_back(candidate.cardID.rawValue());
            sample.picturesCompared += candidate.visualAvailability == VisualMatchAvailability::matched ? 1 : 0;
        }
        sample.category = result.matchCategory;
        sample.confidence = result.confidence;
        sample.read = recognitionBenchRead(payload.metadata);
        sample.readName = payload.metadata.probableName;
        sample.readHP = payload.metadata.hp;
        sample.readNumber = payload.metadata.collectorNumber;
        sample.readTotal = payload.metadata.setTotal;
        sample.readAttacks = payload.metadata.attackNames;
        sample.outlineFound = recognitionBenchOutlineInside(payload.images);
        // Both checks need the true corners; a face listed without them leaves these two fields as
        // they were initialised.
        if (face.corners) {
            sample.outlineOnCard = recognitionBenchOutlineOnCard(payload.images, *face.corners);
            // Brings the turns into 0 to 3, the range the truth is given in, even when negative:
            // -1 becomes 3 and 5 becomes 1.
            sample.upright = ((payload.images.normalization.orientationQuarterTurns % 4) + 4) % 4 ==
                             recognitionBenchUprightTurns(*face.corners);
        }
        sample.tesseractPasses = stack.recognizer->passes();
        sample.tesseractMS = stack.recognizer->milliseconds();
        // The plain pass and the searches come after the service's own times are taken, so this
        // extra work adds nothing to extraction or enrichment.
        sample.plainPassMS = recognitionBenchPlainPass(tesseract, payload.images.ocrData);
        sample.searches = recognitionBenchSearches(stack, payload.images.normalizedData);
    } catch (const std::exception& error) {
        sample.error = error.what();
    }
    return sample;
}

// Blocks until the index has no graph work left and returns how long that took, counted from this
// call.
double recognitionBenchGraphSettled(RecognitionBenchStack& stack)
{
    const auto start = std::chrono::steady_clock::now();
    stack.index->waitForGraphWork();
    return millisecondsSince(start);
}

} // namespace

// The first face is scanned twice, once cold and once as the first warm sample, so three faces
// make four measurements and three warm samples. The cold figure means something only if the stack
// has not scanned before.
RecognitionBenchScans recognitionBenchRun(RecognitionBenchStack& stack, const std::vector<RecognitionFace>& faces)
{
    TesseractTextRecognizer tesseract;
    RecognitionBenchScans scans;
    if (!faces.empty()) {
        scans.coldFirst = recognitionBenchMeasure(stack, tesseract, faces.front());
        // Waiting here keeps graph work left over from the cold scan from running alongside the
        // warm scans and slowing them.
        scans.graphSettledMS = recognitionBenchGraphSettled(stack);
    }
    for (const auto& face : faces) {
        scans.warm.push_back(recognitionBenchMeasure(stack, tesseract, face));
    }
    return scans;
}

// ---- The first scan after the index's upkeep ----

namespace {

// The most a scan after upkeep may take, as a multiple of the median: with a median of 400 ms, 800
// ms still meets it.
constexpr double recognitionBenchUpkeepCeiling = 2.0;

} // namespace

RecognitionBenchUpkeepScans recognitionBenchUpkeep(RecognitionBenchStack& stack,
                                                   const std::vector<RecognitionBenchSample>& warm)
{
    RecognitionBenchUpkeepScans upkeep;
    const auto totals = recognitionBenchValues(warm, [](const auto& s) { return s.totalMS(); });
    // Without totals there is no median to compare with, so both scans stay unset and the print
    // function below has nothing to report.
    if (totals.empty()) {
        return upkeep;
    }
    upkeep.medianMS = recognitionBenchPercentile(totals, 0.5);
    // Picks the sample whose total lies nearest the median, the earliest on a tie, so its face can
    // be scanned again on like terms. A failed sample gets an infinite distance and so loses to
    // any that succeeded.
    const auto median = std::ranges::min_element(warm, {}, [&](const RecognitionBenchSample& sample) {
        return sample.error.empty() ? std::abs(sample.totalMS() - upkeep.medianMS)
                                    : std::numeric_limits<double>::infinity();
    });
    TesseractTextRecognizer tesseract;
    // The order matters: the scan right after the build must be the first to meet the new index,
    // and the memory pressure comes only once that scan is done.
    stack.index->buildIndex({});
    upkeep.afterIndexBuild = recognitionBenchMeasure(stack, tesseract, median->face);
    // Every memory participant of the stack hears it, as the application's memory manager tells them all.
    const MemoryPressureEvent critical{.level = MemoryPressureLevel::critical};
    stack.features->handleMemoryPressure(critical);
    stack.index->handleMemoryPressure(critical);
    stack.service->handleMemoryPressure(critical);
    upkeep.afterMemoryPressure = recognitionBenchMeasure(stack, tesseract, median->face);
    return upkeep;
}

// How many times the median the scan took: 600 ms against 400 ms gives 1.5. A missing or failed
// sample, or a median of zero, gives 0, which also avoids dividing by zero.
double recognitionBenchUpkeepRatio(const std::optional<RecognitionBenchSample>& sample, double medianMS)
{
    return sample && sample->error.empty() && medianMS > 0 ? sample->totalMS() / medianMS : 0;
}

// Returns whether both ratios keep within the ceiling, and true without printing when either scan
// was not made. The graph time is printed for information only; recognitionBenchUpkeep does not
// set it, so it has to be filled in before this call.
bool recognitionBenchPrintUpkeep(const char* rowName, const RecognitionBenchUpkeepScans& upkeep)
{
    if (!upkeep.afterIndexBuild || !upkeep.afterMemoryPressure) {
        return true;
    }
    const auto afterBuild = recognitionBenchUpkeepRatio(upkeep.afterIndexBuild, upkeep.medianMS);
    const auto afterPressure = recognitionBenchUpkeepRatio(upkeep.afterMemoryPressure, upkeep.medianMS);
    const bool met = afterBuild <= recognitionBenchUpkeepCeiling && afterPressure <= recognitionBenchUpkeepCeiling;
    std::printf("%s: ceiling: first scan after an index build %.1f ms = %.2f x the median scan, after critical memory "
                "pressure %.1f ms = %.2f x (at most %.1f): %s; the print graph was there %.0f ms after the cold first "
                "scan\n",
                rowName, upkeep.afterIndexBuild->totalMS(), afterBuild, upkeep.afterMemoryPressure->totalMS(),
                afterPressure, recognitionBenchUpkeepCeiling, met ? "met" : "MISSED", upkeep.graphSettledMS);
    // A miss is noted with the bench's ceilings as well as returned, so it is recorded even if the
    // caller ignores the result.
    if (!met) {
        bench::noteMissedCeiling();
    }
    return met;
}

} // namespace tessavane
