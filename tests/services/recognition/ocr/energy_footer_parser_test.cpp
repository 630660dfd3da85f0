#include "services/recognition/ocr/energy_footer_parser.h"
#include "support/ocr_observation_at.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// An observation whose box starts at (left, top) measured from the card's top-left corner.
OCRObservation footerParserLine(std::string text, double left, double top, double width, double confidence = 0.9)
{
    return observationFromTopLeft(std::move(text), left, top, width, 0.03, confidence);
}

EnergyFooterMetadata parseFooter(const std::vector<OCRObservation>& observations,
                                 const std::set<std::string>& vocabulary = {})
{
    return EnergyFooterParser::parse(observations, CardOCRRegionLayout::standardPokemon(), vocabulary);
}

TEST(EnergyFooterParserTest, NothingInTheFooterGivesTheEmptyFooter)
{
    EXPECT_EQ(parseFooter({}), EnergyFooterMetadata{});
    EXPECT_EQ(parseFooter({footerParserLine("Pikachu", 0.1, 0.05, 0.3)}), EnergyFooterMetadata{});
    EXPECT_EQ(parseFooter({footerParserLine("EN", 0.1, 0.9, 0.03)}), EnergyFooterMetadata{});
}

TEST(EnergyFooterParserTest, ReadsAPairedFooterLineWithItsLanguageMark)
{
    const auto footer = parseFooter({footerParserLine("SVI EN 047/198", 0.05, 0.9, 0.24, 0.72)});
    EXPECT_EQ(footer.rawOCRText, "SVI EN 047/198");
    EXPECT_EQ(footer.rawSetCode, "SVI");
    EXPECT_EQ(footer.normalizedSetCode, "SVI");
    EXPECT_EQ(footer.languageCode, "EN");
    EXPECT_EQ(footer.collectorNumber, "047");
    EXPECT_EQ(footer.collectorTotal, "198");
    EXPECT_TRUE(footer.pairedSpatially);
    EXPECT_DOUBLE_EQ(footer.confidence, 1.0);
    EXPECT_DOUBLE_EQ(footer.collectorConfidence, 0.72);
    EXPECT_DOUBLE_EQ(footer.mappingConfidence, 0);
    EXPECT_FALSE(footer.mappedSetID);
    EXPECT_FALSE(footer.identityResolution);
    EXPECT_TRUE(footer.isStrongPrintingIdentity());
}

TEST(EnergyFooterParserTest, ACodeReadApartFromItsNumberPairsWithTheNumberNotTheTotal)
{
    const auto footer =
        parseFooter({footerParserLine("SVI", 0.07, 0.9, 0.06), footerParserLine("045/198", 0.16, 0.9, 0.12)}, {"SVI"});
    EXPECT_EQ(footer.normalizedSetCode, "SVI");
    EXPECT_EQ(footer.collectorNumber, "045");
    EXPECT_EQ(footer.collectorTotal, "198");
    EXPECT_TRUE(footer.pairedSpatially);
}

TEST(EnergyFooterParserTest, LanguageComesFromPeelingOrIsAbsent)
{
    const auto peeled = parseFooter({footerParserLine("SVIEN 047/198", 0.05, 0.9, 0.24)});
    EXPECT_EQ(peeled.rawSetCode, "SVIEN");
    EXPECT_EQ(peeled.normalizedSetCode, "SVI");
    EXPECT_EQ(peeled.languageCode, "EN");
    EXPECT_TRUE(peeled.pairedSpatially);

    const auto none = parseFooter({footerParserLine("PAF 047/198", 0.05, 0.9, 0.2)});
    EXPECT_EQ(none.normalizedSetCode, "PAF");
    EXPECT_FALSE(none.languageCode);
}

TEST(EnergyFooterParserTest, AnUnsureSetCodeLeavesTheNumberAlone)
{
    const auto footer = parseFooter(
        {footerParserLine("047/198", 0.05, 0.9, 0.14, 0.95), footerParserLine("PAF", 0.6, 0.9, 0.06, 0.71)});
    EXPECT_FALSE(footer.rawSetCode);
    EXPECT_FALSE(footer.normalizedSetCode);
    EXPECT_EQ(footer.collectorNumber, "047");
    EXPECT_EQ(footer.collectorTotal, "198");
    EXPECT_DOUBLE_EQ(footer.confidence, 0.70);
    EXPECT_DOUBLE_EQ(footer.collectorConfidence, 0.72);
    EXPECT_FALSE(footer.pairedSpatially);
    EXPECT_EQ(footer.rawOCRText, "047 198 PAF");
}

