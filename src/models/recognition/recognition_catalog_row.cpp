/*
 * Derives two values from a catalog row: the code of its leading type, and a hash over the same
 * fields the defaulted equality compares. A field added to the row joins the equality by itself
 * but must be added to the hash by hand.
 */
#include "models/recognition/recognition_catalog_row.h"

#include "models/catalog/pokemon_type_classification.h"
#include "models/catalog/tcg_type_normalization.h"
#include "models/collection/hash_combiner.h"

namespace tessavane {
namespace {

// The count goes in first so that neighbouring lists stay apart: attacks {A, B} with no abilities
// feed 2, A, B, 0, while attacks {A} with abilities {B} feed 1, A, 1, B.
void recognitionCatalogRowAddTexts(HashCombiner& combiner, const std::vector<std::string>& texts)
{
    combiner.add(texts.size());
    for (const auto& text : texts) {
        combiner.add(text);
    }
}

} // namespace

std::optional<std::string> RecognitionCatalogRow::primaryTypeCode() const
{
    const auto types = TCGTypeNormalization::classificationsFromNames(tcgTypeNames);
    // Both branches need the spelled-out optional type, since nullopt and a text share no common
    // type.
    return types.empty() ? std::nullopt : std::optional<std::string>(toString(types.front()));
}

std::size_t RecognitionCatalogRow::hashValue() const
{
    HashCombiner combiner;
    combiner.add(id).add(name).add(collectorNumber).add(setTotal).add(hp).add(regulationCode).add(illustratorName);
    recognitionCatalogRowAddTexts(combiner, attackNames);
    recognitionCatalogRowAddTexts(combiner, abilityNames);
    combiner.add(setName).add(seriesName).add(rarityName).add(smallImageURL).add(largeImageURL).add(supertype);
    combiner.add(stage).add(primarySubtype);
    recognitionCatalogRowAddTexts(combiner, tcgTypeNames);
    combiner.add(setID).add(setAbbreviation).add(setCode).add(providerSetID);
    return combiner.value();
}

} // namespace tessavane
