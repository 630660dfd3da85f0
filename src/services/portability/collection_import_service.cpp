#include "services/portability/collection_import_service.h"

#include "data/database/bounded_page_cache.h"
#include "data/database/sqlite_error.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_insert_batch.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/portability/import_merge_index.h"
#include "data/stores/portability/import_preview_row_store.h"
#include "data/stores/portability/portability_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/errors/app_error.h"
#include "foundation/ids/uuid.h"
#include "foundation/json/json_coding.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/text/text_folding.h"
#include "models/collection/collection_item_limits.h"
#include "models/collection/collection_location.h"
#include "models/portability/collection_import_reader.h"
#include "models/portability/import_date_parser.h"
#include "models/portability/import_money_parser.h"
#include "services/portability/import_location_resolver.h"
#include "services/portability/import_row_matcher.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unordered_map>
#include <unordered_set>

namespace tessavane {
namespace {

void count(ImportPreview& preview, ImportMatchKind kind)
{
    switch (kind) {
    case ImportMatchKind::exactInternal:
    case ImportMatchKind::exactProvider:
        ++preview.exact;
        break;
    case ImportMatchKind::setAndNumber:
    case ImportMatchKind::nameSetAndNumber:
        ++preview.probable;
        break;
    case ImportMatchKind::ambiguous:
    case ImportMatchKind::unresolved:
        ++preview.unresolved;
        break;
    case ImportMatchKind::invalid:
        ++preview.invalid;
        break;
    }
}

// The catalog key of the variant the preview chose for the row, else the finish its foil type names.
std::optional<std::string> variantKeyOf(const CollectionExportItem& item)
{
    if (item.variantKey) {
        return item.variantKey;
    }
    if (const auto type = item.resolvedFoilType()) {
        return std::string(canonicalVariantKey(*type));
    }
    return item.foilType ? item.foilType : item.variantName;
}

// A failure that belongs to the row alone: a reference that does not exist, a value the store refuses. Anything
// else (the disk, the connection, a transaction SQLite ended) fails the whole commit.
bool isRowFailure(const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppError*>(&error)) {
        return app->kind() == AppError::Kind::validation || app->kind() == AppError::Kind::notFound;
    }
    if (const auto* sqlite = dynamic_cast<const SQLiteError*>(&error)) {
        return sqlite->code == SQLITE_CONSTRAINT || sqlite->code == SQLITE_MISMATCH || sqlite->code == SQLITE_RANGE ||
               sqlite->code == SQLITE_TOOBIG;
    }
    return false;
}

// What the merge rule compares of a copy, each value marked present or absent so an absent value equals only an
// absent one; a purchase price with its currency, a price without one being in the user's currency.
// Held as its SHA-256, so a long note is not kept once per copy.
std::string mergeKey(const std::optional<std::string>& variant, const std::optional<std::string>& condition,
                     const std::optional<std::string>& language, const std::optional<std::string>& location,
                     const std::optional<double>& price, const std::string& currency,
                     const std::optional<std::string>& notes)
{
    std::string key;
    for (const auto* value : {&variant, &condition, &language, &location, &notes}) {
        key += *value ? "+" + **value : std::string("-");
        key += '\x1f';
    }
    if (price) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.17g", *price);
        key += digits;
        key += '\x1f' + currency;
    }
    return Checksum::sha256(key);
}

std::optional<std::string> rawText(const auto& id)
{
    return id ? std::optional(id->rawValue()) : std::nullopt;
}

// Looks a reference up once per text for the whole commit.
template <typename ID> class ReferenceCache {
public:
    template <typename Lookup> std::optional<ID> operator()(const std::optional<std::string>& text, Lookup&& lookup)
    {
        if (!text) {
            return std::nullopt;
        }
        const auto found = m_ids.find(*text);
        if (found != m_ids.end()) {
            return found->second;
        }
        return m_ids.emplace(*text, lookup(text)).first->second;
    }

private:
    std::unordered_map<std::string, std::optional<ID>> m_ids;
};

