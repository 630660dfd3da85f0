#pragma once

#include "models/recognition/recognition_catalog_row.h"

#include <cstdint>
#include <vector>

namespace tessavane {

// What one candidate search found, with the number of rows before and after each of its four successive filters.
struct RecognitionCandidatePool {
    std::vector<RecognitionCatalogRow> rows;
    std::int64_t energyGateCandidateCountBefore = 0;
    std::int64_t energyGateCandidateCountAfter = 0;
    std::int64_t footerFilterCandidateCountBefore = 0;
    std::int64_t footerFilterCandidateCountAfter = 0;
    std::int64_t footerSetFilterCandidateCountBefore = 0;
    std::int64_t footerSetFilterCandidateCountAfter = 0;
    std::int64_t footerCollectorFilterCandidateCountBefore = 0;
    std::int64_t footerCollectorFilterCandidateCountAfter = 0;
};

} // namespace tessavane
