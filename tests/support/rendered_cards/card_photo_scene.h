#pragma once

#include "support/rendered_cards/rendered_card_design.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessavane {

using Bytes = std::vector<std::uint8_t>;

// The size of a card's catalog picture: the clean render scaled down.
inline constexpr int catalogPictureWidth = 750;
inline constexpr int catalogPictureHeight = 1050;

// What holds the card in front of the camera.
enum class CardPhotoHolder {
    none,
    // A rigid clear sleeve a little larger than the card, the card resting near its closed end.
    toploader,
    // A grader's hard case: a frosted frame round a clear well, its printed label above the card.
    gradedSlab,
};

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
    // The page lies in the card's own plane, photographed at the card's tilt: pockets nearer the camera look larger,
    // and two rings of them round the card's.
    bool pageInPerspective = false;
    // A thumb over this corner of the card (0 top-left ... 3 bottom-left as printed, clockwise), its hand reaching out
    // of the photo away from the card; -1: none.
    int thumbCorner = -1;
    // A sheet under the card in a colour near its own edge's, reaching past it on the side `sheetSide` (0 left ... 3
    // bottom, clockwise) and the next one, its near sides across the card.
    bool similarSheet = false;
    int sheetSide = 0;
    // A hard shadow of something between a lamp and the card: levels inside it are multiplied by 1 − `shadowDarkness`
    // (0: none). Its edge runs through `shadowThrough` (shares of the card across and down) at `shadowAngleDegrees`,
    // the shadow to its right looking along it; with `shadowCorner` it is a box's corner there, its second edge a
    // quarter turn back. `shadowSoftness`: the penumbra's Gaussian, photo pixels.
    double shadowDarkness = 0;
    double shadowAngleDegrees = 0;
    std::array<double, 2> shadowThrough{0.5, 0.5};
    bool shadowCorner = false;
    double shadowSoftness = 1;
    CardPhotoHolder holder = CardPhotoHolder::none;
    // What a slab's label prints, line by line (year and set, the card's name, its number), and the grade.
    std::vector<std::string> slabLabel;
    std::string slabGrade = "9";
    // Other cards under the card, each a little shifted and turned: the neighbours given to `cardPhoto` in turn, or
    // card backs.
    int stackedCards = 0;
    // A hand holds the card by this side (0 left, 1 top, 2 right, 3 bottom, as printed): palm and fingers behind the
    // card past that side, the thumb over its edge; -1: none.
    int handSide = -1;
    // A printed playmat under the card instead of the surface: zones (one round the card's place), rules, large words.
    bool playmat = false;
    // A flash's hot spot on the card; from 1 its middle burns out white.
    double flash = 0;
    // A lens out of focus: a disc of this radius, photo pixels.
    double defocusRadius = 0;
    // Barrel distortion: a point at r from the centre (share of half the diagonal) is drawn at r (1 − k r²).
    double barrel = 0;
    // The camera moved while the shutter was open: a streak this many photo pixels long at this angle (degrees).
    double motionBlurLength = 0;
    double motionBlurDegrees = 0;
    // A finger across the card's name bar from this side (0 left, 2 right, as printed), so the name cannot be read;
    // -1: none.
    int fingerOverNameSide = -1;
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
    // A hard shadow's edge across the card.
    hardShadow,
    toploader,
    // A graded slab, its label printing the card's name above the card.
    gradedSlab,
    // Other cards under the card, showing past its sides.
    stackOfCards,
    // Held up by a hand, tilted more than a card lying on a table.
    heldInHand,
    playmat,
    flashHotSpot,
    // 1280 x 720 or 640 x 480, heavy JPEG.
    webcam,
    defocus,
    barrelDistortion,
    // A landscape frame, the card turned a quarter.
    quarterTurned,
    // A binder page photographed at a slant, aimed at one pocket a little off the middle: the pockets nearer the
    // camera look larger than the card's own.
    binderPageAimedAtPocket,
    // The camera moved: a streak of 0.4-1.6 % of the photo's short side.
    motionBlur,
    // A finger across the name bar.
    fingerOverName,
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
    bool hardShadow = false;
    bool toploader = false;
    bool gradedSlab = false;
    bool stack = false;
    bool heldInHand = false;
    bool playmat = false;
    bool flash = false;
    // A frame of at most 1280 x 720.
    bool webcam = false;
    bool defocus = false;
    bool barrel = false;
    bool pageInPerspective = false;
    bool motionBlur = false;
    bool nameCovered = false;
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
// 20-50 levels. The conditions of a third photographer come in 1200 x 1600 or 1536 x 2048 frames (either way up): a
// hard shadow (levels 0.35-0.65 of the light, a straight edge or a box's corner through the card's middle part); a
// toploader or a slab; one to three cards under the card; a hand holding it by a side, tilted 8-16 %; a playmat; a
// flash's hot spot burning out its middle; a webcam's frame at JPEG quality 30-55; a disc of defocus 2-6 px across
// per 1000 px; barrel distortion of 0.04-0.12; the card turned a quarter in a landscape frame. The kinds unseen photos
// show besides: a binder page in perspective (tilts of 6-20 % each way, the card across 34-48 % of the short side,
// off the middle by up to 8 %), a streak of motion and a finger over the name bar.
CardPhotoScene harderCardPhotoScene(std::uint64_t seed, CardPhotoSetting setting);
// `scene` with `setting` added as well, drawn from `seed`: a second condition on a scene that has one.
CardPhotoScene withCardPhotoSetting(CardPhotoScene scene, std::uint64_t seed, CardPhotoSetting setting);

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
// none), in a stack the cards under it show them. Throws std::invalid_argument when a picture does not decode.
CardPhoto cardPhoto(const Bytes& cardPicture, const CardPhotoScene& scene, const std::vector<Bytes>& neighbours = {});

// A portrait 12 MP JPEG of the card drawn from the seed, in the scene the seed draws.
Bytes twelveMegapixelCardPhoto(std::uint64_t seed);

// The card's catalog picture: the clean render at 750 × 1050, JPEG.
Bytes catalogPicture(const RenderedCardDesign& design);
// The same picture as the card API serves its artwork for download: WebP.
Bytes catalogArtworkWebP(const RenderedCardDesign& design);

// A HEIC copy of a picture (HEVC at the given quality); throws std::runtime_error when no encoder is available.
Bytes heicCopy(const Bytes& picture, int quality = 70);

} // namespace tessavane