// The rows read from the preview at a time.
constexpr std::size_t rowsPerPage = 512;
// The new copies held before what they share is written.
constexpr std::size_t copiesPerSlice = 4096;
// The page cache while the rows are written, in KiB: a large import touches every page of the copies' tables once,
// and held until the commit those pages would take more than the rows themselves.
constexpr std::int64_t importPageCacheKiB = 16 * 1024;

class ImportCommit {
public:
    ImportCommit(SQLiteDatabase& database, ImportCollisionPolicy policy, const ImportPreview& preview)
        : m_store(database)
        , m_collection(database)
        , m_catalog(database)
        , m_batch(database, CollectionActivitySource::import, static_cast<std::size_t>(preview.rowsTotal))
        , m_policy(policy)
        , m_currency(preview.currency)
        , m_defaultLanguage(preview.defaultLanguage)
        , m_locations(database)
        , m_index(static_cast<std::size_t>(preview.rowsTotal))
    {
    }

    void adoptLocations(const std::vector<CollectionExportLocation>& locations)
    {
        m_locations.adoptDocumentLocations(locations);
    }

    // True when a copy was added or increased, false when the row was skipped. Each copy is written once: what
    // later rows add to it is summed and written when the commit finishes.
    bool apply(const CollectionExportItem& item, const CardID& cardID)
    {
        const auto copy = copyOf(item, cardID);
        if (copy.isGraded || m_policy == ImportCollisionPolicy::addAsNew) {
            static_cast<void>(m_batch.insert(copy));
            ++m_heldCopies;
            return true;
        }
        auto key = cardKey(cardID, mergeKey(copy));
        auto* target = mergeTarget(cardID, key);
        // A copy given the default language because the file names none adds to a stored one that has no language.
        if (!target && m_defaultLanguage && copy.language == m_defaultLanguage) {
            auto unsaid = copy;
            unsaid.languageID.reset();
            target = mergeTarget(cardID, cardKey(cardID, mergeKey(unsaid)));
        }
        if (target) {
            if (m_policy == ImportCollisionPolicy::skipExisting) {
                return false;
            }
            addTo(*target, copy.quantity);
            return true;
        }
        static_cast<void>(m_batch.insert(copy));
        m_slice.emplace(std::move(key), Target{copy.id, copy.quantity, true});
        ++m_heldCopies;
        return true;
    }

    // Runs the rows' work with the merge index written as one.
    template <typename Body> void writingIndex(Body&& body) { m_index.writing(std::forward<Body>(body)); }

    // Once the batch and the slice hold a slice of copies, writes what the new ones share and the sums added to
    // stored ones, and lets the slice go: the commit then holds one slice however many rows the file has. The merge
    // index keeps every copy's key, so later rows find their copy there, never by reading the card's copies again; a
    // copy whose rows fall in two slices takes a second write.
    void settle()
    {
        if (m_heldCopies < copiesPerSlice) {
            return;
        }
        m_batch.writeHeld();
        writeIncrements();
        indexSlice();
        m_slice.clear();
        m_heldCopies = 0;
    }

    // What the inserted copies share, then the sums added to copies stored before, one write each.
    void finish()
    {
        m_batch.flush();
        writeIncrements();
    }

    void writeIssue(const ImportSessionID& session, const ImportPreviewRow& row, const std::string& reason)
    {
        m_store.insertImportIssue(session, row.payloadJSON, reason);
    }

private:
    struct Target {
        CollectionItemID id;
        // Stored, plus what this import added so far.
        std::int64_t quantity = 0;
        bool inBatch = false;
        // Position in m_increments once something is added to a copy stored before.
        std::optional<std::size_t> increment;
        // Whether the merge index holds the copy, and whether its quantity there is behind.
        bool indexed = false;
        bool added = false;
    };

