/*
 * Paints the conditions of a card photo onto an 8-bit B, G, R picture: background, card stack,
 * hands, holder, shadow, flash, blur and lens bend. Positions are card shares (0 to 1 across and
 * down), which CardFrame turns into photo pixels by a perspective map. Holders are drawn flat with
 * Cairo, warped onto the card and composited, while most other effects paint or filter the photo
 * directly. Each random effect seeds its own generator from the scene's or mat's seed and its own
 * constant, so one effect's draws don't shift another's. Painting covers what is there, so things
 * behind the card go on before it.
 */
#include "support/rendered_cards/card_photo_conditions.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <memory>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <string>

namespace tessavane::CardPhotoConditions {
namespace {

// The card's own proportions, for turns measured in its printed units rather than in shares.
constexpr double conditionCardAspect = 63.0 / 88.0;

// The holder's outline, its slab label and the well the card lies in, in card shares (left, top, right, bottom).
struct ConditionHolderShape {
    // The unit square is the card itself, so a scene with no holder reaches exactly as far as the
    // card.
    std::array<double, 4> outer{0, 0, 1, 1};
    std::array<double, 4> label{0, 0, 0, 0};
    std::array<double, 4> well{0, 0, 1, 1};
};

// Drawn from the scene's seed, so its reach and its drawing agree.
ConditionHolderShape conditionHolderShape(const CardPhotoScene& scene)
{
    // Every draw advances the generator, so adding, dropping or reordering one changes all the
    // later values for the same seed.
    cv::RNG random(scene.backgroundSeed ^ 0x4017deULL);
    ConditionHolderShape shape;
    if (scene.holder == CardPhotoHolder::toploader) {
        // A 3 x 4 inch sleeve round a 2.5 x 3.5 inch card resting near its closed end.
        const double side = random.uniform(0.05, 0.1);
        // The offset is at most 30% of the margin, so the card sits off centre yet stays inside
        // the sleeve. With side 0.1 and offset 0.03 the sleeve runs from -0.07 to 1.13.
        const double offset = random.uniform(-0.3, 0.3) * side;
        shape.outer = {-side + offset, -random.uniform(0.06, 0.12), 1 + side + offset, 1 + random.uniform(0.01, 0.04)};
        // A sleeve has no frame round the card, so its well is the whole outline.
        shape.well = shape.outer;
    } else if (scene.holder == CardPhotoHolder::gradedSlab) {
        const double side = random.uniform(0.08, 0.12);
        const double top = random.uniform(0.38, 0.48);
        shape.outer = {-side, -top, 1 + side, 1 + random.uniform(0.05, 0.08)};
        const double inset = random.uniform(0.03, 0.05);
        // The label keeps the same inset from the outline at left, top and right. With side 0.1,
        // top 0.4 and inset 0.04 it spans -0.06 to 1.06 across and starts at -0.36. Its lower edge
        // stays at least 0.07 above the card, clear of the well, which rises at most 0.035.
        shape.label = {-side + inset, -top + inset, 1 + side - inset, -random.uniform(0.07, 0.1)};
        const double well = random.uniform(0.015, 0.035);
        shape.well = {-well, -well, 1 + well, 1 + well};
    }
    // With no holder both branches are skipped and the defaults come back.
    return shape;
}

// A picture drawn with Cairo: premultiplied B, G, R, A bytes, as Cairo keeps them on a little-endian machine.
class ConditionCanvas {
public:
    // Cairo draws straight into the matrix's memory, with no copy between them. The zeroed pixels
    // are fully transparent, so whatever is not drawn leaves the photo unchanged when composited.
    explicit ConditionCanvas(cv::Size size)
        : m_pixels(cv::Mat::zeros(size, CV_8UC4))
        , m_surface(cairo_image_surface_create_for_data(m_pixels.data, CAIRO_FORMAT_ARGB32, size.width, size.height,
                                                        static_cast<int>(m_pixels.step)),
                    cairo_surface_destroy)
        , m_context(cairo_create(m_surface.get()), cairo_destroy)
    {
    }

