/*
 * Checks the rows on a card's page, section by section: the identity line, catalog information,
 * gameplay, ownership and market value. The rules turn a catalog record or a snapshot into rows
 * with a localization key and an optional value, so the tests look values up by key, or by
 * position where the order matters. Stored words are compared in folded form and shown by their
 * display names. Money is shown in the currency of the valuation, not of the purchase. Tests that
 * compare amounts as literal text set the ICU locale first, since the formatting depends on it.
 */
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "foundation/scoped_icu_locale.h"
#include "foundation/time/date_display_format.h"
#include "models/card_details/card_details_section_rows.h"
#include "models/pricing/card_valuation_service.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// A missing row and a row without a value both come back as nullopt. A test that must tell them
// apart has to look at the keys instead.
std::optional<std::string> valueOf(const std::vector<CardDetailsRow>& rows, std::string_view key)
{
    const auto found =
        std::find_if(rows.begin(), rows.end(), [key](const CardDetailsRow& row) { return row.titleKey == key; });
    return found == rows.end() ? std::nullopt : found->value;
}

// The result runs parallel to the rows, so a position found among the keys is also the index of
// its row.
std::vector<std::string> keysOf(const std::vector<CardDetailsRow>& rows)
{
    std::vector<std::string> keys;
    for (const CardDetailsRow& row : rows) {
        keys.push_back(row.titleKey);
    }
    return keys;
}

TEST(CardDetailsIdentityRulesTest, MetadataLineJoinsThePresentParts)
{
    struct Case {
        std::optional<std::int64_t> hp;
        std::optional<std::string> rarity;
        std::optional<std::string> number;
        std::optional<std::string> expected;
    };
    // An HP of 0 is a present value and is shown; just an absent one is left out. The number gets
    // a # unless it already has one, so "25" and "#25" both read #25. With no part at all there is
    // no line, rather than an empty one.
    const Case cases[] = {
        {60, "Rare", "25", "HP 60 · Rare · #25"},   {0, "Rare", "25", "HP 0 · Rare · #25"},
        {std::nullopt, std::nullopt, "#25", "#25"}, {std::nullopt, "Rare", std::nullopt, "Rare"},
        {std::nullopt, std::nullopt, "", "#"},      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        CatalogCardDetail catalog;
        catalog.card.hp = test.hp;
        catalog.card.collectorNumber = test.number;
        if (test.rarity) {
            // The rarity is an optional record of its own, so it has to be created before its name
            // can be set; leaving it out stands for a card without one.
            catalog.rarity = Rarity{};
            catalog.rarity->name = *test.rarity;
        }
        EXPECT_EQ(CardDetailsIdentityRules::metadataLine(catalog), test.expected);
    }
    EXPECT_EQ(CardDetailsIdentityRules::symbolSize(true), 48);
    EXPECT_EQ(CardDetailsIdentityRules::symbolSize(false), 36);
}

PokemonCardLink link(std::string name, std::optional<std::int64_t> number)
{
    PokemonCardLink result;
    result.pokemon.name = std::move(name);
    result.pokemon.nationalPokedexID = number;
    return result;
}