// With no set code read surely, the regulation mark boxed before it is read as a lone figure left of the number.
TEST(EnergyFooterParserTest, ANumberWithItsTotalOutranksTheMarkReadBeforeTheSetCode)
{
    for (const auto* line : {"[1} MEG EN O13/132", "1 MEG EN 013/132", "(1) MEG EN 013/132"}) {
        const auto footer = parseFooter({footerParserLine(line, 0.05, 0.93, 0.3, 0.56)});
        EXPECT_EQ(footer.collectorNumber, "013") << line;
        EXPECT_EQ(footer.collectorTotal, "132") << line;
    }
    // A lone figure in the footer is still the number when nothing better is read.
    EXPECT_EQ(parseFooter({footerParserLine("045", 0.05, 0.93, 0.1, 0.9)}).collectorNumber, "045");
}

// Two-character codes holding a digit also read as lone numbers; printed before the number and its total they are
// the set code, on one line or read apart, while a lettered number over its total still has no code.
TEST(EnergyFooterParserTest, ACodeHoldingADigitBeforeTheNumberIsTheSetCode)
{
    const struct {
        std::vector<OCRObservation> lines;
        std::optional<std::string> setCode;
        std::string number;
        std::optional<std::string> total;
    } cases[] = {
        {{footerParserLine("N1 EN 076/111", 0.05, 0.93, 0.24)}, "N1", "076", "111"},
        {{footerParserLine("B2 EN 12/64", 0.05, 0.93, 0.2)}, "B2", "12", "64"},
        {{footerParserLine("N1", 0.05, 0.93, 0.04), footerParserLine("76/111", 0.13, 0.93, 0.12)}, "N1", "76", "111"},
        {{footerParserLine("HT EN 31/61", 0.05, 0.93, 0.2)}, "HT", "31", "61"},
        {{footerParserLine("TG05/TG30", 0.05, 0.93, 0.16)}, std::nullopt, "TG05", "TG30"},
        {{footerParserLine("N1", 0.05, 0.93, 0.04)}, std::nullopt, "N1", std::nullopt},
    };
    for (const auto& testCase : cases) {
        const auto footer = parseFooter(testCase.lines, {"N1", "B2", "HT"});
        SCOPED_TRACE(footer.rawOCRText);
        EXPECT_EQ(footer.normalizedSetCode, testCase.setCode);
        EXPECT_EQ(footer.collectorNumber, testCase.number);
        EXPECT_EQ(footer.collectorTotal, testCase.total);
    }
}

TEST(EnergyFooterParserTest, SeparateCodeAndNumberMustShareALine)
{
    const auto separate = [](double numberTop) {
        return parseFooter(
            {footerParserLine("PAF", 0.05, 0.9, 0.06), footerParserLine("047/198", 0.4, numberTop, 0.14)});
    };
    const auto near = separate(0.946);
    EXPECT_EQ(near.normalizedSetCode, "PAF");
    EXPECT_EQ(near.collectorNumber, "047");
    EXPECT_FALSE(near.pairedSpatially);
    EXPECT_NEAR(near.confidence, 0.90, 1e-12);
    EXPECT_NEAR(near.collectorConfidence, 0.9 * 0.82, 1e-12);

    const auto far = separate(0.95);
    EXPECT_FALSE(far.normalizedSetCode);
    EXPECT_FALSE(far.collectorNumber);
    EXPECT_DOUBLE_EQ(far.confidence, 0.2);
    EXPECT_EQ(far.rawOCRText, "PAF 047 198");
}

