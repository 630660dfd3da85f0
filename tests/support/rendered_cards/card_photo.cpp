/*
 * Composes a photo of a card and encodes it as JPEG. The card is warped onto four corners, the
 * surroundings are painted, and the layers are laid from back to front: surface, neighbours,
 * shadow, card, then whatever covers the card. Light, lens and sensor effects follow on the whole
 * picture. The corners and the frame made from them tie the stages together, so a step that moves
 * pixels must move the corners too.
 */
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_photo_conditions.h"
#include "support/rendered_cards/card_photo_layers.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace tessavane {

// The mean of the top and bottom edges, which differ under perspective: 300 and 340 give 320.
double CardPhoto::cardWidth() const
{
    const auto length = [](const CardPhotoCorner& a, const CardPhotoCorner& b) {
        return std::hypot(a.x - b.x, a.y - b.y);
    };
    return (length(corners[0], corners[1]) + length(corners[3], corners[2])) / 2;
}

CardPhoto cardPhoto(const Bytes& cardPicture, const CardPhotoScene& scene, const std::vector<Bytes>& neighbours)
{
    const cv::Mat card = photoSceneDecoded(cardPicture);
    const double aspect = static_cast<double>(card.cols) / card.rows;
    double shrink = 1;
    auto corners = photoSceneCorners(scene, aspect, shrink);
    // Each round takes 7% off until the corners fit. It gives up once shrink is no longer above
    // 0.2, which is after 23 rounds at about 0.19, whether or not they fit.
    while (!photoSceneInside(corners, scene) && shrink > 0.2) {
        shrink *= 0.93;
        corners = photoSceneCorners(scene, aspect, shrink);
    }
    // Follows the fitting loop, which would otherwise judge the moved corners. The last argument
    // is the length of the card's top edge.
    if (scene.edgeCrossing != 0) {
        photoSceneMoveToEdge(corners, scene, std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y));
    }
    // Pixel edges, not centres, are the card's corners.
    const cv::Point2f source[4] = {
        {-0.5f, -0.5f}, {card.cols - 0.5f, -0.5f}, {card.cols - 0.5f, card.rows - 0.5f}, {-0.5f, card.rows - 0.5f}};
    // The warp puts pixel centres at whole numbers, while the scene's corners count from pixel
    // edges, so a corner at 0 becomes -0.5.
    const cv::Point2f target[4] = {corners[0] - cv::Point2f(0.5f, 0.5f), corners[1] - cv::Point2f(0.5f, 0.5f),
                                   corners[2] - cv::Point2f(0.5f, 0.5f), corners[3] - cv::Point2f(0.5f, 0.5f)};
    const cv::Mat transform = cv::getPerspectiveTransform(source, target);
    const cv::Size size(scene.width, scene.height);

    cv::Mat warped;
    cv::warpPerspective(card, warped, transform, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    // The mask goes through the same transform as the card, so its soft edges line up with the
    // warped picture.
    cv::Mat coverage;
    cv::warpPerspective(CardPhotoConditions::roundedCardMask(card.size()), coverage, transform, size, cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT);

    // Describes the card before any barrel bending, so the steps that use it all run before bend.
    const CardPhotoConditions::CardFrame frame(corners);
    std::vector<cv::Mat> neighbourPictures;
    for (const auto& neighbour : neighbours) {
        neighbourPictures.push_back(photoSceneDecoded(neighbour));
    }
    cv::Mat photo;
    bool clutterTouchesCard = false;
    // The first surface that is set wins: binder page, playmat, coloured noise, then the plain
    // background. clutterTouchesCard can become true only with coloured noise.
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
    // The hand is painted before the card is blended in, so the card covers it; its thumb is added
    // after the blend.
    if (scene.handSide >= 0) {
        CardPhotoConditions::addHandBehind(photo, scene, frame);
    }
    // The shadow is soft, so a quarter-size copy blurred and enlarged draws it.
    const double shadowSigma = 0.008 * std::min(scene.width, scene.height);
    cv::Mat shadow;
    cv::resize(coverage, shadow, cv::Size(), 0.25, 0.25, cv::INTER_AREA);
    cv::GaussianBlur(shadow, shadow, cv::Size(0, 0), shadowSigma / 4);
    // Enlarges the quarter-size mask four times and moves it right and down by one sigma, about 24
    // pixels for a 3024 x 4032 photo.
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 4, 0, shadowSigma, 0, 4, shadowSigma);
    cv::warpAffine(shadow, shadow, shift, size);
    cv::Mat shadowWeight;
    // Full coverage gives 1 - 0.35 = 0.65 and no coverage gives 1.
    shadow.convertTo(shadowWeight, CV_32F, -0.35 / 255, 1);
    cv::Mat shaded;
    cv::Mat black(size, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::Mat zeroWeight;
    // blendLinear divides by the sum of the weights, so darkening needs a black picture to carry
    // the rest. A level of 200 in full shadow becomes 200 * 0.65 + 0 * 0.35 = 130.
    cv::subtract(cv::Scalar(1), shadowWeight, zeroWeight);
    cv::blendLinear(photo, black, shadowWeight, zeroWeight, shaded);

    cv::Mat cardWeight;
    coverage.convertTo(cardWeight, CV_32F, 1.0 / 255);
    cv::Mat backgroundWeight;
    cv::subtract(cv::Scalar(1), cardWeight, backgroundWeight);
    // Partly covered edge pixels mix card and shaded background in proportion, which avoids a
    // jagged outline.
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

    // Light comes after the objects, so it falls on the fingers and holder as well as on the card.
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
    // Bending moves the pixels, so the reported corners are bent with the same strength. It must
    // follow the steps that place things by the corners.
    if (scene.barrel != 0) {
        CardPhotoConditions::bend(photo, scene.barrel);
        for (auto& corner : corners) {
            corner = CardPhotoConditions::bent(corner, size, scene.barrel);
        }
    }
    if (scene.noiseSigma > 0) {
        // Signed 16-bit values keep negative noise, and converting back clamps: 3 - 10 = -7
        // becomes 0. Coming after the blurs, the grain stays sharp.
        cv::Mat noise(size, CV_16SC3);
        // The changed seed keeps this noise apart from generators started with the plain
        // background seed.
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

// One seed picks both the card design and the scene; only the size is then replaced, giving
// 12,192,768 pixels.
Bytes twelveMegapixelCardPhoto(std::uint64_t seed)
{
    auto scene = cardPhotoScene(seed);
    scene.width = 3024;
    scene.height = 4032;
    return cardPhoto(renderCardJPEG(renderedCardDesign(seed)), scene).jpeg;
}

} // namespace tessavane