TEST(CardDetailsInformationRulesTest, RowsFollowTheCatalogRecord)
{
    CatalogCardDetail catalog;
    // The provider "user" marks a card the user created, which is what makes the catalog source
    // row appear.
    catalog.card.primaryProvider = "user";
    catalog.card.supertype = "Pokémon";
    catalog.card.hp = 0;
    catalog.set.name = "Base";
    catalog.series.name = "";
    // Names and numbers are collected independently. The first link has no name but still gives
    // 007, and the second has no number but still gives Squirtle. Numbers are padded to three
    // digits, and longer ones such as 1010 are not cut.
    catalog.pokemon = {link("", 7), link("Squirtle", std::nullopt), link("Giratina", 1010)};
    CardVariant holo;
    holo.providerVariantKey = "holo";
    catalog.variants = {holo};
    const Timestamp setDate = ISO8601::date("1999-01-09T00:00:00Z").value();
    catalog.set.releaseDate = setDate;

    const auto rows = CardDetailsInformationRules::rows(catalog);
    // No types are set yet, so the supertype stands in for them.
    EXPECT_EQ(valueOf(rows, "card.tcg_type"), "Pokémon");
    EXPECT_EQ(valueOf(rows, "card.pokemon"), "Squirtle, Giratina");
    EXPECT_EQ(valueOf(rows, "card.pokedex_number"), "007, 1010");
    EXPECT_EQ(valueOf(rows, "card.hp"), "0");
    EXPECT_EQ(valueOf(rows, "card.rarity"), std::nullopt);
    EXPECT_EQ(valueOf(rows, "card.available_finishes"), "Holofoil");
    // The expected text comes from the same formatter, so the check holds in whatever locale the
    // tests run.
    EXPECT_EQ(valueOf(rows, "card.release_date"), DateDisplayFormat::abbreviatedDate(setDate));
    EXPECT_EQ(valueOf(rows, "card.catalog_source"), L10n::text("card.user_created_source"));
    const auto keys = keysOf(rows);
    const auto set = std::find(keys.begin(), keys.end(), "card.set");
    ASSERT_NE(set, keys.end());
    // The source row is inserted between set and series; for the catalog card further down it
    // disappears.
    EXPECT_EQ(*(set + 1), "card.catalog_source");
    EXPECT_EQ(*(set + 2), "card.series");
    // The series name is empty, and its row is still produced but marks itself as not visible.
    // Hiding it is therefore up to whoever shows the rows.
    EXPECT_FALSE(rows[std::size_t(set + 2 - keys.begin())].isVisible());
    EXPECT_EQ(cardDetailsLabelWidth, 148);

    catalog.card.primaryProvider = "tcgdex";
    TCGType fire;
    fire.name = "Fire";
    catalog.tcgTypes = {fire};
    const auto official = CardDetailsInformationRules::rows(catalog);
    EXPECT_EQ(valueOf(official, "card.tcg_type"), "Fire");
    const auto officialKeys = keysOf(official);
    // Counts the key instead of looking up its value, because valueOf would also give nullopt for
    // a row that exists without a value.
    EXPECT_EQ(std::count(officialKeys.begin(), officialKeys.end(), "card.catalog_source"), 0);
}

CardMechanic mechanic(std::string name, std::int64_t sortOrder)
{
    CardMechanic result;
    result.name = std::move(name);
    result.sortOrder = sortOrder;
    return result;
}

TEST(CardDetailsGameplayRulesTest, ClassificationSortsFoldsAndSkipsTheStage)
{
    CatalogCardDetail catalog;
    catalog.card.stage = "Basic";
    // The sort order, not the list order, decides: the blank name with order 0 is dropped, then B
    // with 1 comes before A with 2.
    catalog.mechanics = {mechanic("A", 2), mechanic("B", 1), mechanic(" ", 0)};
    // Subtypes follow the mechanics and are compared without case, accents or outer spaces. "basic
    // " is the stage, "b" repeats the mechanic B, and "Rápid strike" repeats "Rapid Strike", whose
    // first spelling is kept.
    catalog.subtypes = {"basic ", "Rapid Strike", "b", "Rápid strike"};
    EXPECT_EQ(CardDetailsGameplayRules::classificationText(catalog), "B, A, Rapid Strike");

    catalog.mechanics = {};
    // The accented, padded form still folds to the stage Basic, so nothing is left to classify and
    // the section counts as empty.
    catalog.subtypes = {" BÁSIC "};
    EXPECT_EQ(CardDetailsGameplayRules::classificationText(catalog), std::nullopt);
    EXPECT_FALSE(CardDetailsGameplayRules::hasContent(catalog));
}

