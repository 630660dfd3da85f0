#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "models/catalog/foil_type.h"
#include "models/phone_collection_sync/local_collection_copy_favorite.h"

#include <algorithm>

namespace tessavane {

namespace {

bool holdsValue(const PersonalSyncRecord& record, const std::string& key, std::string_view value)
{
    const auto found = record.fields.find(key);
    return found != record.fields.end() && found->second == value;
}

// The card a copy's catalog identity names, as a person would read it in the log.
std::string namedCard(const PortableCatalogIdentity& catalog)
{
    if (catalog.cardID && !catalog.cardID->empty()) {
        return *catalog.cardID;
    }
    if (catalog.providerCardID && !catalog.providerCardID->empty()) {
        return catalog.provider.value_or("") + " " + *catalog.providerCardID;
    }
    if (catalog.setName || catalog.collectorNumber) {
        return catalog.setName.value_or("") + " " + catalog.collectorNumber.value_or("");
    }
    return "(none named)";
}

} // namespace

std::optional<PhoneSyncStateStore::FavoriteMark>
PhoneSyncStateStore::readCopyAsHere(PersonalSyncRecord& received, std::optional<PersonalSyncRecord>& held)
{
    const bool bringsFinish = received.fields.contains("foilType") && !received.fields.contains("variantID");
    std::optional<CardID> card;
    if (held && held->catalog && held->catalog->cardID) {
        card = CardID(*held->catalog->cardID);
    } else if (!held && (bringsFinish || holdsValue(received, "isFavorite", "1"))) {
        // Only a copy new here that needs its card looks for it before its writer does.
        const auto cards = m_collectionSync.catalogCards(received.catalog.value_or(PortableCatalogIdentity{}));
        if (cards.size() == 1) {
            card = cards.front();
        }
    }
    if (!card) {
        return std::nullopt;
    }
    if (bringsFinish) {
        readFinishAsHere(received, *card);
    }
    const auto flag = CollectionStore(m_db).cardFavoriteFlag(*card);
    if (held) {
        LocalCollectionCopyFavorite::dateByCard(*held, flag);
    }
    auto at = LocalCollectionCopyFavorite::settle(received, held ? &*held : nullptr, flag);
    if (!at) {
        return std::nullopt;
    }
    return FavoriteMark{*card, std::move(*at)};
}

// A finish beside no variant stands for the card's variant of it here, with the finish's time, and is written as
// this side writes it beside that variant; one the card lacks is no value here, so that it is not taken again each
// time it comes.
void PhoneSyncStateStore::readFinishAsHere(PersonalSyncRecord& copy, const CardID& card)
{
    const auto finish = copy.fields.find("foilType");
    const auto time = copy.fieldModifiedAt.find("foilType");
    std::optional<CardVariantID> picked;
    std::optional<std::string> key;
    try {
        CatalogStore catalog(m_db);
        picked = catalog.variantID(card, finish->second);
        if (picked) {
            const auto variants = catalog.cardVariants(card);
            const auto variant = std::find_if(variants.begin(), variants.end(),
                                              [&](const CardVariant& each) { return each.id == *picked; });
            key = variant != variants.end() ? variant->providerVariantKey : std::nullopt;
        }
    } catch (const std::exception&) {
        // A variant that cannot be looked up is no variant, as the writer takes it.
        picked.reset();
    }
    if (picked) {
        copy.fields["variantID"] = picked->rawValue();
        if (time != copy.fieldModifiedAt.end()) {
            copy.fieldModifiedAt.try_emplace("variantID", time->second);
        }
    }
    if (const auto spelled = picked ? foilTypeFromCatalogKey(key) : std::nullopt) {
        finish->second = std::string(toString(*spelled));
        return;
    }
    copy.fields.erase(finish);
    if (!picked && time != copy.fieldModifiedAt.end()) {
        copy.fieldModifiedAt.erase(time);
    }
}

void PhoneSyncStateStore::markCardOfCopy(const FavoriteMark& mark)
{
    CollectionStore(m_db).setCardFavoriteFlagAsOf(mark.card, true, mark.at);
}

std::optional<std::string> PhoneSyncStateStore::heldBackReason(const PersonalSyncRecord& record)
{
    const bool waitsForCard =
        record.recordType == SyncEntityType::collectionItem || record.recordType == SyncEntityType::wishlistItem;
    if (record.deleted || !waitsForCard || !m_collectionSync.isParked(record.recordName)) {
        return std::nullopt;
    }
    if (!record.catalog) {
        return std::string("it names no card; it waits for one this catalog finds");
    }
    const auto found = m_collectionSync.catalogCards(*record.catalog).size();
    if (found > 1) {
        return "its card " + namedCard(*record.catalog) + " matches " + std::to_string(found) +
               " cards of this catalog; it waits for one";
    }
    return "its card " + namedCard(*record.catalog) + " is not in this catalog; it waits for it";
}

} // namespace tessavane
