/*
 * Cuts a recognised text line into segments at its wide gaps and turns one segment into a single
 * observation measured against the whole card. segments() drops blank words first, so both the
 * median height and the gaps come from the words that remain. It hands out non-empty groups in
 * their input order, which observation() then joins in that same order. No function here keeps
 * state between calls.
 */
#include "services/recognition/ocr/recognized_text_lines.h"

#include "foundation/text/text_folding.h"

#include <algorithm>
#include <cctype>

namespace tessavane::RecognizedTextLines {

namespace {

std::vector<RecognizedWord> recognizedTextLinesWordsWithText(const std::vector<RecognizedWord>& line)
{
    std::vector<RecognizedWord> words;
    for (const auto& word : line) {
        if (!Text::trimmed(word.text).empty()) {
            words.push_back(word);
        }
    }
    return words;
}

// Needs at least one word, because an even count reads the element before the middle; segments()
// returns early when there is none. Heights 20, 22, 30 and 40 give 26.
double recognizedTextLinesMedianHeight(const std::vector<RecognizedWord>& words)
{
    std::vector<int> heights;
    heights.reserve(words.size());
    for (const auto& word : words) {
        heights.push_back(word.height());
    }
    std::sort(heights.begin(), heights.end());
    const std::size_t middle = heights.size() / 2;
    if (heights.size() % 2 == 1) {
        return heights[middle];
    }
    return (heights[middle - 1] + heights[middle]) / 2.0;
}

} // namespace

std::vector<std::vector<RecognizedWord>> segments(const std::vector<RecognizedWord>& line)
{
    const auto words = recognizedTextLinesWordsWithText(line);
    if (words.empty()) {
        return {};
    }
    const double widestGap = segmentGapFactor * recognizedTextLinesMedianHeight(words);
    std::vector<std::vector<RecognizedWord>> result{{words.front()}};
    for (std::size_t index = 1; index < words.size(); ++index) {
        // Overlapping boxes give a negative gap, which never cuts. With a median height of 20 a
        // gap of 30 still joins and 31 starts a new segment.
        const int gap = words[index].left - words[index - 1].right;
        if (gap > widestGap) {
            result.emplace_back();
        }
        result.back().push_back(words[index]);
    }
    return result;
}

OCRObservation observation(const std::vector<RecognizedWord>& segment, const RecognizedImagePlacement& placement)
{
    OCRObservation result;
    if (segment.empty()) {
        return result;
    }
    int left = segment.front().left;
    int top = segment.front().top;
    int right = segment.front().right;
    int bottom = segment.front().bottom;
    double confidenceSum = 0;
    for (const auto& word : segment) {
        if (!result.text.empty()) {
            result.text += ' ';
        }
        result.text += Text::trimmed(word.text);
        confidenceSum += word.confidence;
        left = std::min(left, word.left);
        top = std::min(top, word.top);
        right = std::max(right, word.right);
        bottom = std::max(bottom, word.bottom);
    }
    result.confidence = std::clamp(confidenceSum / static_cast<double>(segment.size()) / 100.0, 0.0, 1.0);
    const double cardWidth = placement.cardWidth;
    const double cardHeight = placement.cardHeight;
    // Offsets inside the read picture are divided by the scale before the corner is added, because
    // the corner is already in card pixels.
    const double cardLeft = placement.left + left / placement.scale;
    const double cardTop = placement.top + top / placement.scale;
    const double cardBottom = placement.top + bottom / placement.scale;
    result.x = cardLeft / cardWidth;
    // Flips the axis: on a card 1000 pixels high, a bottom edge at 100 gives 0.9.
    result.y = 1 - cardBottom / cardHeight;
    result.width = (right - left) / placement.scale / cardWidth;
    result.height = (cardBottom - cardTop) / cardHeight;
    return result;
}

bool holdsAWord(std::string_view text, int letters)
{
    int run = 0;
    // The unsigned type matters, since isalpha is undefined for negative values. Any other
    // character restarts the count, so "HP 60" reaches only 2.
    for (const unsigned char character : text) {
        run = std::isalpha(character) ? run + 1 : 0;
        if (run >= letters) {
            return true;
        }
    }
    return false;
}

} // namespace tessavane::RecognizedTextLines
