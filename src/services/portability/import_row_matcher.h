#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "models/portability/collection_export_item.h"
#include "models/portability/import_language_reader.h"
#include "models/portability/import_preview.h"
#include "models/portability/import_price_reader.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tessavane {

// One row of an import file screened and matched against the catalog. A row that names its card (internal id,
// provider identity) is matched as the card store matches portable identities. Otherwise its set (name in any case,
// set code or provider set id) and collector number decide, "58/102", "058" and "58" all naming 58; the name narrows
// several candidates and is matched loosely against a single one: a misspelling passes, another card's name leaves
// the row for review; a number not in the set is looked for in the set's subsets (its Trainer Gallery, ...). A
// condition is read in collectors' words, a language in the catalog's languages, prices with their currency
// (ImportPriceReader), the finish, edition or stamp among the card's variants (ImportPrintingChoice); one that cannot
// be read, and a row whose text the file damaged, leave the row for review.
class ImportRowMatcher {
public:
    // The beginnings of a row's remarks (ImportPreviewRow::remarks).
    static constexpr std::string_view probableNameRemark = "probable-name:";
    static constexpr std::string_view conditionWordRemark = "condition-word:";
    // A date cell the import cannot read ("3/5/2024", day and month either way): the copy comes in without it.
    static constexpr std::string_view unreadDateRemark = "date-unread:";
    static constexpr std::string_view unreadPriceRemark = ImportPriceReader::unreadAmountRemark;
    // The reason of a row of quantity 0: it holds no copy to import.
    static constexpr std::string_view noCopiesReason = "no-copies";
    // The reason of a row whose language the catalog does not hold, followed by the cell.
    static constexpr std::string_view unknownLanguageReason = "unknown-language: ";

    // `userCurrency`: the currency of prices written without one and of estimated values.
    ImportRowMatcher(SQLiteDatabase& database, std::string userCurrency);

    ImportPreviewRow match(std::size_t position, CollectionExportItem item);
    // What the currency signs that name several currencies were taken for so far.
    const std::vector<ImportCurrencyReading>& currencyReadings() const { return m_prices.readings(); }

    // The forms of a collector number to look for: as written, before a "/" and without leading zeros, a letter
    // prefix's digits ("TG05") also in the other widths up to three.
    static std::vector<std::string> numberForms(const std::string& number);
    // Letters then digits, as gallery and vault numbers are printed ("TG05", "SV1", "GG12").
    static bool hasLetterPrefix(const std::string& number);
    // Whether a row's card name stands for the catalog's name of a card whose set and number it gave.
    static bool namesAgree(const std::string& given, const std::string& catalog);

private:
    void classify(ImportPreviewRow& row, const CollectionExportItem& item);
    // The candidates of the set and number, narrowed by name; `nameDiffers` when one remains under another name.
    // `catalogName` is the name of the one card left, when the row named one.
    std::vector<CardID> bySetAndNumber(const CollectionExportItem& item, bool& nameDiffers,
                                       std::optional<std::string>& catalogName);

    // The reason the card's variants leave the row for review (ImportPrintingChoice); otherwise the row names the
    // variant its finish words name, if any.
    std::optional<std::string> choosePrinting(CollectionExportItem& item, const CardID& cardID);
    // The reason a row's own cells leave it for review, its cells read into their stored forms otherwise.
    std::optional<std::string> screen(CollectionExportItem& item, std::vector<std::string>& remarks);

    CatalogStore m_catalog;
    // The variants of the card the last matched row named, as rows of one card often follow each other.
    std::optional<CardID> m_variantsCard;
    std::vector<CardVariant> m_variants;
    ImportLanguageReader m_languages;
    ImportPriceReader m_prices;
    static constexpr std::size_t setNumberCardsKept = 4096;
    // The catalog's cards for each set and number the file gave, as asked once; one preview's worth.
    std::map<std::pair<std::string, std::string>, std::vector<CatalogStore::NamedCard>> m_setNumberCards;
};

} // namespace tessavane