    // The slice's new copies go into the merge index, and the quantities of its other copies that rows added to, in
    // the order of their keys: one pass over the index's pages rather than a lookup anywhere in it per copy.
    void indexSlice()
    {
        std::vector<const std::pair<const std::string, Target>*> written;
        for (const auto& entry : m_slice) {
            if (!entry.second.indexed || entry.second.added) {
                written.push_back(&entry);
            }
        }
        std::sort(written.begin(), written.end(),
                  [](const auto* left, const auto* right) { return left->first < right->first; });
        for (const auto* entry : written) {
            const auto& [key, target] = *entry;
            if (target.indexed) {
                m_index.setQuantity(key, target.quantity);
            } else {
                m_index.add(key, target.id.rawValue(), target.quantity);
            }
        }
    }

    std::string mergeKey(const CollectionItem& copy) const
    {
        return tessavane::mergeKey(rawText(copy.cardVariantID), rawText(copy.conditionID), rawText(copy.languageID),
                                   rawText(copy.locationID),
                                   copy.purchasePrice ? std::optional(copy.purchasePrice->toDouble()) : std::nullopt,
                                   copy.purchaseCurrency.value_or(m_currency), copy.notes);
    }

    CollectionItem copyOf(const CollectionExportItem& item, const CardID& cardID)
    {
        CollectionItem copy;
        copy.cardVariantID = m_catalog.variantID(cardID, variantKeyOf(item));
        // Ids in the order of the rows, so the indexes keyed by them grow at their end.
        copy.id = CollectionItemID(UUID::timeOrdered().lowercasedString());
        copy.cardID = cardID;
        // The preview left every row below one copy for review.
        copy.quantity = item.quantity;
        copy.conditionID =
            m_conditions(item.conditionCode, [&](const auto& code) { return m_store.conditionID(code); });
        copy.gradingCompanyID =
            m_companies(item.gradingCompany, [&](const auto& name) { return m_store.gradingCompanyID(name); });
        // A language named in words ("Japanese") is stored by its code, as our own files write it.
        const auto language =
            m_languageCodes(item.languageCode, [&](const auto& text) { return m_store.languageCode(text); });
        copy.languageID = m_languages(language ? language : item.languageCode,
                                      [&](const auto& code) { return m_store.languageID(code); });
        copy.language = language ? language : item.languageCode;
        copy.isGraded = item.isGraded;
        copy.grade = item.grade;
        copy.certificationNumber = item.certificationNumber;
        copy.acquiredAt = ISO8601::date(item.purchaseDate);
        if (!copy.acquiredAt) {
            copy.acquiredAt = ImportDateParser::parseCSV(item.purchaseDate);
        }
        // The preview wrote every amount as a plain decimal.
        copy.purchasePrice = ImportMoneyParser::parse(item.purchasePrice, ImportMoneyParser::AmountForm::plain);
        copy.purchaseCurrency = item.purchaseCurrency;
        copy.purchaseSource = "import";
        copy.locationID = m_locations.resolve(item);
        copy.notes = item.notes;
        copy.isFavorite = item.isFavorite;
        copy.isForTrade = item.isForTrade;
        copy.isForSale = item.isForSale;
        copy.askingPrice = ImportMoneyParser::parse(item.askingPrice, ImportMoneyParser::AmountForm::plain);
        copy.estimatedValue = ImportMoneyParser::parse(item.estimatedValue, ImportMoneyParser::AmountForm::plain);
        copy.createdAt = std::chrono::system_clock::now();
        copy.updatedAt = std::chrono::system_clock::now();
        return copy;
    }

    static std::string cardKey(const CardID& cardID, const std::string& mergeKey)
    {
        return cardID.rawValue() + '\x1f' + mergeKey;
    }

