/*
 * Settles which type an energy card has by layering evidence from weakest to strongest. The visual
 * pass copies symbol readings into one evidence record and picks a first answer; the later footer
 * pass takes that record, lets catalog rows overwrite the answer, then lets an exact row overwrite
 * it again. Each pass finishes by recomputing the disagreement flag against the final type.
 * Evidence is passed and returned by value, so no state is kept between calls.
 */
#include "models/catalog/energy_type_resolver.h"

#include "foundation/text/text_folding.h"
#include "models/catalog/card_family.h"
#include "models/catalog/tcg_type_normalization.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tessavane {

namespace {

// Words that only say a card is an energy card.
constexpr std::array<std::string_view, 4> fillerWords{"basic", "special", "energy", "pokemon"};

// Catalog confidences replace visual ones instead of being compared with them, so a symbol read at
// 0.99 still drops to 0.95 when a consensus of rows takes over.
constexpr double energyTypeExactConfidence = 1.0;
constexpr double energyTypeConsensusConfidence = 0.95;

// Splits on single spaces and drops the filler words. The comparison is exact and the fillers are
// lower case, so the text must be folded first: "basic fire energy" leaves just "fire".
std::vector<std::string> meaningfulWords(const std::string& folded)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < folded.size()) {
        auto end = folded.find(' ', start);
        if (end == std::string::npos) {
            end = folded.size();
        }
        const auto word = folded.substr(start, end - start);
        // Two spaces in a row, or a leading one, produce an empty piece, which must not count as a
        // word because the caller decides by the number of words.
        if (!word.empty() && std::find(fillerWords.begin(), fillerWords.end(), word) == fillerWords.end()) {
            words.push_back(word);
        }
        start = end + 1;
    }
    return words;
}

// The family comes from supertype and name together, not from the supertype alone.
bool energyTypeRowIsEnergy(const RecognitionCatalogRow& row)
{
    return CardFamilyResolver::effectiveFamily(row.supertype, row.name) == CardFamily::energy;
}

// An absent reading is not a contradiction; only a present, different type counts.
bool energyTypeDiffers(const std::optional<PokemonTypeClassification>& type, PokemonTypeClassification resolved)
{
    return type && *type != resolved;
}

// Recomputed from scratch, so calling it again after the type changes is fine, and it must run
// after the last change to resolvedType. Confidence plays no part: even a faint symbol of another
// type sets the flag.
void energyTypeApplyDisagreement(EnergyTypeEvidence& evidence)
{
    if (!evidence.resolvedType) {
        evidence.disagreement = false;
        return;
    }
    const auto resolved = *evidence.resolvedType;
    evidence.disagreement = energyTypeDiffers(evidence.headerSymbolType, resolved) ||
                            energyTypeDiffers(evidence.titleSymbolType, resolved) ||
                            energyTypeDiffers(evidence.centerSymbolType, resolved);
}

// Only a centre reading at or above the usable confidence can block the title. A weaker one that
// differs lets the title win but still shows up as a disagreement.
bool energyTypeCenterVetoesTitle(const EnergyTypeEvidence& evidence, PokemonTypeClassification titleType)
{
    return evidence.centerSymbolConfidence >= CardTypeSymbolEvidence::usableConfidence &&
           energyTypeDiffers(evidence.centerSymbolType, titleType);
}

// The first rule that holds decides. It reads the copied centre fields, so fromVisual must fill
// those beforehand.
void energyTypeApplyVisualRules(EnergyTypeEvidence& evidence)
{
    if (EnergyTypeResolver::isUsableHeaderSymbol(evidence.headerSymbol)) {
        evidence.resolvedType = evidence.headerSymbol->detectedType;
        evidence.resolvedConfidence = evidence.headerSymbol->confidence;
        evidence.resolutionSource = EnergyTypeResolutionSource::headerRowSymbol;
        return;
    }
    const auto& title = evidence.titleSymbol;
    if (title && title->classified && title->detectedType &&
        title->confidence >= CardTypeSymbolEvidence::usableConfidence &&
        !energyTypeCenterVetoesTitle(evidence, *title->detectedType)) {
        evidence.resolvedType = title->detectedType;
        evidence.resolvedConfidence = title->confidence;
        evidence.resolutionSource = EnergyTypeResolutionSource::titleSymbol;
        return;
    }
    // The failure case clears all three result fields together, so no confidence or source is left
    // standing without a type.
    evidence.resolvedType = std::nullopt;
    evidence.resolvedConfidence = 0;
    evidence.resolutionSource = EnergyTypeResolutionSource::unknown;
}

