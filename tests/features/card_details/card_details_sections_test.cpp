/*
 * Builds the sections of the card page as free-standing widgets from a hand-made snapshot and
 * checks what they show and which callbacks their buttons reach. One fixture snapshot feeds the
 * tests of the header, facts, ownership and market sections, and a pared-down snapshot then shows
 * what vanishes when data is missing. Child widgets are found by object name and metadata rows by
 * their localization key, so those names are part of what is tested. Clicks run synchronously and
 * land in local variables captured by reference, which must outlive the widget under test.
 */
#include "features/card_details/card_details_facts_section.h"
#include "features/card_details/card_details_identity_header.h"
#include "features/card_details/card_details_market_section.h"
#include "features/card_details/card_details_ownership_metadata.h"
#include "features/card_details/card_details_release_artwork_view.h"
#include "features/card_details/card_metadata_row.h"
#include "foundation/localization/l10n.h"
#include "foundation/scoped_icu_locale.h"
#include "ui/localization/localized_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// One card with something for every section: types, gameplay, two owned entries with one in focus, a valuation.
CardDetailsSnapshot fixtureSnapshot()
{
    CardDetailsSnapshot snapshot;
    CatalogCardDetail& catalog = snapshot.catalog;
    catalog.card.id = CardID("base-25");
    catalog.card.name = "Pikachu";
    catalog.card.hp = 60;
    catalog.card.collectorNumber = "25";
    catalog.card.stage = "Basic";
    catalog.card.retreatCost = 1;
    // The rarity is optional, so it has to hold a value before its name can be set through the
    // arrow.
    catalog.rarity = Rarity{};
    catalog.rarity->name = "Rare";
    catalog.set.id = SetID("base1");
    catalog.set.name = "Base Set";
    catalog.series.id = SeriesID("base");
    catalog.series.name = "Base";
    TCGType lightning;
    lightning.name = "Lightning";
    catalog.tcgTypes = {lightning};
    CardAttack attack;
    attack.id = AttackID("attack-1");
    attack.name = "Thunder Jolt";
    attack.damage = "30";
    AttackEnergyCost cost;
    cost.energyName = "Lightning";
    // The same cost is listed twice on purpose: a cost of two equal energies must appear as
    // "Lightning · Lightning", not be merged into one.
    attack.costs = {cost, cost};
    catalog.attacks = {attack};
    CardWeakness weakness;
    weakness.typeName = "Fighting";
    weakness.value = "×2";
    catalog.weaknesses = {weakness};

    CollectionItemRecord focused;
    focused.item.id = CollectionItemID("item-1");
    focused.item.cardID = catalog.card.id;
    focused.item.quantity = 2;
    focused.item.purchaseCurrency = "USD";
    focused.conditionName = "Near Mint";
    // Copying the first record keeps the card, currency and condition equal, so the two entries
    // differ only in ID and quantity.
    CollectionItemRecord other = focused;
    other.item.id = CollectionItemID("item-2");
    other.item.quantity = 1;
    snapshot.copies = {focused, other};
    snapshot.focusedCopy = focused;
    // These totals are set by hand and must follow the entries above: quantities 2 + 1 give 3
    // cards, held in 2 entries. The owned value expected by the market test is worked out from the
    // 3.
    snapshot.ownedQuantity = 3;
    snapshot.ownedCopyCount = 2;

    // Low, middle and high differ so that a row showing the wrong figure is noticed; the amount
    // equals the middle one.
    CardValuation valuation;
    valuation.amount = Decimal::fromString("4");
    valuation.currency = "USD";
    valuation.low = Decimal::fromString("3");
    valuation.mid = Decimal::fromString("4");
    valuation.high = Decimal::fromString("5");
    snapshot.marketValuation = valuation;
    return snapshot;
}

// Searches all descendants, not just direct children, and gives null when the name is missing or
// the widget found is not a T. With the default T any widget of that name will do, which suits
// checks for mere presence. The result is mutable even though the root is const, so tests can
// click it.
template <typename T = QWidget> T* cardDetailsSectionsChild(const QWidget& root, const QString& name)
{
    return root.findChild<T*>(name);
}

