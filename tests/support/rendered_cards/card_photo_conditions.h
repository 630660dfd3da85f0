#pragma once

#include "support/rendered_cards/card_photo_scene.h"

#include <array>
#include <opencv2/core.hpp>
#include <vector>

// What a scene adds around and over the card, drawn on B, G, R pictures of the photo's size: holders, other cards,
// hands, a printed playmat, a hard shadow, a flash, a lens out of focus or bending straight lines.
namespace tessavane::CardPhotoConditions {

// Where the card's shares (0, 0 its printed top-left corner, 1, 1 its bottom-right; beyond them what lies around
// it) fall in the photo.
class CardFrame {
public:
    explicit CardFrame(const std::array<cv::Point2f, 4>& corners);

    cv::Point2f at(double across, double down) const;
    const std::array<cv::Point2f, 4>& corners() const { return m_corners; }
    // The card's width and height in the photo, means of opposite sides.
    double width() const;
    double height() const;

private:
    std::array<cv::Point2f, 4> m_corners;
    cv::Mat m_toPhoto;
};

// The box in card shares (left, top, right, bottom) that what the scene lays around the card reaches.
std::array<double, 4> reachInCardShares(const CardPhotoScene& scene);

// A card's shape with rounded corners, 255 inside.
cv::Mat roundedCardMask(cv::Size size);
// `picture` with rounded corners laid onto `corners` of the photo.
void layPicture(cv::Mat& photo, const cv::Mat& picture, const std::array<cv::Point2f, 4>& corners);

// The surface of a printed playmat: dark cloth with blobs of colour, zone outlines (one around the card's place,
// others of a card's shape either way up) and large printed words.
cv::Mat playmat(cv::Size size, const CardFrame& card, std::uint64_t seed);

// Other cards under the card, a little shifted and turned: `faces`, in turn, or card backs when there are none.
void layStack(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card, cv::Size pictureSize,
              const std::vector<cv::Mat>& faces);

// The hand behind the card (palm and fingers past its side), before the card is laid; its thumb over the card's
// edge, after.
void addHandBehind(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card);
void addThumbInFront(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card);

// The toploader or slab over the card.
void addHolder(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card);

void addHardShadow(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card);
void addFlash(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card);

// A lens out of focus: a disc of `radius` pixels.
void defocus(cv::Mat& photo, double radius);

// The pockets of a binder page in the card's own plane, two rings round the card's, through the perspective the
// card's corners give: light seams along the gaps, `neighbours` in turn in the pockets (the card turned over when
// there are none). `gap` is a share of the card's width.
void layPerspectivePage(cv::Mat& page, const std::array<cv::Point2f, 4>& corners, const cv::Mat& card,
                        const std::vector<cv::Mat>& neighbours, double gap);

// A finger across the card's name bar from the side the scene names.
void addFingerOverName(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card);

// The camera's motion while the shutter was open: each pixel the mean of a streak `length` pixels long at `degrees`.
void streak(cv::Mat& photo, double length, double degrees);

// Barrel distortion: a point at r from the centre (a share of half the diagonal) is drawn at r (1 − k r²).
void bend(cv::Mat& photo, double barrel);
cv::Point2f bent(const cv::Point2f& point, cv::Size size, double barrel);

} // namespace tessavane::CardPhotoConditions
