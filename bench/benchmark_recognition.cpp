// The end-to-end measure of recognition: photo bytes to the top candidate through the recognition service built as
// the application builds it, against a generated catalog of 20,000 cards (see support/recognition_fixture.h), in two
// rows: the catalog as a first start installs it, with no artwork, and with every printing's artwork downloaded and
// printed by the application's own index step, as a collector's catalog ends up. The faces are unseen renders of
// catalog cards, clean, degraded and as camera photos (12 MP and 1080p, JPEG and HEIC). Run pinned to one core
// (`taskset -c 1`): one service, one scan at a time; draw the catalogs once unpinned first, they are kept.
//
// Speed: median and 95th percentile of extraction, enrichment and their sum, the result's stage metrics (the search
// stage among them), beside one plain Tesseract pass over the same straightened card in the same run; without
// artwork the sum's median must stay within three plain passes, with it within four. The first scan, made while the
// recognisers, symbol templates and caches are cold, is reported on its own beside these (its face is scanned again
// among the warm ones); the warm scans begin once the index's worker has the print graph it began with that scan, and
// how long that took is said. Accuracy: top-1 exact printing (the face's own card id), top-5 and wrong firsts graded
// strong, per condition, family and footer era; without artwork top-1 must reach 90 % and wrong strong firsts stay at
// or under 1 %, with it 95 % and none. Reads the storage refused are counted and said. The worst cases are printed with
// what was read, then the misses whose reads already held the card's name and number, or attacks or a name only it
// carries in the catalog ("read but lost": parsing or ranking lost them; none may be), then every photo's result. A
// third row between the two gives every second card of the catalog with artwork its picture and the rest none, as
// while the pictures download. TESSAVANE_RECOGNITION_ARTWORK keeps one row ("none", "half" or "every").
//
// TESSAVANE_RECOGNITION_FACES sets the number of faces (default 240). The harder set
// (TESSAVANE_RECOGNITION_HARDER_FACES, default 480) photographs the same catalog's cards as outside sets are made, a
// third of them in each of three face layouts, some printing their bottom line higher or with its set code in every
// era, the second half in holders, stacks and hands, on playmats, under hard shadows and flashes, through webcams and
// poor lenses; its figures come per condition (layout and what each photo shows), family and era, with the share of
// photos whose card outline was found and lies on the card's true corners. TESSAVANE_RECOGNITION_TRAIT keeps only the
// harder faces showing that trait. Its second part (TESSAVANE_RECOGNITION_KIND_FACES, default 240) draws the kinds
// unseen photos show besides: binder pages in perspective aimed at one pocket, motion streaks, full-art faces, suffix
// logos set against the name, every printed form of the mark and the promo numbers, a finger over the name.
// Every row also times the first scan after the index step ran again and the first after critical memory pressure,
// against the median scan (at most twice it).
// A labelled set from outside is measured too when TESSAVANE_RECOGNITION_SET names its folder (truth.json and photos/)
// and TESSAVANE_RECOGNITION_CATALOG a catalog database the application installed; that database is copied first through
// SQLite's backup (what its write-ahead log holds included) and never written. Its truth may name a card by the
// catalog's id ("card.tcgdex.sm11-225") or by the provider's ("sm11-225"). The outside photos beside the real catalog
// fixture (truth.json beside them) are measured against that catalog as a first start installs it, skipped when either
// is absent. Outside sets come in both rows too: the second gives every card of their catalog a face drawn from its
// row, installed and printed as the generated catalog's are (support/installed_catalog_artwork.h), made once under the
// temporary directory.
#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/storage/storage_path.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "installed_catalog_artwork.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/text_normalizer.h"
#include "models/recognition/recognition_match_category.h"
#include "recognition_fixture.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/recognition/candidates/candidate_ranking_evidence.h"
#include "services/recognition/engine/candidate_discovery_rules.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_identity_passes.h"
#include "services/recognition/ocr/tesseract_text_recognizer.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/card_region_cutter.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/local_visual_card_recognition_service.h"
#include "services/recognition/visual/visual_card_index.h"
#include "support/real_catalog/installed_real_catalog.h"
#include "support/real_catalog_fixture.h"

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
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using bench::RecognitionFace;

constexpr std::size_t recognitionBenchDefaultFaces = 240;
constexpr std::size_t recognitionBenchDefaultHarderFaces = 480;
constexpr std::size_t recognitionBenchDefaultKindFaces = 240;
// Every condition and family with this many faces must reach the group floor.
constexpr std::size_t recognitionBenchGroupMinimumFaces = 20;
constexpr double recognitionBenchGroupTopOneFloor = 85.0;
constexpr double recognitionBenchSpeedCeiling = 3.0;
constexpr double recognitionBenchTopOneFloor = 90.0;
constexpr double recognitionBenchWrongStrongCeiling = 1.0;
constexpr std::size_t recognitionBenchWorstCases = 80;

// ---- The service as the application builds it ----

// The recogniser the service reads with, counting the passes and the time they take since the last `reset`: what a
// photo costs in Tesseract work, beside the time it takes.
class RecognitionBenchCountingRecognizer final : public TextRecognizer {
public:
    std::vector<OCRObservation> recognize(const ImageBitmap& image, const TextRecognitionRequest& request) override
    {
        const auto start = std::chrono::steady_clock::now();
        auto lines = m_tesseract.recognize(image, request);
        ++m_passes;
        m_milliseconds += millisecondsSince(start);
        return lines;
    }

    void reset()
    {
        m_passes = 0;
        m_milliseconds = 0;
    }
    int passes() const { return m_passes; }
    double milliseconds() const { return m_milliseconds; }

private:
    TesseractTextRecognizer m_tesseract;
    int m_passes = 0;
    double m_milliseconds = 0;
};

// Everything the service needs, over one catalog database and one storage root; offline, so candidate artwork is
// only what lies on disk.
struct RecognitionBenchStack {
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<ImageCacheManager> cache;
    std::shared_ptr<LocalCatalogArtworkService> artwork;
    std::shared_ptr<const HueGradientGridSimilarityProvider> similarity;
    std::shared_ptr<ImageFeatureGenerationService> features;
    std::shared_ptr<VisualCardIndex> index;
    std::shared_ptr<RecognitionCatalogStore> catalog;
    std::shared_ptr<RecognitionBenchCountingRecognizer> recognizer;
    std::unique_ptr<MetadataCardRecognitionService> service;
    bool printsStored = false;

