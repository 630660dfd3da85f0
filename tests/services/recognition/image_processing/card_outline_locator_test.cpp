#include "services/recognition/image_processing/card_outline_locator.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {
namespace {

ImageBitmap outlineTestBitmap(const cv::Mat& bgr)
{
    cv::Mat rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    return ImageBitmap(rgba.cols, rgba.rows, BitmapAlpha::opaque,
                       std::vector<std::uint8_t>(rgba.data, rgba.data + rgba.total() * 4));
}

ImageBitmap outlineTestBitmap(const Bytes& jpeg)
{
    return outlineTestBitmap(testing::decodedBGR(jpeg));
}

// The largest distance of a found corner from the card's own, as a share of the card's diagonal; `anyTurn` lets the
// corners start anywhere around the card (the outline, not which way up it was read).
double outlineTestError(const std::array<FramePoint, 4>& found, const std::array<CardPhotoCorner, 4>& truth,
                        bool anyTurn)
{
    const double diagonal = std::hypot(truth[0].x - truth[2].x, truth[0].y - truth[2].y);
    double best = std::numeric_limits<double>::infinity();
    for (int start = 0; start < (anyTurn ? 4 : 1); ++start) {
        double worst = 0;
        for (int corner = 0; corner < 4; ++corner) {
            const auto& point = found[(corner + start) % 4];
            worst = std::max(worst, std::hypot(point.x - truth[corner].x, point.y - truth[corner].y));
        }
        best = std::min(best, worst);
    }
    return best / diagonal;
}

RenderedCardDesign outlineTestDesign(int index)
{
    const auto family = index % 10 < 7   ? CardFamily::pokemon
                        : index % 10 < 9 ? CardFamily::trainer
                                         : CardFamily::energy;
    auto design = renderedCardDesign(910'000 + static_cast<std::uint64_t>(index), family,
                                     static_cast<RenderedCardFooterEra>(index % 4));
    design.layout = index % 2 == 1 ? RenderedCardLayout::alternate : RenderedCardLayout::standard;
    return design;
}

// Counts the sample photos whose outline lies within a tolerance of the card's corners and names the others.
struct OutlineTestTally {
    int found = 0;
    std::string missed;

    void add(int index, double error, double tolerance)
    {
        if (error <= tolerance) {
            ++found;
        } else {
            missed += " " + std::to_string(index) + " (" + std::to_string(error) + ")";
        }
    }
};

TEST(CardOutlineLocatorTest, FindsTheCardInHarderPhotosOfAFixedSample)
{
    // Cluttered, unevenly lit photos with rectangles touching or under the card, both face layouts.
    constexpr int samples = 40;
    OutlineTestTally tally;
    for (int index = 0; index < samples; ++index) {
        const auto photo = cardPhoto(renderCardJPEG(outlineTestDesign(index)),
                                     harderCardPhotoScene(8'100'000 + static_cast<std::uint64_t>(index)));
        const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.jpeg));
        tally.add(index, outline ? outlineTestError(outline->points, photo.corners, true) : 1, 0.02);
    }
    EXPECT_GE(tally.found, samples * 95 / 100) << "missed:" << tally.missed;
}

TEST(CardOutlineLocatorTest, AFlatRectangleOfClutterLargerThanTheCardIsNotTakenForIt)
{
    // A card-shaped sheet of one colour, larger and nearer the centre than the card beside it.
    cv::Mat table(1200, 1600, CV_8UC3, cv::Scalar(70, 90, 60));
    cv::rectangle(table, cv::Rect(520, 150, 640, 894), cv::Scalar(200, 170, 120), cv::FILLED);
    cv::Mat card = testing::decodedBGR(renderCardJPEG(outlineTestDesign(0)));
    cv::resize(card, card, cv::Size(358, 500), 0, 0, cv::INTER_AREA);
    card.copyTo(table(cv::Rect(80, 400, 358, 500)));

    const auto outline = CardOutlineLocator::locate(outlineTestBitmap(table));
    ASSERT_TRUE(outline);
    const std::array<CardPhotoCorner, 4> truth{CardPhotoCorner{80, 400}, CardPhotoCorner{438, 400},
                                               CardPhotoCorner{438, 900}, CardPhotoCorner{80, 900}};
    EXPECT_LE(outlineTestError(outline->points, truth, false), 0.02);
}

// A card whose artwork window is framed and nearly 63:88 across, as printed cards have it.
cv::Mat outlineTestCardWithWindow()
{
    cv::Mat card = testing::decodedBGR(renderCardJPEG(outlineTestDesign(4)));
    const int width = static_cast<int>(card.cols * 0.86);
    const cv::Rect window(static_cast<int>(card.cols * 0.07), static_cast<int>(card.rows * 0.11), width,
                          static_cast<int>(width * 0.727));
    cv::rectangle(card, window, cv::Scalar(40, 90, 140), cv::FILLED);
    cv::rectangle(card, window, cv::Scalar(30, 30, 30), 10);
    return card;
}

