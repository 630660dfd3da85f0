#pragma once

#include "domain/models/taxonomy/taxonomy_records.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// The fixed lists the pickers offer.
class TaxonomyRepository {
public:
    virtual ~TaxonomyRepository() = default;

    virtual std::vector<Rarity> rarities() = 0;
    virtual std::vector<Condition> conditions() = 0;
    virtual std::vector<GradingCompany> gradingCompanies() = 0;
    virtual std::vector<Marketplace> marketplaces() = 0;
};

} // namespace tessavane