    RecognitionBenchStack(const std::filesystem::path& databaseFile, const std::filesystem::path& storageRoot)
    {
        database = std::make_shared<SQLiteDatabase>(databaseFile);
        database->open();
        // As every start does: the indexes of this version are made.
        database->ensureSchema("1.0.0");
        const auto offline =
            std::make_shared<CurlHTTPTransport>(CurlHTTPTransport::Options{.isNetworkReachable = [] { return false; }});
        cache = ImageCacheManager::create(
            {.rootURL = storageRoot, .client = std::make_shared<HTTPClient>(offline, std::chrono::milliseconds(0))});
        artwork = std::make_shared<LocalCatalogArtworkService>(*database, storageRoot);
        similarity = std::make_shared<HueGradientGridSimilarityProvider>();
        catalog = std::make_shared<RecognitionCatalogStore>(*database);
        features = std::make_shared<ImageFeatureGenerationService>(
            *database, std::make_shared<CachedCandidateImageProvider>(cache, artwork), similarity, catalog,
            cardLayoutRegionCutter());
        index =
            std::make_shared<VisualCardIndex>(*database, features, artwork, similarity, VisualCardIndex::GraphWorker{},
                                              visualCardIndexGraphFolder(storageRoot));
        MetadataCardRecognitionDependencies dependencies;
        recognizer = std::make_shared<RecognitionBenchCountingRecognizer>();
        dependencies.ocr = std::make_shared<CardOCRService>(recognizer, std::make_shared<FooterIdentityPasses>());
        dependencies.frameText = recognizer;
        dependencies.catalog = catalog;
        dependencies.visual =
            std::make_shared<LocalVisualCardRecognitionService>(features, similarity, cardLayoutRegionCutter());
        dependencies.visualIndex = index;
        dependencies.similarity = similarity;
        service = std::make_unique<MetadataCardRecognitionService>(*database, std::move(dependencies));
        printsStored = ArtworkStore(*database).countWholeFeatures(similarity->algorithm(), similarity->version()) > 0;
    }
};

// ---- One face ----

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
    std::vector<std::string> top;
    RecognitionMatchCategory category = RecognitionMatchCategory::none;
    double confidence = 0;
    std::string read;
    std::optional<std::string> readName;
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
    bool topOne() const { return !top.empty() && top.front() == face.cardID; }
    bool topFive() const { return std::find(top.begin(), top.end(), face.cardID) != top.end(); }
    bool wrongStrong() const { return !top.empty() && !topOne() && category == RecognitionMatchCategory::strong; }
};

std::vector<std::uint8_t> recognitionBenchRead(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string recognitionBenchShown(const std::optional<std::string>& value)
{
    return value.value_or("-");
}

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
    const auto start = std::chrono::steady_clock::now();
    if (const auto image = PlatformImageCodec::orientedImage(card)) {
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
    const double reachX = 0.01 * normalization.originalWidth;
    const double reachY = 0.01 * normalization.originalHeight;
    return box.x > reachX || box.y > reachY || box.x + box.width < normalization.originalWidth - reachX ||
           box.y + box.height < normalization.originalHeight - reachY;
}

// The straightened outline's bounds against the true corners' bounds: each corner within this share of the card's
// diagonal. Bounds, so a card lying sideways or listed from another corner matches all the same.
constexpr double recognitionBenchCornerReach = 0.05;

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
    const double diagonal = std::max(1.0, std::hypot(std::hypot(truth[1].x - truth[0].x, truth[1].y - truth[0].y),
                                                     std::hypot(truth[3].x - truth[0].x, truth[3].y - truth[0].y)));
    const auto& box = *normalization.detectedBounds;
    const double boxMinX = std::min(box.x, box.x + box.width);
    const double boxMinY = std::min(box.y, box.y + box.height);
    const double boxMaxX = std::max(box.x, box.x + box.width);
    const double boxMaxY = std::max(box.y, box.y + box.height);
    const double reach = recognitionBenchCornerReach * diagonal;
    return std::hypot(boxMinX - minX, boxMinY - minY) <= reach && std::hypot(boxMaxX - maxX, boxMinY - minY) <= reach &&
           std::hypot(boxMaxX - maxX, boxMaxY - maxY) <= reach && std::hypot(boxMinX - minX, boxMaxY - maxY) <= reach;
}

// How many quarter turns clockwise the card lies from upright in the photo, from the true corners listed from the
// card's own top left clockwise: the side its top edge faces (up, right, down, left).
std::int64_t recognitionBenchUprightTurns(const std::array<FramePoint, 4>& truth)
{
    const double upX = (truth[0].x + truth[1].x - truth[2].x - truth[3].x) / 2;
    const double upY = (truth[0].y + truth[1].y - truth[2].y - truth[3].y) / 2;
    if (std::abs(upY) >= std::abs(upX)) {
        return upY < 0 ? 0 : 2;
    }
    return upX > 0 ? 1 : 3;
}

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
            if (distance && featurePrintSimilarity(*distance) >= minimumSimilarity) {
                kept.push_back({row.cardID, featurePrintSimilarity(*distance), distance});
            }
        }
        if (page.size() < 64) {
            break;
        }
        after = {page.back().cardID.rawValue(), page.back().rowID};
    }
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
        query = stack.similarity->feature(normalized);
    } catch (...) {
        return std::nullopt;
    }
    const auto limit = CandidateDiscoveryRules::neighborLimit(0);
    const auto minimum = CandidateDiscoveryRules::neighborMinimumSimilarity;
    RecognitionBenchSearches searches;
    auto start = std::chrono::steady_clock::now();
    const auto indexed = stack.index->nearestNeighbors(query, limit, minimum);
    searches.indexMS = millisecondsSince(start);
    start = std::chrono::steady_clock::now();
    const auto scanned = recognitionBenchScanEveryPrint(*stack.database, *stack.similarity, query, limit, minimum);
    searches.scanMS = millisecondsSince(start);
    searches.scanned = scanned.size();
    for (const auto& neighbor : scanned) {
        searches.foundByIndex +=
            std::ranges::find(indexed, neighbor.card, &VisualNeighbor::card) != indexed.end() ? 1 : 0;
    }
    searches.sameNearest = !scanned.empty() && !indexed.empty() && scanned.front().card == indexed.front().card;
    return searches;
}

RecognitionBenchSample recognitionBenchMeasure(RecognitionBenchStack& stack, TesseractTextRecognizer& tesseract,
                                               const RecognitionFace& face)
{
    auto& service = *stack.service;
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
        const auto result =
            service.enrichDraft(payload.images, payload.metadata, payload.scanned, payload.ocr, payload.quality);
        sample.enrichmentMS = millisecondsSince(start);
        sample.metrics = result.metrics;
        for (const auto field : {&RecognitionStageMetrics::preparationMS, &RecognitionStageMetrics::detectionMS,
                                 &RecognitionStageMetrics::correctionMS, &RecognitionStageMetrics::ocrMS,
                                 &RecognitionStageMetrics::parseMS, &RecognitionStageMetrics::footerOCRMS}) {
            sample.metrics.*field = payload.metrics.*field;
        }
        for (std::size_t index = 0; index < result.candidates.size() && index < 5; ++index) {
            sample.top.push_back(result.candidates[index].cardID.rawValue());
        }
        sample.category = result.matchCategory;
        sample.confidence = result.confidence;
        sample.read = recognitionBenchRead(payload.metadata);
        sample.readName = payload.metadata.probableName;
        sample.readNumber = payload.metadata.collectorNumber;
        sample.readTotal = payload.metadata.setTotal;
        sample.readAttacks = payload.metadata.attackNames;
        sample.outlineFound = recognitionBenchOutlineInside(payload.images);
        if (face.corners) {
            sample.outlineOnCard = recognitionBenchOutlineOnCard(payload.images, *face.corners);
            sample.upright = ((payload.images.normalization.orientationQuarterTurns % 4) + 4) % 4 ==
                             recognitionBenchUprightTurns(*face.corners);
        }
        sample.tesseractPasses = stack.recognizer->passes();
        sample.tesseractMS = stack.recognizer->milliseconds();
        sample.plainPassMS = recognitionBenchPlainPass(tesseract, payload.images.ocrData);
        sample.searches = recognitionBenchSearches(stack, payload.images.normalizedData);
    } catch (const std::exception& error) {
        sample.error = error.what();
    }
    return sample;
}