TEST(EnergyFooterParserTest, APromoNumberKeepsItselfWhenAWordOnAnotherLineReadsAsASetCode)
{
    // A word of the stats line above reads as a set code ("ice"); the promo number below names its series itself.
    const auto footer = parseFooter(
        {footerParserLine("ice", 0.5, 0.83, 0.04, 0.84), footerParserLine("¥ XY49", 0.07, 0.943, 0.12, 0.59)});
    EXPECT_EQ(footer.collectorNumber, "XY49");
    EXPECT_FALSE(footer.collectorTotal);
    EXPECT_FALSE(footer.normalizedSetCode);

    // The star read glued to the number, or as a mark before it.
    for (const char* line : {"*SWSH237", "* SWSH237", "\u2605SWSH237", "%*& SWSH237"}) {
        EXPECT_EQ(parseFooter({footerParserLine(line, 0.07, 0.943, 0.15, 0.87)}).collectorNumber, "SWSH237") << line;
    }
    // Galleries, vaults and promos print their letters in the number, with or without a total read beside it.
    for (const char* line : {"TG12", "SV92", "SM179", "RC5", "GG05"}) {
        EXPECT_EQ(parseFooter({footerParserLine(line, 0.07, 0.943, 0.1, 0.8)}).collectorNumber, line) << line;
    }
    // A zero read twice in a promo's digits: no card prints four digits after its letters.
    for (const char* line : {"SWSH0036", "* SWSH0036", "SWSHO036"}) {
        EXPECT_EQ(parseFooter({footerParserLine(line, 0.07, 0.943, 0.15, 0.87)}).collectorNumber, "SWSH036") << line;
    }
    // A mark glued to anything else is no number: a fragment of the copyright's year.
    EXPECT_FALSE(parseFooter({footerParserLine("\u00a920", 0.5, 0.943, 0.05, 0.7)}).collectorNumber);
}

// The weakness, resistance and retreat line as photos read it: its figures and its retreat circles are no
// collector number, while a number with its total there still is one.
TEST(EnergyFooterParserTest, TheStatsLinesLoneFiguresAreNoCollectorNumber)
{
    const std::vector<std::string> statsLines[] = {
        {"resistance O-30", "retreat OOO"}, {"resistance @-30", "retreat ©"}, {"weakness a2", "wet OO s"}};
    for (const auto& texts : statsLines) {
        std::vector<OCRObservation> observations;
        for (std::size_t index = 0; index < texts.size(); ++index) {
            observations.push_back(footerParserLine(texts[index], 0.36 + 0.3 * static_cast<double>(index), 0.765, 0.2));
        }
        EXPECT_EQ(parseFooter(observations).collectorNumber, std::nullopt) << texts.front();
    }
    const auto paired = parseFooter({footerParserLine("85/102", 0.7, 0.765, 0.1)});
    EXPECT_EQ(paired.collectorNumber, "85");
    EXPECT_EQ(paired.collectorTotal, "102");
}

TEST(EnergyFooterParserTest, SetCodeAloneAndNoIdentityKeepTheirConfidences)
{
    const auto setOnly = parseFooter({footerParserLine("PAF", 0.05, 0.76, 0.06)});
    EXPECT_EQ(setOnly.normalizedSetCode, "PAF");
    // 0.55 + 0.30 × 0.78 in the footer stats, capped.
    EXPECT_DOUBLE_EQ(setOnly.confidence, 0.78);
    EXPECT_NEAR(parseFooter({footerParserLine("PAF", 0.98, 0.76, 0.01)}).confidence, 0.55 + 0.30 * 0.7, 1e-12);
    EXPECT_DOUBLE_EQ(setOnly.collectorConfidence, 0);

    const auto noIdentity =
        parseFooter({footerParserLine("Illus", 0.05, 0.9, 0.1), footerParserLine("JP", 0.5, 0.9, 0.03)});
    EXPECT_EQ(noIdentity.rawOCRText, "Illus JP");
    EXPECT_EQ(noIdentity.languageCode, "JP");
    EXPECT_DOUBLE_EQ(noIdentity.confidence, 0.2);
}

TEST(EnergyFooterParserTest, EqualPairsKeepTheEarlierSetTokenAndTheVocabularyDecidesOtherwise)
{
    const std::vector<OCRObservation> twins{footerParserLine("PAF", 0.05, 0.9, 0.06),
                                            footerParserLine("OBF", 0.05, 0.9, 0.06),
                                            footerParserLine("047/198", 0.12, 0.9, 0.14)};
    EXPECT_EQ(parseFooter(twins).normalizedSetCode, "PAF");
    EXPECT_EQ(parseFooter(twins, {"OBF"}).normalizedSetCode, "OBF");
}

