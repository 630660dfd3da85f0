/*
 * Turns one collection item into JSON and back, and settles which finish its text fields name. One
 * encoder builds a JSON tree, while the other appends the same members straight to a string, in
 * sorted key order. The two share no list of keys, so a field added to one has to be added to the
 * other, and to the decoder if it is to be read back. The finish helpers try three text fields in
 * a fixed order, then rewrite all three to agree. Encoding does not call them, so fields are
 * written as they stand.
 */
#include "models/portability/collection_export_item.h"

#include "foundation/json/json_fields.h"
#include "foundation/json/json_string_writer.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// An empty string counts as blank too, since the search then finds nothing. Only these six ASCII
// characters are skipped, so a text holding just a non-breaking space is not blank.
bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos;
}

// Reads one field in two steps, the exact stored name before the looser catalog key, so a text
// both lookups know gets the exact reading. An absent or blank field gives none without reaching
// either lookup.
std::optional<FoilType> foilTypeOfField(const std::optional<std::string>& field)
{
    if (!field || isBlank(*field)) {
        return std::nullopt;
    }
    if (const auto exact = foilTypeFromString(*field)) {
        return exact;
    }
    return foilTypeFromCatalogKey(field);
}

} // namespace

// The views point at string literals, so they stay valid for the whole run.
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
    // Reached only by a value outside the three cases. A new finish would also end up here as
    // "normal" until it gets a case of its own.
    return "normal";
}

std::optional<FoilType> CollectionExportItem::resolvedFoilType() const
{
    // The order is the precedence: a foilType naming the reverse finish wins over a variantKey
    // naming holo. A filled field that names no finish is passed over like a blank one, so unknown
    // text in foilType still lets variantKey decide. The list holds pointers, so no strings are
    // copied.
    for (const auto* field : {&foilType, &variantKey, &variantName}) {
        if (const auto type = foilTypeOfField(*field)) {
            return type;
        }
    }
    return std::nullopt;
}

CollectionExportItem CollectionExportItem::withCanonicalVariant() const&
{
    // The copy is a temporary, so this picks the overload below, which does the work. Calling it
    // on *this directly would choose this same overload again and recurse without end.
    return CollectionExportItem(*this).withCanonicalVariant();
}

CollectionExportItem CollectionExportItem::withCanonicalVariant() &&
{
    // The finish is held by value before the fields it was read from are overwritten. All three
    // change together or none does, so they cannot end up naming different finishes.
    if (const auto type = resolvedFoilType()) {
        variantKey = std::string(canonicalVariantKey(*type));
        variantName = std::string(displayName(*type));
        foilType = std::string(toString(*type));
    }
    // Inside a member function *this is an lvalue, so without the move this would copy every
    // string. The result is a value of its own, and the source item is left moved-from.
    return std::move(*this);
}

namespace CollectionExportItemCoding {

nlohmann::json encode(const CollectionExportItem& item)
{
    // Each entry is a pair starting with a string, which is what makes the library read the list
    // as an object rather than an array.
    nlohmann::json object{
        {"cardName", item.cardName},     {"setName", item.setName},     {"seriesName", item.seriesName},
        {"quantity", item.quantity},     {"isGraded", item.isGraded},   {"isFavorite", item.isFavorite},
        {"isForTrade", item.isForTrade}, {"isForSale", item.isForSale},
    };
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

namespace {

// Members in the byte order of their keys, each on its line, as a sorted tree's two-space pretty text has them.
class PrettyMembers {
public:
    // Keeps a reference to the text and a view of the indent, so both must outlive this object.
    PrettyMembers(std::string& text, std::string_view indent)
        : m_text(text)
        , m_indent(indent)
    {
    }

    void text(std::string_view key, std::string_view value)
    {
        begin(key);
        JSONCoding::appendString(m_text, value);
    }
    void optional(std::string_view key, const std::optional<std::string>& value)
    {
        // Presence decides, not content: an empty string is still written. A skipped member never
        // reaches begin, so it leaves no stray comma or line.
        if (value) {
            text(key, *value);
        }
    }
    void number(std::string_view key, std::int64_t value)
    {
        begin(key);
        m_text += std::to_string(value);
    }
    void boolean(std::string_view key, bool value)
    {
        begin(key);
        m_text += value ? "true" : "false";
    }

private:
    void begin(std::string_view key)
    {
        // The comma goes in front of each later member instead of behind each one, because whether
        // another follows is not known yet. With a four-space indent, the first member starts on a
        // new line after six spaces, and the second is preceded by ",\n" and the same six.
        m_text += m_first ? "\n" : ",\n";
        m_first = false;
        m_text += m_indent;
        m_text += "  ";
        JSONCoding::appendString(m_text, key);
        m_text += ": ";
    }

    std::string& m_text;
    std::string_view m_indent;
    bool m_first = true;
};

} // namespace

// The calls must stay in byte order of the keys, as nothing here sorts them. Capitals come before
// small letters, so "locationID" precedes "locationPath", and "suggestedConditionMax" precedes
// "suggestedConditionMin". If a string throws, what was appended before it stays in the text.
void appendPrettyText(std::string& text, const CollectionExportItem& item, std::string_view indent)
{
    text += indent;
    text += '{';
    PrettyMembers members(text, indent);
    members.optional("askingPrice", item.askingPrice);
    members.text("cardName", item.cardName);
    members.optional("certificationNumber", item.certificationNumber);
    members.optional("collectorNumber", item.collectorNumber);
    members.optional("conditionAnalyzedAt", item.conditionAnalyzedAt);
    members.optional("conditionCode", item.conditionCode);
    members.optional("estimatedValue", item.estimatedValue);
    members.optional("foilType", item.foilType);
    members.optional("grade", item.grade);
    members.optional("gradingCompany", item.gradingCompany);
    members.optional("internalCardID", item.internalCardID);
    members.boolean("isFavorite", item.isFavorite);
    members.boolean("isForSale", item.isForSale);
    members.boolean("isForTrade", item.isForTrade);
    members.boolean("isGraded", item.isGraded);
    members.optional("languageCode", item.languageCode);
    members.optional("locationID", item.locationID);
    members.optional("locationPath", item.locationPath);
    members.optional("notes", item.notes);
    members.optional("pricingSource", item.pricingSource);
    members.optional("pricingUpdatedAt", item.pricingUpdatedAt);
    members.optional("provider", item.provider);
    members.optional("providerCardID", item.providerCardID);
    members.optional("purchaseCurrency", item.purchaseCurrency);
    members.optional("purchaseDate", item.purchaseDate);
    members.optional("purchasePrice", item.purchasePrice);
    members.number("quantity", item.quantity);
    members.text("seriesName", item.seriesName);
    members.text("setName", item.setName);
    members.optional("suggestedConditionMax", item.suggestedConditionMax);
    members.optional("suggestedConditionMin", item.suggestedConditionMin);
    members.optional("variantKey", item.variantKey);
    members.optional("variantName", item.variantName);
    // The required members are always written, so this line break always follows a member and the
    // object is never an empty pair of braces. No comma or line break follows the closing brace;
    // separating items is left to the caller.
    text += '\n';
    text += indent;
    text += '}';
}

CollectionExportItem decode(const nlohmann::json& object)
{
    // Designated initializers must follow the order of the struct's declaration, and they run in
    // that order, so of several faults the first declared is the one thrown. A missing "quantity"
    // is an error and does not fall back to the struct's default of 1. The reader-only members are
    // not named here and keep their defaults.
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
