/*
 * Measures one scan against a list of catalog rows and returns a result for each row it keeps,
 * with the similarities found, the reasons earned and a score. `compare` drives the steps in a
 * fixed order: hash the scan, look up the stored records, sort by hash similarity, cut the list,
 * print the scan, then compare entry by entry. The cut relies on the sort, and the scan is printed
 * after the cut so that only rectangle sets still in use are paid for. Entries point into the
 * caller's candidates, which must stay in place throughout the call.
 */
#include "services/recognition/visual/local_visual_card_recognition_service.h"

#include "foundation/time/elapsed_milliseconds.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_layout_profile.h"
#include "services/recognition/image_processing/card_region_extractor.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/perceptual_hash.h"
#include "services/recognition/visual/visual_match_thresholds.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace tessavane {
namespace {

using VisualCompareClock = std::chrono::steady_clock;

// Longest side, in pixels, at which the decoded picture is hashed directly; a larger one is hashed
// from a thumbnail bounded by this side.
constexpr int visualCompareHashedSide = 4096;

// The scan's hash, of the picture the comparison decoded when it lies within the hashed size.
std::optional<std::uint64_t> visualCompareScanHash(const std::vector<std::uint8_t>& image,
                                                   const SharedImageBitmap& decoded)
{
    // A 4096 × 3000 picture is hashed as it stands, while a 5000 × 3000 one, or one that did not
    // decode, goes back to the encoded bytes.
    if (decoded && std::max(decoded->width(), decoded->height()) <= visualCompareHashedSide) {
        return PerceptualHash::dHash(*decoded);
    }
    const auto bitmap = PlatformImageCodec::thumbnail(image, visualCompareHashedSide);
    // Without a scan hash no entry gets a hash similarity, and the later sort leaves the
    // candidates in the caller's order.
    return bitmap ? PerceptualHash::dHash(*bitmap) : std::nullopt;
}

// A similarity that could not be measured reaches no threshold; one exactly on the threshold does.
bool visualCompareReaches(const std::optional<double>& similarity, double threshold)
{
    return similarity && *similarity >= threshold;
}

} // namespace

// Prints of one cut of the scan. Each is empty on its own when its crop is missing or cannot be
// printed, and a default-made set stands for a scan that was not cut.
struct LocalVisualCardRecognitionService::RegionPrints {
    std::optional<ImageFeatureVector> artwork;
    std::optional<ImageFeatureVector> header;
    std::optional<ImageFeatureVector> footer;
    std::optional<ImageFeatureVector> symbol;
};

struct LocalVisualCardRecognitionService::ScanPrints {
    std::optional<ImageFeatureVector> whole;
    // One set of region prints per rectangle set among the compared cards, each cut as those cards were cut.
    std::vector<std::pair<CardRegionExtractor::CardRegionRectangles, RegionPrints>> regions;

    // Serves both to avoid cutting the scan twice for one rectangle set and to find the cut that
    // fits an entry. The pointer leads into `regions`, so it holds only until that vector grows.
    const RegionPrints* regionsFor(CardRegionExtractor::CardRegionRectangles rectangles) const
    {
        for (const auto& [cut, prints] : regions) {
            if (cut == rectangles) {
                return &prints;
            }
        }
        return nullptr;
    }
};

// One candidate on its way through `compare`. `row` is borrowed from the caller's vector,
// `feature` is empty when the lookup gave no record, and `phash` is empty when the scan or the
// record has no readable hash.
struct LocalVisualCardRecognitionService::Entry {
    const RecognitionCatalogRow* row = nullptr;
    std::optional<StoredImageFeature> feature;
    std::optional<double> phash;
};

namespace {

// The key under which a cut of the scan is stored and found. It is derived from the same three row
// fields that are handed to the cutter, so key and cut agree.
CardRegionExtractor::CardRegionRectangles visualCompareRectangles(const RecognitionCatalogRow& row)
{
    return CardRegionExtractor::rectanglesOf(resolveCardLayoutProfile(row.seriesName, row.setName, row.supertype));
}

} // namespace

LocalVisualCardRecognitionService::LocalVisualCardRecognitionService(
    std::shared_ptr<ImageFeatureGenerationService> features, std::shared_ptr<const ImageSimilarityProvider> similarity,
    CardRegionCutter regions)
    : m_features(std::move(features))
    , m_similarity(std::move(similarity))
    , m_regions(std::move(regions))
{
}

// Turns every failure into a missing print, so a region that cannot be printed costs only its own
// similarity and not the whole comparison.
std::optional<ImageFeatureVector> LocalVisualCardRecognitionService::print(const CardRegionSet::Crop& bytes) const
{
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return m_similarity->feature(*bytes);
    } catch (...) {
        return std::nullopt;
    }
}