TEST(CardDetailsSectionRulesTest, StoredCatalogWordsReadAsTheirDisplayNames)
{
    // As a TCGdex catalog stores a Stage 2 card: the stage word unspaced, its mechanic seeded as "Stage 2", the
    // stage repeated as a subtype, no types and an ability of the oldest kind.
    CatalogCardDetail catalog;
    catalog.card.stage = "Stage2";
    catalog.card.supertype = "Pokemon";
    catalog.mechanics = {mechanic("Stage 2", 3)};
    catalog.subtypes = {"Stage2"};
    CardAbility ability;
    ability.id = AbilityID("a1");
    ability.name = "Damage Swap";
    ability.type = "Pokemon Power";
    catalog.abilities = {ability};

    const auto rows = CardDetailsInformationRules::rows(catalog);
    EXPECT_EQ(valueOf(rows, "card.stage"), "Stage 2");
    EXPECT_EQ(valueOf(rows, "card.tcg_type"), "Pokémon");
    // The mechanic "Stage 2" and the subtype "Stage2" both match the card's own stage despite the
    // different spacing, so neither is listed.
    EXPECT_EQ(CardDetailsGameplayRules::classificationText(catalog), std::nullopt);
    ASSERT_EQ(CardDetailsGameplayRules::abilities(catalog).size(), 1U);
    EXPECT_EQ(CardDetailsGameplayRules::abilities(catalog)[0].type, "Pokémon Power");

    // A stage word that is not the card's own stage still reads as printed.
    catalog.card.stage = "Basic";
    // With another stage, the mechanic and the subtype are no longer skipped, but they are still
    // the same word and appear once.
    EXPECT_EQ(CardDetailsGameplayRules::classificationText(catalog), "Stage 2");
}

// The lists themselves decide whether the section has content, while the texts are built from what
// the entries hold.
TEST(CardDetailsGameplayRulesTest, ContentAndCombatRowsFollowTheLists)
{
    CatalogCardDetail catalog;
    // Rules text of whitespace alone counts as none, so it does not open the section.
    catalog.card.rulesText = " \n ";
    EXPECT_EQ(CardDetailsGameplayRules::rulesText(catalog), std::nullopt);
    EXPECT_FALSE(CardDetailsGameplayRules::hasContent(catalog));

    CardWeakness blank;
    // One entry without type or value is enough for the section to have content, although it
    // produces no weakness text.
    catalog.weaknesses = {blank};
    EXPECT_TRUE(CardDetailsGameplayRules::hasContent(catalog));
    EXPECT_EQ(CardDetailsGameplayRules::weakness(catalog), std::nullopt);

    CardWeakness fire;
    fire.typeName = "Fire";
    CardWeakness water;
    water.typeName = "Water";
    water.value = "×2";
    catalog.weaknesses = {fire, water};
    catalog.card.retreatCost = 2;
    const auto rows = CardDetailsGameplayRules::combatRows(catalog);
    EXPECT_EQ(valueOf(rows, "card.weakness"), "Fire , Water ×2");
    EXPECT_EQ(valueOf(rows, "card.resistance"), std::nullopt);
    EXPECT_EQ(valueOf(rows, "card.retreat_cost"), "2");

    CardAttack attack;
    attack.id = AttackID("a1");
    attack.name = "Thunder";
    attack.text = "";
    // One cost entry stands for one energy, so an attack that needs two of a kind has two entries,
    // and the cost line repeats the name.
    AttackEnergyCost lightning;
    lightning.energyName = "Lightning";
    attack.costs = {lightning, lightning};
    catalog.attacks = {attack};
    const auto attacks = CardDetailsGameplayRules::attacks(catalog);
    ASSERT_EQ(attacks.size(), 1U);
    EXPECT_EQ(attacks[0].costLine, "Lightning · Lightning");
    // An empty text is turned into no value, just like the damage that was never set, so both can
    // be left out in the same way.
    EXPECT_EQ(attacks[0].text, std::nullopt);
    EXPECT_EQ(attacks[0].damage, std::nullopt);
}

