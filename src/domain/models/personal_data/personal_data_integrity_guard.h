#pragma once

#include "domain/models/personal_data/personal_data_integrity_snapshot.h"

namespace tessavane {

namespace PersonalDataIntegrityGuard {

// Throws AppError::database("personal-data-collapse") or a "personal-data-loss-..." reason when personal data
// shrank between the two snapshots; returns normally otherwise.
void validateReplacement(const PersonalDataIntegritySnapshot& before, const PersonalDataIntegritySnapshot& after);

} // namespace PersonalDataIntegrityGuard

} // namespace tessavane
