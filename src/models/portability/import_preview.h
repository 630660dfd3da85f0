#pragma once

#include "foundation/ids/typed_id.h"
#include "models/owned_variants/owned_variant_export_record.h"
#include "models/portability/collection_export_document.h"
#include "models/portability/collection_export_item.h"
#include "models/portability/import_price_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What a commit does with an imported copy that matches one already in the collection.
enum class ImportCollisionPolicy {
    addAsNew,
    incrementCompatible,
    skipExisting,
    // At commit, the same as incrementCompatible.
    askWhenDifferent,
};

std::string_view toString(ImportCollisionPolicy policy);

// How a row was matched; the label says which fields the row carried, not which lookup found the card.
enum class ImportMatchKind {
    exactInternal,
    exactProvider,
    setAndNumber,
    nameSetAndNumber,
    ambiguous,
    unresolved,
    invalid,
};

std::string_view toString(ImportMatchKind kind);
// Ambiguous, unresolved and invalid rows: the commit leaves them for review.
bool leavesForReview(ImportMatchKind kind);

struct ImportPreviewRow {
    // "row-" and the zero-based position among the file's rows.
    std::string id;
    ImportMatchKind matchKind = ImportMatchKind::unresolved;
    std::optional<CardID> cardID;
    std::vector<CardID> candidateIDs;
    // The row's item as compact JSON, as the rows are kept and the issues record it.
    std::string payloadJSON;
    // "ambiguous", "no-match", "name-differs", "invalid-quantity", "no-copies", "unknown-condition", "stray-bytes",
    // "cut-row", or one followed by the cell as written: "unknown-language: ", "ambiguous-price: ",
    // "currency-differs: ", "currency-unclear: ", "unknown-finish: ", "finish-not-offered: ", "mixed-finish: ".
    std::optional<std::string> reason;
    // What a matched row was taken as on trust, for a collector to check: "probable-name:" and the catalog's name of
    // a card whose name the row spells differently, "condition-word:" and a condition word read as a near grade,
    // "date-unread:" and "price-unread:" and a cell the copy comes in without.
    std::vector<std::string> remarks;

    CollectionExportItem payload() const;
    void setPayload(const CollectionExportItem& item);

    friend bool operator==(const ImportPreviewRow&, const ImportPreviewRow&) = default;
};

// A preview's rows, kept out of memory: a file may hold far more rows than are worth holding at once. Read from any
// thread once the preview is made.
class ImportPreviewRows {
public:
    virtual ~ImportPreviewRows() = default;
    // At most `count` rows in file order, from the row at position `first`.
    virtual std::vector<ImportPreviewRow> page(std::int64_t first, std::size_t count) const = 0;
    // The first `count` rows left for review (ambiguous, unresolved, invalid), in file order.
    virtual std::vector<ImportPreviewRow> reviewRows(std::size_t count) const = 0;
    // The first `count` matched rows that carry remarks, in file order.
    virtual std::vector<ImportPreviewRow> remarkedRows(std::size_t count) const = 0;
};

// A file read and matched against the catalog; nothing of the collection changed yet.
struct ImportPreview {
    ImportSessionID sessionID;
    std::int64_t rowsTotal = 0;
    std::int64_t exact = 0;
    std::int64_t probable = 0;
    std::int64_t unresolved = 0;
    std::int64_t invalid = 0;
    // Rows counted above whose match carries remarks.
    std::int64_t remarked = 0;
    // The encoding the file's text was read in, "UTF-8", "UTF-16" or "Windows-1252".
    std::string encoding = "UTF-8";
    // The columns of a CSV file that were not read, as its header names them.
    std::vector<std::string> unreadColumns;
    // The keys of a JSON file's items that are not ours, in the order first met.
    std::vector<std::string> unreadKeys;
    // Whether a quantity was read: a CSV file without a quantity column makes one copy of every row.
    bool quantityColumn = true;
    // A UTF-16 file that ends inside a character, read up to its last whole one.
    bool cutShort = false;
    // The runs of bytes a UTF-8 file holds that form no character; their rows are left for review.
    std::int64_t strayRuns = 0;
    // The code of the language the copies of a file without a language column, or with an empty language cell, were
    // given: the default-language setting. Such a copy also adds to a stored copy that has no language.
    std::optional<std::string> defaultLanguage;
    // The file has a language column: the default went to the rows that left it empty.
    bool languageColumn = false;
    // Its name in the catalog ("German").
    std::string defaultLanguageName;
    // The user's currency the preview was read under: a price without a currency is in it.
    std::string currency = "USD";
    // What the currency signs that name several currencies were taken for.
    std::vector<ImportCurrencyReading> currencyReadings;
    // The rowsTotal rows, shared by the preview's copies; none only for a preview made without rows.
    std::shared_ptr<const ImportPreviewRows> rows;
    std::vector<OwnedVariantExportRecord> enrichedVariants;
    // A document's storage locations, created at commit when missing.
    std::vector<CollectionExportLocation> locations;

    friend bool operator==(const ImportPreview&, const ImportPreview&) = default;
};

// A row the commit did not import: failed on its own, or left for review.
struct ImportRowIssue {
    // The preview row's id, "row-" and the position.
    std::string rowID;
    std::string cardName;
    std::string setName;
    std::optional<std::string> collectorNumber;
    std::string reason;
    bool failed = false;

    friend bool operator==(const ImportRowIssue&, const ImportRowIssue&) = default;
};

// Every row of the preview counts in exactly one of the four counters.
struct ImportResult {
    ImportSessionID sessionID;
    std::int64_t imported = 0;
    std::int64_t skipped = 0;
    std::int64_t failed = 0;
    std::int64_t needsReview = 0;
    // The copies the imported rows added or made: their quantities summed.
    std::int64_t copies = 0;
    // The failed rows and those left for review, in file order.
    std::vector<ImportRowIssue> issues;

    friend bool operator==(const ImportResult&, const ImportResult&) = default;
};

} // namespace tessavane
