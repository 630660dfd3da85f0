#pragma once

#include "foundation/preferences/preference_store.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tessavane {

// Which groups of the analytics page the user keeps visible; overview and activity always show. All on by default.
struct AnalyticsVisibility {
    // The collection section.
    bool collector = true;
    // The sets and goals sections.
    bool completion = true;
    // The value section.
    bool pricing = true;
    // The trade panel of the collection section.
    bool trading = true;
    // The grading panel (condition split) of the collection section.
    bool grading = true;

    friend bool operator==(const AnalyticsVisibility&, const AnalyticsVisibility&) = default;
};

namespace AnalyticsVisibilityPreference {

// The user-defaults key holding the preference as compact JSON data.
inline constexpr std::string_view key = "analytics.visibility";
// The localization keys of the five switches, in field order, and the title of their menu.
inline constexpr std::string_view menuTitleKey = "intelligence.customize_analytics";
std::string_view toggleLabelKey(bool AnalyticsVisibility::*field);

// The JSON object of five booleans named by the fields, without spaces.
std::vector<std::uint8_t> encode(const AnalyticsVisibility& visibility);
// None unless the data is a JSON object whose five members are all present JSON booleans; other members are ignored.
std::optional<AnalyticsVisibility> decode(const std::vector<std::uint8_t>& data);

// The stored preference; the default (all on) when none is stored or it does not decode. Nothing is repaired.
AnalyticsVisibility load(const PreferenceStore& defaults);
// Replaces the stored preference.
void save(PreferenceStore& defaults, const AnalyticsVisibility& visibility);

} // namespace AnalyticsVisibilityPreference

} // namespace tessavane

template <> struct std::hash<tessavane::AnalyticsVisibility> {
    std::size_t operator()(const tessavane::AnalyticsVisibility& visibility) const noexcept
    {
        return static_cast<std::size_t>(visibility.collector) | static_cast<std::size_t>(visibility.completion) << 1 |
               static_cast<std::size_t>(visibility.pricing) << 2 | static_cast<std::size_t>(visibility.trading) << 3 |
               static_cast<std::size_t>(visibility.grading) << 4;
    }
};