TEST(CardDetailsOwnershipRulesTest, LatestSummaryNamesTheSuggestedRange)
{
    ConditionAnalysisRun run;
    run.createdAt = ISO8601::date("2026-03-02T12:00:00Z").value();
    const std::string date = DateDisplayFormat::abbreviatedDate(run.createdAt);
    struct Case {
        std::optional<RawCardCondition> minimum;
        std::optional<RawCardCondition> maximum;
        std::string expected;
    };
    // Two different bounds are joined from the lower to the upper one, equal bounds are named
    // once, and a missing upper bound leaves just the date.
    const Case cases[] = {
        {RawCardCondition::lightlyPlayed, RawCardCondition::nearMint, "lightly played – near mint · " + date},
        {RawCardCondition::nearMint, RawCardCondition::nearMint, "near mint · " + date},
        {RawCardCondition::nearMint, std::nullopt, date},
    };
    for (const Case& test : cases) {
        // The run is reused, so both bounds are assigned on each pass and nothing carries over
        // from the case before.
        run.suggestedConditionMin = test.minimum;
        run.suggestedConditionMax = test.maximum;
        EXPECT_EQ(CardDetailsOwnershipRules::latestSummary(run), test.expected);
    }
}

// Returns the keys in display order; unlike keysOf, it has to reach through the line to the row it
// wraps.
std::vector<std::string> lineKeys(const std::vector<CardDetailsOwnershipRules::Line>& lines)
{
    std::vector<std::string> keys;
    for (const auto& line : lines) {
        keys.push_back(line.row.titleKey);
    }
    return keys;
}

TEST(CardDetailsOwnershipRulesTest, LinesFollowTheFocusedCopy)
{
    // The purchase price below is compared as literal US dollar text.
    testing::ScopedICULocale locale("en_US");
    CardDetailsSnapshot snapshot;
    // Without a focused copy the section shrinks to a single line saying that the card is not
    // owned.
    const auto none = CardDetailsOwnershipRules::lines(snapshot, std::nullopt);
    ASSERT_EQ(none.size(), 1U);
    EXPECT_EQ(none[0].row.value, L10n::text("card.not_owned"));

    CollectionItemRecord copy;
    copy.item.quantity = 2;
    // A grade is stored but the copy is not marked as graded; the flag decides, so the graded line
    // below reads raw.
    copy.item.grade = "10";
    copy.item.purchaseSource = " ";
    copy.item.purchasePrice = Decimal::fromString("3.5");
    copy.variantName = "1st Edition";
    copy.item.page = 3;
    // The total of 5 differs from the focused copy's 2, so the first two lines show which of the
    // two they take.
    snapshot.ownedQuantity = 5;
    snapshot.ownedCopyCount = 2;
    snapshot.focusedCopy = copy;
    snapshot.copies = {copy, copy};
    ConditionAnalysisRun run;
    const auto lines = CardDetailsOwnershipRules::lines(snapshot, run);
    const std::vector<std::string> expected{"card.owned_quantity",
                                            "collection.quantity",
                                            "collection.condition",
                                            "condition.analyze",
                                            "condition.latest_analysis",
                                            "card.foil_type",
                                            "collection.language",
                                            "collection.graded",
                                            "collection.storage",
                                            "collection.page",
                                            "collection.slot",
                                            "collection.notes",
                                            "collection.date_added",
                                            "collection.scanned_on",
                                            "collection.purchase_date",
                                            "collection.purchase_price",
                                            "collection.acquisition_source",
                                            "card.view_owned_copies"};
    // The full order is pinned here, and the checks below use its positions. Adding or moving a
    // line therefore means adjusting the indexes that follow it.
    EXPECT_EQ(lineKeys(lines), expected);
    EXPECT_EQ(lines[9].row.value, "3");
    // The slot was never set. Its line stays in place without a value, so the number of lines does
    // not depend on which fields are filled.
    EXPECT_FALSE(lines[10].row.value);
    EXPECT_EQ(lines[0].row.value, "5");
    EXPECT_EQ(lines[1].row.value, "2");
    EXPECT_EQ(lines[3].kind, CardDetailsOwnershipRules::Line::Kind::analysisHint);
    EXPECT_EQ(lines[5].row.value, "1st Edition");
    EXPECT_EQ(lines[7].row.value, L10n::text("collection.raw"));
    EXPECT_EQ(lines[15].row.value, "$3.50");
    EXPECT_EQ(lines.back().kind, CardDetailsOwnershipRules::Line::Kind::ownedCopiesLink);
}

