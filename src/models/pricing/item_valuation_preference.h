#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// Whether an owned copy is valued from the market or from the value the user entered. Stored as its raw value.
enum class ItemValuationPreference {
    automatic,
    manual,
};

// Declaration order.
inline constexpr std::array<ItemValuationPreference, 2> allItemValuationPreferences{ItemValuationPreference::automatic,
                                                                                    ItemValuationPreference::manual};

std::string_view toString(ItemValuationPreference value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<ItemValuationPreference> itemValuationPreferenceFromString(std::string_view text);

} // namespace tessavane
