#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/graded_valuation_mode.h"
#include "models/pricing/item_valuation_preference.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// One owned copy of a catalog card: a collection_items row with the manual-value fields of its
// collection_item_valuations row. `quantity` identical copies share the row.
struct CollectionItem {
    CollectionItemID id;
    CardID cardID;
    std::optional<CardVariantID> cardVariantID;
    std::int64_t quantity = 1;
    std::optional<ConditionID> conditionID;
    bool isGraded = false;
    std::optional<GradingCompanyID> gradingCompanyID;
    std::optional<std::string> grade;
    std::optional<std::string> certificationNumber;
    std::optional<std::string> language;
    std::optional<LanguageID> languageID;
    std::optional<Timestamp> acquiredAt;
    // Per copy.
    std::optional<Decimal> purchasePrice;
    std::optional<std::string> purchaseCurrency;
    std::optional<std::string> purchaseSource;
    // None means unassigned.
    std::optional<LocationID> locationID;
    std::optional<std::string> binder;
    std::optional<std::int64_t> page;
    std::optional<std::int64_t> slot;
    std::optional<std::string> notes;
    // The copy's own flag; the card-level favourite lives in collection_card_flags.
    bool isFavorite = false;
    bool isForTrade = false;
    bool isForSale = false;
    std::optional<std::string> tradeNotes;
    std::optional<Decimal> askingPrice;
    std::optional<std::string> saleNotes;
    std::optional<ImageID> userPhotoImageID;
    std::optional<Timestamp> scannedAt;
    // Automatically refreshed market value per copy.
    std::optional<Decimal> estimatedValue;
    std::optional<Timestamp> priceRefreshedAt;
    Timestamp createdAt{};
    Timestamp updatedAt{};
    // Value per copy entered by the user.
    std::optional<Decimal> manualEstimatedValue;
    std::optional<std::string> manualValueCurrency;
    std::optional<std::string> manualValueNotes;
    std::optional<Timestamp> manualValueUpdatedAt;
    ItemValuationPreference valuationSourcePreference = ItemValuationPreference::automatic;
    GradedValuationMode gradedValuationMode = GradedValuationMode::unavailable;
    // The scan capture the copy came from.
    std::optional<UUID> sourceCaptureID;

    // Only `quantity` changes; `updatedAt` included, everything else stays. No range check.
    CollectionItem replacingQuantity(std::int64_t newQuantity) const;
    // Only `isForTrade` changes; `tradeNotes` and `updatedAt` stay.
    CollectionItem replacingForTrade(bool forTrade) const;
    // Sets (or, with none, removes) the photo reference, takes `scannedAt` when one is given, and stamps
    // `updatedAt` with the current time.
    CollectionItem replacingUserPhoto(const std::optional<ImageID>& imageID,
                                      const std::optional<Timestamp>& scannedAt) const;

    std::size_t hashValue() const;

    friend bool operator==(const CollectionItem&, const CollectionItem&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::CollectionItem> {
    std::size_t operator()(const tessavane::CollectionItem& item) const noexcept { return item.hashValue(); }
};
