#pragma once

#include "foundation/errors/app_error.h"

#include <array>

namespace tessavane::collection_backup_parts {

// The personal picture folders a backup may hold, as paths below the storage root.
inline constexpr std::array<const char*, 3> personalImageFolders{"Images/Collection", "Images/Scans",
                                                                 "Images/Condition"};

// Every refusal of a backup or restore names its reason as a database error the screens word.
[[noreturn]] inline void refuse(const char* reason)
{
    throw AppError::database(reason);
}

} // namespace tessavane::collection_backup_parts