// One energy row fixes its type at 1.0, several agreeing rows at 0.95; disagreeing rows or rows without a type change
// nothing.
void energyTypeApplyFooterRules(EnergyTypeEvidence& evidence, const std::vector<RecognitionCatalogRow>& candidates)
{
    std::vector<const RecognitionCatalogRow*> energyRows;
    std::vector<PokemonTypeClassification> types;
    for (const auto& row : candidates) {
        if (!energyTypeRowIsEnergy(row)) {
            continue;
        }
        // Pointers avoid copying rows and stay valid because the candidate list is not altered
        // during this call.
        energyRows.push_back(&row);
        if (const auto type = EnergyTypeResolver::catalogEnergyType(row)) {
            types.push_back(*type);
        }
    }
    if (types.empty()) {
        return;
    }
    // Counts energy rows, not typed ones. With two energy rows of which one has a type, the single
    // type goes through the agreement branch and gets 0.95, not 1.0.
    if (energyRows.size() == 1) {
        evidence.footerType = types.front();
        evidence.resolvedType = types.front();
        evidence.footerConfidence = energyTypeExactConfidence;
        evidence.resolvedConfidence = energyTypeExactConfidence;
        evidence.resolutionSource = EnergyTypeResolutionSource::exactFooterCatalogIdentity;
        // The name is set only here; agreeing rows share a type but may be different cards, so
        // that branch leaves it alone.
        evidence.catalogCardName = energyRows.front()->name;
        return;
    }
    const bool agree = std::all_of(types.begin(), types.end(), [&](auto type) { return type == types.front(); });
    if (agree) {
        evidence.footerType = types.front();
        evidence.resolvedType = types.front();
        evidence.footerConfidence = energyTypeConsensusConfidence;
        evidence.resolvedConfidence = energyTypeConsensusConfidence;
        evidence.resolutionSource = EnergyTypeResolutionSource::footerCandidateConsensus;
    }
}

} // namespace

// Accepts a name only if it contains "energy" and leaves one meaningful word, or "double" plus
// one. "Double Colorless Energy" leaves two words and classifies "colorless"; a bare "Basic
// Energy" leaves none and gives no type, as does any longer remainder.
std::optional<PokemonTypeClassification> EnergyTypeResolver::typeFromEnergyCardName(std::string_view name)
{
    const auto folded = Text::foldedForm(name);
    if (folded.find("energy") == std::string::npos) {
        return std::nullopt;
    }
    const auto words = meaningfulWords(folded);
    if (words.size() == 1) {
        return TCGTypeNormalization::classify(words[0]);
    }
    if (words.size() == 2 && words[0] == "double") {
        return TCGTypeNormalization::classify(words[1]);
    }
    return std::nullopt;
}

std::optional<PokemonTypeClassification> EnergyTypeResolver::catalogEnergyType(const RecognitionCatalogRow& row)
{
    if (!energyTypeRowIsEnergy(row)) {
        return std::nullopt;
    }
    // Catalog types take precedence over the name; when a row lists several, the first one stands
    // for the card.
    const auto types = TCGTypeNormalization::classificationsFromNames(row.tcgTypeNames);
    if (!types.empty()) {
        return types.front();
    }
    return typeFromEnergyCardName(row.name);
}

