/*
 * Tests a card tile in two layers. Free functions turn the tile's content into a spoken sentence,
 * a badge list, an artwork request, footer positions and title lines, and are checked on plain
 * values. The widget tests then render whole tiles into images and compare pixels at places worked
 * out from the tile's own regions. Those regions depend on the tile's size, so a tile is rendered,
 * and thereby resized, before they are read. The artwork view comes from a factory shared by all
 * tiles, which the fixture clears after each test.
 */
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"
#include "ui/components/card_artwork_view.h"
#include "ui/components/pokemon_type_symbol.h"
#include "ui/components/tz_card_tile.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"
#include "ui/theme/theme_controller.h"

#include <QAccessible>
#include <QImage>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Leaves all other fields at their defaults, so a test sets just what it is about.
TzCardTileContent named(std::string name)
{
    TzCardTileContent content;
    content.name = std::move(name);
    return content;
}

TEST(CardTileSentenceTest, NamesSetOwnershipAndNumberInOrder)
{
    struct Case {
        std::optional<std::string> setName;
        std::optional<std::int64_t> quantity;
        bool owned;
        std::optional<std::string> number;
        std::string spoken;
    };
    // A known quantity outranks the owned flag: 1 is spoken as owned even when the flag is false,
    // and 0 says nothing about ownership. Only with no quantity does the flag decide, and then it
    // adds words only when false. Empty strings are left out like absent ones, and each slash in a
    // number is read as "of".
    const Case cases[] = {
        {"Set", 2, true, "58/102", "Name, Set, Owned \u00D72, 58 of 102"},
        {"Set", 0, true, "58/102", "Name, Set, 58 of 102"},
        {std::nullopt, 0, false, std::nullopt, "Name"},
        {std::nullopt, std::nullopt, false, std::nullopt, "Name, Not owned"},
        {std::nullopt, std::nullopt, true, std::nullopt, "Name"},
        {"", 1, false, "", "Name, Owned \u00D71"},
        {std::nullopt, 3, false, "SV/EN/001", "Name, Owned \u00D73, SV of EN of 001"},
    };
    for (const auto& entry : cases) {
        auto content = named("Name");
        content.setName = entry.setName;
        content.quantity = entry.quantity;
        content.owned = entry.owned;
        content.collectorNumber = entry.number;
        EXPECT_EQ(cardTileVoiceOverLabel(content), entry.spoken);
    }
}

TEST(CardTileBadgesTest, FixedOrderAndOnlyTheFlagsSet)
{
    auto all = named("Name");
    all.favorite = all.graded = all.forTrade = all.forSale = all.auditIssue = all.owned = true;
    EXPECT_EQ(cardTileBadges(all), (std::vector{TzBadge::Kind::favorite, TzBadge::Kind::graded, TzBadge::Kind::trade,
                                                TzBadge::Kind::sale, TzBadge::Kind::audit, TzBadge::Kind::owned}));

    auto some = named("Name");
    some.owned = some.forTrade = true;
    // The result follows the fixed badge order, with trade before owned.
    EXPECT_EQ(cardTileBadges(some), (std::vector{TzBadge::Kind::trade, TzBadge::Kind::owned}));
    EXPECT_TRUE(cardTileBadges(named("Name")).empty());
}

TEST(CardTileArtworkTest, FallsBackToTheUsersPhotoOnlyWhenThereIsOne)
{
    auto content = named("Name");
    content.imagePath = "Images/Cards/sv1-1/small.webp";
    content.siblingImagePath = "Images/Cards/sv1-1/large.webp";
    content.imageKind = ImageKind::cardSmall;
    content.missingArtworkPlaceholder = MissingCatalogArtworkPlaceholder::trainer();

    auto request = cardTileArtworkRequest(content);
    // Without a photo of the user's the request stays with the catalogue, even though a sibling
    // image is given.
    EXPECT_EQ(request.load.policy, CardArtworkFallbackPolicy::catalogOnly);
    EXPECT_EQ(request.load.reference.catalogRelativePath, content.imagePath);
    EXPECT_EQ(request.load.reference.siblingCatalogRelativePath, content.siblingImagePath);
    EXPECT_EQ(request.load.reference.missingPlaceholder, MissingCatalogArtworkPlaceholder::trainer());
    EXPECT_DOUBLE_EQ(request.aspectRatio, 5.0 / 7.0);
    EXPECT_EQ(request.scale, CatalogImageScale::fill);
    EXPECT_EQ(request.previewMaxPixel, 360);
    EXPECT_FALSE(request.showsUnavailableCaption);
    EXPECT_EQ(request.requestPriority, CatalogRequestPriority::interactive);

    // The mere presence of this path switches the policy; the catalogue paths stay as they were.
    content.fallbackImagePath = "Images/Collection/photo.jpg";
    request = cardTileArtworkRequest(content);
    EXPECT_EQ(request.load.policy, CardArtworkFallbackPolicy::catalogThenUser);
    EXPECT_EQ(request.load.reference.userRelativePath, content.fallbackImagePath);
}

