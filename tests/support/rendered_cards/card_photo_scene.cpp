#include "support/rendered_cards/card_photo_scene.h"

#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_photo_conditions.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <libheif/heif.h>
#include <memory>
#include <numbers>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <webp/encode.h>

namespace tessavane {
namespace {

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
        const double share = static_cast<double>(row) / std::max(size.height - 1, 1);
        gradient.row(row).setTo(from * (1 - share) + to * share);
    }
    return gradient;
}

cv::Mat photoSceneWood(cv::Size size, cv::RNG& random)
{
    const auto base = cv::Scalar(random.uniform(30, 70), random.uniform(70, 120), random.uniform(110, 180));
    const double frequency = random.uniform(0.04, 0.12);
    cv::Mat warp(cv::Size(16, 12), CV_32F);
    random.fill(warp, cv::RNG::UNIFORM, 0.0, 6.0);
    cv::resize(warp, warp, size, 0, 0, cv::INTER_CUBIC);
    cv::Mat wood(size, CV_8UC3);
    for (int row = 0; row < size.height; ++row) {
        for (int column = 0; column < size.width; ++column) {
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
    random.fill(weave, cv::RNG::NORMAL, cv::Scalar(0, 0, 0), cv::Scalar(14, 14, 14));
    cv::add(cloth, weave, cloth);
    return cloth;
}

cv::Mat photoSceneTiles(cv::Size size, cv::RNG& random)
{
    cv::Mat tiles(size, CV_8UC3, photoSceneColour(random, 60, 110));
    const int tile = static_cast<int>(std::min(size.width, size.height) * random.uniform(0.12, 0.22));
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

// Drawn at a quarter of the photo's size and enlarged, as a surface out of focus would look.
cv::Mat photoSceneBackground(cv::Size size, std::uint64_t seed)
{
    cv::RNG random(seed);
    const cv::Size reduced(std::max(1, size.width / 4), std::max(1, size.height / 4));
    cv::Mat surface;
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
        const double y = sy * height / 2 * (1 + sx * scene.tiltX / 2);
        corners[corner] = cv::Point2f(static_cast<float>(centreX + x * std::cos(turn) - y * std::sin(turn)),
                                      static_cast<float>(centreY + x * std::sin(turn) + y * std::cos(turn)));
    }
    return corners;
}

// The card and what the scene lays round it (a holder, the cards under it) lie inside the photo.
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
    cv::RNG random(seed ^ 0x5eedULL);
    const double u = random.uniform(0.2, 0.8);
    const double v = random.uniform(0.2, 0.8);
    const cv::Point2f top = corners[0] + (corners[1] - corners[0]) * static_cast<float>(u);
    const cv::Point2f bottom = corners[3] + (corners[2] - corners[3]) * static_cast<float>(u);
    const cv::Point2f spot = top + (bottom - top) * static_cast<float>(v);
    const double sigma = 0.12 * cv::norm(corners[3] - corners[0]);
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
                pixel[channel] = cv::saturate_cast<std::uint8_t>(pixel[channel] + (255 - pixel[channel]) * light);
            }
        }
    }
}

// Colour noise of a few blobs across the photo, as a patterned cloth or a table out of focus.
cv::Mat photoSceneColouredNoise(cv::Size size, cv::RNG& random)
{
    const auto base = photoSceneColour(random, 30, 225);
    cv::Mat blobs(cv::Size(random.uniform(4, 9), random.uniform(4, 9)), CV_32FC3);
    random.fill(blobs, cv::RNG::NORMAL, base, cv::Scalar(35, 35, 35));
    cv::Mat surface;
    cv::resize(blobs, surface, size, 0, 0, cv::INTER_CUBIC);
    cv::Mat grain(size, CV_32FC3);
    random.fill(grain, cv::RNG::NORMAL, cv::Scalar(0, 0, 0), cv::Scalar(6, 6, 6));
    surface += grain;
    cv::Mat photo;
    surface.convertTo(photo, CV_8UC3);
    return photo;
}

