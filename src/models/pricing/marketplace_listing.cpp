/*
 * Converts the sale format and the card kind of an offer to and from their raw texts. Each enum
 * has its own table, read in both directions by its pair of functions.
 */
#include "models/pricing/marketplace_listing.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// "unknown" is a stored value like the others: reading it gives ListingFormat::unknown, while an
// unlisted text gives none. Callers have to tell the two apart or fold them together themselves.
constexpr auto listingFormatNames = enumNames<ListingFormat>({}, {
                                                                     {ListingFormat::buyItNow, "buyItNow"},
                                                                     {ListingFormat::auction, "auction"},
                                                                     {ListingFormat::unknown, "unknown"},
                                                                 });

// Kept apart from the formats because both enums use the text "unknown", so the text alone does
// not tell which enum it belongs to.
constexpr auto listingCardKindNames = enumNames<ListingCardKind>({}, {
                                                                         {ListingCardKind::raw, "raw"},
                                                                         {ListingCardKind::graded, "graded"},
                                                                         {ListingCardKind::unknown, "unknown"},
                                                                     });

} // namespace

std::string_view toString(ListingFormat value)
{
    return listingFormatNames.toString(value);
}

std::optional<ListingFormat> listingFormatFromString(std::string_view text)
{
    return listingFormatNames.fromString(text);
}

std::string_view toString(ListingCardKind value)
{
    return listingCardKindNames.toString(value);
}

std::optional<ListingCardKind> listingCardKindFromString(std::string_view text)
{
    return listingCardKindNames.fromString(text);
}

} // namespace tessavane
