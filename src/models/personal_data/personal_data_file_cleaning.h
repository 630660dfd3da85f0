#pragma once

#include "models/personal_data/personal_data_purge_file_records.h"

#include <vector>

namespace tessavane {

// How the personal-data purge reaches the image files. Failures to remove a path are reported in the result;
// the operations throw only when the clean-up cannot run at all.
class PersonalDataFileCleaning {
public:
    virtual ~PersonalDataFileCleaning() = default;

    virtual PersonalDataFileCleanupResult removePersonalDataFiles(const PersonalDataPurgeFilePlan& plan,
                                                                  const PersonalDataFileProtection& protection) = 0;
    virtual PersonalDataFileCleanupResult
    retryPersonalDataFileCleanup(const std::vector<PersonalDataPurgeFileCleanupFailure>& failures,
                                 const PersonalDataFileProtection& protection) = 0;
};

} // namespace tessavane
