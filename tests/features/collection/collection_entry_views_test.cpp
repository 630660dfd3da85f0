/*
 * Builds the widgets that show collection entries, namely row, type tile, grid tile, empty overlay
 * and category picker, and checks the texts, badges and callbacks they produce. Child labels are
 * found by object name, so those names are part of what the tests rely on. Expected texts come
 * either from L10n or from literals that hold for the fixture's en_US locale. Some checks skip the
 * widget and call the static make() functions that compute its texts.
 */
#include "features/artwork/catalog_image_view.h"
#include "features/collection/collection_browse_empty_overlay.h"
#include "features/collection/collection_card_category_picker.h"
#include "features/collection/collection_record_row.h"
#include "features/collection/collection_type_tile.h"
#include "features/collection/desktop_collection_grid_tile.h"
#include "foundation/localization/l10n.h"
#include "foundation/scoped_icu_locale.h"
#include "ui/components/tz_badge.h"
#include "ui/components/tz_empty_state.h"
#include "ui/theme/tessavane_color.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// A plain copy that is not for sale, with no price or stack count. Each test adds the parts it
// needs to its own copy.
CollectionItemRecord makeRecord()
{
    CollectionItemRecord record;
    record.item.id = CollectionItemID("item-1");
    record.item.cardID = CardID("card.base1-4");
    record.item.quantity = 1;
    record.cardName = "Charizard";
    record.setName = "Base Set";
    record.collectorNumber = "4/102";
    record.conditionName = "Near Mint";
    record.variantName = "Holofoil";
    return record;
}

