/*
 * Decides whether the candidates pin a scan to one catalog row, and writes the type that follows
 * into the scan's metadata. exactRow looks for such a row and applyingExactIdentity records its
 * type; shouldInvokeHeaderFallback and applyingHeaderFallback serve scans for which no row is
 * certain. Both applying functions take the metadata by value and return the changed copy, so
 * nothing is shared between calls. The catalogType and energyType they store are read back by
 * hasExactCatalogIdentity, so rankingType and userCreatedPrefillType can answer differently before
 * and after them.
 */
#include "services/recognition/ocr/catalog_type_resolver.h"

#include "models/catalog/card_family.h"
#include "models/catalog/energy_type_resolver.h"
#include "models/catalog/tcg_type_normalization.h"
#include "models/catalog/text_normalizer.h"
#include "models/recognition/scan_production_type.h"

#include <algorithm>

namespace tessavane {
namespace {

bool catalogTypeHasReason(const CardRecognitionCandidate& candidate, RecognitionReason reason)
{
    return std::find(candidate.reasons.begin(), candidate.reasons.end(), reason) != candidate.reasons.end();
}

// Needs a non-empty list sorted by falling confidence, since the first two entries stand for the
// best two. A lone candidate passes however low its confidence. With two, 0.90 against 0.75 leaves
// 0.15 and passes the 0.12 margin, while 0.90 against 0.80 does not.
bool catalogTypeIsUniqueInPool(const std::vector<CardRecognitionCandidate>& ranked)
{
    return ranked.size() == 1 || ranked[0].confidence - ranked[1].confidence >= CatalogTypeResolver::uniquePoolMargin;
}

// Only sources that rest on catalog rows count. A type stored by applyingHeaderFallback carries
// headerSymbolFallback or unknown, so it does not make the identity exact.
bool catalogTypeIsCatalogSource(CatalogTypeResolutionSource source)
{
    return source == CatalogTypeResolutionSource::exactCatalogIdentity ||
           source == CatalogTypeResolutionSource::footerCandidateConsensus;
}

bool catalogTypeHasStrongFooter(const ExtractedCardMetadata& metadata)
{
    return EnergyTypeResolver::hasStrongFooterIdentity(metadata.energyFooter);
}

bool catalogTypeRowIsEnergy(const RecognitionCatalogRow& row)
{
    return CardFamilyResolver::effectiveFamily(row.supertype, row.name) == CardFamily::energy;
}

// A generic title tells no more about the printing than a missing one, so the two are treated
// alike.
bool catalogTypeNameIsMissingOrGeneric(const ExtractedCardMetadata& metadata)
{
    return !metadata.probableName || CardClassificationLexicon::isGenericTitle(*metadata.probableName);
}

std::optional<PokemonTypeClassification> catalogTypeRankableDetection(const ExtractedCardMetadata& metadata)
{
    if (metadata.detectedType && metadata.detectedType->shouldRank()) {
        return metadata.detectedType->type;
    }
    return std::nullopt;
}

// The single ranked candidate decides when its reasons name neither the collector number nor the name exactly.
bool catalogTypeReasonsLeaveDoubt(const CardRecognitionCandidate& candidate)
{
    if (candidate.reasons.empty()) {
        return true;
    }
    return !catalogTypeHasReason(candidate, RecognitionReason::collectorExact) &&
           !catalogTypeHasReason(candidate, RecognitionReason::nameExact);
}

} // namespace

std::optional<RecognitionCatalogRow> CatalogTypeResolver::exactRow(const std::vector<RecognitionCatalogRow>& rows,
                                                                   const std::vector<CardRecognitionCandidate>& ranked,
                                                                   const ExtractedCardMetadata& metadata)
{
    // This path ignores the ranking, so it can return a row even when ranked is empty. With two or
    // more rows the footer does not say which one is meant, and the top candidate has to qualify
    // below.
    if (catalogTypeHasStrongFooter(metadata) && rows.size() == 1) {
        return rows.front();
    }
    // Must precede the uniqueness test, which indexes the first entries of ranked.
    if (ranked.empty()) {
        return std::nullopt;
    }
    const auto& top = ranked.front();
    if (!isExactIdentity(top, metadata, catalogTypeIsUniqueInPool(ranked))) {
        return std::nullopt;
    }
    // The ranked list and the rows are separate inputs, so the top candidate's card may be absent
    // from rows; the result is then empty even though the identity was exact.
    const auto match = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.id == top.cardID; });
    return match == rows.end() ? std::nullopt : std::optional<RecognitionCatalogRow>(*match);
}

