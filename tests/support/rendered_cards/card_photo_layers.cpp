/*
 * Works out where a card lies in a drawn photo and paints what surrounds, covers and lights it,
 * all on 8-bit pictures in B, G, R order. photoSceneCorners places the card, photoSceneInside
 * tests that place and photoSceneMoveToEdge shifts it; the painters then take the same four
 * corners, so their order (printed top-left, top-right, bottom-right, bottom-left) has to be kept
 * throughout. The painters write over the photo in place, so the order of calls decides what
 * covers what. Random choices come from a cv::RNG that is either seeded here or handed in by the
 * caller; its state moves on with each draw, so adding or reordering draws changes everything
 * drawn after them.
 */
#include "support/rendered_cards/card_photo_layers.h"

#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_photo_conditions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <utility>

namespace tessavane {

namespace {

// Each channel is drawn on its own, from `low` up to but not including `high`: 20 and 235 give 20
// to 234.
cv::Scalar photoSceneColour(cv::RNG& random, int low, int high)
{
    return cv::Scalar(random.uniform(low, high), random.uniform(low, high), random.uniform(low, high));
}

cv::Mat photoSceneGradient(cv::Size size, cv::RNG& random)
{
    const auto from = photoSceneColour(random, 20, 235);
    const auto to = photoSceneColour(random, 20, 235);
    cv::Mat gradient(size, CV_8UC3);
    for (int row = 0; row < size.height; ++row) {
        // The divisor is at least 1, so a picture one row high gets share 0 and the first colour
        // instead of a division by zero.
        const double share = static_cast<double>(row) / std::max(size.height - 1, 1);
        gradient.row(row).setTo(from * (1 - share) + to * share);
    }
    return gradient;
}

cv::Mat photoSceneWood(cv::Size size, cv::RNG& random)
{
    // In B, G, R order blue is lowest and red highest, which keeps each draw a brown.
    const auto base = cv::Scalar(random.uniform(30, 70), random.uniform(70, 120), random.uniform(110, 180));
    const double frequency = random.uniform(0.04, 0.12);
    cv::Mat warp(cv::Size(16, 12), CV_32F);
    // The warp is a phase in radians added to the sine below. Up to 6 is nearly a full turn (about
    // 6.28), so bands that would be straight rows wander by almost one band; the cubic enlargement
    // from 16 by 12 cells keeps the wandering smooth.
    random.fill(warp, cv::RNG::UNIFORM, 0.0, 6.0);
    cv::resize(warp, warp, size, 0, 0, cv::INTER_CUBIC);
    cv::Mat wood(size, CV_8UC3);
    for (int row = 0; row < size.height; ++row) {
        for (int column = 0; column < size.width; ++column) {
            // Ranges from 0.5 to 1, so the grain only darkens the base colour. A frequency of 0.04
            // repeats about every 157 rows, 0.12 about every 52.
            const double grain = 0.75 + 0.25 * std::sin(row * frequency + warp.at<float>(row, column));
            auto& pixel = wood.at<cv::Vec3b>(row, column);
            for (int channel = 0; channel < 3; ++channel) {
                pixel[channel] = cv::saturate_cast<std::uint8_t>(base[channel] * grain);
            }
        }
    }
    return wood;
}

cv::Mat photoSceneCloth(cv::Size size, cv::RNG& random)
{
    cv::Mat blotches(cv::Size(24, 18), CV_8UC3);
    const auto base = photoSceneColour(random, 40, 200);
    random.fill(blotches, cv::RNG::NORMAL, base, cv::Scalar(25, 25, 25));
    cv::Mat cloth;
    cv::resize(blotches, cloth, size, 0, 0, cv::INTER_CUBIC);
    cv::Mat weave(size, CV_8UC3);
    // The weave is stored in unsigned bytes, so draws below 0 are clipped to 0 and the weave can
    // only lighten the cloth it is added to.
    random.fill(weave, cv::RNG::NORMAL, cv::Scalar(0, 0, 0), cv::Scalar(14, 14, 14));
    cv::add(cloth, weave, cloth);
    return cloth;
}

cv::Mat photoSceneTiles(cv::Size size, cv::RNG& random)
{
    cv::Mat tiles(size, CV_8UC3, photoSceneColour(random, 60, 110));
    const int tile = static_cast<int>(std::min(size.width, size.height) * random.uniform(0.12, 0.22));
    // Kept clear on every side of a tile, so the line between two tiles is twice this wide: a tile
    // of 100 pixels gives 5 and a line of 10. Tiles under 54 pixels get the minimum of 2.
    const int grout = std::max(2, tile / 18);
    const auto light = photoSceneColour(random, 150, 230);
    for (int top = 0; top < size.height; top += tile) {
        for (int left = 0; left < size.width; left += tile) {
            const cv::Scalar shade = light * random.uniform(0.85, 1.0);
            cv::rectangle(tiles, cv::Rect(left + grout, top + grout, tile - 2 * grout, tile - 2 * grout), shade,
                          cv::FILLED);
        }
    }
    return tiles;
}

// A light sheet reaching past the photo's edge, so it is never a whole rectangle of its own.
cv::Mat photoScenePaper(cv::Size size, cv::RNG& random)
{
    cv::Mat desk = photoSceneGradient(size, random);
    // The centre lies on the bottom edge or up to a fifth of the height below it, so at least half
    // of the sheet falls outside the picture whatever its turn.
    const cv::Point2f centre(static_cast<float>(size.width * random.uniform(0.0, 1.0)),
                             static_cast<float>(size.height * random.uniform(1.0, 1.2)));
    const float side = static_cast<float>(std::max(size.width, size.height));
    const cv::RotatedRect sheet(centre, cv::Size2f(side * 0.7f, side * 0.99f), random.uniform(-30.f, 30.f));
    cv::Point2f corners[4];
    sheet.points(corners);
    std::vector<cv::Point> polygon;
    for (const auto& corner : corners) {
        polygon.emplace_back(static_cast<int>(corner.x), static_cast<int>(corner.y));
    }
    cv::fillConvexPoly(desk, polygon, photoSceneColour(random, 215, 250), cv::LINE_AA);
    return desk;
}

cv::Rect photoSceneCardBounds(const std::array<cv::Point2f, 4>& corners)
{
    std::vector<cv::Point2f> points(corners.begin(), corners.end());
    return cv::boundingRect(points);
}

// The card's outline pushed out from its centre by `share` of its size.
std::vector<cv::Point2f> photoSceneGrownCard(const std::array<cv::Point2f, 4>& corners, float share)
{
    // Growing from the mean of the corners keeps the card's tilt and turn. With a share of 0.04, a
    // side 100 pixels from the centre moves to 104.
    const cv::Point2f centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    std::vector<cv::Point2f> grown;
    for (const auto& corner : corners) {
        grown.push_back(centre + (corner - centre) * (1 + share));
    }
    return grown;
}

// Whether a shape's outline runs along or across the card's outline, where it can be taken for the card's edge: it
// covers part of the band just around the card and leaves part of it bare. A mat wider than that band all round,
// or a shape away from the card, does not touch it.
bool photoSceneTouchesOutline(const std::vector<cv::Point2f>& shape, const std::array<cv::Point2f, 4>& corners)
{
    constexpr float band = 0.04f;
    const auto outer = photoSceneGrownCard(corners, band);
    std::vector<cv::Point2f> overlap;
    // The last argument makes a shape that wholly contains the other count too; a large mat then
    // yields the full area of `outer`. Both outlines must be convex, as the card's and a turned
    // rectangle's are.
    const double shared = cv::intersectConvexConvex(shape, outer, overlap, true);
    // The limit is a little under 1 so that rounding does not turn full cover into partial cover.
    // A shape that matches the card exactly covers 1 / 1.04², about 0.92 of the grown outline, and
    // so counts as touching.
    return shared > 0 && shared < 0.995 * cv::contourArea(outer);
}

cv::Point2f photoSceneUnit(const cv::Point2f& vector)
{
    // The floor on the length avoids dividing by zero; a zero vector comes back as zero, not as a
    // direction.
    const float length = std::max(static_cast<float>(cv::norm(vector)), 1e-6f);
    return vector * (1 / length);
}

// The mean colour of the picture's outermost band, where its edge is.
cv::Scalar photoSceneEdgeColour(const cv::Mat& picture)
{
    // A picture 400 pixels wide gives a band of 10. The picture has to be larger than two bands
    // each way, or the inner rectangle cut out of the mask is not valid.
    const int band = std::max(2, picture.cols / 40);
    cv::Mat mask(picture.size(), CV_8UC1, cv::Scalar(255));
    mask(cv::Rect(band, band, picture.cols - 2 * band, picture.rows - 2 * band)).setTo(0);
    return cv::mean(picture, mask);
}

} // namespace

// Both an empty input and one that fails to decode end in std::invalid_argument, so a caller that
// gets a picture back never has to test it for being empty.
cv::Mat photoSceneDecoded(const Bytes& picture)
{
    if (picture.empty()) {
        throw std::invalid_argument("no card picture");
    }
    cv::Mat decoded = testing::decodedBGR(picture);
    if (decoded.empty()) {
        throw std::invalid_argument("the card picture does not decode");
    }
    return decoded;
}

cv::Mat photoSceneBackground(cv::Size size, std::uint64_t seed)
{
    cv::RNG random(seed);
    // The surface is drawn at a quarter of the size each way and enlarged at the end, so lengths
    // in pixels inside the surface functions come out about four times as long in the photo.
    const cv::Size reduced(std::max(1, size.width / 4), std::max(1, size.height / 4));
    cv::Mat surface;
    // The seed picks the kind of surface as well as feeding the generator: 7 gives 7 % 5 = 2,
    // cloth. Adding a case or changing the divisor gives existing seeds another surface.
    switch (seed % 5) {
    case 0:
        surface = photoSceneGradient(reduced, random);
        break;
    case 1:
        surface = photoSceneWood(reduced, random);
        break;
    case 2:
        surface = photoSceneCloth(reduced, random);
        break;
    case 3:
        surface = photoSceneTiles(reduced, random);
        break;
    default:
        surface = photoScenePaper(reduced, random);
        break;
    }
    cv::Mat background;
    cv::resize(surface, background, size, 0, 0, cv::INTER_LINEAR);
    return background;
}

// The card's height is a share of the photo's shorter side, and the width follows from `aspect`:
// in a photo of 1000 by 800, a cardSize of 0.5 with shrink 1 gives a height of 400, and an aspect
// of 0.7 a width of 280. Quarter turns add to the rotation without renumbering the corners, so
// corner 0 stays the printed top-left one even when the card lies on its side or upside down. As y
// grows downwards, a positive turn looks clockwise.
std::array<cv::Point2f, 4> photoSceneCorners(const CardPhotoScene& scene, double aspect, double shrink)
{
    const double height = scene.cardSize * std::min(scene.width, scene.height) * shrink;
    const double width = height * aspect;
    const double turn = (scene.rotationDegrees + 90.0 * scene.quarterTurns) * std::numbers::pi / 180;
    const double centreX = scene.width * scene.centreX;
    const double centreY = scene.height * scene.centreY;
    const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::array<cv::Point2f, 4> corners;
    for (int corner = 0; corner < 4; ++corner) {
        const double sx = signs[corner][0];
        const double sy = signs[corner][1];
        // The far edge of a tilted card is shorter.
        const double x = sx * width / 2 * (1 + sy * scene.tiltY / 2);
        // The tilt is applied before the turn, so it belongs to the card's own sides. With a tiltY
        // of 0.2 a width of 280 becomes 252 along the top and 308 along the bottom; a positive
        // tiltX shortens the left side and lengthens the right in the same way. A negative tilt
        // swaps them.
        const double y = sy * height / 2 * (1 + sx * scene.tiltX / 2);
        corners[corner] = cv::Point2f(static_cast<float>(centreX + x * std::cos(turn) - y * std::sin(turn)),
                                      static_cast<float>(centreY + x * std::sin(turn) + y * std::cos(turn)));
    }
    return corners;
}

// Tests the box of everything the scene lays around the card, not just the card, and asks for a
// margin of 2% of the photo's shorter side. The four corners are enough, because the area within
// the margins is convex.
bool photoSceneInside(const std::array<cv::Point2f, 4>& corners, const CardPhotoScene& scene)
{
    const double margin = 0.02 * std::min(scene.width, scene.height);
    const CardPhotoConditions::CardFrame card(corners);
    const auto reach = CardPhotoConditions::reachInCardShares(scene);
    const std::array<cv::Point2f, 4> outline{card.at(reach[0], reach[1]), card.at(reach[2], reach[1]),
                                             card.at(reach[2], reach[3]), card.at(reach[0], reach[3])};
    return std::all_of(outline.begin(), outline.end(), [&](const cv::Point2f& corner) {
        return corner.x >= margin && corner.y >= margin && corner.x <= scene.width - margin &&
               corner.y <= scene.height - margin;
    });
}

void photoSceneAddGlare(cv::Mat& photo, const std::array<cv::Point2f, 4>& corners, double strength, std::uint64_t seed)
{
    // Mixing a constant into the seed gives the glare its own run of draws, apart from another
    // generator started with the plain seed.
    cv::RNG random(seed ^ 0x5eedULL);
    const double u = random.uniform(0.2, 0.8);
    const double v = random.uniform(0.2, 0.8);
    // Shares of the card's sides, not of the photo, place the spot, so it stays on the middle part
    // of the card however the card is turned.
    const cv::Point2f top = corners[0] + (corners[1] - corners[0]) * static_cast<float>(u);
    const cv::Point2f bottom = corners[3] + (corners[2] - corners[3]) * static_cast<float>(u);
    const cv::Point2f spot = top + (bottom - top) * static_cast<float>(v);
    const double sigma = 0.12 * cv::norm(corners[3] - corners[0]);
    // Three sigmas out the light has fallen to about 1% of its strength, so the square cut-off
    // leaves no visible edge. The intersection below clips the square to the photo, and a spot
    // that falls wholly outside leaves an empty area and an unchanged photo.
    const int reach = static_cast<int>(3 * sigma);
    const cv::Rect area =
        cv::Rect(static_cast<int>(spot.x) - reach, static_cast<int>(spot.y) - reach, 2 * reach, 2 * reach) &
        cv::Rect(0, 0, photo.cols, photo.rows);
    for (int row = area.y; row < area.y + area.height; ++row) {
        for (int column = area.x; column < area.x + area.width; ++column) {
            const double distance2 = std::pow(column - spot.x, 2) + std::pow(row - spot.y, 2);
            const double light = strength * std::exp(-distance2 / (2 * sigma * sigma));
            auto& pixel = photo.at<cv::Vec3b>(row, column);
            for (int channel = 0; channel < 3; ++channel) {
                // Moves the pixel part of the way to white, so bright pixels gain less than dark
                // ones: at a light of 0.5, 100 becomes 178 and 200 becomes 228.
                pixel[channel] = cv::saturate_cast<std::uint8_t>(pixel[channel] + (255 - pixel[channel]) * light);
            }
        }
    }
}

cv::Mat photoSceneColouredNoise(cv::Size size, cv::RNG& random)
{
    const auto base = photoSceneColour(random, 30, 225);
    cv::Mat blobs(cv::Size(random.uniform(4, 9), random.uniform(4, 9)), CV_32FC3);
    random.fill(blobs, cv::RNG::NORMAL, base, cv::Scalar(35, 35, 35));
    cv::Mat surface;
    cv::resize(blobs, surface, size, 0, 0, cv::INTER_CUBIC);
    // The grain is added in floating point so that it can darken as well as lighten; values
    // outside 0 to 255 are clipped only in the final conversion.
    cv::Mat grain(size, CV_32FC3);
    random.fill(grain, cv::RNG::NORMAL, cv::Scalar(0, 0, 0), cv::Scalar(6, 6, 6));
    surface += grain;
    cv::Mat photo;
    surface.convertTo(photo, CV_8UC3);
    return photo;
}

void photoSceneAddTexture(cv::Mat& photo, const CardPhotoScene& scene, cv::RNG& random)
{
    // One noise value per cell: a photo 1000 pixels wide with cells of 8 gets 125 across. The cell
    // size must be above zero, while a cell larger than the photo still gives one value.
    const cv::Size cells(std::max(1, photo.cols / scene.textureCellPixels),
                         std::max(1, photo.rows / scene.textureCellPixels));
    cv::Mat texture(cells, CV_32FC3);
    random.fill(texture, cv::RNG::NORMAL, cv::Scalar(0, 0, 0),
                cv::Scalar::all(scene.textureStrength) * random.uniform(0.6, 1.0));
    cv::Mat grey(cells, CV_32FC1);
    random.fill(grey, cv::RNG::NORMAL, 0.0, scene.textureStrength);
    // The same grey noise goes to all three channels and so varies brightness, while the noise
    // above is drawn per channel and varies the colour as well.
    cv::Mat greys[] = {grey, grey, grey};
    cv::Mat shade;
    cv::merge(greys, 3, shade);
    texture += shade;
    cv::Mat full;
    cv::resize(texture, full, photo.size(), 0, 0, cv::INTER_LINEAR);
    cv::Mat wide;
    photo.convertTo(wide, CV_32FC3);
    wide += full;
    wide.convertTo(photo, CV_8UC3);
}

// Shifts all four corners by the same amount, so the card keeps its shape and turn.
void photoSceneMoveToEdge(std::array<cv::Point2f, 4>& corners, const CardPhotoScene& scene, double cardWidth)
{
    const auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    const float beyond = static_cast<float>(scene.edgeCrossing * cardWidth);
    // Left, right, top, bottom: the same order as `directions`, which is looked up with the same
    // index. On a tie the earlier side wins.
    const float gaps[4] = {minX, scene.width - maxX, minY, scene.height - maxY};
    const int nearest = static_cast<int>(std::min_element(gaps, gaps + 4) - gaps);
    const cv::Point2f directions[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (auto& corner : corners) {
        // The gap brings the card to the photo's edge and `beyond` takes it across. With 120
        // pixels free on the left, a card width of 300 and an edgeCrossing of 0.1, the card moves
        // 150 left and ends 30 outside. A card already outside has a negative gap, so it is moved
        // to the same crossing, inwards if need be.
        corner += directions[nearest] * (gaps[nearest] + beyond);
    }
}

// Returns true when at least one of the rectangles drawn touches the card's outline by the test in
// photoSceneTouchesOutline.
bool photoSceneAddClutter(cv::Mat& photo, const CardPhotoScene& scene, const std::array<cv::Point2f, 4>& corners,
                          cv::RNG& random)
{
    const cv::Rect card = photoSceneCardBounds(corners);
    const double shorter = std::min(photo.cols, photo.rows);
    bool touches = false;
    // Now and then the card lies on a mat, a sleeve or a box larger than itself.
    const bool onMat = random.uniform(0.0, 1.0) < 0.3;
    for (int index = 0; index < scene.clutterRectangles; ++index) {
        double width = shorter * random.uniform(0.15, 0.6);
        double height = shorter * random.uniform(0.15, 0.6);
        cv::Point2d centre(random.uniform(0.0, 1.0) * photo.cols, random.uniform(0.0, 1.0) * photo.rows);
        // The mat takes the first place so that later rectangles are painted over it and not
        // hidden by it. Its size is taken from the upright box around the card, so it suits a
        // turned card too.
        if (index == 0 && onMat) {
            width = card.width * random.uniform(1.15, 1.6);
            height = card.height * random.uniform(1.15, 1.6);
            centre = cv::Point2d(card.x + card.width / 2.0 + random.uniform(-0.05, 0.05) * card.width,
                                 card.y + card.height / 2.0 + random.uniform(-0.05, 0.05) * card.height);
        } else if (index < 2 && random.uniform(0.0, 1.0) < 0.7) {
            // A corner of the rectangle near one of the card's sides.
            const auto& corner = corners[static_cast<std::size_t>(random.uniform(0, 4))];
            // The centre is at most half the rectangle's width and height from the card's corner,
            // so before its own turn the rectangle covers that corner.
            centre = cv::Point2d(corner.x + random.uniform(-0.5, 0.5) * width,
                                 corner.y + random.uniform(-0.5, 0.5) * height);
        }
        const cv::RotatedRect shape(cv::Point2f(static_cast<float>(centre.x), static_cast<float>(centre.y)),
                                    cv::Size2f(static_cast<float>(width), static_cast<float>(height)),
                                    random.uniform(-20.f, 20.f));
        cv::Point2f points[4];
        shape.points(points);
        std::vector<cv::Point> polygon;
        for (const auto& point : points) {
            polygon.emplace_back(static_cast<int>(point.x), static_cast<int>(point.y));
        }
        cv::fillConvexPoly(photo, polygon, photoSceneColour(random, 10, 245), cv::LINE_AA);
        // Once something touches, the test is skipped for the rest. That does not disturb the
        // draws, since the test takes nothing from `random`. A mat is tested like any other shape,
        // because its shift and turn can leave part of the band bare.
        touches = touches || photoSceneTouchesOutline({std::begin(points), std::end(points)}, corners);
    }
    return touches;
}

void photoSceneLight(cv::Mat& photo, const CardPhotoScene& scene)
{
    const auto& tint = scene.lightTint;
    // With even light of 1 and no tint the loop below would leave each pixel as it is.
    if (scene.lightFrom == 1 && scene.lightTo == 1 && tint[0] == 1 && tint[1] == 1 && tint[2] == 1) {
        return;
    }
    const double angle = scene.lightAngleDegrees * std::numbers::pi / 180;
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    // The photo's extent measured along the light's direction, so that `share` runs from 0 at one
    // end to 1 at the other for any angle.
    const double reach = std::abs(dx) * photo.cols + std::abs(dy) * photo.rows;
    // The smallest value of dx * column + dy * row over the photo's corners. At 180 degrees and
    // 1000 columns it is about -1000, so column 0 gets share 1 and lightTo, and the right edge
    // gets lightFrom.
    const double origin = std::min(0.0, dx * photo.cols) + std::min(0.0, dy * photo.rows);
    for (int row = 0; row < photo.rows; ++row) {
        auto* pixel = photo.ptr<cv::Vec3b>(row);
        for (int column = 0; column < photo.cols; ++column) {
            const double share = (dx * column + dy * row - origin) / std::max(reach, 1.0);
            const double light = scene.lightFrom + (scene.lightTo - scene.lightFrom) * share;
            for (int channel = 0; channel < 3; ++channel) {
                pixel[column][channel] =
                    cv::saturate_cast<std::uint8_t>(pixel[column][channel] * light * tint[channel]);
            }
        }
    }
}

// Draws the page and the eight pockets around the card's place; the middle pocket is left bare for
// the card itself. `card` gives the size for the neighbours' pictures and stands in, upside down,
// when there are none.
cv::Mat photoSceneBinderPage(const CardPhotoScene& scene, const std::array<cv::Point2f, 4>& corners,
                             const cv::Mat& card, const std::vector<cv::Mat>& neighbours)
{
    cv::RNG random(scene.backgroundSeed);
    cv::Mat page = photoSceneColouredNoise(cv::Size(scene.width, scene.height), random);
    page = page * 0.25;
    if (scene.pageInPerspective) {
        CardPhotoConditions::layPerspectivePage(page, corners, card, neighbours, scene.pocketGap);
        return page;
    }
    const cv::Point2f across = corners[1] - corners[0];
    const cv::Point2f down = corners[3] - corners[0];
    const float gap = static_cast<float>(scene.pocketGap * cv::norm(across));
    // The step is one side of the card plus one gap. Each pocket is the card's outline moved by
    // whole steps, so a tilted card gives pockets of the same tilted shape and size all round.
    const cv::Point2f stepAcross = across + photoSceneUnit(across) * gap;
    const cv::Point2f stepDown = down + photoSceneUnit(down) * gap;
    const float reach = static_cast<float>(scene.width + scene.height);
    // Taken from the mean after the page was darkened, so the seams stay a fixed ratio brighter
    // than the page whatever its colour.
    const cv::Scalar seam = cv::mean(page) * 2.2;
    const int seamWidth = std::max(1, static_cast<int>(gap / 10));
    for (int step = -2; step <= 2; ++step) {
        // Half a gap back from the pocket's corner puts the seam in the middle of the gap. Steps
        // -1 to 2 enclose the three pockets each way; -2 adds one more seam further out.
        const cv::Point2f alongDown =
            corners[0] + stepAcross * static_cast<float>(step) - photoSceneUnit(across) * (gap / 2);
        const cv::Point2f alongAcross =
            corners[0] + stepDown * static_cast<float>(step) - photoSceneUnit(down) * (gap / 2);
        // `reach` is longer than the photo's diagonal, so with the card in the photo the seams run
        // past its edges at any turn.
        cv::line(page, alongDown - photoSceneUnit(down) * reach, alongDown + photoSceneUnit(down) * reach, seam,
                 seamWidth, cv::LINE_AA);
        cv::line(page, alongAcross - photoSceneUnit(across) * reach, alongAcross + photoSceneUnit(across) * reach, seam,
                 seamWidth, cv::LINE_AA);
    }
    std::size_t next = 0;
    for (int row = -1; row <= 1; ++row) {
        for (int column = -1; column <= 1; ++column) {
            if (row == 0 && column == 0) {
                continue;
            }
            std::array<cv::Point2f, 4> pocket = corners;
            for (auto& corner : pocket) {
                corner += stepAcross * static_cast<float>(column) + stepDown * static_cast<float>(row);
            }
            cv::Mat picture;
            if (neighbours.empty()) {
                cv::rotate(card, picture, cv::ROTATE_180);
            } else {
                // The index wraps round, so three neighbours fill the eight pockets as 0, 1, 2, 0,
                // 1, 2, 0, 1.
                cv::resize(neighbours[next++ % neighbours.size()], picture, card.size(), 0, 0, cv::INTER_AREA);
            }
            CardPhotoConditions::layPicture(page, picture, pocket);
        }
    }
    return page;
}

void photoSceneAddSimilarSheet(cv::Mat& photo, const CardPhotoScene& scene, const std::array<cv::Point2f, 4>& corners,
                               const cv::Mat& card)
{
    cv::RNG random(scene.backgroundSeed ^ 0x5bee7ULL);
    cv::Scalar colour = photoSceneEdgeColour(card);
    for (int channel = 0; channel < 3; ++channel) {
        // Dividing by the root of 3 spreads the difference over three channels: each moves by
        // about 11.5 to 28.9, and the whole colour lies 20 to 50 from the card's edge colour.
        const double shift = random.uniform(20.0, 50.0) / std::sqrt(3.0) * (random.uniform(0, 2) == 0 ? -1 : 1);
        // A shift that would leave 0 to 255 is turned the other way, so the contrast is not lost
        // to clipping: 250 with a shift of 20 becomes 230.
        colour[channel] = std::clamp(
            colour[channel] + (colour[channel] + shift < 0 || colour[channel] + shift > 255 ? -shift : shift), 0.0,
            255.0);
    }
    // In the card's own shares: across from its left side, down from its top.
    double left = random.uniform(0.3, 0.55);
    double right = random.uniform(1.15, 1.45);
    double top = random.uniform(-0.12, 0.05);
    double bottom = random.uniform(1.1, 1.3);
    // Sides 0 and 1 (left and top) beyond: mirror across; 2 and 3 as drawn; others in turn.
    if (scene.sheetSide == 0 || scene.sheetSide == 3) {
        // The pair holds both new values before either variable is assigned, so `right` is worked
        // out from the old `left`. 0.4 and 1.3 become -0.3 and 0.6, which moves the overhang from
        // the right side to the left.
        std::tie(left, right) = std::pair(1 - right, 1 - left);
    }
    // By the two tests, side 0 is mirrored both ways, 3 only across and 1 only down; other values
    // keep the overhang to the right and below.
    if (scene.sheetSide == 0 || scene.sheetSide == 1) {
        std::tie(top, bottom) = std::pair(1 - bottom, 1 - top);
    }
    // Goes along the top and bottom edges first and then between them; shares below 0 or above 1
    // carry on in a straight line past the card.
    const auto at = [&](double u, double v) {
        const cv::Point2f topEdge = corners[0] + (corners[1] - corners[0]) * static_cast<float>(u);
        const cv::Point2f bottomEdge = corners[3] + (corners[2] - corners[3]) * static_cast<float>(u);
        return topEdge + (bottomEdge - topEdge) * static_cast<float>(v);
    };
    std::array<cv::Point2f, 4> sheet{at(left, top), at(right, top), at(right, bottom), at(left, bottom)};
    const cv::Point2f centre = (sheet[0] + sheet[1] + sheet[2] + sheet[3]) * 0.25f;
    const double turn = random.uniform(-8.0, 8.0) * std::numbers::pi / 180;
    std::vector<cv::Point> polygon;
    for (const auto& corner : sheet) {
        const cv::Point2f offset = corner - centre;
        polygon.emplace_back(static_cast<int>(centre.x + offset.x * std::cos(turn) - offset.y * std::sin(turn)),
                             static_cast<int>(centre.y + offset.x * std::sin(turn) + offset.y * std::cos(turn)));
    }
    cv::fillConvexPoly(photo, polygon, colour, cv::LINE_AA);
}

void photoSceneAddThumb(cv::Mat& photo, const CardPhotoScene& scene, const std::array<cv::Point2f, 4>& corners)
{
    cv::RNG random(scene.backgroundSeed ^ 0x7b0bULL);
    const auto& covered = corners[static_cast<std::size_t>(scene.thumbCorner)];
    // The corner before the covered one in the order of the corners: for thumbCorner 0 it is 3, so
    // the tip slides from the top-left corner down the left side. thumbCorner must be 0 to 3, as
    // it indexes the corners directly.
    const auto& along = corners[static_cast<std::size_t>((scene.thumbCorner + 3) % 4)];
    const cv::Point2f centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const float width = static_cast<float>(cv::norm(corners[1] - corners[0]));
    const cv::Point2f tip = covered + (along - covered) * static_cast<float>(random.uniform(0.05, 0.14));
    // Pointing away from the card's centre makes the thumb come in from outside, and a length of
    // the photo's width plus height takes its far end out of the picture.
    const cv::Point2f away = photoSceneUnit(tip - centre);
    const float reach = static_cast<float>(scene.width + scene.height);
    const double shade = random.uniform(0.55, 1.0);
    const cv::Scalar skin(random.uniform(110, 150) * shade, random.uniform(140, 180) * shade,
                          random.uniform(200, 240) * shade);
    const int thickness = std::max(4, static_cast<int>(width * random.uniform(0.18, 0.24)));
    const cv::Size tipAxes(static_cast<int>(width * 0.1), static_cast<int>(width * 0.14));
    // The ellipse's second axis is the longer one, so a quarter turn is added to lay it along the
    // thumb instead of across it.
    const double angle = std::atan2(away.y, away.x) * 180 / std::numbers::pi + 90;
    // The shaft goes first and the tip over it, so its blunt end is covered; the nail comes last
    // or the tip would hide it.
    cv::line(photo, tip + away * (width * 0.1f), tip + away * reach, skin * 0.9, thickness, cv::LINE_AA);
    cv::ellipse(photo, tip, tipAxes, angle, 0, 360, skin, cv::FILLED, cv::LINE_AA);
    // The nail, a little lighter.
    cv::ellipse(photo, tip - away * (width * 0.03f), cv::Size(tipAxes.width / 2, tipAxes.height / 2), angle, 0, 360,
                skin * 0.5 + cv::Scalar(110, 110, 120), cv::FILLED, cv::LINE_AA);
}

} // namespace tessavane