    // The copy a row merges into: one of this slice, else one the index holds. A card's stored ungraded copies go
    // into the index the first time the card is met, the oldest winning a key.
    Target* mergeTarget(const CardID& cardID, const std::string& key)
    {
        if (const auto held = m_slice.find(key); held != m_slice.end()) {
            return &held->second;
        }
        if (m_indexedCards.insert(cardID.rawValue()).second) {
            for (const auto& stored : m_collection.mergeableCopies(cardID)) {
                m_index.add(
                    cardKey(cardID, tessavane::mergeKey(stored.variantID, stored.conditionID, stored.languageID,
                                                        stored.locationID, stored.purchasePrice,
                                                        stored.purchaseCurrency.value_or(m_currency), stored.notes)),
                    stored.id.rawValue(), stored.quantity);
            }
        }
        auto entry = m_index.find(key);
        if (!entry) {
            return nullptr;
        }
        ++m_heldCopies;
        return &m_slice
                    .emplace(key, Target{.id = CollectionItemID(std::move(entry->copyID)),
                                         .quantity = entry->quantity,
                                         .indexed = true})
                    .first->second;
    }

    void writeIncrements()
    {
        m_collection.incrementCollectionQuantities(m_increments, CollectionActivitySource::import, true);
        m_increments.clear();
    }

    void addTo(Target& target, std::int64_t by)
    {
        target.added = true;
        if (target.inBatch) {
            m_batch.addQuantity(target.id, by);
            target.quantity += by;
            return;
        }
        // Checked now, so a row that would overflow the copy fails on its own.
        target.quantity = collection_limits::incrementedQuantity(target.quantity, by);
        if (!target.increment) {
            target.increment = m_increments.size();
            m_increments.emplace_back(target.id, 0);
        }
        m_increments[*target.increment].second += by;
    }

    PortabilityStore m_store;
    CollectionStore m_collection;
    CatalogStore m_catalog;
    CollectionInsertBatch m_batch;
    ImportCollisionPolicy m_policy;
    std::string m_currency;
    std::optional<std::string> m_defaultLanguage;
    ImportLocationResolver m_locations;
    ReferenceCache<ConditionID> m_conditions;
    ReferenceCache<GradingCompanyID> m_companies;
    ReferenceCache<LanguageID> m_languages;
    ReferenceCache<std::string> m_languageCodes;
    ImportMergeIndex m_index;
    // The cards whose stored copies the index holds.
    std::unordered_set<std::string> m_indexedCards;
    // The copies this slice added to or made, by card and merge key.
    std::unordered_map<std::string, Target> m_slice;
    std::vector<std::pair<CollectionItemID, std::int64_t>> m_increments;
    // Copies in the batch or the merge index since the last slice.
    std::size_t m_heldCopies = 0;
};

ImportRowIssue issueOf(const ImportPreviewRow& row, const CollectionExportItem& item, std::string reason, bool failed)
{
    return ImportRowIssue{.rowID = row.id,
                          .cardName = item.cardName,
                          .setName = item.setName,
                          .collectorNumber = item.collectorNumber,
                          .reason = std::move(reason),
                          .failed = failed};
}

// Counts the row in the result and writes it, or records why it was not imported.
void commitRow(ImportCommit& commit, const ImportSessionID& session, const ImportPreviewRow& row, ImportResult& result)
{
    if (leavesForReview(row.matchKind)) {
        ++result.needsReview;
        const auto reason = row.reason.value_or(std::string(toString(row.matchKind)));
        commit.writeIssue(session, row, reason);
        result.issues.push_back(issueOf(row, row.payload(), reason, false));
        return;
    }
    const auto item = row.payload();
    if (!row.cardID) {
        ++result.failed;
        result.issues.push_back(issueOf(row, item, "no-card", true));
        return;
    }
    std::optional<std::string> failure;
    try {
        if (commit.apply(item, *row.cardID)) {
            ++result.imported;
            result.copies += item.quantity;
        } else {
            ++result.skipped;
        }
    } catch (const ImportRowRefusal& refusal) {
        failure = refusal.what();
    } catch (const std::exception& error) {
        if (!isRowFailure(error)) {
            throw;
        }
        failure = localizedErrorDescription(error);
    }
    if (failure) {
        ++result.failed;
        commit.writeIssue(session, row, *failure);
        result.issues.push_back(issueOf(row, item, std::move(*failure), true));
    }
}

} // namespace