// ---- Figures ----

double recognitionBenchPercentile(std::vector<double> values, double share)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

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

template <typename Value>
void recognitionBenchSpeedLine(const char* label, const std::vector<RecognitionBenchSample>& samples, Value value)
{
    const auto values = recognitionBenchValues(samples, value);
    std::printf("  %-30s %9.1f %9.1f\n", label, recognitionBenchPercentile(values, 0.5),
                recognitionBenchPercentile(values, 0.95));
}

void recognitionBenchPrintSpeed(const std::vector<RecognitionBenchSample>& samples)
{
    std::printf("speed (ms)                         median       p95\n");
    recognitionBenchSpeedLine("photo to top candidate", samples, [](const auto& s) { return s.totalMS(); });
    recognitionBenchSpeedLine("  extraction", samples, [](const auto& s) { return s.extractionMS; });
    recognitionBenchSpeedLine("  enrichment", samples, [](const auto& s) { return s.enrichmentMS; });
    recognitionBenchSpeedLine("plain Tesseract pass", samples, [](const auto& s) { return s.plainPassMS; });
    recognitionBenchSpeedLine("service's Tesseract passes", samples, [](const auto& s) { return s.tesseractMS; });
    recognitionBenchSpeedLine("  (count)", samples,
                              [](const auto& s) { return static_cast<double>(s.tesseractPasses); });
    std::map<int, int> passCounts;
    for (const auto& sample : samples) {
        ++passCounts[sample.tesseractPasses];
    }
    std::printf("photos by the service's Tesseract passes:");
    for (const auto& [passes, photos] : passCounts) {
        std::printf(" %d:%d", passes, photos);
    }
    std::printf("\n");
    const std::pair<const char*, double RecognitionStageMetrics::*> stages[] = {
        {"preparation", &RecognitionStageMetrics::preparationMS},
        {"detection", &RecognitionStageMetrics::detectionMS},
        {"correction", &RecognitionStageMetrics::correctionMS},
        {"ocr", &RecognitionStageMetrics::ocrMS},
        {"  of which footer ocr", &RecognitionStageMetrics::footerOCRMS},
        {"parse", &RecognitionStageMetrics::parseMS},
        {"search", &RecognitionStageMetrics::searchMS},
        {"rank", &RecognitionStageMetrics::rankMS},
        {"type symbol", &RecognitionStageMetrics::typeSymbolMS},
        {"phash", &RecognitionStageMetrics::phashMS},
        {"feature print", &RecognitionStageMetrics::featurePrintMS},
        {"region", &RecognitionStageMetrics::regionMS},
        {"fusion", &RecognitionStageMetrics::fusionMS},
        {"enrichment total (metrics)", &RecognitionStageMetrics::totalMS},
    };
    std::printf("stage metrics of the result\n");
    for (const auto& [label, field] : stages) {
        recognitionBenchSpeedLine(label, samples, [field](const auto& s) { return s.metrics.*field; });
    }
    std::map<std::string, std::vector<RecognitionBenchSample>> byCondition;
    for (const auto& sample : samples) {
        byCondition[sample.face.condition ? bench::recognitionFaceConditionName(*sample.face.condition) : "photo"]
            .push_back(sample);
    }
    std::printf("per condition: photo to top (median p95) | plain pass median\n");
    for (const auto& [condition, group] : byCondition) {
        const auto totals = recognitionBenchValues(group, [](const auto& s) { return s.totalMS(); });
        const auto plain = recognitionBenchValues(group, [](const auto& s) { return s.plainPassMS; });
        std::printf("  %-20s %9.1f %9.1f | %9.1f\n", condition.c_str(), recognitionBenchPercentile(totals, 0.5),
                    recognitionBenchPercentile(totals, 0.95), recognitionBenchPercentile(plain, 0.5));
    }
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

RecognitionBenchTally recognitionBenchPrintAccuracy(const std::vector<RecognitionBenchSample>& samples)
{
    RecognitionBenchTally all;
    std::map<std::pair<int, std::string>, RecognitionBenchTally> groups;
    for (const auto& sample : samples) {
        all.add(sample);
        groups[{0, sample.row}].add(sample);
        if (sample.face.condition && sample.row == "photo") {
            groups[{1, std::string("  ") + bench::recognitionFaceConditionName(*sample.face.condition)}].add(sample);
        }
        groups[{2, sample.family}].add(sample);
        groups[{3, sample.era}].add(sample);
        if (sample.face.layout) {
            groups[{4, "layout " + *sample.face.layout}].add(sample);
        }
        for (const auto& trait : sample.face.traits) {
            groups[{5, trait}].add(sample);
        }
        if (sample.face.condition == bench::RecognitionFaceCondition::harderPhoto && sample.face.traits.empty()) {
            groups[{5, "no trait"}].add(sample);
        }
    }
    std::printf("accuracy                  n   top-1 exact     top-5   wrong strong  failed  outline on card\n");
    const auto line = [](const std::string& label, const RecognitionBenchTally& tally) {
        const auto onCard =
            tally.withCorners == 0 ? std::string("-") : fmt::format("{}/{}", tally.outlineOnCard, tally.withCorners);
        std::printf("  %-20s %5zu   %7.1f %%   %5.1f %%   %4zu (%4.1f %%)  %4zu  %9s\n", label.c_str(), tally.count,
                    tally.share(tally.topOne), tally.share(tally.topFive), tally.wrongStrong,
                    tally.share(tally.wrongStrong), tally.failed, onCard.c_str());
    };
    line("all", all);
    std::vector<std::string> belowFloor;
    for (const auto& [key, tally] : groups) {
        line(key.second, tally);
        if (key.first != 0 && tally.count >= recognitionBenchGroupMinimumFaces &&
            tally.share(tally.topOne) < recognitionBenchGroupTopOneFloor) {
            belowFloor.push_back(key.second);
        }
    }
    std::string listed;
    for (const auto& group : belowFloor) {
        listed += (listed.empty() ? "" : ", ") + group;
    }
    std::printf("floor: top-1 exact of every condition and family with at least %zu faces at least %.0f %%: %s%s\n",
                recognitionBenchGroupMinimumFaces, recognitionBenchGroupTopOneFloor,
                belowFloor.empty() ? "met" : "MISSED in ", listed.c_str());
    const auto outlines = std::count_if(samples.begin(), samples.end(), [](const auto& s) { return s.outlineFound; });
    std::printf("card outline found: %zu of %zu\n", static_cast<std::size_t>(outlines), samples.size());
    const auto withCorners =
        std::count_if(samples.begin(), samples.end(), [](const auto& s) { return s.outlineOnCard.has_value(); });
    if (withCorners > 0) {
        const auto onCard = std::count_if(samples.begin(), samples.end(),
                                          [](const auto& s) { return s.outlineOnCard.value_or(false); });
        std::printf("card outline on the true corners: %zu of %zu\n", static_cast<std::size_t>(onCard),
                    static_cast<std::size_t>(withCorners));
        // Sideways cards apart: the turn is a guess there until the text settles it.
        const auto sideways = [](const RecognitionBenchSample& s) {
            return s.face.corners && recognitionBenchUprightTurns(*s.face.corners) % 2 == 1;
        };
        const auto upright = [](const RecognitionBenchSample& s) { return s.upright.value_or(false); };
        std::printf("card straightened the right way up: %zu of %zu, lying sideways %zu of %zu\n",
                    static_cast<std::size_t>(std::ranges::count_if(samples, upright)),
                    static_cast<std::size_t>(withCorners),
                    static_cast<std::size_t>(
                        std::ranges::count_if(samples, [&](const auto& s) { return sideways(s) && upright(s); })),
                    static_cast<std::size_t>(std::ranges::count_if(samples, sideways)));
    }
    return all;
}

// "7", "007" and "TG07" name the same printed number once the zeros are gone.
std::string recognitionBenchNumberKey(std::string number)
{
    std::erase_if(number, [](char c) { return c == ' '; });
    const auto digits = number.find_first_not_of("0", number.find_first_of("0123456789"));
    const auto start = number.find_first_of("0123456789");
    return start == std::string::npos
               ? number
               : number.substr(0, start) + (digits == std::string::npos ? "0" : number.substr(digits));
}

// Where a miss went wrong, judged from what extraction read against the face's own card.
std::string recognitionBenchCause(const RecognitionBenchSample& sample, const RecognitionCatalogRow* truth)
{
    if (!sample.error.empty()) {
        return "failed";
    }
    if ((sample.row == "photo" || sample.row == "harder") && !sample.outlineFound) {
        return "no card outline found";
    }
    if (sample.outlineOnCard == false) {
        return "card outline off the card";
    }
    if (!truth) {
        return "card not in the catalog";
    }
    const bool nameRight = sample.readName && *sample.readName == truth->name;
    if (!sample.readNumber) {
        return nameRight ? "number unread, name right" : "number and name unread or wrong";
    }
    const bool numberRight = truth->collectorNumber && recognitionBenchNumberKey(*sample.readNumber) ==
                                                           recognitionBenchNumberKey(*truth->collectorNumber);
    if (!numberRight) {
        return nameRight ? "number misread, name right" : "number and name misread";
    }
    return nameRight ? "read right, ranked wrong" : "number right, name wrong";
}

void recognitionBenchPrintCauses(const std::vector<RecognitionBenchSample>& samples, RecognitionCatalogStore& catalog)
{
    std::map<std::string, std::map<std::string, int>> causes;
    for (const auto& sample : samples) {
        if (sample.topOne()) {
            continue;
        }
        const auto rows = catalog.recognitionRows({CardID(sample.face.cardID)});
        const auto cause = recognitionBenchCause(sample, rows.empty() ? nullptr : &rows.front());
        ++causes[cause][sample.row];
        ++causes[cause][sample.family];
    }
    std::printf("misses by cause (count: per condition and family)\n");
    for (const auto& [cause, counts] : causes) {
        std::string detail;
        for (const auto& [group, count] : counts) {
            detail += fmt::format(" {}={}", group, count);
        }
        std::printf("  %-34s%s\n", cause.c_str(), detail.c_str());
    }
}

// The catalog card's attack names, beside what was read of them.
std::string recognitionBenchAttacksOf(RecognitionCatalogStore& catalog, const std::string& id)
{
    const auto rows = catalog.recognitionRows({CardID(id)});
    return rows.empty() || rows.front().attackNames.empty()
               ? std::string()
               : fmt::format(" attacks=[{}]", fmt::join(rows.front().attackNames, " | "));
}

void recognitionBenchPrintWorst(const std::vector<RecognitionBenchSample>& samples, SQLiteDatabase& database)
{
    std::vector<const RecognitionBenchSample*> misses;
    for (const auto& sample : samples) {
        if (!sample.topOne()) {
            misses.push_back(&sample);
        }
    }
    // Wrong strong firsts first, then the misses whose own card is not even among the first five.
    std::stable_sort(misses.begin(), misses.end(), [](const auto* a, const auto* b) {
        return std::pair(!a->wrongStrong(), a->topFive()) < std::pair(!b->wrongStrong(), b->topFive());
    });
    RecognitionCatalogStore catalog(database);
    const auto describe = [&](const std::string& id) {
        const auto rows = catalog.recognitionRows({CardID(id)});
        if (rows.empty()) {
            return id + " (not in the catalog)";
        }
        const auto& row = rows.front();
        return fmt::format("{} [{} {}/{} {}]", id, row.name, recognitionBenchShown(row.collectorNumber),
                           row.setTotal ? std::to_string(*row.setTotal) : "-", row.setName);
    };
    recognitionBenchPrintCauses(samples, catalog);
    std::printf("worst cases (%zu misses)\n", misses.size());
    for (std::size_t index = 0; index < misses.size() && index < recognitionBenchWorstCases; ++index) {
        const auto& sample = *misses[index];
        const auto traits = sample.face.traits.empty() && !sample.face.layout
                                ? std::string()
                                : fmt::format(" [{}{}{}]", sample.face.layout.value_or(""),
                                              sample.face.layout && !sample.face.traits.empty() ? " " : "",
                                              fmt::join(sample.face.traits, " "));
        std::printf("  %s %s/%s/%s%s\n    truth %s%s\n    read  %s\n", sample.face.file.filename().c_str(),
                    sample.row.c_str(), sample.family.c_str(), sample.era.c_str(), traits.c_str(),
                    describe(sample.face.cardID).c_str(),
                    recognitionBenchAttacksOf(catalog, sample.face.cardID).c_str(),
                    sample.error.empty() ? sample.read.c_str() : sample.error.c_str());
        std::printf("    got   %s %.3f%s%s%s\n", std::string(toString(sample.category)).c_str(), sample.confidence,
                    sample.top.empty() ? " (no candidate)" : "", sample.outlineFound ? "" : ", no card outline",
                    sample.upright.value_or(true) ? "" : ", straightened the wrong way up");
        for (std::size_t rank = 0; rank < sample.top.size() && rank < 3; ++rank) {
            std::printf("      %zu. %s\n", rank + 1, describe(sample.top[rank]).c_str());
        }
    }
}

// ---- Read but lost: misses whose reads already named the card ----

// Every catalog card's name and attacks, for telling what only one printing carries.
struct RecognitionBenchCatalogCard {
    std::string id;
    std::string name;
    std::string numberKey;
    std::optional<std::int64_t> total;
    std::vector<std::string> attacks;
};

std::vector<RecognitionBenchCatalogCard> recognitionBenchCatalogCards(SQLiteDatabase& database)
{
    return database.query(
        "SELECT c.id, c.name, COALESCE((SELECT GROUP_CONCAT(name, char(31)) FROM card_attacks "
        "WHERE card_id = c.id), ''), COALESCE(c.collector_number, ''), c.set_total FROM cards c;",
        {}, [](SQLiteStatement& row) {
            RecognitionBenchCatalogCard card{
                .id = row.string(0),
                .name = row.string(1),
                .numberKey = recognitionBenchNumberKey(CollectorNumberParser::normalizeComponent(row.string(3))),
                .total = row.optionalInt64(4)};
            std::string_view rest = row.string(2);
            while (!rest.empty()) {
                const auto separator = rest.find('\x1f');
                card.attacks.emplace_back(rest.substr(0, separator));
                rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
            }
            return card;
        });
}

// A name read names the card when, folded and without blanks, it is the card's within one mark: a logo suffix read
// glued to the name ("Ogerponex") or one of its marks misread ("Zacian Y", "Blacephalon exe") still names it.
bool recognitionBenchNamesTheCard(const std::optional<std::string>& read, const std::string& name)
{
    if (!read) {
        return false;
    }
    const auto key = [](const std::string& text) {
        auto folded = TextNormalizer::folded(text);
        std::erase(folded, ' ');
        return folded;
    };
    const auto readKey = key(*read);
    const auto nameKey = key(name);
    if (readKey.empty() || nameKey.empty()) {
        return false;
    }
    return readKey == nameKey || (nameKey.size() >= 6 && TextNormalizer::levenshtein(readKey, nameKey) <= 1);
}

// What the reads held that already named the face's own card, none when they held nothing of the kind: its name and
// its number (with its total when read) when no other printing bears them, attacks that only it carries in the catalog,
// or a name only it bears. Printings of one name and number ("Nest Ball" 7 of four sets) are told apart by what else
// was read.
std::optional<std::string> recognitionBenchHeldIdentity(const RecognitionBenchSample& sample,
                                                        const RecognitionCatalogRow& truth,
                                                        const std::vector<RecognitionBenchCatalogCard>& catalog)
{
    const bool name = recognitionBenchNamesTheCard(sample.readName, truth.name);
    const auto numberKey =
        truth.collectorNumber
            ? recognitionBenchNumberKey(CollectorNumberParser::normalizeComponent(*truth.collectorNumber))
            : std::string();
    const bool number =
        sample.readNumber && truth.collectorNumber &&
        recognitionBenchNumberKey(CollectorNumberParser::normalizeComponent(*sample.readNumber)) == numberKey;
    const bool total =
        sample.readTotal && truth.setTotal && CollectorNumberParser::totalsMatch(*sample.readTotal, *truth.setTotal);
    const auto sameNameAndNumber = [&](const RecognitionBenchCatalogCard& card) {
        return card.name == truth.name && card.numberKey == numberKey && (!total || card.total == truth.setTotal);
    };
    if (name && number && std::ranges::count_if(catalog, sameNameAndNumber) == 1) {
        return "name and number";
    }
    std::vector<std::string> ownAttacks;
    for (const auto& attack : sample.readAttacks) {
        if (attackNameFound(attack, truth.attackNames)) {
            ownAttacks.push_back(attack);
        }
    }
    const auto carriesThem = [&](const RecognitionBenchCatalogCard& card) {
        return std::ranges::all_of(ownAttacks,
                                   [&](const std::string& attack) { return attackNameFound(attack, card.attacks); });
    };
    if (!ownAttacks.empty() && std::ranges::count_if(catalog, carriesThem) == 1) {
        return "attacks only it carries";
    }
    const auto bearers = std::ranges::count_if(catalog, [&](const auto& card) { return card.name == truth.name; });
    if (name && bearers == 1) {
        return "a name only it bears";
    }
    return std::nullopt;
}

// The misses whose reads held the card's name and number or an identity only it carries: parsing or ranking lost
// them, not the photo. Returns how many.
std::size_t recognitionBenchPrintReadButLost(const std::vector<RecognitionBenchSample>& samples,
                                             SQLiteDatabase& database)
{
    RecognitionCatalogStore store(database);
    std::optional<std::vector<RecognitionBenchCatalogCard>> catalog;
    std::vector<std::string> lines;
    for (const auto& sample : samples) {
        if (sample.topOne() || !sample.error.empty()) {
            continue;
        }
        const auto rows = store.recognitionRows({CardID(sample.face.cardID)});
        if (rows.empty()) {
            continue;
        }
        if (!catalog) {
            catalog = recognitionBenchCatalogCards(database);
        }
        if (const auto held = recognitionBenchHeldIdentity(sample, rows.front(), *catalog)) {
            lines.push_back(fmt::format("  {} ({}): read {}; first {}", sample.face.file.filename().string(), *held,
                                        sample.read, sample.top.empty() ? "none" : sample.top.front()));
        }
    }
    std::printf("read but lost (misses whose reads held the card's name and number or an identity only it carries): "
                "%zu\n",
                lines.size());
    for (const auto& line : lines) {
        std::printf("%s\n", line.c_str());
    }
    return lines.size();
}

// One line per photo, for comparing two runs photo by photo: right or missed, the first candidate, its grade and
// what was read.
void recognitionBenchPrintPerPhoto(const std::vector<RecognitionBenchSample>& samples)
{
    std::printf("per photo (right or missed, first, grade, read)\n");
    for (const auto& sample : samples) {
        std::printf("  photo %s %s %s %s %s\n", sample.face.file.filename().c_str(),
                    sample.topOne() ? "right" : "missed", sample.top.empty() ? "-" : sample.top.front().c_str(),
                    std::string(toString(sample.category)).c_str(),
                    sample.error.empty() ? sample.read.c_str() : sample.error.c_str());
    }
}

// Family and era of outside faces, read from their catalog card.
void recognitionBenchLabelFromCatalog(std::vector<RecognitionFace>& faces, RecognitionCatalogStore& catalog)
{
    for (auto& face : faces) {
        const auto rows = catalog.recognitionRows({CardID(face.cardID)});
        if (rows.empty()) {
            continue;
        }
        const auto& row = rows.front();
        const auto supertype = row.supertype.value_or("");
        face.family = supertype.starts_with("Trainer")  ? "trainer"
                      : supertype.starts_with("Energy") ? "energy"
                                                        : "pokemon";
        const auto mark = row.regulationCode.value_or("");
        const auto number = row.collectorNumber.value_or("");
        face.era = number.starts_with("TG")                      ? "trainer-gallery"
                   : mark >= "G" && mark.size() == 1             ? "scarlet-violet"
                   : (mark == "D" || mark == "E" || mark == "F") ? "sword-shield"
                                                                 : "classic";
    }
}

struct RecognitionBenchScans {
    // The first face scanned while the recognisers, the symbol templates and the caches are still cold; it is
    // scanned again among the warm ones.
    std::optional<RecognitionBenchSample> coldFirst;
    // How long after the cold first scan the index's worker went on with the print graph (read back or built) before
    // the warm scans, which measure scans that share the core with nothing.
    double graphSettledMS = 0;
    std::vector<RecognitionBenchSample> warm;
};

double recognitionBenchGraphSettled(RecognitionBenchStack& stack)
{
    const auto start = std::chrono::steady_clock::now();
    stack.index->waitForGraphWork();
    return millisecondsSince(start);
}

RecognitionBenchScans recognitionBenchRun(RecognitionBenchStack& stack, const std::vector<RecognitionFace>& faces)
{
    TesseractTextRecognizer tesseract;
    RecognitionBenchScans scans;
    if (!faces.empty()) {
        scans.coldFirst = recognitionBenchMeasure(stack, tesseract, faces.front());
        scans.graphSettledMS = recognitionBenchGraphSettled(stack);
    }
    for (const auto& face : faces) {
        scans.warm.push_back(recognitionBenchMeasure(stack, tesseract, face));
    }
    return scans;
}

// 0 when there was no face or the scan failed.
double recognitionBenchColdFirstMS(const std::optional<RecognitionBenchSample>& coldFirst)
{
    return coldFirst && coldFirst->error.empty() ? coldFirst->totalMS() : 0;
}

// Beside the warm figures, never among them: a collector's first scan after launch waits this long.
void recognitionBenchPrintColdFirst(const std::optional<RecognitionBenchSample>& coldFirst)
{
    if (!coldFirst) {
        return;
    }
    if (!coldFirst->error.empty()) {
        std::printf("cold first scan: failed: %s\n", coldFirst->error.c_str());
        return;
    }
    std::printf("cold first scan (ms): photo to top candidate %.1f (extraction %.1f, enrichment %.1f), plain "
                "Tesseract pass %.1f\n",
                coldFirst->totalMS(), coldFirst->extractionMS, coldFirst->enrichmentMS, coldFirst->plainPassMS);
}

struct RecognitionBenchVerdict {
    double medianRatio = 0;
    RecognitionBenchTally tally;
    std::size_t readButLost = 0;
};

RecognitionBenchVerdict recognitionBenchReport(const std::vector<RecognitionBenchSample>& samples,
                                               const std::optional<RecognitionBenchSample>& coldFirst,
                                               SQLiteDatabase& database)
{
    recognitionBenchPrintSpeed(samples);
    recognitionBenchPrintColdFirst(coldFirst);
    RecognitionBenchVerdict verdict;
    verdict.tally = recognitionBenchPrintAccuracy(samples);
    const auto plain =
        recognitionBenchPercentile(recognitionBenchValues(samples, [](const auto& s) { return s.plainPassMS; }), 0.5);
    const auto total =
        recognitionBenchPercentile(recognitionBenchValues(samples, [](const auto& s) { return s.totalMS(); }), 0.5);
    verdict.medianRatio = plain > 0 ? total / plain : 0;
    recognitionBenchPrintWorst(samples, database);
    verdict.readButLost = recognitionBenchPrintReadButLost(samples, database);
    recognitionBenchPrintPerPhoto(samples);
    return verdict;
}

void recognitionBenchCounters(benchmark::State& state, const std::vector<RecognitionBenchSample>& samples,
                              const std::optional<RecognitionBenchSample>& coldFirst,
                              const RecognitionBenchVerdict& verdict, const std::string& prefix = {})
{
    const auto totals = recognitionBenchValues(samples, [](const auto& s) { return s.totalMS(); });
    state.counters[prefix + "median_ms"] = recognitionBenchPercentile(totals, 0.5);
    state.counters[prefix + "p95_ms"] = recognitionBenchPercentile(totals, 0.95);
    state.counters[prefix + "cold_first_ms"] = recognitionBenchColdFirstMS(coldFirst);
    state.counters[prefix + "plain_pass_ms"] =
        recognitionBenchPercentile(recognitionBenchValues(samples, [](const auto& s) { return s.plainPassMS; }), 0.5);
    state.counters[prefix + "per_plain_pass"] = verdict.medianRatio;
    state.counters[prefix + "top1_pct"] = verdict.tally.share(verdict.tally.topOne);
    state.counters[prefix + "top5_pct"] = verdict.tally.share(verdict.tally.topFive);
    state.counters[prefix + "wrong_strong_pct"] = verdict.tally.share(verdict.tally.wrongStrong);
    state.counters[prefix + "faces"] = static_cast<double>(samples.size());
    const auto onCard =
        std::count_if(samples.begin(), samples.end(), [](const auto& s) { return s.outlineOnCard.value_or(false); });
    state.counters[prefix + "outline_on_card"] = static_cast<double>(onCard);
}

std::size_t recognitionBenchFaceCount(const char* variable, std::size_t fallback)
{
    const char* text = std::getenv(variable);
    const auto count = text ? std::strtoul(text, nullptr, 10) : 0UL;
    return count > 0 ? count : fallback;
}

// ---- The two catalogs a collector may have: none of the artwork yet, or all of it ----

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
// its card, the first candidate and its grade, tab-separated; two runs' files compare photo by photo.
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
            << '\t' << (sample.top.empty() ? "-" : sample.top.front()) << '\t' << toString(sample.category) << '\n';
    }
}

