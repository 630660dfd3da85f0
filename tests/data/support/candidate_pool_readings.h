#pragma once

#include "data/stores/recognition/recognition_catalog_store.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessavane::testing {

// The rows' card identifiers in their order.
inline std::vector<std::string> candidateRowIDs(const std::vector<RecognitionCatalogRow>& rows)
{
    std::vector<std::string> ids;
    for (const auto& row : rows) {
        ids.push_back(row.id.rawValue());
    }
    return ids;
}

// The pool's eight filter counts in declaration order.
inline std::vector<std::int64_t> candidatePoolCounts(const RecognitionCandidatePool& pool)
{
    return {pool.energyGateCandidateCountBefore,
            pool.energyGateCandidateCountAfter,
            pool.footerFilterCandidateCountBefore,
            pool.footerFilterCandidateCountAfter,
            pool.footerSetFilterCandidateCountBefore,
            pool.footerSetFilterCandidateCountAfter,
            pool.footerCollectorFilterCandidateCountBefore,
            pool.footerCollectorFilterCandidateCountAfter};
}

} // namespace tessavane::testing
