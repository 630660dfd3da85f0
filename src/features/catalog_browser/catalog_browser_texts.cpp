/*
 * Composes the display texts for series, sets and cards from catalog records, with fallbacks where
 * a date or detail is missing. The functions keep no state; dates become years through
 * DisplayDate, and the fixed wording comes from L10n.
 */
#include "features/catalog_browser/catalog_browser_texts.h"

#include "foundation/localization/l10n.h"
#include "foundation/localization/localized_format.h"
#include "services/catalog_browser/catalog_browser_engine.h"

#include <algorithm>

namespace tessavane::CatalogBrowserTexts {
namespace {

constexpr std::string_view emDash = "\u2014";
constexpr std::string_view separator = " \u00B7 ";

// An empty string counts as missing, so cardSubtitle() adds no separator with nothing after it.
bool present(const std::optional<std::string>& text)
{
    return text.has_value() && !text->empty();
}

} // namespace

std::string seriesYear(const Series& series, const std::vector<ExpansionSet>& sets)
{
    return DisplayDate::year(CatalogBrowserEngine::publishedDate(series, sets)).value_or(std::string(emDash));
}

std::string setYear(const ExpansionSet& set)
{
    return DisplayDate::year(set.releaseDate).value_or(L10n::text("catalog.unknown_release"));
}

std::string setCount(std::int64_t count)
{
    // The count is passed as a number to match %lld, not as formatted text.
    return L10n::resolved("sets.set_count", "%lld Sets", {count});
}

std::string cardSubtitle(const CatalogCardSummary& card)
{
    std::string subtitle = card.setName;
    if (present(card.collectorNumber)) {
        subtitle.append(separator).append("#").append(*card.collectorNumber);
    }
    if (present(card.rarityName)) {
        subtitle.append(separator).append(*card.rarityName);
    }
    return subtitle;
}

std::optional<std::string> cardYear(const CatalogCardSummary& card, const std::vector<ExpansionSet>& sets)
{
    const auto found =
        std::find_if(sets.begin(), sets.end(), [&card](const ExpansionSet& set) { return set.id == card.setID; });
    // An unknown set and a set without a date both give no year; unlike setYear(), no fallback
    // text is put in.
    if (found == sets.end()) {
        return std::nullopt;
    }
    return DisplayDate::year(found->releaseDate);
}

std::string seriesRowAccessibility(const Series& series)
{
    // The arguments fill the placeholders in order, and both counts are already text, as %@ takes
    // here.
    return L10n::resolved("sets.series_row_accessibility", "%@, %@, %@",
                          {series.name, setCount(series.setCount), formatLocalizedInteger(series.cardCount)});
}

} // namespace tessavane::CatalogBrowserTexts