// Reads the text shown in a metadata row, so "card.hp" looks up "cardDetails.row.card.hp". A
// missing row and a row with blank text both give an empty string; a test that needs to prove a
// row is absent must look up the widget itself.
QString rowValue(const QWidget& root, const char* key)
{
    auto* row =
        cardDetailsSectionsChild<CardMetadataRow>(root, QStringLiteral("cardDetails.row.") + QLatin1String(key));
    if (row == nullptr || row->valueLabel() == nullptr) {
        return {};
    }
    return row->valueLabel()->text();
}

TEST(CardDetailsSectionsTest, IdentityHeaderShowsNameTypesReleaseLinksAndMetadata)
{
    std::vector<CatalogBrowserDestination> opened;
    CatalogNavigationClient navigation;
    // Records destinations in the order they are opened, which lets the test tell the two links
    // apart by the order of its clicks.
    navigation.open = [&opened](const CatalogBrowserDestination& destination) { opened.push_back(destination); };
    const CardDetailsIdentityHeader header(fixtureSnapshot(), navigation);
    EXPECT_EQ(header.titleLabel()->text(), "Pikachu");
    ASSERT_NE(header.metadataLabel(), nullptr);
    // HP, rarity and collector number are joined by a middle dot, with the number prefixed by "#".
    // The text goes through fromUtf8 because the dot lies outside ASCII.
    EXPECT_EQ(header.metadataLabel()->text(), QString::fromUtf8("HP 60 · Rare · #25"));
    EXPECT_NE(cardDetailsSectionsChild(header, "cardDetails.type"), nullptr);
    // The type named "Lightning" in the catalog is found here under the name "electric", so the
    // widget name does not simply repeat the catalog's.
    EXPECT_NE(cardDetailsSectionsChild(header, "cardDetails.type.electric"), nullptr);

    // Different names and no logos: the series link, then the set link.
    auto* series = cardDetailsSectionsChild<QAbstractButton>(header, "cardDetails.series");
    auto* set = cardDetailsSectionsChild<QAbstractButton>(header, "cardDetails.set");
    ASSERT_NE(series, nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->accessibleName(), QString::fromUtf8("Base — Base Set"));
    EXPECT_EQ(set->toolTip(), localizedText("card.view_set"));
    set->click();
    series->click();
    // The set comes first because its link was clicked first, although the series link is the one
    // looked up first.
    const std::vector<CatalogBrowserDestination> expected{CatalogBrowserDestination::set(SetID("base1")),
                                                          CatalogBrowserDestination::series(SeriesID("base"))};
    EXPECT_EQ(opened, expected);

    // "Base" and "base" differ only in case and still count as the same name, so the series link
    // is dropped. HP, rarity, number and types are left unset, and the header then has no metadata
    // label at all instead of an empty one.
    CardDetailsSnapshot bare;
    bare.catalog.card.name = "Mystery";
    bare.catalog.set.name = "Base";
    bare.catalog.series.name = "base";
    const CardDetailsIdentityHeader plain(bare, navigation);
    EXPECT_EQ(plain.metadataLabel(), nullptr);
    EXPECT_EQ(cardDetailsSectionsChild(plain, "cardDetails.metadata"), nullptr);
    EXPECT_EQ(cardDetailsSectionsChild(plain, "cardDetails.type"), nullptr);
    // The namesake set has one link, to the set.
    EXPECT_EQ(cardDetailsSectionsChild(plain, "cardDetails.series"), nullptr);
    EXPECT_NE(cardDetailsSectionsChild(plain, "cardDetails.set"), nullptr);
}

