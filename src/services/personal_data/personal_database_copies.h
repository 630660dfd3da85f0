#pragma once

#include "models/personal_data/personal_data_purge_file_records.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace tessavane {

// The whole copies of the main database kept in its folder: the safety copies of restores and the file a catalog
// update replaced. Each holds the collection as it was, so an erase of personal data removes them with the
// pictures; a catalog update still in progress keeps its file, which its recovery may need.
namespace PersonalDatabaseCopies {

// Removes every copy beside the database; what cannot be removed is a failure named by its file name.
PersonalDataFileCleanupResult removeAll(const std::filesystem::path& databasePath);
// Tries the failures that name such copies again.
PersonalDataFileCleanupResult retry(const std::filesystem::path& databasePath,
                                    const std::vector<PersonalDataPurgeFileCleanupFailure>& failures);
// Whether a failure's relative path names such a copy.
bool isCopyName(std::string_view relativePath);

} // namespace PersonalDatabaseCopies

} // namespace tessavane
