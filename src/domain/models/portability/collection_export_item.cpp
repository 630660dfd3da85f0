/*
 * Works out the foil type of an exported collection item, brings its variant fields into one
 * common form and converts the item to and from JSON. The foil type may be told by any of three
 * text fields, which are tried in a fixed order. The JSON functions are a pair: the keys that
 * encode() writes are the ones decode() looks up, so a key has to change in both, and a changed
 * key no longer matches files already exported.
 */
#include "domain/models/portability/collection_export_item.h"

#include "foundation/json/json_fields.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// True for an empty text too, as it has no character outside the set.
bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos;
}

// An absent or blank field gives no type, which lets the caller go on to the next field.
std::optional<FoilType> foilTypeOfField(const std::optional<std::string>& field)
{
    if (!field || isBlank(*field)) {
        return std::nullopt;
    }
    // The exact spelling is tried before the catalog's keys, so a text that both would know is
    // decided by the first.
    if (const auto exact = foilTypeFromString(*field)) {
        return exact;
    }
    return foilTypeFromCatalogKey(field);
}

} // namespace

// One key for each type, so that items whose variants were spelled differently can be compared by
// key.
std::string_view canonicalVariantKey(FoilType type)
{
    switch (type) {
    case FoilType::standard:
        return "normal";
    case FoilType::holofoil:
        return "holo";
    case FoilType::reverseHolofoil:
        return "reverse";
    }
    // Reached just by a value outside the enum, as the switch returns for the listed types.
    return "normal";
}

std::optional<FoilType> CollectionExportItem::resolvedFoilType() const
{
    // The most specific field comes first and the first recognised one wins. A field with unknown
    // text does not end the search: with a blank foilType and an unknown variantKey, variantName
    // still decides. The loop holds pointers, so no text is copied.
    for (const auto* field : {&foilType, &variantKey, &variantName}) {
        if (const auto type = foilTypeOfField(*field)) {
            return type;
        }
    }
    return std::nullopt;
}

// Leaves this item alone and changes a copy. The copy is a temporary, so the call picks the
// overload for rvalues below; calling it on *this would pick this overload again without end.
CollectionExportItem CollectionExportItem::withCanonicalVariant() const&
{
    return CollectionExportItem(*this).withCanonicalVariant();
}

CollectionExportItem CollectionExportItem::withCanonicalVariant() &&
{
    // The type is worked out before the three fields it was read from are overwritten. Without a
    // recognised type the item comes back as it was, its own variant texts included.
    if (const auto type = resolvedFoilType()) {
        variantKey = std::string(canonicalVariantKey(*type));
        variantName = std::string(displayName(*type));
        foilType = std::string(toString(*type));
    }
    // Within the method *this is an lvalue, so without the move the whole item would be copied.
    return std::move(*this);
}

