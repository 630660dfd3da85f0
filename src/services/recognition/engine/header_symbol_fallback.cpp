/*
 * Looks for a type symbol in the card's header row and lets the catalog type resolver weigh it.
 * `apply` decodes one picture, chooses the family to search for, runs the detector and hands its
 * evidence, with an inspected crop, to `judge`. The crop is cut from the same picture the detector
 * searched, because the evidence's box refers to that one. When no picture decodes, `withoutImage`
 * answers instead. No state is kept between calls.
 */
#include "services/recognition/engine/header_symbol_fallback.h"

#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/ocr/catalog_type_resolver.h"
#include "services/recognition/type_symbols/header_row_type_symbol_detector.h"
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"

namespace tessavane {
namespace {

constexpr double headerSymbolFallbackMaxPixel = 4096;

SharedImageBitmap headerSymbolFallbackImage(const RecognizedCardImage& images)
{
    if (auto normalized = PlatformImageCodec::thumbnail(images.normalizedData, headerSymbolFallbackMaxPixel)) {
        return normalized;
    }
    // This may come back null as well, so the caller must test the result before using it.
    return PlatformImageCodec::thumbnail(images.ocrData, headerSymbolFallbackMaxPixel);
}

std::optional<TypeSymbolInspectionFrame> headerSymbolFallbackFrame(const ImageBitmap& image,
                                                                   const CardTypeSymbolEvidence& evidence,
                                                                   CardFamily family,
                                                                   const TypeSymbolRecognitionService& classifier)
{
    // A box without area, such as width 0 and height 0.1, leaves nothing to cut; the evidence
    // itself still reaches `judge`, only without a frame.
    if (evidence.width <= 0 || evidence.height <= 0) {
        return std::nullopt;
    }
    const auto crop = TypeSymbolRecognitionService::crop(
        image, NormalizedRect{evidence.x, evidence.y, evidence.width, evidence.height});
    if (!crop) {
        return std::nullopt;
    }
    return classifier.inspectCrop(*crop, TypeSymbolRegion::headerRow, family);
}

} // namespace

HeaderSymbolFallbackOutcome HeaderSymbolFallback::apply(const ExtractedCardMetadata& metadata,
                                                        const RecognizedCardImage& images, const OCRCardResult& ocr,
                                                        const TypeSymbolRecognitionService& classifier)
{
    const auto image = headerSymbolFallbackImage(images);
    if (!image) {
        return withoutImage(metadata);
    }
    // One family serves both the detection and the crop's inspection, so the two are made under
    // the same assumption.
    const auto family = detectorFamily(metadata);
    const auto evidence = HeaderRowTypeSymbolDetector::detect(*image, family, ocr.observations,
                                                              CardOCRRegionLayout::standardPokemon(), classifier);
    return judge(metadata, evidence, headerSymbolFallbackFrame(*image, evidence, family, classifier));
}

HeaderSymbolFallbackOutcome HeaderSymbolFallback::judge(const ExtractedCardMetadata& metadata,
                                                        const CardTypeSymbolEvidence& evidence,
                                                        std::optional<TypeSymbolInspectionFrame> headerFrame)
{
    EnergySymbolInspection inspection;
    inspection.header = std::move(headerFrame);
    // Taken from the detector's status, not from the frame: a detected symbol whose crop failed
    // still counts, and a frame may exist with this false.
    inspection.headerDetected = evidence.status == HeaderTypeSymbolStatus::detected;
    return {CatalogTypeResolver::applyingHeaderFallback(metadata, evidence), std::move(inspection)};
}

HeaderSymbolFallbackOutcome HeaderSymbolFallback::withoutImage(const ExtractedCardMetadata& metadata)
{
    auto unchanged = metadata;
    // The whole resolution is replaced, so a type or catalog card set earlier is dropped, not kept
    // beside the new flags.
    unchanged.catalogType = CatalogTypeResolution{.type = std::nullopt,
                                                  .source = CatalogTypeResolutionSource::unknown,
                                                  .confidence = 0,
                                                  .catalogCardID = std::nullopt,
                                                  .catalogCardName = std::nullopt,
                                                  .visualFallbackInvoked = true,
                                                  .visualFallbackUsed = false,
                                                  .visualIgnoredBecauseIdentity = false};
    // The empty inspection tells this outcome from `judge`, which returns one even without a
    // frame.
    return {std::move(unchanged), std::nullopt};
}

CardFamily HeaderSymbolFallback::detectorFamily(const ExtractedCardMetadata& metadata)
{
    // Checked before the resolved family, so strong enough energy evidence overrides it; absent or
    // weaker evidence falls through.
    if (metadata.energyCategory && prefersEnergyPool(metadata.energyCategory->strength)) {
        return CardFamily::energy;
    }
    return metadata.resolvedFamily();
}

} // namespace tessavane