TEST(CardDetailsMarketRulesTest, ValueRowFollowsThePricingPresentation)
{
    testing::ScopedICULocale locale("en_US");
    CardDetailsSnapshot snapshot;
    // The caption is passed in ready-made, so these checks do not depend on the current time.
    auto lines = CardDetailsMarketRules::marketLines(snapshot, "Updated today");
    // No price, so no "updated" caption beside "Price unavailable".
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].row.value, L10n::text("card.price_unavailable"));
    EXPECT_EQ(lines[1].row.value, L10n::text("card.no_value_guarantee"));
    // Without a valuation there is no list of source lines at all, which is different from an
    // empty one.
    EXPECT_FALSE(CardDetailsMarketRules::priceSourceLines(snapshot));
    // Nor beside a valuation without an amount.
    CardValuation unpriced;
    unpriced.currency = "USD";
    unpriced.source = ValuationSourceKind::unavailable;
    snapshot.marketValuation = unpriced;
    lines = CardDetailsMarketRules::marketLines(snapshot, "Updated today");
    EXPECT_EQ(lines[0].row.value, L10n::text("card.price_unavailable"));
    EXPECT_TRUE(
        std::none_of(lines.begin(), lines.end(), [](const auto& line) { return line.row.value == "Updated today"; }));

    CardValuation ambiguous;
    ambiguous.currency = "USD";
    ambiguous.isAmbiguous = true;
    // Range, amount and low are all different, so every figure checked below can be traced to its
    // field. The headline takes the range 1 to 2.50, the owned value takes 9 times 2, which is
    // $18.00, and the source lines show the low of 0.50.
    ambiguous.rangeLow = Decimal::fromString("1");
    ambiguous.rangeHigh = Decimal::fromString("2.5");
    ambiguous.amount = Decimal::fromString("9");
    ambiguous.low = Decimal::fromString("0.5");
    snapshot.marketValuation = ambiguous;
    snapshot.ownedQuantity = 2;
    lines = CardDetailsMarketRules::marketLines(snapshot, "Updated today");
    EXPECT_EQ(lines[0].row.value, "$1.00 – $2.50");
    // No source caption for an ambiguous valuation; the owned value is the market amount times the quantity.
    EXPECT_EQ(lines[1].row.value, "Updated today");
    EXPECT_EQ(lines.back().row.titleKey, "pricing.owned_value");
    EXPECT_EQ(lines.back().row.value, "$18.00");
    const auto source = CardDetailsMarketRules::priceSourceLines(snapshot);
    ASSERT_TRUE(source);
    // An ambiguous valuation puts the request to name the variant ahead of the prices.
    EXPECT_EQ(source->front().row.value, L10n::text("pricing.specify_variant"));
    EXPECT_EQ((*source)[1].row.value, "$0.50");
}