LocalVisualCardRecognitionService::ScanPrints
LocalVisualCardRecognitionService::scanPrints(const RecognizedCardImage& scannedImage, const SharedImageBitmap& decoded,
                                              const std::vector<Entry>& compared,
                                              const std::optional<ImageFeatureVector>& wholePrint) const
{
    ScanPrints scan;
    // A print made by another kind of comparison is made again with this one's.
    const bool madeHere = wholePrint && wholePrint->algorithm == m_similarity->algorithm() &&
                          wholePrint->version == m_similarity->version();
    // Prints of different algorithms or versions have no distance, so keeping a foreign print here
    // would leave every whole-card similarity empty.
    scan.whole = madeHere ? wholePrint : print(scannedImage.normalizedData);
    if (!m_regions || !decoded) {
        return scan;
    }
    for (const auto& entry : compared) {
        const auto rectangles = visualCompareRectangles(*entry.row);
        // An entry without a record has nothing to compare a cut with. For the rest, twelve
        // entries sharing one rectangle set lead to one cut and at most four region prints.
        if (!entry.feature || scan.regionsFor(rectangles)) {
            continue;
        }
        const auto regions = m_regions(*decoded, entry.row->seriesName, entry.row->setName, entry.row->supertype);
        scan.regions.emplace_back(rectangles, RegionPrints{print(regions.artwork), print(regions.header),
                                                           print(regions.footer), print(regions.symbol)});
    }
    return scan;
}

// Gives a result even when nothing could be measured. `compared` turns true only when scan and
// record both have a whole-card print, and only then is a score computed.
VisualRecognitionResult LocalVisualCardRecognitionService::compareEntry(const Entry& entry, const ScanPrints& scan,
                                                                        bool& compared) const
{
    VisualRecognitionResult result;
    result.cardID = entry.row->id;
    result.evidence.perceptualHashSimilarity = entry.phash;
    result.evidence.availability = VisualMatchAvailability::unavailable;
    compared = false;
    if (!entry.feature) {
        result.reasons = {RecognitionReason::visualUnavailable};
        return result;
    }
    const auto& record = *entry.feature;
    // Records hold bare bytes, which are labelled here as prints of this provider. The generation
    // service must therefore store prints of the same algorithm and version.
    const auto stored = [&](const std::optional<std::vector<std::uint8_t>>& data) -> std::optional<ImageFeatureVector> {
        if (!data) {
            return std::nullopt;
        }
        return ImageFeatureVector{m_similarity->algorithm(), m_similarity->version(), *data};
    };
    const auto similarity = [&](const std::optional<ImageFeatureVector>& scanPrint,
                                const std::optional<std::vector<std::uint8_t>>& data) -> std::optional<double> {
        const auto recordPrint = stored(data);
        if (!scanPrint || !recordPrint) {
            return std::nullopt;
        }
        return m_similarity->similarity(*scanPrint, *recordPrint);
    };
    // A record without a whole-card print is reported as unavailable but can still earn region
    // reasons below. When only the scan's print is missing, availability stays unavailable and no
    // reason is added.
    if (!record.wholeFeature) {
        result.reasons.push_back(RecognitionReason::visualUnavailable);
    } else if (scan.whole) {
        const auto recordPrint = stored(record.wholeFeature);
        result.evidence.wholeCardDistance = m_similarity->distance(*scan.whole, *recordPrint);
        result.evidence.wholeCardSimilarity = m_similarity->similarity(*scan.whole, *recordPrint);
        // Says that both whole-card prints were there to measure, not that the cards look alike.
        result.evidence.availability = VisualMatchAvailability::matched;
        compared = true;
    }
    auto& evidence = result.evidence;
    // Stands in when the scan has no cut for this card, which leaves all four region similarities
    // empty. `cut` may refer to it, so it must live as long as `cut`.
    const RegionPrints uncut;
    const auto* regions = scan.regionsFor(visualCompareRectangles(*entry.row));
    const auto& cut = regions ? *regions : uncut;
    evidence.artworkSimilarity = similarity(cut.artwork, record.artworkFeature);
    evidence.headerSimilarity = similarity(cut.header, record.headerFeature);
    evidence.footerSimilarity = similarity(cut.footer, record.footerFeature);
    evidence.setSymbolSimilarity = similarity(cut.symbol, record.symbolFeature);

    namespace limits = VisualMatchThresholds;
    const bool artworkNearIdentical = visualCompareReaches(evidence.artworkSimilarity, limits::artworkMatch);
    // The order here is the order in which the reasons appear in the result.
    const std::pair<bool, RecognitionReason> earned[] = {
        {artworkNearIdentical, RecognitionReason::artworkMatch},
        {visualCompareReaches(evidence.footerSimilarity, limits::footerMatch), RecognitionReason::footerMatch},
        {visualCompareReaches(evidence.headerSimilarity, limits::headerMatch), RecognitionReason::headerMatch},
        {visualCompareReaches(evidence.setSymbolSimilarity, limits::symbolMatch), RecognitionReason::symbolMatch},
    };
    for (const auto& [reached, reason] : earned) {
        if (reached) {
            result.reasons.push_back(reason);
        }
    }
    // Unlike the regions, which stay silent below their thresholds, a measured whole card earns a
    // reason either way, strong or weak.
    if (evidence.wholeCardSimilarity) {
        result.reasons.push_back(*evidence.wholeCardSimilarity >= limits::visualStrong ? RecognitionReason::visualStrong
                                                                                       : RecognitionReason::visualWeak);
    }
    if (compared) {
        result.score = m_fusion.visualScore(evidence, artworkNearIdentical);
    }
    return result;
}