TEST(CardTileFooterTest, OwnedTextGivesWayBeforeNumberAndValue)
{
    // Owned 60, number 30, value 40; spacing 8 between the four children and at least 4 of flexible space.
    const auto wide = cardTileFooterSlots(300, 60.0, 30.0, 40.0);
    EXPECT_DOUBLE_EQ(wide.ownedWidth, 60);
    EXPECT_DOUBLE_EQ(wide.ownedScale, 1);
    EXPECT_DOUBLE_EQ(wide.valueX, 260);
    // Laid out from the trailing end: the value starts at 300 - 40 = 260 and the number at 260 - 8
    // - 30 = 222.
    EXPECT_DOUBLE_EQ(wide.numberX, 222);

    // 24 + 4 of spacing, 70 for number and value: 54 left, so the owned text shrinks to 0.9.
    const auto shrunk = cardTileFooterSlots(152, 60.0, 30.0, 40.0);
    EXPECT_DOUBLE_EQ(shrunk.ownedScale, 0.9);
    EXPECT_DOUBLE_EQ(shrunk.ownedWidth, 54);
    EXPECT_DOUBLE_EQ(shrunk.numberWidth, 30);
    EXPECT_DOUBLE_EQ(shrunk.valueWidth, 40);

    // Below 85 % the owned text is cut; the number and value keep their widths.
    const auto cut = cardTileFooterSlots(128, 60.0, 30.0, 40.0);
    // 128 - 28 - 70 leaves 30, half of what the text needs. The scale stops at 0.85, where the
    // text is still 51 wide, and the slot cuts it to 30.
    EXPECT_DOUBLE_EQ(cut.ownedScale, 0.85);
    EXPECT_DOUBLE_EQ(cut.ownedWidth, 30);
    EXPECT_DOUBLE_EQ(cut.numberWidth, 30);
    EXPECT_DOUBLE_EQ(cut.valueWidth, 40);

    // An empty value still takes its place (and its spacing) at the trailing end.
    const auto emptyValue = cardTileFooterSlots(200, std::nullopt, 30.0, 0.0);
    EXPECT_DOUBLE_EQ(emptyValue.valueX, 200);
    // 200 - 0 - 8 - 30 = 162: the spacing before the empty value is still taken off.
    EXPECT_DOUBLE_EQ(emptyValue.numberX, 162);
}

class CardTileWidgetTest : public ::testing::Test {
protected:
    // Fixes the appearance, since the tests compare pixels with theme colours.
    void SetUp() override { controller.setAppearance(AppAppearance::dark); }
    // Runs after a failed ASSERT too, so a factory installed by one test cannot supply views to
    // the next.
    void TearDown() override { CardArtworkViewFactory::install(nullptr); }

    static QImage render(TzCardTile& tile, int width = 160)
    {
        // The height follows from the width, as it would in a layout. grab() draws the tile even
        // when it was not shown.
        tile.resize(width, tile.heightForWidth(width));
        return tile.grab().toImage();
    }

    // The order matters: the store is built from the folder and the controller from the store, and
    // they are destroyed in reverse.
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    ThemeController controller{defaults, nullptr};
};

TEST_F(CardTileWidgetTest, TitlesOfOneAndTwoLinesGiveTheSameHeightAndAThirdLineIsCut)
{
    TzCardTile shortName(named("Pikachu"));
    TzCardTile longName(named("A very long card name that needs more than two lines in a narrow tile of a grid"));
    EXPECT_EQ(shortName.heightForWidth(160), longName.heightForWidth(160));

    QFont font = TessavaneTypography::caption();
    font.setWeight(QFont::DemiBold);
    // 148 is the room for text in a tile of 160, with 6 points of padding on either side.
    const auto lines = cardTileTitleLines(QString::fromStdString(longName.content().name), font, 148);
    ASSERT_EQ(lines.size(), 2);
    // The character is the ellipsis, which marks that text was cut from the last line.
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));
    EXPECT_EQ(cardTileTitleLines(QStringLiteral("Pikachu"), font, 148), QStringList{QStringLiteral("Pikachu")});
}

