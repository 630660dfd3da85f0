/*
 * Follows a collection item into an editable draft and back. A draft starts empty or from a stored
 * item, is edited through its members, and becomes an item again in makeItem, which takes the id,
 * the stored item if there is one, and an optional capture id. What the draft does not edit has to
 * come from the stored item, so leaving that argument out means building a new copy. Prices are
 * held as text in the draft and parsed on the way back. A separate step matches the draft's
 * variant and finish to the variants on offer.
 */
#include "models/collection/collection_item_draft.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

Decimal collectionItemDraftDecimal(const char* text)
{
    return *Decimal::fromString(text);
}

// Most fields are filled and the times all differ, so a field that gets lost or mixed up on the
// way through a draft shows in the full comparison further down.
CollectionItem storedGradedItem()
{
    CollectionItem item;
    item.id = CollectionItemID("item-1");
    item.cardID = CardID("card.base1-4");
    item.cardVariantID = CardVariantID("variant-holo");
    item.quantity = 3;
    item.isGraded = true;
    item.gradingCompanyID = GradingCompanyID("grade-psa");
    item.grade = "9";
    item.certificationNumber = "12345678";
    item.language = "en";
    item.languageID = LanguageID("lang-en");
    item.purchasePrice = collectionItemDraftDecimal("12.5");
    item.purchaseCurrency = "USD";
    item.binder = "Red binder";
    // Blanks only, and deliberately not empty: the round trip must return them unchanged, which
    // would fail if texts were trimmed.
    item.notes = "  ";
    item.askingPrice = collectionItemDraftDecimal("40");
    item.userPhotoImageID = ImageID("photo-1");
    item.scannedAt = Timestamp(300s);
    item.estimatedValue = collectionItemDraftDecimal("35.1");
    item.priceRefreshedAt = Timestamp(400s);
    item.createdAt = Timestamp(100s);
    item.updatedAt = Timestamp(200s);
    item.manualEstimatedValue = collectionItemDraftDecimal("50");
    item.manualValueCurrency = "EUR";
    item.manualValueNotes = "shop quote";
    item.manualValueUpdatedAt = Timestamp(250s);
    item.valuationSourcePreference = ItemValuationPreference::manual;
    item.gradedValuationMode = GradedValuationMode::gradedProvider;
    item.sourceCaptureID = UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    return item;
}

CardVariant collectionItemDraftVariant(const char* id, const char* key)
{
    CardVariant cardVariant;
    cardVariant.id = CardVariantID(id);
    // The key is what resolveFoilType reads the finish from: "normal" leads to standard,
    // "holofoil" to holofoil, and "1stEdition" to no finish.
    cardVariant.providerVariantKey = key;
    return cardVariant;
}

TEST(CollectionItemDraftTest, QuantityIsClampedToTheFormsRange)
{
    // The range is 1 to 9999 at both ends. The draft itself holds the entered number as it is,
    // 10000 for instance, and makeItem brings it down to 9999.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 1}, {-5, 1}, {1, 1}, {9999, 9999}, {10000, 9999}};
    for (const auto& [entered, saved] : cases) {
        CollectionItemDraft draft;
        draft.quantity = entered;
        EXPECT_EQ(draft.makeItem(CollectionItemID("new"), std::nullopt, std::nullopt).quantity, saved) << entered;
    }
}

TEST(CollectionItemDraftTest, PriceTextsReadWithAPointWhateverTheirForm)
{
    struct Case {
        const char* text;
        std::optional<Decimal> price;
    };
    // The whole text has to be a number with a decimal point. "12,50" gives no price, where
    // dropping the comma would have made it 1250, and "5 USD" is not cut down to 5. Blanks around
    // a number are ignored, and a blank text means no price.
    const Case cases[] = {
        {"", std::nullopt},
        {"12.50", collectionItemDraftDecimal("12.5")},
        {"12,50", std::nullopt},
        {"1,200.00", std::nullopt},
        {"5 USD", std::nullopt},
        {"$5", std::nullopt},
        {"abc", std::nullopt},
        {"0.125", collectionItemDraftDecimal("0.125")},
        {" 7 ", collectionItemDraftDecimal("7")},
        {"   ", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CollectionItemDraft::parsePrice(testCase.text), testCase.price) << '"' << testCase.text << '"';
    }
}

