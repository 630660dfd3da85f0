/*
 * Derives three things from a recognition candidate: a changed copy, a hash and the reference to
 * its picture. Copies are made by overwriting just the fields a change set carries, so the source
 * candidate is never altered. The hash walks the fields in declaration order and has to agree with
 * the defaulted equality, so small helpers treat numbers, optional values and lists alike
 * throughout.
 */
#include "models/recognition/card_recognition_candidate.h"

#include "models/catalog/catalog_artwork_paths.h"
#include "models/recognition/footer_identity_json.h"

#include <initializer_list>

namespace tessavane {
namespace {

// For fields that always hold a value. An optional field can't bind here, because Value would have
// to be both optional<double> and double, so it takes the overload below.
template <typename Value> void candidateReplaceIfGiven(Value& field, const std::optional<Value>& change)
{
    if (change) {
        field = *change;
    }
}

template <typename Value> void candidateReplaceIfGiven(std::optional<Value>& field, const std::optional<Value>& change)
{
    // Without this test an absent change would assign none and wipe a score the candidate already
    // had.
    if (change) {
        field = change;
    }
}

template <typename Enum> void addCandidateEnumList(HashCombiner& combiner, const std::vector<Enum>& values)
{
    // The count goes in first so that neighbouring data can't shift across a list's end unnoticed:
    // one entry followed by other fields differs from two entries.
    combiner.add(values.size());
    for (const auto value : values) {
        combiner.add(toString(value));
    }
}

void addCandidateNumbers(HashCombiner& combiner, std::initializer_list<double> numbers)
{
    for (const double number : numbers) {
        // Equality treats 0 and -0 as the same, so their hashes must match too; hashing the raw
        // bits would separate them.
        FooterIdentityJSON::addNumber(combiner, number);
    }
}

// Takes pointers so the optionals aren't copied into the list; they point at members and are used
// within the call.
void addCandidateOptionalNumbers(HashCombiner& combiner, std::initializer_list<const std::optional<double>*> numbers)
{
    for (const auto* number : numbers) {
        FooterIdentityJSON::addOptionalNumber(combiner, *number);
    }
}

} // namespace

CardRecognitionCandidate CardRecognitionCandidate::with(const CardRecognitionCandidateChanges& changes) const
{
    CardRecognitionCandidate copy = *this;
    candidateReplaceIfGiven(copy.confidence, changes.confidence);
    // A given but empty list counts as a change and empties the reasons; only an absent one keeps
    // them. The same holds for discovery sources.
    candidateReplaceIfGiven(copy.reasons, changes.reasons);
    candidateReplaceIfGiven(copy.visualScore, changes.visualScore);
    candidateReplaceIfGiven(copy.finalScore, changes.finalScore);
    candidateReplaceIfGiven(copy.explanation, changes.explanation);
    candidateReplaceIfGiven(copy.perceptualHashScore, changes.perceptualHashScore);
    candidateReplaceIfGiven(copy.featurePrintScore, changes.featurePrintScore);
    candidateReplaceIfGiven(copy.visualDistance, changes.visualDistance);
    candidateReplaceIfGiven(copy.visualAvailability, changes.visualAvailability);
    candidateReplaceIfGiven(copy.artworkRegionScore, changes.artworkRegionScore);
    candidateReplaceIfGiven(copy.headerRegionScore, changes.headerRegionScore);
    candidateReplaceIfGiven(copy.footerRegionScore, changes.footerRegionScore);
    candidateReplaceIfGiven(copy.symbolRegionScore, changes.symbolRegionScore);
    candidateReplaceIfGiven(copy.editionRegionScore, changes.editionRegionScore);
    candidateReplaceIfGiven(copy.evidence, changes.evidence);
    candidateReplaceIfGiven(copy.discoverySources, changes.discoverySources);
    return copy;
}

std::size_t CardRecognitionCandidate::hashValue() const
{
    HashCombiner combiner;
    combiner.add(cardID.rawValue()).add(cardName).add(setName).add(seriesName);
    combiner.add(collectorNumber).add(rarityName).add(smallImageURL);
    addCandidateNumbers(combiner, {score, confidence, nameScore, collectorNumberScore, hpScore, regulationScore,
                                   setScore, textScore, illustratorScore});
    addCandidateEnumList(combiner, reasons);
    // Plain and optional scores alternate here, so the calls are split to keep declaration order.
    addCandidateNumbers(combiner, {metadataScore});
    addCandidateOptionalNumbers(combiner, {&visualScore});
    addCandidateNumbers(combiner, {finalScore});
    addCandidateOptionalNumbers(combiner, {&perceptualHashScore, &featurePrintScore});
    // Stored as float and widened to double for the shared helper; widening is exact, so equal
    // distances stay equal.
    FooterIdentityJSON::addOptionalNumber(combiner,
                                          visualDistance ? std::optional<double>(*visualDistance) : std::nullopt);
    combiner.add(toString(visualAvailability));
    addCandidateOptionalNumbers(combiner, {&artworkRegionScore, &headerRegionScore, &footerRegionScore,
                                           &symbolRegionScore, &editionRegionScore});
    // Presence is hashed before the content, so a candidate without evidence still adds something
    // of its own.
    combiner.add(evidence.has_value());
    if (evidence) {
        combiner.addHash(evidence->hashValue());
    }
    combiner.add(possibleFirstEdition).add(possibleShadowless);
    addCandidateEnumList(combiner, discoverySources);
    addCandidateNumbers(combiner, {stageScore, typeScore, setCodeScore});
    combiner.add(explanation.has_value());
    if (explanation) {
        combiner.addHash(explanation->hashValue());
    }
    combiner.add(catalogSupertype).add(primaryTypeCode).add(readAgreement);
    return combiner.value();
}

// Both catalog paths are derived from the card's ID, so they don't depend on smallImageURL, which
// may be none. No user picture is ever set for a candidate.
CardArtworkRef CardRecognitionCandidate::displayArtwork() const
{
    return CardArtworkRef{
        .catalogRemoteURL = smallImageURL,
        .catalogRelativePath = CatalogArtworkPaths::relativePath(cardID, ImageKind::cardLarge),
        .siblingCatalogRelativePath = CatalogArtworkPaths::relativePath(cardID, ImageKind::cardSmall),
        .userRelativePath = std::nullopt,
        .missingPlaceholder =
            MissingCatalogArtworkPlaceholder::resolved(catalogSupertype, cardName, {}, primaryTypeCode),
    };
}

} // namespace tessavane
