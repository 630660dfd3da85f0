/*
 * Turns the bytes of a card photo into one merged recognition result. The decoded image is read
 * whole and then region by region; the merged observations seed an optional footer stage, whose
 * batches join the earlier ones for a second merge. The footer stage gets this service itself to
 * work with. The recognition passes keep their data in locals, while the set-code vocabulary and
 * the last footer diagnostics are shared between calls and guarded by m_stateLock.
 */
#include "recognition/ocr/vision_ocr_service.h"

#include "domain/services/images/codec/platform_image_codec.h"
#include "foundation/errors/app_error.h"
#include "foundation/text/character_count.h"
#include "recognition/ocr/ocr_spatial_engine.h"

namespace tessavane {

VisionOCRService::VisionOCRService(std::shared_ptr<TextRecognizer> recognizer,
                                   std::shared_ptr<FooterIdentityStage> footerStage, CardOCRRegionLayout layout)
    : m_recognizer(std::move(recognizer))
    , m_footerStage(std::move(footerStage))
    , m_layout(layout)
{
}

// Replaces the whole vocabulary. Only codes of three or four characters are kept, so "SVP" stays
// and "SV" is left out; duplicates collapse in the set. It is built before the lock is taken,
// which then covers just the swap.
void VisionOCRService::setFooterSetCodeVocabulary(const std::vector<std::string>& codes)
{
    std::set<std::string> vocabulary;
    for (const auto& code : codes) {
        const auto length = Text::characterCount(code);
        if (length == 3 || length == 4) {
            vocabulary.insert(code);
        }
    }
    const std::lock_guard guard(m_stateLock);
    m_setCodeVocabulary = std::move(vocabulary);
}

// Returns a copy, so a footer pass keeps the same codes even if the vocabulary is replaced
// meanwhile.
std::set<std::string> VisionOCRService::setCodeVocabulary() const
{
    const std::lock_guard guard(m_stateLock);
    return m_setCodeVocabulary;
}

OCRCardResult VisionOCRService::recognize(std::span<const std::uint8_t> imageData,
                                          const CancellationToken& cancellation)
{
    return recognizeWithFooterDiagnostics(imageData, cancellation).result;
}

VisionOCRRecognition VisionOCRService::recognizeWithFooterDiagnostics(std::span<const std::uint8_t> imageData,
                                                                      const CancellationToken& cancellation)
{
    // A recognition that has started runs all its passes.
    cancellation.throwIfCancelled();
    // Bytes that give no image end in the same error as an unrecognised card.
    const auto image = PlatformImageCodec::orientedImage(imageData);
    if (!image) {
        throw AppError::unrecognizedCard();
    }
    // The batches are kept beside the seeds because the final merge starts again from all of them,
    // with the footer's added.
    auto batches = wholeCardAndRegionBatches(*image);
    const auto seeds = OCRSpatialEngine::mergeObservations(batches);
    VisionOCRRecognition recognition;
    for (auto& batch : footerBatches(*image, seeds, recognition.footerDiagnostics)) {
        batches.push_back(std::move(batch));
    }
    recognition.result = OCRCardResult::fromObservations(
        OCRSpatialEngine::spatiallyOrdered(OCRSpatialEngine::mergeObservations(batches)));
    return recognition;
}

std::vector<std::vector<OCRObservation>> VisionOCRService::wholeCardAndRegionBatches(const ImageBitmap& image) const
{
    std::vector<std::vector<OCRObservation>> batches;
    // Stands outside the try below: if the whole-card pass fails, the recognition fails. Its
    // observations carry no region tag.
    batches.push_back(observe(image, std::nullopt, std::nullopt, wholeCardMinimumTextHeight, true, {}));
    for (const auto& pass : regionPasses) {
        try {
            batches.push_back(
                observe(image, m_layout.rect(pass.region), pass.region, pass.minimumTextHeight, true, {}));
        } catch (...) {
            // A region that cannot be read adds nothing; the whole-card pass still covers it.
        }
    }
    return batches;
}

std::vector<std::vector<OCRObservation>> VisionOCRService::footerBatches(const ImageBitmap& image,
                                                                         const std::vector<OCRObservation>& seeds,
                                                                         FooterOCRDiagnostics& diagnostics)
{
    // Without a footer stage, the result rests on the first passes and the stored diagnostics stay
    // as they were.
    if (!m_footerStage) {
        return {};
    }
    {
        // The old picture and log go before the stage runs, so they don't outlive a stage that
        // throws. The lock ends with this block, since setCodeVocabulary takes it again.
        const std::lock_guard guard(m_stateLock);
        m_lastFooterDiagnostics.debugJPEG.reset();
        m_lastFooterDiagnostics.acquisitionLog.clear();
    }
    const auto vocabulary = setCodeVocabulary();
    auto output =
        m_footerStage->observeFooterIdentity(*this, {.image = image, .seeds = seeds, .setCodeVocabulary = vocabulary});
    // Copied for the caller first; the move below empties the original.
    diagnostics = output.diagnostics;
    {
        const std::lock_guard guard(m_stateLock);
        m_lastFooterDiagnostics = std::move(output.diagnostics);
    }
    // The explicit move is needed because a member of a local isn't moved implicitly on return.
    return std::move(output.batches);
}

std::vector<OCRObservation>
VisionOCRService::observe(const ImageBitmap& image, const std::optional<NormalizedRect>& region,
                          std::optional<CardOCRRegionKind> tag, float minimumTextHeight, bool languageCorrection,
                          const std::vector<std::string>& customWords, TextRecognitionSizing sizing) const
{
    TextRecognitionRequest request{.region = region,
                                   .minimumTextHeight = minimumTextHeight,
                                   .languageCorrection = languageCorrection,
                                   .sizing = sizing};
    // Custom words reach the recogniser only together with language correction; without it they
    // are ignored.
    if (languageCorrection) {
        request.customWords = customWords;
    }
    auto observations = m_recognizer->recognize(image, request);
    // Overwrites the source region in every case, so a pass without a tag leaves it empty.
    for (auto& observation : observations) {
        observation.sourceRegion = tag;
    }
    return observations;
}

// The diagnostics getters return copies made under the lock, so a later recognition can't change
// what the caller holds.
std::optional<std::vector<std::uint8_t>> VisionOCRService::lastFooterDebugJPEG() const
{
    const std::lock_guard guard(m_stateLock);
    return m_lastFooterDiagnostics.debugJPEG;
}

double VisionOCRService::lastFooterOCRMS() const
{
    const std::lock_guard guard(m_stateLock);
    return m_lastFooterDiagnostics.ocrMS;
}

std::string VisionOCRService::lastFooterAcquisitionLog() const
{
    const std::lock_guard guard(m_stateLock);
    return m_lastFooterDiagnostics.acquisitionLog;
}

void VisionOCRService::clearFooterDiagnostics()
{
    const std::lock_guard guard(m_stateLock);
    m_lastFooterDiagnostics = {};
}

} // namespace tessavane
