/*
 * Converts a collection export to JSON and back, and writes its text in pieces. One helper builds
 * the document around whatever item list it is given: the full encoder passes all the items, the
 * writer an empty list. The writer then turns the rest of the document into text, cuts it at that
 * empty list and puts the items in one at a time. Decoding goes through a shared array reader, so
 * one bad element fails the whole document.
 */
#include "models/portability/collection_export_document.h"

#include "foundation/json/json_documents.h"
#include "foundation/json/json_fields.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace tessavane::CollectionExportCoding {
namespace {

template <typename Decode> auto decodeArray(const nlohmann::json& object, const char* key, Decode decode)
{
    const auto& array = JSONFields::required(object, key);
    if (!array.is_array()) {
        throw JSONCoding::DecodingError(std::string("Expected an array: ") + key);
    }
    // The element type is whatever `decode` returns. The call inside decltype is never run, so
    // `front` does no harm on an empty array.
    std::vector<decltype(decode(array.front()))> values;
    values.reserve(array.size());
    for (const auto& element : array) {
        values.push_back(decode(element));
    }
    return values;
}

} // namespace

nlohmann::json encode(const CollectionExportLocation& location)
{
    nlohmann::json object{
        {"id", location.id}, {"name", location.name}, {"kind", location.kind}, {"path", location.path}};
    // The parent is the only member that may be absent; `decodeLocation` requires the other four.
    JSONFields::putIfPresent(object, "parentID", location.parentID);
    return object;
}

CollectionExportLocation decodeLocation(const nlohmann::json& object)
{
    // The initializers must keep the order in which the struct declares its members, as C++20
    // demands. They also run in that order, so the first missing member is the one reported.
    return CollectionExportLocation{
        .id = JSONFields::requiredText(object, "id"),
        .parentID = JSONFields::optionalText(object, "parentID"),
        .name = JSONFields::requiredText(object, "name"),
        .kind = JSONFields::requiredText(object, "kind"),
        .path = JSONFields::requiredText(object, "path"),
    };
}

nlohmann::json encode(const CollectionExportWishlistItem& item)
{
    // These three are written unconditionally because `decodeWishlistItem` requires them. A member
    // added here without a matching optional read would make older exports fail to decode.
    nlohmann::json object{{"cardName", item.cardName}, {"setName", item.setName}, {"priority", item.priority}};
    JSONFields::putIfPresent(object, "cardID", item.cardID);
    JSONFields::putIfPresent(object, "provider", item.provider);
    JSONFields::putIfPresent(object, "providerCardID", item.providerCardID);
    JSONFields::putIfPresent(object, "collectorNumber", item.collectorNumber);
    JSONFields::putIfPresent(object, "variantKey", item.variantKey);
    JSONFields::putIfPresent(object, "targetPrice", item.targetPrice);
    JSONFields::putIfPresent(object, "notes", item.notes);
    return object;
}

CollectionExportWishlistItem decodeWishlistItem(const nlohmann::json& object)
{
    return CollectionExportWishlistItem{
        .cardID = JSONFields::optionalText(object, "cardID"),
        .provider = JSONFields::optionalText(object, "provider"),
        .providerCardID = JSONFields::optionalText(object, "providerCardID"),
        .cardName = JSONFields::requiredText(object, "cardName"),
        .setName = JSONFields::requiredText(object, "setName"),
        .collectorNumber = JSONFields::optionalText(object, "collectorNumber"),
        .variantKey = JSONFields::optionalText(object, "variantKey"),
        .priority = JSONFields::requiredText(object, "priority"),
        .targetPrice = JSONFields::optionalText(object, "targetPrice"),
        .notes = JSONFields::optionalText(object, "notes"),
    };
}

namespace {

// Takes the items already encoded, which lets `writeDocumentText` pass an empty list and still get
// the same surrounding members as a full encode.
nlohmann::json encodeAround(const CollectionExportDocument& document, nlohmann::json items)
{
    auto locations = nlohmann::json::array();
    for (const auto& location : document.locations) {
        locations.push_back(encode(location));
    }
    auto wishlist = nlohmann::json::array();
    for (const auto& entry : document.wishlist) {
        wishlist.push_back(encode(entry));
    }
    nlohmann::json object{
        {"format", document.format},
        {"version", document.version},
        {"format_version", document.formatVersion},
        {"exportedAt", document.exportedAt},
        {"appVersion", document.appVersion},
        {"collectionItems", std::move(items)},
        {"locations", std::move(locations)},
        {"wishlist", std::move(wishlist)},
    };
    // An unset list leaves the key out, while a set but empty one writes an empty array, so the
    // two stay distinct in the text.
    if (document.enrichedVariants) {
        auto variants = nlohmann::json::array();
        for (const auto& record : *document.enrichedVariants) {
            variants.push_back(OwnedVariantExportCoding::encode(record));
        }
        object["enrichedVariants"] = std::move(variants);
    }
    return object;
}

} // namespace

