/*
 * Stores market quotes as price observations and reads them back as the latest price per
 * marketplace or as a history. An insert resolves each quote's marketplace and variant, skips it
 * if its hash is already stored, and otherwise writes the product mapping, the snapshot and the
 * newest row in that order. Stamping and publication follow once the loop is done, within the same
 * transaction. Readers of the latest prices use the kept newest table while it is usable and
 * otherwise rank the full observations.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/card_variant.h"
#include "models/pricing/normalized_market_quote.h"
#include "models/pricing/price_observation_hash.h"
#include "models/pricing/pricing_request.h"
#include "models/pricing/pricing_variant_mapper.h"

#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tessavane {
namespace {

// The quote's ten figures in hashing and column order.
std::array<const std::optional<Decimal>*, 10> quoteFigures(const NormalizedMarketQuote& quote)
{
    // The pointers lead into the caller's quote, so the array must not outlive it. insertQuotes
    // binds the figures in this order right after retrieved_at, and observationHash places them in
    // the same order. Reordering them would put prices in the wrong columns and change the hash of
    // quotes already stored, which would then be stored again.
    return {&quote.low,     &quote.mid,   &quote.high,        &quote.market,       &quote.directLow,
            &quote.average, &quote.trend, &quote.average1Day, &quote.average7Days, &quote.average30Days};
}

std::optional<std::string> figureText(const std::optional<Decimal>& figure)
{
    // An absent figure stays distinct from a zero one: it is bound as null in the insert and
    // becomes empty text in the hash, while zero is written out as a number.
    if (!figure) {
        return std::nullopt;
    }
    return figure->description();
}

// The internal keys a variant answers to: its provider key's, then its display name's.
struct ObservationVariantKeys {
    CardVariantID id;
    std::optional<std::string> fromProviderKey;
    std::optional<std::string> fromDisplayName;
};

std::vector<ObservationVariantKeys> observationVariantKeys(const std::vector<CardVariant>& variants)
{
    std::vector<ObservationVariantKeys> keys;
    keys.reserve(variants.size());
    for (const auto& variant : variants) {
        keys.push_back({
            .id = variant.id,
            .fromProviderKey = variant.providerVariantKey
                                   ? PricingVariantMapper::internalKey(*variant.providerVariantKey)
                                   : std::nullopt,
            .fromDisplayName = PricingVariantMapper::internalKey(variant.displayName),
        });
    }
    return keys;
}

// The first variant whose provider key or display name maps to the quote's key; none stores the price for the card.
std::optional<CardVariantID> resolvedObservationVariant(const NormalizedMarketQuote& quote,
                                                        const std::vector<ObservationVariantKeys>& variants)
{
    // This test has to come first. Two empty optionals compare equal, so a quote without a key
    // would otherwise match the first variant that has no provider key.
    if (!quote.internalVariantKey) {
        return std::nullopt;
    }
    // Both keys of one variant are tried before the next variant is looked at, so list order
    // decides. If variant A matches by display name and a later variant B matches by provider key,
    // A is returned.
    for (const auto& variant : variants) {
        if (variant.fromProviderKey == quote.internalVariantKey ||
            variant.fromDisplayName == quote.internalVariantKey) {
            return variant.id;
        }
    }
    return std::nullopt;
}

std::optional<std::string> observationTimeText(const std::optional<Timestamp>& instant)
{
    if (!instant) {
        return std::nullopt;
    }
    return ISO8601::string(*instant);
}

} // namespace

std::vector<PriceSnapshot> PricingStore::latestSnapshots(const CardID& cardID,
                                                         const std::optional<CardVariantID>& variantID)
{
    // Held over the usable check and the read that follows, so the table chosen is still in the
    // checked state when it is read.
    const auto lock = m_db.exclusiveAccess();
    if (newestObservationsUsable()) {
        // Built once, since its text does not depend on the arguments. The variant is bound twice,
        // for the IS NULL test and for the comparison; without a variant the first test is true
        // and the card's rows for all variants are returned.
        static const std::string kept = "SELECT " + priceSnapshotColumns("pn") +
                                        "\nFROM price_snapshot_newest pn\n"
                                        "WHERE pn.card_id = ? AND (? IS NULL OR pn.card_variant_id = ?)\n"
                                        "ORDER BY pn.marketplace_id;";
        return m_db.query(
            kept, [&](SQLiteStatement& statement) { StatementBinder{statement}(cardID, variantID, variantID); },
            [](SQLiteStatement& row) { return mapPriceSnapshot(row); });
    }
    // Ranks the observations within each card, variant and marketplace and keeps the first of each
    // group. COALESCE puts rows without a variant in a group of their own: three such rows and one
    // row for variant v1, all at one marketplace, give two results. The column list must stay the
    // one used above, because mapPriceSnapshot reads both results.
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
            // The flag is only a fallback for a match type that is null or not recognised: nonzero
            // then reads as exact, while zero or null reads as search. A recognised match type
            // wins even if the flag disagrees.
            const auto exact = row.optionalInt64("is_exact_match").value_or(0) != 0;
            product.matchType = productMatchTypeFromString(row.text("match_type").value_or(""))
                                    .value_or(exact ? ProductMatchType::exact : ProductMatchType::search);
            product.lastVerifiedAt = row.date("last_verified_at");
            return product;
        }));
}

std::string PricingStore::observationHash(const NormalizedMarketQuote& quote,
                                          const std::optional<CardVariantID>& variantID,
                                          const MarketplaceID& marketplaceID)
{
    // The first five texts identify the observation: card, variant, marketplace, provider time and
    // currency. The retrieval time, data source and raw payload are left out, so fetching an
    // unchanged quote again gives the same hash and insertQuotes skips it. Changing what goes in
    // here would stop stored hashes from matching.
    PriceObservationTexts texts{
        quote.cardID.rawValue(),  variantID ? variantID->rawValue() : std::string(),
        marketplaceID.rawValue(), observationTimeText(quote.providerUpdatedAt).value_or(""),
        quote.currency,
    };
    const auto figures = quoteFigures(quote);
    for (std::size_t index = 0; index < figures.size(); ++index) {
        // The ten figures follow the five identifying texts, so low lands at index 5 and the 30
        // day average at index 14.
        texts[5 + index] = figureText(*figures[index]).value_or("");
    }
    return PriceObservationHash::hash(texts);
}

std::int64_t PricingStore::insertQuotes(const std::vector<NormalizedMarketQuote>& quotes,
                                        const std::vector<CardVariant>& variants)
{
    const auto lock = m_db.exclusiveAccess();
    const auto marketplaces = SettingsStore(m_db).taxonomyMarketplaces();
    if (quotes.empty()) {
        return 0;
    }
    // Holds pointers into marketplaces, which must stay alive and unchanged until the loop below
    // has finished. If a code occurs twice, emplace keeps the first marketplace.
    std::unordered_map<std::string, const Marketplace*> marketplaceByCode;
    for (const auto& marketplace : marketplaces) {
        marketplaceByCode.emplace(marketplace.code, &marketplace);
    }
    const auto variantKeys = observationVariantKeys(variants);
    // One transaction for the rows and their publication: a failure leaves neither, so a retry stores them again
    // instead of skipping rows that were never published.
    return m_db.transaction([&] {
        // Read before the first insert, because the stamp after the loop may only extend a table
        // that was usable beforehand. The newest rows are written in both cases.
        const bool newestUsable = newestObservationsUsable();
        std::int64_t inserted = 0;
        for (const auto& quote : quotes) {
            const auto found = marketplaceByCode.find(quote.marketplaceCode);
            // A quote from a marketplace that the taxonomy does not hold is passed over without an
            // error and is not counted in the result.
            if (found == marketplaceByCode.end()) {
                continue;
            }
            const auto& marketplace = *found->second;
            const auto variantID = resolvedObservationVariant(quote, variantKeys);
            const auto hash = observationHash(quote, variantID, marketplace.id);
            // The check runs per quote inside the transaction, so it also sees rows added earlier
            // in this call: of two identical quotes the second is skipped. It comes before the
            // product mapping, so a skipped quote creates no mapping either.
            if (snapshotExists(hash)) {
                continue;
            }
            const auto productID = upsertMarketplaceProduct(quote.cardID, variantID, marketplace.id, quote);
            m_db.run("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_product_id, "
                     "marketplace_id, currency, provider_timestamp, retrieved_at, low_text, mid_text, high_text, "
                     "market_text, direct_low_text, average_text, trend_text, avg_1_day_text, avg_7_day_text, "
                     "avg_30_day_text, observation_hash, data_source, observation_kind, raw_payload, "
                     "marketplace_name)\n"
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'local_snapshot', ?, ?);",
                     [&](SQLiteStatement& statement) {
                         // One binder is used throughout because it carries the position onward
                         // from call to call. Eight values, ten figures and four closing values
                         // fill the 22 placeholders; observation_kind is a literal in the SQL and
                         // takes none. A new column needs its value at the matching place in this
                         // sequence.
                         StatementBinder bind{statement};
                         bind(UUID::random().lowercasedString(), quote.cardID, variantID, productID, marketplace.id,
                              quote.currency, observationTimeText(quote.providerUpdatedAt),
                              ISO8601::string(quote.retrievedAt));
                         for (const auto* figure : quoteFigures(quote)) {
                             bind(figureText(*figure));
                         }
                         bind(hash, quote.dataSource, quote.rawPayload, marketplace.name);
                     });
            keepNewestObservation(quote.cardID, variantID, marketplace.id);
            ++inserted;
        }
        // The stamp is told how many rows were really added, not how many quotes came in: five
        // quotes with two duplicates pass 3.
        if (inserted > 0 && newestUsable) {
            stampNewestObservationsAfterAdding(inserted);
        }
        if (inserted > 0) {
            std::vector<CardID> cardIDs;
            // Gathers each card once, in order of first appearance, so quotes for a, b, a give a,
            // b. Cards whose quotes were all skipped are included too, provided that some other
            // quote was inserted.
            std::unordered_set<std::string> seen;
            for (const auto& quote : quotes) {
                if (seen.insert(quote.cardID.rawValue()).second) {
                    cardIDs.push_back(quote.cardID);
                }
            }
            publishOwnedMarketObservations(cardIDs);
        }
        return inserted;
    });
}

bool PricingStore::snapshotExists(const std::string& observationHash)
{
    return m_db
        .queryOne(
            "SELECT 1 FROM price_snapshots WHERE observation_hash = ? LIMIT 1;",
            [&](SQLiteStatement& statement) { StatementBinder{statement}(observationHash); },
            [](SQLiteStatement&) { return true; })
        .value_or(false);
}

MarketplaceProductID PricingStore::upsertMarketplaceProduct(const CardID& cardID,
                                                            const std::optional<CardVariantID>& variantID,
                                                            const MarketplaceID& marketplaceID,
                                                            const NormalizedMarketQuote& quote)
{
    // The first mapping made stays: a later quote with other links does not move it.
    if (auto existing = m_db.queryOne(
            "SELECT id FROM marketplace_products WHERE card_id = ? AND marketplace_id = ? "
            "AND COALESCE(card_variant_id, '') = COALESCE(?, '') LIMIT 1;",
            [&](SQLiteStatement& statement) { StatementBinder{statement}(cardID, marketplaceID, variantID); },
            [](SQLiteStatement& row) { return row.text(0).value_or(""); })) {
        return MarketplaceProductID(std::move(*existing));
    }
    // Moved into the result only after the insert has bound it; moving it earlier would store an
    // emptied id.
    auto id = UUID::random().lowercasedString();
    const auto now = ISO8601::nowString();
    m_db.run("INSERT INTO marketplace_products (id, card_id, card_variant_id, marketplace_id, provider_product_id, "
             "product_url, is_exact_match, last_synchronized_at, search_url, match_type, last_verified_at)\n"
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
             [&](SQLiteStatement& statement) {
                 StatementBinder{statement}(id, cardID, variantID, marketplaceID, quote.providerProductID,
                                            quote.productURL, quote.matchType == ProductMatchType::exact, now,
                                            quote.searchURL, toString(quote.matchType), now);
             });
    return MarketplaceProductID(std::move(id));
}

std::vector<PriceSnapshot> PricingStore::priceHistory(const CardID& cardID,
                                                      const std::optional<CardVariantID>& variantID,
                                                      const std::optional<MarketplaceID>& marketplaceID,
                                                      const std::optional<Timestamp>& from)
{
    // Each optional filter adds one placeholder, and the binder below must test the same options
    // in the same order. With a marketplace and a start time but no variant, the three values
    // bound are card, marketplace and time. A missing variant means no filter here, not rows
    // without a variant.
    std::string sql = "SELECT " + std::string(priceSnapshotColumns()) + " FROM price_snapshots WHERE card_id = ?";
    if (variantID) {
        sql += " AND card_variant_id = ?";
    }
    if (marketplaceID) {
        sql += " AND marketplace_id = ?";
    }
    if (from) {
        // The start is inclusive, and it is bound as ISO8601 text like the stored retrieval times,
        // so the two are compared as texts.
        sql += " AND retrieved_at >= ?";
    }
    sql += " ORDER BY retrieved_at ASC;";
    return m_db.query(
        sql,
        [&](SQLiteStatement& statement) {
            StatementBinder bind{statement};
            bind(cardID);
            if (variantID) {
                bind(*variantID);
            }
            if (marketplaceID) {
                bind(*marketplaceID);
            }
            if (from) {
                bind(ISO8601::string(*from));
            }
        },
        [](SQLiteStatement& row) { return mapPriceSnapshot(row); });
}

std::optional<PricingRequest> PricingStore::cardPricingContext(const CardID& cardID)
{
    auto detail = CatalogStore(m_db).cardDetail(cardID);
    // Cards whose primary provider is "user" get no request, just like cards the catalog does not
    // know, so callers cannot tell the two apart from the empty result.
    if (!detail || detail->card.primaryProvider == "user") {
        return std::nullopt;
    }
    // The language is left empty for the receiver of the request. The variants are moved out of
    // the detail last, after its other fields have been read.
    return PricingRequest{
        .cardID = detail->card.id,
        .providerCardID = detail->card.providerCardID,
        .name = detail->card.name,
        .setName = detail->set.name,
        .collectorNumber = detail->card.collectorNumber,
        .rarityName = detail->rarity ? std::optional<std::string>(detail->rarity->name) : std::nullopt,
        .language = std::nullopt,
        .variants = std::move(detail->variants),
    };
}

} // namespace tessavane
