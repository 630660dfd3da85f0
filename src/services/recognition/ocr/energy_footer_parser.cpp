#include "services/recognition/ocr/energy_footer_parser.h"

#include "foundation/text/character_count.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_scalars.h"
#include "models/recognition/catalog_set_code_index.h"

#include <algorithm>
#include <cmath>

namespace tessavane::EnergyFooterParser {

namespace {

constexpr double footerParserSetConfidence = 0.72;
constexpr double footerParserLeftHalf = 0.48;
constexpr double footerParserSameLine = 0.048;
// A number read alone, without its total or a set code, is taken only when read at least this surely: under blur
// the recogniser turns specks of the footer into single digits.
constexpr double footerParserLoneNumberConfidence = 0.2;
// How far apart a set code and its number may be read and still pair: rows, overlap and gap.
constexpr double footerParserPairRow = 0.024;
constexpr double footerParserPairOverlap = 0.02;
constexpr double footerParserPairGap = 0.18;

bool footerParserIsPrintedCodeLength(std::string_view normalized)
{
    const auto length = Text::characterCount(normalized);
    return length >= 3 && length <= 4;
}

std::size_t footerParserWordCount(std::string_view text)
{
    const auto scalars = UnicodeScalars::decode(text).value_or(std::u32string());
    std::size_t words = 0;
    bool inWord = false;
    for (const char32_t scalar : scalars) {
        const bool blank = UnicodeScalars::isWhiteSpace(scalar);
        words += !blank && !inWord ? 1 : 0;
        inWord = !blank;
    }
    return words;
}

// Whether the number is read on the code's row, just after it.
bool footerParserWithinPairReach(const FooterToken& set, const NumberToken& number)
{
    const double gap = number.token.topDownBounds.x - set.topDownBounds.maxX();
    return std::abs(set.topDownCenter.y - number.token.topDownCenter.y) <= footerParserPairRow &&
           gap >= -footerParserPairOverlap && gap <= footerParserPairGap;
}

// Whether a number printed with its total follows the token on its line, near enough to pair with it.
bool footerParserPrecedesNumberWithTotal(const FooterToken& set, const std::vector<NumberToken>& numberTokens)
{
    return std::any_of(numberTokens.begin(), numberTokens.end(), [&](const NumberToken& number) {
        return number.total && footerParserWithinPairReach(set, number);
    });
}

// What each further pass reading the same number and total adds to a pair's score, up to this many passes.
constexpr double footerParserAgreementWeight = 0.12;
constexpr std::ptrdiff_t footerParserMostAgreeing = 3;

// Readings of one number with one total by several passes agree, and a digit one pass misread rarely repeats: what
// the further readings add to the reading's rank.
double footerParserAgreement(const NumberToken& number, const std::vector<NumberToken>& numberTokens)
{
    const auto count = std::ranges::count_if(numberTokens, [&](const NumberToken& other) {
        return other.number == number.number && other.total == number.total;
    });
    return footerParserAgreementWeight *
           static_cast<double>(std::min<std::ptrdiff_t>(count - 1, footerParserMostAgreeing));
}

double footerParserPairScore(const FooterToken& set, const NumberToken& number, double dy, double gap,
                             const CardOCRRegionLayout& layout, const std::set<std::string>& vocabulary)
{
    double score = 1.1 - 8 * dy - 1.4 * std::max(gap, 0.0) + 0.18 * set.spatialScore(layout) +
                   0.12 * number.token.spatialScore(layout);
    const bool printedLength = footerParserIsPrintedCodeLength(set.normalized);
    if (set.topDownCenter.x <= footerParserLeftHalf) {
        score += 0.16;
    }
    if (number.token.region == CardOCRRegionKind::collector) {
        score += 0.08;
    }
    if (printedLength) {
        score += 0.32;
    }
    // The set code begins its line.
    if (printedLength && std::abs(set.topDownBounds.x - set.observation->x) < 0.012 &&
        footerParserWordCount(set.observation->text) > 1) {
        score += 0.18;
    }
    if (vocabulary.contains(set.normalized)) {
        score += 0.36;
    }
    return score;
}

// Among the candidates in the card's left half, or all when none is there, the first with the highest rank.
template <typename Token, typename CenterX, typename Rank>
const Token* footerParserBestLeftmost(const std::vector<Token>& tokens, CenterX centerX, Rank rank)
{
    const bool anyLeft = std::any_of(tokens.begin(), tokens.end(),
                                     [&](const Token& token) { return centerX(token) <= footerParserLeftHalf; });
    const Token* best = nullptr;
    double bestRank = 0;
    for (const auto& token : tokens) {
        if (anyLeft && centerX(token) > footerParserLeftHalf) {
            continue;
        }
        const double value = rank(token);
        if (!best || value > bestRank) {
            best = &token;
            bestRank = value;
        }
    }
    return best;
}

struct FooterParserSetFields {
    std::string raw;
    std::string normalizedCode;
    std::optional<std::string> language;
};

FooterParserSetFields footerParserSetFields(const FooterToken& set, const std::vector<FooterToken>& marks)
{
    const auto peeled = peelLanguage(set.normalized);
    return {set.raw, CatalogSetCodeIndex::normalize(peeled.code),
            peeled.language ? std::optional(CatalogSetCodeIndex::normalize(*peeled.language))
                            : nearestLanguage(set, marks)};
}

void footerParserFillSet(EnergyFooterMetadata& footer, const FooterToken& set, const std::vector<FooterToken>& marks)
{
    auto fields = footerParserSetFields(set, marks);
    footer.rawSetCode = std::move(fields.raw);
    footer.normalizedSetCode = std::move(fields.normalizedCode);
    footer.languageCode = std::move(fields.language);
}

void footerParserFillNumber(EnergyFooterMetadata& footer, const NumberToken& number)
{
    footer.collectorNumber = number.number;
    footer.collectorTotal = number.total;
}

EnergyFooterMetadata footerParserPair(const FooterToken& set, const NumberToken& number,
                                      const std::vector<FooterToken>& marks, const CardOCRRegionLayout& layout,
                                      bool spatial)
{
    EnergyFooterMetadata footer;
    footerParserFillSet(footer, set, marks);
    footerParserFillNumber(footer, number);
    const double setScore = set.spatialScore(layout);
    const double numberScore = number.token.spatialScore(layout);
    const double agreement = std::min((setScore + numberScore) / 2, 1.0);
    const double numberFactor = 0.58 + 0.42 * numberScore;
    const double collector = number.token.ocrConfidence * numberFactor;
    footer.confidence = std::min((spatial ? 0.84 : 0.68) + 0.22 * agreement, 1.0);
    footer.collectorConfidence = std::min(spatial ? collector : collector * 0.82, 1.0);
    footer.pairedSpatially = spatial;
    return footer;
}

// Longer than any set code, language mark, number and total glued together.
constexpr std::size_t footerParserLongestGluedWord = 24;

// A set code read glued to its language mark and number with its total ("PFLEN069/094"), or to the number alone
// ("PFL069/094"), with blanks put back between them; none unless the catalog prints that code, since a code that
// lost a letter ("CREN116/142" for "SCR EN") names no set, and lettered numbers ("TG05/TG30") stay whole.
std::optional<std::string> footerParserUngluedCode(std::string_view text, const std::set<std::string>& vocabulary)
{
    static const RegularExpression lettersNumber("^([A-Z]{2,8})([0-9]{1,4}/[0-9]{1,4})$");
    const auto word = Text::trimmedView(text);
    if (word.empty() || word.size() > footerParserLongestGluedWord) {
        return std::nullopt;
    }
    const auto groups = lettersNumber.firstMatch(Text::uppercased(word));
    if (!groups) {
        return std::nullopt;
    }
    const std::string_view letters = (*groups)[1];
    const auto& number = (*groups)[2];
    const auto isPrintedCode = [&](std::string_view code) {
        return code.size() >= 2 && code.size() <= 4 && vocabulary.contains(std::string(code));
    };
    for (const auto& mark : languageTokens()) {
        if (letters.ends_with(mark) && isPrintedCode(letters.substr(0, letters.size() - mark.size()))) {
            return std::string(letters.substr(0, letters.size() - mark.size())) + " " + mark + " " + number;
        }
    }
    if (isPrintedCode(letters)) {
        return std::string(letters) + " " + number;
    }
    return std::nullopt;
}

std::vector<OCRObservation> footerParserWithCodesUnglued(const std::vector<OCRObservation>& observations,
                                                         const std::set<std::string>& vocabulary)
{
    auto lines = observations;
    if (vocabulary.empty()) {
        return lines;
    }
    for (auto& line : lines) {
        if (auto unglued = footerParserUngluedCode(line.text, vocabulary)) {
            line.text = std::move(*unglued);
        }
    }
    return lines;
}

// A promo number printed without a total, with letters before its digits ("SWSH095", "SM33").
bool footerParserIsLonePromoNumber(const NumberToken& number)
{
    const auto digits = number.number.find_first_of("0123456789");
    return !number.total && digits != std::string::npos && digits >= 2;
}

// The weakness's multiplier ("x2", "×2") has the shape of a set code or a lettered number, and is neither.
bool footerParserIsMultiplier(std::string_view raw)
{
    const auto digit = raw.find_first_of("0123456789");
    if (digit == std::string_view::npos || digit + 1 != raw.size()) {
        return false;
    }
    const auto sign = raw.substr(0, digit);
    return sign == "x" || sign == "X" || sign == "\u00d7";
}

// Drops the tokens the test picks, judged all against the tokens as they were.
template <typename Picked> void footerParserDropPicked(std::vector<NumberToken>& numberTokens, Picked picked)
{
    std::vector<bool> dropped;
    dropped.reserve(numberTokens.size());
    for (const auto& number : numberTokens) {
        dropped.push_back(picked(number));
    }
    std::size_t index = 0;
    std::erase_if(numberTokens, [&](const NumberToken&) { return dropped[index++]; });
}

// A regulation mark with the promo star after it reads as a lone lettered number ("D1") just left of the promo
// number on its row: it stands before the number and is not one.
void footerParserDropMarksBeforePromos(std::vector<NumberToken>& numberTokens)
{
    const auto isMark = [](const NumberToken& number) {
        return !number.total && number.number.size() == 2 && number.number[0] >= 'A' && number.number[0] <= 'Z' &&
               number.number[1] >= '0' && number.number[1] <= '9';
    };
    const auto promoAfter = [&](const NumberToken& mark) {
        return std::ranges::any_of(numberTokens, [&](const NumberToken& promo) {
            const double gap = promo.token.topDownBounds.x - mark.token.topDownBounds.maxX();
            return footerParserIsLonePromoNumber(promo) &&
                   std::abs(promo.token.topDownCenter.y - mark.token.topDownCenter.y) <= footerParserPairRow &&
                   gap >= -footerParserPairOverlap && gap <= footerParserPairGap;
        });
    };
    footerParserDropPicked(numberTokens,
                           [&](const NumberToken& number) { return isMark(number) && promoAfter(number); });
}

// A figure of one digit read just before a longer number on its row is the regulation mark's box or a speck ("1 |
// MEP EN 035"), not the card's number.
void footerParserDropFiguresBeforeNumbers(std::vector<NumberToken>& numberTokens)
{
    const auto isFigure = [](const NumberToken& number) { return !number.total && number.number.size() == 1; };
    const auto longerAfter = [&](const NumberToken& figure) {
        return std::ranges::any_of(numberTokens, [&](const NumberToken& number) {
            return number.number.size() > 1 && number.token.topDownCenter.x > figure.token.topDownCenter.x &&
                   std::abs(number.token.topDownCenter.y - figure.token.topDownCenter.y) <= footerParserPairRow;
        });
    };
    footerParserDropPicked(numberTokens,
                           [&](const NumberToken& number) { return isFigure(number) && longerAfter(number); });
}

// How much the surety of a reading adds to a number's rank: of two readings of one line, the sure one holds the
// number ("SM179" read at 0.82 beside "SMI179" at 0.20), while the region read in still decides over it.
constexpr double footerParserReadingSuretyWeight = 0.2;

} // namespace

std::optional<FooterPair> bestPair(const std::vector<FooterToken>& setTokens,
                                   const std::vector<NumberToken>& numberTokens, const CardOCRRegionLayout& layout,
                                   const std::set<std::string>& vocabulary)
{
    std::optional<FooterPair> best;
    double bestScore = 0;
    for (const auto& set : setTokens) {
        for (const auto& number : numberTokens) {
            const double dy = std::abs(set.topDownCenter.y - number.token.topDownCenter.y);
            const double gap = number.token.topDownBounds.x - set.topDownBounds.maxX();
            if (!footerParserWithinPairReach(set, number) ||
                number.token.topDownCenter.x < set.topDownCenter.x - 0.01) {
                continue;
            }
            const double score = footerParserPairScore(set, number, dy, gap, layout, vocabulary) +
                                 footerParserAgreement(number, numberTokens);
            if (!best || score > bestScore) {
                best = FooterPair{set, number};
                bestScore = score;
            }
        }
    }
    return best;
}

std::optional<std::string> nearestLanguage(const FooterToken& anchor, const std::vector<FooterToken>& marks)
{
    const FooterToken* nearest = nullptr;
    double nearestDistance = 0;
    for (const auto& mark : marks) {
        if (std::abs(mark.topDownCenter.y - anchor.topDownCenter.y) > footerParserSameLine) {
            continue;
        }
        const double distance = std::abs(mark.topDownCenter.x - anchor.topDownCenter.x);
        if (!nearest || distance < nearestDistance) {
            nearest = &mark;
            nearestDistance = distance;
        }
    }
    return nearest ? std::optional(CatalogSetCodeIndex::normalize(nearest->normalized)) : std::nullopt;
}

EnergyFooterMetadata parse(const std::vector<OCRObservation>& observations, const CardOCRRegionLayout& layout,
                           const std::set<std::string>& vocabulary)
{
    const auto tokens = footerTokens(footerParserWithCodesUnglued(observations, vocabulary), layout, true);
    std::vector<FooterToken> marks;
    std::vector<FooterToken> content;
    std::string rawText;
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        const auto& token = tokens[index];
        (isLanguageToken(CatalogSetCodeIndex::normalize(token.normalized)) ? marks : content).push_back(token);
        rawText += (index == 0 ? "" : " ") + token.raw;
    }
    const auto coalesced = coalesceSplitSetCodes(std::move(content));
    if (coalesced.empty()) {
        return {};
    }
    std::vector<FooterToken> setTokens;
    std::vector<NumberToken> numberTokens;
    for (const auto& token : coalesced) {
        if (isSetCodeShape(token.normalized) && token.ocrConfidence >= footerParserSetConfidence &&
            !footerParserIsMultiplier(token.raw)) {
            setTokens.push_back(token);
        }
        if (auto number = numberToken(token); number && !footerParserIsMultiplier(token.raw)) {
            numberTokens.push_back(std::move(*number));
        }
    }
    numberTokens = rejoinSplitTotals(std::move(numberTokens));
    footerParserDropMarksBeforePromos(numberTokens);
    footerParserDropFiguresBeforeNumbers(numberTokens);
    // The weakness, resistance and retreat line holds figures ("-30", "×2") but no number without its total.
    std::erase_if(numberTokens, [](const NumberToken& number) {
        return !number.total && number.token.region == CardOCRRegionKind::footerStats;
    });
    // A lettered number ('TG05/TG30') has the shape of a set code, but it is the number. A code holding a digit
    // ("N1", "B2") reads as a lone number as well; printed before a number with its total, it is the set code.
    std::erase_if(setTokens, [&](const FooterToken& set) {
        return std::any_of(numberTokens.begin(), numberTokens.end(), [&](const NumberToken& number) {
            if (number.total) {
                return set.normalized == number.number || set.normalized == *number.total;
            }
            return set.normalized == number.number && !footerParserPrecedesNumberWithTotal(set, numberTokens);
        });
    });

