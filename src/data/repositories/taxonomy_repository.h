#pragma once

#include "models/taxonomy/taxonomy_records.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// The fixed lists the pickers offer.
class TaxonomyRepository {
public:
    virtual ~TaxonomyRepository() = default;

    // In the store's sort order, then by name.
    virtual std::vector<TCGType> tcgTypes() = 0;
    virtual std::vector<Rarity> rarities() = 0;
    // By name.
    virtual std::vector<Artist> artists() = 0;
    virtual std::vector<Condition> conditions() = 0;
    virtual std::vector<GradingCompany> gradingCompanies() = 0;
    virtual std::vector<Marketplace> marketplaces() = 0;
    // By code.
    virtual std::vector<RegulationMark> regulationMarks() = 0;
};

} // namespace tessavane
