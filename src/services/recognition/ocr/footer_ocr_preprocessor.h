#pragma once

#include "models/recognition/card_ocr_region.h"
#include "services/images/codec/image_bitmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the footer identity passes cut their crops, how a crop is enhanced before text recognition, and the labelled
// contact sheet of the crops one card's passes read. Pure functions; nothing is stored or logged.
namespace tessavane::FooterOCRPreprocessor {

// The enhancement recipe of a pass; the raw values are the case names.
enum class PreprocessMode {
    color,
    localContrast,
    inverted,
    // Deconvolved before it is enlarged, for a footer a photo's blur has smeared.
    deblurred,
    // A lens's defocus disc undone before it is enlarged: the disc's zeros lie where a Gaussian's never do, so the
    // Gaussian leaves a defocused footer's digits merged.
    defocusUndone,
    // Divided by its own background and stretched, for a footer dim light has left faint: dark print, and light.
    flattened,
    flattenedLight,
    // Light strokes drawn as dark print on white, the ground and wider shapes gone: light print over a darker ground.
    lightStrokes,
};

// The kind of crop a pass reads; the raw values are the case names.
enum class IdentityProfile {
    // The fixed tight and expanded footer crops.
    standardIdentity,
    // The crops anchored on a collector number.
    collectorNeighborhood,
};

std::string_view toString(PreprocessMode mode);
std::optional<PreprocessMode> preprocessModeFromString(std::string_view text);
std::string_view toString(IdentityProfile profile);
std::optional<IdentityProfile> identityProfileFromString(std::string_view text);

// One enhanced, enlarged crop that a pass gave to the text recogniser.
struct PreparedCrop {
    SharedImageBitmap image;
    // Where the crop lies on the card: fractions, top-left origin.
    NormalizedRect crop;
    // The pass name, such as "tight-2x-color".
    std::string name;
    double scale = 1;
    int pixelWidth = 0;
    int pixelHeight = 0;
    PreprocessMode mode = PreprocessMode::color;
    IdentityProfile profile = IdentityProfile::standardIdentity;
};

// Where the card lies in an image that may not be cropped to it: the whole image when its aspect is within 0.03 of a
// card's 63:88, otherwise a centred rectangle of card aspect, shrunk by 3 % of its size at each edge.
NormalizedRect fallbackInnerCard(int imageWidth, int imageHeight);

// The band a pass reads around a collector number: from just inside the left edge of `bounds` to a little past the
// number, between 0.09 and 0.13 of the bounds high and never below their bottom edge.
NormalizedRect collectorAnchoredBand(const NormalizedRect& collector, const NormalizedRect& bounds);

// Unsharp mask (radius 5, intensity 1.5): parts the strokes of small bold digits that a photo's blur has merged, and
// leaves a sharp footer close to what it was. Null when the picture cannot be rendered.
SharedImageBitmap partBlurredStrokes(const ImageBitmap& image);
// The rows from `firstRow` up to `endRow` of `partBlurredStrokes(image)`, the same pixels, worked out from those rows
// and the few around them the mask reaches. Null for no rows, or when the picture cannot be rendered.
SharedImageBitmap partBlurredStrokes(const ImageBitmap& image, int firstRow, int endRow);
// Which letters a local threshold takes for ink: darker than around them, or lighter (white print over artwork).
enum class InkPolarity { dark, light };
// Black where the picture is darker than its neighbourhood (a share of its height across), white elsewhere: a bold
// line blur has melted into blobs keeps its letters apart. With `light`, black where a stroke a little wider than a
// bold name's is clearly brighter than the darkest around it: light letters over busy artwork come out as dark print
// on a plain ground, the artwork's wider shapes gone. Null when the picture cannot be rendered.
SharedImageBitmap thresholdedLocally(const ImageBitmap& image, InkPolarity polarity = InkPolarity::dark);
// The picture with the rows from `firstRow` up to `endRow` as `thresholdedLocally(image, polarity)` draws them, worked
// out from those rows and the few around them the neighbourhoods reach; the other rows as they are. Null for no rows,
// or when the picture cannot be rendered.
SharedImageBitmap thresholdedLocally(const ImageBitmap& image, InkPolarity polarity, int firstRow, int endRow);
// The light print of a crop of a card `cardHeight` pixels high at the crop's scale, black on white: strokes clearly
// brighter than the darkest around them, as `thresholdedLocally` takes light print, that are also set off by
// something far darker at their edge and are about as light as the lightest there. White print outlined or on a
// darker ground comes out as dark print on a plain ground; a holographic sheen's faint streaks and the pale ground
// between outlined letters do not, nor what reaches the crop's edge (the card's border, artwork cut off there). Null
// for a card height that is not positive, or when the picture cannot be rendered.
SharedImageBitmap lightStrokes(const ImageBitmap& image, double cardHeight);
// The grey of the picture with a Gaussian blur of deviation `sigma` pixels undone as far as its noise allows
// (Richardson-Lucy, 20 rounds). Null for a deviation that is not positive, or when the picture cannot be rendered.
SharedImageBitmap deblurred(const ImageBitmap& image, double sigma);
// The picture with the rows from `firstRow` up to `endRow` as `deblurred(image, sigma)` draws them, worked out from
// those rows and the few around them the blur reaches; the other rows as they are. Null for no rows or a deviation
// that is not positive, or when the picture cannot be rendered.
SharedImageBitmap deblurred(const ImageBitmap& image, double sigma, int firstRow, int endRow);
// The grey of the picture with a lens's defocus, a disc blur of `radius` pixels, undone (Wiener). Null for a radius
// under one pixel, or when the picture cannot be rendered.
SharedImageBitmap defocusUndone(const ImageBitmap& image, double radius);
// The picture with the rows from `firstRow` up to `endRow` as `defocusUndone(image, radius)` draws them, worked out
// from those rows and the few around them the disc reaches; the other rows as they are. Null for no rows or a radius
// under one pixel, or when the picture cannot be rendered.
SharedImageBitmap defocusUndone(const ImageBitmap& image, double radius, int firstRow, int endRow);
// The radius in pixels, between `smallest` and `largest`, of the disc a lens's defocus spread the picture over, from
// where its spectrum first dips; none where no dip stands out.
std::optional<double> defocusRadius(const ImageBitmap& image, double smallest, double largest);
// The grey of the picture, its noise smoothed, divided by its local background (the level around the ink, found over a
// share of `cardHeight` pixels) and stretched to full range: dim, tinted or unevenly lit print comes out as dark ink
// on an even white ground, and the card's darker border beside the line as white. With `light`, light print is
// turned dark first. Null for a card height that is not positive, or when the picture cannot be rendered.
SharedImageBitmap flattened(const ImageBitmap& image, double cardHeight, InkPolarity polarity = InkPolarity::dark);
// How bright the picture's lightest part is, the paper around print: the 95th percentile of its grey levels, 0...1; 0
// for an empty picture.
double paperLevel(const ImageBitmap& image);
// The picture's middle grey, 0...1 (its median; 0 for an empty picture): the ground print lies on, where print covers
// less than half of it.
double groundLevel(const ImageBitmap& image);
// How far the picture's blur spreads its edges: the deviation in pixels of the Gaussian that would give its steepest
// edges their slope; 0 when it is flat.
double blurSpread(const ImageBitmap& image);
// Colour controls: contrast 1.16, brightness 0.03, saturation 0.85. Null when the picture cannot be rendered.
SharedImageBitmap enhanceContrast(const ImageBitmap& image);
// `enhanceContrast` of `partBlurredStrokes`, or of the picture itself when its strokes cannot be parted: the same
// pixels, with no bitmap drawn between the two. Null when the picture cannot be rendered.
SharedImageBitmap enhanceContrastOfPartedStrokes(const ImageBitmap& image);
// Unsharp mask (radius 1.7, intensity 0.62), then colour controls: contrast 1.3, brightness 0.04, saturation 0.7.
SharedImageBitmap enhanceLocalContrast(const ImageBitmap& image);
// Colours inverted, then colour controls: contrast 1.18, brightness 0.02, saturation 0.4.
SharedImageBitmap enhanceInverted(const ImageBitmap& image);

// The crops stacked top to bottom on a dark canvas, each under a bar labelled with its profile, name, mode and pixel
// size, as a JPEG (quality 0.88). At least 160 × 48 pixels. None for no crops; when the sheet cannot be drawn, the
// last crop's own JPEG (quality 0.9).
std::optional<std::vector<std::uint8_t>> contactSheetJPEG(const std::vector<PreparedCrop>& crops);

} // namespace tessavane::FooterOCRPreprocessor
