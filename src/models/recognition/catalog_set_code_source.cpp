/*
 * Hashes every field of a sets row, so rows equal under operator== hash alike. The map's length
 * goes in before its pairs, and it iterates in key order, whatever the insertion order.
 */
#include "models/recognition/catalog_set_code_source.h"

#include "models/collection/hash_combiner.h"

namespace tessavane {

std::size_t CatalogSetCodeSource::hashValue() const
{
    HashCombiner combiner;
    combiner.add(setID).add(setTitle).add(abbreviation).add(setCode).add(providerSetID).add(language);
    combiner.add(languageAbbreviations.size());
    for (const auto& [languageCode, code] : languageAbbreviations) {
        combiner.add(languageCode).add(code);
    }
    combiner.add(metadataJSON).add(printedTotal).add(catalogTotal).add(secretCount);
    return combiner.value();
}

} // namespace tessavane
