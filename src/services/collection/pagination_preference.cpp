/*
 * Stores a page size by loading the settings, changing that one field and saving the whole, so the
 * other settings are written back as loaded.
 */
#include "services/collection/pagination_preference.h"

#include "data/repositories/catalog_repositories.h"
#include "foundation/paging/page_window.h"

#include <algorithm>

namespace tessavane {

void PaginationPreference::persist(std::int64_t size, SettingsRepository& repository)
{
    const auto& options = PageWindow::pageSizeOptions;
    const bool offered = std::find(options.begin(), options.end(), size) != options.end();
    const std::int64_t normalized = offered ? size : PageWindow::defaultPageSize;

    AppSettings settings;
    try {
        settings = repository.load();
    } catch (...) {
        // Going on would save default-constructed settings over the stored ones.
        return;
    }
    if (settings.itemsPerPage == normalized) {
        return;
    }
    settings.itemsPerPage = normalized;
    try {
        repository.save(settings);
    } catch (...) {
        // The preference keeps its old value; nobody is told.
    }
}

} // namespace tessavane
