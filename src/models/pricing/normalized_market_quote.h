#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/product_match_type.h"

#include <optional>
#include <string>

namespace tessavane {

// One provider answer for one marketplace and variant, in provider-neutral form, before it is stored. Every amount
// is in `currency`; an amount the provider did not report stays absent, never zero.
struct NormalizedMarketQuote {
    CardID cardID;
    // None when the provider named no variant.
    std::optional<std::string> internalVariantKey;
    // The marketplace's `code`, such as "tcgplayer".
    std::string marketplaceCode;
    std::string currency;
    std::optional<Decimal> low;
    std::optional<Decimal> mid;
    std::optional<Decimal> high;
    std::optional<Decimal> market;
    std::optional<Decimal> directLow;
    std::optional<Decimal> average;
    std::optional<Decimal> trend;
    std::optional<Decimal> average1Day;
    std::optional<Decimal> average7Days;
    std::optional<Decimal> average30Days;
    std::optional<Timestamp> providerUpdatedAt;
    Timestamp retrievedAt{};
    std::string dataSource;
    std::optional<std::string> rawPayload;
    // Absolute URL texts.
    std::optional<std::string> productURL;
    std::optional<std::string> searchURL;
    std::optional<std::string> providerProductID;
    ProductMatchType matchType = ProductMatchType::unknown;

    friend bool operator==(const NormalizedMarketQuote&, const NormalizedMarketQuote&) = default;
};

} // namespace tessavane