nlohmann::json encode(const CollectionExportDocument& document)
{
    auto items = nlohmann::json::array();
    for (const auto& item : document.collectionItems) {
        items.push_back(CollectionExportItemCoding::encode(item));
    }
    return encodeAround(document, std::move(items));
}

CollectionExportDocument decodeDocument(const nlohmann::json& object)
{
    CollectionExportDocument document;
    document.format = JSONFields::requiredText(object, "format");
    document.version = JSONFields::requiredInteger(object, "version");
    document.formatVersion = JSONFields::requiredInteger(object, "format_version");
    document.exportedAt = JSONFields::requiredText(object, "exportedAt");
    document.appVersion = JSONFields::requiredText(object, "appVersion");
    document.collectionItems = decodeArray(object, "collectionItems", CollectionExportItemCoding::decode);
    document.locations = decodeArray(object, "locations", decodeLocation);
    document.wishlist = decodeArray(object, "wishlist", decodeWishlistItem);
    // A null pointer leaves the variants unset instead of turning them into an empty list.
    if (const auto* variants = JSONFields::optional(object, "enrichedVariants")) {
        document.enrichedVariants = OwnedVariantExportCoding::decodeList(*variants);
    }
    return document;
}

void writeDocumentText(const CollectionExportDocument& document, const TextSink& sink)
{
    // The document around an empty list, then the items written into it one by one: a large collection is never
    // one tree of every item, nor one text.
    static constexpr std::size_t pieceBytes = 1 << 20;
    const auto around = JSONCoding::prettyText(encodeAround(document, nlohmann::json::array()));
    // Has to match the layout of `prettyText` exactly, including the two-space indent. The leading
    // line feed ties the match to the start of a line, and as JSON escapes line feeds inside
    // strings, no text value can contain this sequence.
    static constexpr std::string_view emptyList = "\n  \"collectionItems\": []";
    const auto at = around.find(emptyList);
    // With no items the surrounding text is already the complete document.
    if (document.collectionItems.empty()) {
        sink(around);
        return;
    }
    // If the pretty layout ever differs from the marker, the whole document is built at once: more
    // memory, but still complete output.
    if (at == std::string::npos) {
        sink(JSONCoding::prettyText(encode(document)));
        return;
    }
    std::string text;
    // The size is checked only after an item has been added, so a piece can run past 1048576
    // bytes; the extra eighth, 131072 bytes, lets it do so without reallocating in the usual case.
    text.reserve(pieceBytes + pieceBytes / 8);
    text.append(around, 0, at);
    text += "\n  \"collectionItems\": [\n";
    for (std::size_t index = 0; index < document.collectionItems.size(); ++index) {
        // The separator comes before each item but the first, so a new piece may begin with a
        // comma. Pieces are cuts in one text, not documents of their own.
        if (index > 0) {
            text += ",\n";
        }
        // Four spaces is the depth of an element in a top-level list. The item must be laid out
        // just as `prettyText` would do it for the pieces to equal the text of a full encode.
        CollectionExportItemCoding::appendPrettyText(text, document.collectionItems[index], "    ");
        if (text.size() >= pieceBytes) {
            // The buffer is cleared and reused right after this call, so a sink has to use or copy
            // the piece before it returns.
            sink(text);
            text.clear();
        }
    }
    text += "\n  ]";
    // Continues behind the marker, skipping the empty list that the items replaced.
    text.append(around, at + emptyList.size());
    sink(text);
}

std::string documentText(const CollectionExportDocument& document)
{
    std::string text;
    // Joins the pieces again, so the whole text is in memory here; the tree of all the items is
    // still avoided unless the marker was not found.
    writeDocumentText(document, [&text](std::string_view piece) { text += piece; });
    return text;
}

} // namespace tessavane::CollectionExportCoding
