#pragma once

#include <map>
#include <optional>
#include <string>

namespace tessavane {

// TCGplayer figures of one print variant.
struct CatalogRemoteVariantPrices {
    std::optional<double> low;
    std::optional<double> mid;
    std::optional<double> high;
    std::optional<double> market;
    std::optional<double> directLow;

    friend bool operator==(const CatalogRemoteVariantPrices&, const CatalogRemoteVariantPrices&) = default;
};

// Cardmarket figures of one print.
struct CatalogRemoteCardmarketPrices {
    std::optional<double> low;
    std::optional<double> average;
    std::optional<double> trend;
    std::optional<double> average1Day;
    std::optional<double> average7Days;
    std::optional<double> average30Days;

    friend bool operator==(const CatalogRemoteCardmarketPrices&, const CatalogRemoteCardmarketPrices&) = default;
};

// Every market figure a source publishes for one card, as given; the snapshot chooses and converts nothing.
struct CatalogRemotePricingSnapshot {
    std::optional<std::string> rawJSON;
    // Kept as the source wrote it.
    std::optional<std::string> tcgplayerUpdated;
    std::optional<std::string> tcgplayerCurrency;
    // Keyed "normal", "holofoil", "reverse", "reverseHolofoil", "1stEdition", ... by the TCGdex source.
    std::map<std::string, CatalogRemoteVariantPrices> tcgplayerVariants;
    std::optional<std::string> cardmarketUpdated;
    std::optional<std::string> cardmarketCurrency;
    std::optional<CatalogRemoteCardmarketPrices> cardmarketStandard;
    std::optional<CatalogRemoteCardmarketPrices> cardmarketHolo;

    // No figures at all: the raw document, stamps and currencies do not count.
    bool isEmpty() const { return tcgplayerVariants.empty() && !cardmarketStandard && !cardmarketHolo; }

    friend bool operator==(const CatalogRemotePricingSnapshot&, const CatalogRemotePricingSnapshot&) = default;
};

} // namespace tessavane
