/*
 * Runs a condition analysis from captured photos to a suggested range. `analyze` straightens the
 * last front and back frames, rasterizes them, judges the front photo and then measures centering,
 * corners, edges, surface and defects before fusing the evidence. The back is optional throughout,
 * and its corners, edges and defects are appended behind the front's. When no outline was found on
 * the front, the run ends early with image quality and obstruction as its only evidence.
 * Straightening and the analyzers are handed in, so either can be replaced without touching the
 * sequence.
 */
#include "services/condition/local_card_condition_analysis_service.h"

#include "foundation/errors/app_error.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "services/condition/condition_image_buffer.h"
#include "services/condition/condition_obstruction_detector.h"
#include "services/condition/condition_quality_gate.h"
#include "services/condition/local_card_defect_detector.h"
#include "services/condition/local_centering_analysis_service.h"
#include "services/condition/local_corner_analysis_service.h"
#include "services/condition/local_edge_analysis_service.h"
#include "services/condition/local_surface_analysis_service.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_image_processing_service.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>

namespace tessavane {
namespace {

using AnalysisClock = std::chrono::steady_clock;

// The share of the photo the card is taken to fill, by whether its outline was found.
constexpr double conditionCoverageWithOutline = 0.72;
// Lies under the quality gate's limit of 0.42, so a missing outline also raises the low coverage
// warning and forces the low band; 0.72 clears that limit.
constexpr double conditionCoverageWithoutOutline = 0.4;

std::optional<ConditionImageBuffer> conditionBuffer(const ConditionCaptureFrame& frame)
{
    // Reads the straightened picture, not the original photo. Data that does not decode and an
    // image that cannot be scaled both end as no buffer.
    const auto image = PlatformImageCodec::orientedImage(frame.normalizedData);
    if (!image) {
        return std::nullopt;
    }
    return ConditionImageBuffer::from(*image);
}

// Times one stage into its field.
template <typename Work> auto timedStage(double& milliseconds, Work work)
{
    // A steady clock, so a change of the system time cannot distort a stage. If the work throws,
    // the field keeps its earlier value.
    const auto start = AnalysisClock::now();
    auto result = work();
    milliseconds = millisecondsSince(start);
    return result;
}

// Copies the items of one side in their order. `analyze` keeps front and back in one list, while
// the defect detector is called for one side at a time.
template <typename Item> std::vector<Item> ofSide(const std::vector<Item>& items, CardSide side)
{
    std::vector<Item> kept;
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept),
                 [side](const Item& item) { return item.side == side; });
    return kept;
}

// The card's obstruction, front and back combined; a graded copy counts as slabbed once both sides were seen.
ConditionObstruction combinedObstruction(const ConditionObstruction& front,
                                         const std::optional<ConditionObstruction>& back, bool isGraded)
{
    // The front's findings stand as they are here, without `isGraded`; `analyze` tests that flag
    // itself when it raises the slabbed warning.
    if (!back) {
        return front;
    }
    // A finding on either side is enough, and the higher confidence wins: 0.4 in front and 0.62
    // behind give 0.62.
    return {front.sleeveOrHolder || back->sleeveOrHolder, front.slab || back->slab || isGraded,
            std::max(front.confidence, back->confidence)};
}

// Every miscut after the other defects, each group in its order.
std::vector<DetectedCardDefect> miscutsLast(std::vector<DetectedCardDefect> defects)
{
    // The stable form matters: a plain partition could shuffle the defects within each group and
    // lose the order of front before back.
    std::stable_partition(defects.begin(), defects.end(),
                          [](const DetectedCardDefect& defect) { return defect.type != CardDefectType::miscut; });
    return defects;
}

} // namespace

LocalCardConditionAnalysisService::LocalCardConditionAnalysisService(Straightening straighten, Analyzers analyzers,
                                                                     ConditionEvidenceFusionService fusion)
    : m_straighten(std::move(straighten))
    , m_analyzers(std::move(analyzers))
    , m_fusion(std::move(fusion))
    , m_log(AppLogCategory::recognition)
{
}

