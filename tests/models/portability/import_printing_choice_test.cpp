/*
 * An item's finish words are matched to the variants of one card. choose() gives a variant, a
 * reason to list the row, or neither when the item names no finish, and it leaves the item as it
 * is. adopt() is the separate second step that writes a variant's key, name and foil type into the
 * item.
 */
#include "models/portability/import_printing_choice.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The ID is the key with "v." in front, so an ID used where the provider's key belongs does not
// compare equal.
CardVariant variant(const char* key, const char* name)
{
    return CardVariant{.id = CardVariantID(std::string("v.") + key), .providerVariantKey = key, .displayName = name};
}

// With the name and the foil type both empty, the item names no finish, which the last row of the
// table below relies on.
CollectionExportItem finish(std::optional<std::string> name, std::optional<std::string> foilType = std::nullopt)
{
    CollectionExportItem item;
    item.variantName = std::move(name);
    item.foilType = std::move(foilType);
    return item;
}

TEST(ImportPrintingChoice, EachWordFindsTheCardsVariantOrListsTheRowWithTheWord)
{
    // A Base Set holo rare: printed in holofoil, unlimited and first edition.
    const std::vector<CardVariant> holoRare{variant("holo", "Holofoil"), variant("first_edition", "First Edition")};
    // A modern common: standard and reverse holo.
    const std::vector<CardVariant> common{variant("normal", "Standard"), variant("reverse", "Reverse Holofoil")};
    // The rows point at the two vectors above, which have to stay in scope while the table is
    // used. The same word can end differently per card: "Unlimited" finds "holo" on the rare and
    // "normal" on the common, and "1st Edition" is listed for the common, which has no such
    // variant. "finish-not-offered" is for words that were understood, "unknown-finish" for those
    // that were not, and both carry the trimmed cell text.
    const struct {
        const std::vector<CardVariant>* variants;
        CollectionExportItem item;
        std::optional<std::string> key;
        std::optional<std::string> reason;
    } cases[] = {
        {&holoRare, finish("1st Edition Holofoil"), "first_edition", std::nullopt},
        {&holoRare, finish("1st Edition"), "first_edition", std::nullopt},
        {&holoRare, finish("First Edition"), "first_edition", std::nullopt},
        {&holoRare, finish("Unlimited"), "holo", std::nullopt},
        {&holoRare, finish("Unlimited Holofoil"), "holo", std::nullopt},
        {&holoRare, finish("Holofoil"), "holo", std::nullopt},
        {&common, finish("Unlimited"), "normal", std::nullopt},
        {&common, finish("Reverse Holo"), "reverse", std::nullopt},
        // An edition the file names beside a "Foil" yes.
        {&holoRare, finish("1st Edition", "holofoil"), "first_edition", std::nullopt},
        {&holoRare, finish("Shadowless"), std::nullopt, "finish-not-offered: Shadowless"},
        {&holoRare, finish("Shadowless Holo"), std::nullopt, "finish-not-offered: Shadowless Holo"},
        {&holoRare, finish("Cosmos Holo"), std::nullopt, "finish-not-offered: Cosmos Holo"},
        {&holoRare, finish("Reverse Holofoil"), std::nullopt, "finish-not-offered: Reverse Holofoil"},
        {&common, finish("Pok\u00E9 Ball Reverse Holo"), std::nullopt,
         "finish-not-offered: Pok\u00E9 Ball Reverse Holo"},
        {&common, finish("Master Ball Reverse Holo"), std::nullopt, "finish-not-offered: Master Ball Reverse Holo"},
        {&common, finish("Prerelease Stamp"), std::nullopt, "finish-not-offered: Prerelease Stamp"},
        {&common, finish("1st Edition"), std::nullopt, "finish-not-offered: 1st Edition"},
        {&common, finish(" Glitter "), std::nullopt, "unknown-finish: Glitter"},
        // A row that names no finish keeps none.
        {&common, finish(std::nullopt), std::nullopt, std::nullopt},
    };
    for (const auto& [variants, item, key, reason] : cases) {
        const auto outcome = ImportPrintingChoice::choose(item, *variants);
        // The provider's key is itself optional, so a variant without one would look like no
        // variant here; the variants built above all have a key.
        const auto chosen = outcome.variant ? outcome.variant->providerVariantKey : std::nullopt;
        EXPECT_EQ(chosen, key) << item.variantName.value_or("-");
        EXPECT_EQ(outcome.reviewReason, reason) << item.variantName.value_or("-");
    }
}

TEST(ImportPrintingChoice, AChosenVariantIsWhatTheItemThenNames)
{
    // The item starts with a foil type that the first adoption has to clear and the second has to
    // set again. Using one item for both shows that nothing of the earlier variant is left:
    // "holofoil", then empty, then "reverse_holofoil".
    auto item = finish("1st Edition Holofoil", "holofoil");
    ImportPrintingChoice::adopt(item, variant("first_edition", "First Edition"));
    EXPECT_EQ(item.variantKey, "first_edition");
    EXPECT_EQ(item.variantName, "First Edition");
    EXPECT_FALSE(item.foilType) << "a first edition is no finish";
    ImportPrintingChoice::adopt(item, variant("reverse", "Reverse Holofoil"));
    EXPECT_EQ(item.foilType, "reverse_holofoil");
}

} // namespace
} // namespace tessavane