TEST(CardOutlineLocatorTest, TheArtworkWindowOfACardIsNotTakenForACardLyingSideways)
{
    cv::Mat table(1600, 1200, CV_8UC3, cv::Scalar(60, 110, 70));
    cv::Mat card;
    cv::resize(outlineTestCardWithWindow(), card, cv::Size(716, 1000), 0, 0, cv::INTER_AREA);
    card.copyTo(table(cv::Rect(240, 300, 716, 1000)));

    const auto judged = CardOutlineLocator::hypotheses(outlineTestBitmap(table), 8);
    ASSERT_FALSE(judged.empty());
    const std::array<CardPhotoCorner, 4> truth{CardPhotoCorner{240, 300}, CardPhotoCorner{956, 300},
                                               CardPhotoCorner{956, 1300}, CardPhotoCorner{240, 1300}};
    EXPECT_LE(outlineTestError(judged.front().quad.points, truth, false), 0.02);
    for (const auto& hypothesis : judged) {
        EXPECT_FALSE(CardOutlineLocator::liesSideways(hypothesis.quad));
    }
}

TEST(CardOutlineLocatorTest, AWideArtworkWindowAloneIsNoCardLyingSideways)
{
    // The card's own outline lost against a table of its border's colour: only its framed artwork window, twice as
    // wide as high as a modern card's is, closes into a shape.
    cv::Mat table(1600, 1200, CV_8UC3, cv::Scalar(200, 190, 180));
    const cv::Rect window(170, 420, 860, 430);
    cv::rectangle(table, window, cv::Scalar(150, 110, 70), cv::FILLED);
    for (int circle = 0; circle < 6; ++circle) {
        cv::circle(table, cv::Point(260 + circle * 130, 540 + (circle % 3) * 90), 70, cv::Scalar(190, 150, 110),
                   cv::FILLED);
    }
    cv::rectangle(table, window, cv::Scalar(60, 120, 170), 8);

    for (const auto& hypothesis : CardOutlineLocator::hypotheses(outlineTestBitmap(table), 8)) {
        EXPECT_FALSE(CardOutlineLocator::liesSideways(hypothesis.quad));
        EXPECT_GT(hypothesis.aspect, 0);
    }
}

TEST(CardOutlineLocatorTest, ACardWhoseOutlineRunsIntoClutterIsFoundFromItsFourSides)
{
    // A rendered card over one sheet and against another: its outline closes no contour of its own, and the band
    // across it leaves only wide shapes inside it that close.
    cv::Mat table(1600, 1200, CV_8UC3, cv::Scalar(70, 90, 60));
    cv::fillConvexPoly(table, std::vector<cv::Point>{{520, 900}, {1150, 900}, {1150, 1550}, {520, 1550}},
                       cv::Scalar(60, 150, 110));
    cv::fillConvexPoly(table, std::vector<cv::Point>{{40, 500}, {202, 500}, {202, 700}, {40, 700}},
                       cv::Scalar(150, 60, 160));
    cv::Mat card;
    cv::resize(testing::decodedBGR(renderCardJPEG(outlineTestDesign(1))), card, cv::Size(716, 1000), 0, 0,
               cv::INTER_AREA);
    cv::rectangle(card, cv::Rect(0, 300, 716, 60), cv::Scalar(150, 110, 60), cv::FILLED);
    card.copyTo(table(cv::Rect(200, 300, 716, 1000)));

    const auto outline = CardOutlineLocator::locate(outlineTestBitmap(table));
    ASSERT_TRUE(outline);
    const std::array<CardPhotoCorner, 4> truth{CardPhotoCorner{200, 300}, CardPhotoCorner{916, 300},
                                               CardPhotoCorner{916, 1300}, CardPhotoCorner{200, 1300}};
    EXPECT_LE(outlineTestError(outline->points, truth, false), 0.02);
}

TEST(CardOutlineLocatorTest, ACardLyingSidewaysIsTakenAsTurnedAQuarterClockwise)
{
    auto scene = harderCardPhotoScene(8'200'001);
    scene.width = 1600;
    scene.height = 1200;
    scene.quarterTurns = 1;
    scene.cardSize = 0.9;
    scene.rotationDegrees = 4;
    scene.glare = 0;
    const auto photo = cardPhoto(renderCardJPEG(outlineTestDesign(3)), scene);

    const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.jpeg));
    ASSERT_TRUE(outline);
    EXPECT_TRUE(CardOutlineLocator::liesSideways(*outline));
    // The printed top-left corner first: the straightened card comes out upright.
    EXPECT_LE(outlineTestError(outline->points, photo.corners, false), 0.02);
}

// A plain scene on a surface with a fine colour texture of cells a few pixels across, which closes into one shape
// with the photo's own border when its edges are found as on a smooth table.
CardPhotoScene outlineTestTexturedScene(int width, int height, int cellPixels)
{
    CardPhotoScene scene;
    scene.width = width;
    scene.height = height;
    scene.backgroundSeed = 8'300'000 + static_cast<std::uint64_t>(cellPixels);
    scene.colouredNoiseSurface = true;
    scene.textureCellPixels = cellPixels;
    scene.textureStrength = 20;
    scene.cardSize = 0.8;
    scene.rotationDegrees = 5;
    scene.centreX = 0.46;
    scene.blurSigma = 0.6;
    scene.noiseSigma = 4;
    scene.jpegQuality = 85;
    return scene;
}

