/*
 * Picks a base set of weights by card family, then adjusts it to what the scan holds. The
 * adjustments run in a fixed order, as later ones overwrite earlier ones. The weights are relative
 * and need not add up to 1: the standard set comes to 1.18.
 */
#include "services/recognition/candidates/ranking_weights.h"

#include "models/catalog/card_family.h"
#include "services/recognition/ocr/catalog_type_resolver.h"

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr double unnumberedAttacksWeight = 0.10;

RankingWeights rankingWeightsForFamily(CardFamily family, bool collectorRead)
{
    switch (family) {
    case CardFamily::pokemon:
        return RankingWeights::standard();
    case CardFamily::trainer:
        return {.collector = 0.24,
                .setTotal = 0.10,
                .name = 0.30,
                .regulation = 0.04,
                .illustrator = 0.04,
                .cardClass = 0.12,
                .typeMatch = 0.08};
    case CardFamily::energy:
        // Without a collector number, 0.14 moves from the number to the type, which then weighs
        // 0.32.
        return {.collector = collectorRead ? 0.38 : 0.24,
                .setTotal = 0.10,
                .name = 0.30,
                .regulation = 0.04,
                .illustrator = 0.04,
                .cardClass = 0.12,
                .typeMatch = collectorRead ? 0.18 : 0.32};
    case CardFamily::unknown:
        break;
    }
    // A copy, so the shared standard set stays unchanged.
    auto weights = RankingWeights::standard();
    weights.cardClass = 0.06;
    return weights;
}

bool rankingWeightsFooterHasSetCode(const ExtractedCardMetadata& metadata)
{
    return metadata.energyFooter && (metadata.energyFooter->rawSetCode || metadata.energyFooter->normalizedSetCode);
}

bool rankingWeightsNameIsGeneric(const ExtractedCardMetadata& metadata)
{
    return metadata.probableName && CardClassificationLexicon::isGenericTitle(*metadata.probableName);
}

} // namespace

const RankingWeights& RankingWeights::standard()
{
    static const RankingWeights weights{.collector = 0.36,
                                        .setTotal = 0.16,
                                        .name = 0.22,
                                        .hp = 0.12,
                                        .stage = 0.05,
                                        .regulation = 0.03,
                                        .attacks = 0.03,
                                        .illustrator = 0.03,
                                        .cardClass = 0.08,
                                        .typeMatch = 0.10,
                                        .setCode = 0};
    return weights;
}

RankingWeights RankingWeights::adaptive(const ExtractedCardMetadata& metadata)
{
    const auto family = metadata.resolvedFamily();
    const bool collectorRead = metadata.collectorNumber.has_value();
    const bool exactIdentity = CatalogTypeResolver::hasExactCatalogIdentity(metadata);
    auto weights = rankingWeightsForFamily(family, collectorRead);
    if (exactIdentity) {
        weights.typeMatch = 0;
    }
    if (rankingWeightsFooterHasSetCode(metadata)) {
        // Raises a trainer's 0.24 to 0.30 and leaves the standard 0.36 alone.
        weights.collector = std::max(weights.collector, 0.30);
        if (family == CardFamily::energy) {
            weights.setCode = 0.30;
            if (!exactIdentity) {
                // Lowers the 0.32 of an unnumbered energy card to 0.18, now that the set code
                // carries weight too.
                weights.typeMatch = std::min(weights.typeMatch, 0.18);
            }
        } else {
            weights.setCode = 0.26;
        }
    }
    if (!collectorRead) {
        // The standard name weight goes from 0.22 to 0.34.
        weights.name += 0.12;
        // Without a number, the attacks read are what tells a name's printings apart besides the HP.
        if (weights.attacks > 0) {
            weights.attacks = std::max(weights.attacks, unnumberedAttacksWeight);
        }
    }
    if (rankingWeightsNameIsGeneric(metadata)) {
        const bool strongFooter = metadata.energyFooter && metadata.energyFooter->isStrongPrintingIdentity();
        // Replaces the weight outright, so it must follow the increase above: an unnumbered
        // trainer's 0.42 drops to 0.02 or 0.04.
        weights.name = strongFooter ? 0.04 : 0.02;
    }
    if (!collectorRead) {
        // Must come after the set code step, which would otherwise lift the collector weight back
        // to 0.30 for a number that was not read.
        weights.collector = 0;
        weights.setTotal = 0;
    }
    return weights;
}

// Maps a confidence to a factor from 0.5 to 1, so a doubtful reading loses at most half its
// weight: 0.6 gives 0.8. An absent confidence counts like 0.75.
double RankingWeights::confidenceFactor(std::optional<double> confidence)
{
    if (!confidence) {
        return 0.875;
    }
    // NaN is caught here because the minimum below would pass it on into the result.
    if (std::isnan(*confidence) || *confidence < 0) {
        return 0.5;
    }
    return 0.5 + 0.5 * std::min(*confidence, 1.0);
}

} // namespace tessavane