// Cells of random colour a few pixels across added to the surface, softened a little as a lens draws them.
void photoSceneAddTexture(cv::Mat& photo, const CardPhotoScene& scene, cv::RNG& random)
{
    const cv::Size cells(std::max(1, photo.cols / scene.textureCellPixels),
                         std::max(1, photo.rows / scene.textureCellPixels));
    cv::Mat texture(cells, CV_32FC3);
    random.fill(texture, cv::RNG::NORMAL, cv::Scalar(0, 0, 0),
                cv::Scalar::all(scene.textureStrength) * random.uniform(0.6, 1.0));
    cv::Mat grey(cells, CV_32FC1);
    random.fill(grey, cv::RNG::NORMAL, 0.0, scene.textureStrength);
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

// The corners moved towards the photo's nearest side until the outermost lies `crossing` card widths beyond it.
void photoSceneMoveToEdge(std::array<cv::Point2f, 4>& corners, const CardPhotoScene& scene, double cardWidth)
{
    const auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    const float beyond = static_cast<float>(scene.edgeCrossing * cardWidth);
    const float gaps[4] = {minX, scene.width - maxX, minY, scene.height - maxY};
    const int nearest = static_cast<int>(std::min_element(gaps, gaps + 4) - gaps);
    const cv::Point2f directions[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (auto& corner : corners) {
        corner += directions[nearest] * (gaps[nearest] + beyond);
    }
}

cv::Rect photoSceneCardBounds(const std::array<cv::Point2f, 4>& corners)
{
    std::vector<cv::Point2f> points(corners.begin(), corners.end());
    return cv::boundingRect(points);
}

// The card's outline pushed out from its centre by `share` of its size.
std::vector<cv::Point2f> photoSceneGrownCard(const std::array<cv::Point2f, 4>& corners, float share)
{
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
    const double shared = cv::intersectConvexConvex(shape, outer, overlap, true);
    return shared > 0 && shared < 0.995 * cv::contourArea(outer);
}

// Filled rectangles of other colours, drawn before the card: the first ones overlap the card's place, so they touch
// it or lie partly under it, the others lie anywhere. Returns whether one touches the card's outline.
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
        if (index == 0 && onMat) {
            width = card.width * random.uniform(1.15, 1.6);
            height = card.height * random.uniform(1.15, 1.6);
            centre = cv::Point2d(card.x + card.width / 2.0 + random.uniform(-0.05, 0.05) * card.width,
                                 card.y + card.height / 2.0 + random.uniform(-0.05, 0.05) * card.height);
        } else if (index < 2 && random.uniform(0.0, 1.0) < 0.7) {
            // A corner of the rectangle near one of the card's sides.
            const auto& corner = corners[static_cast<std::size_t>(random.uniform(0, 4))];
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
        touches = touches || photoSceneTouchesOutline({std::begin(points), std::end(points)}, corners);
    }
    return touches;
}

// The light falls off across the photo along one direction.
void photoSceneLight(cv::Mat& photo, const CardPhotoScene& scene)
{
    const auto& tint = scene.lightTint;
    if (scene.lightFrom == 1 && scene.lightTo == 1 && tint[0] == 1 && tint[1] == 1 && tint[2] == 1) {
        return;
    }
    const double angle = scene.lightAngleDegrees * std::numbers::pi / 180;
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    const double reach = std::abs(dx) * photo.cols + std::abs(dy) * photo.rows;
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

cv::Point2f photoSceneUnit(const cv::Point2f& vector)
{
    const float length = std::max(static_cast<float>(cv::norm(vector)), 1e-6f);
    return vector * (1 / length);
}

// A dark sheet with a light seam along the middle of every gap between pockets, and the neighbouring cards in the
// pockets around the card's own, along its sides.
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
    const cv::Point2f stepAcross = across + photoSceneUnit(across) * gap;
    const cv::Point2f stepDown = down + photoSceneUnit(down) * gap;
    const float reach = static_cast<float>(scene.width + scene.height);
    const cv::Scalar seam = cv::mean(page) * 2.2;
    const int seamWidth = std::max(1, static_cast<int>(gap / 10));
    for (int step = -2; step <= 2; ++step) {
        const cv::Point2f alongDown =
            corners[0] + stepAcross * static_cast<float>(step) - photoSceneUnit(across) * (gap / 2);
        const cv::Point2f alongAcross =
            corners[0] + stepDown * static_cast<float>(step) - photoSceneUnit(down) * (gap / 2);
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
                cv::resize(neighbours[next++ % neighbours.size()], picture, card.size(), 0, 0, cv::INTER_AREA);
            }
            CardPhotoConditions::layPicture(page, picture, pocket);
        }
    }
    return page;
}

