#include "foundation/localization/l10n.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace tessavane::embedded {
std::optional<std::string_view> foundationResource(std::string_view name);
}

namespace tessavane::L10n {
namespace {

const nlohmann::json& stringsTable()
{
    static const nlohmann::json table = [] {
        const auto resource = embedded::foundationResource("strings/en.json");
        if (!resource) {
            return nlohmann::json::object();
        }
        return nlohmann::json::parse(*resource, nullptr, false);
    }();
    return table;
}

} // namespace

std::string text(std::string_view key)
{
    const auto& table = stringsTable();
    if (table.is_object()) {
        const auto found = table.find(std::string(key));
        if (found != table.end() && found->is_string()) {
            return found->get<std::string>();
        }
    }
    return std::string(key);
}

} // namespace tessavane::L10n