TEST(CollectionItemDraftTest, DraftOfAStoredItemRoundTripsItsEditableFields)
{
    const auto stored = storedGradedItem();
    const CollectionItemDraft draft(stored);
    // The stored 12.5 is shown with two decimals and must still parse back to an equal amount.
    EXPECT_EQ(draft.purchasePrice, "12.50");
    EXPECT_EQ(draft.askingPrice, "40.00");
    // The item holds a variant id but no finish, so the draft begins at standard even for
    // "variant-holo". resolveFoilType sets the finish once the list of variants is at hand.
    EXPECT_EQ(draft.foilType, FoilType::standard);
    EXPECT_EQ(draft.languageCode, "en");
    EXPECT_EQ(draft.tradeNotes, "");

    const auto saved = draft.makeItem(stored.id, stored, std::nullopt);
    // Just two differences from the stored item are allowed: the binder is dropped and the update
    // time is new. Comparing whole items also covers what the draft never shows, such as the photo
    // and the creation time.
    auto expected = stored;
    expected.binder = std::nullopt;
    expected.updatedAt = saved.updatedAt;
    EXPECT_EQ(saved, expected);
    // Needed in addition to the comparison above, which took updatedAt from the result and so
    // cannot notice a time that was not renewed.
    EXPECT_GT(saved.updatedAt, stored.updatedAt);
}

TEST(CollectionItemDraftTest, PricesOfAStoredItemShowItsCurrencysDecimals)
{
    const struct {
        std::optional<std::string> currency;
        const char* price;
        // USD shows 12.5 as "12.50", JPY shows 1200 without decimals, and an item without a
        // currency falls back to two. The asking price follows the purchase currency too.
        const char* shown;
    } cases[] = {{"USD", "12.5", "12.50"}, {"JPY", "1200", "1200"}, {std::nullopt, "3", "3.00"}};
    for (const auto& testCase : cases) {
        CollectionItem item;
        item.purchaseCurrency = testCase.currency;
        item.purchasePrice = collectionItemDraftDecimal(testCase.price);
        item.askingPrice = collectionItemDraftDecimal(testCase.price);
        const CollectionItemDraft draft(item);
        EXPECT_EQ(draft.purchasePrice, testCase.shown) << testCase.price;
        EXPECT_EQ(draft.askingPrice, testCase.shown) << testCase.price;
        EXPECT_EQ(draft.makeItem(item.id, item, std::nullopt).purchasePrice, item.purchasePrice);
    }
}

TEST(CollectionItemDraftTest, UngradingKeepsGradingFieldsOfTheStoredItemOnly)
{
    // The grading inputs are cleared along with the flag, yet the stored company, grade and
    // certificate must win. Unsetting the flag by mistake therefore loses no data.
    auto draft = CollectionItemDraft(storedGradedItem());
    draft.isGraded = false;
    draft.gradingCompanyID = std::nullopt;
    draft.grade = "";
    const auto edited = draft.makeItem(CollectionItemID("item-1"), storedGradedItem(), std::nullopt);
    EXPECT_FALSE(edited.isGraded);
    EXPECT_EQ(edited.gradingCompanyID, GradingCompanyID("grade-psa"));
    EXPECT_EQ(edited.grade, "9");
    EXPECT_EQ(edited.certificationNumber, "12345678");

    // isGraded is left at its default here. With no stored item to fall back on, the entered
    // company and grade are dropped instead of being saved on an ungraded copy.
    CollectionItemDraft fresh;
    fresh.gradingCompanyID = GradingCompanyID("grade-psa");
    fresh.grade = "10";
    const auto added = fresh.makeItem(CollectionItemID("new"), std::nullopt, std::nullopt);
    EXPECT_FALSE(added.gradingCompanyID);
    EXPECT_FALSE(added.grade);
    EXPECT_FALSE(added.certificationNumber);
}

// An empty text becomes a missing value, but " " and "\t" are stored as typed. The test is for
// emptiness, not for blank content.
TEST(CollectionItemDraftTest, GradedDraftStoresEmptyTextsAsMissingAndKeepsBlanks)
{
    CollectionItemDraft draft;
    draft.isGraded = true;
    draft.gradingCompanyID = GradingCompanyID("grade-cgc");
    draft.grade = "";
    draft.certificationNumber = " ";
    draft.notes = "";
    draft.saleNotes = "\t";
    const auto item = draft.makeItem(CollectionItemID("new"), std::nullopt, std::nullopt);
    EXPECT_FALSE(item.grade);
    EXPECT_EQ(item.certificationNumber, " ");
    EXPECT_FALSE(item.notes);
    EXPECT_EQ(item.saleNotes, "\t");
}