    EnergyFooterMetadata footer;
    if (const auto pair = bestPair(setTokens, numberTokens, layout, vocabulary)) {
        footer = footerParserPair(pair->set, pair->number, marks, layout, true);
    } else {
        const auto* set = footerParserBestLeftmost(
            setTokens, [](const FooterToken& token) { return token.topDownCenter.x; },
            [&](const FooterToken& token) {
                return token.spatialScore(layout) + (footerParserIsPrintedCodeLength(token.normalized) ? 0.12 : 0) +
                       (vocabulary.contains(token.normalized) ? 0.24 : 0);
            });
        // A number printed with its total, wherever along the bottom it was read, outranks lone figures: older
        // cards print it at the right, and a speck or the mark boxed before the set code ("[1]", "G") reads as a
        // figure left of it.
        if (std::any_of(numberTokens.begin(), numberTokens.end(),
                        [](const NumberToken& token) { return token.total.has_value(); })) {
            std::erase_if(numberTokens, [](const NumberToken& token) { return !token.total; });
        }
        const auto* number = footerParserBestLeftmost(
            numberTokens, [](const NumberToken& token) { return token.token.topDownCenter.x; },
            [&](const NumberToken& token) {
                return token.token.spatialScore(layout) + footerParserAgreement(token, numberTokens) +
                       footerParserReadingSuretyWeight * std::clamp(token.token.ocrConfidence, 0.0, 1.0);
            });
        if (set && number && std::abs(set->topDownCenter.y - number->token.topDownCenter.y) > footerParserSameLine) {
            // A promo number names its series itself ("SWSH095", "XY49") and prints no set code beside it: a word
            // read on another line takes nothing from it.
            number = footerParserIsLonePromoNumber(*number) ? number : nullptr;
            set = nullptr;
        }
        if (set && number) {
            footer = footerParserPair(*set, *number, marks, layout, false);
        } else if (set) {
            footerParserFillSet(footer, *set, marks);
            footer.confidence = std::min(0.55 + 0.30 * set->spatialScore(layout), 0.78);
        } else if (number && (number->total || number->token.ocrConfidence >= footerParserLoneNumberConfidence)) {
            const double numberScore = number->token.spatialScore(layout);
            footerParserFillNumber(footer, *number);
            footer.languageCode = nearestLanguage(number->token, marks);
            footer.confidence = std::min(0.42 + 0.28 * numberScore, 0.70);
            footer.collectorConfidence = std::min(number->token.ocrConfidence * (0.5 + 0.4 * numberScore), 0.72);
        } else {
            if (!marks.empty()) {
                footer.languageCode = CatalogSetCodeIndex::normalize(marks.front().normalized);
            }
            footer.confidence = Text::isBlank(rawText) ? 0 : 0.2;
        }
    }
    footer.rawOCRText = Text::trimmed(rawText);
    return footer;
}

} // namespace tessavane::EnergyFooterParser