// ---- The first scan after the index's upkeep ----

// The first scan after the index step ran again (it ends by pruning prints) and the first after critical memory
// pressure, each of the face whose warm scan took the median time: what a collector waits then, beside the median.
struct RecognitionBenchUpkeepScans {
    std::optional<RecognitionBenchSample> afterIndexBuild;
    std::optional<RecognitionBenchSample> afterMemoryPressure;
    double medianMS = 0;
    double graphSettledMS = 0;
};

constexpr double recognitionBenchUpkeepCeiling = 2.0;

RecognitionBenchUpkeepScans recognitionBenchUpkeep(RecognitionBenchStack& stack,
                                                   const std::vector<RecognitionBenchSample>& warm)
{
    RecognitionBenchUpkeepScans upkeep;
    const auto totals = recognitionBenchValues(warm, [](const auto& s) { return s.totalMS(); });
    if (totals.empty()) {
        return upkeep;
    }
    upkeep.medianMS = recognitionBenchPercentile(totals, 0.5);
    const auto median = std::ranges::min_element(warm, {}, [&](const RecognitionBenchSample& sample) {
        return sample.error.empty() ? std::abs(sample.totalMS() - upkeep.medianMS)
                                    : std::numeric_limits<double>::infinity();
    });
    TesseractTextRecognizer tesseract;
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

double recognitionBenchUpkeepRatio(const std::optional<RecognitionBenchSample>& sample, double medianMS)
{
    return sample && sample->error.empty() && medianMS > 0 ? sample->totalMS() / medianMS : 0;
}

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
    return met;
}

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

    const char* name() const
    {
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

// ---- Half the artwork, as while the pictures download ----

// A storage root with every printing's artwork, copied with every second card (by identifier) left without its
// picture and print: what a collector's catalog holds while its pictures download. Made once beside the root and
// reused; the pictures kept are hard links, since a link out of the storage folder would be refused.
std::filesystem::path recognitionBenchHalfArtwork(const std::filesystem::path& everyRoot,
                                                  const std::filesystem::path& databaseFile)
{
    namespace fs = std::filesystem;
    const auto half = everyRoot.parent_path() / (everyRoot.filename().string() + "-half-artwork");
    const auto stamp = half / "half-artwork.done";
    // Made again whenever the catalog with every picture was made again.
    const auto source =
        fmt::format("{} {}", fs::file_size(databaseFile), fs::last_write_time(databaseFile).time_since_epoch().count());
    std::ifstream stamped(stamp);
    if (std::string made; std::getline(stamped, made) && made == source) {
        return half;
    }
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
    std::ofstream(stamp) << source << "\n";
    return half;
}

// One row's catalog: none of the artwork, half of it (made from the catalog with all of it) or all of it.
struct RecognitionBenchArtworkRow {
    bench::RecognitionArtwork artwork = bench::RecognitionArtwork::none;
    bool half = false;
};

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
    return fast && right && sure;
}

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

