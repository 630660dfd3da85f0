/*
 * Checks the texts, badges and pictures that tiles, rows and table headers of the catalog browser
 * derive from their models. The helpers build a series, a set and a card with few optional values,
 * and each test adds the ones it needs. Widgets are built directly and read through their
 * accessors, with no repository or view model. The text rules for subtitles, years and badge
 * counts are also tested on their own, as plain functions over tables of cases.
 */
#include "features/artwork/catalog_image_view.h"
#include "features/artwork/catalog_logo_artwork.h"
#include "features/catalog_browser/catalog_browse_tile.h"
#include "features/catalog_browser/catalog_browser_texts.h"
#include "features/catalog_browser/catalog_rows.h"
#include "features/catalog_browser/catalog_table_headers.h"
#include "features/catalog_browser/catalog_text_line.h"
#include "features/catalog_browser/offline_artwork_set_row_badge.h"
#include "models/artwork/set_offline_artwork_status.h"
#include "ui/components/tz_badge.h"
#include "ui/localization/localized_text.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Has no start date, so a year can come from the sets passed along with it. The counts 3 and 234
// reappear in the tile and row texts.
Series makeSeries()
{
    Series series;
    series.id = SeriesID("sv");
    series.name = "Scarlet & Violet";
    series.setCount = 3;
    series.cardCount = 234;
    return series;
}

// An absent date string leaves the set without a release date, which is how the tests get an
// undated set.
ExpansionSet makeSet(std::string id, std::optional<std::string> releaseDate)
{
    ExpansionSet set;
    set.id = SetID(std::move(id));
    set.seriesID = SeriesID("sv");
    set.seriesName = "Scarlet & Violet";
    set.name = "Paldea Evolved";
    set.releaseDate = ISO8601::date(releaseDate);
    set.localCardCount = 193;
    return set;
}

// Leaves the owned quantity and both image addresses at their defaults. The set identifier is
// fixed, so whether a card finds its set depends on the sets a test hands over.
CatalogCardSummary makeCard(std::string setName, std::optional<std::string> number, std::optional<std::string> rarity)
{
    CatalogCardSummary card;
    card.id = CardID("card.tcgdex.sv2-12");
    card.name = "Sprigatito";
    card.setID = SetID("set.sv2");
    card.setName = std::move(setName);
    card.collectorNumber = std::move(number);
    card.rarityName = std::move(rarity);
    return card;
}