TEST(CardDetailsMarketRulesTest, FocusedCopyShowsGradedNoticeAndSignedChange)
{
    testing::ScopedICULocale locale("en_US");
    CardDetailsSnapshot snapshot;
    CollectionItemRecord copy;
    copy.item.id = CollectionItemID("item-1");
    copy.item.isGraded = true;
    // Deliberately not the currency of the valuation, so showing the change in the purchase
    // currency would be noticed.
    copy.item.purchaseCurrency = "EUR";
    snapshot.focusedCopy = copy;
    ItemValuation valuation;
    valuation.valuation.currency = "USD";
    valuation.valuation.rawMarketReference = Decimal::fromString("4");
    valuation.unrealizedChange = Decimal::fromString("-1.5");
    valuation.unrealizedPercent = Decimal::fromString("-0.125");
    // Valuations are stored by item id, so the entry must use the id of the focused copy to be
    // found.
    snapshot.copyValuations.emplace(copy.item.id, valuation);

    const auto lines = CardDetailsMarketRules::focusedCopyLines(snapshot);
    // The four lines are the graded notice, the raw market reference, the change and its
    // percentage. No purchase price is set, and no cost basis line appears.
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0].kind, CardDetailsMarketRules::Line::Kind::notice);
    EXPECT_EQ(lines[1].row.value, "$4.00");
    EXPECT_EQ(lines[2].row.titleKey, "dashboard.unrealized_change");
    // In the valuation's currency, which the change was computed in.
    EXPECT_EQ(lines[2].row.value, "-$1.50");
    EXPECT_EQ(lines[3].row.value, MoneyFormatter::percent(Decimal::fromString("-0.125")));

    // A purchase without a currency was made in the valuation's; without a change nothing is shown.
    snapshot.focusedCopy->item.purchaseCurrency.reset();
    snapshot.focusedCopy->item.isGraded = false;
    const auto plain = CardDetailsMarketRules::focusedCopyLines(snapshot);
    // Clearing the graded flag removes both the notice and the raw reference, even though the
    // reference is still stored in the valuation.
    ASSERT_EQ(plain.size(), 2U);
    EXPECT_EQ(plain[0].row.value, "-$1.50");
    // The percentage is still set at this point, so the empty result shows that it is not
    // displayed without the change it belongs to.
    snapshot.copyValuations.begin()->second.unrealizedChange.reset();
    EXPECT_TRUE(CardDetailsMarketRules::focusedCopyLines(snapshot).empty());
}

// Runs the valuation service together with the row rules, where the test before uses a valuation
// filled in by hand. That way the conversion and the display are checked as one path.
TEST(CardDetailsMarketRulesTest, ACopyBoughtInEurosAndValuedInDollarsShowsItsGainInDollars)
{
    testing::ScopedICULocale locale("en_US");
    // The service reports in US dollars and knows one rate, 1.09 dollars to the euro, which it
    // needs to bring the purchase price into that currency.
    const CardValuationService service(PreferredPricingMarket::tcgplayer, "USD",
                                       {{CurrencyRateID("fx-eur-usd"), "EUR", "USD", *Decimal::fromString("1.09"),
                                         *ISO8601::date("2026-08-01T00:00:00.000Z"), "seed"}});
    OwnedValuationRow row;
    row.itemID = CollectionItemID("item-1");
    row.cardID = CardID("card-1");
    row.quantity = 1;
    row.purchasePrice = Decimal::fromString("245.25");
    row.purchaseCurrency = "EUR";
    row.manualEstimatedValue = Decimal::fromString("272.50");
    row.manualValueCurrency = "USD";
    // Makes the value entered by hand the one that counts, so the result does not rest on any
    // market price.
    row.valuationSourcePreference = ItemValuationPreference::manual;
    CardDetailsSnapshot snapshot;
    CollectionItemRecord copy;
    copy.item.id = row.itemID;
    copy.item.purchasePrice = row.purchasePrice;
    copy.item.purchaseCurrency = "EUR";
    snapshot.focusedCopy = copy;
    // The same item id links the valued row, the copy and this entry; the rules find the valuation
    // through it.
    snapshot.copyValuations.emplace(copy.item.id, service.itemValuation(row, {}));

    const auto lines = CardDetailsMarketRules::focusedCopyLines(snapshot);
    ASSERT_EQ(lines.size(), 3U);
    // The €245.25 paid is $267.32 at the rate in use; the gain over $272.50 is in dollars, as is its base.
    EXPECT_EQ(lines[0].row.titleKey, "dashboard.cost_basis");
    EXPECT_EQ(lines[0].row.value, "$267.32");
    EXPECT_EQ(lines[1].row.titleKey, "dashboard.unrealized_change");
    // 245.25 times 1.09 is 267.3225, and 272.50 minus that is 5.1775, shown as +$5.18. A gain
    // carries an explicit plus sign.
    EXPECT_EQ(lines[1].row.value, "+$5.18");
    // The exact ratio is 5.1775 / 267.3225, about 0.01937. The comparison is between formatted
    // texts, so it relies on the formatter rounding this and 0.0193 to the same percentage.
    EXPECT_EQ(lines[2].row.value, MoneyFormatter::percent(Decimal::fromString("0.0193")));
}

} // namespace
} // namespace tessavane
