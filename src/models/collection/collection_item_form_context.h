/*
 * Bundles the lists behind the form's pickers, held by value, so comparing two contexts compares
 * the contents and order of every list.
 */
#pragma once

#include "models/catalog/card_variant.h"
#include "models/collection/collection_language.h"
#include "models/collection/collection_location.h"
#include "models/taxonomy/taxonomy_records.h"

#include <vector>

namespace tessavane {

// The choices the item form offers for one card.
struct CollectionItemFormContext {
    // Passed to foilChoices, these decide which finishes can be picked.
    std::vector<CardVariant> variants;
    std::vector<Condition> conditions;
    std::vector<CollectionLanguage> languages;
    std::vector<GradingCompany> companies;
    std::vector<CollectionLocation> locations;

    friend bool operator==(const CollectionItemFormContext&, const CollectionItemFormContext&) = default;
};

} // namespace tessavane
