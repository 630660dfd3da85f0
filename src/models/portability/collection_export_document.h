#pragma once

#include "foundation/ids/typed_id.h"
#include "models/owned_variants/owned_variant_export_record.h"
#include "models/portability/collection_export_item.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessavane {

// One storage location of a whole-collection export.
struct CollectionExportLocation {
    std::string id;
    std::optional<std::string> parentID;
    std::string name;
    // The location kind's stored text ("case" for a storage case).
    std::string kind;
    // Names from the top level down, joined by " > ".
    std::string path;

    friend bool operator==(const CollectionExportLocation&, const CollectionExportLocation&) = default;
};

// One wishlist entry of an export.
struct CollectionExportWishlistItem {
    std::optional<std::string> cardID;
    std::optional<std::string> provider;
    std::optional<std::string> providerCardID;
    std::string cardName;
    std::string setName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> variantKey;
    std::string priority = "medium";
    std::optional<std::string> targetPrice;
    std::optional<std::string> notes;

    friend bool operator==(const CollectionExportWishlistItem&, const CollectionExportWishlistItem&) = default;
};

// What an export covers.
struct CollectionExportMode {
    struct FullCollection {
        friend bool operator==(const FullCollection&, const FullCollection&) = default;
    };
    struct TradeList {
        friend bool operator==(const TradeList&, const TradeList&) = default;
    };
    struct SaleList {
        friend bool operator==(const SaleList&, const SaleList&) = default;
    };
    struct WishlistEntries {
        friend bool operator==(const WishlistEntries&, const WishlistEntries&) = default;
    };
    struct SelectedItems {
        std::vector<CollectionItemID> ids;
        friend bool operator==(const SelectedItems&, const SelectedItems&) = default;
    };
    struct SetChecklist {
        SetID setID;
        friend bool operator==(const SetChecklist&, const SetChecklist&) = default;
    };

    std::variant<FullCollection, TradeList, SaleList, WishlistEntries, SelectedItems, SetChecklist> value;

    static CollectionExportMode fullCollection() { return {FullCollection{}}; }
    static CollectionExportMode tradeList() { return {TradeList{}}; }
    static CollectionExportMode saleList() { return {SaleList{}}; }
    static CollectionExportMode wishlistEntries() { return {WishlistEntries{}}; }
    static CollectionExportMode selectedItems(std::vector<CollectionItemID> ids)
    {
        return {SelectedItems{std::move(ids)}};
    }
    static CollectionExportMode setChecklist(SetID setID) { return {SetChecklist{std::move(setID)}}; }

    template <typename Case> bool is() const { return std::holds_alternative<Case>(value); }
    // The trade and sale lists leave out what a collector keeps private (purchase, location, notes).
    bool isShareableList() const { return is<TradeList>() || is<SaleList>(); }

    friend bool operator==(const CollectionExportMode&, const CollectionExportMode&) = default;
};

// The JSON document of a collection export.
struct CollectionExportDocument {
    static constexpr const char* formatName = "tessavane-collection";

    std::string format = formatName;
    std::int64_t version = 1;
    std::int64_t formatVersion = 1;
    std::string exportedAt;
    std::string appVersion;
    std::vector<CollectionExportItem> collectionItems;
    std::vector<CollectionExportLocation> locations;
    std::vector<CollectionExportWishlistItem> wishlist;
    std::optional<std::vector<OwnedVariantExportRecord>> enrichedVariants;

    friend bool operator==(const CollectionExportDocument&, const CollectionExportDocument&) = default;
};

namespace CollectionExportCoding {

nlohmann::json encode(const CollectionExportLocation& location);
CollectionExportLocation decodeLocation(const nlohmann::json& object);
nlohmann::json encode(const CollectionExportWishlistItem& item);
CollectionExportWishlistItem decodeWishlistItem(const nlohmann::json& object);
nlohmann::json encode(const CollectionExportDocument& document);
// Throws JSONCoding::DecodingError for a missing required key or a value of the wrong type; the format and versions
// are not checked here.
CollectionExportDocument decodeDocument(const nlohmann::json& object);
// Pretty-printed with sorted keys, "/" escaped as the system's encoder writes it.
std::string documentText(const CollectionExportDocument& document);
using TextSink = std::function<void(std::string_view)>;
// documentText's text handed to `sink` in consecutive pieces of about a mebibyte, so it is never held whole.
void writeDocumentText(const CollectionExportDocument& document, const TextSink& sink);

} // namespace CollectionExportCoding

} // namespace tessavane
