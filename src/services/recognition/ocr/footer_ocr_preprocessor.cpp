#include "services/recognition/ocr/footer_ocr_preprocessor.h"

#include "foundation/json/enum_names.h"
#include "services/images/codec/bitmap_pixel_matrix.h"
#include "services/images/codec/grey_level_histogram.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/ocr/blur_spread.h"
#include "services/recognition/ocr/defocus_deconvolution.h"
#include "services/recognition/ocr/disc_dilation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

namespace tessavane::FooterOCRPreprocessor {

namespace {

constexpr auto footerPreprocessModeNames = enumNames<PreprocessMode>(
    {.what = "preprocess mode", .notText = "Expected text"}, {
                                                                 {PreprocessMode::color, "color"},
                                                                 {PreprocessMode::localContrast, "localContrast"},
                                                                 {PreprocessMode::inverted, "inverted"},
                                                                 {PreprocessMode::deblurred, "deblurred"},
                                                                 {PreprocessMode::defocusUndone, "defocusUndone"},
                                                                 {PreprocessMode::flattened, "flattened"},
                                                                 {PreprocessMode::flattenedLight, "flattenedLight"},
                                                                 {PreprocessMode::lightStrokes, "lightStrokes"},
                                                             });

constexpr auto footerIdentityProfileNames =
    enumNames<IdentityProfile>({.what = "identity profile", .notText = "Expected text"},
                               {
                                   {IdentityProfile::standardIdentity, "standardIdentity"},
                                   {IdentityProfile::collectorNeighborhood, "collectorNeighborhood"},
                               });

// Width over height of a printed card, 63 by 88 units.
constexpr double footerCardAspect = 63.0 / 88.0;
constexpr double footerCardAspectTolerance = 0.03;
constexpr double footerInnerCardMargin = 0.03;

struct FooterColorControls {
    float contrast;
    float brightness;
    float saturation;
};

// The picture's colours as floating-point sRGB, 0...1, with straight (not premultiplied) alpha kept aside. The
// filters work on these encoded values directly, with no linear working space, so brightness and contrast act on the
// values as stored.
struct FooterFloatPicture {
    cv::Mat rgb;
    cv::Mat alpha;
    BitmapAlpha alphaKind;
};

FooterFloatPicture footerFloatPicture(const ImageBitmap& image)
{
    cv::Mat straight = bitmapPixelMatrix(image);
    if (image.alpha() == BitmapAlpha::premultiplied) {
        // Into pixels of its own: the matrix is the bitmap's, which is never changed.
        cv::Mat unpremultiplied;
        cv::cvtColor(straight, unpremultiplied, cv::COLOR_mRGBA2RGBA);
        straight = unpremultiplied;
    }
    FooterFloatPicture picture{.alphaKind = image.alpha()};
    cv::Mat rgb8;
    cv::cvtColor(straight, rgb8, cv::COLOR_RGBA2RGB);
    cv::extractChannel(straight, picture.alpha, 3);
    rgb8.convertTo(picture.rgb, CV_32FC3, 1.0 / 255.0);
    return picture;
}

SharedImageBitmap footerRendered(const FooterFloatPicture& picture)
{
    cv::Mat rgb8;
    picture.rgb.convertTo(rgb8, CV_8UC3, 255.0);
    // Drawn straight into the bitmap's own pixels.
    std::vector<std::uint8_t> pixels(rgb8.total() * 4);
    cv::Mat rgba(rgb8.rows, rgb8.cols, CV_8UC4, pixels.data());
    const std::array<cv::Mat, 2> sources{rgb8, picture.alpha};
    constexpr std::array<int, 8> channelPairs{0, 0, 1, 1, 2, 2, 3, 3};
    cv::mixChannels(sources.data(), sources.size(), &rgba, 1, channelPairs.data(), 4);
    if (picture.alphaKind == BitmapAlpha::premultiplied) {
        cv::cvtColor(rgba, rgba, cv::COLOR_RGBA2mRGBA);
    }
    return std::make_shared<const ImageBitmap>(rgba.cols, rgba.rows, picture.alphaKind, std::move(pixels));
}

// Saturation mixes each colour with its Rec. 709 luma, then brightness is added and contrast scales around mid-grey.
// `Value` is a float or a vector of them: both take the same steps in the same order, so they give the same bits.
template <typename Value> Value footerControlledChannel(Value channel, Value luma, FooterColorControls controls)
{
    const Value saturated = luma + (channel - luma) * Value(controls.saturation);
    return (saturated + Value(controls.brightness) - Value(0.5f)) * Value(controls.contrast) + Value(0.5f);
}

template <typename Value> Value footerControlsLuma(Value red, Value green, Value blue)
{
    return Value(0.2125f) * red + Value(0.7154f) * green + Value(0.0721f) * blue;
}

constexpr FooterColorControls footerContrastControls{.contrast = 1.16f, .brightness = 0.03f, .saturation = 0.85f};

// Four pixels at once; the number of pixels done.
int footerColorControlsVectors(float* pixel, int count, FooterColorControls controls)
{
    int done = 0;
#if CV_SIMD128
    struct Lanes {
        cv::v_float32x4 lanes;
        Lanes(float value)
            : lanes(cv::v_setall_f32(value))
        {
        }
        Lanes(cv::v_float32x4 value)
            : lanes(value)
        {
        }
        Lanes operator+(Lanes other) const { return lanes + other.lanes; }
        Lanes operator-(Lanes other) const { return lanes - other.lanes; }
        Lanes operator*(Lanes other) const { return lanes * other.lanes; }
    };
    for (; done + 4 <= count; done += 4, pixel += 12) {
        cv::v_float32x4 red;
        cv::v_float32x4 green;
        cv::v_float32x4 blue;
        cv::v_load_deinterleave(pixel, red, green, blue);
        const Lanes luma = footerControlsLuma<Lanes>(red, green, blue);
        cv::v_store_interleave(pixel, footerControlledChannel<Lanes>(red, luma, controls).lanes,
                               footerControlledChannel<Lanes>(green, luma, controls).lanes,
                               footerControlledChannel<Lanes>(blue, luma, controls).lanes);
    }
#endif
    return done;
}

void footerApplyColorControls(cv::Mat& rgb, FooterColorControls controls)
{
    for (int row = 0; row < rgb.rows; ++row) {
        auto* pixel = rgb.ptr<float>(row);
        const int done = footerColorControlsVectors(pixel, rgb.cols, controls);
        pixel += 3 * static_cast<std::ptrdiff_t>(done);
        for (int column = done; column < rgb.cols; ++column, pixel += 3) {
            const float luma = footerControlsLuma(pixel[0], pixel[1], pixel[2]);
            for (int channel = 0; channel < 3; ++channel) {
                pixel[channel] = footerControlledChannel(pixel[channel], luma, controls);
            }
        }
    }
}

// The picture plus `intensity` times its difference from a Gaussian blur of standard deviation `radius`.
void footerApplyUnsharpMask(cv::Mat& rgb, double radius, double intensity)
{
    cv::Mat blurred;
    cv::GaussianBlur(rgb, blurred, cv::Size(0, 0), radius, radius, cv::BORDER_REPLICATE);
    cv::addWeighted(rgb, 1 + intensity, blurred, -intensity, 0, rgb);
}

void footerApplyPartingMask(cv::Mat& rgb)
{
    footerApplyUnsharpMask(rgb, 5, 1.5);
}

void footerApplyColorInvert(cv::Mat& rgb)
{
    cv::subtract(cv::Scalar::all(1.0), rgb, rgb);
}

// Richardson-Lucy deconvolution of the grey of `rgb` by a Gaussian of deviation `sigma` pixels: edges a photo's blur
// spread out are drawn together again, where a sharpening mask only steepens them and lifts the noise.
void footerApplyDeconvolution(cv::Mat& rgb, double sigma)
{
    constexpr int iterations = 20;
    // Keeps the ratio finite over black.
    constexpr double darkest = 0.01;
    constexpr double smallestBlurred = 1e-4;
    cv::Mat observed;
    cv::cvtColor(rgb, observed, cv::COLOR_RGB2GRAY);
    observed += darkest;
    cv::Mat estimate = observed.clone();
    cv::Mat blurred;
    cv::Mat ratio;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        cv::GaussianBlur(estimate, blurred, cv::Size(), sigma);
        cv::divide(observed, blurred + smallestBlurred, ratio);
        cv::GaussianBlur(ratio, ratio, cv::Size(), sigma);
        estimate = estimate.mul(ratio);
    }
    cv::min(estimate, 1.0, estimate);
    cv::cvtColor(estimate, rgb, cv::COLOR_GRAY2RGB);
}

// The grey of `rgb` divided by its background and stretched: the background is the lightest level within a disc wider
// than a footer's strokes (after blur), so ink keeps its darkness against what lies right around it, whatever the
// light; darker shapes wider than the disc (a border) count as background and go white.
void footerApplyBackgroundDivision(cv::Mat& rgb, double cardHeight, bool lightInk)
{
    // Shares of the card's height: the smoothing of sensor noise and the reach of the background.
    constexpr double noiseShare = 0.0005;
    constexpr double backgroundShare = 0.04;
    constexpr double darkest = 1.0 / 255.0;
    cv::Mat grey;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    if (lightInk) {
        cv::subtract(cv::Scalar::all(1.0), grey, grey);
    }
    cv::GaussianBlur(grey, grey, cv::Size(), std::max(0.5, noiseShare * cardHeight));
    const int reach = std::max(3, static_cast<int>(std::lround(backgroundShare * cardHeight)) | 1);
    cv::Mat background = DiscDilation::dilated(grey, reach);
    cv::GaussianBlur(background, background, cv::Size(), reach / 4.0);
    cv::Mat ratio;
    cv::divide(grey, cv::max(background, darkest), ratio);
    cv::min(ratio, 1.0, ratio);
    cv::normalize(ratio, ratio, 0, 1, cv::NORM_MINMAX);
    cv::cvtColor(ratio, rgb, cv::COLOR_GRAY2RGB);
}

template <typename Filters> SharedImageBitmap footerEnhanced(const ImageBitmap& image, Filters filters)
{
    try {
        auto picture = footerFloatPicture(image);
        filters(picture.rgb);
        return footerRendered(picture);
    } catch (const std::exception&) {
        return nullptr;
    }
}

constexpr int footerSheetMinimumWidth = 160;
constexpr int footerSheetMinimumHeight = 48;
constexpr int footerSheetBarHeight = 28;
constexpr double footerSheetQuality = 0.88;
constexpr double footerSheetFallbackQuality = 0.9;

cv::Scalar footerSheetGrey(double white)
{
    const double level = std::round(white * 255);
    return {level, level, level, 255};
}

std::string footerSheetLabel(const PreparedCrop& crop)
{
    return std::string(toString(crop.profile)) + ' ' + crop.name + ' ' + std::string(toString(crop.mode)) + ' ' +
           std::to_string(crop.pixelWidth) + 'x' + std::to_string(crop.pixelHeight);
}

// One line of text with its baseline at `baseline` (top-left origin). The platform has no Menlo, so OpenCV's plain
// Hershey face stands in at about the same cap height.
void footerSheetDrawLabel(const std::string& text, cv::Mat& canvas, cv::Point baseline)
{
    cv::putText(canvas, text, baseline, cv::FONT_HERSHEY_PLAIN, 0.9, footerSheetGrey(0.92), 1, cv::LINE_AA);
}

// Premultiplied colours over what is already there; opaque pixels simply replace it.
void footerSheetComposite(const cv::Mat& source, cv::Mat& target, BitmapAlpha alpha)
{
    if (alpha == BitmapAlpha::opaque) {
        source.copyTo(target);
        return;
    }
    for (int row = 0; row < source.rows; ++row) {
        for (int column = 0; column < source.cols; ++column) {
            const auto& pixel = source.at<cv::Vec4b>(row, column);
            auto& under = target.at<cv::Vec4b>(row, column);
            const int remaining = 255 - pixel[3];
            for (int channel = 0; channel < 3; ++channel) {
                under[channel] = cv::saturate_cast<std::uint8_t>(pixel[channel] + under[channel] * remaining / 255);
            }
        }
    }
}

// The crop's picture drawn into its recorded pixel size below `top`, shrunk by area averaging or enlarged bicubically
// when the picture's own size differs, and clipped to the canvas.
void footerSheetDrawCrop(const PreparedCrop& crop, cv::Mat& canvas, int top)
{
    if (!crop.image || crop.pixelWidth < 1 || crop.pixelHeight < 1) {
        return;
    }
    cv::Mat picture = bitmapPixelMatrix(*crop.image);
    if (picture.cols != crop.pixelWidth || picture.rows != crop.pixelHeight) {
        const bool shrinking = crop.pixelWidth <= picture.cols && crop.pixelHeight <= picture.rows;
        cv::Mat resized;
        cv::resize(picture, resized, cv::Size(crop.pixelWidth, crop.pixelHeight), 0, 0,
                   shrinking ? cv::INTER_AREA : cv::INTER_CUBIC);
        picture = resized;
    }
    const cv::Rect placed =
        cv::Rect(0, top, crop.pixelWidth, crop.pixelHeight) & cv::Rect(0, 0, canvas.cols, canvas.rows);
    if (placed.empty()) {
        return;
    }
    cv::Mat target = canvas(placed);
    footerSheetComposite(picture(cv::Rect(0, 0, placed.width, placed.height)), target, crop.image->alpha());
}

std::optional<std::vector<std::uint8_t>> footerSheetFallback(const std::vector<PreparedCrop>& crops)
{
    const auto& last = crops.back().image;
    if (!last) {
        return std::nullopt;
    }
    return PlatformImageCodec::jpegData(*last, footerSheetFallbackQuality);
}

// Light strokes over a picture, black on white: what is brighter than the darkest of its neighbourhood, a little wider
// than a bold name's stroke, by a clear margin. The picture's own shapes are wider and vanish.
// `reach` is the neighbourhood's size in pixels.
cv::Mat footerLightStrokes(const cv::Mat& grey8, int reach)
{
    constexpr double strokeContrast = 40;
    cv::Mat lifted;
    cv::morphologyEx(grey8, lifted, cv::MORPH_TOPHAT,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(reach, reach)));
    cv::Mat ink;
    cv::threshold(lifted, ink, strokeContrast, 255, cv::THRESH_BINARY_INV);
    return ink;
}

