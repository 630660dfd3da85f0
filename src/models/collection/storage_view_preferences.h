#pragma once

#include "models/collection/collection_view_style.h"

#include <string_view>

namespace tessavane {

class UserDefaults;

// The storage page's own grid-or-list preference.
namespace StorageViewPreferences {

inline constexpr std::string_view viewStyleKey = "storage.viewStyle";

// `list` only for the exact text "list"; a missing value or any other text gives `grid`.
CollectionViewStyle viewStyle(const UserDefaults& defaults);

} // namespace StorageViewPreferences

} // namespace tessavane
