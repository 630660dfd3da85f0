/*
 * Maps a card's footer to a catalog set and shares what the footer knows with the surrounding
 * metadata. It works on its own copy of the metadata and hands that back, so the caller's object
 * changes just if it was moved in.
 */
#include "models/recognition/energy_footer_resolution.h"

namespace tessavane::EnergyFooterResolution {

bool needsResolution(const ExtractedCardMetadata& metadata)
{
    return metadata.energyFooter && !metadata.energyFooter->mappedSetID;
}

ExtractedCardMetadata resolved(ExtractedCardMetadata metadata, const CatalogSetCodeIndex& index)
{
    // An already mapped footer leaves here too, so its collector number and total are not copied
    // into the metadata.
    if (!needsResolution(metadata)) {
        return metadata;
    }
    auto& footer = *metadata.energyFooter;
    const bool trusted = footer.confidence >= trustedFooterConfidence;
    // Footer readings win over the metadata's values, which fill in for a missing total or number.
    // One trust flag answers both final arguments: confidence 0.45 passes true twice, 0.44 passes
    // false twice.
    auto resolution =
        index.resolveIdentity(footer.normalizedSetCode ? footer.normalizedSetCode : footer.rawSetCode,
                              footer.languageCode, footer.collectorTotal ? footer.collectorTotal : metadata.setTotal,
                              footer.collectorNumber ? footer.collectorNumber : metadata.collectorNumber,
                              footer.collectorConfidence, trusted, trusted);
    if (const auto& match = resolution.match) {
        footer.mappedSetID = match->setID;
        footer.mappedSetTitle = match->setTitle;
        footer.mappingProvenance = match->provenance;
        footer.mappingConfidence = match->confidence;
        // A set found by its total alone carries no code worth keeping.
        if (!footer.normalizedSetCode && !match->normalizedCode.empty() &&
            match->provenance != CatalogSetCodeProvenance::printedTotal) {
            footer.normalizedSetCode = match->normalizedCode;
        }
    }
    // Has to follow the block above, because match refers into resolution and this move empties
    // it. The resolution is kept even without a match; needsResolution then stays true.
    footer.identityResolution = std::move(resolution);
    // Number and confidence move together, so a number the metadata already has keeps its own
    // confidence.
    if (!metadata.collectorNumber && footer.collectorNumber) {
        metadata.collectorNumber = footer.collectorNumber;
        metadata.collectorConfidence = footer.collectorConfidence;
    }
    if (!metadata.setTotal && footer.collectorTotal) {
        metadata.setTotal = footer.collectorTotal;
    }
    return metadata;
}

} // namespace tessavane::EnergyFooterResolution