// The light strokes of a crop's small print, black on white: what is brighter than the darkest of a neighbourhood of
// `reach` pixels by a clear margin, far brighter than the darkest within `edgeReach` pixels and close to the lightest
// there. The picture's wider shapes vanish; so do the faint light streaks of a holographic sheen, with nothing dark at
// their edge, where print is set off by a darker ground or outline; and so does the pale ground between outlined
// letters, edged by their outlines too but darker than the letters, which would glue them together. Every
// neighbourhood is a square: separable, so it costs little at a crop's enlarged size.
cv::Mat footerSetOffLightStrokes(const cv::Mat& grey8, int reach, int edgeReach)
{
    constexpr double strokeContrast = 40;
    constexpr double edgeContrast = 60;
    constexpr double lightestMargin = 20;
    cv::Mat lifted;
    cv::morphologyEx(grey8, lifted, cv::MORPH_TOPHAT,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(reach, reach)));
    const auto edge = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(edgeReach, edgeReach));
    cv::Mat darkest;
    cv::erode(grey8, darkest, edge);
    cv::Mat lightest;
    cv::dilate(grey8, lightest, edge);
    const cv::Mat stroke =
        (lifted > strokeContrast) & ((grey8 - darkest) > edgeContrast) & ((lightest - grey8) < lightestMargin);
    cv::Mat ink;
    cv::bitwise_not(stroke, ink);
    return ink;
}

