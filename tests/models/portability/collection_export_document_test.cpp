/*
 * Checks the JSON form of a collection export, both as a tree and as text. The text can be written
 * item by item or in pieces, and in either case it must equal the pretty text of the whole encoded
 * tree, byte for byte, which is why the tests compare against that tree instead of stored samples.
 * Further tests cover which keys an item writes, what decoding refuses, and how an item's finish
 * is worked out from its three variant fields and then put into standard form.
 */
#include "foundation/json/json_coding.h"
#include "foundation/json/json_documents.h"
#include "models/portability/collection_export_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Reads the keys from the text itself, since parsing it into nlohmann's default object type would
// sort them and hide the order in which they were written.
std::vector<std::string> keysInTextOrder(const std::string& text)
{
    // The top-level members are the lines indented by exactly two spaces.
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        const auto line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A deeper member is indented by at least four spaces, so its third character is a space
        // and it fails this test. The offset 3 skips the two spaces and the opening quote.
        if (line.starts_with("  \"")) {
            keys.push_back(line.substr(3, line.find('"', 3) - 3));
        }
        // When no line feed is left, start moves to the end of the text so that the loop stops
        // after the last line.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return keys;
}

TEST(CollectionExportDocument, WritesTopLevelKeysSortedAndEnrichedVariantsOnlyWhenGiven)
{
    CollectionExportDocument document;
    document.exportedAt = "2025-03-14T09:26:53.123Z";
    document.appVersion = "1.2.0";
    // The empty lists still get their keys, whereas the unset enrichedVariants leaves no key at
    // all.
    EXPECT_EQ(keysInTextOrder(CollectionExportCoding::documentText(document)),
              (std::vector<std::string>{"appVersion", "collectionItems", "exportedAt", "format", "format_version",
                                        "locations", "version", "wishlist"}));
    document.enrichedVariants = std::vector<OwnedVariantExportRecord>{{.cardID = "card.a/1"}};
    const auto text = CollectionExportCoding::documentText(document);
    EXPECT_EQ(keysInTextOrder(text),
              (std::vector<std::string>{"appVersion", "collectionItems", "enrichedVariants", "exportedAt", "format",
                                        "format_version", "locations", "version", "wishlist"}));
    // The slash in card.a/1 has to come out as \/, which nlohmann's own dump does not do.
    EXPECT_NE(text.find("card.a\\/1"), std::string::npos) << "the system's encoder escapes slashes";
    EXPECT_NE(text.find("\n    "), std::string::npos) << "pretty-printed";
}

// Puts the given text into the card name and the notes, and after a prefix into the provider's
// card ID, so awkward characters are met both at the start of a string and inside one.
CollectionExportItem itemWithEveryField(const std::string& text)
{
    // The quantity is -(2^53 + 1), which a double cannot hold; passing it through one would change
    // its last digit from 3 to 2.
    return CollectionExportItem{
        .internalCardID = "card.a/1",
        .provider = "tcgdex",
        .providerCardID = "base1-" + text,
        .cardName = text,
        .setName = "Base",
        .seriesName = "Base",
        .collectorNumber = "4/102",
        .variantKey = "holo",
        .variantName = "Holofoil",
        .foilType = "holofoil",
        .quantity = -9'007'199'254'740'993,
        .conditionCode = "NM",
        .languageCode = "en",
        .isGraded = true,
        .gradingCompany = "PSA",
        .grade = "9.5",
        .certificationNumber = "0012",
        .purchasePrice = "1234.56",
        .purchaseCurrency = "EUR",
        .purchaseDate = "2024-03-05",
        .locationPath = "Binder > Page 1",
        .locationID = "loc-1",
        .isFavorite = true,
        .isForTrade = false,
        .isForSale = true,
        .askingPrice = "99",
        .notes = text,
        .estimatedValue = "12.5",
        .pricingSource = "tcgplayer",
        .pricingUpdatedAt = "2025-01-01T00:00:00Z",
        .suggestedConditionMin = "LP",
        .suggestedConditionMax = "NM",
        .conditionAnalyzedAt = "2025-01-02T00:00:00Z",
    };
}

TEST(CollectionExportDocument, TextWrittenItemByItemIsTheWholeTreesPrettyText)
{
    CollectionExportDocument document;
    document.exportedAt = "2025-03-14T09:26:53.123Z";
    document.appVersion = "1.2.0";
    document.locations = {{.id = "loc-main", .name = "Main", .kind = "box", .path = "Main"}};
    document.enrichedVariants = std::vector<OwnedVariantExportRecord>{{.cardID = "card.a/1"}};
    // The first card name contains what looks like an empty collectionItems list, and its notes
    // contain what looks like an indented line; both must stay inside their strings. The last two
    // items cover quotes, backslashes and control characters, then UTF-8 sequences of two, three
    // and four bytes.
    const std::vector<CollectionExportItem> kinds{
        {.internalCardID = "card.a/0",
         .cardName = "Mr. Mime \"collectionItems\": []",
         .setName = "Base",
         .seriesName = "Base",
         .notes = "line one\n  line two"},
        {.cardName = "", .setName = "", .seriesName = ""},
        itemWithEveryField("a\"b\\c/d\b\f\n\r\t\x01\x1f\x7f end"),
        itemWithEveryField("Pok\xc3\xa9mon \xe2\x80\x94 \xf0\x9f\x94\xa5/x"),
    };
    // No items, one item and several items differ in brackets and commas: an empty list has
    // nothing between its brackets, and a single item has no separator.
    for (std::size_t count : {0, 1, 4}) {
        document.collectionItems.assign(kinds.begin(), kinds.begin() + static_cast<std::ptrdiff_t>(count));
        EXPECT_EQ(CollectionExportCoding::documentText(document),
                  JSONCoding::prettyText(CollectionExportCoding::encode(document)))
            << count << " items";
    }
    // Text that is not UTF-8 is refused as the tree's writer refuses it.
    document.collectionItems = {itemWithEveryField("bad \xc3\x28")};
    EXPECT_THROW(JSONCoding::prettyText(CollectionExportCoding::encode(document)), nlohmann::json::type_error);
    EXPECT_THROW(CollectionExportCoding::documentText(document), nlohmann::json::type_error);
}