TEST(CardDetailsSectionsTest, MissingArtworkCardOffersTheDownloadOnlyWhileNoneRuns)
{
    int downloads = 0;
    CardDetailsMissingArtworkCard offer(false, [&downloads] { ++downloads; });
    ASSERT_NE(offer.downloadButton(), nullptr);
    EXPECT_EQ(cardDetailsSectionsChild<QLabel>(offer, "cardDetails.missingArtwork.title")->text(),
              localizedText("offline_artwork.missing_artwork"));
    offer.downloadButton()->click();
    EXPECT_EQ(downloads, 1);
    // A hidden widget gets its resize event only when it is shown, so the card is shown first and
    // each resize takes effect at once. At 600 wide text and button share a row; at 120 they no
    // longer fit side by side.
    offer.show();
    offer.resize(600, 80);
    EXPECT_TRUE(offer.isSingleRow());
    offer.resize(120, 80);
    EXPECT_FALSE(offer.isSingleRow());

    // The callback is passed here too, so the missing button follows from the running download and
    // not from a lack of something to call.
    const CardDetailsMissingArtworkCard running(true, [&downloads] { ++downloads; });
    EXPECT_EQ(running.downloadButton(), nullptr);
    EXPECT_EQ(cardDetailsSectionsChild(running, "cardDetails.missingArtwork.download"), nullptr);
    auto* progress = cardDetailsSectionsChild<QProgressBar>(running, "cardDetails.missingArtwork.progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->accessibleName(), localizedText("ui.loading"));
}

TEST(CardDetailsSectionsTest, FactsShowInformationBesideGameplayAndAloneWithoutGameplay)
{
    const CardDetailsSnapshot snapshot = fixtureSnapshot();
    CardDetailsFactsSection facts(snapshot.catalog);
    EXPECT_EQ(rowValue(facts, "card.rarity"), "Rare");
    EXPECT_EQ(rowValue(facts, "card.hp"), "60");
    // A row without a value stays in the widget tree but is hidden. The check uses isHidden
    // because the section has not been shown yet, and isVisible would be false for filled rows as
    // well.
    EXPECT_EQ(cardDetailsSectionsChild(facts, "cardDetails.row.card.illustrator")->isHidden(), true);
    auto* gameplay = cardDetailsSectionsChild(facts, "cardDetails.gameplay");
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(cardDetailsSectionsChild<QLabel>(*gameplay, "cardDetails.attack.damage")->text(), "30");
    EXPECT_EQ(cardDetailsSectionsChild<QLabel>(*gameplay, "cardDetails.attack.cost")->text(),
              QString::fromUtf8("Lightning · Lightning"));
    // Type name and value are joined by a space: "Fighting" and "×2".
    EXPECT_EQ(rowValue(*gameplay, "card.weakness"), QString::fromUtf8("Fighting ×2"));
    EXPECT_EQ(rowValue(*gameplay, "card.retreat_cost"), "1");
    EXPECT_EQ(cardDetailsSectionsChild(*gameplay, "cardDetails.abilities"), nullptr);
    EXPECT_EQ(cardDetailsSectionsChild(*gameplay, "cardDetails.rules"), nullptr);

    auto* information = cardDetailsSectionsChild(facts, "cardDetails.information");
    // The first size is set before showing and applied by the time the widget appears. At 700 wide
    // the blocks stand side by side with equal y; at 400 gameplay moves below and both share the
    // same x.
    facts.resize(700, 600);
    facts.show();
    EXPECT_GT(gameplay->x(), information->x());
    EXPECT_EQ(gameplay->y(), information->y());
    facts.resize(400, 900);
    EXPECT_GT(gameplay->y(), information->y());
    EXPECT_EQ(gameplay->x(), information->x());

    // Attacks, weaknesses and retreat cost are what gave this card a gameplay block. HP 60 and the
    // stage stay set, which shows that those two alone do not bring the block up.
    CatalogCardDetail plain = snapshot.catalog;
    plain.attacks.clear();
    plain.weaknesses.clear();
    plain.card.retreatCost.reset();
    const CardDetailsFactsSection alone(plain);
    EXPECT_NE(cardDetailsSectionsChild(alone, "cardDetails.information"), nullptr);
    EXPECT_EQ(cardDetailsSectionsChild(alone, "cardDetails.gameplay"), nullptr);
}

TEST(CardDetailsSectionsTest, OwnershipShowsTheFocusedCopyAndTheOwnedCopiesLink)
{
    std::vector<CardID> opened;
    const CardDetailsSnapshot snapshot = fixtureSnapshot();
    const CardDetailsOwnershipMetadata ownership(snapshot, std::nullopt,
                                                 [&opened](const CardID& card) { opened.push_back(card); });
    // The owned quantity is the total of both entries, 3, while the quantity row is the 2 of the
    // focused entry alone.
    EXPECT_EQ(rowValue(ownership, "card.owned_quantity"), "3");
    EXPECT_EQ(rowValue(ownership, "collection.quantity"), "2");
    EXPECT_EQ(rowValue(ownership, "collection.condition"), "Near Mint");
    EXPECT_NE(cardDetailsSectionsChild(ownership, "cardDetails.conditionAnalysis"), nullptr);
    ASSERT_NE(ownership.ownedCopiesLink(), nullptr);
    ownership.ownedCopiesLink()->click();
    EXPECT_EQ(opened, std::vector<CardID>{CardID("base-25")});

    // Only the catalog part is copied, so there is no focused entry and the owned quantity keeps
    // its default. The quantity row then reads as words instead of a number, and the rows about a
    // copy are not created.
    CardDetailsSnapshot notOwned;
    notOwned.catalog = snapshot.catalog;
    const CardDetailsOwnershipMetadata empty(notOwned, std::nullopt, nullptr);
    EXPECT_EQ(rowValue(empty, "card.owned_quantity"), localizedText("card.not_owned"));
    EXPECT_EQ(cardDetailsSectionsChild(empty, "cardDetails.row.collection.condition"), nullptr);
    EXPECT_EQ(cardDetailsSectionsChild(empty, "cardDetails.conditionAnalysis"), nullptr);
    EXPECT_EQ(empty.ownedCopiesLink(), nullptr);
}

// Makes a marketplace entry whose code also ends up in its link's object name. The exact flag
// decides the caption: view for an exact match, search otherwise.
MarketplaceComparison marketplace(std::string code, std::string url, bool exact)
{
    MarketplaceComparison entry;
    entry.marketplace.code = code;
    entry.marketplace.name = code + " market";
    entry.destinationURL = std::move(url);
    entry.isExactMatch = exact;
    return entry;
}

TEST(CardDetailsSectionsTest, MarketSectionShowsValueActionsAndMarketplaces)
{
    // Pins number and currency formatting so that "$4.00" does not depend on the machine's locale;
    // it must be in place before the sections are built.
    testing::ScopedICULocale locale("en_US");
    int manual = 0;
    int refreshes = 0;
    // The outer optional tells whether the callback ran at all, the inner one holds the variant it
    // was given. A single optional could not tell "never called" from "called without a variant".
    std::optional<std::optional<CardVariantID>> historyVariant;
    CardDetailsMarketSection::Actions actions;
    actions.onSetManual = [&manual] { ++manual; };
    actions.onRefresh = [&refreshes] { ++refreshes; };
    actions.openPriceHistory = [&historyVariant](const CardID&, const std::optional<CardVariantID>& variant) {
        historyVariant = variant;
    };
    actions.openLink = [](const QUrl&) { return true; };
    const CardDetailsSnapshot snapshot = fixtureSnapshot();
    // The flag after the marketplace list is true here and leaves the refresh button disabled; the
    // empty section below passes false and has it enabled.
    const CardDetailsMarketSection section(snapshot, {marketplace("tcgplayer", "https://example.com/p/1", true)}, true,
                                           "Updated today", actions);
    EXPECT_EQ(rowValue(section, "card.estimated_market_value"), "$4.00");
    // All owned cards count, not just the focused entry: 3 × $4.00 = $12.00, where the focused
    // quantity of 2 would give $8.00.
    EXPECT_EQ(rowValue(section, "pricing.owned_value"), "$12.00");
    ASSERT_NE(section.priceSourceToggle(), nullptr);
    EXPECT_TRUE(section.priceSourceContent()->isHidden());
    section.priceSourceToggle()->click();
    EXPECT_FALSE(section.priceSourceContent()->isHidden());
    EXPECT_EQ(rowValue(*section.priceSourceContent(), "pricing.high"), "$5.00");

    cardDetailsSectionsChild<QAbstractButton>(section, "cardDetails.setManualValue")->click();
    cardDetailsSectionsChild<QAbstractButton>(section, "cardDetails.priceHistory")->click();
    auto* refresh = cardDetailsSectionsChild<QAbstractButton>(section, "cardDetails.refreshPrice");
    EXPECT_FALSE(refresh->isEnabled());
    // Qt ignores click() on a disabled button, so the refresh counter must still be 0 below.
    refresh->click();
    EXPECT_EQ(manual, 1);
    EXPECT_EQ(refreshes, 0);
    // The focused copy has no variant: the history of every variant.
    ASSERT_TRUE(historyVariant);
    EXPECT_FALSE(*historyVariant);
    ASSERT_EQ(section.marketplaceLinks().size(), 1U);
    EXPECT_EQ(section.marketplaceLinks()[0]->objectName(), "cardDetails.marketplace.tcgplayer");
    EXPECT_EQ(
        cardDetailsSectionsChild<QLabel>(*section.marketplaceLinks()[0], "cardDetails.marketplace.caption")->text(),
        localizedText("pricing.view_exact"));

    // Nothing owned in focus, no valuation and no marketplaces.
    CardDetailsSnapshot bare;
    bare.catalog = snapshot.catalog;
    // The same actions are passed again, so the missing manual value button comes from the absent
    // copy and not from an absent callback. Comparing prices and refreshing stay available without
    // a valuation.
    const CardDetailsMarketSection empty(bare, {}, false, "Updated today", actions);
    EXPECT_EQ(rowValue(empty, "card.estimated_market_value"), localizedText("card.price_unavailable"));
    EXPECT_EQ(empty.priceSourceToggle(), nullptr);
    EXPECT_EQ(cardDetailsSectionsChild(empty, "cardDetails.setManualValue"), nullptr);
    EXPECT_EQ(cardDetailsSectionsChild(empty, "cardDetails.marketplaces"), nullptr);
    EXPECT_EQ(cardDetailsSectionsChild(empty, "cardDetails.row.pricing.owned_value"), nullptr);
    EXPECT_NE(cardDetailsSectionsChild(empty, "cardDetails.comparePrices"), nullptr);
    EXPECT_TRUE(cardDetailsSectionsChild<QAbstractButton>(empty, "cardDetails.refreshPrice")->isEnabled());
}

TEST(CardDetailsSectionsTest, MarketplaceLinksOpenOnlyWebAddresses)
{
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com/search?q=pikachu", true},
        {"http://example.com/p/1", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
    };
    for (const Case& test : cases) {
        std::vector<QUrl> opened;
        CardDetailsMarketSection::Actions actions;
        // Stands in for opening a browser; an empty list after the click means the section held
        // the address back.
        actions.openLink = [&opened](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        const CardDetailsMarketSection section(fixtureSnapshot(), {marketplace("shop", test.url, false)}, false,
                                               "Updated today", actions);
        // The link is built for each address, including those that will not open; the scheme is
        // decided on later, when it is clicked.
        ASSERT_EQ(section.marketplaceLinks().size(), 1U);
        EXPECT_EQ(
            cardDetailsSectionsChild<QLabel>(*section.marketplaceLinks()[0], "cardDetails.marketplace.caption")->text(),
            localizedText("pricing.search_marketplace"));
        section.marketplaceLinks()[0]->click();
        // Both http and https reach the callback exactly once, the other schemes not at all. The
        // address is printed on failure to show which case broke.
        EXPECT_EQ(opened.size(), test.opens ? 1U : 0U) << test.url;
    }
}

} // namespace
} // namespace tessavane