// The rows from `firstRow` up to `endRow` of what `operation` draws of the picture, worked out from those rows and
// `reach` rows each way: beyond its reach an operation's band agrees with the whole. Null for no rows, or when the
// operation draws nothing.
SharedImageBitmap footerRowsWorkedOut(const ImageBitmap& image, int firstRow, int endRow, int reach,
                                      const std::function<SharedImageBitmap(const ImageBitmap&)>& operation)
{
    const int first = std::clamp(firstRow, 0, image.height());
    const int end = std::clamp(endRow, first, image.height());
    if (first == end) {
        return nullptr;
    }
    const int top = std::max(0, first - reach);
    const int bottom = std::min(image.height(), end + reach);
    const auto rowBytes = static_cast<std::size_t>(image.bytesPerRow());
    const auto pixels = image.pixels();
    std::vector<std::uint8_t> band(pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                                   pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
    const auto drawn = operation(ImageBitmap(image.width(), bottom - top, image.alpha(), std::move(band)));
    if (!drawn) {
        return nullptr;
    }
    const auto rows = drawn->pixels().subspan(static_cast<std::size_t>(first - top) * rowBytes,
                                              static_cast<std::size_t>(end - first) * rowBytes);
    return std::make_shared<const ImageBitmap>(image.width(), end - first, image.alpha(),
                                               std::vector<std::uint8_t>(rows.begin(), rows.end()));
}

} // namespace

