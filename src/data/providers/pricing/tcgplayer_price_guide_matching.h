#pragma once

#include "data/providers/pricing/tcgplayer_guide_records.h"
#include "foundation/decimal/decimal.h"
#include "models/pricing/tcgplayer_unavailability_reason.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessavane {

// Which price-guide group holds a set.
namespace TCGplayerSetAbbreviation {

// A group fixed by its id, looked up before any abbreviation ("bw1" is group 1400), by lower-case set code.
std::optional<std::int64_t> fixedGroupID(std::string_view setCode);
// The group's abbreviation: an alias for the sets whose abbreviation is not their code ("2017sm" is "M17"), else
// the code in upper case.
std::string abbreviation(std::string_view setCode);

} // namespace TCGplayerSetAbbreviation

// A card's printing as the guide names it.
namespace TCGplayerPrintingIdentity {

// The set code and collector number of a provider card id split at its last "-" ("sv03.5-007" is "sv03.5", 7);
// none without a "-", with an empty set code or a number that is not plain.
std::optional<std::pair<std::string, int>> components(std::string_view providerCardID);
// The plain decimal number before any "/" ("025/198" is 25), blanks around it ignored; none for "SV049", "12a"...
std::optional<int> collectorNumber(std::string_view text);
// The guide's sub-type names of an internal finish key, most preferred first; none for a finish it does not sell.
std::vector<std::string_view> subtypes(std::string_view internalKey);

} // namespace TCGplayerPrintingIdentity

// The one product and price row that price a finish of a card.
namespace TCGplayerFinishSelection {

// In US dollars.
struct SelectedQuote {
    std::int64_t productID = 0;
    std::optional<std::string> productURL;
    std::optional<std::string> modifiedOn;
    std::optional<Decimal> low;
    std::optional<Decimal> mid;
    std::optional<Decimal> high;
    std::optional<Decimal> market;
    std::optional<Decimal> directLow;

    friend bool operator==(const SelectedQuote&, const SelectedQuote&) = default;
};

using Match = std::variant<SelectedQuote, TCGplayerUnavailabilityReason>;

// The first usable row of the preferred sub-type of the one product numbered `collectorNumber`. Two products with
// usable rows make the number ambiguous (mappingUnavailable); rows without a usable price give noMarketPrice;
// no product or row noMarketListing.
Match select(const std::vector<TCGplayerGuideProduct>& products, const std::vector<TCGplayerGuidePrice>& prices,
             int collectorNumber, std::string_view internalKey);
// "%.4f" of a finite figure read back as a decimal; none when absent, not finite or negative.
std::optional<Decimal> money(std::optional<double> value);
// A market or mid price, or both low and high.
bool isUsable(const SelectedQuote& quote);

} // namespace TCGplayerFinishSelection

} // namespace tessavane
