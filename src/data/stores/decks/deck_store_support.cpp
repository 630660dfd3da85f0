/*
 * Converts deck columns between stored text and values, answering unreadable input with none or
 * the current time.
 */
#include "data/stores/decks/deck_store_support.h"

#include "foundation/json/json_coding.h"

#include <chrono>
#include <nlohmann/json.hpp>

namespace tessavane::DeckStoreSupport {

std::optional<std::vector<std::string>> decodedTexts(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const auto parsed = JSONCoding::parseIfValid(*text);
    if (!parsed || !parsed->is_array()) {
        return std::nullopt;
    }
    const auto& json = *parsed;
    std::vector<std::string> texts;
    texts.reserve(json.size());
    for (const auto& element : json) {
        // One element of another type rejects the whole array, so ["a", 3] gives none, while []
        // gives an empty list.
        if (!element.is_string()) {
            return std::nullopt;
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

Timestamp dateOrNow(const std::optional<std::string>& text)
{
    const auto date = text && !text->empty() ? ISO8601::date(*text) : std::nullopt;
    return date.value_or(std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now()));
}

std::string encodedTexts(const std::vector<std::string>& texts)
{
    // With the replace handler, invalid UTF-8 becomes the replacement character; the library's
    // strict default would throw.
    return JSONCoding::compactText(nlohmann::json(texts), nlohmann::json::error_handler_t::replace);
}

} // namespace tessavane::DeckStoreSupport
