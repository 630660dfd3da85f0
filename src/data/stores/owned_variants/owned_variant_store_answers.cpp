/*
 * Takes a provider's answer about one card and stores it locally. Classification data goes through
 * the catalog's upsert. Variant answers become verdict rows, catalog projections and a hydration
 * marker inside one transaction, which also queues sync records if asked and retries parked market
 * observations. Stored confirmed verdicts can later be projected into the catalog again without a
 * new answer.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "foundation/text/text_folding.h"

namespace tessavane {
namespace {

// Blank text counts as missing, so a category of two spaces with no stage, no evolveFrom and no
// types gives false.
bool ownedVariantAnswerHasClassification(const CatalogIngestCard& card)
{
    const auto filled = [](const std::optional<std::string>& text) { return text && !Text::isBlank(*text); };
    return filled(card.category) || filled(card.stage) || filled(card.evolveFrom) || !card.types.empty();
}

} // namespace

// Both signs must be missing: a null or blank supertype and no card_types row. An unknown card
// matches no row and therefore gives false, not true.
bool OwnedVariantStore::cardNeedsCatalogClassification(const CardID& cardID)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM cards c WHERE c.id = ? AND length(trim(COALESCE(c.supertype, ''))) = 0 "
                          "AND NOT EXISTS (SELECT 1 FROM card_types t WHERE t.card_id = c.id);",
                          [&](SQLiteStatement& s) { bindAll(s, cardID); }) > 0;
}

// True means the upsert landed on exactly this card. An answer with nothing to classify by, an
// unknown card, or a card without a set or provider identifier gives false before anything is
// written.
bool OwnedVariantStore::applyOwnedCatalogClassification(const CardID& cardID, std::string_view provider,
                                                        const CatalogIngestCard& card)
{
    if (!ownedVariantAnswerHasClassification(card)) {
        return false;
    }
    const auto lock = m_db.exclusiveAccess();
    // Null columns are read as empty text, so the check below treats a null and an empty
    // identifier alike.
    const auto placement = m_db.queryOne(
        "SELECT COALESCE(set_id, ''), COALESCE(provider_card_id, '') FROM cards WHERE id = ?;",
        [&](SQLiteStatement& s) { bindAll(s, cardID); },
        [](SQLiteStatement& row) { return std::pair(row.text(0).value_or(""), row.text(1).value_or("")); });
    if (!placement || placement->first.empty() || placement->second.empty()) {
        return false;
    }
    // The catalog's own identifier, so the upsert lands on this card whatever the answer called it.
    auto ingest = card;
    ingest.providerID = placement->second;
    // One transaction rather than one commit per statement of the card's rewrite.
    const auto written = CatalogStore(m_db).upsertCardAtomically(ingest, SetID(placement->first), provider);
    // The upsert reports which card it wrote, and a different card than the one asked for counts
    // as failure.
    return written == cardID;
}

// Turns one variants answer into verdicts and a settled hydration row. For example, two present
// keys and one absent key give two confirmed verdicts, at most one rejected verdict and the status
// succeeded.
void OwnedVariantStore::applyOwnedProviderVariants(const CardID& cardID, const OwnedProviderVariantsAnswer& answer,
                                                   bool publishSync)
{
    const auto hydratedText = ISO8601::string(answer.hydratedAt);
    std::vector<std::string> confirmed;
    std::vector<std::string> absent;
    // When the provider reported no variants, the loop stops at its first key and both lists stay
    // empty. No verdict is then written, yet the hydration row below is still stored as empty.
    for (const auto& [key, present] : OwnedVariantIdentity::flags(answer.variants)) {
        if (!answer.variantsWereReported) {
            break;
        }
        (present ? confirmed : absent).push_back(key);
    }
    // The id is derived from card and key, so a repeated answer addresses the same verdict row
    // instead of adding another.
    const auto verdict = [&](const std::string& key, OwnedVariantProvenance provenance) {
        return VariantVerdict{.id = variantIdentifier(cardID.rawValue(), key),
                              .cardID = cardID.rawValue(),
                              .provider = answer.provider,
                              .providerCardID = answer.providerCardID,
                              .key = key,
                              .provenance = provenance,
                              .hydratedAt = hydratedText,
                              .providerUpdatedAt = answer.providerUpdatedAt,
                              .documentChecksum = answer.documentChecksum};
    };
    const auto lock = m_db.exclusiveAccess();
    // Verdicts, projections, the hydration row and queued sync records are written as one unit, so
    // a failure part way does not leave a card marked as hydrated without its verdicts.
    m_db.transaction([&] {
        for (const auto& key : confirmed) {
            upsertVariantVerdict(verdict(key, OwnedVariantProvenance::providerConfirmed));
            projectVariantIntoCatalog(cardID, answer.provider, key, std::nullopt, std::nullopt);
        }
        // Only a variant the catalog knows is recorded as rejected; nothing leaves the catalog.
        for (const auto& key : absent) {
            // The key is matched as well as the derived id, because a catalog row for this variant
            // may be stored under a different id.
            const auto known = m_db.scalarInt(
                "SELECT COUNT(*) FROM card_variants WHERE id = ? OR (card_id = ? AND provider_variant_key = ?);",
                [&](SQLiteStatement& s) { bindAll(s, variantIdentifier(cardID.rawValue(), key), cardID, key); });
            if (known > 0) {
                upsertVariantVerdict(verdict(key, OwnedVariantProvenance::providerRejected));
            }
        }
        // Only confirmed keys decide the status: an answer made up entirely of rejections is
        // stored as empty.
        const auto status =
            confirmed.empty() ? OwnedVariantHydrationStatus::empty : OwnedVariantHydrationStatus::succeeded;
        // Settling the row clears the retry time and last error of earlier failures. The conflict
        // branch leaves attempt_count as it stands; the 0 applies only to a newly inserted row.
        m_db.run("INSERT INTO owned_variant_hydration (card_id, provider, provider_card_id, status, attempt_count, "
                 "hydrated_at, next_eligible_at, provider_updated_at, document_checksum, last_error, updated_at)\n"
                 "VALUES (?1, ?2, ?3, ?4, 0, ?5, NULL, ?6, ?7, NULL, ?5)\n"
                 "ON CONFLICT(card_id) DO UPDATE SET provider = excluded.provider, "
                 "provider_card_id = excluded.provider_card_id, status = excluded.status, "
                 "hydrated_at = excluded.hydrated_at, next_eligible_at = NULL, "
                 "provider_updated_at = excluded.provider_updated_at, document_checksum = excluded.document_checksum, "
                 "last_error = NULL, updated_at = excluded.updated_at;",
                 [&](SQLiteStatement& s) {
                     bindAll(s, cardID, answer.provider, answer.providerCardID, std::string(toString(status)),
                             hydratedText, answer.providerUpdatedAt, answer.documentChecksum);
                 });
        // Runs after the hydration row is written, because the records to publish are read back
        // from these tables and an empty status is published as a record of its own.
        if (publishSync) {
            publishOwnedVariantEnrichment(cardID);
        }
        // Comes after the projections, since an observation parked for want of a variant may find
        // it now.
        retryDeferredMarketObservations(std::nullopt, cardID.rawValue());
    });
}

// Rebuilds catalog variants from the stored confirmed verdicts. Unlike a fresh answer, it hands
// over the stored id and display name. Rejected verdicts are not read, and a verdict whose card is
// gone is skipped but kept.
void OwnedVariantStore::reprojectEnrichedVariants()
{
    const auto lock = m_db.exclusiveAccess();
    // Holds one row in memory so that reading is finished before projection starts writing. Only
    // the provider keeps the difference between null and empty.
    struct ConfirmedVariant {
        std::string id;
        std::string cardID;
        std::optional<std::string> provider;
        std::string key;
        std::string displayName;
    };
    const auto variants =
        m_db.query("SELECT id, card_id, provider, provider_variant_key, display_name FROM main.enriched_card_variants "
                   "WHERE provenance = 'provider_confirmed';",
                   {}, [](SQLiteStatement& row) {
                       return ConfirmedVariant{row.text(0).value_or(""), row.text(1).value_or(""), row.text(2),
                                               row.text(3).value_or(""), row.text(4).value_or("")};
                   });
    for (const auto& variant : variants) {
        if (!cardExists(variant.cardID)) {
            continue;
        }
        projectVariantIntoCatalog(CardID(variant.cardID), variant.provider, variant.key, variant.id,
                                  variant.displayName);
    }
}

} // namespace tessavane
