#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// How a price observation entered the database. Stored as its raw value.
enum class PriceObservationKind {
    localSnapshot,
    // Recognised when read; nothing here writes it.
    providerMetric,
    personalSync,
};

std::string_view toString(PriceObservationKind value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<PriceObservationKind> priceObservationKindFromString(std::string_view text);

} // namespace tessavane
