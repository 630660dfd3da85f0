#pragma once

#include "models/catalog/card_variant.h"
#include "models/catalog/foil_type.h"
#include "models/collection/collection_item.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The editable state of one owned copy in the add and edit forms: prices and notes as typed.
struct CollectionItemDraft {
    CardID cardID;
    std::optional<CardVariantID> variantID;
    FoilType foilType = FoilType::standard;
    // As entered; makeItem clamps it.
    std::int64_t quantity = 1;
    std::optional<ConditionID> conditionID;
    std::optional<LanguageID> languageID;
    // Shown and stored as the item's language text.
    std::optional<std::string> languageCode;
    bool isGraded = false;
    std::optional<GradingCompanyID> gradingCompanyID;
    std::string grade;
    std::string certificationNumber;
    std::optional<LocationID> locationID;
    std::optional<std::int64_t> page;
    std::optional<std::int64_t> slot;
    std::string purchasePrice;
    std::string purchaseCurrency;
    std::optional<Timestamp> acquiredAt;
    std::string purchaseSource;
    std::string notes;
    bool isFavorite = false;
    bool isForTrade = false;
    bool isForSale = false;
    std::string tradeNotes;
    std::string askingPrice;
    std::string saleNotes;

    static constexpr std::int64_t minimumQuantity = 1;
    static constexpr std::int64_t maximumQuantity = 9999;

    CollectionItemDraft() = default;
    // The draft of a stored copy; the foil type starts as standard until resolveFoilType runs. Its prices show the
    // purchase currency's decimals ("12.50" for 12.5 dollars).
    explicit CollectionItemDraft(const CollectionItem& item);

    // Picks the finish and variant that match the card's variants. The draft's variant stays when it is one of the
    // card's variants and its finish is offered; otherwise the first variant of the first offered finish.
    void resolveFoilType(const std::vector<CardVariant>& variants);

    // The copy to save. Prices that do not read as a number become none; empty texts become none (blank texts stay);
    // an ungraded draft keeps `existing`'s grading fields; everything the form does not edit comes from `existing`.
    CollectionItem makeItem(const CollectionItemID& id, const std::optional<CollectionItem>& existing,
                            const std::optional<UUID>& sourceCaptureID) const;

    // A price as typed: a point as the decimal separator whatever the locale, no grouping, no currency. Blanks around
    // the number are ignored; anything else after it makes the text unreadable.
    static std::optional<Decimal> parsePrice(const std::string& text);

    friend bool operator==(const CollectionItemDraft&, const CollectionItemDraft&) = default;
};

} // namespace tessavane
