#pragma once

#include "models/personal_data/personal_data_integrity_snapshot.h"

namespace tessavane {

namespace PersonalDataIntegrityGuard {

// Throws AppError::database("personal-data-collapse") or a "personal-data-loss-..." reason when personal data
// shrank between the two snapshots; returns normally otherwise. Rows and copies are each judged apart: one that
// was above 9 collapsed when it shrank below 2 or below a tenth; one that did not shrink never collapsed.
void validateReplacement(const PersonalDataIntegritySnapshot& before, const PersonalDataIntegritySnapshot& after);

} // namespace PersonalDataIntegrityGuard

namespace LocalCollectionSyncIntegrityGuard {

// The collapse test alone: throws AppError::database("local-collection-sync-collapse") when the rows or the copies
// fell to almost nothing; any smaller decrease passes.
void validateAgainstCollapse(const PersonalDataIntegritySnapshot& before, const PersonalDataIntegritySnapshot& after);

} // namespace LocalCollectionSyncIntegrityGuard

} // namespace tessavane