TEST(CardOutlineLocatorTest, OnAFinelyTexturedSurfaceTheCardWinsOverThePhotosOwnFrame)
{
    struct Case {
        int width;
        int height;
        int cellPixels;
    };
    // Portrait and landscape photos: in a landscape one the frame would be taken for a card lying sideways.
    for (const auto& [width, height, cellPixels] :
         {Case{1200, 1600, 2}, Case{1200, 1600, 4}, Case{1600, 1200, 3}, Case{1600, 1200, 6}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " cells " + std::to_string(cellPixels));
        const auto photo = cardPhoto(renderCardJPEG(outlineTestDesign(cellPixels)),
                                     outlineTestTexturedScene(width, height, cellPixels));
        const auto judged = CardOutlineLocator::hypotheses(outlineTestBitmap(photo.jpeg), 8);
        ASSERT_FALSE(judged.empty());
        EXPECT_FALSE(CardOutlineLocator::liesSideways(judged.front().quad));
        EXPECT_LE(outlineTestError(judged.front().quad.points, photo.corners, false), 0.02);
        for (const auto& hypothesis : judged) {
            EXPECT_LT(hypothesis.quad.coverage, 0.9);
        }
    }
}

TEST(CardOutlineLocatorTest, ASmallCardInALargePhotoIsFoundAtItsOwnScale)
{
    struct Case {
        int width;
        int height;
        // The card's height as a share of the photo's smaller side, and where its centre lies.
        double cardSize;
        double centreX;
        double centreY;
    };
    // A card some 750 x 1000 px (5-7 % of the frame) among clutter in phone photos of either orientation.
    for (const auto& [width, height, cardSize, centreX, centreY] :
         {Case{4032, 3024, 0.33, 0.7, 0.3}, Case{4032, 3024, 0.3, 0.35, 0.6}, Case{3024, 4032, 0.35, 0.6, 0.75}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " card " + std::to_string(cardSize));
        auto scene = harderCardPhotoScene(8'400'000 + static_cast<std::uint64_t>(width + 100 * cardSize));
        scene.width = width;
        scene.height = height;
        scene.quarterTurns = 0;
        scene.cardSize = cardSize;
        scene.centreX = centreX;
        scene.centreY = centreY;
        scene.edgeCrossing = 0;
        scene.glare = 0;
        const auto photo = cardPhoto(renderCardJPEG(outlineTestDesign(5)), scene);

        const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.jpeg));
        ASSERT_TRUE(outline);
        EXPECT_LE(outlineTestError(outline->points, photo.corners, false), 0.02);
    }
}

// A binder page: rendered cards in a grid of pockets on a dark sheet, photographed so that the middle card lies whole
// in the photo and its neighbours are cut by the photo's edges, those above and below to half-height strips shaped
// like a card lying sideways.
struct OutlineTestBinderPage {
    cv::Mat photo;
    std::array<CardPhotoCorner, 4> middle;
};

OutlineTestBinderPage outlineTestBinderPage(int shiftX, int shiftY)
{
    constexpr int cardWidth = 630;
    constexpr int cardHeight = 880;
    constexpr int gap = 40;
    cv::Mat page(3 * cardHeight + 4 * gap, 3 * cardWidth + 4 * gap, CV_8UC3, cv::Scalar(40, 50, 30));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            cv::Mat card;
            cv::resize(testing::decodedBGR(renderCardJPEG(outlineTestDesign(row * 3 + column))), card,
                       cv::Size(cardWidth, cardHeight), 0, 0, cv::INTER_AREA);
            card.copyTo(page(
                cv::Rect(gap + column * (cardWidth + gap), gap + row * (cardHeight + gap), cardWidth, cardHeight)));
        }
    }
    // The photo shows the middle card whole and half of the rows above and below it.
    const int middleX = 2 * gap + cardWidth;
    const int middleY = 2 * gap + cardHeight;
    const cv::Rect shown(middleX - 420 + shiftX, middleY - gap - cardHeight / 2 + shiftY, cardWidth + 840,
                         cardHeight + 2 * gap + cardHeight);
    const double left = middleX - shown.x;
    const double top = middleY - shown.y;
    return {page(shown).clone(),
            {CardPhotoCorner{left, top}, CardPhotoCorner{left + cardWidth, top},
             CardPhotoCorner{left + cardWidth, top + cardHeight}, CardPhotoCorner{left, top + cardHeight}}};
}

TEST(CardOutlineLocatorTest, OnABinderPageTheWholeCardWinsOverNeighboursCutByThePhotosEdge)
{
    for (const auto& [shiftX, shiftY] : {std::pair(0, 0), std::pair(-60, 70), std::pair(50, -80)}) {
        SCOPED_TRACE(std::to_string(shiftX) + "," + std::to_string(shiftY));
        const auto page = outlineTestBinderPage(shiftX, shiftY);
        const auto outline = CardOutlineLocator::locate(outlineTestBitmap(page.photo));
        ASSERT_TRUE(outline);
        EXPECT_FALSE(CardOutlineLocator::liesSideways(*outline));
        EXPECT_LE(outlineTestError(outline->points, page.middle, false), 0.02);
    }
}

// The cards of the scenes below, in all three face layouts.
RenderedCardDesign outlineTestPocketDesign(int index)
{
    const auto family = index % 10 < 7 ? CardFamily::pokemon : CardFamily::trainer;
    auto design = renderedCardDesign(920'000 + static_cast<std::uint64_t>(index), family,
                                     static_cast<RenderedCardFooterEra>(index % 4));
    design.layout = index % 3 == 1   ? RenderedCardLayout::alternate
                    : index % 3 == 2 ? RenderedCardLayout::condensed
                                     : RenderedCardLayout::standard;
    return design;
}