std::string_view toString(PreprocessMode mode)
{
    return footerPreprocessModeNames.toString(mode);
}

std::optional<PreprocessMode> preprocessModeFromString(std::string_view text)
{
    return footerPreprocessModeNames.fromString(text);
}

std::string_view toString(IdentityProfile profile)
{
    return footerIdentityProfileNames.toString(profile);
}

std::optional<IdentityProfile> identityProfileFromString(std::string_view text)
{
    return footerIdentityProfileNames.fromString(text);
}

NormalizedRect fallbackInnerCard(int imageWidth, int imageHeight)
{
    const double width = imageWidth <= 1 ? 1.0 : imageWidth;
    const double height = imageHeight <= 1 ? 1.0 : imageHeight;
    const double ratio = width / height;
    if (std::abs(ratio - footerCardAspect) <= footerCardAspectTolerance) {
        return {0, 0, 1, 1};
    }
    const double cardWidth = ratio > footerCardAspect ? footerCardAspect / ratio : 1.0;
    const double cardHeight = ratio > footerCardAspect ? 1.0 : ratio / footerCardAspect;
    return {cardWidth * footerInnerCardMargin + (1 - cardWidth) * 0.5,
            cardHeight * footerInnerCardMargin + (1 - cardHeight) * 0.5, cardWidth * (1 - 2 * footerInnerCardMargin),
            cardHeight * (1 - 2 * footerInnerCardMargin)};
}

