/*
 * Compares an old and an edited copy of a collection item and checks which field names come back,
 * and in which order. A table of small edits is applied to one base item, and separate tests cover
 * accented text and a missing old version. The order of the names belongs to the function's
 * result, so the lists are compared as they stand and never sorted.
 */
#include "data/stores/collection/collection_edit_changed_fields.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Names = std::vector<std::string>;

// Each call builds an equal item, which lets the tests use one call as the old version and another
// as the start of the edit. The fields set here are those that the cases remove or set to an equal
// value.
CollectionItem baseItem()
{
    CollectionItem item;
    item.id = CollectionItemID("item");
    item.cardID = CardID("card");
    item.notes = "sleeved";
    item.locationID = LocationID("loc-main");
    item.purchasePrice = Decimal::fromString("2.50");
    // A fixed day keeps two calls equal; the current time would make scannedAt differ between
    // them.
    item.scannedAt = std::chrono::sys_days{std::chrono::year{2025} / 3 / 1};
    return item;
}

TEST(CollectionEditChangedFieldsTest, NamesEachChangedFieldInFixedOrder)
{
    struct Case {
        const char* label;
        std::function<void(CollectionItem&)> edit;
        Names expected;
    };
    // Some cases are less plain than their labels. Setting the variant alone yields two names,
    // variantID and foilType. Taking away the notes "sleeved" is a change, while an empty grade on
    // an item without a grade is none. A price of 2.5000 equals the base price of 2.50, so
    // trailing zeros do not count.
    const Case cases[] = {
        {"nothing", [](CollectionItem&) {}, {}},
        {"variant", [](CollectionItem& i) { i.cardVariantID = CardVariantID("v"); }, {"variantID", "foilType"}},
        {"location and grade",
         [](CollectionItem& i) {
             // The grade is set before the location, yet locationID is expected first: the order
             // comes from the function, not from the edit.
             i.grade = "9";
             i.locationID = LocationID("loc-box");
         },
         {"locationID", "grade"}},
        {"location removed", [](CollectionItem& i) { i.locationID.reset(); }, {"locationID"}},
        {"empty notes equal none", [](CollectionItem& i) { i.notes.reset(); }, {"notes"}},
        {"empty grade is no grade", [](CollectionItem& i) { i.grade = ""; }, {}},
        {"canonically equal notes", [](CollectionItem& i) { i.notes = "sleeved"; }, {}},
        {"same double", [](CollectionItem& i) { i.purchasePrice = Decimal::fromString("2.5000"); }, {}},
        {"price", [](CollectionItem& i) { i.purchasePrice = Decimal::fromString("3"); }, {"purchasePrice"}},
        {"scanned dropped", [](CollectionItem& i) { i.scannedAt.reset(); }, {"scannedAt"}},
        {"untracked fields",
         [](CollectionItem& i) {
             // None of these four fields is reported, so an edit that touches nothing else yields
             // an empty list.
             i.estimatedValue = Decimal::fromString("9");
             i.manualEstimatedValue = Decimal::fromString("4");
             i.purchaseSource = "shop";
             i.updatedAt = std::chrono::system_clock::now();
         },
         {}},
        {"all in order",
         [](CollectionItem& i) {
             // The edits run in a largely reversed order, to show that it has no influence on the
             // result. The 24 assignments give 25 names, because the variant brings foilType with
             // it. A newly tracked field needs an edit here and its name at the right place in the
             // list.
             i.scannedAt.reset();
             i.saleNotes = "s";
             i.askingPrice = Decimal::fromString("1");
             i.slot = 1;
             i.page = 2;
             i.binder = "b";
             i.userPhotoImageID = ImageID("img");
             i.tradeNotes = "t";
             i.purchaseCurrency = "USD";
             i.purchasePrice.reset();
             i.gradingCompanyID = GradingCompanyID("grade-psa");
             i.isGraded = true;
             i.grade = "10";
             i.language = "en";
             i.languageID = LanguageID("lang-en");
             i.cardVariantID = CardVariantID("v");
             i.certificationNumber = "c";
             i.conditionID = ConditionID("cond-mint");
             i.locationID = LocationID("x");
             i.isForSale = true;
             i.isForTrade = true;
             i.isFavorite = true;
             i.notes = "n";
             i.quantity = 2;
         },
         {"quantity",
          "notes",
          "isFavorite",
          "isForTrade",
          "isForSale",
          "locationID",
          "conditionID",
          "certificationNumber",
          "variantID",
          "foilType",
          "languageID",
          "language",
          "grade",
          "isGraded",
          "gradingCompanyID",
          "purchasePrice",
          "purchaseCurrency",
          "binder",
          "page",
          "slot",
          "tradeNotes",
          "askingPrice",
          "saleNotes",
          "userPhotoImageID",
          "scannedAt"}},
    };
    for (const auto& c : cases) {
        // Every case edits its own copy, so no change carries over to the next case.
        auto edited = baseItem();
        c.edit(edited);
        EXPECT_EQ(collectionEditChangedFields(baseItem(), edited), c.expected) << c.label;
    }
}

TEST(CollectionEditChangedFieldsTest, DecomposedAccentIsTheSameNote)
{
    auto old = baseItem();
    // This is the accented letter as one code point, encoded in two bytes. The hex escape ends at
    // the m, which is no hex digit; a letter from a to f in that place would be read as part of
    // it.
    old.notes = "Pok\xC3\xA9mon";
    auto edited = old;
    // Here a plain e is followed by a combining accent. The bytes differ from the old note but the
    // text is canonically equal, so a byte comparison would report a change.
    edited.notes = "Poke\xCC\x81mon";
    EXPECT_TRUE(collectionEditChangedFields(old, edited).empty());
}

TEST(CollectionEditChangedFieldsTest, NoOldVersionGivesNoNames)
{
    // Without an old version there is nothing to compare with, so even an item with many fields
    // set gives an empty list.
    EXPECT_TRUE(collectionEditChangedFields(std::nullopt, baseItem()).empty());
}

} // namespace
} // namespace tessavane