// Expects entries already sorted by hash, because the position alone decides who is among the
// first twelve. With fifteen entries and metadata candidates at positions 3 and 13, positions 0 to
// 11 stay and 13 moves to slot 12.
void LocalVisualCardRecognitionService::keepComparedEntries(
    std::vector<Entry>& entries, const std::vector<CardRecognitionCandidate>& metadataCandidates)
{
    std::unordered_set<std::string> ranked;
    for (const auto& candidate : metadataCandidates) {
        ranked.insert(candidate.cardID.rawValue());
    }
    std::size_t kept = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (index < comparedCandidates || ranked.contains(entries[index].row->id.rawValue())) {
            // Skips moving an entry onto itself, which could empty its record.
            if (kept != index) {
                entries[kept] = std::move(entries[index]);
            }
            ++kept;
        }
    }
    entries.resize(kept);
}

VisualComparison LocalVisualCardRecognitionService::compare(
    const RecognizedCardImage& scannedImage, const std::vector<RecognitionCatalogRow>& candidates,
    const std::vector<CardRecognitionCandidate>& metadataCandidates, const ImageQualityReport&, bool allowNetwork,
    const CancellationToken& cancellation, const std::optional<ImageFeatureVector>& wholePrint,
    const SharedImageBitmap& normalizedPicture)
{
    VisualComparison comparison;
    auto started = VisualCompareClock::now();
    // Decoded once for its hash and every rectangle set's regions; normalized pictures carry no orientation.
    const auto decoded =
        normalizedPicture ? normalizedPicture : PlatformImageCodec::orientedImage(scannedImage.normalizedData);
    const auto scanHash = visualCompareScanHash(scannedImage.normalizedData, decoded);
    comparison.metrics.phashMS = millisecondsSince(started);

    started = VisualCompareClock::now();
    std::vector<Entry> entries;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        // Checked at indexes 0, 4, 8 and so on. The catch below also swallows a cancellation
        // thrown by a lookup, so it is this check, or the one in the comparison loop, that ends
        // the call.
        if (index % lookupChunkSize == 0) {
            cancellation.throwIfCancelled();
        }
        Entry entry{&candidates[index], std::nullopt, std::nullopt};
        try {
            entry.feature = m_features->feature(candidates[index], allowNetwork, cancellation);
        } catch (...) {
            // A failed lookup leaves the card without a record.
        }
        const auto storedHash = entry.feature && entry.feature->perceptualHash
                                    ? PerceptualHash::parse(*entry.feature->perceptualHash)
                                    : std::nullopt;
        if (scanHash && storedHash) {
            entry.phash = PerceptualHash::similarity(*scanHash, *storedHash);
        }
        entries.push_back(std::move(entry));
    }
    comparison.metrics.phashMS += millisecondsSince(started);
    // A missing hash ranks as 0, behind every positive similarity. The stable sort keeps the
    // caller's order among ties, so equal hashes give a repeatable cut.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.phash.value_or(0) > b.phash.value_or(0); });

    keepComparedEntries(entries, metadataCandidates);

    started = VisualCompareClock::now();
    const auto scan = scanPrints(scannedImage, decoded, entries, wholePrint);
    comparison.metrics.featurePrintMS = millisecondsSince(started);

    started = VisualCompareClock::now();
    std::int64_t compared = 0;
    std::int64_t unavailable = 0;
    for (const auto& entry : entries) {
        cancellation.throwIfCancelled();
        bool wasCompared = false;
        comparison.results.push_back(compareEntry(entry, scan, wasCompared));
        compared += wasCompared ? 1 : 0;
        unavailable += comparison.results.back().evidence.availability == VisualMatchAvailability::unavailable ? 1 : 0;
    }
    comparison.metrics.regionMS = millisecondsSince(started);
    // Counts entries whose whole-card prints were both present, which can be fewer than the
    // results returned.
    comparison.metrics.candidateCount = compared;
    m_log.info("visual_compared count=" + std::to_string(compared) + " unavailable=" + std::to_string(unavailable));
    return comparison;
}

} // namespace tessavane
