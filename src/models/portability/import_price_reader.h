#pragma once

#include "models/portability/collection_export_item.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What a currency sign that names several currencies ("$", "¥") was taken for in a file, and why.
struct ImportCurrencyReading {
    enum class Source {
        // The file's currency column named one the sign can mean.
        currencyColumn,
        // The user's currency is one the sign can mean.
        userCurrency,
        // Neither: the sign's usual currency ("$" is USD).
        usualMeaning,
    };
    std::string mark;
    std::string currency;
    Source source = Source::usualMeaning;

    friend bool operator==(const ImportCurrencyReading&, const ImportCurrencyReading&) = default;
};

// Reads a row's purchase price, asking price and estimated value as amounts and the currency they are in, one file
// after another row by row. A sign or code in a price cell sets the copy's currency (its purchase currency, which
// its asking price is shown in too); one naming several currencies follows the file's currency column, else the
// user's currency, else its usual meaning, and is recorded as a reading. An estimated value is kept in the user's
// currency. An amount that reads two ways, prices naming different currencies, or a sign nothing tells, leave the
// row for review; a cell that holds no amount is dropped with a remark.
class ImportPriceReader {
public:
    // The beginnings of the reasons and remarks it gives, each followed by the cell as written.
    static constexpr std::string_view ambiguousAmountReason = "ambiguous-price: ";
    static constexpr std::string_view currencyDiffersReason = "currency-differs: ";
    static constexpr std::string_view currencyUnclearReason = "currency-unclear: ";
    static constexpr std::string_view unreadAmountRemark = "price-unread:";

    explicit ImportPriceReader(std::string userCurrency)
        : m_userCurrency(std::move(userCurrency))
    {
    }

    struct Outcome {
        // Why the row is left for review; its prices are then left as written.
        std::optional<std::string> reviewReason;
        std::vector<std::string> remarks;
    };
    // Rewrites the item's amounts as plain decimals and its purchase currency as a code.
    Outcome read(CollectionExportItem& item);

    // Each reading made so far, once, in the order first made.
    const std::vector<ImportCurrencyReading>& readings() const { return m_readings; }

private:
    Outcome read(CollectionExportItem& item, std::vector<ImportCurrencyReading>& readings);
    void record(ImportCurrencyReading reading);

    std::string m_userCurrency;
    std::vector<ImportCurrencyReading> m_readings;
};

} // namespace tessavane