namespace CollectionExportItemCoding {

// The texts, the quantity and the flags listed first are written for each item, because decode()
// requires them. Provider and location ID are kept here, while the CSV layouts have no column for
// them.
nlohmann::json encode(const CollectionExportItem& item)
{
    nlohmann::json object{
        {"cardName", item.cardName},     {"setName", item.setName},     {"seriesName", item.seriesName},
        {"quantity", item.quantity},     {"isGraded", item.isGraded},   {"isFavorite", item.isFavorite},
        {"isForTrade", item.isForTrade}, {"isForSale", item.isForSale},
    };
    // From here on the fields are optional, and one without a value adds no key.
    JSONFields::putIfPresent(object, "internalCardID", item.internalCardID);
    JSONFields::putIfPresent(object, "provider", item.provider);
    JSONFields::putIfPresent(object, "providerCardID", item.providerCardID);
    JSONFields::putIfPresent(object, "collectorNumber", item.collectorNumber);
    JSONFields::putIfPresent(object, "variantKey", item.variantKey);
    JSONFields::putIfPresent(object, "variantName", item.variantName);
    JSONFields::putIfPresent(object, "foilType", item.foilType);
    JSONFields::putIfPresent(object, "conditionCode", item.conditionCode);
    JSONFields::putIfPresent(object, "languageCode", item.languageCode);
    JSONFields::putIfPresent(object, "gradingCompany", item.gradingCompany);
    JSONFields::putIfPresent(object, "grade", item.grade);
    JSONFields::putIfPresent(object, "certificationNumber", item.certificationNumber);
    JSONFields::putIfPresent(object, "purchasePrice", item.purchasePrice);
    JSONFields::putIfPresent(object, "purchaseCurrency", item.purchaseCurrency);
    JSONFields::putIfPresent(object, "purchaseDate", item.purchaseDate);
    JSONFields::putIfPresent(object, "locationPath", item.locationPath);
    JSONFields::putIfPresent(object, "locationID", item.locationID);
    JSONFields::putIfPresent(object, "askingPrice", item.askingPrice);
    JSONFields::putIfPresent(object, "notes", item.notes);
    JSONFields::putIfPresent(object, "estimatedValue", item.estimatedValue);
    JSONFields::putIfPresent(object, "pricingSource", item.pricingSource);
    JSONFields::putIfPresent(object, "pricingUpdatedAt", item.pricingUpdatedAt);
    JSONFields::putIfPresent(object, "suggestedConditionMin", item.suggestedConditionMin);
    JSONFields::putIfPresent(object, "suggestedConditionMax", item.suggestedConditionMax);
    JSONFields::putIfPresent(object, "conditionAnalyzedAt", item.conditionAnalyzedAt);
    return object;
}

// Counterpart of encode(), also used by the import reader for the items of a JSON file. Values are
// taken over as they stand; foil types are not brought into the common form here.
CollectionExportItem decode(const nlohmann::json& object)
{
    // Designated initializers have to follow the order in which the struct declares its members,
    // so a new field goes in at its place there.
    return CollectionExportItem{
        .internalCardID = JSONFields::optionalText(object, "internalCardID"),
        .provider = JSONFields::optionalText(object, "provider"),
        .providerCardID = JSONFields::optionalText(object, "providerCardID"),
        .cardName = JSONFields::requiredText(object, "cardName"),
        .setName = JSONFields::requiredText(object, "setName"),
        .seriesName = JSONFields::requiredText(object, "seriesName"),
        .collectorNumber = JSONFields::optionalText(object, "collectorNumber"),
        .variantKey = JSONFields::optionalText(object, "variantKey"),
        .variantName = JSONFields::optionalText(object, "variantName"),
        .foilType = JSONFields::optionalText(object, "foilType"),
        .quantity = JSONFields::requiredInteger(object, "quantity"),
        .conditionCode = JSONFields::optionalText(object, "conditionCode"),
        .languageCode = JSONFields::optionalText(object, "languageCode"),
        .isGraded = JSONFields::requiredBoolean(object, "isGraded"),
        .gradingCompany = JSONFields::optionalText(object, "gradingCompany"),
        .grade = JSONFields::optionalText(object, "grade"),
        .certificationNumber = JSONFields::optionalText(object, "certificationNumber"),
        .purchasePrice = JSONFields::optionalText(object, "purchasePrice"),
        .purchaseCurrency = JSONFields::optionalText(object, "purchaseCurrency"),
        .purchaseDate = JSONFields::optionalText(object, "purchaseDate"),
        .locationPath = JSONFields::optionalText(object, "locationPath"),
        .locationID = JSONFields::optionalText(object, "locationID"),
        .isFavorite = JSONFields::requiredBoolean(object, "isFavorite"),
        .isForTrade = JSONFields::requiredBoolean(object, "isForTrade"),
        .isForSale = JSONFields::requiredBoolean(object, "isForSale"),
        .askingPrice = JSONFields::optionalText(object, "askingPrice"),
        .notes = JSONFields::optionalText(object, "notes"),
        .estimatedValue = JSONFields::optionalText(object, "estimatedValue"),
        .pricingSource = JSONFields::optionalText(object, "pricingSource"),
        .pricingUpdatedAt = JSONFields::optionalText(object, "pricingUpdatedAt"),
        .suggestedConditionMin = JSONFields::optionalText(object, "suggestedConditionMin"),
        .suggestedConditionMax = JSONFields::optionalText(object, "suggestedConditionMax"),
        .conditionAnalyzedAt = JSONFields::optionalText(object, "conditionAnalyzedAt"),
    };
}

} // namespace CollectionExportItemCoding

} // namespace tessavane