NormalizedRect collectorAnchoredBand(const NormalizedRect& collector, const NormalizedRect& bounds)
{
    const double x = bounds.x + 0.01 * bounds.width;
    const double height = std::min(0.13 * bounds.height, std::max(2.8 * collector.height, 0.09 * bounds.height));
    const double collectorMidY = collector.y + collector.height / 2;
    const double y =
        std::min(bounds.maxY() - height, std::max(collectorMidY - 0.62 * height, bounds.y + 0.84 * bounds.height));
    const double collectorMidX = collector.x + collector.width / 2;
    const double right = std::max(collector.maxX() + 0.02 * bounds.width, collectorMidX + 0.04 * bounds.width);
    const double width =
        std::min(0.56 * bounds.width, std::max(0.22 * bounds.width, std::min(bounds.maxX(), right) - x));
    return {x, y, width, height};
}

SharedImageBitmap partBlurredStrokes(const ImageBitmap& image)
{
    return footerEnhanced(image, footerApplyPartingMask);
}

SharedImageBitmap partBlurredStrokes(const ImageBitmap& image, int firstRow, int endRow)
{
    // The mask's blur reaches 20 rows (four deviations of 5) each way.
    constexpr int reach = 24;
    return footerRowsWorkedOut(image, firstRow, endRow, reach,
                               [](const ImageBitmap& band) { return partBlurredStrokes(band); });
}

namespace {

// The neighbourhoods of a local threshold on a card `cardHeight` pixels high, in pixels: all odd.
struct FooterThresholdNeighbourhoods {
    int dark = 3;
    int light = 3;
    int lightEdge = 3;