// A binder page as the harder photos show one: rendered cards in pockets along the photographed card's own sides, a
// few percent of its width apart on a dark sheet with seams.
CardPhoto outlineTestBinderScene(int index)
{
    const auto design = outlineTestPocketDesign(index);
    std::vector<Bytes> neighbours;
    for (int pocket = 1; pocket <= 8; ++pocket) {
        neighbours.push_back(
            renderCardJPEG(renderedCardDesign(930'000 + static_cast<std::uint64_t>(index * 8 + pocket))));
    }
    return cardPhoto(renderCardJPEG(design),
                     harderCardPhotoScene(7'500'000 + static_cast<std::uint64_t>(index), CardPhotoSetting::binderPage),
                     neighbours);
}

TEST(CardOutlineLocatorTest, OnABinderPageTheOutlineIsTheMiddleCardsOwnNotAcrossTheGapsToItsNeighbours)
{
    // Pages whose card's sides were pushed across the gap onto its neighbours' edges, and one (1) whose whole
    // neighbour was taken for the card.
    for (const int index : {1, 2, 5, 9, 13, 15}) {
        SCOPED_TRACE("page " + std::to_string(index));
        const auto photo = outlineTestBinderScene(index);
        const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.jpeg));
        ASSERT_TRUE(outline);
        EXPECT_LE(outlineTestError(outline->points, photo.corners, true), 0.02);
    }
}

// A binder page photographed at a slant and aimed at one pocket a little off its middle: pockets nearer the camera
// look larger than the card's own, two cards side by side have the shape of one lying sideways, four in a square the
// shape of one upright. Every third card is a full art.
CardPhoto outlineTestSlantedPage(int index, std::optional<Bytes> card = std::nullopt)
{
    auto design = renderedCardDesign(940'000 + static_cast<std::uint64_t>(index),
                                     index % 10 < 7 ? CardFamily::pokemon : CardFamily::trainer,
                                     static_cast<RenderedCardFooterEra>(index % 4));
    design.layout = static_cast<RenderedCardLayout>(index % 3);
    design.fullArt = index % 3 == 0;
    std::vector<Bytes> neighbours;
    for (int pocket = 1; pocket <= 6; ++pocket) {
        neighbours.push_back(
            renderCardJPEG(renderedCardDesign(950'000 + static_cast<std::uint64_t>(index * 24 + pocket))));
    }
    return cardPhoto(
        card.value_or(renderCardJPEG(design)),
        harderCardPhotoScene(9'100'000 + static_cast<std::uint64_t>(index), CardPhotoSetting::binderPageAimedAtPocket),
        neighbours);
}

TEST(CardOutlineLocatorTest, OnABinderPageAtASlantTheOutlineIsThePocketTheCameraIsAimedAt)
{
    // Pages where a neighbour nearer the camera, or two cards side by side taken for one lying sideways (25, 43, 74),
    // came first; and where the only outline closed was a farther neighbour's, smaller than the pocket at the aim
    // (11, 51, 102, 172).
    for (const int index : {8, 11, 25, 32, 43, 51, 74, 102, 172}) {
        SCOPED_TRACE("page " + std::to_string(index));
        const auto photo = outlineTestSlantedPage(index);
        const auto located = CardOutlineLocator::locateCard(outlineTestBitmap(photo.jpeg));
        ASSERT_TRUE(located);
        EXPECT_LE(outlineTestError(located->quad.points, photo.corners, true), 0.05);
        EXPECT_FALSE(located->besideTheAim);
    }
}

// A card in the page's own dark colour shows no outline of its own: the outline found is a neighbour's, and it is
// marked as lying beside the point the photo is aimed at. A card alone on a table is never beside it.
TEST(CardOutlineLocatorTest, WhereTheAimedCardShowsNoOutlineTheNeighbourFoundIsMarkedBesideTheAim)
{
    const auto blank =
        testing::jpegOf(cv::Mat(catalogPictureHeight, catalogPictureWidth, CV_8UC3, cv::Scalar::all(24)));
    const auto page = outlineTestSlantedPage(4, Bytes(blank.begin(), blank.end()));
    const auto neighbour = CardOutlineLocator::locateCard(outlineTestBitmap(page.jpeg));
    ASSERT_TRUE(neighbour);
    EXPECT_GT(outlineTestError(neighbour->quad.points, page.corners, true), 0.5);
    EXPECT_TRUE(neighbour->besideTheAim);

    const auto table = cardPhoto(renderCardJPEG(outlineTestDesign(3)), harderCardPhotoScene(7'500'003));
    const auto alone = CardOutlineLocator::locateCard(outlineTestBitmap(table.jpeg));
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->besideTheAim);
}

// A card whose picture and text box meet in a strong edge across its middle: a ribbed face, a picture of tall shapes in
// a dark frame, attacks with their costs and damage, a footer. Parted at that edge, either half has a card's shape with
// printing inside, some of it running across the half.
cv::Mat outlineTestFramedPictureCard(int seed)
{
    constexpr int width = 630;
    constexpr int height = 880;
    constexpr int border = 28;
    cv::RNG random(1234 + static_cast<std::uint64_t>(seed));
    cv::Mat card(height, width, CV_8UC3, cv::Scalar(60, 200, 235));
    cv::rectangle(card, cv::Rect(border, border, width - 2 * border, height - 2 * border), cv::Scalar(215, 225, 230),
                  cv::FILLED);
    for (int x = border; x < width - border; x += 10) {
        cv::rectangle(card, cv::Rect(x, border, 5, height - 2 * border), cv::Scalar(195, 205, 210), cv::FILLED);
    }
    cv::putText(card, "Glimmora", cv::Point(50, 80), cv::FONT_HERSHEY_DUPLEX, 1.4, cv::Scalar(20, 20, 20), 2,
                cv::LINE_AA);
    cv::putText(card, "HP 90", cv::Point(440, 80), cv::FONT_HERSHEY_DUPLEX, 1.1, cv::Scalar(30, 30, 160), 2,
                cv::LINE_AA);
    const cv::Rect picture(50, 100, width - 100, 350);
    cv::Mat art(picture.size(), CV_8UC3, cv::Scalar(120, 160, 110));
    for (int blob = 0; blob < 60; ++blob) {
        cv::circle(art, cv::Point(random.uniform(0, art.cols), random.uniform(0, art.rows)), random.uniform(8, 48),
                   cv::Scalar(random.uniform(40, 220), random.uniform(40, 220), random.uniform(40, 220)), cv::FILLED,
                   cv::LINE_AA);
    }
    for (int trunk = 0; trunk < 30; ++trunk) {
        cv::rectangle(
            art,
            cv::Rect(random.uniform(0, art.cols), random.uniform(0, art.rows / 3), random.uniform(4, 18), art.rows),
            cv::Scalar(random.uniform(20, 120), random.uniform(40, 140), random.uniform(20, 100)), cv::FILLED);
    }
    art.copyTo(card(picture));
    cv::rectangle(card, picture, cv::Scalar(35, 35, 35), 6);
    for (int attack = 0; attack < 2; ++attack) {
        const int y = 510 + 110 * attack;
        for (int cost = 0; cost <= attack; ++cost) {
            cv::circle(card, cv::Point(75 + 40 * cost, y), 16, cv::Scalar(40, 120, 220), cv::FILLED, cv::LINE_AA);
        }
        cv::putText(card, attack == 0 ? "Tackle" : "Glint", cv::Point(200, y + 12), cv::FONT_HERSHEY_DUPLEX, 1.0,
                    cv::Scalar(25, 25, 25), 2, cv::LINE_AA);
        cv::putText(card, attack == 0 ? "30" : "60", cv::Point(500, y + 14), cv::FONT_HERSHEY_DUPLEX, 1.2,
                    cv::Scalar(25, 25, 25), 2, cv::LINE_AA);
    }
    cv::putText(card, "weakness x2   resistance   retreat", cv::Point(60, 780), cv::FONT_HERSHEY_SIMPLEX, 0.6,
                cv::Scalar(40, 40, 40), 1, cv::LINE_AA);
    cv::putText(card, "Illus. Someone      012/198", cv::Point(60, 825), cv::FONT_HERSHEY_SIMPLEX, 0.55,
                cv::Scalar(40, 40, 40), 1, cv::LINE_AA);
    return card;
}

// Where one card lies in the photo: turned a quarter either way or upright, and on what.
struct OutlineTestOneCard {
    int quarterTurns = 0;
    bool onAPage = false;
    int seed = 0;
};

struct OutlineTestDrawnPhoto {
    cv::Mat photo;
    std::array<CardPhotoCorner, 4> corners;
};

// A 1600 x 1200 photo of the card on a plain mat, or on a binder page of rendered cards in pockets on a dark sheet
// (cut by the photo's edges, the card lying over the middle ones or standing in the middle pocket), and its corners.
OutlineTestDrawnPhoto outlineTestOneCardPhoto(const OutlineTestOneCard& placed)
{
    cv::Mat card = outlineTestFramedPictureCard(placed.seed);
    if (placed.quarterTurns != 0) {
        cv::rotate(card, card, placed.quarterTurns > 0 ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE);
    } else {
        cv::resize(card, card, cv::Size(), 0.9, 0.9, cv::INTER_AREA);
    }
    cv::Mat photo(1200, 1600, CV_8UC3, placed.onAPage ? cv::Scalar(40, 50, 30) : cv::Scalar(70, 90, 60));
    const int x = (photo.cols - card.cols) / 2 + 20 * (placed.seed % 3 - 1);
    const int y = (photo.rows - card.rows) / 2 + 20 * (placed.seed % 2);
    if (placed.onAPage) {
        constexpr int gap = 30;
        const int pocketWidth = placed.quarterTurns != 0 ? 504 : card.cols;
        const int pocketHeight = placed.quarterTurns != 0 ? 704 : card.rows;
        for (int row = -2; row <= 2; ++row) {
            for (int column = -2; column <= 2; ++column) {
                cv::Mat pocket;
                cv::resize(testing::decodedBGR(renderCardJPEG(outlineTestDesign(row * 5 + column + 12))), pocket,
                           cv::Size(pocketWidth, pocketHeight), 0, 0, cv::INTER_AREA);
                const cv::Rect at(photo.cols / 2 - pocketWidth / 2 + column * (pocketWidth + gap),
                                  photo.rows / 2 - pocketHeight / 2 + row * (pocketHeight + gap), pocketWidth,
                                  pocketHeight);
                const cv::Rect shown = at & cv::Rect(0, 0, photo.cols, photo.rows);
                if (!shown.empty()) {
                    pocket(shown - at.tl()).copyTo(photo(shown));
                }
            }
        }
    }
    card.copyTo(photo(cv::Rect(x, y, card.cols, card.rows)));
    cv::GaussianBlur(photo, photo, cv::Size(0, 0), 1.0);
    const double left = x;
    const double top = y;
    const double right = x + card.cols;
    const double bottom = y + card.rows;
    return {photo,
            {CardPhotoCorner{left, top}, CardPhotoCorner{right, top}, CardPhotoCorner{right, bottom},
             CardPhotoCorner{left, bottom}}};
}

// Parted there, a card lying sideways leaves two halves of a card's shape standing upright, as two pockets side by side
// would; one standing upright is parted only where a second seam crosses the first.
TEST(CardOutlineLocatorTest, ACardIsNotCutInTwoAtTheEdgeBetweenItsPictureAndItsTextBox)
{
    for (const auto& placed :
         {OutlineTestOneCard{1, false, 0}, OutlineTestOneCard{-1, false, 1}, OutlineTestOneCard{1, true, 2},
          OutlineTestOneCard{-1, true, 3}, OutlineTestOneCard{0, true, 4}}) {
        SCOPED_TRACE("turns " + std::to_string(placed.quarterTurns) + (placed.onAPage ? " on a page" : " on a mat"));
        const auto photo = outlineTestOneCardPhoto(placed);
        const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.photo));
        ASSERT_TRUE(outline);
        EXPECT_EQ(CardOutlineLocator::liesSideways(*outline), placed.quarterTurns != 0);
        EXPECT_LE(outlineTestError(outline->points, photo.corners, true), 0.02);
    }
}

// A full-art card in dim light: its artwork runs to a thin border under the name, so the artwork's edges meet the
// card's own. The seed draws the card, its artwork and the scene: tinted light at about half strength, the card on a
// sheet near its edge's colour that reaches past two of its sides.
CardPhoto outlineTestFullArtInLowLight(int index)
{
    cv::Mat card = testing::decodedBGR(renderCardJPEG(outlineTestPocketDesign(index)));
    cv::RNG random(500 + static_cast<std::uint64_t>(index));
    const int border = card.cols / 70;
    cv::Mat artwork(card.rows - 2 * border, card.cols - 2 * border, CV_8UC3,
                    cv::Scalar(random.uniform(20, 200), random.uniform(20, 200), random.uniform(20, 200)));
    for (int shape = 0; shape < 14; ++shape) {
        std::vector<cv::Point> triangle;
        for (int corner = 0; corner < 3; ++corner) {
            triangle.emplace_back(random.uniform(-100, artwork.cols + 100), random.uniform(-100, artwork.rows + 100));
        }
        cv::fillConvexPoly(artwork, triangle,
                           cv::Scalar(random.uniform(0, 255), random.uniform(0, 255), random.uniform(0, 255)));
    }
    // Below the name the border is a thin grey line.
    card(cv::Rect(0, card.rows / 12, card.cols, card.rows - card.rows / 12)).setTo(cv::Scalar(150, 160, 150));
    const cv::Rect nameBand(border, border, card.cols - 2 * border, card.rows / 12);
    const cv::Mat name = card(nameBand).clone();
    artwork.copyTo(card(cv::Rect(border, border, artwork.cols, artwork.rows)));
    name.copyTo(card(nameBand));
    return cardPhoto(testing::pngOf(card), harderCardPhotoScene(7'500'000 + static_cast<std::uint64_t>(index),
                                                                CardPhotoSetting::lowLightOnSimilarSheet));
}

TEST(CardOutlineLocatorTest, InLowLightOnASheetOfItsOwnColourTheCardIsNotMergedWithTheSheet)
{
    // Photos where the card's outline closed with the sheet's into one shape, taken for the card.
    for (const int index : {1, 7, 10, 16, 20, 25}) {
        SCOPED_TRACE("photo " + std::to_string(index));
        const auto photo = outlineTestFullArtInLowLight(index);
        const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.jpeg));
        ASSERT_TRUE(outline);
        EXPECT_LE(outlineTestError(outline->points, photo.corners, true), 0.02);
    }
}