// The mean colour of the picture's outermost band, where its edge is.
cv::Scalar photoSceneEdgeColour(const cv::Mat& picture)
{
    const int band = std::max(2, picture.cols / 40);
    cv::Mat mask(picture.size(), CV_8UC1, cv::Scalar(255));
    mask(cv::Rect(band, band, picture.cols - 2 * band, picture.rows - 2 * band)).setTo(0);
    return cv::mean(picture, mask);
}

// A sheet under the card near its edge's colour: it reaches past the side `sheetSide` and the next one, and its near
// sides run across the card, turned a little against it.
void photoSceneAddSimilarSheet(cv::Mat& photo, const CardPhotoScene& scene, const std::array<cv::Point2f, 4>& corners,
                               const cv::Mat& card)
{
    cv::RNG random(scene.backgroundSeed ^ 0x5bee7ULL);
    cv::Scalar colour = photoSceneEdgeColour(card);
    for (int channel = 0; channel < 3; ++channel) {
        const double shift = random.uniform(20.0, 50.0) / std::sqrt(3.0) * (random.uniform(0, 2) == 0 ? -1 : 1);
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
        std::tie(left, right) = std::pair(1 - right, 1 - left);
    }
    if (scene.sheetSide == 0 || scene.sheetSide == 1) {
        std::tie(top, bottom) = std::pair(1 - bottom, 1 - top);
    }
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

// A thumb over one corner, seen from above: a rounded tip on the card's side near the corner and the hand behind it
// reaching out of the photo away from the card.
void photoSceneAddThumb(cv::Mat& photo, const CardPhotoScene& scene, const std::array<cv::Point2f, 4>& corners)
{
    cv::RNG random(scene.backgroundSeed ^ 0x7b0bULL);
    const auto& covered = corners[static_cast<std::size_t>(scene.thumbCorner)];
    const auto& along = corners[static_cast<std::size_t>((scene.thumbCorner + 3) % 4)];
    const cv::Point2f centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const float width = static_cast<float>(cv::norm(corners[1] - corners[0]));
    const cv::Point2f tip = covered + (along - covered) * static_cast<float>(random.uniform(0.05, 0.14));
    const cv::Point2f away = photoSceneUnit(tip - centre);
    const float reach = static_cast<float>(scene.width + scene.height);
    const double shade = random.uniform(0.55, 1.0);
    const cv::Scalar skin(random.uniform(110, 150) * shade, random.uniform(140, 180) * shade,
                          random.uniform(200, 240) * shade);
    const int thickness = std::max(4, static_cast<int>(width * random.uniform(0.18, 0.24)));
    const cv::Size tipAxes(static_cast<int>(width * 0.1), static_cast<int>(width * 0.14));
    const double angle = std::atan2(away.y, away.x) * 180 / std::numbers::pi + 90;
    cv::line(photo, tip + away * (width * 0.1f), tip + away * reach, skin * 0.9, thickness, cv::LINE_AA);
    cv::ellipse(photo, tip, tipAxes, angle, 0, 360, skin, cv::FILLED, cv::LINE_AA);
    // The nail, a little lighter.
    cv::ellipse(photo, tip - away * (width * 0.03f), cv::Size(tipAxes.width / 2, tipAxes.height / 2), angle, 0, 360,
                skin * 0.5 + cv::Scalar(110, 110, 120), cv::FILLED, cv::LINE_AA);
}

std::uint64_t photoSceneMix(std::uint64_t value)
{
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

// A third photographer's frames: half of them 1536 x 2048, either way up, instead of 1200 x 1600 (a webcam's frame
// stays as it is).
void photoSceneThirdFrame(CardPhotoScene& scene, cv::RNG& random)
{
    if (random.uniform(0.0, 1.0) < 0.5 && scene.width * scene.height == 1200 * 1600) {
        const bool landscape = scene.width > scene.height;
        scene.width = landscape ? 2048 : 1536;
        scene.height = landscape ? 1536 : 2048;
    }
}

std::string photoSceneGrade(cv::RNG& random)
{
    const char* grades[] = {"10", "9.5", "9", "8.5", "8", "7"};
    return grades[random.uniform(0, 6)];
}

} // namespace

double CardPhoto::cardWidth() const
{
    const auto length = [](const CardPhotoCorner& a, const CardPhotoCorner& b) {
        return std::hypot(a.x - b.x, a.y - b.y);
    };
    return (length(corners[0], corners[1]) + length(corners[3], corners[2])) / 2;
}

CardPhotoScene cardPhotoScene(std::uint64_t seed, bool fullHD)
{
    cv::RNG random(photoSceneMix(seed));
    CardPhotoScene scene;
    if (fullHD) {
        scene.width = 1920;
        scene.height = 1080;
    } else if (random.uniform(0.0, 1.0) < 0.35) {
        scene.width = 4032;
        scene.height = 3024;
    }
    scene.backgroundSeed = photoSceneMix(seed + 17);
    scene.cardSize = random.uniform(0.5, 0.9);
    scene.rotationDegrees = random.uniform(-25.0, 25.0);
    scene.tiltX = random.uniform(-0.14, 0.14);
    scene.tiltY = random.uniform(-0.14, 0.14);
    scene.centreX = random.uniform(0.4, 0.6);
    scene.centreY = random.uniform(0.4, 0.6);
    const double pixelScale = std::min(scene.width, scene.height) / 1080.0;
    scene.blurSigma = random.uniform(0.0, 1.8) * pixelScale;
    scene.noiseSigma = random.uniform(0.0, 8.0);
    scene.glare = random.uniform(0.0, 1.0) < 0.3 ? random.uniform(0.3, 0.8) : 0;
    scene.jpegQuality = random.uniform(75, 96);
    return scene;
}

CardPhotoScene harderCardPhotoScene(std::uint64_t seed)
{
    cv::RNG random(photoSceneMix(seed ^ 0x4a2dULL));
    CardPhotoScene scene;
    scene.width = 1200;
    scene.height = 1600;
    const bool landscape = random.uniform(0.0, 1.0) < 0.2;
    if (landscape) {
        std::swap(scene.width, scene.height);
        if (random.uniform(0.0, 1.0) < 0.35) {
            scene.quarterTurns = random.uniform(0.0, 1.0) < 0.5 ? 1 : -1;
        }
    }
    scene.backgroundSeed = photoSceneMix(seed + 29);
    scene.colouredNoiseSurface = true;
    scene.clutterRectangles = random.uniform(2, 6);
    // The card's extent across the short side; its height follows from how it lies.
    const double across = random.uniform(0.45, 0.75);
    const bool heightAcross = landscape && scene.quarterTurns == 0;
    scene.cardSize = heightAcross ? across : across * 88 / 63;
    scene.rotationDegrees = random.uniform(-12.0, 12.0);
    scene.tiltX = random.uniform(-0.04, 0.04);
    scene.tiltY = random.uniform(-0.04, 0.04);
    scene.centreX = 0.5 + random.uniform(-0.1, 0.1);
    scene.centreY = 0.5 + random.uniform(-0.1, 0.1);
    scene.lightFrom = random.uniform(0.75, 1.2);
    scene.lightTo = random.uniform(0.75, 1.2);
    scene.lightAngleDegrees = random.uniform(0.0, 360.0);
    scene.glare = random.uniform(0.0, 1.0) < 0.4 ? random.uniform(0.3, 0.7) : 0;
    scene.blurSigma = random.uniform(0.0, 2.5);
    scene.noiseSigma = random.uniform(2.0, 9.0);
    scene.jpegQuality = random.uniform(60, 93);
    if (random.uniform(0.0, 1.0) < 0.6) {
        scene.textureCellPixels = random.uniform(2, 7);
        scene.textureStrength = random.uniform(8.0, 22.0);
    }
    if (random.uniform(0.0, 1.0) < 0.14) {
        scene.edgeCrossing = random.uniform(-0.01, 0.04);
    }
    return scene;
}

CardPhotoScene harderCardPhotoScene(std::uint64_t seed, CardPhotoSetting setting)
{
    return withCardPhotoSetting(harderCardPhotoScene(seed), seed, setting);
}

CardPhotoScene withCardPhotoSetting(CardPhotoScene scene, std::uint64_t seed, CardPhotoSetting setting)
{
    // The first settings keep the draws they were made with; each later one draws its own.
    const auto salt =
        setting <= CardPhotoSetting::lowLightOnSimilarSheet ? 0ULL : static_cast<std::uint64_t>(setting) << 40;
    cv::RNG random(photoSceneMix(seed ^ 0x5e771ULL ^ salt));
    if (setting > CardPhotoSetting::lowLightOnSimilarSheet) {
        photoSceneThirdFrame(scene, random);
    }
    switch (setting) {
    case CardPhotoSetting::binderPage:
        scene.binderPage = true;
        scene.clutterRectangles = 0;
        scene.textureCellPixels = 0;
        scene.edgeCrossing = 0;
        scene.pocketGap = random.uniform(0.025, 0.05);
        scene.cardSize =
            (scene.width > scene.height && scene.quarterTurns == 0 ? 1 : 88.0 / 63) * random.uniform(0.45, 0.6);
        break;
    case CardPhotoSetting::thumbOverCorner:
        scene.thumbCorner = random.uniform(0, 4);
        break;
    case CardPhotoSetting::smallInLargePhoto: {
        const bool portrait = random.uniform(0.0, 1.0) < 0.4;
        scene.width = portrait ? 3024 : 4032;
        scene.height = portrait ? 4032 : 3024;
        scene.quarterTurns = 0;
        scene.cardSize = random.uniform(0.28, 0.36);
        scene.centreX = random.uniform(0.25, 0.75);
        scene.centreY = random.uniform(0.25, 0.75);
        scene.edgeCrossing = 0;
        // The surface's texture keeps its size on the table; the card keeps its own pixels, so blur stays as it is.
        scene.textureCellPixels *= 3;
        break;
    }
    case CardPhotoSetting::lowLightOnSimilarSheet: {
        scene.similarSheet = true;
        scene.sheetSide = random.uniform(0, 4);
        const double level = random.uniform(0.35, 0.6);
        scene.lightFrom = level * random.uniform(0.85, 1.15);
        scene.lightTo = level * random.uniform(0.85, 1.15);
        scene.lightTint = {random.uniform(0.75, 1.05), random.uniform(0.85, 1.05), random.uniform(0.75, 1.05)};
        scene.glare = 0;
        scene.noiseSigma = random.uniform(5.0, 10.0);
        scene.edgeCrossing = 0;
        break;
    }
    case CardPhotoSetting::hardShadow:
        scene.shadowDarkness = random.uniform(0.35, 0.65);
        scene.shadowAngleDegrees = random.uniform(0.0, 360.0);
        scene.shadowThrough = {random.uniform(0.2, 0.8), random.uniform(0.2, 0.8)};
        scene.shadowCorner = random.uniform(0.0, 1.0) < 0.4;
        scene.shadowSoftness = random.uniform(0.5, 3.5) * std::min(scene.width, scene.height) / 1200;
        break;
    case CardPhotoSetting::toploader:
        scene.holder = CardPhotoHolder::toploader;
        break;
    case CardPhotoSetting::gradedSlab:
        scene.holder = CardPhotoHolder::gradedSlab;
        scene.slabLabel = {fmt::format("{} TRADING CARD GAME", random.uniform(1999, 2025)), "HOLO",
                           fmt::format("#{}", random.uniform(1, 200)),
                           fmt::format("CERT {}", random.uniform(10'000'000, 99'999'999))};
        scene.slabGrade = photoSceneGrade(random);
        break;
    case CardPhotoSetting::stackOfCards:
        scene.stackedCards = random.uniform(1, 4);
        break;
    case CardPhotoSetting::heldInHand:
        // Mostly by a long side.
        scene.handSide = random.uniform(0.0, 1.0) < 0.75 ? (random.uniform(0, 2) == 0 ? 0 : 2) : random.uniform(0, 4);
        scene.rotationDegrees = random.uniform(-20.0, 20.0);
        scene.tiltX = random.uniform(0.08, 0.16) * (random.uniform(0, 2) == 0 ? -1 : 1);
        scene.tiltY = random.uniform(-0.08, 0.08);
        scene.edgeCrossing = 0;
        break;
    case CardPhotoSetting::playmat:
        scene.playmat = true;
        break;
    case CardPhotoSetting::flashHotSpot:
        scene.flash = random.uniform(0.95, 1.5);
        scene.glare = 0;
        break;
    case CardPhotoSetting::webcam: {
        const bool wide = random.uniform(0.0, 1.0) < 0.6;
        scene.width = wide ? 1280 : 640;
        scene.height = wide ? 720 : 480;
        scene.quarterTurns = 0;
        scene.cardSize = random.uniform(0.6, 0.88);
        scene.rotationDegrees = random.uniform(-15.0, 15.0);
        scene.jpegQuality = random.uniform(30, 56);
        scene.blurSigma = random.uniform(0.4, 1.2) * scene.height / 720.0;
        scene.noiseSigma = random.uniform(4.0, 10.0);
        scene.textureCellPixels = 0;
        scene.edgeCrossing = 0;
        scene.defocusRadius = 0;
        break;
    }
    case CardPhotoSetting::defocus:
        scene.defocusRadius = random.uniform(2.0, 6.0) * std::max(scene.width, scene.height) / 1000;
        scene.blurSigma = std::min(scene.blurSigma, 0.8);
        break;
    case CardPhotoSetting::barrelDistortion:
        scene.barrel = random.uniform(0.04, 0.12);
        break;
    case CardPhotoSetting::quarterTurned: {
        if (scene.width < scene.height) {
            std::swap(scene.width, scene.height);
        }
        scene.quarterTurns = random.uniform(0, 2) == 0 ? 1 : -1;
        scene.cardSize = random.uniform(0.45, 0.7) * 88 / 63;
        break;
    }
    case CardPhotoSetting::binderPageAimedAtPocket: {
        scene.binderPage = true;
        scene.pageInPerspective = true;
        scene.clutterRectangles = 0;
        scene.textureCellPixels = 0;
        scene.edgeCrossing = 0;
        scene.quarterTurns = 0;
        scene.pocketGap = random.uniform(0.025, 0.05);
        scene.cardSize = (scene.width > scene.height ? 1 : 88.0 / 63) * random.uniform(0.34, 0.48);
        const auto slant = [&random] { return random.uniform(0.06, 0.2) * (random.uniform(0, 2) == 0 ? -1 : 1); };
        scene.tiltX = slant();
        scene.tiltY = slant();
        scene.rotationDegrees = random.uniform(-10.0, 10.0);
        scene.centreX = 0.5 + random.uniform(-0.08, 0.08);
        scene.centreY = 0.5 + random.uniform(-0.08, 0.08);
        break;
    }
    case CardPhotoSetting::motionBlur:
        scene.motionBlurLength = random.uniform(0.004, 0.016) * std::min(scene.width, scene.height);
        scene.motionBlurDegrees = random.uniform(0.0, 180.0);
        scene.blurSigma = std::min(scene.blurSigma, 0.8);
        break;
    case CardPhotoSetting::fingerOverName:
        scene.fingerOverNameSide = random.uniform(0, 2) == 0 ? 0 : 2;
        break;
    case CardPhotoSetting::table:
        break;
    }
    return scene;
}

CardPhotoSceneTraits cardPhotoSceneTraits(const CardPhotoScene& scene, const CardPhoto& photo)
{
    return {.landscape = scene.width > scene.height,
            .quarterTurned = scene.quarterTurns != 0,
            .glare = scene.glare > 0,
            .strongBlur = scene.blurSigma >= 1.5,
            .clutterTouchesCard = photo.clutterTouchesCard,
            .lowQuality = scene.jpegQuality<70, .fineTexture = scene.textureCellPixels> 0,
            .atPhotoEdge = scene.edgeCrossing != 0,
            .binderPage = scene.binderPage,
            .thumbOverCorner = scene.thumbCorner >= 0,
            .smallCard = photo.cardWidth() * photo.cardWidth() * 88 / 63 < 0.1 * scene.width * scene.height,
            .lowLightOnSimilarSheet = scene.similarSheet,
            .hardShadow = scene.shadowDarkness > 0,
            .toploader = scene.holder == CardPhotoHolder::toploader,
            .gradedSlab = scene.holder == CardPhotoHolder::gradedSlab,
            .stack = scene.stackedCards > 0,
            .heldInHand = scene.handSide >= 0,
            .playmat = scene.playmat,
            .flash = scene.flash > 0,
            .webcam = scene.width * scene.height <= 1280 * 720,
            .defocus = scene.defocusRadius > 0,
            .barrel = scene.barrel != 0,
            .pageInPerspective = scene.pageInPerspective,
            .motionBlur = scene.motionBlurLength > 0,
            .nameCovered = scene.fingerOverNameSide >= 0};
}

std::uint64_t calibrationCardPhotoSeed(int index)
{
    return 1 + static_cast<std::uint64_t>(index);
}

std::uint64_t holdOutCardPhotoSeed(int index)
{
    return 1'000'003 + 7919 * static_cast<std::uint64_t>(index);
}

CardPhoto cardPhoto(const Bytes& cardPicture, const CardPhotoScene& scene, const std::vector<Bytes>& neighbours)
{
    const cv::Mat card = photoSceneDecoded(cardPicture);
    const double aspect = static_cast<double>(card.cols) / card.rows;
    double shrink = 1;
    auto corners = photoSceneCorners(scene, aspect, shrink);
    while (!photoSceneInside(corners, scene) && shrink > 0.2) {
        shrink *= 0.93;
        corners = photoSceneCorners(scene, aspect, shrink);
    }
    if (scene.edgeCrossing != 0) {
        photoSceneMoveToEdge(corners, scene, std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y));
    }
    // Pixel edges, not centres, are the card's corners.
    const cv::Point2f source[4] = {
        {-0.5f, -0.5f}, {card.cols - 0.5f, -0.5f}, {card.cols - 0.5f, card.rows - 0.5f}, {-0.5f, card.rows - 0.5f}};
    const cv::Point2f target[4] = {corners[0] - cv::Point2f(0.5f, 0.5f), corners[1] - cv::Point2f(0.5f, 0.5f),
                                   corners[2] - cv::Point2f(0.5f, 0.5f), corners[3] - cv::Point2f(0.5f, 0.5f)};
    const cv::Mat transform = cv::getPerspectiveTransform(source, target);
    const cv::Size size(scene.width, scene.height);

    cv::Mat warped;
    cv::warpPerspective(card, warped, transform, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    cv::Mat coverage;
    cv::warpPerspective(CardPhotoConditions::roundedCardMask(card.size()), coverage, transform, size, cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT);

    const CardPhotoConditions::CardFrame frame(corners);
    std::vector<cv::Mat> neighbourPictures;
    for (const auto& neighbour : neighbours) {
        neighbourPictures.push_back(photoSceneDecoded(neighbour));
    }
    cv::Mat photo;
    bool clutterTouchesCard = false;
    if (scene.binderPage) {
        photo = photoSceneBinderPage(scene, corners, card, neighbourPictures);
    } else if (scene.playmat) {
        photo = CardPhotoConditions::playmat(size, frame, scene.backgroundSeed);
    } else if (scene.colouredNoiseSurface) {
        cv::RNG random(scene.backgroundSeed);
        photo = photoSceneColouredNoise(size, random);
        clutterTouchesCard = photoSceneAddClutter(photo, scene, corners, random);
        if (scene.textureCellPixels > 0) {
            photoSceneAddTexture(photo, scene, random);
        }
    } else {
        photo = photoSceneBackground(size, scene.backgroundSeed);
    }
    if (scene.similarSheet) {
        photoSceneAddSimilarSheet(photo, scene, corners, card);
    }
    if (scene.stackedCards > 0) {
        CardPhotoConditions::layStack(photo, scene, frame, card.size(), neighbourPictures);
    }
    if (scene.handSide >= 0) {
        CardPhotoConditions::addHandBehind(photo, scene, frame);
    }
    // The shadow is soft, so a quarter-size copy blurred and enlarged draws it.
    const double shadowSigma = 0.008 * std::min(scene.width, scene.height);
    cv::Mat shadow;
    cv::resize(coverage, shadow, cv::Size(), 0.25, 0.25, cv::INTER_AREA);
    cv::GaussianBlur(shadow, shadow, cv::Size(0, 0), shadowSigma / 4);
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 4, 0, shadowSigma, 0, 4, shadowSigma);
    cv::warpAffine(shadow, shadow, shift, size);
    cv::Mat shadowWeight;
    shadow.convertTo(shadowWeight, CV_32F, -0.35 / 255, 1);
    cv::Mat shaded;
    cv::Mat black(size, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::Mat zeroWeight;
    cv::subtract(cv::Scalar(1), shadowWeight, zeroWeight);
    cv::blendLinear(photo, black, shadowWeight, zeroWeight, shaded);

    cv::Mat cardWeight;
    coverage.convertTo(cardWeight, CV_32F, 1.0 / 255);
    cv::Mat backgroundWeight;
    cv::subtract(cv::Scalar(1), cardWeight, backgroundWeight);
    cv::blendLinear(warped, shaded, cardWeight, backgroundWeight, photo);
    CardPhotoConditions::addHolder(photo, scene, frame);
    if (scene.thumbCorner >= 0 && scene.thumbCorner < 4) {
        photoSceneAddThumb(photo, scene, corners);
    }
    if (scene.handSide >= 0) {
        CardPhotoConditions::addThumbInFront(photo, scene, frame);
    }
    CardPhotoConditions::addFingerOverName(photo, scene, frame);
    CardPhotoConditions::addHardShadow(photo, scene, frame);

    photoSceneLight(photo, scene);
    if (scene.glare > 0) {
        photoSceneAddGlare(photo, corners, scene.glare, scene.backgroundSeed);
    }
    CardPhotoConditions::addFlash(photo, scene, frame);
    CardPhotoConditions::defocus(photo, scene.defocusRadius);
    CardPhotoConditions::streak(photo, scene.motionBlurLength, scene.motionBlurDegrees);
    if (scene.blurSigma > 0) {
        cv::GaussianBlur(photo, photo, cv::Size(0, 0), scene.blurSigma);
    }
    if (scene.barrel != 0) {
        CardPhotoConditions::bend(photo, scene.barrel);
        for (auto& corner : corners) {
            corner = CardPhotoConditions::bent(corner, size, scene.barrel);
        }
    }
    if (scene.noiseSigma > 0) {
        cv::Mat noise(size, CV_16SC3);
        cv::RNG random(scene.backgroundSeed ^ 0x7a11ULL);
        random.fill(noise, cv::RNG::NORMAL, 0.0, scene.noiseSigma);
        cv::Mat wide;
        photo.convertTo(wide, CV_16SC3);
        wide += noise;
        wide.convertTo(photo, CV_8UC3);
    }

    CardPhoto result;
    result.jpeg = testing::jpegOf(photo, scene.jpegQuality);
    result.width = scene.width;
    result.height = scene.height;
    result.clutterTouchesCard = clutterTouchesCard;
    for (int corner = 0; corner < 4; ++corner) {
        result.corners[corner] = {corners[corner].x, corners[corner].y};
    }
    return result;
}

namespace {

cv::Mat catalogPictureScaled(const RenderedCardDesign& design)
{
    const cv::Mat render = photoSceneDecoded(renderCardPNG(design));
    cv::Mat picture;
    cv::resize(render, picture, cv::Size(catalogPictureWidth, catalogPictureHeight), 0, 0, cv::INTER_AREA);
    return picture;
}

} // namespace

Bytes catalogPicture(const RenderedCardDesign& design)
{
    return testing::jpegOf(catalogPictureScaled(design), 92);
}

Bytes catalogArtworkWebP(const RenderedCardDesign& design)
{
    const cv::Mat picture = catalogPictureScaled(design);
    std::uint8_t* output = nullptr;
    const auto size =
        WebPEncodeBGR(picture.data, picture.cols, picture.rows, static_cast<int>(picture.step), 90.0F, &output);
    if (size == 0 || output == nullptr) {
        throw std::runtime_error("the WebP encoder failed");
    }
    Bytes webp(output, output + size);
    WebPFree(output);
    return webp;
}

Bytes heicCopy(const Bytes& picture, int quality)
{
    const cv::Mat bgr = photoSceneDecoded(picture);
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        throw std::runtime_error("no HEVC encoder");
    }
    const std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoderOwner(encoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder, quality);
    heif_image* image = nullptr;
    heif_image_create(bgr.cols, bgr.rows, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> imageOwner(image, heif_image_release);
    heif_image_add_plane(image, heif_channel_interleaved, bgr.cols, bgr.rows, 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    cv::Mat rgb(bgr.rows, bgr.cols, CV_8UC3, plane, static_cast<std::size_t>(stride));
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    if (heif_context_encode_image(context.get(), image, encoder, nullptr, nullptr).code != heif_error_Ok) {
        throw std::runtime_error("the HEIC copy does not encode");
    }
    Bytes bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
        auto* out = static_cast<Bytes*>(userdata);
        out->insert(out->end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok) {
        throw std::runtime_error("the HEIC copy does not write");
    }
    return bytes;
}

Bytes twelveMegapixelCardPhoto(std::uint64_t seed)
{
    auto scene = cardPhotoScene(seed);
    scene.width = 3024;
    scene.height = 4032;
    return cardPhoto(renderCardJPEG(renderedCardDesign(seed)), scene).jpeg;
}

} // namespace tessavane
