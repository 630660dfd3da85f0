#pragma once

#include "support/rendered_cards/rendered_card_design.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tessavane {

using Bytes = std::vector<std::uint8_t>;

// The size of a card's catalog picture: the clean render scaled down.
inline constexpr int catalogPictureWidth = 750;
inline constexpr int catalogPictureHeight = 1050;

// Where and how a card lies in front of a camera.
struct CardPhotoScene {
    int width = 3024;
    int height = 4032;
    // Picks the surface the card lies on: plain, wood, cloth, tiles or a sheet of paper beside the card.
    std::uint64_t backgroundSeed = 1;
    // The card's height (before the tilt) as a share of the photo's smaller side.
    double cardSize = 0.6;
    // Turn of the card about its centre, degrees clockwise.
    double rotationDegrees = 0;
    // Perspective: how much narrower the far edge is than the near one (shares, signed for the direction), horizontal
    // and vertical.
    double tiltX = 0;
    double tiltY = 0;
    // The card's centre as shares of the photo.
    double centreX = 0.5;
    double centreY = 0.5;
    // Gaussian blur in photo pixels, noise on 0–255 levels, the strength (0–1) of a bright glare spot on the card.
    double blurSigma = 0;
    double noiseSigma = 0;
    double glare = 0;
    int jpegQuality = 90;
    // The card lies a quarter turn clockwise (1) or anticlockwise (-1) before `rotationDegrees` turns it further.
    int quarterTurns = 0;
    // A coloured surface of low-frequency noise instead of the seed's surface, with this many filled rectangles of
    // other colours on it (touching the card or lying under it, some of them).
    bool colouredNoiseSurface = false;
    int clutterRectangles = 0;
    // Fine colour texture over the surface, cells this many pixels across (0: none), as a woven cloth or a grainy
    // table shows at a photo's own scale.
    int textureCellPixels = 0;
    double textureStrength = 0;
    // The card is moved towards the nearest side of the photo until its outermost corner lies this share of the
    // card's width beyond it (negative: short of it); 0 keeps it inside.
    double edgeCrossing = 0;
    // The light falls off across the photo from `lightFrom` to `lightTo` (factors on every level), along the
    // direction `lightAngleDegrees`.
    double lightFrom = 1;
    double lightTo = 1;
    double lightAngleDegrees = 0;
    // A colour cast of dim light: factors on blue, green and red.
    std::array<double, 3> lightTint{1, 1, 1};
    // The card lies in a pocket of a binder page: other cards in a grid along its own sides, this share of its
    // width apart, on a dark sheet; those reaching past the photo are cut by its edge.
    bool binderPage = false;
    double pocketGap = 0.04;
    // A thumb over this corner of the card (0 top-left ... 3 bottom-left as printed, clockwise), its hand reaching out
    // of the photo away from the card; -1: none.
    int thumbCorner = -1;
    // A sheet under the card in a colour near its own edge's, reaching past it on the side `sheetSide` (0 left ... 3
    // bottom, clockwise) and the next one, its near sides across the card.
    bool similarSheet = false;
    int sheetSide = 0;
};

// The conditions a harder scene may add to the table it shows.
enum class CardPhotoSetting {
    table,
    binderPage,
    thumbOverCorner,
    // A card of some 750 x 1000 px in a 4032 x 3024 photo.
    smallInLargePhoto,
    // Dim, tinted light, the card on a sheet of a colour near its edge's.
    lowLightOnSimilarSheet,
};

// What each harder scene shows, for figures per condition.
struct CardPhotoSceneTraits {
    bool landscape = false;
    bool quarterTurned = false;
    bool glare = false;
    // Blur of at least 1.5 px (sigma).
    bool strongBlur = false;
    // A clutter rectangle's outline runs along or across the card's outline (a mat wider than the card all round
    // does not count).
    bool clutterTouchesCard = false;
    // JPEG quality under 70.
    bool lowQuality = false;
    bool fineTexture = false;
    // The card touches or crosses the photo's edge.
    bool atPhotoEdge = false;
    bool binderPage = false;
    bool thumbOverCorner = false;
    // The card covers under a tenth of the photo.
    bool smallCard = false;
    bool lowLightOnSimilarSheet = false;
};

// A scene drawn from its seed: size 12 MP (either orientation) or 1080p by `fullHD`, everything else varied within
// what a collector's camera sees (turns up to ±25°, tilts, blur, noise, glare). The same seed gives the same scene.
CardPhotoScene cardPhotoScene(std::uint64_t seed, bool fullHD = false);

// A scene as photos from outside the project are made: 1200 × 1600 (a fifth landscape 1600 × 1200, a third of those
// with the card a quarter turned), the card across 45-75 % of the short side, off centre by up to a tenth, turned up
// to ±12°, keystone up to 4 %, on a coloured surface of low-frequency noise with two to five filled rectangles, a
// lighting gradient of 0.75-1.2, glare in 40 %, blur up to 5 px (sigma up to 2.5), sensor noise, JPEG quality 60-92;
// in three fifths a fine colour texture 2-6 px across, in a seventh the card touching or just crossing an edge.
CardPhotoScene harderCardPhotoScene(std::uint64_t seed);
// The same scene with `setting` added, drawn from the seed too: on a binder page the card fills 45-60 % of the short
// side with pockets 2.5-5 % of its width apart; a thumb covers one corner; a small card fills 28-36 % of a 4032 x 3024
// photo's short side; in low light (levels 0.35-0.6 of full, tinted) a sheet under the card differs from its edge by
// 20-50 levels.
CardPhotoScene harderCardPhotoScene(std::uint64_t seed, CardPhotoSetting setting);

// Seeds of the scenes thresholds are tuned on and of the scenes that check them; the two never meet.
std::uint64_t calibrationCardPhotoSeed(int index);
std::uint64_t holdOutCardPhotoSeed(int index);

struct CardPhotoCorner {
    double x = 0;
    double y = 0;
};

struct CardPhoto {
    Bytes jpeg;
    int width = 0;
    int height = 0;
    // The card's true corners in photo pixels: top-left, top-right, bottom-right, bottom-left of the card as
    // printed.
    std::array<CardPhotoCorner, 4> corners;
    // The card's width in the photo (mean of its top and bottom edges).
    double cardWidth() const;
    // Whether a clutter rectangle's outline was drawn along or across the card's outline.
    bool clutterTouchesCard = false;
};

CardPhotoSceneTraits cardPhotoSceneTraits(const CardPhotoScene& scene, const CardPhoto& photo);

// The card picture (any decodable bytes, upright) with rounded corners and a faint shadow, composited into the
// scene. On a binder page the pockets around it hold `neighbours` in turn (the card itself turned over when there are
// none). Throws std::invalid_argument when a picture does not decode.
CardPhoto cardPhoto(const Bytes& cardPicture, const CardPhotoScene& scene, const std::vector<Bytes>& neighbours = {});

// A portrait 12 MP JPEG of the card drawn from the seed, in the scene the seed draws.
Bytes twelveMegapixelCardPhoto(std::uint64_t seed);

// The card's catalog picture: the clean render at 750 × 1050, JPEG.
Bytes catalogPicture(const RenderedCardDesign& design);

// A HEIC copy of a picture (HEVC at the given quality); throws std::runtime_error when no encoder is available.
Bytes heicCopy(const Bytes& picture, int quality = 70);

} // namespace tessavane
