#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <string>

namespace tessavane {

// One conversion rate: an amount in the destination currency = an amount in the source currency × `rate`. Says
// nothing about the reverse direction.
struct CurrencyRate {
    CurrencyRateID id;
    std::string sourceCurrency;
    std::string destinationCurrency;
    Decimal rate;
    Timestamp rateTimestamp{};
    std::string provider;

    friend bool operator==(const CurrencyRate&, const CurrencyRate&) = default;
};

} // namespace tessavane