// A full-art card: the artwork runs to a thin border, and a dark panel across its whole width holds the moves, so the
// part above the panel closes into a shape of a card lying sideways.
Bytes outlineTestFullArtCard(int seed)
{
    cv::Mat card = testing::decodedBGR(
        renderCardJPEG(renderedCardDesign(910'000 + static_cast<std::uint64_t>(seed), CardFamily::pokemon,
                                          static_cast<RenderedCardFooterEra>(seed % 4))));
    cv::rectangle(card, cv::Rect(card.cols / 60, card.rows / 2, card.cols - card.cols / 30, card.rows * 3 / 10),
                  cv::Scalar(60, 40, 30), cv::FILLED);
    return testing::pngOf(card);
}

TEST(CardOutlineLocatorTest, ACardWithAThumbOverACornerIsStillTheCardNotThePartAboveItsPanel)
{
    struct Case {
        int seed;
        // The corner the thumb covers: 0 top-left ... 3 bottom-left, clockwise.
        int corner;
        // A sheet of clutter against the card's far side.
        bool clutter;
    };
    for (const auto& [seed, corner, clutter] :
         {Case{0, 2, true}, Case{3, 3, false}, Case{6, 1, true}, Case{9, 0, false}}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " corner " + std::to_string(corner));
        CardPhotoScene scene;
        scene.width = 1200;
        scene.height = 1600;
        scene.backgroundSeed = 8'500'000 + static_cast<std::uint64_t>(seed * 4 + corner);
        scene.colouredNoiseSurface = true;
        scene.clutterRectangles = 3;
        scene.cardSize = 0.9 + 0.02 * (seed % 4);
        scene.rotationDegrees = -10 + 2 * seed;
        scene.noiseSigma = 3;
        scene.jpegQuality = 88;
        const auto photo = cardPhoto(outlineTestFullArtCard(seed), scene);
        cv::Mat picture = testing::decodedBGR(photo.jpeg);
        const cv::Point2d centre(600, 800);
        if (clutter) {
            const auto& from = photo.corners[(corner + 1) % 4];
            const auto& to = photo.corners[(corner + 2) % 4];
            const auto outward = [&](const CardPhotoCorner& point, double share) {
                return cv::Point(static_cast<int>(point.x + (point.x - centre.x) * share),
                                 static_cast<int>(point.y + (point.y - centre.y) * share / 2));
            };
            cv::fillConvexPoly(
                picture, std::vector<cv::Point>{outward(from, 0), outward(to, 0), outward(to, 0.6), outward(from, 0.6)},
                cv::Scalar(140, 120, 170));
        }
        // The thumb on a side near the corner, its hand reaching out of the photo away from the card.
        const auto& covered = photo.corners[corner];
        const auto& next = photo.corners[(corner + 3) % 4];
        const cv::Point2d tip(covered.x + (next.x - covered.x) * 0.12, covered.y + (next.y - covered.y) * 0.12);
        cv::Point2d away = tip - centre;
        away *= 2000.0 / std::hypot(away.x, away.y);
        const cv::Scalar skin(120, 160, 220);
        cv::line(picture, tip, tip + away, skin, 130);
        cv::ellipse(picture, tip, cv::Size(70, 95), 20, 0, 360, skin, cv::FILLED);

        const auto outline = CardOutlineLocator::locate(outlineTestBitmap(picture));
        ASSERT_TRUE(outline);
        EXPECT_LE(outlineTestError(outline->points, photo.corners, false), 0.02);
    }
}