// Per row, the misses whose reads already named the card: none may be lost in parsing or ranking, and nothing may be
// wrongly sure.
void recognitionBenchPrintReadButLostRows(const std::vector<RecognitionBenchRow>& rows, const char* title)
{
    for (const auto& row : rows) {
        std::printf("%s, %s: read but lost %zu (at most 0): %s; wrong strong %zu (at most 0): %s\n", title, row.name(),
                    row.verdict.readButLost, row.verdict.readButLost == 0 ? "met" : "MISSED",
                    row.verdict.tally.wrongStrong, row.verdict.tally.wrongStrong == 0 ? "met" : "MISSED");
    }
}

// Both rows side by side: what a collector without artwork and one with all of it get from the same photos.
void recognitionBenchPrintRows(const std::vector<RecognitionBenchRow>& rows, const char* title,
                               bool heldToLimits = true)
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
        recognitionBenchPrintSearches(row);
        recognitionBenchPrintUpkeep(row.name(), row.upkeep);
    }
    recognitionBenchPrintReadButLostRows(rows, title);
    std::printf("\n");
}

using RecognitionBenchFixtureMaker = std::function<bench::RecognitionFixture(bench::RecognitionArtwork)>;

// One row: the faces recognised against one storage root, reported as it ends.
void recognitionBenchMeasureRow(RecognitionBenchRow& row, RecognitionBenchStack& stack,
                                const std::vector<RecognitionFace>& faces, const std::string& heading)
{
    const RecognitionBenchStorageLines said;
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

void recognitionBenchGeneratedFaces(benchmark::State& state, const RecognitionBenchFixtureMaker& make,
                                    const char* title)
{
    std::vector<RecognitionBenchRow> rows;
    for (auto _ : state) {
        for (const auto kind : recognitionBenchArtworkRows()) {
            const auto fixture = make(kind.artwork);
            RecognitionBenchRow row{.artwork = kind.artwork, .halfArtwork = kind.half, .install = fixture.artwork};
            auto storageRoot = fixture.storageRoot;
            auto databaseFile = fixture.databaseFile;
            if (kind.half) {
                storageRoot = recognitionBenchHalfArtwork(storageRoot, databaseFile);
                databaseFile = storageRoot / "catalog.sqlite";
                row.install.reset();
            }
            RecognitionBenchStack stack(databaseFile, storageRoot);
            recognitionBenchMeasureRow(row, stack, fixture.faces,
                                       fmt::format("{} {} against {} catalog cards", fixture.faces.size(), title,
                                                   bench::recognitionFixtureCatalogCards));
            recognitionBenchPrintLimits(row);
            rows.push_back(std::move(row));
        }
    }
    recognitionBenchPrintRows(rows, title);
    recognitionBenchRowCounters(state, rows);
}

void BM_RecognitionRenderedFaces(benchmark::State& state)
{
    AppLogger::setStandardErrorEnabled(false);
    const auto faces = recognitionBenchFaceCount("TESSAVANE_RECOGNITION_FACES", recognitionBenchDefaultFaces);
    recognitionBenchGeneratedFaces(
        state, [&](bench::RecognitionArtwork artwork) { return bench::recognitionFixture(faces, artwork); },
        "unseen faces");
}
BENCHMARK(BM_RecognitionRenderedFaces)->Unit(benchmark::kMillisecond)->Iterations(1);

// Only the faces showing the trait TESSAVANE_RECOGNITION_TRAIT names ("webcam"), when it names one: a condition
// measured alone in seconds.
void recognitionBenchKeepTrait(bench::RecognitionFixture& fixture)
{
    const char* trait = std::getenv("TESSAVANE_RECOGNITION_TRAIT");
    if (!trait || !*trait) {
        return;
    }
    std::erase_if(fixture.faces, [&](const bench::RecognitionFace& face) {
        return std::ranges::find(face.traits, std::string_view(trait)) == face.traits.end();
    });
}

// A harder set measured whole, or only its faces showing TESSAVANE_RECOGNITION_TRAIT's trait.
void recognitionBenchHarderSet(benchmark::State& state, const char* countVariable, std::size_t defaultFaces,
                               bench::RecognitionFixture (*fixtureOf)(std::size_t, bench::RecognitionArtwork),
                               const char* title)
{
    AppLogger::setStandardErrorEnabled(false);
    const auto faces = recognitionBenchFaceCount(countVariable, defaultFaces);
    recognitionBenchGeneratedFaces(
        state,
        [&](bench::RecognitionArtwork artwork) {
            auto fixture = fixtureOf(faces, artwork);
            recognitionBenchKeepTrait(fixture);
            return fixture;
        },
        title);
}

void BM_RecognitionHarderPhotos(benchmark::State& state)
{
    recognitionBenchHarderSet(state, "TESSAVANE_RECOGNITION_HARDER_FACES", recognitionBenchDefaultHarderFaces,
                              bench::harderRecognitionFixture, "harder photos");
}
BENCHMARK(BM_RecognitionHarderPhotos)->Unit(benchmark::kMillisecond)->Iterations(1);

// The harder set's second part: the kinds unseen photos show that the first part does not draw.
void BM_RecognitionHarderKinds(benchmark::State& state)
{
    recognitionBenchHarderSet(state, "TESSAVANE_RECOGNITION_KIND_FACES", recognitionBenchDefaultKindFaces,
                              bench::harderKindsRecognitionFixture, "harder photos of the kinds unseen photos show");
}
BENCHMARK(BM_RecognitionHarderKinds)->Unit(benchmark::kMillisecond)->Iterations(1);

// A truth naming a card by the provider's id ("sm11-225") gets the catalog's id ("card.tcgdex.sm11-225").
void recognitionBenchCatalogIDs(std::vector<RecognitionFace>& faces, RecognitionCatalogStore& catalog)
{
    for (auto& face : faces) {
        if (!catalog.recognitionRows({CardID(face.cardID)}).empty()) {
            continue;
        }
        const auto catalogID = CatalogRowKeys::card("tcgdex", face.cardID);
        if (!catalog.recognitionRows({CardID(catalogID)}).empty()) {
            face.cardID = catalogID;
        }
    }
}

// The installed catalog is copied beside an Images link, so nothing the service writes reaches it.
std::filesystem::path recognitionBenchCopyCatalog(const std::filesystem::path& catalogFile)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("tessavane-bench-outside-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    bench::backUpCatalog(catalogFile, folder / "catalog.sqlite");
    const auto images = catalogFile.parent_path() / "Images";
    std::error_code ignored;
    if (std::filesystem::is_directory(images, ignored)) {
        std::filesystem::create_directory_symlink(images, folder / "Images", ignored);
    }
    return folder;
}

// One row of an outside set: its faces against a private copy of the catalog, its Images folder linked.
RecognitionBenchRow recognitionBenchOutsideRow(RecognitionBenchRow row, const std::filesystem::path& catalogFile,
                                               std::vector<RecognitionFace> faces,
                                               const std::filesystem::path& setFolder)
{
    const auto folder = recognitionBenchCopyCatalog(catalogFile);
    {
        RecognitionBenchStack stack(folder / "catalog.sqlite", folder);
        recognitionBenchCatalogIDs(faces, *stack.catalog);
        recognitionBenchLabelFromCatalog(faces, *stack.catalog);
        recognitionBenchMeasureRow(
            row, stack, faces, fmt::format("outside set {}: {} labelled pictures", setFolder.string(), faces.size()));
        std::printf("outside set: top-1 exact %zu/%zu\n", row.verdict.tally.topOne, row.verdict.tally.count);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return row;
}

// Both rows, as for the generated sets: the catalog as installed, and the same catalog with a face drawn for every
// card as its artwork (made once, see installed_catalog_artwork.h). The outside photos show failures; the floors
// are the generated sets'.
void recognitionBenchOutsideFaces(benchmark::State& state, const std::filesystem::path& setFolder,
                                  const std::filesystem::path& catalogFile)
{
    const auto faces = bench::readRecognitionTruth(setFolder);
    if (faces.empty()) {
        state.SkipWithError("no labelled picture found in the outside set; skipped");
        return;
    }
    AppLogger::setStandardErrorEnabled(false);
    std::vector<RecognitionBenchRow> rows;
    for (auto _ : state) {
        for (const auto kind : recognitionBenchArtworkRows()) {
            RecognitionBenchRow row{.artwork = kind.artwork, .halfArtwork = kind.half};
            auto measured = catalogFile;
            if (kind.artwork == bench::RecognitionArtwork::everyCard) {
                const auto installed = bench::installedCatalogArtwork(catalogFile);
                row.install = installed.install;
                measured = installed.storageRoot / "catalog.sqlite";
                if (kind.half) {
                    measured = recognitionBenchHalfArtwork(installed.storageRoot, measured) / "catalog.sqlite";
                    row.install.reset();
                }
            }
            rows.push_back(recognitionBenchOutsideRow(std::move(row), measured, faces, setFolder));
        }
    }
    recognitionBenchPrintRows(rows, setFolder.filename().c_str(), false);
    recognitionBenchRowCounters(state, rows);
}

void BM_RecognitionOutsideSet(benchmark::State& state)
{
    const char* setFolder = std::getenv("TESSAVANE_RECOGNITION_SET");
    const char* catalogFile = std::getenv("TESSAVANE_RECOGNITION_CATALOG");
    if (!setFolder || !catalogFile || !std::filesystem::is_regular_file(catalogFile)) {
        state.SkipWithError("TESSAVANE_RECOGNITION_SET and TESSAVANE_RECOGNITION_CATALOG not set; skipped");
        return;
    }
    recognitionBenchOutsideFaces(state, setFolder, catalogFile);
}
BENCHMARK(BM_RecognitionOutsideSet)->Unit(benchmark::kMillisecond)->Iterations(1);

// The outside photos kept beside the real catalog fixture, against that catalog installed as a first start installs
// it.
void recognitionBenchOutsidePhotos(benchmark::State& state, const char* folderName)
{
    const auto setFolder = testing::realCatalogFixturePath().parent_path() / folderName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(setFolder / "truth.json", error)) {
        state.SkipWithError("the outside photos are absent; skipped");
        return;
    }
    const auto* catalog = testing::InstalledRealCatalog::shared();
    if (catalog == nullptr) {
        state.SkipWithError(testing::InstalledRealCatalog::absentReason);
        return;
    }
    recognitionBenchOutsideFaces(state, setFolder, catalog->databasePath());
}

void BM_RecognitionOutsidePhotos(benchmark::State& state)
{
    recognitionBenchOutsidePhotos(state, "outside-photos");
}
BENCHMARK(BM_RecognitionOutsidePhotos)->Unit(benchmark::kMillisecond)->Iterations(1);

// Another photographer's: older layouts, binder pages, small cards in phone-sized frames, fingers over corners.
void BM_RecognitionOutsidePhotosSecondKind(benchmark::State& state)
{
    recognitionBenchOutsidePhotos(state, "outside-photos-2");
}
BENCHMARK(BM_RecognitionOutsidePhotosSecondKind)->Unit(benchmark::kMillisecond)->Iterations(1);

// A third photographer's: suffix-logo name bars, promos, holders and slabs, shadows, flash, webcams.
void BM_RecognitionOutsidePhotosThirdKind(benchmark::State& state)
{
    recognitionBenchOutsidePhotos(state, "outside-photos-3");
}
BENCHMARK(BM_RecognitionOutsidePhotosThirdKind)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace tessavane
