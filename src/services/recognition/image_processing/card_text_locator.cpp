#include "services/recognition/image_processing/card_text_locator.h"

#include "services/recognition/ocr/recognized_text_lines.h"
#include "services/recognition/ocr/text_recognizer.h"

#include <algorithm>
#include <regex>

namespace tessavane {
namespace {

// Where a card prints its lines, as shares of its height and width: the name's centre and left end, the footer's
// centre.
constexpr double locatorNameCenter = 0.094;
constexpr double locatorNameLeft = 0.057;
constexpr double locatorFooterCenter = 0.955;
constexpr double locatorCardAspect = 63.0 / 88.0;
// The card must be at least this share of the frame's shorter side high, and this share of it inside the frame.
constexpr double locatorSmallestHeight = 0.3;
constexpr double locatorLeastShareInside = 0.85;
constexpr double locatorConfidence = 0.5;

struct LocatorLine {
    double left = 0;
    double right = 0;
    double centerY = 0;
    double height = 0;
};

// In frame pixels, origin top-left.
LocatorLine locatorLine(const OCRObservation& line, FrameSize frame)
{
    return {line.x * frame.width, (line.x + line.width) * frame.width, line.topDownCenterY() * frame.height,
            line.height * frame.height};
}

bool locatorReadsLikeFooter(const std::string& text)
{
    // A collector number over its total, or a set code with its language mark.
    static const std::regex footer(R"((\d{1,3}\s?/\s?\d{2,3})|(\b[A-Z]{3}\s?EN\b)|(TG\d{2}\s?/\s?TG\d{2}))");
    return std::regex_search(text, footer);
}

double locatorShareInside(const FrameRect& card, FrameSize frame)
{
    const double width = std::min(card.maxX(), frame.width) - std::max(card.minX(), 0.0);
    const double height = std::min(card.maxY(), frame.height) - std::max(card.minY(), 0.0);
    if (width <= 0 || height <= 0) {
        return 0;
    }
    return width * height / (card.width * card.height);
}

} // namespace

std::optional<ScoredCardQuad> CardTextLocator::locate(const ImageBitmap& frame, TextRecognizer& recognizer)
{
    std::vector<OCRObservation> lines;
    try {
        lines = recognizer.recognize(frame, TextRecognitionRequest{});
    } catch (...) {
        return std::nullopt;
    }
    return fromLines(lines, {static_cast<double>(frame.width()), static_cast<double>(frame.height())});
}

std::optional<ScoredCardQuad> CardTextLocator::fromLines(const std::vector<OCRObservation>& lines, FrameSize frame)
{
    const OCRObservation* footer = nullptr;
    for (const auto& line : lines) {
        if (locatorReadsLikeFooter(line.text) && (!footer || line.topDownCenterY() > footer->topDownCenterY())) {
            footer = &line;
        }
    }
    if (!footer) {
        return std::nullopt;
    }
    const auto bottom = locatorLine(*footer, frame);
    const OCRObservation* name = nullptr;
    for (const auto& line : lines) {
        const bool above = line.topDownCenterY() * frame.height < bottom.centerY - bottom.height;
        if (above && RecognizedTextLines::holdsAWord(line.text) && (!name || line.height > name->height)) {
            name = &line;
        }
    }
    if (!name) {
        return std::nullopt;
    }
    const auto top = locatorLine(*name, frame);
    const double height = (bottom.centerY - top.centerY) / (locatorFooterCenter - locatorNameCenter);
    const double width = height * locatorCardAspect;
    const FrameRect card{top.left - locatorNameLeft * width, top.centerY - locatorNameCenter * height, width, height};
    // The footer must lie across the card the name places.
    const bool footerInside = bottom.right > card.minX() && bottom.left < card.maxX();
    if (height < locatorSmallestHeight * std::min(frame.width, frame.height) || !footerInside ||
        locatorShareInside(card, frame) < locatorLeastShareInside) {
        return std::nullopt;
    }
    const std::array<FramePoint, 4> corners{FramePoint{card.minX(), card.minY()}, FramePoint{card.maxX(), card.minY()},
                                            FramePoint{card.maxX(), card.maxY()}, FramePoint{card.minX(), card.maxY()}};
    return ScoredCardQuad::make(corners, frame, locatorConfidence);
}

} // namespace tessavane
