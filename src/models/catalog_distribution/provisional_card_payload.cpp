/*
 * Picks the identity fields out of a card's stored JSON, leaving a field absent when its member is
 * missing or not a string.
 */
#include "models/catalog_distribution/provisional_card_payload.h"

#include "foundation/json/json_coding.h"
#include "foundation/text/text_folding.h"

#include <nlohmann/json.hpp>

namespace tessavane {

ProvisionalCardPayload ProvisionalCardPayload::fields(const std::optional<std::string>& providerRawJSON)
{
    ProvisionalCardPayload payload;
    if (!providerRawJSON) {
        return payload;
    }
    const auto parsed = JSONCoding::parseIfValid(*providerRawJSON);
    // An array or a bare value may parse too, but only an object has members to look up.
    if (!parsed || !parsed->is_object()) {
        return payload;
    }
    const auto& json = *parsed;
    const auto text = [&](const char* key) -> std::optional<std::string> {
        const auto member = json.find(key);
        if (member == json.end() || !member->is_string()) {
            return std::nullopt;
        }
        return member->get<std::string>();
    };
    if (auto series = text("seriesName"); series && !Text::isBlank(*series)) {
        payload.seriesName = std::move(series);
    }
    payload.stableProviderCardID = text("stableProviderCardID");
    // Only absence triggers the fallback. An empty "stableProviderCardID" is still a text, so it
    // is kept and "providerCardID" is not read.
    if (!payload.stableProviderCardID) {
        payload.stableProviderCardID = text("providerCardID");
    }
    return payload;
}

} // namespace tessavane
