#include "services/recognition/ocr/energy_footer_tokenizer.h"

#include "foundation/sorting/stable_merge_sort.h"
#include "foundation/text/character_count.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_scalars.h"
#include "models/catalog/collector_number_parser.h"
#include "models/recognition/catalog_set_code_index.h"
#include "models/recognition/footer_text_shapes.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tessavane::EnergyFooterParser {

namespace {

constexpr double footerTokenizerMaxLineHeight = 0.065;
constexpr double footerTokenizerProseWidth = 0.22;
constexpr double footerTokenizerMinPieceWidth = 0.01;
constexpr double footerTokenizerRowTolerance = 0.024;
constexpr double footerTokenizerMergeRowTolerance = 0.012;
constexpr double footerTokenizerMergeConfidence = 0.72;

struct FooterNumberWithTotal {
    std::string number;
    // None for a promo number read after its regulation mark and star.
    std::optional<std::string> total;
};

std::optional<FooterNumberWithTotal> footerNumberWithTotal(std::string_view text)
{
    auto match = CollectorNumberParser::numberLineMatch(text);
    if (!match) {
        return std::nullopt;
    }
    return FooterNumberWithTotal{std::move(match->number),
                                 match->total.empty() ? std::nullopt : std::optional(std::move(match->total))};
}

// A promo number read glued to the star printed before it ("*SWSH237", "¥XY49"): the marks go, as long as what is
// left has a promo number's letters and digits.
std::optional<std::string> footerTokenizerPromoAfterStar(std::string_view normalized)
{
    static const RegularExpression promoNumber("[A-Z]{2,4}[0-9]{2,3}");
    const auto start = normalized.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    if (start == 0 || start == std::string_view::npos || !promoNumber.matchesWhole(normalized.substr(start))) {
        return std::nullopt;
    }
    return standaloneCollector(normalized.substr(start));
}

std::vector<std::u32string> footerTokenizerWords(std::string_view text)
{
    const auto scalars = UnicodeScalars::decode(text);
    return scalars ? UnicodeScalars::words(*scalars) : std::vector<std::u32string>{};
}

bool footerTokenizerIsBoxStroke(char32_t scalar)
{
    return std::u32string_view(U"|[](){}").find(scalar) != std::u32string_view::npos;
}

// A word of marks alone ("*", "|", "★") holds neither letter nor digit; a regulation mark's box holds its strokes and
// at most one letter or digit ("1|", "[H]"), or is that one character with its box read apart ("1 |").
bool footerTokenizerIsMarkWord(const std::u32string& word, const std::u32string* next)
{
    const auto isLetterOrDigit = [](char32_t scalar) {
        return UnicodeScalars::isLetter(scalar) || (scalar >= U'0' && scalar <= U'9');
    };
    const auto strokes = std::ranges::count_if(word, footerTokenizerIsBoxStroke);
    if (std::ranges::none_of(word, isLetterOrDigit) ||
        (strokes > 0 && word.size() - static_cast<std::size_t>(strokes) <= 1)) {
        return true;
    }
    return word.size() == 1 && next && !next->empty() && std::ranges::all_of(*next, footerTokenizerIsBoxStroke);
}

// The words of a line less the marks beside a set code, its language and number: the rarity mark, the promo star
// and the regulation mark's box ("1 | MEP EN 035 *" holds three).
std::vector<std::u32string> footerTokenizerLineWords(std::string_view text)
{
    const auto words = footerTokenizerWords(text);
    std::vector<std::u32string> kept;
    for (std::size_t index = 0; index < words.size(); ++index) {
        if (!footerTokenizerIsMarkWord(words[index], index + 1 < words.size() ? &words[index + 1] : nullptr)) {
            kept.push_back(words[index]);
        }
    }
    return kept;
}

std::u32string footerTokenizerWithoutPunctuationAtEnds(std::u32string word)
{
    while (!word.empty() && UnicodeScalars::isPunctuation(word.back())) {
        word.pop_back();
    }
    const auto first = std::find_if_not(word.begin(), word.end(), UnicodeScalars::isPunctuation);
    word.erase(word.begin(), first);
    return word;
}

bool footerTokenizerHasLowercase(std::u32string_view scalars)
{
    return std::any_of(scalars.begin(), scalars.end(), UnicodeScalars::isLowercase);
}

// A word of four letters or more written all in lower case ("only"): longer than the set codes a blurred footer may
// come back in lower case ("svi"), and footers print nothing else in words.
bool footerTokenizerIsLowercaseWord(const std::u32string& word)
{
    return word.size() >= 4 && std::all_of(word.begin(), word.end(), UnicodeScalars::isLowercase);
}

// Four words or more past the marks, a word of more than two characters in lower case on a three-word or wide line,
// or one all in lower case beside another word: the last words of a rules text ("only 1") are no set code and number.
bool footerTokenizerIsProse(const OCRObservation& observation)
{
    const auto words = footerTokenizerWords(observation.text);
    if (footerTokenizerLineWords(observation.text).size() >= 4 ||
        (words.size() >= 2 && std::ranges::any_of(words, footerTokenizerIsLowercaseWord))) {
        return true;
    }
    const bool lowercaseWord = std::any_of(words.begin(), words.end(), [](const std::u32string& word) {
        return Text::characterCount(UnicodeScalars::encode(word)) > 2 && footerTokenizerHasLowercase(word);
    });
    return lowercaseWord && (words.size() == 3 || observation.width >= footerTokenizerProseWidth);
}

bool footerTokenizerInFooterArea(const OCRObservation& observation, const CardOCRRegionLayout& layout)
{
    const auto region = observation.region(layout);
    return region == CardOCRRegionKind::collector || region == CardOCRRegionKind::footerStats ||
           observation.topDownCenterY() >= footerLine(layout);
}

// A language mark counts only from a line that is short or a plain capitalised label.
bool footerTokenizerKeepsLanguageMark(const OCRObservation& observation)
{
    const auto trimmed = Text::trimmed(observation.text);
    if (Text::characterCount(trimmed) < 4) {
        return true;
    }
    const auto scalars = UnicodeScalars::decode(trimmed).value_or(std::u32string());
    return !footerTokenizerHasLowercase(scalars) && footerTokenizerLineWords(trimmed).size() <= 3;
}

FooterToken footerTokenizerToken(std::string raw, const std::shared_ptr<const OCRObservation>& line,
                                 CardOCRRegionKind region, NormalizedRect bounds)
{
    FooterToken token;
    token.normalized = CatalogSetCodeIndex::normalize(raw);
    token.raw = std::move(raw);
    token.observation = line;
    token.topDownBounds = bounds;
    token.topDownCenter = {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
    token.ocrConfidence = line->confidence;
    token.region = region;
    return token;
}

bool footerTokenizerIsShortLetterCode(std::string_view normalized)
{
    const auto scalars = UnicodeScalars::decode(normalized);
    return scalars && Text::characterCount(normalized) <= 2 &&
           std::all_of(scalars->begin(), scalars->end(), UnicodeScalars::isLetter);
}

// Whether a token with a number reading sits horizontally between the two letters (its line is not consulted).
bool footerTokenizerNumberInGap(const std::vector<FooterToken>& tokens, const FooterToken& current,
                                const FooterToken& next)
{
    const double gapStart = current.topDownBounds.maxX() - 0.005;
    const double gapEnd = next.topDownBounds.x + 0.005;
    return std::any_of(tokens.begin(), tokens.end(), [&](const FooterToken& token) {
        return token.topDownBounds.x >= gapStart && token.topDownBounds.maxX() <= gapEnd &&
               numberToken(token).has_value();
    });
}

std::optional<std::string> footerTokenizerJoinedCode(const std::vector<FooterToken>& tokens, const FooterToken& current,
                                                     const FooterToken& next)
{
    const double gap = next.topDownBounds.x - current.topDownBounds.maxX();
    if (std::abs(current.topDownCenter.y - next.topDownCenter.y) > footerTokenizerMergeRowTolerance ||
        current.ocrConfidence < footerTokenizerMergeConfidence || next.ocrConfidence < footerTokenizerMergeConfidence ||
        gap < -0.01 || gap > 0.04 || !footerTokenizerIsShortLetterCode(current.normalized) ||
        !footerTokenizerIsShortLetterCode(next.normalized)) {
        return std::nullopt;
    }
    auto joined = current.normalized + next.normalized;
    // The walk over every token in the gap comes last, for the few pairs that could join.
    if (!isSetCodeShape(joined) || Text::characterCount(joined) > 3 ||
        footerTokenizerNumberInGap(tokens, current, next)) {
        return std::nullopt;
    }
    return joined;
}

FooterToken footerTokenizerMerged(const FooterToken& current, const FooterToken& next, std::string joined)
{
    FooterToken merged = current;
    merged.raw = current.raw + next.raw;
    merged.normalized = std::move(joined);
    const double left = std::min(current.topDownBounds.x, next.topDownBounds.x);
    const double top = std::min(current.topDownBounds.y, next.topDownBounds.y);
    const double right = std::max(current.topDownBounds.maxX(), next.topDownBounds.maxX());
    const double bottom = std::max(current.topDownBounds.maxY(), next.topDownBounds.maxY());
    merged.topDownBounds = {left, top, right - left, bottom - top};
    merged.topDownCenter.x = (current.topDownBounds.x + next.topDownBounds.maxX()) / 2;
    merged.ocrConfidence = std::min(current.ocrConfidence, next.ocrConfidence);
    return merged;
}

} // namespace

bool operator==(const FooterToken& a, const FooterToken& b)
{
    const bool sameLine =
        a.observation == b.observation || (a.observation && b.observation && *a.observation == *b.observation);
    return sameLine && a.raw == b.raw && a.normalized == b.normalized && a.topDownCenter == b.topDownCenter &&
           a.topDownBounds == b.topDownBounds && a.ocrConfidence == b.ocrConfidence && a.region == b.region;
}

double FooterToken::spatialScore(const CardOCRRegionLayout& layout) const
{
    switch (region) {
    case CardOCRRegionKind::collector:
        return 1.0;
    case CardOCRRegionKind::footerStats:
        return 0.78;
    default:
        return topDownCenter.y >= footerLine(layout) ? 0.7 : 0;
    }
}

double footerLine(const CardOCRRegionLayout& layout)
{
    return std::max(layout.collector.y - 0.14, 0.7);
}

std::optional<NumberToken> numberToken(const FooterToken& token)
{
    if (auto withTotal = footerNumberWithTotal(token.raw)) {
        return NumberToken{token, std::move(withTotal->number), std::move(withTotal->total)};
    }
    if (auto number = standaloneCollector(token.normalized)) {
        return NumberToken{token, std::move(*number), std::nullopt};
    }
    if (auto promo = footerTokenizerPromoAfterStar(token.normalized)) {
        return NumberToken{token, std::move(*promo), std::nullopt};
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> splitGluedFooter(std::string_view text)
{
    static const RegularExpression codeMarkNumber("^([A-Z]{2,6})(EN|FR|DE|ES|IT|PT|JA|JP|KO|ZH|CN|KR|TW)([0-9]{1,4})$");
    static const RegularExpression codeNumber("^([A-Z]{2,6})([0-9]{1,4})$");
    const auto upper = Text::uppercased(text);
    if (const auto groups = codeMarkNumber.firstMatch(upper)) {
        return std::vector<std::string>{(*groups)[1], (*groups)[2], (*groups)[3]};
    }
    if (const auto groups = codeNumber.firstMatch(upper); groups && isSetCodeShape((*groups)[1])) {
        // Black star promos print their series in the number itself ('SWSH050'), galleries, vaults and subsets
        // their own letters ("TG12", "SV92", "RC5"): no set code is glued on there.
        static const std::set<std::string, std::less<>> promoNumberPrefixes{
            "SWSH", "SM", "XY", "BW", "DP", "HGSS", "TG", "GG", "SV", "RC", "CC", "SH", "SL", "AR", "RT"};
        // A zero read as an O after such letters, or after the one letter of a holo number ("HO7" for H07), is
        // still the number's.
        const auto& letters = (*groups)[1];
        const auto stem = std::string_view(letters).substr(0, letters.find_last_not_of('O') + 1);
        if (promoNumberPrefixes.contains(letters) ||
            (stem.size() < letters.size() && (stem.size() == 1 || promoNumberPrefixes.contains(stem)))) {
            return std::nullopt;
        }
        return std::vector<std::string>{(*groups)[1], (*groups)[2]};
    }
    return std::nullopt;
}

std::vector<std::string> splitPieces(std::string_view text)
{
    auto scalars = UnicodeScalars::decode(text).value_or(std::u32string());
    std::replace(scalars.begin(), scalars.end(), U'\u00b7', U' ');
    std::vector<std::string> pieces;
    for (auto& word : UnicodeScalars::words(scalars)) {
        auto trimmed = footerTokenizerWithoutPunctuationAtEnds(std::move(word));
        if (!trimmed.empty()) {
            pieces.push_back(UnicodeScalars::encode(trimmed));
        }
    }
    if (pieces.size() == 1) {
        if (auto glued = splitGluedFooter(pieces[0])) {
            return std::move(*glued);
        }
        std::vector<std::string> halves;
        std::size_t start = 0;
        const std::string& piece = pieces[0];
        while (start <= piece.size()) {
            const auto slash = std::min(piece.find('/', start), piece.size());
            if (slash > start) {
                halves.push_back(piece.substr(start, slash - start));
            }
            start = slash + 1;
        }
        if (halves.size() == 2) {
            return halves;
        }
    }
    return pieces;
}

std::string footerLineText(const std::string& text)
{
    const auto scalars = UnicodeScalars::decode(text);
    if (!scalars) {
        return text;
    }
    std::size_t words = 0;
    bool inWord = false;
    std::size_t end = 0;
    for (; end < scalars->size() && end < footerMaxScalarsPerLine; ++end) {
        const bool blank = UnicodeScalars::isWhiteSpace((*scalars)[end]);
        if (!blank && !inWord && ++words > footerMaxWordsPerLine) {
            break;
        }
        inWord = !blank;
    }
    return end == scalars->size() ? text : UnicodeScalars::encode(std::u32string_view(*scalars).substr(0, end));
}

std::string withBlurredZerosRead(std::string_view text)
{
    std::string read(text);
    std::size_t start = 0;
    while (start < read.size()) {
        const auto end = std::min(read.find(' ', start), read.size());
        const auto word = std::string_view(read).substr(start, end - start);
        const bool numberShape =
            std::ranges::count(word, '/') == 1 && word.find('@') != std::string_view::npos &&
            std::ranges::all_of(word, [](char c) { return (c >= '0' && c <= '9') || c == '@' || c == '/'; }) &&
            std::ranges::any_of(word, [](char c) { return c >= '0' && c <= '9'; });
        if (numberShape) {
            std::replace(read.begin() + static_cast<std::ptrdiff_t>(start),
                         read.begin() + static_cast<std::ptrdiff_t>(end), '@', '0');
        }
        start = end + 1;
    }
    return read;
}

std::vector<FooterToken> expand(const OCRObservation& observation, const CardOCRRegionLayout& layout)
{
    const auto region = observation.region(layout);
    const NormalizedRect bounds{observation.x, 1 - observation.y - observation.height, observation.width,
                                observation.height};
    auto bounded = std::make_shared<OCRObservation>(observation);
    bounded->text = withBlurredZerosRead(footerLineText(observation.text));
    const std::shared_ptr<const OCRObservation> line = std::move(bounded);
    const auto pieces = splitPieces(line->text);
    if (pieces.size() < 2) {
        // One word with the marks around it ("HO7 *"): the word, over the whole line's box.
        return {footerTokenizerToken(pieces.empty() ? line->text : pieces.front(), line, region, bounds)};
    }
    std::size_t totalLength = 0;
    for (const auto& piece : pieces) {
        totalLength += Text::characterCount(piece);
    }
    const double divisor = static_cast<double>(std::max<std::size_t>(totalLength, 1));
    std::vector<FooterToken> tokens;
    double cursor = bounds.x;
    for (const auto& piece : pieces) {
        const double width = std::max(static_cast<double>(Text::characterCount(piece)) / divisor * bounds.width,
                                      footerTokenizerMinPieceWidth);
        tokens.push_back(footerTokenizerToken(piece, line, region, {cursor, bounds.y, width, bounds.height}));
        cursor += width;
    }
    return tokens;
}

std::vector<FooterToken> footerTokens(const std::vector<OCRObservation>& observations,
                                      const CardOCRRegionLayout& layout, bool includeLanguage)
{
    std::vector<FooterToken> tokens;
    for (const auto& observation : observations) {
        if (tokens.size() >= footerMaxTokens) {
            break;
        }
        if (!footerTokenizerInFooterArea(observation, layout) || observation.height > footerTokenizerMaxLineHeight) {
            continue;
        }
        // The copyright line holds a year and slashes, never the card's identity.
        if (CollectorNumberParser::isCopyrightLine(observation.text)) {
            continue;
        }
        auto expanded = expand(observation, layout);
        // The line as far as it is read, shared by its tokens.
        const auto line = expanded.front().observation;
        if (footerTokenizerIsProse(*line)) {
            if (!footerNumberWithTotal(line->text)) {
                continue;
            }
            std::erase_if(expanded, [](const FooterToken& token) { return !numberToken(token); });
        }
        std::optional<bool> keepsLanguageMark;
        for (auto& token : expanded) {
            if (tokens.size() >= footerMaxTokens) {
                break;
            }
            if (isCopyrightNoise(token.normalized)) {
                continue;
            }
            if (isLanguageToken(CatalogSetCodeIndex::normalize(token.normalized))) {
                if (!keepsLanguageMark) {
                    keepsLanguageMark = footerTokenizerKeepsLanguageMark(*line);
                }
                if (!(includeLanguage && *keepsLanguageMark)) {
                    continue;
                }
            }
            tokens.push_back(std::move(token));
        }
    }
    return tokens;
}

std::vector<FooterToken> coalesceSplitSetCodes(std::vector<FooterToken> tokens)
{
    stableMergeSort(tokens, [](const FooterToken& a, const FooterToken& b) {
        if (std::abs(a.topDownCenter.y - b.topDownCenter.y) <= footerTokenizerRowTolerance) {
            return a.topDownCenter.x < b.topDownCenter.x;
        }
        return a.topDownCenter.y < b.topDownCenter.y;
    });
    std::vector<FooterToken> result;
    if (tokens.empty()) {
        return result;
    }
    FooterToken current = tokens[0];
    for (std::size_t index = 1; index < tokens.size(); ++index) {
        const auto& next = tokens[index];
        if (auto joined = footerTokenizerJoinedCode(tokens, current, next)) {
            current = footerTokenizerMerged(current, next, std::move(*joined));
            continue;
        }
        result.push_back(std::move(current));
        current = next;
    }
    result.push_back(std::move(current));
    return result;
}

namespace {

// A lettered total repeats its number's letters ("TG05/TG30"): a regulation mark and star read as "D1" before a
// promo number ("SWSH095") are not a number with its total.
std::string_view footerTokenizerLetters(std::string_view number)
{
    const auto end = std::ranges::find_if(number, [](char c) { return c < 'A' || c > 'Z'; });
    return number.substr(0, static_cast<std::size_t>(end - number.begin()));
}

bool footerTokenizerStartsWithDigit(const std::string& number)
{
    return !number.empty() && number.front() >= '0' && number.front() <= '9';
}

// A number and its total are printed alike ("047/198", "TG05/TG30"). A set code before the number also reads as a
// number ("SVI" as "SV1"), and taking the real number as its total would leave the printed total as the card's number.
bool footerTokenizerPrintedAlike(const NumberToken& number, const NumberToken& total)
{
    return footerTokenizerStartsWithDigit(number.number) == footerTokenizerStartsWithDigit(total.number) &&
           footerTokenizerLetters(number.number) == footerTokenizerLetters(total.number);
}

} // namespace

std::vector<NumberToken> rejoinSplitTotals(std::vector<NumberToken> numberTokens)
{
    stableMergeSort(numberTokens, [](const NumberToken& a, const NumberToken& b) {
        return a.token.topDownCenter.x < b.token.topDownCenter.x;
    });
    std::vector<NumberToken> result;
    for (std::size_t index = 0; index < numberTokens.size(); ++index) {
        auto& number = numberTokens[index];
        if (index + 1 < numberTokens.size() && !number.total && !numberTokens[index + 1].total) {
            const auto& following = numberTokens[index + 1];
            const double dy = std::abs(number.token.topDownCenter.y - following.token.topDownCenter.y);
            const double gap = following.token.topDownBounds.x - number.token.topDownBounds.maxX();
            if (dy <= footerTokenizerRowTolerance && gap >= -0.01 && gap <= 0.08 &&
                footerTokenizerPrintedAlike(number, following)) {
                number.total = following.number;
                result.push_back(std::move(number));
                ++index;
                continue;
            }
        }
        result.push_back(std::move(number));
    }
    return result;
}

} // namespace tessavane::EnergyFooterParser