bool CatalogTypeResolver::isExactIdentity(const CardRecognitionCandidate& candidate,
                                          const ExtractedCardMetadata& metadata, bool uniquePool)
{
    using Reason = RecognitionReason;
    // A contradicting collector number vetoes everything below, even an exact name in a pool of
    // one.
    if (catalogTypeHasReason(candidate, Reason::collectorMismatch)) {
        return false;
    }
    const bool collectorExact = catalogTypeHasReason(candidate, Reason::collectorExact);
    const bool nameExact = catalogTypeHasReason(candidate, Reason::nameExact);
    // With a strong footer, an exact collector number still needs a second support: the set code,
    // or no close rival.
    if (catalogTypeHasStrongFooter(metadata) && collectorExact &&
        (catalogTypeHasReason(candidate, Reason::setCodeMatch) || uniquePool)) {
        return true;
    }
    if (collectorExact && nameExact) {
        return true;
    }
    // The set total makes up for an imperfect name: a score of 0.75 passes here without a unique
    // pool, 0.70 does not.
    if (collectorExact && catalogTypeHasReason(candidate, Reason::setTotalMatch) && candidate.nameScore >= 0.72) {
        return true;
    }
    // The two remaining rules rest on a single exact reason, so they hold only when no rival comes
    // close.
    if (!uniquePool) {
        return false;
    }
    if (collectorExact && candidate.confidence >= 0.85) {
        return true;
    }
    return nameExact && candidate.nameScore >= 0.98;
}

// Any one of three records is enough: a catalog-based type, an energy type whose source is catalog
// authoritative, or a strong footer. The last can hold before any candidate has been looked up.
bool CatalogTypeResolver::hasExactCatalogIdentity(const ExtractedCardMetadata& metadata)
{
    if (metadata.catalogType && catalogTypeIsCatalogSource(metadata.catalogType->source)) {
        return true;
    }
    if (metadata.energyType && isCatalogAuthoritative(metadata.energyType->resolutionSource)) {
        return true;
    }
    return catalogTypeHasStrongFooter(metadata);
}

std::optional<CatalogTypeHint> CatalogTypeResolver::rankingType(const ExtractedCardMetadata& metadata)
{
    if (hasExactCatalogIdentity(metadata)) {
        return std::nullopt;
    }
    const auto& energy = metadata.energyType;
    const bool isEnergy = metadata.resolvedFamily() == CardFamily::energy;
    // A basic energy's name names its type ("Fighting Energy"): read, it outweighs a symbol that says otherwise, as
    // a blurred photo's symbol is classified less surely than its name is read.
    const auto named = isEnergy && metadata.probableName
                           ? EnergyTypeResolver::typeFromEnergyCardName(TextNormalizer::folded(*metadata.probableName))
                           : std::nullopt;
    // The symbol wins only if the name is silent or agrees. If the symbol says fire and the name
    // read is "Fighting Energy", this branch is skipped and the next one returns fighting with
    // 0.9, however sure the symbol was.
    if (isEnergy && energy && energy->resolutionSource == EnergyTypeResolutionSource::headerRowSymbol &&
        energy->resolvedType && energy->resolvedConfidence >= DetectedTypeClassification::rankingThreshold &&
        (!named || named == energy->resolvedType)) {
        return CatalogTypeHint{*energy->resolvedType, energy->resolvedConfidence};
    }
    if (named) {
        return CatalogTypeHint{*named, namedEnergyTypeConfidence};
    }
    // Reached by cards of other families, and by energy cards whose symbol and name gave no hint.
    if (catalogTypeRankableDetection(metadata)) {
        return CatalogTypeHint{metadata.detectedType->type, metadata.detectedType->confidence};
    }
    return std::nullopt;
}

std::optional<PokemonTypeClassification> CatalogTypeResolver::catalogType(const RecognitionCatalogRow& row)
{
    if (catalogTypeRowIsEnergy(row)) {
        return EnergyTypeResolver::catalogEnergyType(row);
    }
    // Order matters for a row with several types: the first one stands for the card. A row without
    // recognised types gives none.
    const auto types = TCGTypeNormalization::classificationsFromNames(row.tcgTypeNames);
    return types.empty() ? std::nullopt : std::optional<PokemonTypeClassification>(types.front());
}

