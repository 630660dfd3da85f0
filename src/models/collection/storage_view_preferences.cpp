/*
 * Reads the stored style by comparing it with a single literal, so a missing value needs no
 * separate branch.
 */
#include "models/collection/storage_view_preferences.h"

#include "foundation/preferences/preference_store.h"

namespace tessavane::StorageViewPreferences {

CollectionViewStyle viewStyle(const PreferenceStore& defaults)
{
    return defaults.textValue(viewStyleKey) == "list" ? CollectionViewStyle::list : CollectionViewStyle::grid;
}

} // namespace tessavane::StorageViewPreferences