QString labelText(const QWidget& parent, const char* name)
{
    const auto* label = parent.findChild<QLabel*>(QString::fromLatin1(name));
    // The marker keeps a label that does not exist apart from one whose text is empty, and avoids
    // a null dereference.
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

class CollectionEntryViewsTest : public ::testing::Test {
protected:
    // Fixes number, currency and plural formats for the whole test. Without it, texts such as
    // "$12.50" would depend on the machine's locale.
    testing::ScopedICULocale locale{"en_US"};
};

TEST_F(CollectionEntryViewsTest, RecordRowShowsStackCountSpokenNumberAndPrice)
{
    auto record = makeRecord();
    // The item's own quantity stays 1, so "Owned ×5" below can only come from the stack count.
    record.stackQuantity = 5;
    record.item.isForSale = true;
    // With no purchase currency on the record, 12.5 is shown in dollars and padded to two
    // decimals, as "$12.50".
    record.item.askingPrice = Decimal::fromString("12.5");
    record.ownedCardFavorite = true;
    record.item.isGraded = true;
    CollectionRecordRow row(record);

    EXPECT_EQ(labelText(row, "owned"), QStringLiteral("Owned ×5"));
    EXPECT_EQ(labelText(row, "setLine"), QString::fromUtf8("Base Set \u00B7 4/102"));
    // The variant name "Holofoil" is matched to a localized foil label and is not printed as
    // stored.
    EXPECT_EQ(labelText(row, "conditionLine"),
              QString::fromStdString("Near Mint \u00B7 " + L10n::text("card.foil_holofoil")));
    EXPECT_EQ(labelText(row, "price"), QStringLiteral("$12.50"));
    // The spoken label reads the collector number "4/102" as "4 of 102" and uses commas where the
    // visible lines have middle dots.
    EXPECT_EQ(row.accessibleName().toStdString(),
              "Charizard, Base Set, 4 of 102, Owned ×5, Near Mint, " + L10n::text("card.foil_holofoil"));
    // findChildren() returns siblings in the order they were added, so the indices also check that
    // the favorite badge comes before the graded one.
    const auto badges = row.findChildren<TzBadge*>();
    ASSERT_EQ(badges.size(), 2);
    EXPECT_EQ(badges[0]->kind(), TzBadge::Kind::favorite);
    EXPECT_EQ(badges[1]->kind(), TzBadge::Kind::graded);
    EXPECT_EQ(row.picture()->size(), QSize(44, 62));
    // The card ID becomes the folder name. The large picture is the main path and the small one of
    // the same card is its sibling.
    EXPECT_EQ(row.picture()->configuration().relativePath, "Images/Cards/card.base1-4/large.webp");
    EXPECT_EQ(row.picture()->configuration().siblingRelativePath, "Images/Cards/card.base1-4/small.webp");
}

TEST_F(CollectionEntryViewsTest, RecordRowLeavesOutMissingParts)
{
    struct Case {
        const char* name;
        bool forSale;
        std::optional<std::string> price;
        std::optional<std::string> currency;
        std::optional<std::string> expectedPrice;
    };
    const std::vector<Case> prices{
        {"for sale without a price", true, std::nullopt, std::nullopt, std::nullopt},
        {"a price but not for sale", false, "3", std::nullopt, std::nullopt},
        {"in its purchase currency", true, "3", "EUR", "€3.00"},
    };
    // A price text needs both the for-sale flag and an asking price. With both set, the purchase
    // currency picks the symbol, so 3 with EUR gives "€3.00".
    for (const auto& c : prices) {
        SCOPED_TRACE(c.name);
        auto record = makeRecord();
        record.item.isForSale = c.forSale;
        // Decimal::fromString gives an optional itself, so both branches of the conditional have
        // the same type.
        record.item.askingPrice = c.price ? Decimal::fromString(*c.price) : std::nullopt;
        record.item.purchaseCurrency = c.currency;
        EXPECT_EQ(CollectionRecordRowTexts::make(record).priceText, c.expectedPrice);
    }

    auto bare = makeRecord();
    bare.conditionName.reset();
    bare.variantName.reset();
    bare.collectorNumber = "";
    const auto texts = CollectionRecordRowTexts::make(bare);
    EXPECT_EQ(texts.conditionLine, "");
    auto standard = bare;
    standard.variantName = "Standard";
    // A variant name on its own fills the condition line without a separator in front of it.
    EXPECT_EQ(CollectionRecordRowTexts::make(standard).conditionLine, "Standard");
    // Missing parts leave no stray commas, and with no stack count set the label falls back to the
    // single copy, "×1".
    EXPECT_EQ(texts.voiceOverLabel, "Charizard, Base Set, Owned ×1");
    CollectionRecordRow row(bare);
    EXPECT_TRUE(row.findChildren<TzBadge*>().isEmpty());
}

TEST_F(CollectionEntryViewsTest, TypeTileShowsOneOrTwoCountLines)
{
    struct Case {
        std::int64_t unique;
        std::int64_t copies;
        std::string primary;
        std::optional<std::string> secondary;
    };
    // The second line appears only when copies and unique cards differ: 3 and 5 give "3 unique"
    // over "5 cards", while 3 and 3 give just "3 cards". One card takes the singular form.
    const std::vector<Case> cases{
        {3, 3, "3 cards", std::nullopt},
        {3, 5, "3 unique", "5 cards"},
        {1, 1, "1 card", std::nullopt},
        {0, 0, "0 cards", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.primary);
        CollectionTypeTile tile(CollectionTypeCount{PokemonTypeClassification::fire, c.unique, c.copies});
        EXPECT_EQ(labelText(tile, "name"), QString::fromStdString(L10n::text("pokemon_type.fire")));
        EXPECT_EQ(labelText(tile, "primaryCount").toStdString(), c.primary);
        // The second label must not exist at all when it is not needed; a hidden or blank one
        // would fail here.
        EXPECT_EQ(tile.findChild<QLabel*>(QStringLiteral("secondaryCount")) != nullptr, c.secondary.has_value());
        if (c.secondary) {
            EXPECT_EQ(labelText(tile, "secondaryCount").toStdString(), *c.secondary);
        }
        EXPECT_EQ(tile.focusPolicy(), Qt::StrongFocus);
    }
    EXPECT_EQ(L10n::text("pokemon_type.fire"), "Fire");
}

TEST_F(CollectionEntryViewsTest, GridTileSelectsOnClickOpensOnDoubleClickAndDrawsSelection)
{
    int selects = 0;
    int opens = 0;
    auto record = makeRecord();
    record.item.isForTrade = true;
    // The first braces hold the record and its selected flag, the second hold the select callback
    // followed by the open callback.
    DesktopCollectionGridTile tile({record, false}, {[&] { ++selects; }, [&] { ++opens; }});
    tile.resize(180, 300);
    const auto content = tile.cardTile()->content();
    EXPECT_EQ(content.imagePath, "Images/Cards/card.base1-4/large.webp");
    EXPECT_EQ(content.imageKind, ImageKind::cardLarge);
    EXPECT_TRUE(content.forTrade);
    EXPECT_FALSE(content.selected);
    EXPECT_FALSE(content.valueText);

    // A double-click arrives as a click followed by the double-click event.
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(90, 150));
    QTest::mouseDClick(&tile, Qt::LeftButton, {}, QPoint(90, 150));
    // The double-click event adds an open but no second select, so the pair of gestures selects
    // once and opens once.
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(opens, 1);

    // The event is sent directly, so hovering does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(90, 150), QPointF(90, 150), QPointF(90, 150));
    QApplication::sendEvent(&tile, &enter);
    EXPECT_EQ(tile.fillColor(), TessavaneColor::hoverSurface());
    EXPECT_TRUE(tile.setValue({record, true}));
    // No leave event was sent, so the tile is still hovered and the selected colour has to win
    // over the hover colour.
    EXPECT_EQ(tile.fillColor(), TessavaneColor::selectedSurface());
    EXPECT_NE(tile.borderColor().alpha(), 0);
    // setValue() reports whether anything changed, so an equal value returns false.
    EXPECT_FALSE(tile.setValue({record, true}));
    // The selected flag stays the same here; a changed record field alone is enough to count as a
    // change.
    auto changed = record;
    changed.item.quantity = 2;
    EXPECT_TRUE(tile.setValue({changed, true}));
    EXPECT_EQ(tile.cardTile()->content().quantity, std::optional<std::int64_t>(2));

    // With reduced motion the same enter event leaves the tile unhovered and its fill fully
    // transparent.
    DesktopCollectionGridTile still({record, false}, {});
    still.setReduceMotion(true);
    QApplication::sendEvent(&still, &enter);
    EXPECT_FALSE(still.isHovered());
    EXPECT_EQ(still.fillColor().alpha(), 0);
}