ImportPreview CollectionImportService::parse(const std::filesystem::path& file,
                                             const std::optional<std::string>& fileName, ImportCollisionPolicy policy)
{
    ImportPreview preview;
    preview.sessionID = ImportSessionID(UUID::random().lowercasedString());
    const auto format = CollectionImportReader::formatOf(file);
    PortabilityStore(m_db).insertImportSession(preview.sessionID, fileName, CollectionImportReader::toString(format),
                                               policy);
    auto rows = std::make_shared<ImportPreviewRowStore>();
    const auto lock = m_db.exclusiveAccess();
    const auto settings = SettingsStore(m_db).loadSettings();
    preview.currency = settings.preferredCurrency;
    ImportRowMatcher matcher(m_db, preview.currency);
    CollectionImportReader::Options options;
    for (const auto& [code, name] : PortabilityStore(m_db).languages()) {
        if (code == settings.defaultLanguageCode) {
            options.defaultLanguageCode = code;
            preview.defaultLanguageName = name;
        }
    }
    CollectionImportReader::Contents contents;
    // Each item is matched as it is read and its row goes to the scratch store, so neither the file's items nor
    // its rows are ever all held.
    rows->appending([&] {
        contents = CollectionImportReader::readFile(
            file, format,
            [&](CollectionExportItem&& item) {
                const auto row = matcher.match(static_cast<std::size_t>(rows->count()), std::move(item));
                count(preview, row.matchKind);
                preview.remarked += row.remarks.empty() ? 0 : 1;
                rows->append(row);
            },
            options);
    });
    preview.enrichedVariants = std::move(contents.enrichedVariants);
    preview.locations = std::move(contents.locations);
    preview.encoding = std::move(contents.encoding);
    preview.unreadColumns = std::move(contents.unreadColumns);
    preview.unreadKeys = std::move(contents.unreadKeys);
    preview.quantityColumn = contents.quantityColumn;
    preview.cutShort = contents.cutShort;
    preview.strayRuns = static_cast<std::int64_t>(contents.strayRuns);
    if (contents.languageFromDefault) {
        preview.defaultLanguage = options.defaultLanguageCode;
        preview.languageColumn = contents.languageColumn;
    } else {
        preview.defaultLanguageName.clear();
    }
    preview.currencyReadings = matcher.currencyReadings();
    preview.rowsTotal = rows->count();
    preview.rows = std::move(rows);
    return preview;
}

ImportResult CollectionImportService::commit(const ImportPreview& preview, ImportCollisionPolicy policy)
{
    ImportResult result{.sessionID = preview.sessionID};
    m_db.transaction([&] {
        PortabilityStore store(m_db);
        if (store.isImportSessionCompleted(preview.sessionID)) {
            throw AppError::database("import-already-committed");
        }
        const BoundedPageCache cache(m_db, importPageCacheKiB);
        if (!preview.enrichedVariants.empty()) {
            static_cast<void>(OwnedVariantStore(m_db).importOwnedVariantEnrichment(preview.enrichedVariants, false));
        }
        ImportCommit commit(m_db, policy, preview);
        commit.adoptLocations(preview.locations);
        commit.writingIndex([&] {
            for (std::int64_t first = 0; preview.rows && first < preview.rowsTotal; first += rowsPerPage) {
                for (const auto& row : preview.rows->page(first, rowsPerPage)) {
                    commitRow(commit, preview.sessionID, row, result);
                }
                commit.settle();
            }
        });
        commit.finish();
        store.completeImportSession(preview.sessionID, preview.rowsTotal, result);
    });
    if (result.imported > 0) {
        m_notifications.post(NotificationName::collectionDidChange);
    }
    return result;
}

} // namespace tessavane
