#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "data/stores/pricing/pricing_store.h"

#include <string>

namespace tessavane {

std::vector<PriceSnapshot> PricingStore::latestSnapshots(const CardID& cardID,
                                                         const std::optional<CardVariantID>& variantID)
{
    const std::string sql = "SELECT " + std::string(priceSnapshotColumns()) + " FROM (\n  SELECT " +
                            priceSnapshotColumns("ps") +
                            ",\n    ROW_NUMBER() OVER (PARTITION BY ps.card_id, COALESCE(ps.card_variant_id, ''), "
                            "ps.marketplace_id ORDER BY " +
                            newestObservationOrder("ps") +
                            ") AS rn\n  FROM price_snapshots ps\n"
                            "  WHERE ps.card_id = ? AND (? IS NULL OR ps.card_variant_id = ?)\n)\n"
                            "WHERE rn = 1 ORDER BY marketplace_id;";
    return m_db.query(
        sql, [&](SQLiteStatement& statement) { StatementBinder{statement}(cardID, variantID, variantID); },
        [](SQLiteStatement& row) { return mapPriceSnapshot(row); });
}

std::vector<MarketplaceProduct> PricingStore::marketplaceProducts(const CardID& cardID)
{
    return m_db.query(
        "SELECT id, card_id, card_variant_id, marketplace_id, provider_product_id, product_url, search_url, "
        "match_type, is_exact_match, last_verified_at FROM marketplace_products WHERE card_id = ?;",
        [&](SQLiteStatement& statement) { StatementBinder{statement}(cardID); },
        byColumnName([](const SQLiteRowReader& row) {
            MarketplaceProduct product;
            product.id = MarketplaceProductID(row.text("id").value_or(""));
            product.cardID = row.optionalID<CardID>("card_id");
            product.cardVariantID = row.optionalID<CardVariantID>("card_variant_id");
            product.marketplaceID = MarketplaceID(row.text("marketplace_id").value_or(""));
            product.providerProductID = row.text("provider_product_id");
            product.productURL = row.url("product_url");
            product.searchURL = row.url("search_url");
            const auto exact = row.optionalInt64("is_exact_match").value_or(0) != 0;
            product.matchType = productMatchTypeFromString(row.text("match_type").value_or(""))
                                    .value_or(exact ? ProductMatchType::exact : ProductMatchType::search);
            product.lastVerifiedAt = row.date("last_verified_at");
            return product;
        }));
}

} // namespace tessavane
