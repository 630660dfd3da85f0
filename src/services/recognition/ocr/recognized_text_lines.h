#pragma once

#include "models/recognition/ocr_observation.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// One word as the recogniser found it: pixel box of the image it read (origin top-left, right and bottom
// exclusive) and a confidence from 0 to 100.
struct RecognizedWord {
    std::string text;
    double confidence = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int height() const { return bottom - top; }

    friend bool operator==(const RecognizedWord&, const RecognizedWord&) = default;
};

// Where the image a recogniser read sits in the whole card: the card's size in pixels, the read part's top-left
// corner in card pixels and how much it was enlarged (read pixels per card pixel).
struct RecognizedImagePlacement {
    int cardWidth = 1;
    int cardHeight = 1;
    double left = 0;
    double top = 0;
    double scale = 1;
};

// Turns the words of the recogniser's text lines into line observations like a platform recogniser returns: a printed
// line is cut where words stand far apart, so a card title and its "HP 60" at the far right come back apart.
namespace RecognizedTextLines {

// A gap wider than this many times the line's median word height separates two segments.
inline constexpr double segmentGapFactor = 1.5;

// The line's words (left to right) in segments; blank words are left out, empty segments never returned.
std::vector<std::vector<RecognizedWord>> segments(const std::vector<RecognizedWord>& line);

// The segment as one observation: words joined by one space, the mean confidence scaled to 0...1, the union of the
// word boxes in fractions of the whole card with the origin at its lower-left corner. No source region.
OCRObservation observation(const std::vector<RecognizedWord>& segment, const RecognizedImagePlacement& placement);

// `letters` letters in a row: a line holding a word, not only figures ("20") or marks.
bool holdsAWord(std::string_view text, int letters = 3);

} // namespace RecognizedTextLines

} // namespace tessavane