std::shared_ptr<LocalCardConditionAnalysisService> LocalCardConditionAnalysisService::live()
{
    // The four weights add up to 1, although the fusion does not read the one for centering. The
    // closing `false` is `allowMint`.
    return std::make_shared<LocalCardConditionAnalysisService>(
        straightenedBy(std::make_shared<const CardImageProcessingService>()), localAnalyzers(),
        ConditionEvidenceFusionService({.corners = 0.3, .edges = 0.25, .surface = 0.25, .centering = 0.2}, false));
}

LocalCardConditionAnalysisService::Straightening
LocalCardConditionAnalysisService::straightenedBy(std::shared_ptr<const CardImageProcessingService> processor)
{
    // The function owns a share of the processor, so the processor lives as long as any copy of
    // the function does. Of the processing result just the image is passed on.
    return [processor = std::move(processor)](const Bytes& photo, bool photoIsCard) {
        return processor->process(photo, CardImageProcessingProfile::conditionAnalysis, photoIsCard).image;
    };
}

LocalCardConditionAnalysisService::Analyzers LocalCardConditionAnalysisService::localAnalyzers()
{
    return {std::make_shared<const LocalCenteringAnalysisService>(),
            std::make_shared<const LocalCornerAnalysisService>(), std::make_shared<const LocalEdgeAnalysisService>(),
            std::make_shared<const LocalSurfaceAnalysisService>(), std::make_shared<const LocalCardDefectDetector>()};
}

ConditionCaptureFrame LocalCardConditionAnalysisService::normalizeCapture(const Bytes& imageData) const
{
    // The photo fills both data fields and the size is left at 0; `prepare` reads only the
    // original data and the capture time, and sets the rest anew.
    return prepare({imageData, imageData, 0, 0, false, std::chrono::system_clock::now()});
}

ConditionCaptureFrame LocalCardConditionAnalysisService::normalizeCardCrop(const Bytes& imageData) const
{
    // Differs from `normalizeCapture` in telling the straightening step that the photo is already
    // the card.
    return prepare({imageData, imageData, 0, 0, false, std::chrono::system_clock::now()}, true);
}

ConditionCaptureFrame LocalCardConditionAnalysisService::prepare(const ConditionCaptureFrame& frame,
                                                                 bool photoIsCard) const
{
    RecognizedCardImage processed = m_straighten(frame.originalData, photoIsCard);
    const auto size = PlatformImageCodec::pixelSize(processed.normalizedData);
    ConditionCaptureFrame prepared;
    // The size measured from the encoded picture takes precedence over the one the processor
    // reports. It also marks the frame as prepared, since `preparedOnce` looks for two sides above
    // 0.
    prepared.width = size ? size->width : processed.width;
    prepared.height = size ? size->height : processed.height;
    // A photo already framed as a card (a card crop of the usual size) is its own outline.
    prepared.didDetectQuad = processed.didDetectQuad || processed.normalization.usedMarqueeCrop;
    prepared.capturedAt = frame.capturedAt;
    // The bytes are moved out last, after the size has been read from them.
    prepared.originalData = std::move(processed.originalData);
    prepared.normalizedData = std::move(processed.normalizedData);
    return prepared;
}

// A frame with either side at 0 counts as not yet prepared and is straightened from its original
// data.
ConditionCaptureFrame LocalCardConditionAnalysisService::preparedOnce(const ConditionCaptureFrame& frame) const
{
    // A frame `normalizeCapture` made carries its card's measured size. Straightening it again would start from its
    // reduced stored copy of the photo, a coarser card than the photo itself gave, at the cost of a second pass.
    if (frame.width > 0 && frame.height > 0) {
        return frame;
    }
    return prepare(frame);
}

// Leaves the suggested range and the overall confidence at their defaults, so the result carries
// evidence and pictures but no grade. The timings are for the caller to fill in.
CardConditionAnalysisResult LocalCardConditionAnalysisService::ungraded(CardConditionEvidence evidence,
                                                                        ConditionCaptureFrame front,
                                                                        std::optional<ConditionCaptureFrame> back)
{
    CardConditionAnalysisResult result;
    result.algorithmVersion = algorithmVersion;
    result.evidence = std::move(evidence);
    result.frontImage = std::move(front);
    result.backImage = std::move(back);
    return result;
}