// The largest corner distance as a share of the card's diagonal, the outline's first corner the card's top-left or its
// bottom-right: a card read upside down is turned over by what is read, one turned a quarter wrong is not.
double outlineTestErrorUpOrDown(const std::array<FramePoint, 4>& found, const std::array<CardPhotoCorner, 4>& truth)
{
    std::array<FramePoint, 4> turned;
    for (int corner = 0; corner < 4; ++corner) {
        turned[corner] = found[(corner + 2) % 4];
    }
    return std::min(outlineTestError(found, truth, false), outlineTestError(turned, truth, false));
}

TEST(CardOutlineLocatorTest, AHardShadowsEdgeAcrossTheCardIsNotTakenForTheCardsEdge)
{
    // The shadow of a straight edge or of a box's corner across the card, half of the cards turned a quarter in a
    // landscape frame: the part of the card on one side of the shadow's edge closes into a shape of its own, and read
    // the wrong way round it passes for a card turned a quarter from the one photographed.
    constexpr int samples = 24;
    OutlineTestTally tally;
    for (int index = 0; index < samples; ++index) {
        const auto seed = 8'600'000 + static_cast<std::uint64_t>(index);
        const auto scene = withCardPhotoSetting(
            harderCardPhotoScene(seed, index % 2 == 1 ? CardPhotoSetting::quarterTurned : CardPhotoSetting::table),
            seed, CardPhotoSetting::hardShadow);
        const auto photo = cardPhoto(renderCardJPEG(outlineTestPocketDesign(index)), scene);
        const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.jpeg));
        const double error = outline ? outlineTestErrorUpOrDown(outline->points, photo.corners) : 1;
        tally.add(index, error, 0.04);
    }
    EXPECT_GE(tally.found, samples - 2) << "missed:" << tally.missed;
}

