/*
 * Parses the price-guide export's JSON text into plain records. A shared helper parses the body,
 * finds the payload array and runs one decoder per element; the public functions supply that
 * decoder. Failures leave as exceptions, so a caller gets the complete list or nothing.
 */
#include "data/providers/pricing/tcgplayer_guide_records.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

namespace tessavane::TCGplayerGuideDocument {
namespace {

template <typename Record, typename Decode>
std::vector<Record> tcgplayerGuideResults(std::string_view body, Decode decode)
{
    const auto document = JSONCoding::parse(body);
    // A reference into the parsed document, which must outlive the loop; the records own their
    // strings, so nothing refers to it after the return.
    const auto& results = JSONFields::required(document, "results");
    if (!results.is_array()) {
        throw JSONCoding::DecodingError("Expected an array: results");
    }
    std::vector<Record> records;
    records.reserve(results.size());
    // The first element that fails to decode ends the whole parse; no element is skipped.
    for (const auto& element : results) {
        records.push_back(decode(element));
    }
    return records;
}

TCGplayerGuideExtendedData tcgplayerGuideExtendedData(const nlohmann::json& object)
{
    // Filled by position, and both fields are strings, so swapping the two reads would still
    // compile.
    return {JSONFields::requiredText(object, "name"), JSONFields::requiredText(object, "value")};
}

} // namespace

std::vector<TCGplayerGuideGroup> groups(std::string_view body)
{
    return tcgplayerGuideResults<TCGplayerGuideGroup>(body, [](const nlohmann::json& object) {
        return TCGplayerGuideGroup{JSONFields::requiredInteger(object, "groupId"),
                                   JSONFields::requiredText(object, "name"),
                                   JSONFields::requiredText(object, "abbreviation")};
    });
}

std::vector<TCGplayerGuideProduct> products(std::string_view body)
{
    return tcgplayerGuideResults<TCGplayerGuideProduct>(body, [](const nlohmann::json& object) {
        TCGplayerGuideProduct product;
        product.productId = JSONFields::requiredInteger(object, "productId");
        product.name = JSONFields::requiredText(object, "name");
        product.url = JSONFields::optionalText(object, "url");
        product.modifiedOn = JSONFields::optionalText(object, "modifiedOn");
        if (const auto* entries = JSONFields::optional(object, "extendedData")) {
            if (!entries->is_array()) {
                throw JSONCoding::DecodingError("Expected an array: extendedData");
            }
            // Engaged before the loop, so an empty array gives a present but empty list, unlike an
            // absent key.
            auto& data = product.extendedData.emplace();
            data.reserve(entries->size());
            for (const auto& entry : *entries) {
                data.push_back(tcgplayerGuideExtendedData(entry));
            }
        }
        return product;
    });
}

std::vector<TCGplayerGuidePrice> prices(std::string_view body)
{
    return tcgplayerGuideResults<TCGplayerGuidePrice>(body, [](const nlohmann::json& object) {
        TCGplayerGuidePrice price;
        price.productId = JSONFields::requiredInteger(object, "productId");
        // The figures stay optional so that a missing price is not mistaken for zero.
        price.lowPrice = JSONFields::optionalNumber(object, "lowPrice");
        price.midPrice = JSONFields::optionalNumber(object, "midPrice");
        price.highPrice = JSONFields::optionalNumber(object, "highPrice");
        price.marketPrice = JSONFields::optionalNumber(object, "marketPrice");
        price.directLowPrice = JSONFields::optionalNumber(object, "directLowPrice");
        // Required because a row is matched to a finish by this name.
        price.subTypeName = JSONFields::requiredText(object, "subTypeName");
        return price;
    });
}

} // namespace tessavane::TCGplayerGuideDocument
