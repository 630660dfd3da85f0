/*
 * Reduces an absent, blank or padded part to a trimmed string first, so the result depends only on
 * which of the two strings is empty.
 */
#include "features/decks/deck_set_line.h"

#include "foundation/text/text_folding.h"

namespace tessavane {
namespace {

std::string setLinePart(const std::optional<std::string>& text)
{
    return text ? Text::trimmed(*text) : std::string();
}

} // namespace

std::optional<std::string> deckSetLine(const std::optional<std::string>& setName,
                                       const std::optional<std::string>& collectorNumber)
{
    const std::string set = setLinePart(setName);
    std::string number = setLinePart(collectorNumber);
    // The empty test has to come first, because front() on an empty string is undefined.
    if (!number.empty() && number.front() != '#') {
        number.insert(number.begin(), '#');
    }
    if (!set.empty() && !number.empty()) {
        return set + " \u00B7 " + number;
    }
    if (!set.empty()) {
        return set;
    }
    if (!number.empty()) {
        return number;
    }
    return std::nullopt;
}

} // namespace tessavane