TEST_F(CardTileWidgetTest, RendersSurfaceBadgesAndIsReadAsOneSentence)
{
    auto content = named("Name");
    content.setName = "Set";
    content.quantity = 2;
    content.collectorNumber = "58/102";
    TzCardTile plain(content);
    // Set after the plain tile is built, so the two tiles differ in their flags alone. The
    // sentence is the same for both because the quantity is known.
    content.favorite = content.graded = content.forTrade = content.forSale = content.auditIssue = content.owned = true;
    TzCardTile flagged(content);
    flagged.setObjectName(QStringLiteral("collection.card.name"));

    const QImage without = render(plain);
    const QImage with = render(flagged);
    EXPECT_EQ(flagged.objectName(), QStringLiteral("collection.card.name"));
    // The surface fill shows between the picture and the title.
    const int gapY = static_cast<int>(flagged.artworkRegion().bottom() + 3);
    // x 80 is the middle of a tile 160 wide, and 3 points below the picture lies in the gap before
    // the title.
    EXPECT_EQ(with.pixelColor(80, gapY).rgb(), TessavaneColor::surface().rgb());

    // Six badges stacked down the trailing edge of the picture; the sixth covers what the plain tile leaves bare.
    const QSizeF badge = QSizeF(TzBadge::side(), TzBadge::side());
    const QRectF artwork = flagged.artworkRegion();
    const int badgeX = static_cast<int>(artwork.right() - 6 - badge.width() / 2);
    // The stack starts 6 points in, with 4 points between badges, so five badges and five gaps lie
    // above the sixth.
    const int sixthY = static_cast<int>(artwork.top() + 6 + 5 * (badge.height() + 4) + badge.height() / 2);
    EXPECT_NE(with.pixelColor(badgeX, sixthY), without.pixelColor(badgeX, sixthY));
    const int belowBadges = static_cast<int>(artwork.top() + 6 + 6 * (badge.height() + 4) + 2);
    // 6 points below the sixth badge both tiles look alike, so the stack ends there.
    EXPECT_EQ(with.pixelColor(badgeX, belowBadges), without.pixelColor(badgeX, belowBadges));

    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&flagged);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Name, Set, Owned \u00D72, 58 of 102"));
    // No children are exposed, so a screen reader gets the one sentence and not the separate
    // parts.
    EXPECT_EQ(element->childCount(), 0);
}

// A tile that gains badges shows them and loses them again, whether it is on screen or only drawn.
TEST_F(CardTileWidgetTest, BadgesComeAndGoWithTheContent)
{
    for (const bool shown : {false, true}) {
        TzCardTile tile(named("Name"));
        if (shown) {
            tile.show();
        }
        const QImage plain = render(tile);
        const QRectF artwork = tile.artworkRegion();
        // The middle of the topmost badge, found from the region after the first render has given
        // the tile its size.
        const QPoint firstBadge(static_cast<int>(artwork.right() - 6 - TzBadge::side() / 2),
                                static_cast<int>(artwork.top() + 6 + TzBadge::side() / 2));

        // A copy of the tile's content; the tile changes when setContent hands it back.
        auto flagged = tile.content();
        flagged.favorite = true;
        tile.setContent(flagged);
        EXPECT_NE(render(tile).pixelColor(firstBadge), plain.pixelColor(firstBadge)) << "shown " << shown;

        tile.setContent(named("Name"));
        // Compares the whole image, so a badge left behind or a shifted layout would fail as well.
        EXPECT_EQ(render(tile), plain) << "shown " << shown;
    }
}

TEST_F(CardTileWidgetTest, QuantityZeroIsDrawnButNotSpoken)
{
    auto content = named("Name");
    content.quantity = 0;
    TzCardTile zero(content);
    content.quantity.reset();
    // With the quantity gone the tile must draw no owned text, which makes it the blank footer to
    // compare with.
    content.owned = true;
    TzCardTile unknown(content);

    EXPECT_EQ(cardTileOwnedText(0), "Owned \u00D70");
    EXPECT_EQ(zero.accessibleName(), QStringLiteral("Name"));

    // The owned text fills the leading part of the footer only when a quantity is known.
    const QImage drawn = render(zero);
    const QImage bare = render(unknown);
    // Drops the trailing 80 points and so keeps to the leading part, where the owned text belongs.
    const QRect footer = zero.footerRegion().toAlignedRect().adjusted(0, 0, -80, 0);
    int differing = 0;
    for (int y = footer.top(); y <= footer.bottom(); ++y) {
        for (int x = footer.left(); x <= footer.right(); ++x) {
            differing += drawn.pixelColor(x, y) != bare.pixelColor(x, y) ? 1 : 0;
        }
    }
    // Asks for more than ten pixels, enough to stand for drawn text instead of a stray difference.
    EXPECT_GT(differing, 10);
}

