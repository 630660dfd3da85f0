/*
 * Checks both prices of a draft and hands back either a copy with the prices in plain form or the
 * messages that say which ones could not be read.
 */
#include "features/collection_item/collection_item_price_check.h"

#include "models/collection/collection_price_text.h"
#include "ui/localization/localized_text.h"

namespace tessavane {
namespace {

// The field's text rewritten as a plain decimal, or none when it does not read.
std::optional<std::string> plainPrice(const std::string& text, const std::string& separator)
{
    const auto reading = CollectionPriceText::read(text, separator);
    if (!reading.readable) {
        return std::nullopt;
    }
    return reading.plainText;
}

} // namespace

CollectionItemPriceCheck CollectionItemPriceCheck::check(const CollectionItemDraft& draft, const QLocale& locale)
{
    const std::string separator = locale.decimalPoint().toStdString();
    CollectionItemPriceCheck result;
    // Works on a copy, so the caller's draft keeps the text as typed.
    CollectionItemDraft plain = draft;
    if (const auto price = plainPrice(draft.purchasePrice, separator)) {
        plain.purchasePrice = *price;
    } else {
        result.messages.purchasePrice = localizedText("collection.price_unreadable");
    }
    // Checked even if the purchase price failed, so both messages can appear at once.
    if (const auto price = plainPrice(draft.askingPrice, separator)) {
        plain.askingPrice = *price;
    } else {
        result.messages.askingPrice = localizedText("collection.price_unreadable");
    }
    // One unreadable price withholds the whole draft; a half-converted one is not returned.
    if (result.messages.isEmpty()) {
        result.draft = std::move(plain);
    }
    return result;
}

} // namespace tessavane
