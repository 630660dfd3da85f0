/*
 * Turns a seed into the numbers that describe a card photo, without drawing a pixel. The seed is
 * scrambled and starts a random generator, whose draws fill a CardPhotoScene in a fixed order;
 * withCardPhotoSetting can then overwrite some fields from a stream of its own, again and again if
 * several conditions are wanted. Once a photo exists, cardPhotoSceneTraits turns scene and photo
 * into flags. No state outlives a call, so a seed repeats its scene as long as the draws keep
 * their order and number.
 */
#include "support/rendered_cards/card_photo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <opencv2/core.hpp>
#include <string>
#include <utility>

namespace tessavane {

namespace {

// Adding a constant, xoring with a right shift and multiplying by an odd number can each be
// undone, so two different seeds never give the same result, while neighbours such as 1 and 2
// start unrelated streams. Overflow wraps, as unsigned arithmetic does.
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
    // The draw stands before the size test so that it is taken whatever the frame, and the
    // setting's own draws after it do not depend on the size. The product matches 1200 x 1600
    // either way up.
    if (random.uniform(0.0, 1.0) < 0.5 && scene.width * scene.height == 1200 * 1600) {
        const bool landscape = scene.width > scene.height;
        scene.width = landscape ? 2048 : 1536;
        scene.height = landscape ? 1536 : 2048;
    }
}

std::string photoSceneGrade(cv::RNG& random)
{
    const char* grades[] = {"10", "9.5", "9", "8.5", "8", "7"};
    // The upper bound of an integer draw is excluded, so the index runs from 0 to 5 and has to
    // change with the list's length.
    return grades[random.uniform(0, 6)];
}

} // namespace

CardPhotoScene cardPhotoScene(std::uint64_t seed, bool fullHD)
{
    cv::RNG random(photoSceneMix(seed));
    CardPhotoScene scene;
    // The full HD branch takes no draw while the other takes one, so a seed gives two different
    // scenes for the two sizes, not one scene at two resolutions.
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
    // Blur is drawn for a short side of 1080 and scaled to this frame: at 3024 the factor is 2.8,
    // so a sigma of 1.8 becomes about 5 pixels.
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
    // cardSize measures the card's height, but the draw is for whichever side lies along the
    // photo's short side. Upright in a landscape frame that is the height itself; otherwise it is
    // the width, and the height is 88/63 of it: 0.63 across gives 0.88, or 1056 pixels of 1200.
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

// The seed serves both steps, so the base scene is the same for each setting and two results
// differ only in what their settings change.
CardPhotoScene harderCardPhotoScene(std::uint64_t seed, CardPhotoSetting setting)
{
    return withCardPhotoSetting(harderCardPhotoScene(seed), seed, setting);
}

CardPhotoScene withCardPhotoSetting(CardPhotoScene scene, std::uint64_t seed, CardPhotoSetting setting)
{
    // The first settings keep the draws they were made with; each later one draws its own.
    const auto salt =
        setting <= CardPhotoSetting::lowLightOnSimilarSheet ? 0ULL : static_cast<std::uint64_t>(setting) << 40;
    // The shifted setting lies above the constant's bits: hardShadow (5) gets the salt 5 << 40,
    // toploader 6 << 40, so one seed starts a different stream for each. Moving a setting in the
    // enum therefore changes the scenes it draws.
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
        // One level for both ends keeps the whole photo dim, with a slight gradient left: at 0.5
        // the ends lie between 0.425 and 0.575.
        const double level = random.uniform(0.35, 0.6);
        scene.lightFrom = level * random.uniform(0.85, 1.15);
        scene.lightTo = level * random.uniform(0.85, 1.15);
        // Braces make the three draws run from left to right; as arguments of a function call
        // their order would be open.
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
        // The penumbra is drawn for a short side of 1200 and grows with the frame: 3.5 becomes
        // 4.48 at 1536.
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
    // A long side is chosen outright in three quarters of the scenes and can still come up in the
    // rest, so left and right get 43.75 % each, top and bottom 6.25 % each.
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
        // Blur shrinks with the frame's height: 1.2 at 720 rows is 0.8 at 480. A defocus disc
        // given by an earlier setting is dropped below, as its radius was measured in the former
        // frame's pixels.
        scene.blurSigma = random.uniform(0.4, 1.2) * scene.height / 720.0;
        scene.noiseSigma = random.uniform(4.0, 10.0);
        scene.textureCellPixels = 0;
        scene.edgeCrossing = 0;
        scene.defocusRadius = 0;
        break;
    }
    case CardPhotoSetting::defocus:
        // The radius follows the long side: 6 per 1000 is 9.6 pixels at 1600. The Gaussian blur is
        // capped next, so the disc stays the stronger of the two.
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
        // Cleared before cardSize is worked out, which is why that line asks only whether the
        // frame is landscape.
        scene.quarterTurns = 0;
        scene.pocketGap = random.uniform(0.025, 0.05);
        scene.cardSize = (scene.width > scene.height ? 1 : 88.0 / 63) * random.uniform(0.34, 0.48);
        // Size and sign are separate draws so that a tilt is never near zero: it lies in 0.06 to
        // 0.2 or in the same range below zero.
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

// clutterTouchesCard and smallCard need the finished photo; the other flags come from the scene
// alone. smallCard takes the card's area as its width squared times 88/63, so in a 4032 x 3024
// photo a card less than about 934 pixels wide counts. atPhotoEdge is also set by a negative
// crossing, where the card stops just short of the edge.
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
    // Stays below the hold-out seeds, which start at 1,000,003, while the index is from 0 to
    // 1,000,001.
    return 1 + static_cast<std::uint64_t>(index);
}

std::uint64_t holdOutCardPhotoSeed(int index)
{
    // The index is widened before the multiplication, which would overflow a 32-bit int from index
    // 271,182 on.
    return 1'000'003 + 7919 * static_cast<std::uint64_t>(index);
}

} // namespace tessavane
