#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "models/portability/collection_export_item.h"
#include "models/portability/import_preview.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tessavane {

// One row of an import file screened and matched against the catalog. A row that names its card (internal id,
// provider identity) is matched as the card store matches portable identities. Otherwise its set (name in any case,
// set code or provider set id) and collector number decide, "58/102", "058" and "58" all naming 58; the name narrows
// several candidates and is matched loosely against a single one: a misspelling passes, another card's name leaves
// the row for review. A condition is read in collectors' words; one that cannot be read leaves the row for review.
class ImportRowMatcher {
public:
    explicit ImportRowMatcher(SQLiteDatabase& database)
        : m_catalog(database)
    {
    }

    ImportPreviewRow match(std::size_t position, CollectionExportItem item);

    // The forms of a collector number to look for: as written, before a "/" and without leading zeros.
    static std::vector<std::string> numberForms(const std::string& number);
    // Whether a row's card name stands for the catalog's name of a card whose set and number it gave.
    static bool namesAgree(const std::string& given, const std::string& catalog);

private:
    void classify(ImportPreviewRow& row, const CollectionExportItem& item);
    // The candidates of the set and number, narrowed by name; `nameDiffers` when one remains under another name.
    std::vector<CardID> bySetAndNumber(const CollectionExportItem& item, bool& nameDiffers);

    CatalogStore m_catalog;
};

} // namespace tessavane