    explicit FooterThresholdNeighbourhoods(double cardHeight)
    {
        // A neighbourhood a little taller than a title's letters, as a share of the card's height; light strokes are
        // measured over a little more than a bold name's stroke, and their edge over a little more than half of it.
        constexpr double darkShare = 0.036;
        constexpr double lightShare = 0.02;
        constexpr double lightEdgeShare = 0.012;
        dark = std::max(3, static_cast<int>(std::lround(darkShare * cardHeight)) | 1);
        light = std::max(3, static_cast<int>(std::lround(lightShare * cardHeight)) | 1);
        lightEdge = std::max(3, static_cast<int>(std::lround(lightEdgeShare * cardHeight)) | 1);
    }
};

// Ink (black on white) that reaches the picture's edge wiped: in a crop, the card's border and the artwork cut off
// there, never a line the crop was cut around.
void footerWipeInkAtEdges(cv::Mat& ink)
{
    const auto wipe = [&](int column, int row) {
        if (ink.at<std::uint8_t>(row, column) == 0) {
            cv::floodFill(ink, cv::Point(column, row), 255);
        }
    };
    for (int column = 0; column < ink.cols; ++column) {
        wipe(column, 0);
        wipe(column, ink.rows - 1);
    }
    for (int row = 0; row < ink.rows; ++row) {
        wipe(0, row);
        wipe(ink.cols - 1, row);
    }
}

// Which light strokes a threshold draws: a card's rows, or a crop's small print set off by a darker edge, with what
// reaches the crop's edge wiped.
enum class FooterLightStrokesOf { cardRows, crop };

SharedImageBitmap footerThresholded(const ImageBitmap& image, InkPolarity polarity,
                                    const FooterThresholdNeighbourhoods& neighbourhoods,
                                    FooterLightStrokesOf strokesOf = FooterLightStrokesOf::cardRows)
{
    // How much darker than its neighbourhood a pixel must be to be ink.
    constexpr double inkMargin = 15.0 / 255.0;
    return footerEnhanced(image, [&](cv::Mat& rgb) {
        cv::Mat grey;
        cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
        cv::Mat grey8;
        grey.convertTo(grey8, CV_8UC1, 255.0);
        cv::Mat ink;
        if (polarity == InkPolarity::light) {
            ink = strokesOf == FooterLightStrokesOf::crop
                      ? footerSetOffLightStrokes(grey8, neighbourhoods.light, neighbourhoods.lightEdge)
                      : footerLightStrokes(grey8, neighbourhoods.light);
        } else {
            cv::adaptiveThreshold(grey8, ink, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY,
                                  neighbourhoods.dark, inkMargin * 255.0);
        }
        if (strokesOf == FooterLightStrokesOf::crop) {
            footerWipeInkAtEdges(ink);
        }
        cv::Mat level;
        ink.convertTo(level, CV_32FC1, 1.0 / 255.0);
        cv::cvtColor(level, rgb, cv::COLOR_GRAY2RGB);
    });
}

// The image with its rows from `firstRow` on replaced by the worked rows.
SharedImageBitmap footerWithRowsFrom(const ImageBitmap& image, const ImageBitmap& rows, int firstRow)
{
    const auto rowBytes = static_cast<std::size_t>(image.bytesPerRow());
    const int first = std::clamp(firstRow, 0, image.height());
    const auto pixels = image.pixels();
    std::vector<std::uint8_t> picture(pixels.begin(), pixels.end());
    std::ranges::copy(rows.pixels(), picture.begin() + static_cast<std::ptrdiff_t>(first * rowBytes));
    return std::make_shared<const ImageBitmap>(image.width(), image.height(), image.alpha(), std::move(picture));
}

} // namespace

SharedImageBitmap thresholdedLocally(const ImageBitmap& image, InkPolarity polarity)
{
    return footerThresholded(image, polarity, FooterThresholdNeighbourhoods(image.height()));
}

SharedImageBitmap lightStrokes(const ImageBitmap& image, double cardHeight)
{
    if (!(cardHeight > 0)) {
        return nullptr;
    }
    return footerThresholded(image, InkPolarity::light, FooterThresholdNeighbourhoods(cardHeight),
                             FooterLightStrokesOf::crop);
}