TEST(CatalogBrowserTextsTest, CardSubtitleJoinsThePresentPartsWithAMiddleDot)
{
    struct Case {
        std::string setName;
        std::optional<std::string> number;
        std::optional<std::string> rarity;
        std::string expected;
    };
    // An absent number or rarity and an empty one are both dropped together with their dot. The
    // set name is kept even when empty, so the last case begins with the separator: " · #5".
    const Case cases[] = {
        {"Set", "12", "Rare", "Set \u00B7 #12 \u00B7 Rare"},
        {"Set", std::nullopt, "Rare", "Set \u00B7 Rare"},
        {"Set", "", "", "Set"},
        {"", "5", std::nullopt, " \u00B7 #5"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(CatalogBrowserTexts::cardSubtitle(makeCard(entry.setName, entry.number, entry.rarity)),
                  entry.expected);
    }
}

TEST(CatalogBrowserTextsTest, SeriesYearComesFromItsStartOrItsEarliestSetAndIsADashWithoutEither)
{
    Series series = makeSeries();
    const std::vector<ExpansionSet> undated{makeSet("set.a", std::nullopt)};
    // An undated set counts for as little as no set at all; both give the dash.
    EXPECT_EQ(CatalogBrowserTexts::seriesYear(series, undated), "\u2014");
    EXPECT_EQ(CatalogBrowserTexts::seriesYear(series, {}), "\u2014");

    // The later set comes first, so 2023 shows that the earliest date is taken and not the first
    // in the list.
    const std::vector<ExpansionSet> dated{makeSet("set.b", "2024-03-22T12:00:00Z"),
                                          makeSet("set.c", "2023-03-31T12:00:00Z")};
    EXPECT_EQ(CatalogBrowserTexts::seriesYear(series, dated), "2023");
    // The series' own start date wins over its sets, although they still give 2023.
    series.startDate = ISO8601::date("2022-11-18T12:00:00Z");
    EXPECT_EQ(CatalogBrowserTexts::seriesYear(series, dated), "2022");

    // A set without a date gets a localized text here, where a series gets a dash.
    EXPECT_EQ(CatalogBrowserTexts::setYear(makeSet("set.a", std::nullopt)),
              localizedText("catalog.unknown_release").toStdString());
}

TEST(CatalogBrowseTileTest, ASeriesTileWithoutADateShowsADashAndCountsItsSets)
{
    const CatalogSeriesTile tile(makeSeries(), {makeSet("set.a", std::nullopt)});
    EXPECT_EQ(tile.height(), CatalogBrowseTile::tileHeight);
    EXPECT_EQ(tile.yearLine()->text(), QString::fromUtf8("\u2014"));
    EXPECT_EQ(tile.subtitleLine()->text(), "");
    // The empty subtitle still has its line height reserved, so tiles with and without one can
    // line up.
    EXPECT_EQ(tile.subtitleLine()->maximumHeight(), CatalogBrowseTile::reservedLineHeight);
    EXPECT_EQ(qobject_cast<CatalogTextLine*>(tile.footerLeading())->text(), "3 Sets");
    EXPECT_EQ(qobject_cast<CatalogTextLine*>(tile.footerTrailing())->text(), "234");
    EXPECT_EQ(tile.accessoryLine(), nullptr);
    // The logo path is built from the series identifier, here "sv".
    EXPECT_EQ(tile.logo()->configuration().relativePath, "Images/Series/sv/logo.png");
}

TEST(CatalogBrowseTileTest, ASetTileNamesLocalEditsAndKeepsItsCountWhole)
{
    ExpansionSet set = makeSet("set.sv2", "2023-06-09T12:00:00Z");
    const CatalogSetTile plain(set, std::nullopt);
    EXPECT_EQ(plain.accessoryLine(), nullptr);
    EXPECT_EQ(plain.yearLine()->text(), "2023");
    EXPECT_TRUE(plain.offlineBadge()->isEmpty());

    set.hasLocalOverrides = true;
    // The status lists the set, its card count and the cached cards first: 20 of 193 are cached,
    // enough to fill the badge.
    CatalogSetTile edited(set, SetOfflineArtworkStatus{set.id, 193, 20, 10, 0});
    ASSERT_NE(edited.accessoryLine(), nullptr);
    EXPECT_EQ(edited.accessoryLine()->text(), localizedText("sets.local_edits"));
    EXPECT_FALSE(edited.offlineBadge()->isEmpty());

    // A narrow tile cuts the leading footer, never the count.
    edited.resize(120, CatalogBrowseTile::tileHeight);
    // Showing the tile lays out its footers at the narrow width, so the label's width below is the
    // one it really gets.
    edited.show();
    auto* count = qobject_cast<CatalogTextLine*>(edited.footerTrailing());
    // Both the text as shown and the label's width are checked: the count must read in full and
    // have at least the room it asks for.
    EXPECT_EQ(count->shownText(), "193");
    EXPECT_GE(count->width(), count->sizeHint().width());
}

TEST(OfflineArtworkSetRowBadgeTest, CountsReadCachedOfCardsOrTheTotalTwiceWhenReady)
{
    struct Case {
        std::optional<SetOfflineArtworkStatus> status;
        QString expected;
    };
    const SetID id("set.a");
    // No status and a total of zero both give an empty text. The check mark needs more than all
    // cards cached: with 10 of 10 cached and 9 in the next count it is missing, and with 10 there
    // it appears.
    const Case cases[] = {
        {std::nullopt, ""},
        {SetOfflineArtworkStatus{id, 0, 0, 0, 0}, ""},
        {SetOfflineArtworkStatus{id, 10, 4, 2, 0}, "4 / 10"},
        {SetOfflineArtworkStatus{id, 10, 10, 9, 0}, "10 / 10"},
        {SetOfflineArtworkStatus{id, 10, 10, 10, 0}, QString::fromUtf8("10 / 10 \u2713")},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(OfflineArtworkSetRowBadge::countsText(entry.status), entry.expected);
    }
}

TEST(CatalogSeriesRowTest, TheRowShowsADashWithoutADateAndReadsAsOneElement)
{
    const CatalogSeriesRow row(makeSeries(), {});
    EXPECT_EQ(row.yearLine()->text(), QString::fromUtf8("\u2014"));
    EXPECT_EQ(row.setCountLine()->text(), "3");
    EXPECT_EQ(row.cardCountLine()->text(), "234");
    // The label takes the width of its column, not that of its text.
    EXPECT_EQ(row.cardCountLine()->width(), CatalogSeriesColumns::cards);
    // The accessible name joins the name and both counts and leaves out the missing year, so the
    // dash is not read aloud.
    EXPECT_EQ(row.accessibleName(), "Scarlet & Violet, 3 Sets, 234 cards");
}

TEST(CatalogCardSearchRowTest, TheRowReadsItsSetNumberRarityYearAndOwnership)
{
    CatalogCardSummary card = makeCard("Paldea Evolved", "12", "Rare");
    card.largeImageURL = "https://assets.example/sv2/12/high.webp";
    ExpansionSet set = makeSet("set.sv2", "2023-06-09T12:00:00Z");

    // The year comes from the set in the list whose identifier matches the card's, not from the
    // card itself.
    const CatalogCardSearchRow known(card, {set});
    EXPECT_EQ(known.subtitleLine()->text(), QString::fromUtf8("Paldea Evolved \u00B7 #12 \u00B7 Rare"));
    ASSERT_NE(known.yearLine(), nullptr);
    EXPECT_EQ(known.yearLine()->text(), "2023");
    EXPECT_EQ(known.ownedBadge(), nullptr);
    const auto& picture = known.picture()->configuration();
    // With no small image address the picture falls back to the large one; the second row below
    // has both and takes the small one. The local paths come from the card's identifier and do not
    // change with the address.
    EXPECT_EQ(picture.remoteURL, card.largeImageURL);
    EXPECT_EQ(picture.relativePath, "Images/Cards/card.tcgdex.sv2-12/small.webp");
    EXPECT_EQ(picture.siblingRelativePath, "Images/Cards/card.tcgdex.sv2-12/large.webp");
    EXPECT_EQ(picture.scale, CatalogImageScale::fill);

    card.ownedQuantity = 2;
    card.smallImageURL = "https://assets.example/sv2/12/low.webp";
    // The list holds no set with the card's identifier, so there is no year line at all, instead
    // of a dash or the year of the wrong set.
    const CatalogCardSearchRow owned(card, {makeSet("set.other", "2020-01-01T12:00:00Z")});
    EXPECT_EQ(owned.yearLine(), nullptr);
    ASSERT_NE(owned.ownedBadge(), nullptr);
    EXPECT_EQ(owned.ownedBadge()->kind(), TzBadge::Kind::owned);
    EXPECT_EQ(owned.picture()->configuration().remoteURL, card.smallImageURL);
}

TEST(CatalogTableHeaderTest, OnlyTheActiveColumnShowsTheDirectionAndAClickAsksForItsSort)
{
    std::vector<CatalogSeriesSort> chosen;
    CatalogSeriesTableHeader series([&chosen](CatalogSeriesSort sort) { chosen.push_back(sort); });
    struct Case {
        CatalogSeriesSort active;
        bool ascending;
        std::string chevron;
    };
    const Case cases[] = {
        {CatalogSeriesSort::title, true, "chevron.up"},
        {CatalogSeriesSort::yearPublished, false, "chevron.down"},
        {CatalogSeriesSort::setCount, false, "chevron.down"},
    };
    // The same header goes through all cases, so each round also checks that the column active
    // before has lost its chevron and its spoken direction.
    for (const auto& entry : cases) {
        series.setSort(entry.active, entry.ascending);
        for (const auto sort : allCatalogSeriesSorts) {
            const auto* cell = series.cell(sort);
            ASSERT_NE(cell, nullptr);
            if (sort == entry.active) {
                EXPECT_EQ(cell->chevron(), entry.chevron);
                EXPECT_EQ(cell->accessibilityValue(),
                          localizedText(entry.ascending ? "sets.sort_ascending" : "sets.sort_descending"));
            } else {
                EXPECT_EQ(cell->chevron(), std::nullopt);
                EXPECT_EQ(cell->accessibilityValue(), "");
            }
        }
    }
    series.cell(CatalogSeriesSort::cardCount)->click();
    // One entry in the list also shows that the three calls to setSort did not reach the callback;
    // the click did.
    EXPECT_EQ(chosen, std::vector<CatalogSeriesSort>{CatalogSeriesSort::cardCount});

    std::vector<CatalogSetSort> setChosen;
    CatalogSetTableHeader sets([&setChosen](CatalogSetSort sort) { setChosen.push_back(sort); });
    // The set header follows the same rule with its own sort keys: setting a sort draws the
    // chevron, and clicking another column reports that column.
    sets.setSort(CatalogSetSort::series, true);
    EXPECT_EQ(sets.cell(CatalogSetSort::series)->chevron(), "chevron.up");
    sets.cell(CatalogSetSort::yearPublished)->click();
    EXPECT_EQ(setChosen, std::vector<CatalogSetSort>{CatalogSetSort::yearPublished});
}

} // namespace
} // namespace tessavane
