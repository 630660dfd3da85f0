/*
 * Carries an owned copy into the form and back. The constructor turns a stored item's optional
 * texts and prices into editable strings, resolveFoilType then settles finish and variant against
 * the card's variants, and makeItem builds the item to save. Because the draft holds only part of
 * an item, makeItem also needs the stored copy when editing, or values such as the photo and
 * valuations would be lost.
 */
#include "models/collection/collection_item_draft.h"

#include "foundation/money/decimal_money.h"
#include "foundation/text/text_folding.h"

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

std::string textOrEmpty(const std::optional<std::string>& text)
{
    return text.value_or(std::string());
}

// Shown with the currency's decimals, so a stored 12.5 dollars reads "12.50" again.
std::string priceText(const std::optional<Decimal>& price, const std::optional<std::string>& currency)
{
    // A missing currency is passed on as an empty code; a missing price gives an empty field
    // rather than a zero.
    return price ? DecimalMoney::editableText(*price, currency.value_or(std::string())) : std::string();
}

// Only the empty text counts as missing; blanks are kept as typed.
std::optional<std::string> textOrNone(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

} // namespace

// The item has no separate currency for its asking price, so the purchase currency sets the
// decimals of both prices. Missing texts become empty strings, which makeItem turns back into
// none.
CollectionItemDraft::CollectionItemDraft(const CollectionItem& item)
    : cardID(item.cardID)
    , variantID(item.cardVariantID)
    , quantity(item.quantity)
    , conditionID(item.conditionID)
    , languageID(item.languageID)
    , languageCode(item.language)
    , isGraded(item.isGraded)
    , gradingCompanyID(item.gradingCompanyID)
    , grade(textOrEmpty(item.grade))
    , certificationNumber(textOrEmpty(item.certificationNumber))
    , locationID(item.locationID)
    , page(item.page)
    , slot(item.slot)
    , purchasePrice(priceText(item.purchasePrice, item.purchaseCurrency))
    , purchaseCurrency(textOrEmpty(item.purchaseCurrency))
    , acquiredAt(item.acquiredAt)
    , purchaseSource(textOrEmpty(item.purchaseSource))
    , notes(textOrEmpty(item.notes))
    , isFavorite(item.isFavorite)
    , isForTrade(item.isForTrade)
    , isForSale(item.isForSale)
    , tradeNotes(textOrEmpty(item.tradeNotes))
    , askingPrice(priceText(item.askingPrice, item.purchaseCurrency))
    , saleNotes(textOrEmpty(item.saleNotes))
{
}

// Run this after the constructor, since the finish is not read from the item. The fallback to all
// finishes matches CollectionItemFormText::foilChoices; keep the two in step so the chosen finish
// is one the picker offers.
void CollectionItemDraft::resolveFoilType(const std::vector<CardVariant>& variants)
{
    auto available = availableFoilTypes(variants);
    if (available.empty()) {
        available.assign(allFoilTypes.begin(), allFoilTypes.end());
    }
    const auto isAvailable = [&available](FoilType type) {
        return std::find(available.begin(), available.end(), type) != available.end();
    };
    if (variantID) {
        const auto found = std::find_if(variants.begin(), variants.end(),
                                        [this](const CardVariant& variant) { return variant.id == *variantID; });
        if (found != variants.end()) {
            // A variant whose finish cannot be told, or is not offered, falls through to the
            // default below.
            if (const auto type = foilTypeFromVariant(*found); type && isAvailable(*type)) {
                // The stored variant stays, even when it is not the first of its finish.
                foilType = *type;
                return;
            }
        }
    }
    // The list cannot be empty here, because the fallback above filled it. The variant is
    // reassigned together with the finish so that the two stay matched.
    foilType = available.front();
    variantID = cardVariantID(variants, foilType);
}

CollectionItem CollectionItemDraft::makeItem(const CollectionItemID& id, const std::optional<CollectionItem>& existing,
                                             const std::optional<UUID>& captureID) const
{
    // Read once, so a new copy gets identical creation and update times.
    const auto now = std::chrono::system_clock::now();
    CollectionItem item;
    item.id = id;
    item.cardID = cardID;
    item.cardVariantID = variantID;
    // For example, 0 is saved as 1 and 12000 as 9999.
    item.quantity = std::clamp(quantity, minimumQuantity, maximumQuantity);
    item.conditionID = conditionID;
    item.isGraded = isGraded;
    // An ungraded draft's own grading texts are never saved: a new copy leaves all three fields
    // none, even if something was typed.
    if (isGraded) {
        item.gradingCompanyID = gradingCompanyID;
        item.grade = textOrNone(grade);
        item.certificationNumber = textOrNone(certificationNumber);
    } else if (existing) {
        // Switching a copy to ungraded keeps what was recorded about its grading.
        item.gradingCompanyID = existing->gradingCompanyID;
        item.grade = existing->grade;
        item.certificationNumber = existing->certificationNumber;
    }
    item.language = languageCode;
    item.languageID = languageID;
    item.acquiredAt = acquiredAt;
    item.purchasePrice = parsePrice(purchasePrice);
    item.purchaseCurrency = textOrNone(purchaseCurrency);
    item.purchaseSource = textOrNone(purchaseSource);
    item.locationID = locationID;
    item.binder = std::nullopt;
    item.page = page;
    item.slot = slot;
    item.notes = textOrNone(notes);
    item.isFavorite = isFavorite;
    item.isForTrade = isForTrade;
    item.isForSale = isForSale;
    item.tradeNotes = textOrNone(tradeNotes);
    item.askingPrice = parsePrice(askingPrice);
    item.saleNotes = textOrNone(saleNotes);
    item.createdAt = existing ? existing->createdAt : now;
    item.updatedAt = now;
    // These values are not held in the draft. A field added to CollectionItem but not to the form
    // needs a line here, or each edit resets it to its default.
    if (existing) {
        item.userPhotoImageID = existing->userPhotoImageID;
        item.scannedAt = existing->scannedAt;
        item.estimatedValue = existing->estimatedValue;
        item.priceRefreshedAt = existing->priceRefreshedAt;
        item.manualEstimatedValue = existing->manualEstimatedValue;
        item.manualValueCurrency = existing->manualValueCurrency;
        item.manualValueNotes = existing->manualValueNotes;
        item.manualValueUpdatedAt = existing->manualValueUpdatedAt;
        item.valuationSourcePreference = existing->valuationSourcePreference;
        item.gradedValuationMode = existing->gradedValuationMode;
    } else {
        item.valuationSourcePreference = ItemValuationPreference::automatic;
        item.gradedValuationMode = GradedValuationMode::unavailable;
    }
    // A capture passed in wins over the stored one; without either, the copy has no source
    // capture.
    item.sourceCaptureID = captureID ? captureID : (existing ? existing->sourceCaptureID : std::nullopt);
    return item;
}

std::optional<Decimal> CollectionItemDraft::parsePrice(const std::string& text)
{
    const auto trimmed = Text::trimmedView(text);
    // An empty or blank field means no price, which differs from a typed 0. The caller gets none
    // for unreadable text as well and cannot tell the two apart.
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return Decimal::fromString(trimmed);
}

} // namespace tessavane
