#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// How a marketplace offer is sold. Stored as its raw value.
enum class ListingFormat {
    buyItNow,
    auction,
    unknown,
};

// What kind of card an offer sells. Stored as its raw value.
enum class ListingCardKind {
    raw,
    graded,
    unknown,
};

std::string_view toString(ListingFormat value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<ListingFormat> listingFormatFromString(std::string_view text);
std::string_view toString(ListingCardKind value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<ListingCardKind> listingCardKindFromString(std::string_view text);

// One individual offer found on a marketplace.
struct MarketplaceListing {
    // The offer's identifier at the marketplace.
    std::string id;
    MarketplaceID marketplaceID;
    std::string title;
    std::optional<Decimal> askingPrice;
    std::string currency;
    // The seller's own condition wording.
    std::optional<std::string> conditionText;
    ListingFormat format = ListingFormat::unknown;
    ListingCardKind cardKind = ListingCardKind::unknown;
    std::optional<std::string> gradingCompany;
    std::optional<std::string> grade;
    std::optional<std::string> seller;
    std::optional<Decimal> shipping;
    // Absolute URL text.
    std::optional<std::string> listingURL;
    // How well the offer matches the card; no producer sets a scale.
    double confidence = 0;

    friend bool operator==(const MarketplaceListing&, const MarketplaceListing&) = default;
};

} // namespace tessavane
