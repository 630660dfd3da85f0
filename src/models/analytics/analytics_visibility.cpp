/*
 * Stores the visibility switches of the analytics sections as a JSON object in the preference
 * store and reads them back. One member table drives encoding, decoding and the label lookup, so
 * the three agree on names and fields. Saving encodes and writes; loading decodes and falls back
 * to a default-constructed value.
 */
#include "models/analytics/analytics_visibility.h"

#include "foundation/json/json_coding.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane::AnalyticsVisibilityPreference {
namespace {

// Ties a switch's JSON key and label key to a pointer to its field, so that loops can read and
// write the fields.
struct VisibilityMember {
    const char* name;
    bool AnalyticsVisibility::*field;
    std::string_view labelKey;
};

// The names are the stored keys. After a name is changed or a member added, data saved earlier
// lacks that key and decodes to none.
constexpr std::array<VisibilityMember, 5> visibilityMembers{{
    {"collector", &AnalyticsVisibility::collector, "intelligence.show_collector"},
    {"completion", &AnalyticsVisibility::completion, "intelligence.show_completion"},
    {"pricing", &AnalyticsVisibility::pricing, "intelligence.show_pricing"},
    {"trading", &AnalyticsVisibility::trading, "intelligence.show_trading"},
    {"grading", &AnalyticsVisibility::grading, "intelligence.show_grading"},
}};

} // namespace

std::string_view toggleLabelKey(bool AnalyticsVisibility::*field)
{
    for (const auto& member : visibilityMembers) {
        if (member.field == field) {
            return member.labelKey;
        }
    }
    return {};
}

std::vector<std::uint8_t> encode(const AnalyticsVisibility& visibility)
{
    nlohmann::json document = nlohmann::json::object();
    for (const auto& member : visibilityMembers) {
        document[member.name] = visibility.*member.field;
    }
    const auto text = document.dump();
    // The braces pick the vector's range constructor, which copies the text byte by byte without a
    // terminator.
    return {text.begin(), text.end()};
}

// All or nothing: one absent or non-boolean member rejects the whole document, while unknown extra
// keys are ignored.
std::optional<AnalyticsVisibility> decode(const std::vector<std::uint8_t>& data)
{
    const auto parsed =
        JSONCoding::parseIfValid(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    const auto& document = *parsed;
    AnalyticsVisibility visibility;
    for (const auto& member : visibilityMembers) {
        const auto found = document.find(member.name);
        // Numbers, texts and null are no switch, whatever nlohmann would convert them to.
        if (found == document.end() || !found->is_boolean()) {
            return std::nullopt;
        }
        visibility.*member.field = found->get<bool>();
    }
    return visibility;
}

AnalyticsVisibility load(const PreferenceStore& defaults)
{
    const auto data = defaults.dataValue(key);
    if (!data) {
        return {};
    }
    // Nothing stored and undecodable data lead to the same defaults, so the caller cannot tell
    // them apart.
    return decode(*data).value_or(AnalyticsVisibility{});
}

void save(PreferenceStore& defaults, const AnalyticsVisibility& visibility)
{
    defaults.setData(key, encode(visibility));
}

} // namespace tessavane::AnalyticsVisibilityPreference