SharedImageBitmap thresholdedLocally(const ImageBitmap& image, InkPolarity polarity, int firstRow, int endRow)
{
    // The dark threshold's blur reaches half its neighbourhood each way, the light strokes' opening (an erosion, then
    // a dilation) twice half of its own.
    const FooterThresholdNeighbourhoods neighbourhoods(image.height());
    const int reach = std::max(neighbourhoods.dark, neighbourhoods.light) + 1;
    const auto rows = footerRowsWorkedOut(image, firstRow, endRow, reach, [&](const ImageBitmap& band) {
        return footerThresholded(band, polarity, neighbourhoods);
    });
    return rows ? footerWithRowsFrom(image, *rows, firstRow) : nullptr;
}

SharedImageBitmap deblurred(const ImageBitmap& image, double sigma)
{
    if (!(sigma > 0)) {
        return nullptr;
    }
    return footerEnhanced(image, [sigma](cv::Mat& rgb) { footerApplyDeconvolution(rgb, sigma); });
}

// The smallest blur, in pixels, undone on a copy of half the size.
constexpr double footerHalvedDeblurSigma = 3;

SharedImageBitmap deblurred(const ImageBitmap& image, double sigma, int firstRow, int endRow)
{
    if (!(sigma > 0)) {
        return nullptr;
    }
    // A Gaussian's weight past four deviations is nothing the rows read could show.
    const int reach = static_cast<int>(std::ceil(4 * sigma)) + 1;
    const auto rows = footerRowsWorkedOut(image, firstRow, endRow, reach, [sigma](const ImageBitmap& band) {
        // A blur spread over a few pixels loses nothing drawn at half the size, where undoing it costs an eighth.
        if (sigma < footerHalvedDeblurSigma) {
            return deblurred(band, sigma);
        }
        const auto half = PlatformImageCodec::redraw(band, band.width() / 2.0, band.height() / 2.0);
        const auto sharpened = half ? deblurred(*half, sigma / 2) : nullptr;
        return sharpened ? PlatformImageCodec::redraw(*sharpened, band.width(), band.height()) : nullptr;
    });
    return rows ? footerWithRowsFrom(image, *rows, firstRow) : nullptr;
}

SharedImageBitmap defocusUndone(const ImageBitmap& image, double radius)
{
    // The noise a photo's sensor and JPEG leave, against the print's power: less lets the filter draw the noise as
    // strokes, more leaves the letters merged.
    constexpr double noiseToSignal = 0.01;
    if (!(radius >= 1)) {
        return nullptr;
    }
    return footerEnhanced(image, [radius](cv::Mat& rgb) {
        cv::Mat grey;
        cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
        cv::cvtColor(DefocusDeconvolution::undone(grey, radius, noiseToSignal), rgb, cv::COLOR_GRAY2RGB);
    });
}

SharedImageBitmap defocusUndone(const ImageBitmap& image, double radius, int firstRow, int endRow)
{
    if (!(radius >= 1)) {
        return nullptr;
    }
    const int reach = 2 * static_cast<int>(std::ceil(radius)) + 1;
    const auto rows = footerRowsWorkedOut(image, firstRow, endRow, reach,
                                          [radius](const ImageBitmap& band) { return defocusUndone(band, radius); });
    return rows ? footerWithRowsFrom(image, *rows, firstRow) : nullptr;
}

std::optional<double> defocusRadius(const ImageBitmap& image, double smallest, double largest)
{
    if (image.width() < 1 || image.height() < 1) {
        return std::nullopt;
    }
    cv::Mat grey;
    cv::cvtColor(bitmapPixelMatrix(image), grey, cv::COLOR_RGBA2GRAY);
    cv::Mat levels;
    grey.convertTo(levels, CV_32F, 1.0 / 255);
    return DefocusDeconvolution::discRadius(levels, smallest, largest);
}

SharedImageBitmap flattened(const ImageBitmap& image, double cardHeight, InkPolarity polarity)
{
    if (!(cardHeight > 0)) {
        return nullptr;
    }
    return footerEnhanced(
        image, [&](cv::Mat& rgb) { footerApplyBackgroundDivision(rgb, cardHeight, polarity == InkPolarity::light); });
}

namespace {

// The grey level below which `share` of the picture's pixels lie, 0...1; 0 for an empty picture.
double footerGreyPercentile(const ImageBitmap& image, double share)
{
    if (image.width() < 1 || image.height() < 1) {
        return 0;
    }
    cv::Mat grey;
    cv::cvtColor(bitmapPixelMatrix(image), grey, cv::COLOR_RGBA2GRAY);
    return GreyLevelHistogram(grey).levelAt(share) / 255.0;
}

} // namespace

