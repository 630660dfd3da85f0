/*
 * Records what a provider said about a card's variants: a verdict per variant, a matching row
 * among the catalog's own variants, and one hydration marker per card. The writes are upserts
 * keyed by a stable identifier, so a repeated answer updates its row rather than adding another.
 * The conflict clauses decide which side wins: weaker news is held back from a stronger stored
 * row, and absent timestamps or checksums leave the stored ones in place. No transaction is opened
 * here, so a caller that needs several of these writes to land together has to open one.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/owned_variants/owned_variant_store.h"

namespace tessavane {

// The same card and key give the same identifier each time, which is what lets the upserts below
// find their row again. Two keys that share a slug share one row as well.
std::string OwnedVariantStore::variantIdentifier(std::string_view cardID, std::string_view key)
{
    // The catalog builds the identifiers of its own variants by the same rule, so both meet on one row.
    return std::string(cardID) + ".variant." + CatalogRowKeys::slug(key);
}

bool OwnedVariantStore::cardExists(const std::string& cardID)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM main.cards WHERE id = ?;",
                          [&](SQLiteStatement& s) { bindAll(s, cardID); }) > 0;
}

// The conflict is on the id alone, and an update leaves card_id and provider_variant_key as first
// inserted. When the final WHERE is not true the whole update is skipped, updated_at included.
// Example: a confirmation hydrated at 10:00 is stored; a rejection hydrated at 09:00 changes
// nothing, one at 11:00 replaces it. A rejection without hydrated_at compares as NULL and cannot
// displace a confirmation. The times are compared as text, so they need one common format.
void OwnedVariantStore::upsertVariantVerdict(const VariantVerdict& verdict)
{
    m_db.run(
        "INSERT INTO main.enriched_card_variants (id, card_id, provider, provider_card_id, provider_variant_key, "
        "display_name, provenance, hydrated_at, provider_updated_at, document_checksum, updated_at)\n"
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)\n"
        "ON CONFLICT(id) DO UPDATE SET display_name = excluded.display_name, provenance = excluded.provenance, "
        "provider = excluded.provider, provider_card_id = excluded.provider_card_id, "
        "updated_at = excluded.updated_at, "
        "hydrated_at = COALESCE(excluded.hydrated_at, enriched_card_variants.hydrated_at), "
        "provider_updated_at = COALESCE(excluded.provider_updated_at, enriched_card_variants.provider_updated_at), "
        "document_checksum = COALESCE(excluded.document_checksum, enriched_card_variants.document_checksum)\n"
        // A rejection never replaces a confirmation unless it was hydrated later.
        "WHERE enriched_card_variants.provenance <> 'provider_confirmed' "
        "OR excluded.provenance = 'provider_confirmed' "
        "OR excluded.hydrated_at > COALESCE(enriched_card_variants.hydrated_at, '');",
        [&](SQLiteStatement& s) {
            // Binds by position: these eleven values must stay in the order of the column list
            // above.
            bindAll(s, verdict.id, verdict.cardID, verdict.provider, verdict.providerCardID, verdict.key,
                    OwnedVariantIdentity::displayName(verdict.key), std::string(toString(verdict.provenance)),
                    verdict.hydratedAt, verdict.providerUpdatedAt, verdict.documentChecksum, ISO8601::nowString());
        });
}

// Makes a variant visible in the catalog. The card's first row gets is_default 1 and later ones 0;
// on conflict is_default and created_at are left alone, so projecting again never moves the
// default. A missing provider keeps the stored one.
void OwnedVariantStore::projectVariantIntoCatalog(const CardID& cardID, const std::optional<std::string>& provider,
                                                  std::string_view key, const std::optional<std::string>& variantID,
                                                  const std::optional<std::string>& displayName)
{
    // An identifier handed in wins, so a variant the catalog already knows under another id is
    // updated in place instead of being doubled.
    const auto id = variantID.value_or(variantIdentifier(cardID.rawValue(), key));
    const auto name = displayName.value_or(OwnedVariantIdentity::displayName(key));
    // "main." throughout: the catalog install projects while the new catalog is attached beside it.
    m_db.run(
        "INSERT INTO main.card_variants (id, card_id, provider, provider_variant_key, display_name, is_default, "
        "created_at) VALUES (?1, ?2, ?3, ?4, ?5, "
        "CASE WHEN EXISTS (SELECT 1 FROM main.card_variants WHERE card_id = ?2) THEN 0 ELSE 1 END, ?6) "
        "ON CONFLICT(id) DO UPDATE SET display_name = excluded.display_name, "
        "provider = COALESCE(excluded.provider, card_variants.provider), "
        "provider_variant_key = excluded.provider_variant_key;",
        [&](SQLiteStatement& s) { bindAll(s, id, cardID, provider, std::string(key), name, ISO8601::nowString()); });
    // Not each key maps to an attribute; without one the variant simply has no link.
    if (const auto attribute = OwnedVariantIdentity::attributeID(key)) {
        // Selecting from main.variants yields no row for an attribute the catalog lacks, so no
        // dangling link is written. OR IGNORE lets a link that already exists pass.
        m_db.run("INSERT OR IGNORE INTO main.card_variant_attributes (card_variant_id, variant_id) "
                 "SELECT ?1, attribute.id FROM main.variants attribute WHERE attribute.id = ?2;",
                 [&](SQLiteStatement& s) { bindAll(s, id, *attribute); });
    }
}

// Keeps one row per card. A new row starts with attempt_count 0, while a conflict leaves the
// stored count as it is and clears next_eligible_at and last_error. If the stored status is
// 'succeeded' and the incoming one is not, the statement changes nothing, those two columns
// included.
void OwnedVariantStore::upsertHydrationMarker(const HydrationMarker& marker, MarkerConflict conflict)
{
    // The fragment carries its own trailing comma, so the SET list stays valid with it or without
    // it. Without it the stored provider and provider_card_id survive.
    const std::string providerUpdate = conflict == MarkerConflict::replacesProvider
                                           ? "provider = excluded.provider, "
                                             "provider_card_id = excluded.provider_card_id, "
                                           : "";
    m_db.run("INSERT INTO owned_variant_hydration (card_id, provider, provider_card_id, status, attempt_count, "
             "hydrated_at, provider_updated_at, document_checksum, updated_at)\n"
             "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)\n"
             "ON CONFLICT(card_id) DO UPDATE SET status = excluded.status, " +
                 providerUpdate +
                 "updated_at = excluded.updated_at, "
                 "hydrated_at = COALESCE(excluded.hydrated_at, owned_variant_hydration.hydrated_at), "
                 "provider_updated_at = COALESCE(excluded.provider_updated_at, "
                 "owned_variant_hydration.provider_updated_at), "
                 "document_checksum = COALESCE(excluded.document_checksum, owned_variant_hydration.document_checksum), "
                 "next_eligible_at = NULL, last_error = NULL\n"
                 // A succeeded row gives way only to another success.
                 "WHERE owned_variant_hydration.status <> 'succeeded' OR excluded.status = 'succeeded';",
             [&](SQLiteStatement& s) {
                 // Eight values for nine columns, because attempt_count is the literal 0 in the
                 // statement.
                 bindAll(s, marker.cardID, marker.provider, marker.providerCardID, std::string(toString(marker.status)),
                         marker.hydratedAt, marker.providerUpdatedAt, marker.documentChecksum, ISO8601::nowString());
             });
}

} // namespace tessavane
