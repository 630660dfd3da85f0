/*
 * Turns an item's price cells into plain decimals and settles one currency for its purchase and
 * asking prices. The two-argument read works on local values and writes to the item only after all
 * cells have passed, so a row sent to review keeps its cells as written. The one-argument read
 * wraps it and adds the row's currency readings to those gathered over earlier rows, unless the
 * row goes to review.
 */
#include "models/portability/import_price_reader.h"

#include "foundation/text/text_folding.h"
#include "models/portability/import_currency_marks.h"
#include "models/portability/import_money_parser.h"

#include <algorithm>

namespace tessavane {
namespace {

using Source = ImportCurrencyReading::Source;

bool names(const ImportCurrencyMarks::Meaning& meaning, std::string_view code)
{
    return std::find(meaning.codes.begin(), meaning.codes.end(), code) != meaning.codes.end();
}

} // namespace

void ImportPriceReader::record(ImportCurrencyReading reading)
{
    // Equal readings are kept once, in the order first met, so a sign repeated through a long file
    // adds one entry.
    if (std::find(m_readings.begin(), m_readings.end(), reading) == m_readings.end()) {
        m_readings.push_back(std::move(reading));
    }
}

ImportPriceReader::Outcome ImportPriceReader::read(CollectionExportItem& item)
{
    std::vector<ImportCurrencyReading> readings;
    auto outcome = read(item, readings);
    // A row listed for review had none of its prices read.
    if (!outcome.reviewReason) {
        for (auto& reading : readings) {
            record(std::move(reading));
        }
    }
    return outcome;
}

ImportPriceReader::Outcome ImportPriceReader::read(CollectionExportItem& item,
                                                   std::vector<ImportCurrencyReading>& readings)
{
    const auto note = [&](ImportCurrencyReading reading) { readings.push_back(std::move(reading)); };
    Outcome outcome;
    const auto form =
        item.plainAmounts ? ImportMoneyParser::AmountForm::plain : ImportMoneyParser::AmountForm::collector;
    // The currency the copy's prices are in: the currency column's, else the first price's sign.
    std::optional<std::string> currency;
    // Stays false when the column itself holds a sign of several currencies: `taken` has then
    // noted the choice already, and a price's sign would note it again.
    bool fromColumn = false;
    // A sign naming several currencies, taken for the user's currency or its usual one; none when nothing tells.
    const auto taken = [&](const std::string& mark, const ImportCurrencyMarks::Meaning& meaning,
                           const std::string& cell) -> std::optional<std::string> {
        // The user's currency goes before the usual meaning: where "$" can mean CAD, a user of CAD
        // gets CAD. When neither applies, the review reason is set here and the callers only have
        // to stop.
        if (names(meaning, m_userCurrency)) {
            note({mark, m_userCurrency, Source::userCurrency});
            return m_userCurrency;
        }
        if (meaning.usual) {
            note({mark, std::string(*meaning.usual), Source::usualMeaning});
            return std::string(*meaning.usual);
        }
        outcome.reviewReason = std::string(currencyUnclearReason) + cell;
        return std::nullopt;
    };

    if (item.purchaseCurrency && !Text::isBlank(*item.purchaseCurrency)) {
        const auto cell = Text::trimmed(*item.purchaseCurrency);
        if (const auto meaning = ImportCurrencyMarks::meaning(cell); !meaning) {
            // A currency the marks do not know is kept as written.
            currency = cell;
            fromColumn = true;
        } else if (meaning->isDefinite()) {
            currency = std::string(meaning->codes.front());
            fromColumn = true;
        } else {
            currency = taken(cell, *meaning, cell);
        }
    }
    // A blank column also leaves the currency empty, so only the review reason tells that the
    // column could not be settled.
    if (outcome.reviewReason) {
        return outcome;
    }

    struct Field {
        std::optional<std::string>* text;
        // An estimate is kept in the user's currency; the other prices in the copy's.
        bool estimate;
    };
    // Pairs each field of the item with its new text, held back until the last price is read. An
    // empty text clears the field.
    std::vector<std::pair<std::optional<std::string>*, std::string>> read;
    for (const auto& [text, estimate] :
         {Field{&item.purchasePrice, false}, Field{&item.askingPrice, false}, Field{&item.estimatedValue, true}}) {
        const auto amount = ImportMoneyParser::read(*text, form);
        const auto cell = text->has_value() ? Text::trimmed(**text) : std::string();
        using Kind = ImportMoneyParser::Amount::Kind;
        // An ambiguous amount stops the whole row, whereas an unreadable one costs only that
        // price.
        if (amount.kind == Kind::ambiguous) {
            outcome.reviewReason = std::string(ambiguousAmountReason) + cell;
            return outcome;
        }
        if (amount.kind == Kind::unreadable) {
            // The remark carries the cell because the field is cleared and its wording would be
            // lost.
            outcome.remarks.push_back(std::string(unreadAmountRemark) + cell);
            read.emplace_back(text, std::string());
            continue;
        }
        if (amount.kind == Kind::none) {
            read.emplace_back(text, std::string());
            continue;
        }
        read.emplace_back(text, amount.value.description());
        if (amount.mark.empty()) {
            continue;
        }
        const auto meaning = ImportCurrencyMarks::meaning(amount.mark);
        // A mark without a known meaning does not spoil the amount; it just says nothing about the
        // currency.
        if (!meaning) {
            continue;
        }
        if (estimate) {
            // An estimate has to fit the user's currency and never sets the copy's: under USD, a
            // definite "EUR" mark sends the row to review.
            const bool fits =
                meaning->isDefinite() ? meaning->codes.front() == m_userCurrency : names(*meaning, m_userCurrency);
            if (!fits) {
                outcome.reviewReason = std::string(currencyDiffersReason) + cell;
                return outcome;
            }
            if (!meaning->isDefinite()) {
                note({amount.mark, m_userCurrency, Source::userCurrency});
            }
            continue;
        }
        if (meaning->isDefinite()) {
            // The first definite mark sets the currency and later ones must agree with it or with
            // the column: "EUR 5" and then "USD 6" sends the row to review.
            if (currency && *currency != meaning->codes.front()) {
                outcome.reviewReason = std::string(currencyDiffersReason) + cell;
                return outcome;
            }
            currency = std::string(meaning->codes.front());
        } else if (currency) {
            // A sign of several currencies passes if the settled one is among them, as "$" beside
            // a CAD column where "$" can mean CAD.
            if (!names(*meaning, *currency)) {
                outcome.reviewReason = std::string(currencyDiffersReason) + cell;
                return outcome;
            }
            if (fromColumn) {
                note({amount.mark, *currency, Source::currencyColumn});
            }
        } else {
            // The purchase price is read first, so its sign is settled without a look at the
            // asking price. For a user of USD, "$10" becomes USD, and an asking price of "CAD 12"
            // then differs.
            currency = taken(amount.mark, *meaning, cell);
            if (!currency) {
                return outcome;
            }
        }
    }
    for (auto& [text, plain] : read) {
        *text = plain.empty() ? std::nullopt : std::optional(plain);
    }
    // A sign in the column is replaced by its code here, and a currency found only on a price is
    // filled in. With neither, the field is left empty.
    item.purchaseCurrency = currency;
    return outcome;
}

} // namespace tessavane