double paperLevel(const ImageBitmap& image)
{
    return footerGreyPercentile(image, 0.95);
}

double groundLevel(const ImageBitmap& image)
{
    return footerGreyPercentile(image, 0.5);
}

double blurSpread(const ImageBitmap& image)
{
    cv::Mat grey;
    cv::cvtColor(bitmapPixelMatrix(image), grey, cv::COLOR_RGBA2GRAY);
    return BlurSpread::sigma(grey);
}

SharedImageBitmap enhanceContrast(const ImageBitmap& image)
{
    return footerEnhanced(image, [](cv::Mat& rgb) { footerApplyColorControls(rgb, footerContrastControls); });
}

SharedImageBitmap enhanceContrastOfPartedStrokes(const ImageBitmap& image)
{
    // Premultiplied colours lose precision on their way to straight ones and back, which only drawing the parted
    // strokes reproduces.
    if (image.alpha() == BitmapAlpha::premultiplied) {
        const auto parted = partBlurredStrokes(image);
        return enhanceContrast(parted ? *parted : image);
    }
    auto enhanced = footerEnhanced(image, [](cv::Mat& rgb) {
        footerApplyPartingMask(rgb);
        // Rounded to the levels a drawn bitmap holds, as the controls would read them from one.
        cv::Mat levels;
        rgb.convertTo(levels, CV_8UC3, 255.0);
        levels.convertTo(rgb, CV_32FC3, 1.0 / 255.0);
        footerApplyColorControls(rgb, footerContrastControls);
    });
    return enhanced ? enhanced : enhanceContrast(image);
}

SharedImageBitmap enhanceLocalContrast(const ImageBitmap& image)
{
    return footerEnhanced(image, [](cv::Mat& rgb) {
        footerApplyUnsharpMask(rgb, 1.7, 0.62);
        footerApplyColorControls(rgb, {.contrast = 1.3f, .brightness = 0.04f, .saturation = 0.7f});
    });
}

SharedImageBitmap enhanceInverted(const ImageBitmap& image)
{
    return footerEnhanced(image, [](cv::Mat& rgb) {
        footerApplyColorInvert(rgb);
        footerApplyColorControls(rgb, {.contrast = 1.18f, .brightness = 0.02f, .saturation = 0.4f});
    });
}

std::optional<std::vector<std::uint8_t>> contactSheetJPEG(const std::vector<PreparedCrop>& crops)
{
    if (crops.empty()) {
        return std::nullopt;
    }
    int width = footerSheetMinimumWidth;
    std::int64_t height = 0;
    for (const auto& crop : crops) {
        width = std::max(width, crop.pixelWidth);
        height += std::max(0, crop.pixelHeight) + footerSheetBarHeight;
    }
    height = std::max<std::int64_t>(height, footerSheetMinimumHeight);
    if (height > PlatformImageCodec::maximumOrientedPixel * 4 || width > PlatformImageCodec::maximumOrientedPixel * 4) {
        return footerSheetFallback(crops);
    }
    try {
        cv::Mat canvas(static_cast<int>(height), width, CV_8UC4, footerSheetGrey(0.08));
        int top = 0;
        for (const auto& crop : crops) {
            canvas(cv::Rect(0, top, width, footerSheetBarHeight)).setTo(footerSheetGrey(0.16));
            footerSheetDrawLabel(footerSheetLabel(crop), canvas, {8, top + footerSheetBarHeight - 8});
            footerSheetDrawCrop(crop, canvas, top + footerSheetBarHeight);
            top += footerSheetBarHeight + std::max(0, crop.pixelHeight);
        }
        const ImageBitmap sheet(canvas.cols, canvas.rows, BitmapAlpha::opaque,
                                std::vector<std::uint8_t>(canvas.datastart, canvas.dataend));
        return PlatformImageCodec::jpegData(sheet, footerSheetQuality);
    } catch (const std::exception&) {
        return footerSheetFallback(crops);
    }
}

} // namespace tessavane::FooterOCRPreprocessor