// Needs at least one front frame that can be read: an empty front list throws not found, and a
// front without a buffer throws unrecognized card. Problems with reading the back do not stop the
// run.
CardConditionAnalysisResult LocalCardConditionAnalysisService::analyze(const ConditionCaptureSession& session,
                                                                       bool isGraded, bool experimentalSurface,
                                                                       const CancellationToken& cancel) const
{
    cancel.throwIfCancelled();
    const auto start = AnalysisClock::now();
    if (session.frontFrames.empty()) {
        throw AppError::notFound("condition-front");
    }
    ConditionStageTimings timings;
    const auto normalizationStart = AnalysisClock::now();
    // The last frame of each side is the one used; earlier ones are ignored.
    ConditionCaptureFrame front = preparedOnce(session.frontFrames.back());
    std::optional<ConditionCaptureFrame> back;
    if (!session.backFrames.empty()) {
        back = preparedOnce(session.backFrames.back());
    }
    timings.normalizationMS = millisecondsSince(normalizationStart);
    // The second and last look at the token. The analyzers do not receive it, so from here the run
    // goes through to its end or to an error.
    cancel.throwIfCancelled();

    const auto frontBuffer = conditionBuffer(front);
    if (!frontBuffer) {
        throw AppError::unrecognizedCard();
    }
    // A back that cannot be read is left unmeasured.
    const auto backBuffer = back ? conditionBuffer(*back) : std::nullopt;

    // Sharpness, light and glare are judged on the front alone. The warnings added below come
    // after the band has been set and do not change it.
    ConditionImageQuality quality = ConditionQualityGate::evaluate(
        *frontBuffer, front.didDetectQuad ? conditionCoverageWithOutline : conditionCoverageWithoutOutline,
        front.didDetectQuad);
    // Asks whether a back was captured, not whether it could be read.
    if (!back) {
        quality.warnings.push_back(ConditionQualityWarning::missingBack);
    }
    const std::optional<ConditionObstruction> backObstruction =
        backBuffer ? std::optional(ConditionObstructionDetector::detect(*backBuffer)) : std::nullopt;
    const ConditionObstruction obstruction =
        combinedObstruction(ConditionObstructionDetector::detect(*frontBuffer), backObstruction, isGraded);
    if (obstruction.sleeveOrHolder) {
        quality.warnings.push_back(ConditionQualityWarning::sleeveOrHolder);
    }
    // `isGraded` is tested again because the combined obstruction leaves it out when there is no
    // back to combine.
    if (obstruction.slab || isGraded) {
        quality.warnings.push_back(ConditionQualityWarning::slabbed);
    }
    if (!front.didDetectQuad) {
        // Measuring the rim of a frame that is not the card's would grade the scene: nothing is graded.
        CardConditionEvidence evidence;
        evidence.imageQuality = std::move(quality);
        evidence.obstruction = obstruction;
        m_log.info(fmt::format("condition_analysis_without_card_outline version={}", algorithmVersion));
        // The frames are given away here, so this branch has to return. The buffer stays usable
        // until then because it holds planes of its own.
        auto result = ungraded(std::move(evidence), std::move(front), std::move(back));
        // Carries the normalization time over; the stages that did not run keep their default
        // timings.
        result.timings = timings;
        result.timings.totalMS = millisecondsSince(start);
        return result;
    }

    const auto centeringStart = AnalysisClock::now();
    const CenteringEvidence frontCentering = m_analyzers.centering->analyze(*frontBuffer, CardSide::front);
    // Stays empty without a back buffer, so the back's centering, surface and buffer are present
    // or absent together.
    const std::optional<CenteringEvidence> backCentering =
        backBuffer ? std::optional(m_analyzers.centering->analyze(*backBuffer, CardSide::back)) : std::nullopt;
    timings.centeringMS = millisecondsSince(centeringStart);
    // The front's corners come first and the back's follow in the same list. The side on each item
    // is what lets `ofSide` part them again for the defect detector.
    const auto corners = timedStage(timings.cornersMS, [&] {
        auto found = m_analyzers.corners->analyze(*frontBuffer, CardSide::front);
        if (backBuffer) {
            const auto backCorners = m_analyzers.corners->analyze(*backBuffer, CardSide::back);
            found.insert(found.end(), backCorners.begin(), backCorners.end());
        }
        return found;
    });
    // Joined in the same way as the corners, front before back.
    const auto edges = timedStage(timings.edgesMS, [&] {
        auto found = m_analyzers.edges->analyze(*frontBuffer, CardSide::front);
        if (backBuffer) {
            const auto backEdges = m_analyzers.edges->analyze(*backBuffer, CardSide::back);
            found.insert(found.end(), backEdges.begin(), backEdges.end());
        }
        return found;
    });
    const auto surfaceStart = AnalysisClock::now();
    const SurfaceEvidence frontSurface =
        m_analyzers.surface->analyze(*frontBuffer, CardSide::front, experimentalSurface);
    const std::optional<SurfaceEvidence> backSurface =
        backBuffer ? std::optional(m_analyzers.surface->analyze(*backBuffer, CardSide::back, experimentalSurface))
                   : std::nullopt;
    timings.surfaceMS = millisecondsSince(surfaceStart);

    // Works on the results of the stages above, so it has to follow them. Each call gets the
    // measurements of a single side, or wear on the back would be looked for in the front's
    // picture.
    auto defects = m_analyzers.defects->detect(*frontBuffer, CardSide::front, ofSide(corners, CardSide::front),
                                               ofSide(edges, CardSide::front), frontSurface, frontCentering);
    // The buffer alone decides whether the others are set; testing all three guards each value
    // that is dereferenced below.
    if (backBuffer && backSurface && backCentering) {
        const auto backDefects =
            m_analyzers.defects->detect(*backBuffer, CardSide::back, ofSide(corners, CardSide::back),
                                        ofSide(edges, CardSide::back), *backSurface, *backCentering);
        defects.insert(defects.end(), backDefects.begin(), backDefects.end());
    }

    CardConditionEvidence evidence;
    // Has to look at the defects before they are moved into the evidence. A miscut on either side
    // sets the flag.
    evidence.possibleMiscut = std::any_of(defects.begin(), defects.end(), [](const DetectedCardDefect& defect) {
        return defect.type == CardDefectType::miscut;
    });
    // An unavailable front centering is dropped, whereas the back's is stored with its own
    // `available` flag as measured, so a reader of the back has to check that flag.
    evidence.centering = frontCentering.available ? std::optional(frontCentering) : std::nullopt;
    evidence.backCentering = backCentering;
    evidence.corners = corners;
    evidence.edges = edges;
    evidence.frontSurface = frontSurface;
    evidence.backSurface = backSurface;
    evidence.defects = miscutsLast(std::move(defects));
    evidence.imageQuality = std::move(quality);
    evidence.obstruction = obstruction;

    // Runs once the evidence is complete and before it is moved into the result.
    const auto fused = timedStage(timings.fusionMS, [&] { return m_fusion.fuse(evidence); });
    // Taken after the fusion so that its time is included. The log line rounds down to whole
    // milliseconds, so 812.9 is written as 812.
    timings.totalMS = millisecondsSince(start);
    m_log.info(fmt::format("condition_analysis_completed version={} total_ms={}", algorithmVersion,
                           static_cast<long long>(std::floor(timings.totalMS))));

    CardConditionAnalysisResult result;
    result.algorithmVersion = algorithmVersion;
    result.evidence = std::move(evidence);
    result.suggested = fused.range;
    result.overallConfidence = fused.confidence;
    result.timings = timings;
    // The frames are moved out as the last step, since the coverage and the outline checks above
    // still read the front.
    result.frontImage = std::move(front);
    result.backImage = std::move(back);
    return result;
}

} // namespace tessavane
