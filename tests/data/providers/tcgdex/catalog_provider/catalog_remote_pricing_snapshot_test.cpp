/*
 * Pins what makes a pricing snapshot count as empty, and that a price of zero differs from a
 * missing one.
 */
#include "data/providers/tcgdex/catalog_provider/catalog_remote_pricing_snapshot.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CatalogRemotePricingSnapshotTest, EmptyOnlyWithoutFigures)
{
    CatalogRemotePricingSnapshot onlyMetadata{.rawJSON = "{}", .tcgplayerCurrency = "USD", .cardmarketUpdated = "x"};
    EXPECT_TRUE(onlyMetadata.isEmpty());

    CatalogRemotePricingSnapshot blankVariant;
    // The map entry itself counts, even with no price in it.
    blankVariant.tcgplayerVariants["normal"] = {};
    EXPECT_FALSE(blankVariant.isEmpty());

    // Likewise for the holo block: being set is enough, whatever it holds.
    CatalogRemotePricingSnapshot holoOnly{.cardmarketHolo = CatalogRemoteCardmarketPrices{}};
    EXPECT_FALSE(holoOnly.isEmpty());
}

TEST(CatalogRemotePricingSnapshotTest, VariantPricesDistinguishAbsentFromZero)
{
    EXPECT_NE(CatalogRemoteVariantPrices{.market = 0.0}, CatalogRemoteVariantPrices{});
}

} // namespace
} // namespace tessavane
