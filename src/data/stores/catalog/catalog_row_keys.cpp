/*
 * Derives the catalog's text keys, slugs and default abbreviations from provider identifiers and
 * names, by plain text replacement and case mapping.
 */
#include "data/stores/catalog/catalog_row_keys.h"

#include "foundation/text/icu_conversion.h"
#include "foundation/text/text_folding.h"

namespace tessavane::CatalogRowKeys {
namespace {

// The search resumes after the inserted text, so a replacement is not scanned again. `from` must
// not be empty: an empty match is found at every position and the loop would not end.
std::string replacingAll(std::string text, std::string_view from, std::string_view to)
{
    for (auto position = text.find(from); position != std::string::npos;
         position = text.find(from, position + to.size())) {
        text.replace(position, from.size(), to);
    }
    return text;
}

std::string rowKey(std::string_view prefix, std::string_view provider, std::string_view providerID)
{
    return std::string(prefix) + "." + std::string(provider) + "." + replacingAll(std::string(providerID), "/", "-");
}

} // namespace

std::string defaultAbbreviation(std::string_view providerID)
{
    // The root locale keeps the result independent of the user's language: "i" gives "I" even
    // under Turkish settings.
    auto unicode = icu_text::toUnicode(providerID);
    return icu_text::toUtf8(unicode.toUpper(icu::Locale::getRoot()));
}

std::string series(std::string_view provider, std::string_view providerSeriesID)
{
    return rowKey("series", provider, providerSeriesID);
}

std::string set(std::string_view provider, std::string_view providerSetID)
{
    return rowKey("set", provider, providerSetID);
}

std::string card(std::string_view provider, std::string_view providerCardID)
{
    return rowKey("card", provider, providerCardID);
}

std::string slug(std::string_view text)
{
    // Trimming comes first so that outer blanks don't become hyphens. Inner runs are not merged:
    // "A / B" gives "a---b".
    auto key = Text::lowercased(Text::trimmed(text));
    key = replacingAll(std::move(key), " ", "-");
    key = replacingAll(std::move(key), "/", "-");
    return replacingAll(std::move(key), "&", "and");
}

} // namespace tessavane::CatalogRowKeys