// Each footer pass reads the line again: a digit one pass misread ("056/004") loses to the number the others agree on,
// however surely that one pass read it.
TEST(EnergyFooterParserTest, TheNumberSeveralPassesAgreeOnOutranksOnePassesMisreading)
{
    // As the passes' crops place them: a few thousandths of the card apart.
    const auto footer = parseFooter({footerParserLine("PFL EN 056/004", 0.048, 0.896, 0.24, 0.66),
                                     footerParserLine("PFL EN 056/094", 0.052, 0.905, 0.24, 0.46),
                                     footerParserLine("PFL EN 056/094", 0.050, 0.900, 0.24, 0.58),
                                     footerParserLine("PFL EN 056/094", 0.051, 0.903, 0.24, 0.44)});
    EXPECT_EQ(footer.collectorNumber, "056");
    EXPECT_EQ(footer.collectorTotal, "094");
}

// Older cards print the number and its total at the bottom right; a speck, a mark or a misread set code at the left
// reads as a lone figure there, and it must not win over the number.
TEST(EnergyFooterParserTest, ANumberWithItsTotalAnywhereAlongTheBottomOutranksALoneFigureAtTheLeft)
{
    const struct {
        std::vector<OCRObservation> lines;
        std::optional<std::string> setCode;
        std::string number;
        std::string total;
    } cases[] = {
        {{footerParserLine("4", 0.1, 0.9, 0.02), footerParserLine("58/102", 0.8, 0.9, 0.1)}, std::nullopt, "58", "102"},
        {{footerParserLine("SVI", 0.05, 0.93, 0.06), footerParserLine("TG05/TG30", 0.8, 0.93, 0.16)},
         "SVI",
         "TG05",
         "TG30"},
        {{footerParserLine("5", 0.06, 0.93, 0.02), footerParserLine("GG12/GG70", 0.8, 0.93, 0.16)},
         std::nullopt,
         "GG12",
         "GG70"},
    };
    for (const auto& testCase : cases) {
        const auto footer = parseFooter(testCase.lines, {"SVI"});
        SCOPED_TRACE(footer.rawOCRText);
        EXPECT_EQ(footer.normalizedSetCode, testCase.setCode);
        EXPECT_EQ(footer.collectorNumber, testCase.number);
        EXPECT_EQ(footer.collectorTotal, testCase.total);
    }
}

// Recognition drops the blanks of "PFL EN 069/094"; the code is read apart only when the catalog prints it.
TEST(EnergyFooterParserTest, ASetCodeGluedToItsMarkAndNumberIsReadApartWhenTheCatalogKnowsIt)
{
    const struct {
        OCRObservation line;
        std::optional<std::string> setCode;
        std::optional<std::string> language;
        std::optional<std::string> number;
    } cases[] = {
        {footerParserLine("PFLEN069/094", 0.05, 0.93, 0.2), "PFL", "EN", "069"},
        {footerParserLine("PFLEN69/94", 0.7, 0.93, 0.2), "PFL", "EN", "69"},
        {footerParserLine("pflfr069/094", 0.05, 0.93, 0.2), "PFL", "FR", "069"},
        {footerParserLine("PFL069/094", 0.05, 0.93, 0.2), "PFL", std::nullopt, "069"},
        // "SCR EN" with its first letter lost: no set of the catalog, and the word stays whole.
        {footerParserLine("CREN116/142", 0.05, 0.93, 0.2), std::nullopt, std::nullopt, "CREN116"},
    };
    for (const auto& testCase : cases) {
        const auto footer = parseFooter({testCase.line}, {"PFL", "SCR"});
        SCOPED_TRACE(testCase.line.text);
        EXPECT_EQ(footer.normalizedSetCode, testCase.setCode);
        EXPECT_EQ(footer.languageCode, testCase.language);
        EXPECT_EQ(footer.collectorNumber, testCase.number);
    }
}

// Under blur the recogniser reads a '0' of the number as '@'; only a word of digits and one slash is read so.
TEST(EnergyFooterParserTest, ABlurredZeroReadAsAnAtSignInTheNumberIsAZero)
{
    const struct {
        const char* line;
        std::optional<std::string> number;
        std::optional<std::string> total;
    } cases[] = {
        {"SVI EN @01/025", "001", "025"},
        {"1@5/198", "105", "198"},
        {"@77/@78", "077", "078"},
        {"SVI EN 0@1/025", "001", "025"},
        // Not a number with its total: left as read.
        {"resistance @-30", std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        const auto footer = parseFooter({footerParserLine(testCase.line, 0.05, 0.93, 0.24)}, {"SVI"});
        SCOPED_TRACE(testCase.line);
        EXPECT_EQ(footer.collectorNumber, testCase.number);
        EXPECT_EQ(footer.collectorTotal, testCase.total);
    }
}

} // namespace
} // namespace tessavane