    cairo_t* cr() const { return m_context.get(); }
    // The pixels once every drawing is done.
    const cv::Mat& pixels()
    {
        // Cairo may hold drawing back, so the surface is flushed before the matrix is read
        // directly. The returned reference lasts only as long as this canvas.
        cairo_surface_flush(m_surface.get());
        return m_pixels;
    }

private:
    // The order of these three matters: the surface uses the matrix's memory and the context uses
    // the surface. Members are built in this order and destroyed in reverse, so nothing outlives
    // what it draws on.
    cv::Mat m_pixels;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> m_surface;
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> m_context;
};

// Only adds a closed outline to the current path; the caller fills, strokes or clips it. Two calls
// in a row therefore leave two outlines in one path, which the slab's frame relies on.
void conditionRoundedRectangle(cairo_t* cr, double left, double top, double right, double bottom, double radius)
{
    // Half the shorter side is the largest radius whose corners don't overlap: a 100 by 20 box
    // asked for 15 gets 10.
    radius = std::min({radius, (right - left) / 2, (bottom - top) / 2});
    // Without a new sub-path Cairo would join the path's last point to the first arc with a stray
    // line.
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top right corner, and Cairo links the end of one to the
    // start of the next, which gives the straight sides.
    cairo_arc(cr, right - radius, top + radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(cr, left + radius, bottom - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, left + radius, top + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

// Grey levels and colours are given 0-255 as B, G, R, like the rest of the scene.
void conditionSource(cairo_t* cr, const cv::Scalar& bgr, double alpha = 1)
{
    // The channels are swapped because Cairo takes red first. The colour goes in unmultiplied;
    // Cairo applies the alpha itself.
    cairo_set_source_rgba(cr, bgr[2] / 255, bgr[1] / 255, bgr[0] / 255, alpha);
}

// The point x, y is the left end of the text's baseline, not its top corner. The colour is
// whatever source is already set on the context.
void conditionText(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold,
                   const char* family = "DejaVu Sans")
{
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// Premultiplied B, G, R, A pixels laid over the photo.
void conditionComposite(cv::Mat& photo, const cv::Mat& overlay)
{
    // The overlay must have the photo's size. Its colours already carry their alpha, so they are
    // added as they are and only the photo is scaled down: half-transparent white (128, alpha 128)
    // over 100 gives 128 + 100 * 127 / 255 = 177.
    for (int row = 0; row < photo.rows; ++row) {
        auto* pixel = photo.ptr<cv::Vec3b>(row);
        const auto* over = overlay.ptr<cv::Vec4b>(row);
        for (int column = 0; column < photo.cols; ++column) {
            const int alpha = over[column][3];
            // A clear pixel would come out unchanged anyway; skipping it saves work, as an overlay
            // is often mostly empty.
            if (alpha == 0) {
                continue;
            }
            for (int channel = 0; channel < 3; ++channel) {
                pixel[column][channel] = cv::saturate_cast<std::uint8_t>(over[column][channel] +
                                                                         pixel[column][channel] * (255 - alpha) / 255);
            }
        }
    }
}

// A canvas over a box of the card's shares, `pixelsAcross` wide per card width, and the map of its pixels onto the
// photo.
struct ConditionCardCanvas {
    // Left, top, right and bottom in card shares; the values may lie outside 0 to 1, as a holder
    // is larger than its card.
    std::array<double, 4> box;
    double perShareAcross = 0;
    double perShareDown = 0;
    cv::Size size;

    // The box's top left corner falls on pixel (0, 0). With a box starting at -0.1 and 200 pixels
    // per share, the middle of the card, 0.5, lies at (0.5 + 0.1) * 200 = 120.
    cv::Point2d pixel(double across, double down) const
    {
        return {(across - box[0]) * perShareAcross, (down - box[1]) * perShareDown};
    }
};

ConditionCardCanvas conditionCardCanvas(const std::array<double, 4>& box, double pixelsAcross)
{
    // A share down is longer than a share across because the card is taller than wide: 200 pixels
    // across go with about 279 down. Equal pixel lengths on the canvas thus stay equal on the
    // card, and rounded corners stay round.
    ConditionCardCanvas canvas{box, pixelsAcross, pixelsAcross / conditionCardAspect, {}};
    // Rounded up so the whole box fits. The full canvas is later mapped onto the box, which
    // squeezes the drawing by less than a pixel.
    canvas.size = cv::Size(static_cast<int>(std::ceil((box[2] - box[0]) * canvas.perShareAcross)),
                           static_cast<int>(std::ceil((box[3] - box[1]) * canvas.perShareDown)));
    return canvas;
}

// The canvas's pixels warped onto the photo through the card's frame, then laid over it.
void conditionLayOnCard(cv::Mat& photo, const cv::Mat& pixels, const ConditionCardCanvas& canvas, const CardFrame& card)
{
    // Both corner lists run top left, top right, bottom right, bottom left; a different order in
    // one of them would twist or mirror the drawing.
    const cv::Point2f from[4] = {{0, 0},
                                 {static_cast<float>(canvas.size.width), 0},
                                 {static_cast<float>(canvas.size.width), static_cast<float>(canvas.size.height)},
                                 {0, static_cast<float>(canvas.size.height)}};
    const auto& box = canvas.box;
    const cv::Point2f to[4] = {card.at(box[0], box[1]), card.at(box[2], box[1]), card.at(box[2], box[3]),
                               card.at(box[0], box[3])};
    cv::Mat warped;
    // Beyond the canvas the border value is zero, that is transparent, so the photo round the
    // holder is untouched. Premultiplied pixels can be interpolated directly, without dark fringes
    // where the drawing meets clear pixels.
    cv::warpPerspective(pixels, warped, cv::getPerspectiveTransform(from, to), photo.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT);
    conditionComposite(photo, warped);
}

// Paints from the bottom up: haze, streak, rim, inner wall, lip. Sizes are shares of the sleeve's
// width in canvas pixels, so the look doesn't depend on the canvas's resolution.
void conditionDrawToploader(cairo_t* cr, const ConditionCardCanvas& canvas, const ConditionHolderShape& shape,
                            cv::RNG& random)
{
    const auto& outer = shape.outer;
    const auto topLeft = canvas.pixel(outer[0], outer[1]);
    const auto bottomRight = canvas.pixel(outer[2], outer[3]);
    const double width = bottomRight.x - topLeft.x;
    const double radius = width * 0.015;
    // The plastic hazes what lies behind it, a reflection streak across it the more.
    conditionRoundedRectangle(cr, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, radius);
    conditionSource(cr, cv::Scalar::all(255), random.uniform(0.05, 0.2));
    cairo_fill(cr);
    // The streak is a slanted band 0.18 of the width wide, its foot 0.48 further left than its
    // head. For a width of 220 and a draw of 0.5 it covers 110 to 149.6 at the top and 4.4 to 44
    // at the bottom.
    const double streak = random.uniform(0.2, 0.8) * width;
    // A low draw puts the band's foot left of the sleeve, so it is clipped to the outline. The
    // clip has to be undone before the rim is drawn: a stroke lies half outside its path, and that
    // half would be cut off.
    cairo_save(cr);
    // The outline is traced again because cairo_fill has used up the path.
    conditionRoundedRectangle(cr, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, radius);
    cairo_clip(cr);
    cairo_move_to(cr, topLeft.x + streak, topLeft.y);
    cairo_line_to(cr, topLeft.x + streak + width * 0.18, topLeft.y);
    cairo_line_to(cr, topLeft.x + streak - width * 0.3, bottomRight.y);
    cairo_line_to(cr, topLeft.x + streak - width * 0.48, bottomRight.y);
    cairo_close_path(cr);
    conditionSource(cr, cv::Scalar::all(255), random.uniform(0.04, 0.12));
    cairo_fill(cr);
    cairo_restore(cr);
    // The rim, its wall a little inside, and the lip of the open end above the card.
    conditionRoundedRectangle(cr, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, radius);
    // A rigid sleeve's wall is a millimetre or two thick: its rim shows as a bright band.
    conditionSource(cr, cv::Scalar::all(random.uniform(225, 250)), random.uniform(0.7, 0.95));
    cairo_set_line_width(cr, width * random.uniform(0.005, 0.018));
    cairo_stroke(cr);
    const double wall = width * random.uniform(0.012, 0.025);
    conditionRoundedRectangle(cr, topLeft.x + wall, topLeft.y + wall, bottomRight.x - wall, bottomRight.y - wall,
                              radius);
    conditionSource(cr, cv::Scalar::all(random.uniform(150, 245)), random.uniform(0.2, 0.45));
    cairo_set_line_width(cr, width * 0.003);
    cairo_stroke(cr);
    // Only the height of this point is used, so the share across doesn't matter.
    const double lip = canvas.pixel(0, outer[1] + random.uniform(0.015, 0.03)).y;
    cairo_move_to(cr, topLeft.x + wall, lip);
    cairo_line_to(cr, bottomRight.x - wall, lip);
    conditionSource(cr, cv::Scalar::all(240), random.uniform(0.25, 0.5));
    cairo_set_line_width(cr, width * 0.004);
    cairo_stroke(cr);
}

// Lays out the label in shares of its own width and height: text lines at the left, barcode in the
// middle, grade and words at the right. The ink chosen here stays the current source for all of
// them.
void conditionDrawSlabLabel(cairo_t* cr, const CardPhotoScene& scene, const ConditionCardCanvas& canvas,
                            const ConditionHolderShape& shape, cv::RNG& random)
{
    const auto topLeft = canvas.pixel(shape.label[0], shape.label[1]);
    const auto bottomRight = canvas.pixel(shape.label[2], shape.label[3]);
    const double width = bottomRight.x - topLeft.x;
    const double height = bottomRight.y - topLeft.y;
    // Graders print on white, red, blue, gold or black labels.
    const cv::Scalar labels[] = {{245, 245, 245}, {40, 35, 190}, {150, 70, 20}, {70, 170, 210}, {30, 30, 30}};
    // The upper bound of an integer draw is excluded, so 5 covers indices 0 to 4 and has to follow
    // the table's length.
    const auto& label = labels[random.uniform(0, 5)];
    // The three channels are summed to tell dark from light: red gives 40 + 35 + 190 = 265 and
    // takes light ink, gold gives 70 + 170 + 210 = 450 and takes dark.
    const bool darkLabel = label[0] + label[1] + label[2] < 400;
    const cv::Scalar ink = darkLabel ? cv::Scalar::all(245) : cv::Scalar::all(25);
    cairo_rectangle(cr, topLeft.x, topLeft.y, width, height);
    conditionSource(cr, label);
    cairo_fill(cr);
    conditionSource(cr, ink);
    // The height is split into one part more than there are lines, which leaves a margin, and into
    // at least four so that a short label isn't set in huge type. Two lines or none give a quarter
    // each, five lines a sixth.
    const double lineHeight = height / std::max<std::size_t>(scene.slabLabel.size() + 1, 4);
    // With n lines in n + 1 parts, the last baseline falls at n + 0.15 parts, still inside the
    // label.
    double y = topLeft.y + lineHeight * 1.15;
    for (const auto& line : scene.slabLabel) {
        conditionText(cr, line, topLeft.x + width * 0.04, y, lineHeight * 0.62, random.uniform(0, 2) == 0);
        y += lineHeight;
    }
    // The grade at the right, its words under it, a barcode beside them.
    const double gradeSize = height * random.uniform(0.26, 0.34);
    conditionText(cr, scene.slabGrade, topLeft.x + width * 0.8, topLeft.y + height * 0.42, gradeSize, true);
    const char* grades[] = {"GEM MINT", "MINT", "NM-MT", "NM"};
    conditionText(cr, grades[random.uniform(0, 4)], topLeft.x + width * 0.74, topLeft.y + height * 0.64,
                  lineHeight * 0.55, true);
    double bar = topLeft.x + width * 0.56;
    const double barBottom = topLeft.y + height * 0.9;
    // Each pass moves on by at least 0.004 of the width, so the loop ends. The bars only collect
    // in the path and are filled together afterwards.
    while (bar < topLeft.x + width * 0.74) {
        const double thickness = width * random.uniform(0.002, 0.006);
        cairo_rectangle(cr, bar, barBottom - height * 0.16, thickness, height * 0.16);
        bar += thickness + width * random.uniform(0.002, 0.006);
    }
    cairo_fill(cr);
}

// Paints the frame, its rim, the well's sheen and edge, and the label last so that it lies on top
// of the frosted plastic.
void conditionDrawSlab(cairo_t* cr, const CardPhotoScene& scene, const ConditionCardCanvas& canvas,
                       const ConditionHolderShape& shape, cv::RNG& random)
{
    const auto outerTopLeft = canvas.pixel(shape.outer[0], shape.outer[1]);
    const auto outerBottomRight = canvas.pixel(shape.outer[2], shape.outer[3]);
    const auto wellTopLeft = canvas.pixel(shape.well[0], shape.well[1]);
    const auto wellBottomRight = canvas.pixel(shape.well[2], shape.well[3]);
    const double width = outerBottomRight.x - outerTopLeft.x;
    // A frosted frame round a clear well.
    conditionRoundedRectangle(cr, outerTopLeft.x, outerTopLeft.y, outerBottomRight.x, outerBottomRight.y, width * 0.03);
    conditionRoundedRectangle(cr, wellTopLeft.x, wellTopLeft.y, wellBottomRight.x, wellBottomRight.y, width * 0.01);
    // Under the even-odd rule the well, enclosed by both outlines, stays unfilled. Both outlines
    // run the same way round, so the default winding rule would frost the card over too.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    const double frame = random.uniform(200, 240);
    conditionSource(cr, cv::Scalar(frame, frame + random.uniform(-6, 6), frame + random.uniform(-6, 6)),
                    random.uniform(0.7, 0.9));
    cairo_fill(cr);
    // The fill rule stays with the context, so it is put back for the fills that follow.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    conditionRoundedRectangle(cr, outerTopLeft.x, outerTopLeft.y, outerBottomRight.x, outerBottomRight.y, width * 0.03);
    conditionSource(cr, cv::Scalar::all(random.uniform(110, 170)), 0.9);
    cairo_set_line_width(cr, width * random.uniform(0.004, 0.008));
    cairo_stroke(cr);
    conditionRoundedRectangle(cr, wellTopLeft.x, wellTopLeft.y, wellBottomRight.x, wellBottomRight.y, width * 0.01);
    conditionSource(cr, cv::Scalar::all(255), random.uniform(0.03, 0.08));
    // The path is kept so the same outline can be stroked as the well's edge.
    cairo_fill_preserve(cr);
    conditionSource(cr, cv::Scalar::all(random.uniform(150, 200)), 0.6);
    cairo_set_line_width(cr, width * 0.003);
    cairo_stroke(cr);
    conditionDrawSlabLabel(cr, scene, canvas, shape, random);
}

// Draws each channel on its own from low up to but not including high.
cv::Scalar conditionColour(cv::RNG& random, int low, int high)
{
    // A braced list is evaluated left to right, so the blue, green and red draws keep their order
    // on every compiler.
    return {static_cast<double>(random.uniform(low, high)), static_cast<double>(random.uniform(low, high)),
            static_cast<double>(random.uniform(low, high))};
}

// A card's back: deep blue, a lighter swirl, a ball in the middle.
cv::Mat conditionCardBack(cv::Size size, cv::RNG& random)
{
    cv::Mat back(size, CV_8UC3, cv::Scalar(random.uniform(90, 140), random.uniform(30, 60), random.uniform(10, 40)));
    const cv::Point centre(size.width / 2, size.height / 2);
    // The axes are half-lengths: on a 630 by 880 card the swirl reaches 252 pixels to each side of
    // the centre along one axis and 293 along the other, before it is tilted.
    cv::ellipse(back, centre, cv::Size(size.width * 2 / 5, size.height / 3), random.uniform(-30, 30), 0, 360,
                cv::Scalar(200, 120, 60), cv::FILLED, cv::LINE_AA);
    cv::circle(back, centre, size.width / 5, cv::Scalar(40, 40, 200), cv::FILLED, cv::LINE_AA);
    cv::circle(back, centre, size.width / 14, cv::Scalar(240, 240, 240), cv::FILLED, cv::LINE_AA);
    // The line is centred on the picture's edge, so only about its inner half shows as the border.
    cv::rectangle(back, cv::Rect(0, 0, size.width, size.height), cv::Scalar(150, 80, 30), size.width / 25);
    return back;
}

// The skin of a hand in one of several tones, shaded.
cv::Scalar conditionSkin(cv::RNG& random)
{
    // One shade scales all three channels, which darkens the tone without shifting its hue. The
    // ranges keep red the strongest channel.
    const double shade = random.uniform(0.5, 1.0);
    return {random.uniform(90, 150) * shade, random.uniform(120, 180) * shade, random.uniform(180, 240) * shade};
}

cv::Point2f conditionUnit(const cv::Point2f& vector)
{
    // The lower bound on the length turns a zero vector into a zero result instead of a division
    // by zero.
    const float length = std::max(static_cast<float>(cv::norm(vector)), 1e-6f);
    return vector * (1 / length);
}

// The side of the card a hand holds: its two corners, in order along it, and the direction out of the card.
struct ConditionHeldSide {
    cv::Point2f from;
    cv::Point2f to;
    cv::Point2f out;
};

// Works in photo pixels. The outward direction runs from the mean of the four corners to the
// side's middle, so on a slanted card it need not be exactly square to the side.
ConditionHeldSide conditionHeldSide(const CardPhotoScene& scene, const CardFrame& card)
{
    const auto& corners = card.corners();
    // Side 0 is the left one (bottom-left to top-left), then clockwise.
    const int side = std::clamp(scene.handSide, 0, 3);
    // The corners run clockwise from the top left. Side 0 goes from corner 3 to corner 0, side 1
    // (the top) from 0 to 1, side 2 from 1 to 2 and side 3 from 2 to 3.
    const auto& from = corners[static_cast<std::size_t>((side + 3) % 4)];
    const auto& to = corners[static_cast<std::size_t>(side)];
    const cv::Point2f centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const cv::Point2f middle = (from + to) * 0.5f;
    return {from, to, conditionUnit(middle - centre)};
}

} // namespace

// The corners must come as top left, top right, bottom right, bottom left, in photo pixels, to
// match the unit square. No three may lie on one line, or there is no usable perspective map.
CardFrame::CardFrame(const std::array<cv::Point2f, 4>& corners)
    : m_corners(corners)
{
    const cv::Point2f unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m_toPhoto = cv::getPerspectiveTransform(unit, corners.data());
}

// Shares outside 0 to 1 are allowed and extend the card's plane, which is how holders and
// neighbouring cards are placed. Under perspective at(0.5, 0.5) is where the diagonals cross, not
// the average of the corners.
cv::Point2f CardFrame::at(double across, double down) const
{
    std::vector<cv::Point2f> points{cv::Point2f(static_cast<float>(across), static_cast<float>(down))};
    cv::perspectiveTransform(points, points, m_toPhoto);
    return points.front();
}

// Perspective makes the top and bottom edges differ in length, so their mean stands for the card's
// width in photo pixels; height() does the same with the two sides.
double CardFrame::width() const
{
    return (cv::norm(m_corners[1] - m_corners[0]) + cv::norm(m_corners[2] - m_corners[3])) / 2;
}

double CardFrame::height() const
{
    return (cv::norm(m_corners[3] - m_corners[0]) + cv::norm(m_corners[2] - m_corners[1])) / 2;
}

// Starts from the holder's outline and widens it to at least a fixed margin when cards are
// stacked. Left and top grow towards negative values, hence min there and max at right and bottom:
// a sleeve's left of -0.07 becomes -0.12, while a slab's top of -0.4 stays.
std::array<double, 4> reachInCardShares(const CardPhotoScene& scene)
{
    auto reach = conditionHolderShape(scene).outer;
    if (scene.stackedCards > 0) {
        reach = {std::min(reach[0], -0.12), std::min(reach[1], -0.1), std::max(reach[2], 1.12),
                 std::max(reach[3], 1.1)};
    }
    return reach;
}

// Builds the shape from two crossing bars, which leave a square notch at each corner, and a disc
// in each notch. The result is 255 inside and 0 outside, with in-between values along the arcs
// that serve as partial coverage.
cv::Mat roundedCardMask(cv::Size size)
{
    cv::Mat mask(size, CV_8UC1, cv::Scalar(0));
    // The radius is 3.5% of the width, 22 pixels for a card 630 wide, and at least 2 so tiny cards
    // are still rounded.
    const int radius = std::max(2, static_cast<int>(size.width * 0.035));
    cv::rectangle(mask, cv::Rect(radius, 0, size.width - 2 * radius, size.height), cv::Scalar(255), cv::FILLED);
    cv::rectangle(mask, cv::Rect(0, radius, size.width, size.height - 2 * radius), cv::Scalar(255), cv::FILLED);
    // The extra -1 makes the far discs end on the last column and row: the centre at width -
    // radius - 1 plus the radius is width - 1.
    for (const cv::Point centre :
         {cv::Point(radius, radius), cv::Point(size.width - radius - 1, radius),
          cv::Point(size.width - radius - 1, size.height - radius - 1), cv::Point(radius, size.height - radius - 1)}) {
        cv::circle(mask, centre, radius, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    }
    return mask;
}

void layPicture(cv::Mat& photo, const cv::Mat& picture, const std::array<cv::Point2f, 4>& corners)
{
    // OpenCV puts whole coordinates at pixel centres, so a picture's area runs from -0.5 to cols -
    // 0.5. The target corners count from pixel edges and are moved by the same half. A picture 100
    // wide laid from 10 to 110 maps -0.5..99.5 to 9.5..109.5, so pixel 0 lands exactly on pixel
    // 10.
    const cv::Point2f source[4] = {{-0.5f, -0.5f},
                                   {picture.cols - 0.5f, -0.5f},
                                   {picture.cols - 0.5f, picture.rows - 0.5f},
                                   {-0.5f, picture.rows - 0.5f}};
    const cv::Point2f target[4] = {corners[0] - cv::Point2f(0.5f, 0.5f), corners[1] - cv::Point2f(0.5f, 0.5f),
                                   corners[2] - cv::Point2f(0.5f, 0.5f), corners[3] - cv::Point2f(0.5f, 0.5f)};
    const cv::Mat transform = cv::getPerspectiveTransform(source, target);
    cv::Mat warped;
    cv::warpPerspective(picture, warped, transform, photo.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    cv::Mat coverage;
    // The mask goes through the same transform as the picture, so the two line up. Without it the
    // black border round the warped picture would replace the photo.
    cv::warpPerspective(roundedCardMask(picture.size()), coverage, transform, photo.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT);
    cv::Mat cardWeight;
    coverage.convertTo(cardWeight, CV_32F, 1.0 / 255);
    cv::Mat backgroundWeight;
    // The two weights add up to 1 at each pixel: full coverage takes the card, none keeps the
    // photo, and the card's edge mixes both.
    cv::subtract(cv::Scalar(1), cardWeight, backgroundWeight);
    cv::blendLinear(warped, photo, cardWeight, backgroundWeight, photo);
}

// Makes a new picture of the given size: blurred cloth first, then sharp print composited over it.
// The card itself isn't drawn; its frame only sets the size and place of the zones.
cv::Mat playmat(cv::Size size, const CardFrame& card, std::uint64_t seed)
{
    cv::RNG random(seed ^ 0x9147a7ULL);
    const double shorter = std::min(size.width, size.height);
    // Cloth with soft blobs of colour, as printed artwork out of focus.
    cv::Mat cloth(size, CV_8UC3, conditionColour(random, 15, 90));
    const int blobs = random.uniform(3, 7);
    for (int blob = 0; blob < blobs; ++blob) {
        cv::circle(cloth, cv::Point(random.uniform(0, size.width), random.uniform(0, size.height)),
                   static_cast<int>(shorter * random.uniform(0.1, 0.3)), conditionColour(random, 30, 240), cv::FILLED,
                   cv::LINE_AA);
    }
    // The blur scales with the photo, a sigma of 20 pixels for a shorter side of 1000. It comes
    // before the print is laid on, so the lines and words stay sharp.
    cv::GaussianBlur(cloth, cloth, cv::Size(0, 0), shorter * 0.02);

    ConditionCanvas canvas(size);
    cairo_t* cr = canvas.cr();
    // The mat's zones and lines run along its own axes, turned a little against the photo's.
    cairo_translate(cr, size.width / 2.0, size.height / 2.0);
    // Set between two opposite translations, the turn goes round the photo's centre instead of its
    // top left corner. It applies to everything drawn on this canvas from here on.
    cairo_rotate(cr, random.uniform(-8.0, 8.0) * std::numbers::pi / 180);
    cairo_translate(cr, -size.width / 2.0, -size.height / 2.0);
    const cv::Scalar line = cv::Scalar::all(random.uniform(170, 245));
    cairo_set_line_width(cr, shorter * random.uniform(0.003, 0.007));
    const double cardHeight = card.height();
    const auto centre = card.at(0.5, 0.5);
    // The zone the card was laid in, a little larger than the card all round.
    const double zoneGrowth = random.uniform(1.05, 1.3);
    // Both sides come from the card's height, so the zone keeps a card's proportions even when the
    // photo shows the card slanted. A height of 400 and a growth of 1.2 give about 344 by 480.
    const double zoneWidth = cardHeight * conditionCardAspect * zoneGrowth;
    const double zoneHeight = cardHeight * zoneGrowth;
    const double offsetX = random.uniform(-0.04, 0.04) * cardHeight;
    const double offsetY = random.uniform(-0.04, 0.04) * cardHeight;
    conditionRoundedRectangle(cr, centre.x + offsetX - zoneWidth / 2, centre.y + offsetY - zoneHeight / 2,
                              centre.x + offsetX + zoneWidth / 2, centre.y + offsetY + zoneHeight / 2,
                              cardHeight * 0.05);
    conditionSource(cr, line, 0.9);
    cairo_stroke(cr);
    // Other zones of a card's shape, either way up, some overlapping.
    const int zones = random.uniform(3, 7);
    for (int zone = 0; zone < zones; ++zone) {
        const double height = cardHeight * random.uniform(0.7, 1.3);
        const double width = height * random.uniform(0.7, 0.8);
        const bool across = random.uniform(0, 2) == 0;
        // Zones may start outside the photo or run off it; Cairo simply drops what falls off the
        // canvas.
        const double left = random.uniform(-0.1, 1.0) * size.width;
        const double top = random.uniform(-0.1, 1.0) * size.height;
        conditionRoundedRectangle(cr, left, top, left + (across ? height : width), top + (across ? width : height),
                                  cardHeight * 0.05);
        conditionSource(cr, line, random.uniform(0.6, 0.95));
        cairo_stroke(cr);
    }
    // Long rules between the areas.
    const int rules = random.uniform(1, 5);
    for (int rule = 0; rule < rules; ++rule) {
        const bool across = random.uniform(0, 2) == 0;
        const double at = random.uniform(0.05, 0.95) * (across ? size.height : size.width);
        // A rule runs 20% past the photo at both ends, which leaves room for the mat's turn.
        cairo_move_to(cr, across ? -size.width * 0.2 : at, across ? at : -size.height * 0.2);
        cairo_line_to(cr, across ? size.width * 1.2 : at, across ? at : size.height * 1.2);
        conditionSource(cr, line, random.uniform(0.5, 0.9));
        cairo_stroke(cr);
    }
    // The printed words of the areas, large.
    const char* words[] = {"BENCH",   "ACTIVE",   "DISCARD",   "PRIZES", "DECK",    "LOST ZONE",
                           "STADIUM", "CHAMPION", "REGIONALS", "LEAGUE", "TRAINER", "WORLDS"};
    const int printed = random.uniform(2, 5);
    for (int word = 0; word < printed; ++word) {
        const double height = shorter * random.uniform(0.05, 0.11);
        const bool serif = random.uniform(0, 2) == 0;
        cairo_select_font_face(cr, serif ? "DejaVu Serif" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, height);
        cairo_move_to(cr, random.uniform(-0.1, 0.8) * size.width, random.uniform(0.1, 1.0) * size.height);
        // The word is taken as an outline rather than shown directly, so it can be filled in a
        // light colour and then edged in a dark one.
        cairo_text_path(cr, words[random.uniform(0, static_cast<int>(std::size(words)))]);
        conditionSource(cr, conditionColour(random, 150, 250), 0.95);
        cairo_fill_preserve(cr);
        conditionSource(cr, conditionColour(random, 20, 120), 0.9);
        cairo_set_line_width(cr, height * 0.04);
        cairo_stroke(cr);
    }
    conditionComposite(cloth, canvas.pixels());
    return cloth;
}

// Lays the cards in order, each over those before it, so the last lies on top. The main card has
// to be laid afterwards if it is to cover the stack.
void layStack(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card, cv::Size pictureSize,
              const std::vector<cv::Mat>& faces)
{
    cv::RNG random(scene.backgroundSeed ^ 0x57ac4ULL);
    for (int index = 0; index < scene.stackedCards; ++index) {
        // Turned and shifted in the card's printed units, so the shape stays a card's.
        const double turn = random.uniform(-7.0, 7.0) * std::numbers::pi / 180;
        const double shiftAcross = random.uniform(-0.08, 0.08);
        const double shiftDown = random.uniform(-0.06, 0.06);
        std::array<cv::Point2f, 4> corners;
        const double unit[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int corner = 0; corner < 4; ++corner) {
            // Here both axes are measured in card heights, the card being about 0.716 wide, so the
            // turn is rigid. Turning the raw shares would skew the card, because a share across
            // and a share down differ in length.
            const double x = (unit[corner][0] - 0.5) * conditionCardAspect;
            const double y = unit[corner][1] - 0.5;
            const double turnedX = x * std::cos(turn) - y * std::sin(turn);
            const double turnedY = x * std::sin(turn) + y * std::cos(turn);
            // The division brings x back to shares. For the top left corner, turned by 0.1 radians
            // without a shift, x = -0.358 and y = -0.5 become -0.306 and -0.533, which is the
            // point (0.072, -0.033) on the card.
            corners[corner] = card.at(0.5 + turnedX / conditionCardAspect + shiftAcross, 0.5 + turnedY + shiftDown);
        }
        cv::Mat picture;
        // Roughly one card in three shows its back. With no faces the draw is skipped altogether,
        // so the same seed places later cards differently with and without faces.
        if (faces.empty() || random.uniform(0, 3) == 0) {
            picture = conditionCardBack(pictureSize, random);
        } else {
            // The position in the stack picks the face, wrapping round when faces run out; a card
            // that shows its back uses up its turn. Resizing gives each picture the same size
            // before it is laid.
            cv::resize(faces[static_cast<std::size_t>(index) % faces.size()], picture, pictureSize, 0, 0,
                       cv::INTER_AREA);
        }
        layPicture(photo, picture, corners);
    }
}

// The fingertips are painted inside the card's outline, so the hand goes on before the card, which
// then hides them and leaves only the parts beyond its side.
void addHandBehind(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card)
{
    cv::RNG random(scene.backgroundSeed ^ 0x4a4dULL);
    const auto held = conditionHeldSide(scene, card);
    const auto skin = conditionSkin(random);
    const float width = static_cast<float>(card.width());
    // Width plus height is more than the photo's diagonal, so a limb drawn this far from a card in
    // the photo runs off the edge.
    const float reach = static_cast<float>(photo.cols + photo.rows);
    // The palm past the card's side, out of the photo.
    const cv::Point2f along = held.to - held.from;
    const cv::Point2f palmFrom = held.from + along * static_cast<float>(random.uniform(0.15, 0.35));
    const cv::Point2f palmTo = held.from + along * static_cast<float>(random.uniform(0.65, 0.9));
    const cv::Point2f knuckles = held.out * (width * static_cast<float>(random.uniform(0.15, 0.25)));
    // The points go round the palm in order; a crossed order would not be a convex shape, which
    // the fill needs.
    const std::vector<cv::Point> palm{palmFrom + knuckles, palmTo + knuckles, palmTo + held.out * reach,
                                      palmFrom + held.out * reach};
    cv::fillConvexPoly(photo, palm, skin * 0.85, cv::LINE_AA);
    // Fingers curled round behind the card, one beside the other along its side, their creases darker.
    const int fingers = random.uniform(3, 5);
    const int thickness = std::max(6, static_cast<int>(width * random.uniform(0.1, 0.14)));
    for (int finger = 0; finger < fingers; ++finger) {
        // Each finger sits in the middle of an equal part of the palm: three fingers fall at 1/6,
        // 1/2 and 5/6.
        const float share = static_cast<float>((finger + 0.5) / fingers);
        const cv::Point2f onSide = palmFrom + (palmTo - palmFrom) * share;
        const cv::Point2f base = onSide + knuckles * static_cast<float>(random.uniform(1.0, 1.4));
        // The tip goes 5% of the card's width inward past its side, so no gap opens between the
        // finger and the card.
        const cv::Point2f tip = onSide - held.out * (width * 0.05f);
        cv::line(photo, base, tip, skin * random.uniform(0.9, 1.05), thickness, cv::LINE_AA);
        cv::circle(photo, tip, thickness / 2, skin, cv::FILLED, cv::LINE_AA);
        const cv::Point2f crease = onSide + knuckles * 0.5f;
        // The crease lies along the card's side and so across the finger, covering 0.35 of its
        // thickness to each side of the middle.
        cv::line(photo, crease - conditionUnit(along) * (thickness * 0.35f),
                 crease + conditionUnit(along) * (thickness * 0.35f), skin * 0.65, std::max(1, thickness / 12),
                 cv::LINE_AA);
    }
}

// Has to come after the card is laid, as the tip rests on its face, 5% to 12% of the card's width
// in from the held side.
void addThumbInFront(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card)
{
    cv::RNG random(scene.backgroundSeed ^ 0x7b0b2ULL);
    const auto held = conditionHeldSide(scene, card);
    const auto skin = conditionSkin(random);
    const float width = static_cast<float>(card.width());
    const cv::Point2f edge = held.from + (held.to - held.from) * static_cast<float>(random.uniform(0.3, 0.7));
    const cv::Point2f tip = edge - held.out * (width * static_cast<float>(random.uniform(0.05, 0.12)));
    const int thickness = std::max(6, static_cast<int>(width * random.uniform(0.15, 0.2)));
    const float reach = static_cast<float>(photo.cols + photo.rows);
    cv::line(photo, tip, tip + held.out * reach, skin, thickness, cv::LINE_AA);
    cv::circle(photo, tip, thickness / 2, skin, cv::FILLED, cv::LINE_AA);
    // The ellipse takes degrees, measured on the same downward y axis as the photo, so the nail's
    // long axis follows the thumb.
    const double angle = std::atan2(held.out.y, held.out.x) * 180 / std::numbers::pi;
    // The nail's centre is moved back from the tip by a fifth of the thickness, towards the hand.
    cv::ellipse(photo, tip + held.out * (thickness * 0.2f), cv::Size(thickness / 3, thickness / 4), angle, 0, 360,
                skin * 0.5 + cv::Scalar(110, 110, 120), cv::FILLED, cv::LINE_AA);
}

void addHolder(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card)
{
    if (scene.holder == CardPhotoHolder::none) {
        return;
    }
    cv::RNG random(scene.backgroundSeed ^ 0x401d3ULL);
    // Derived again from the scene rather than passed in; the same seed gives the same outline
    // that reachInCardShares() reports.
    const auto shape = conditionHolderShape(scene);
    const auto& outer = shape.outer;
    // Strokes are centred on the outline, so half the rim falls outside it. The widest half is
    // about 0.011 of the card's width, which this margin holds; with none the canvas would cut it
    // off.
    const double pad = 0.02;
    // About as many pixels across as the card has in the photo, so the rim's lines stay as fine.
    const auto canvas = conditionCardCanvas({outer[0] - pad, outer[1] - pad, outer[2] + pad, outer[3] + pad},
                                            std::max(200.0, card.width()));
    ConditionCanvas drawing(canvas.size);
    if (scene.holder == CardPhotoHolder::toploader) {
        conditionDrawToploader(drawing.cr(), canvas, shape, random);
    } else {
        conditionDrawSlab(drawing.cr(), scene, canvas, shape, random);
    }
    conditionLayOnCard(photo, drawing.pixels(), canvas, card);
}

void addHardShadow(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card)
{
    if (scene.shadowDarkness <= 0) {
        return;
    }
    const auto through = card.at(scene.shadowThrough[0], scene.shadowThrough[1]);
    const double angle = scene.shadowAngleDegrees * std::numbers::pi / 180;
    const cv::Point2f along(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
    // The shadow lies to the right of its edge, looking along it.
    const cv::Point2f across(-along.y, along.x);
    const float reach = static_cast<float>(2 * (photo.cols + photo.rows));
    std::vector<cv::Point> shape;
    // A corner shades only the quarter between the two directions; a straight edge shades the
    // whole half-plane on its right. The long reach stands in for infinity in both.
    if (scene.shadowCorner) {
        // A box's corner: the second edge turned a quarter back from the first.
        shape = {through, through + along * reach, through + (along + across) * reach, through + across * reach};
    } else {
        shape = {through - along * reach, through + along * reach, through + along * reach + across * reach,
                 through - along * reach + across * reach};
    }
    cv::Mat mask = cv::Mat::zeros(photo.size(), CV_32F);
    cv::fillConvexPoly(mask, shape, cv::Scalar(1), cv::LINE_AA);
    // The softness is the blur's sigma in photo pixels; zero keeps the hard edge.
    if (scene.shadowSoftness > 0) {
        cv::GaussianBlur(mask, mask, cv::Size(0, 0), scene.shadowSoftness);
    }
    // Shade is lit by the sky more than by the lamp: a little bluer.
    const double tint[3] = {0.92, 1.0, 1.06};
    for (int row = 0; row < photo.rows; ++row) {
        auto* pixel = photo.ptr<cv::Vec3b>(row);
        const auto* shade = mask.ptr<float>(row);
        for (int column = 0; column < photo.cols; ++column) {
            if (shade[column] <= 0) {
                continue;
            }
            for (int channel = 0; channel < 3; ++channel) {
                // The tint runs blue, green, red, so blue is darkened least. At a darkness of 0.5
                // and full shade, a grey of 200 becomes 108, 100, 94. The cap keeps a deep
                // shadow's red factor from going below zero.
                const double darkness = std::min(1.0, scene.shadowDarkness * tint[channel]);
                pixel[column][channel] =
                    cv::saturate_cast<std::uint8_t>(pixel[column][channel] * (1 - darkness * shade[column]));
            }
        }
    }
}

void addFlash(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card)
{
    if (scene.flash <= 0) {
        return;
    }
    cv::RNG random(scene.backgroundSeed ^ 0xf1a54ULL);
    const auto spot = card.at(random.uniform(0.25, 0.75), random.uniform(0.2, 0.8));
    const double sigma = random.uniform(0.07, 0.14) * card.height();
    // At three sigmas the light has fallen to about 1% of its peak, so the cut at the square's
    // edge hardly shows.
    const int reach = static_cast<int>(3 * sigma);
    // Clipped to the photo; if the spot lies too far outside, the area is empty and the loops
    // don't run.
    const cv::Rect area =
        cv::Rect(static_cast<int>(spot.x) - reach, static_cast<int>(spot.y) - reach, 2 * reach, 2 * reach) &
        cv::Rect(0, 0, photo.cols, photo.rows);
    for (int row = area.y; row < area.y + area.height; ++row) {
        auto* pixel = photo.ptr<cv::Vec3b>(row);
        for (int column = area.x; column < area.x + area.width; ++column) {
            const double distance2 = std::pow(column - spot.x, 2) + std::pow(row - spot.y, 2);
            // Above 1 the middle burns out to white.
            const double light = std::min(1.0, scene.flash * std::exp(-distance2 / (2 * sigma * sigma)));
            for (int channel = 0; channel < 3; ++channel) {
                // Moves the channel part of the way to white, so it can't pass 255: 100 under a
                // light of 0.4 becomes 100 + 155 * 0.4 = 162.
                pixel[column][channel] =
                    cv::saturate_cast<std::uint8_t>(pixel[column][channel] + (255 - pixel[column][channel]) * light);
            }
        }
    }
}

// Averages each pixel over a disc, as an out-of-focus lens does, instead of a bell-shaped blur. A
// radius of 0.5 or less leaves the photo as it is.
void defocus(cv::Mat& photo, double radius)
{
    if (radius <= 0.5) {
        return;
    }
    // Rounding up gives an odd-sided kernel with a true middle that holds the whole disc: a radius
    // of 2.3 gives a 7 by 7 kernel with a disc of radius 2.
    const int reach = static_cast<int>(std::ceil(radius));
    cv::Mat disc = cv::Mat::zeros(2 * reach + 1, 2 * reach + 1, CV_32F);
    cv::circle(disc, cv::Point(reach, reach), static_cast<int>(std::lround(radius)), cv::Scalar(1), cv::FILLED,
               cv::LINE_AA);
    // The weights must add up to 1, or the blur would brighten the photo.
    disc /= cv::sum(disc)[0];
    cv::filter2D(photo, photo, -1, disc, cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
}

// Fills the pockets round the card on the same slanted plane, two deep on each side, painting
// seams first and pictures over them. The centre pocket is left empty for the caller.
void layPerspectivePage(cv::Mat& page, const std::array<cv::Point2f, 4>& corners, const cv::Mat& card,
                        const std::vector<cv::Mat>& neighbours, double gap)
{
    constexpr int rings = 2;
    const CardFrame frame(corners);
    const double aspect = static_cast<double>(card.cols) / std::max(card.rows, 1);
    const double stepAcross = 1 + gap;
    // The gap is a share of the card's width, so it is scaled to a share of its height to look
    // equal both ways. For a 630 by 880 card and a gap of 0.1, both 0.1 * 630 and 0.0716 * 880 are
    // 63 pixels.
    const double stepDown = 1 + gap * aspect;
    // Farther than this from the photo, a point of the plane lies beyond what the camera saw.
    const double farthest = 3.0 * std::max(page.cols, page.rows);
    // Near the plane's horizon coordinates grow without limit, so points this far out are refused
    // before anything is drawn through them.
    const auto seen = [&](const cv::Point2f& point) {
        return std::abs(point.x) < farthest && std::abs(point.y) < farthest;
    };
    // Taken from the page before anything is painted on it, so the seams are a lighter tone of the
    // page's own colour.
    const cv::Scalar seam = cv::mean(page) * 2.2;
    const int seamWidth = std::max(1, static_cast<int>(gap * frame.width() / 10));
    for (int line = -rings - 1; line <= rings; ++line) {
        const double across = line * stepAcross + 1 + gap / 2;
        const double down = line * stepDown + 1 + gap * aspect / 2;
        const double reach = rings + 1.5;
        const std::array<std::pair<cv::Point2f, cv::Point2f>, 2> seams{
            {{frame.at(across, -reach * stepDown), frame.at(across, reach * stepDown)},
             {frame.at(-reach * stepAcross, down), frame.at(reach * stepAcross, down)}}};
        for (const auto& [from, to] : seams) {
            // One end out of range drops the whole seam; it isn't shortened.
            if (seen(from) && seen(to)) {
                cv::line(page, from, to, seam, seamWidth, cv::LINE_AA);
            }
        }
    }
    std::size_t next = 0;
    for (int row = -rings; row <= rings; ++row) {
        for (int column = -rings; column <= rings; ++column) {
            if (row == 0 && column == 0) {
                continue;
            }
            const double left = column * stepAcross;
            const double top = row * stepDown;
            const std::array<cv::Point2f, 4> pocket{frame.at(left, top), frame.at(left + 1, top),
                                                    frame.at(left + 1, top + 1), frame.at(left, top + 1)};
            // A pocket with any corner too far away is left out whole. It doesn't use up a
            // neighbour, since the counter moves on only when a picture is taken.
            if (!std::all_of(pocket.begin(), pocket.end(), seen)) {
                continue;
            }
            cv::Mat picture;
            // With no neighbours given, the card itself stands in upside down, so the pockets
            // still hold a picture of the right size.
            if (neighbours.empty()) {
                cv::rotate(card, picture, cv::ROTATE_180);
            } else {
                cv::resize(neighbours[next++ % neighbours.size()], picture, card.size(), 0, 0, cv::INTER_AREA);
            }
            layPicture(page, picture, pocket);
        }
    }
}

void addFingerOverName(cv::Mat& photo, const CardPhotoScene& scene, const CardFrame& card)
{
    // A negative side means no finger, 0 brings it in from the left and any other value from the
    // right.
    if (scene.fingerOverNameSide < 0) {
        return;
    }
    cv::RNG random(scene.backgroundSeed ^ 0xf1a9eULL);
    const auto skin = conditionSkin(random);
    const bool fromLeft = scene.fingerOverNameSide == 0;
    // Across the name bar, from outside the card to well past the middle of the name.
    const double down = random.uniform(0.085, 0.115);
    // The two ranges mirror each other, 0.2 to 0.38 being 1 minus 0.62 to 0.8, so the finger
    // passes the card's middle from whichever side it comes.
    const double tipAcross = fromLeft ? random.uniform(0.62, 0.8) : random.uniform(0.2, 0.38);
    const cv::Point2f tip = card.at(tipAcross, down);
    // The finger starts one and a half card widths beyond the card's side, in the card's own
    // plane, and so follows its slant.
    const cv::Point2f base = card.at(fromLeft ? -1.5 : 2.5, down + random.uniform(-0.05, 0.05));
    const int thickness = std::max(6, static_cast<int>(card.height() * random.uniform(0.075, 0.095)));
    cv::line(photo, tip, base, skin, thickness, cv::LINE_AA);
    cv::circle(photo, tip, thickness / 2, skin, cv::FILLED, cv::LINE_AA);
    // The length is taken as at least one pixel, so a tip and base that coincide don't divide by
    // zero.
    const cv::Point2f along = (base - tip) * (1.0f / std::max(static_cast<float>(cv::norm(base - tip)), 1.0f));
    const double angle = std::atan2(along.y, along.x) * 180 / std::numbers::pi;
    cv::ellipse(photo, tip + along * (thickness * 0.25f), cv::Size(thickness / 3, thickness / 4), angle, 0, 360,
                skin * 0.5 + cv::Scalar(110, 110, 120), cv::FILLED, cv::LINE_AA);
}

// Smears the photo along a line, as a moving camera does. Below 1.5 pixels nothing is done. The
// kernel is centred, so an angle and its opposite give the same result and the picture isn't
// shifted.
void streak(cv::Mat& photo, double length, double degrees)
{
    if (length < 1.5) {
        return;
    }
    const int reach = static_cast<int>(std::ceil(length / 2));
    cv::Mat kernel = cv::Mat::zeros(2 * reach + 1, 2 * reach + 1, CV_32F);
    const double angle = degrees * std::numbers::pi / 180;
    const cv::Point2d direction(std::cos(angle), std::sin(angle));
    const cv::Point2d centre(reach, reach);
    // The line is as long as the smear and centred on the kernel. Length 6 at 0 degrees fills the
    // middle row of a 7 by 7 kernel, so each pixel becomes the mean of seven side by side.
    cv::line(kernel, centre - direction * (length / 2), centre + direction * (length / 2), cv::Scalar(1), 1,
             cv::LINE_AA);
    kernel /= cv::sum(kernel)[0];
    cv::filter2D(photo, photo, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
}

// Works backwards: for each pixel of the result it finds the place in the unbent photo to read
// from, so no holes appear. bent() is the forward direction and has to keep the same centre, scale
// and formula.
void bend(cv::Mat& photo, double barrel)
{
    if (barrel == 0) {
        return;
    }
    const cv::Point2f centre(photo.cols / 2.0f, photo.rows / 2.0f);
    // Radii are counted in half diagonals, so a corner has radius 1 and a given barrel bends
    // photos of different sizes alike.
    const double half = std::hypot(photo.cols, photo.rows) / 2;
    cv::Mat mapX(photo.size(), CV_32F);
    cv::Mat mapY(photo.size(), CV_32F);
    for (int row = 0; row < photo.rows; ++row) {
        auto* xs = mapX.ptr<float>(row);
        auto* ys = mapY.ptr<float>(row);
        for (int column = 0; column < photo.cols; ++column) {
            const double dx = column - centre.x;
            const double dy = row - centre.y;
            const double drawn = std::hypot(dx, dy) / half;
            // The scene's radius that is drawn here: r (1 − k r²) = drawn, solved by a few steps.
            double radius = drawn;
            for (int step = 0; step < 6; ++step) {
                // Each step puts the last radius back into the formula. For a barrel of 0.1 and a
                // drawn radius of 1 it goes 1.111, 1.141 and on to about 1.153. The floor of 0.2
                // keeps the divisor positive under a strong barrel.
                radius = drawn / std::max(0.2, 1 - barrel * radius * radius);
            }
            // At the exact centre both radii are zero, so the scale is set to 1 instead of
            // dividing zero by zero.
            const double scale = drawn > 1e-9 ? radius / drawn : 1;
            xs[column] = static_cast<float>(centre.x + dx * scale);
            ys[column] = static_cast<float>(centre.y + dy * scale);
        }
    }
    cv::Mat bentPhoto;
    // The result needs its own matrix because remap can't work in place. Places beyond the photo's
    // edge are filled by reflection.
    cv::remap(photo, bentPhoto, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REFLECT);
    // The caller's photo now refers to the new pixels; another matrix that shared the old ones
    // doesn't see the bend.
    photo = bentPhoto;
}

// Tells where a point of the unbent photo lands after bend(), so known positions can follow the
// picture. With a barrel of 0.1 a corner, at radius 1, moves in to 0.9; a negative barrel moves
// points outward.
cv::Point2f bent(const cv::Point2f& point, cv::Size size, double barrel)
{
    const cv::Point2f centre(size.width / 2.0f, size.height / 2.0f);
    const double half = std::hypot(size.width, size.height) / 2;
    const cv::Point2f offset = point - centre;
    const double radius = cv::norm(offset) / half;
    return centre + offset * static_cast<float>(1 - barrel * radius * radius);
}

} // namespace tessavane::CardPhotoConditions
