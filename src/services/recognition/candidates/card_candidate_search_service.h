#pragma once

#include "data/database/sqlite_database.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/recognition_candidate_pool.h"

#include <cstdint>

namespace tessavane {

// Finds the catalog rows a scanned card could be: the energy pool for a scan that reads as an energy card, the
// general pool otherwise.
struct CardCandidateSearchService {
    SQLiteDatabase& database;

    // Resolves the footer against the catalog's sets first and draws the pool from that copy of the metadata, both
    // in one hold of the connection. Throws the database error of either step; the resolved metadata is not kept.
    RecognitionCandidatePool candidatePool(const ExtractedCardMetadata& metadata, std::int64_t limit) const;
};

} // namespace tessavane
