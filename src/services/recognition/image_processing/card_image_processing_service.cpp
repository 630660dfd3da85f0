/*
 * Turns one encoded photo into a stored original, a normalized picture and a picture for text
 * reading, with quality, diagnostics and timings. The photo is decoded upright, a quad is chosen
 * for the card, and the quad is straightened into the corrected image, from which the normalized
 * one is scaled when the widths differ. Quality is measured on the normalized image, while text
 * reading gets the corrected one, evened if a hard shadow was found. The work lives in locals of
 * one call; only the log and the optional text recognizer are shared between calls.
 */
#include "services/recognition/image_processing/card_image_processing_service.h"

#include "foundation/errors/app_error.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_capture_cropper.h"
#include "services/recognition/image_processing/card_image_quality_analysis.h"
#include "services/recognition/image_processing/card_image_storage_policy.h"
#include "services/recognition/image_processing/card_outline_locator.h"
#include "services/recognition/image_processing/card_perspective_correction.h"
#include "services/recognition/image_processing/card_shadow_evening.h"
#include "services/recognition/image_processing/card_text_locator.h"
#include "services/recognition/image_processing/scored_card_quad.h"

#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <utility>

namespace tessavane {
namespace {

using ProcessingClock = std::chrono::steady_clock;

constexpr int processingStoredPixel = 1575;
constexpr double processingStoredQuality = 0.88;
constexpr double processingNormalizedQuality = 0.90;
constexpr double processingOCRQuality = 0.92;

// The defaults serve the recognition profile. The corrected size is what the quad is straightened
// to, and the normalized size is what that result is then scaled to.
struct ProcessingSizes {
    int normalizedWidth = 750;
    int normalizedHeight = 1050;
    int correctedWidth = 1125;
    int correctedHeight = 1575;
};

std::string processingSizeText(int width, int height)
{
    return fmt::format("{}x{}", width, height);
}

ProcessingSizes processingSizes(CardImageProcessingProfile profile, bool cardFramed, int sourceWidth, int sourceHeight)
{
    ProcessingSizes sizes;
    if (profile == CardImageProcessingProfile::conditionAnalysis) {
        sizes = {1500, 2100, 1500, 2100};
    }
    // A photo already framed as a card keeps its own pixels in the corrected image, so text is not
    // resampled before it is read. The normalized size stays fixed: a 900 × 1260 photo is
    // corrected at 900 × 1260 and normalized to 750 × 1050.
    if (cardFramed) {
        sizes.correctedWidth = sourceWidth;
        sizes.correctedHeight = sourceHeight;
    }
    return sizes;
}

// The quad to straighten and how it was come by. Both flags start false, so a choice made from a
// quad alone reports neither a detected outline nor a perspective correction.
struct ProcessingQuadChoice {
    ScoredCardQuad quad;
    bool didDetectQuad = false;
    bool didPerspectiveCorrect = false;
};

} // namespace

// The recognizer may be null; process then goes straight to the centred fallback when no outline
// is found.
CardImageProcessingService::CardImageProcessingService(std::shared_ptr<TextRecognizer> frameText)
    : m_log(AppLogCategory::recognition)
    , m_frameText(std::move(frameText))
{
}

ImageQualityReport CardImageProcessingService::analyzeQuality(const ImageBitmap* image, double coverage)
{
    return CardImageQualityAnalysis::analyze(image, coverage);
}

// A failed decode, correction or scaling throws, since there is no picture to go on with. A failed
// encode does not: it falls back to bytes already at hand, so the caller still gets a result.
ProcessedCardImage CardImageProcessingService::process(const Bytes& imageData, CardImageProcessingProfile profile,
                                                       bool photoIsCard) const
{
    const auto start = ProcessingClock::now();
    const auto upright = PlatformImageCodec::orientedImage(imageData);
    if (!upright) {
        throw AppError::unrecognizedCard();
    }
    const auto prepared = ProcessingClock::now();
    const int sourceWidth = upright->width();
    const int sourceHeight = upright->height();
    const FrameSize sourceSize{static_cast<double>(sourceWidth), static_cast<double>(sourceHeight)};
    const auto sourceText = processingSizeText(sourceWidth, sourceHeight);

    const auto detectionStart = ProcessingClock::now();
    // Detection runs on every photo: a card-shaped photo may as well be a camera still of a card on a table.
    const auto located = CardOutlineLocator::locateCard(*upright);
    auto detected = located ? std::optional(located->quad) : std::nullopt;
    // The locator offers only outlines it judged to be a card's.
    const bool usable = detected.has_value();
    // Worked out before the quad is chosen because it outranks a found outline, and it also sets
    // the corrected size and usedMarqueeCrop further down.
    const bool cardFramed =
        CardCaptureCropper::isAlreadyCardFramed(*upright, usable ? detected : std::optional<ScoredCardQuad>());
    // Starts as the whole photo, which the first two branches keep. The order below is the
    // priority: the caller's word that the photo is a card, a card-framed photo, a found outline,
    // a card placed by its text, then the centred fallback.
    ProcessingQuadChoice choice{ScoredCardQuad::wholeImage(sourceSize)};
    // Counts as detected although the quad is the whole photo, so the quality report and
    // diagnostics treat the user's own crop as an outline.
    if (photoIsCard) {
        choice.didDetectQuad = true;
        m_log.info("[CardRead] rectangleDetected=skipped sourceSize=" + sourceText + " using=card_crop");
    } else if (cardFramed) {
        m_log.info("[CardRead] rectangleDetected=skipped sourceSize=" + sourceText + " using=pre_cropped_card_frame");
    } else if (usable) {
        const bool perspective = detected->needsPerspective();
        // An outline that needs no perspective is replaced by its upright crop, and the last flag
        // records which of the two was taken. Either way the quad goes through the same correction
        // step, which brings it to the target size.
        choice = {perspective ? *detected : detected->axisAlignedCrop(sourceSize), true, perspective};
        m_log.info(fmt::format("[CardRead] rectangleDetected=true rectangleCoverage={:.2f} sourceSize={} {}",
                               detected->coverage, sourceText,
                               perspective ? "perspective=applied" : "perspective=skipped_axis_aligned"));
        m_log.info(fmt::format("[Scan] rectangle detected YES confidence={:.2f} coverage={:.2f} bbox=input={}",
                               detected->confidence, detected->coverage, sourceText));
    } else if (const auto located = m_frameText ? CardTextLocator::locate(*upright, *m_frameText) : std::nullopt) {
        // Its own corners: a card cut off by the frame keeps its shape, the part outside left blank.
        choice = {*located, true, true};
        m_log.info(fmt::format("[CardRead] rectangleDetected=text rectangleCoverage={:.2f} sourceSize={} "
                               "using=name_and_footer_lines",
                               located->coverage, sourceText));
    } else {
        // Assigning the quad alone leaves both flags false, so this guess is not reported as a
        // detected card.
        choice = {ScoredCardQuad::portraitFallback(sourceSize)};
        m_log.info(detected ? fmt::format("[CardRead] rectangleDetected=low rectangleCoverage={:.2f} sourceSize={} "
                                          "using=portrait_aspect_center",
                                          detected->coverage, sourceText)
                            : "[CardRead] rectangleDetected=false sourceSize=" + sourceText +
                                  " using=portrait_aspect_center");
    }
    // Taken after the branches, so time spent reading text to find the card counts as detection.
    const auto detectionEnd = ProcessingClock::now();

    const auto sizes = processingSizes(profile, cardFramed, sourceWidth, sourceHeight);
    const auto corrected =
        CardPerspectiveCorrection::corrected(*upright, choice.quad, sizes.correctedWidth, sizes.correctedHeight);
    if (!corrected) {
        throw AppError::unrecognizedCard();
    }
    auto normalized = corrected;
    // By default 1125 against 750 leads to scaling. A condition read that is not card-framed has
    // 1500 for both, so normalized and corrected stay the same bitmap and the second resampling is
    // saved.
    if (std::abs(sizes.correctedWidth - sizes.normalizedWidth) >= 1) {
        normalized = CardPerspectiveCorrection::scaled(*corrected, sizes.normalizedWidth, sizes.normalizedHeight);
        if (!normalized) {
            throw AppError::unrecognizedCard();
        }
    }
    const auto correctionEnd = ProcessingClock::now();

    // Measured before any shadow is evened, so the report describes the card as photographed. The
    // coverage is that of the chosen quad, even when it is the fallback.
    auto quality = analyzeQuality(normalized.get(), choice.quad.coverage);
    // A hard shadow across the card is evened out of the picture text is read from, so one threshold reads the text
    // on both sides of its edge; a condition read keeps the card as photographed.
    const auto evened = profile == CardImageProcessingProfile::recognition
                            ? CardShadowEvening::evenedWhenShadowed(*corrected)
                            : SharedImageBitmap();
    if (evened) {
        m_log.info("[CardRead] hardShadow=evened");
    }

    ProcessedCardImage result;
    auto& image = result.image;
    // The photo is decoded again only when its stored copy cannot be made from the decoded one.
    if (auto stored =
            CardImageStoragePolicy::storedCaptureJPEG(*upright, processingStoredPixel, processingStoredQuality)) {
        image.originalData = std::move(*stored);
    } else {
        image.originalData =
            CardImageStoragePolicy::optimizeCapturedJPEG(imageData, processingStoredPixel, processingStoredQuality);
    }
    // Must be set before ocrData, which copies it for a condition read and falls back to it when
    // its own encoding fails. If this encoding fails, the photo's original bytes take its place.
    image.normalizedData = PlatformImageCodec::jpegData(*normalized, processingNormalizedQuality).value_or(imageData);
    // A condition read keeps one full-size picture, which nothing reads as text: it is encoded once.
    image.ocrData = profile == CardImageProcessingProfile::conditionAnalysis
                        ? image.normalizedData
                        : PlatformImageCodec::jpegData(evened ? *evened : *corrected, processingOCRQuality)
                              .value_or(image.normalizedData);
    // The size is read from the bitmap, and it describes normalizedData; ocrData can be larger,
    // 1125 × 1575 by default.
    image.width = normalized->width();
    image.height = normalized->height();
    image.didDetectQuad = choice.didDetectQuad;

    // Recorded for every choice, including the whole photo and the centred fallback, so
    // detectedBounds says where a card was found only together with didDetectQuad.
    const auto bounds = choice.quad.bounds();
    auto& diagnostics = image.normalization;
    diagnostics.originalWidth = sourceWidth;
    diagnostics.originalHeight = sourceHeight;
    diagnostics.detectedBounds = bounds;
    diagnostics.normalizedWidth = diagnostics.featureInputWidth = normalized->width();
    diagnostics.normalizedHeight = diagnostics.featureInputHeight = normalized->height();
    diagnostics.didDetectQuad = choice.didDetectQuad;
    diagnostics.didPerspectiveCorrect = choice.didPerspectiveCorrect;
    // A card lying sideways is straightened as turned a quarter clockwise; text recognition may turn it over.
    diagnostics.orientationQuarterTurns = choice.didDetectQuad && CardOutlineLocator::liesSideways(choice.quad) ? 1 : 0;
    diagnostics.usedMarqueeCrop = cardFramed;
    // Here located is the outline search's result again, since the quad found from text was local
    // to its branch. That branch runs only without an outline, so a card placed by its text leaves
    // this false.
    diagnostics.outlineBesideTheAim =
        choice.didDetectQuad && !photoIsCard && !cardFramed && located && located->besideTheAim;
    diagnostics.storedOriginalBytes = static_cast<std::int64_t>(image.originalData.size());
    diagnostics.storedNormalizedBytes = static_cast<std::int64_t>(image.normalizedData.size());

    const auto normalizedText = processingSizeText(normalized->width(), normalized->height());
    const double correctionMS = durationMilliseconds(correctionEnd - detectionEnd);
    m_log.info(fmt::format("[CardRead] sourceSize={} normalizedSize={} recognitionSize={} perspectiveCorrected={} "
                           "rotation=pending bounds={},{} {}x{}",
                           sourceText, normalizedText, processingSizeText(corrected->width(), corrected->height()),
                           choice.didPerspectiveCorrect ? "true" : "false", static_cast<long long>(bounds.x),
                           static_cast<long long>(bounds.y), static_cast<long long>(bounds.width),
                           static_cast<long long>(bounds.height)));
    m_log.info(fmt::format("card_detected coverage={:.2f} normalized={}", quality.coverage, normalizedText));
    m_log.info(fmt::format("normalization_completed {}ms", static_cast<long long>(correctionMS)));

    // Marked last because the report itself was built from pixels and coverage, which do not tell
    // a found outline from a fallback.
    result.quality = quality.markingCardOutline(choice.didDetectQuad);
    result.metrics.preparationMS = durationMilliseconds(prepared - start);
    result.metrics.detectionMS = durationMilliseconds(detectionEnd - detectionStart);
    result.metrics.correctionMS = correctionMS;
    // Also covers the quality check, the shadow evening and the encoding, so it is more than the
    // sum of the three stages above.
    result.metrics.totalMS = durationMilliseconds(ProcessingClock::now() - start);
    return result;
}

} // namespace tessavane
