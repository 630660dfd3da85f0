#pragma once

#include "models/collection/collection_view_style.h"

#include <string_view>

namespace tessavane {

class PreferenceStore;

// The storage page's own grid-or-list preference.
namespace StorageViewPreferences {

inline constexpr std::string_view viewStyleKey = "storage.viewStyle";

// `list` only for the exact text "list"; a missing value or any other text gives `grid`.
CollectionViewStyle viewStyle(const PreferenceStore& defaults);

} // namespace StorageViewPreferences

} // namespace tessavane