TEST(CollectionItemDraftTest, NewItemGetsDefaultValuationAndFreshTimes)
{
    // Read before the item is made, which gives a lower limit for createdAt without fixing the
    // clock.
    const auto before = std::chrono::system_clock::now();
    const auto capture = UUID::random();
    const auto item = CollectionItemDraft().makeItem(CollectionItemID("new"), std::nullopt, capture);
    EXPECT_EQ(item.valuationSourcePreference, ItemValuationPreference::automatic);
    EXPECT_EQ(item.gradedValuationMode, GradedValuationMode::unavailable);
    EXPECT_GE(item.createdAt, before);
    // Equality calls for one clock reading shared by both times; two readings could differ by a
    // tick.
    EXPECT_EQ(item.createdAt, item.updatedAt);
    EXPECT_EQ(item.sourceCaptureID, capture);
    EXPECT_FALSE(item.userPhotoImageID);
}

TEST(CollectionItemDraftTest, GivenCaptureReplacesTheStoredOne)
{
    const auto stored = storedGradedItem();
    const CollectionItemDraft draft(stored);
    // Without a new capture the stored id must survive, so an ordinary edit does not cut the link.
    // A given id takes precedence over it.
    EXPECT_EQ(draft.makeItem(stored.id, stored, std::nullopt).sourceCaptureID, stored.sourceCaptureID);
    const auto capture = UUID::random();
    EXPECT_EQ(draft.makeItem(stored.id, stored, capture).sourceCaptureID, capture);
}

TEST(CollectionItemDraftTest, ResolveFoilTypeKeepsAStoredVariantOfAnOfferedFinish)
{
    struct Case {
        const char* name;
        std::vector<CardVariant> variants;
        std::optional<CardVariantID> draftVariant;
        FoilType foilType;
        std::optional<CardVariantID> variantID;
    };
    // A variant that is on offer keeps its place and sets the finish, even when an earlier one has
    // the same finish: B stays although A is holofoil too. With the unknown "Z" or no variant the
    // result is A. If no variant has a finish, the id is cleared although "A" is in the list, and
    // the finish becomes standard.
    const Case cases[] = {
        {"no variants", {}, CardVariantID("gone"), FoilType::standard, std::nullopt},
        {"draft on its own finish",
         {collectionItemDraftVariant("A", "reverseHolofoil"), collectionItemDraftVariant("B", "holofoil")},
         CardVariantID("B"),
         FoilType::holofoil,
         CardVariantID("B")},
        {"second variant of its finish stays",
         {collectionItemDraftVariant("A", "holofoil"), collectionItemDraftVariant("B", "holofoil")},
         CardVariantID("B"),
         FoilType::holofoil,
         CardVariantID("B")},
        {"unknown draft variant",
         {collectionItemDraftVariant("A", "reverseHolofoil"), collectionItemDraftVariant("B", "holofoil")},
         CardVariantID("Z"),
         FoilType::reverseHolofoil,
         CardVariantID("A")},
        {"no draft variant",
         {collectionItemDraftVariant("A", "normal")},
         std::nullopt,
         FoilType::standard,
         CardVariantID("A")},
        {"variants without finishes",
         {collectionItemDraftVariant("A", "1stEdition")},
         CardVariantID("A"),
         FoilType::standard,
         std::nullopt},
    };
    for (const auto& testCase : cases) {
        CollectionItemDraft draft;
        // Starts from a finish other than the default, so the cases that expect standard prove
        // that the call sets it and does not merely leave it alone.
        draft.foilType = FoilType::reverseHolofoil;
        draft.variantID = testCase.draftVariant;
        draft.resolveFoilType(testCase.variants);
        EXPECT_EQ(draft.foilType, testCase.foilType) << testCase.name;
        EXPECT_EQ(draft.variantID, testCase.variantID) << testCase.name;
    }
}

} // namespace
} // namespace tessavane