TEST(CardOutlineLocatorTest, InAGradedSlabTheOutlineIsTheCardsWindowNotTheFrameBelowTheLabel)
{
    // The slab's frame below its label is card-shaped and bordered in one colour all round, so it passes for a card
    // with a wide border; the card lies in the window inside it.
    constexpr int samples = 24;
    OutlineTestTally tally;
    for (int index = 0; index < samples; ++index) {
        const auto seed = 8'700'000 + static_cast<std::uint64_t>(index);
        const auto design = renderedCardDesign(seed, CardFamily::pokemon, static_cast<RenderedCardFooterEra>(seed % 4));
        auto scene = harderCardPhotoScene(seed, CardPhotoSetting::gradedSlab);
        scene.slabLabel = {"2021 CHILLING REIGN", design.name, "#" + design.number + " HOLO", "CERT 61234987"};
        const auto photo = cardPhoto(renderCardJPEG(design), scene);
        const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.jpeg));
        const double error = outline ? outlineTestErrorUpOrDown(outline->points, photo.corners) : 1;
        // The window reaches a few percent past the card: within 5 % of its diagonal is on it.
        tally.add(index, error, 0.05);
    }
    EXPECT_GE(tally.found, samples - 1) << "missed:" << tally.missed;
}

TEST(CardOutlineLocatorTest, ThePartOfACardLyingAcrossItGivesWayToTheWholeCardTurnedTheRightWay)
{
    // A card lying sideways, cut by a hard shadow's edge or by the photo's: the part on one side of its artwork's foot
    // closes into a shape of a card's proportions the other way round, its printed lines running down it. The whole
    // card goes on past one of the part's long sides.
    struct Case {
        std::uint64_t seed;
        CardPhotoSetting setting;
        bool shadow;
        double crossing;
    };
    for (const auto& [seed, setting, shadow, crossing] :
         {Case{8'900'084, CardPhotoSetting::table, true, 0},
          Case{8'900'279, CardPhotoSetting::quarterTurned, false, 0.04}}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto design = renderedCardDesign(seed, CardFamily::pokemon, static_cast<RenderedCardFooterEra>(seed % 4));
        design.layout = RenderedCardLayout::standard;
        auto scene = harderCardPhotoScene(seed, setting);
        if (shadow) {
            scene = withCardPhotoSetting(scene, seed, CardPhotoSetting::hardShadow);
        } else {
            scene.edgeCrossing = crossing;
        }
        const auto photo = cardPhoto(renderCardJPEG(design), scene);
        const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.jpeg));
        ASSERT_TRUE(outline);
        // Its far side is placed by the card's proportions, not by an edge: within a tenth of the diagonal, and never
        // a quarter turn off.
        EXPECT_LE(outlineTestErrorUpOrDown(outline->points, photo.corners), 0.1);
    }
}

