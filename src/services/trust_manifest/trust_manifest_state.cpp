#include "services/trust_manifest/trust_manifest_state.h"

#include "foundation/json/json_coding.h"
#include "foundation/time/internet_date_time.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using nlohmann::json;

struct MalformedState {};

using TextField = std::optional<std::string> TrustManifestState::*;
using InstantField = std::optional<Timestamp> TrustManifestState::*;

constexpr std::pair<const char*, TextField> textFields[] = {
    {"bundledGeneratedAt", &TrustManifestState::bundledGeneratedAt},
    {"cachedGeneratedAt", &TrustManifestState::cachedGeneratedAt},
    {"bundledCatalogRelease", &TrustManifestState::bundledCatalogRelease},
    {"cachedCatalogRelease", &TrustManifestState::cachedCatalogRelease},
    {"lastRefreshError", &TrustManifestState::lastRefreshError},
    {"selectedCatalogRelease", &TrustManifestState::selectedCatalogRelease},
    {"localCatalogRelease", &TrustManifestState::localCatalogRelease},
    {"expectedChecksum", &TrustManifestState::expectedChecksum},
    {"downloadPhase", &TrustManifestState::downloadPhase},
    {"lastAnnouncedUpdateRelease", &TrustManifestState::lastAnnouncedUpdateRelease},
};

constexpr std::pair<const char*, InstantField> instantFields[] = {
    {"lastSuccessfulRefresh", &TrustManifestState::lastSuccessfulRefresh},
    {"lastAttemptedRefresh", &TrustManifestState::lastAttemptedRefresh},
};

Timestamp instantValue(const json& value)
{
    if (!value.is_string()) {
        throw MalformedState{};
    }
    const auto& text = value.get_ref<const std::string&>();
    const auto instant = ISO8601::internetDateTime(text, false);
    if (text.size() != 20 || text.back() != 'Z' || !instant) {
        throw MalformedState{};
    }
    return *instant;
}

} // namespace

TrustManifestState TrustManifestState::decode(std::string_view bytes)
{
    const auto parsed = JSONCoding::parseIfValid(bytes);
    if (!parsed || !parsed->is_object()) {
        return {};
    }
    const json& document = *parsed;
    TrustManifestState state;
    try {
        for (const auto& [key, field] : textFields) {
            if (const auto member = document.find(key); member != document.end() && !member->is_null()) {
                if (!member->is_string()) {
                    throw MalformedState{};
                }
                state.*field = member->get<std::string>();
            }
        }
        for (const auto& [key, field] : instantFields) {
            if (const auto member = document.find(key); member != document.end() && !member->is_null()) {
                state.*field = instantValue(*member);
            }
        }
    } catch (const MalformedState&) {
        return {};
    }
    return state;
}

std::string TrustManifestState::encode() const
{
    json document = json::object();
    for (const auto& [key, field] : textFields) {
        if (const auto& value = this->*field; value && !value->empty()) {
            document[key] = *value;
        }
    }
    for (const auto& [key, field] : instantFields) {
        if (const auto& value = this->*field) {
            document[key] = ISO8601::internetDateTimeString(*value);
        }
    }
    return JSONCoding::compactText(document, json::error_handler_t::replace);
}

} // namespace tessavane
