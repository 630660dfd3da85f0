#pragma once

#include <cstdint>

namespace tessavane {

class SettingsRepository;

// Remembers the page size the user last chose for a paged list, so paged screens open with it.
namespace PaginationPreference {

// Stores `size` as the settings' items per page; sizes that are not page-size options store 25. Writes only when the
// stored value differs. Load and save failures are swallowed: the stored value then stays as it was. Blocks on the
// database, so screens call it from a worker.
void persist(std::int64_t size, SettingsRepository& repository);

} // namespace PaginationPreference

} // namespace tessavane