// How far the outline found on a card photographed on a playmat under a hard shadow lies from the card's corners,
// the photo's edge crossing the card by `crossing` of its width; 1 when none is found.
double outlineTestShadowedPlaymatError(std::uint64_t seed, CardFamily family,
                                       std::optional<RenderedCardLayout> layout = std::nullopt, double crossing = 0)
{
    auto design = renderedCardDesign(seed, family, static_cast<RenderedCardFooterEra>(seed % 4));
    if (layout) {
        design.layout = *layout;
    }
    auto scene =
        withCardPhotoSetting(harderCardPhotoScene(seed, CardPhotoSetting::playmat), seed, CardPhotoSetting::hardShadow);
    scene.edgeCrossing = crossing;
    const auto photo = cardPhoto(renderCardJPEG(design), scene);
    const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.jpeg));
    return outline ? outlineTestErrorUpOrDown(outline->points, photo.corners) : 1;
}

TEST(CardOutlineLocatorTest, OnAPlaymatUnderAHardShadowTheCardWinsOverTheMatsZoneRoundIt)
{
    // The shadow's edge splits the card's own outline between contours, so the closed outline that wins is the mat's
    // printed zone round the card, bordered by no one colour as a card is.
    struct Case {
        std::uint64_t seed;
        CardFamily family;
        RenderedCardLayout layout;
    };
    for (const auto& [seed, family, layout] : {Case{9'000'018, CardFamily::trainer, RenderedCardLayout::standard},
                                               Case{9'000'024, CardFamily::pokemon, RenderedCardLayout::standard},
                                               Case{9'000'052, CardFamily::pokemon, RenderedCardLayout::alternate}}) {
        EXPECT_LE(outlineTestShadowedPlaymatError(seed, family, layout), 0.04) << "seed " << seed;
    }
}

TEST(CardOutlineLocatorTest, UnderAHardShadowOnAPlaymatThePartsOnEitherSideOfItsEdgeJoinIntoTheCard)
{
    // The shadow's edge closes the part of the card in the light and the part in the shadow into shapes of their own,
    // and no closed outline is the card's: the two parts share its sides, and joined they are the card.
    struct Case {
        std::uint64_t seed;
        CardFamily family;
    };
    for (const auto& [seed, family] : {Case{9'400'049, CardFamily::trainer}, Case{9'400'067, CardFamily::pokemon},
                                       Case{9'400'090, CardFamily::pokemon}, Case{9'400'099, CardFamily::trainer}}) {
        EXPECT_LE(outlineTestShadowedPlaymatError(seed, family), 0.025) << "seed " << seed;
    }
}

TEST(CardOutlineLocatorTest, OnAShadowedPlaymatTheCardIsFoundAmongTheRectanglesTheMatsLinesMake)
{
    // The mat's lines run into the card's sides and the shadow's edge crosses them all: the card closes one contour
    // with them, whose runs pair into hundreds of rectangles, the card's among the last paired.
    struct Case {
        std::uint64_t seed;
        CardFamily family;
    };
    for (const auto& [seed, family] : {Case{9'700'031, CardFamily::pokemon}, Case{9'700'042, CardFamily::pokemon},
                                       Case{9'700'081, CardFamily::trainer}}) {
        EXPECT_LE(outlineTestShadowedPlaymatError(seed, family), 0.025) << "seed " << seed;
    }
}

TEST(CardOutlineLocatorTest, ACardCutByThePhotosEdgeOnAShadowedPlaymatIsNotTakenForTheZoneRoundIt)
{
    // The photo's edge leaves the card's outline open, and the closed outline that wins is the mat's zone round the
    // card, or the card with the zone's lines: the card's own sides lie in contours the photo's edge splits.
    struct Case {
        std::uint64_t seed;
        CardFamily family;
        double crossing;
    };
    for (const auto& [seed, family, crossing] :
         {Case{9'800'004, CardFamily::trainer, 0.02}, Case{9'800'029, CardFamily::trainer, 0.04},
          Case{9'800'017, CardFamily::pokemon, 0.04}, Case{9'800'080, CardFamily::pokemon, 0.02}}) {
        EXPECT_LE(outlineTestShadowedPlaymatError(seed, family, std::nullopt, crossing), 0.025) << "seed " << seed;
    }
}

} // namespace
} // namespace tessavane