// Both set and number must be present with a mapping confidence of at least 0.7; then either the
// number reading or the footer as a whole must be good enough. With mapping 0.75 and collector
// 0.3, an overall 0.74 passes and 0.70 fails.
bool EnergyTypeResolver::hasStrongFooterIdentity(const std::optional<EnergyFooterMetadata>& footer)
{
    return footer && footer->mappedSetID && footer->collectorNumber && footer->mappingConfidence >= 0.7 &&
           (footer->collectorConfidence >= 0.4 || footer->confidence >= 0.72);
}

bool EnergyTypeResolver::isUsableHeaderSymbol(const std::optional<CardTypeSymbolEvidence>& header)
{
    return header && header->status == HeaderTypeSymbolStatus::detected && header->detectedType &&
           header->confidence >= CardTypeSymbolEvidence::usableConfidence &&
           header->cropQuality >= CardTypeSymbolEvidence::usableCropQuality;
}

EnergyTypeEvidence EnergyTypeResolver::resolve(const std::optional<EnergyTypeEvidence>& evidence,
                                               const std::optional<EnergyFooterMetadata>& footer,
                                               const std::vector<RecognitionCatalogRow>& candidates,
                                               const std::optional<RecognitionCatalogRow>& exactCandidate)
{
    auto resolved = evidence.value_or(EnergyTypeEvidence{});
    // Candidates from a weak footer are ignored altogether, so the visual answer stays. The exact
    // row below is applied regardless of footer strength.
    if (hasStrongFooterIdentity(footer)) {
        energyTypeApplyFooterRules(resolved, candidates);
    }
    if (exactCandidate) {
        resolved = enforcingExactCandidate(resolved, *exactCandidate);
    }
    // Needed even though the exact-row step also settles the flag, because that step may be
    // skipped or return early.
    energyTypeApplyDisagreement(resolved);
    return resolved;
}

EnergyTypeEvidence EnergyTypeResolver::enforcingExactCandidate(EnergyTypeEvidence evidence,
                                                               const RecognitionCatalogRow& row)
{
    const auto type = catalogEnergyType(row);
    if (!type) {
        return evidence;
    }
    // Recorded even when the types already agree; in that case the earlier confidence and source
    // are kept as they were.
    evidence.catalogCardName = row.name;
    if (evidence.resolvedType != type) {
        // Marks a real conflict only: an unresolved type being filled in sets this to false, while
        // fire replaced by water sets it to true.
        evidence.catalogTypeInvariantFailed = evidence.resolvedType.has_value();
        evidence.resolvedType = type;
        evidence.resolvedConfidence = energyTypeExactConfidence;
        evidence.resolutionSource = EnergyTypeResolutionSource::exactFooterCatalogIdentity;
        evidence.footerType = type;
        evidence.footerConfidence = std::max(evidence.footerConfidence, energyTypeExactConfidence);
    }
    energyTypeApplyDisagreement(evidence);
    return evidence;
}

// Copies the raw readings first, whether or not they are strong enough to decide, so that the
// disagreement check and the later footer pass can still see symbols that lost.
EnergyTypeEvidence EnergyTypeResolver::fromVisual(const std::optional<CardTypeSymbolEvidence>& header,
                                                  const std::optional<EnergyTitleSymbolEvidence>& title,
                                                  const std::optional<DetectedTypeClassification>& center)
{
    EnergyTypeEvidence evidence;
    evidence.headerSymbol = header;
    evidence.titleSymbol = title;
    evidence.visualCenter = center;
    if (header) {
        evidence.headerSymbolType = header->detectedType;
        evidence.headerSymbolConfidence = header->confidence;
    }
    if (title) {
        evidence.titleSymbolType = title->detectedType;
        evidence.titleSymbolConfidence = title->confidence;
    }
    if (center) {
        evidence.centerSymbolType = center->type;
        evidence.centerSymbolConfidence = center->confidence;
    }
    energyTypeApplyVisualRules(evidence);
    energyTypeApplyDisagreement(evidence);
    return evidence;
}

} // namespace tessavane
