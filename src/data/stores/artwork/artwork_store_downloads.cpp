/*
 * Keeps the state of the catalog image download and picks the cards it should fetch. The current
 * job and a short history are stored as JSON text under two metadata keys of SettingsStore, so
 * they need no tables of their own. Loading treats missing and undecodable text alike, and saving
 * skips text that cannot be encoded. The candidate query reads cards, sets, image rows and
 * recorded prefetch failures, and returns them in pages.
 */
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Stored records are found by these exact texts, so changing one makes what was saved under it
// unreachable.
constexpr std::string_view jobKey = "catalog_image_download_job";
constexpr std::string_view historyKey = "catalog_image_download_history";
constexpr std::size_t historyLimit = 5;

// Parsing and conversion both run inside the try, so valid JSON that does not convert to Value
// also gives nothing.
template <typename Value> std::optional<Value> decodeStored(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    try {
        return JSONCoding::parse(*text).get<Value>();
    } catch (const std::exception&) {
        // A record stored by an older or damaged build is forgotten rather than blocking the download screen.
        return std::nullopt;
    }
}

// Only AppError is turned into nothing; any other exception reaches the caller.
std::optional<std::string> encodedOrNothing(const nlohmann::json& json)
{
    try {
        return JSONCoding::encodeToString(json);
    } catch (const AppError&) {
        // Text that is no valid UTF-8 is not stored.
        return std::nullopt;
    }
}

} // namespace

std::optional<CatalogImageDownloadJob> ArtworkStore::loadCatalogImageDownloadJob()
{
    return decodeStored<CatalogImageDownloadJob>(SettingsStore(m_db).metadata(jobKey));
}

void ArtworkStore::saveCatalogImageDownloadJob(const CatalogImageDownloadJob& job)
{
    // When encoding fails nothing is written, so the previously saved job stays and is what the
    // next load returns.
    if (const auto text = encodedOrNothing(nlohmann::json(job))) {
        SettingsStore(m_db).setMetadata(jobKey, *text);
    }
}

std::vector<CatalogImageDownloadHistoryEntry> ArtworkStore::loadCatalogImageDownloadHistory()
{
    return decodeStored<std::vector<CatalogImageDownloadHistoryEntry>>(SettingsStore(m_db).metadata(historyKey))
        .value_or(std::vector<CatalogImageDownloadHistoryEntry>{});
}

void ArtworkStore::saveCatalogImageDownloadHistory(const std::vector<CatalogImageDownloadHistoryEntry>& entries)
{
    // The size check keeps begin() + 5 inside the list. Seven entries are cut to the first five,
    // while three are stored as they are.
    const auto kept = entries.size() > historyLimit
                          ? std::vector(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(historyLimit))
                          : entries;
    if (const auto text = encodedOrNothing(nlohmann::json(kept))) {
        SettingsStore(m_db).setMetadata(historyKey, *text);
    }
}

std::vector<CatalogImageDownloadCard> ArtworkStore::catalogImageDownloadCandidates(const std::vector<SetID>& setIDs,
                                                                                   bool retryFailedOnly,
                                                                                   std::int64_t limit,
                                                                                   std::int64_t offset)
{
    if (setIDs.empty()) {
        return {};
    }
    // A retry takes only cards with a recorded failure of a kind other than confirmedUnavailable,
    // so a card that never failed is left out. A normal run takes the cards without a
    // confirmedUnavailable failure, including those never tried.
    const std::string failureFilter =
        retryFailedOnly ? "EXISTS (SELECT 1 FROM artwork_prefetch_failures pf WHERE pf.card_id = c.id AND "
                          "pf.failure_kind != 'confirmedUnavailable')"
                        : "NOT EXISTS (SELECT 1 FROM artwork_prefetch_failures pf WHERE pf.card_id = c.id AND "
                          "pf.failure_kind = 'confirmedUnavailable')";
    // The pictures are looked up in subqueries and not joined, so a card with several image rows
    // still appears once. Cards that already have a local file are not filtered out here. The card
    // id ends the sort order, so cards sharing a collector number keep a fixed place between
    // pages.
    return m_db.query("SELECT c.id, c.name, c.collector_number, st.name, "
                      "(SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardLarge' LIMIT 1), "
                      "(SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardSmall' LIMIT 1) "
                      "FROM cards c JOIN sets st ON st.id = c.set_id WHERE c.set_id IN " +
                          std::string(SQLiteInList::sql) + " AND " + failureFilter +
                          " ORDER BY c.set_id, c.collector_number, c.id LIMIT ? OFFSET ?;",
                      bindValues(SQLiteInList(setIDs), limit, offset), [](SQLiteStatement& row) {
                          CatalogImageDownloadCard card;
                          card.cardID = CardID(row.string(0));
                          card.name = row.string(1);
                          card.collectorNumber = row.text(2);
                          card.setName = row.string(3);
                          card.remoteURL = row.url(4);
                          // The small picture stands in only when the large one gives no URL. With
                          // neither, the card is still returned, without a URL.
                          if (!card.remoteURL) {
                              card.remoteURL = row.url(5);
                          }
                          return card;
                      });
}

} // namespace tessavane