bool CatalogTypeResolver::shouldInvokeHeaderFallback(const std::vector<RecognitionCatalogRow>& rows,
                                                     const std::vector<CardRecognitionCandidate>& ranked,
                                                     const ExtractedCardMetadata& metadata,
                                                     const std::optional<RecognitionCatalogRow>& exactRow)
{
    if (exactRow || hasExactCatalogIdentity(metadata)) {
        return false;
    }
    const auto family = metadata.resolvedFamily();
    if (family == CardFamily::trainer) {
        return false;
    }
    // Both an empty ranking and one with several candidates ask for the symbol. Past this check
    // ranked holds exactly one entry, which the final front() relies on.
    if (ranked.size() != 1 || rows.empty()) {
        return true;
    }
    if (family == CardFamily::energy && !catalogTypeHasStrongFooter(metadata)) {
        return true;
    }
    // With neither a number nor a telling name read, even a single candidate has too little behind
    // it.
    if (!metadata.collectorNumber && catalogTypeNameIsMissingOrGeneric(metadata)) {
        return true;
    }
    return catalogTypeReasonsLeaveDoubt(ranked.front());
}

ExtractedCardMetadata CatalogTypeResolver::applyingExactIdentity(ExtractedCardMetadata metadata,
                                                                 const RecognitionCatalogRow& row)
{
    // Read before catalogType is replaced below; otherwise the record that the header symbol had
    // already been tried would be lost.
    const bool invokedBefore = metadata.catalogType && metadata.catalogType->visualFallbackInvoked;
    metadata.catalogType = CatalogTypeResolution{.type = catalogType(row),
                                                 .source = CatalogTypeResolutionSource::exactCatalogIdentity,
                                                 .confidence = 1.0,
                                                 .catalogCardID = row.id.rawValue(),
                                                 .catalogCardName = row.name,
                                                 .visualFallbackInvoked = invokedBefore,
                                                 .visualFallbackUsed = false,
                                                 .visualIgnoredBecauseIdentity = true};
    // Energy cards keep their type in energyType as well, so both fields have to follow the row.
    // Without earlier evidence, the enforcement starts from a default value.
    if (catalogTypeRowIsEnergy(row)) {
        metadata.energyType =
            EnergyTypeResolver::enforcingExactCandidate(metadata.energyType.value_or(EnergyTypeEvidence{}), row);
    }
    return metadata;
}

ExtractedCardMetadata CatalogTypeResolver::applyingHeaderFallback(ExtractedCardMetadata metadata,
                                                                  const CardTypeSymbolEvidence& header)
{
    const bool usable = EnergyTypeResolver::isUsableHeaderSymbol(header);
    // An unusable symbol clears the detected type rather than leaving the earlier one, so later
    // fallbacks to detectedType cannot bring it back.
    metadata.detectedType = usable ? header.classification : std::nullopt;
    const auto strength = metadata.energyCategory ? metadata.energyCategory->strength : EnergyCategoryStrength::none;
    if (metadata.resolvedFamily() == CardFamily::energy || prefersEnergyPool(strength)) {
        // The title symbol is taken out first because the assignment below replaces the whole
        // energyType it belongs to.
        const auto title = metadata.energyType ? metadata.energyType->titleSymbol : std::nullopt;
        metadata.energyType =
            EnergyTypeResolver::fromVisual(usable ? std::optional(header) : std::nullopt, title, std::nullopt);
    }
    // An unusable symbol is still recorded: no type, source unknown, confidence 0, but
    // visualFallbackInvoked true. That keeps a fallback that found nothing apart from one that
    // never ran.
    metadata.catalogType = CatalogTypeResolution{.type = usable ? header.detectedType : std::nullopt,
                                                 .source = usable ? CatalogTypeResolutionSource::headerSymbolFallback
                                                                  : CatalogTypeResolutionSource::unknown,
                                                 .confidence = usable ? header.confidence : 0,
                                                 .visualFallbackInvoked = true,
                                                 .visualFallbackUsed = usable,
                                                 .visualIgnoredBecauseIdentity = false};
    return metadata;
}

std::optional<PokemonTypeClassification> CatalogTypeResolver::productionType(const ExtractedCardMetadata& metadata)
{
    return ScanProductionType::of(metadata);
}

std::optional<PokemonTypeClassification>
CatalogTypeResolver::userCreatedPrefillType(const ExtractedCardMetadata& metadata)
{
    if (hasExactCatalogIdentity(metadata)) {
        return productionType(metadata);
    }
    // The header symbol is taken directly only after the fallback has run. Otherwise the detected
    // type decides, and only if it is strong enough to rank.
    if (metadata.catalogType && metadata.catalogType->visualFallbackInvoked && metadata.energyType &&
        EnergyTypeResolver::isUsableHeaderSymbol(metadata.energyType->headerSymbol)) {
        return metadata.energyType->headerSymbol->detectedType;
    }
    return catalogTypeRankableDetection(metadata);
}

} // namespace tessavane
