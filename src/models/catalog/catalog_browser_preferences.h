#pragma once

#include "models/catalog/catalog_browser_request.h"
#include "models/catalog/catalog_browser_sort.h"
#include "models/collection/collection_view_style.h"

namespace tessavane {

class PreferenceStore;

// The catalog browser's remembered view, kept under "sets." keys of the user-defaults store.
namespace CatalogBrowserPreferences {

// Exactly "list" gives list; anything else gives grid.
CollectionViewStyle viewStyle(const PreferenceStore& defaults);
// Exactly "series" gives series; anything else gives sets.
CatalogBrowseKind browseKind(const PreferenceStore& defaults);

// Moves lists still on the old default (title, ascending) to year published, newest first; runs once per store.
void migrateLegacyDefaultSortIfNeeded(PreferenceStore& defaults);

// The sorts the browser starts with, after the one-time upgrade.
CatalogBrowserSortState sortState(PreferenceStore& defaults);

void saveSeriesSort(CatalogSeriesSort sort, bool ascending, PreferenceStore& defaults);
void saveSetSort(CatalogSetSort sort, bool ascending, PreferenceStore& defaults);

} // namespace CatalogBrowserPreferences

} // namespace tessavane