TEST_F(CollectionEntryViewsTest, EmptyOverlayChoosesTextsAndButtonsByKind)
{
    using Kind = CollectionBrowseEmptyKind;
    // Only this kind shows the title and detail passed in. The trainer kind below ignores "t" and
    // "d" and uses its own text keys.
    EXPECT_EQ(CollectionBrowseEmptyPresentation::make(Kind::collectionEmpty, "t", "d", false),
              (CollectionBrowseEmptyPresentation{"t", "d", "rectangle.stack"}));
    EXPECT_EQ(CollectionBrowseEmptyPresentation::make(Kind::noTrainer, "t", "d", false),
              (CollectionBrowseEmptyPresentation{"collection.empty_no_trainer_title",
                                                 "collection.empty_no_trainer_detail", "magnifyingglass"}));
    // The last argument switches the symbol to the download cloud.
    EXPECT_EQ(CollectionBrowseEmptyPresentation::make(Kind::noPokemon, "t", "d", true).systemImage,
              "icloud.and.arrow.down");

    int resets = 0;
    CollectionBrowseEmptyOverlay empty({.kind = Kind::collectionEmpty, .onReset = [&] { ++resets; }});
    // A collection without cards gets no reset button even though a reset callback was given.
    EXPECT_EQ(empty.resetButton(), nullptr);
    EXPECT_EQ(empty.objectName(), QStringLiteral("collection.empty"));
    EXPECT_EQ(empty.emptyState()->objectName(), QStringLiteral("collection.empty"));

    // The reverse case: a kind that may offer a reset gets no button when there is no callback to
    // run.
    CollectionBrowseEmptyOverlay noMatchesWithoutReset({.kind = Kind::noMatches});
    EXPECT_EQ(noMatchesWithoutReset.resetButton(), nullptr);

    int retries = 0;
    int settings = 0;
    // All three actions are given and the restore flag is set, so the overlay must offer retry,
    // settings and reset together.
    CollectionBrowseEmptyOverlay restoring({.kind = Kind::noPokemon,
                                            .showsRestoreActions = true,
                                            .retry = [&] { ++retries; },
                                            .settings = [&] { ++settings; },
                                            .onReset = [&] { ++resets; }});
    EXPECT_EQ(restoring.emptyState()->title().toStdString(), L10n::text("collection.empty_no_pokemon_title"));
    ASSERT_NE(restoring.retryButton(), nullptr);
    ASSERT_NE(restoring.settingsLink(), nullptr);
    ASSERT_NE(restoring.resetButton(), nullptr);
    EXPECT_EQ(restoring.resetButton()->text().toStdString(), L10n::text("collection.clear_filters"));
    restoring.retryButton()->click();
    restoring.settingsLink()->click();
    restoring.resetButton()->click();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(settings, 1);
    // The first overlay shares this counter but has no button, so the single reset comes from the
    // click above.
    EXPECT_EQ(resets, 1);
}

TEST_F(CollectionEntryViewsTest, CategoryPickerOffersEveryCategoryAndReportsOnlyTheChoice)
{
    CollectionCardCategoryPicker picker(CollectionCardCategoryFilter::all);
    EXPECT_EQ(picker.objectName(), QStringLiteral("collection.category"));
    for (const auto category : allCollectionCardCategoryFilters) {
        ASSERT_NE(picker.option(category), nullptr) << toString(category);
    }
    EXPECT_TRUE(picker.option(CollectionCardCategoryFilter::all)->isChecked());

    // The spy starts after construction, so it counts only what later steps emit.
    QSignalSpy chosen(&picker, &CollectionCardCategoryPicker::selectionChosen);
    picker.option(CollectionCardCategoryFilter::energy)->click();
    ASSERT_EQ(chosen.count(), 1);
    // Each recorded emission is a list of arguments, so the second front() is the chosen category.
    EXPECT_EQ(chosen.front().front().value<CollectionCardCategoryFilter>(), CollectionCardCategoryFilter::energy);
    EXPECT_EQ(picker.selection(), CollectionCardCategoryFilter::energy);
    EXPECT_FALSE(picker.option(CollectionCardCategoryFilter::all)->isChecked());
    EXPECT_EQ(picker.accessibleDescription().toStdString(),
              L10n::text("collection.card_category_accessibility_energy"));

    // Setting the selection from code moves the checked option without emitting, so the count
    // stays at 1 and an owner can write its state back without a loop.
    picker.setSelection(CollectionCardCategoryFilter::trainer);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_TRUE(picker.option(CollectionCardCategoryFilter::trainer)->isChecked());
}

} // namespace
} // namespace tessavane
