#include "models/collection/storage_view_preferences.h"

#include "foundation/defaults/user_defaults.h"

namespace tessavane::StorageViewPreferences {

CollectionViewStyle viewStyle(const UserDefaults& defaults)
{
    return defaults.textValue(viewStyleKey) == "list" ? CollectionViewStyle::list : CollectionViewStyle::grid;
}

} // namespace tessavane::StorageViewPreferences