TEST_F(CardTileWidgetTest, ASetLineUnderTheTitleNamesTheSetOnlyWhereAskedFor)
{
    auto content = named("Farfetch'd");
    content.setName = "Base Set";
    content.quantity = 1;
    TzCardTile spoken(content);
    content.showsSetName = true;
    TzCardTile drawn(content);

    // The line takes one footer height more, and the footer moves below it.
    EXPECT_EQ(spoken.setNameRegion().height(), 0);
    // One point of slack, because heightForWidth gives whole numbers while the regions may hold
    // fractions.
    EXPECT_NEAR(drawn.heightForWidth(160) - spoken.heightForWidth(160),
                TzCardTile::spacing + TzCardTile::footerRegionHeight(), 1);
    const QImage image = render(drawn);
    const QRectF line = drawn.setNameRegion();
    EXPECT_DOUBLE_EQ(line.top(), drawn.titleRegion().bottom() + TzCardTile::spacing);
    EXPECT_DOUBLE_EQ(drawn.footerRegion().top(), line.bottom() + TzCardTile::spacing);
    int written = 0;
    const QRect area = line.toAlignedRect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Any pixel that is not the bare surface colour counts as writing, smoothed edges of
            // letters included.
            written += image.pixelColor(x, y).rgb() != TessavaneColor::surface().rgb() ? 1 : 0;
        }
    }
    EXPECT_GT(written, 10);

    // A grid that shows the line keeps it on a tile whose set is unknown, so the tiles line up.
    content.setName.reset();
    TzCardTile unnamed(content);
    // showsSetName alone reserves the line; a missing name leaves it blank without making the tile
    // shorter.
    EXPECT_EQ(unnamed.heightForWidth(160), drawn.heightForWidth(160));
    EXPECT_EQ(drawn.accessibleName(), QStringLiteral("Farfetch'd, Base Set, Owned \u00D71"));
}

// Keeps the last request it was given and loads nothing, so the test can read what the tile asked
// for.
class RecordingArtworkView : public CardArtworkView {
public:
    using CardArtworkView::CardArtworkView;
    void setRequest(const CardArtworkViewRequest& request) override { m_request = request; }
    const CardArtworkViewRequest& request() const override { return m_request; }

private:
    CardArtworkViewRequest m_request;
};

class RecordingArtworkFactory : public CardArtworkViewFactory {
public:
    // The new view belongs to the parent widget, which deletes it; callers must not.
    CardArtworkView* create(QWidget* parent) const override { return new RecordingArtworkView(parent); }
};

TEST_F(CardTileWidgetTest, PictureComesFromTheInstalledFactoryAndFillsTheArtworkRegion)
{
    // Installed before the tile is built, so it is in place by the time the tile needs its view.
    CardArtworkViewFactory::install(std::make_shared<RecordingArtworkFactory>());
    auto content = named("Name");
    content.fallbackImagePath = "Images/Collection/photo.jpg";
    TzCardTile tile(content);
    render(tile, 200);

    auto* view = dynamic_cast<RecordingArtworkView*>(tile.artworkView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->request().load.policy, CardArtworkFallbackPolicy::catalogThenUser);
    EXPECT_EQ(view->geometry(), QRect(6, 6, 188, 264)); // 188 × 7 / 5 = 263.2, rounded outwards
}

TEST_F(CardTileWidgetTest, DefaultPictureIsThePlaceholderOfTheCardsType)
{
    auto content = named("Charmander");
    content.missingArtworkPlaceholder = MissingCatalogArtworkPlaceholder::typeSymbol(PokemonTypeClassification::fire);
    TzCardTile tile(content);
    // This test installs no factory, so the tile falls back to its own placeholder view.
    ASSERT_NE(dynamic_cast<PlaceholderCardArtworkView*>(tile.artworkView()), nullptr);
    const QImage image = render(tile);
    const QPoint centre = tile.artworkRegion().center().toPoint();
    // The centre falls inside the type symbol, drawn here in its plain colour because no renderer
    // is installed.
    EXPECT_EQ(image.pixelColor(centre).rgb(), PokemonTypeSymbol::fallbackColor(PokemonTypeClassification::fire).rgb());
    // 20 points in from the left edge lies beside the symbol, where the placeholder's background
    // shows.
    EXPECT_EQ(image.pixelColor(static_cast<int>(tile.artworkRegion().left()) + 20, centre.y()).rgb(),
              TessavaneColor::surfaceElevated().rgb());
}

} // namespace
} // namespace tessavane