TEST(CollectionExportDocument, TextInPiecesJoinsToTheWholeTreesPrettyText)
{
    CollectionExportDocument document;
    document.exportedAt = "2025-03-14T09:26:53.123Z";
    document.wishlist = {{.cardName = "Mew", .setName = "Promo"}};
    // The item is repeated 5000 times to make the text long enough to leave the writer in more
    // than one piece.
    document.collectionItems.assign(5000, itemWithEveryField("line one\n  line two"));
    std::vector<std::string> pieces;
    // Each piece is copied into a string of its own, so the test does not depend on the view
    // staying valid after the callback returns.
    CollectionExportCoding::writeDocumentText(document,
                                              [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    // With a single piece, the comparison below would say nothing about the places where pieces
    // meet.
    EXPECT_GT(pieces.size(), 1u);
    std::string joined;
    for (const auto& piece : pieces) {
        joined += piece;
    }
    EXPECT_EQ(joined, JSONCoding::prettyText(CollectionExportCoding::encode(document)));
}

TEST(CollectionExportDocument, ItemWithOnlyRequiredFieldsHasEightKeysAndRoundTrips)
{
    // The quantity and the four flags are written even when left at their defaults, while unset
    // optional fields leave out their keys.
    const CollectionExportItem bare{.cardName = "Pikachu", .setName = "Base", .seriesName = "Base"};
    const auto json = CollectionExportItemCoding::encode(bare);
    EXPECT_EQ(json.size(), 8u);
    for (const char* key :
         {"cardName", "setName", "seriesName", "quantity", "isGraded", "isFavorite", "isForTrade", "isForSale"}) {
        EXPECT_TRUE(json.contains(key)) << key;
    }
    auto full = bare;
    full.notes = "line one\nline two";
    full.purchasePrice = "12.5";
    full.locationID = "loc-main";
    EXPECT_EQ(CollectionExportItemCoding::decode(CollectionExportItemCoding::encode(full)), full);
}

TEST(CollectionExportDocument, DecodingNeedsRequiredKeysButNotTheVersions)
{
    CollectionExportDocument document;
    document.collectionItems.push_back({.cardName = "Pikachu"});
    auto json = CollectionExportCoding::encode(document);
    json["format_version"] = 7;
    json["unknownKey"] = true;
    // The version number is passed on as found, and the unknown key does not stop the decoding.
    EXPECT_EQ(CollectionExportCoding::decodeDocument(json).formatVersion, 7);

    // Both broken copies start from the JSON that was just decoded, so the one change made to each
    // accounts for its error.
    auto withoutQuantity = json;
    withoutQuantity["collectionItems"][0].erase("quantity");
    EXPECT_THROW(CollectionExportCoding::decodeDocument(withoutQuantity), JSONCoding::DecodingError);
    auto wrongType = json;
    // Notes may be missing, but when present they must be a string.
    wrongType["collectionItems"][0]["notes"] = 5;
    EXPECT_THROW(CollectionExportCoding::decodeDocument(wrongType), JSONCoding::DecodingError);
}

TEST(CollectionExportDocument, ResolvesTheFinishFromTheFirstFieldThatNamesOne)
{
    using Field = std::optional<std::string>;
    // The foil type is asked first, then the variant key, then the variant name, and a blank or
    // unrecognised value passes the question on. A name has to match as a whole: "1st Edition
    // Holofoil" gives no finish although it contains the word Holofoil.
    const struct {
        Field foilType;
        Field variantKey;
        Field variantName;
        std::optional<FoilType> expected;
    } cases[] = {
        {std::nullopt, "Reverse Holofoil", "Normal", FoilType::reverseHolofoil},
        {" holofoil", std::nullopt, std::nullopt, FoilType::holofoil},
        {"  ", "reverseHolofoil", std::nullopt, FoilType::reverseHolofoil},
        {std::nullopt, "first_edition", "1st Edition Holofoil", std::nullopt},
        {std::nullopt, "promo", "Promo", std::nullopt},
        {"standard", "holo", std::nullopt, FoilType::standard},
    };
    for (const auto& [foilType, variantKey, variantName, expected] : cases) {
        const CollectionExportItem item{.variantKey = variantKey, .variantName = variantName, .foilType = foilType};
        EXPECT_EQ(item.resolvedFoilType(), expected) << foilType.value_or("-") << variantKey.value_or("-");
    }

    const CollectionExportItem reverse{.variantKey = "reverseHolofoil"};
    // One recognised finish rewrites all three fields, each in its own spelling: reverse, Reverse
    // Holofoil and reverse_holofoil.
    const auto canonical = reverse.withCanonicalVariant();
    EXPECT_EQ(canonical.variantKey, "reverse");
    EXPECT_EQ(canonical.variantName, "Reverse Holofoil");
    EXPECT_EQ(canonical.foilType, "reverse_holofoil");
    const CollectionExportItem firstEdition{.variantKey = "first_edition", .variantName = "1st Edition"};
    // Without a recognised finish the item comes back unchanged, so the edition's key and name are
    // not lost.
    EXPECT_EQ(firstEdition.withCanonicalVariant(), firstEdition);
}

} // namespace
} // namespace tessavane
