/*
 * Feeds hand-made recognition readings to the card parser and checks the facts it returns: name,
 * family, class, hit points, attacks, collector number, total, mark and footer. Small builders
 * turn text, place and confidence into observations and set up a parser with chosen marks and set
 * codes. Placed readings go in through OCRCardResult::fromObservations, while plain text fills
 * only combinedText and so has neither places nor confidences. Most tests vary one line and
 * compare the metadata; the table of printed cards near the end goes through both routes, the
 * second fed with the raw text of the first, so that the two must agree.
 */
#include "services/recognition/ocr/card_metadata_parser.h"
#include "support/ocr_observation_at.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Places are fractions of the card, with y counted from the top edge: names sit near 0.08, attacks
// near 0.6 and footers near 0.95. Every line is 0.03 high. The default width suits a single short
// word, so longer lines pass their own.
OCRObservation cardMetadataAt(std::string text, double centerX, double topDownCenterY, double confidence = 0.9,
                              double width = 0.12)
{
    // The order changes here: callers give confidence before width, but the support function takes
    // width, then height, then confidence. All are doubles, so a swap would compile and quietly
    // test something else.
    return observationCentredAt(std::move(text), centerX, topDownCenterY, width, 0.03, confidence);
}

// The defaults know two marks and one set code. A test whose footer prints another code or mark
// passes its own lists, unless the point is that the parser copes without knowing it.
CardMetadataParser cardMetadataParser(std::vector<std::string> regulationCodes = {"G", "H"},
                                      std::set<std::string> vocabulary = {"SVI"})
{
    // The layout is fixed to the standard one, so a given pair of coordinates falls in the same
    // region in every test here.
    return CardMetadataParser(AppLogger(AppLogCategory::recognition), std::move(regulationCodes),
                              CardOCRRegionLayout::standardPokemon(), std::move(vocabulary));
}

ExtractedCardMetadata parseCardObservations(std::vector<OCRObservation> observations)
{
    return cardMetadataParser().parse(OCRCardResult::fromObservations(std::move(observations)));
}

// The text route: with no observations there is nothing to place or weigh, so the parser can go
// only by the lines and their order.
ExtractedCardMetadata parseCardText(std::string text)
{
    return cardMetadataParser().parse(OCRCardResult{.combinedText = std::move(text)});
}

TEST(CardMetadataParserTest, APokemonCardIsReadFromItsRegions)
{
    // Given out of reading order: the parser orders them itself.
    const auto metadata = parseCardObservations({
        cardMetadataAt("Quick Attack", 0.30, 0.58, 0.88, 0.3),
        cardMetadataAt("045/198", 0.16, 0.95, 0.85, 0.12),
        cardMetadataAt("SVI EN", 0.32, 0.95, 0.85, 0.1),
        cardMetadataAt("Raichu", 0.25, 0.075, 0.95, 0.2),
        cardMetadataAt("HP 120", 0.82, 0.07, 0.93),
        cardMetadataAt("Stage 1", 0.12, 0.03, 0.8),
        cardMetadataAt("30", 0.85, 0.58, 0.9, 0.05),
        cardMetadataAt("Thunder", 0.30, 0.66, 0.86, 0.2),
        cardMetadataAt("90", 0.85, 0.66, 0.9, 0.05),
        cardMetadataAt("weakness Fighting x2 / resistance / retreat 2", 0.5, 0.77, 0.8, 0.8),
        cardMetadataAt("Illus. Ken Sugimori", 0.25, 0.87, 0.8, 0.3),
        cardMetadataAt("G", 0.06, 0.95, 0.8, 0.03),
    });

    EXPECT_EQ(metadata.probableName, "Raichu");
    // A title hands on the confidence of its own line, 0.95. value_or(0) turns a missing
    // confidence into a plain mismatch instead of reading an empty optional.
    EXPECT_DOUBLE_EQ(metadata.nameConfidence.value_or(0), 0.95);
    EXPECT_EQ(metadata.cardFamily, CardFamily::pokemon);
    // The class belongs to trainer and energy cards; a Pokémon card leaves it and its confidence
    // empty and carries a stage instead.
    EXPECT_FALSE(metadata.cardClass);
    EXPECT_FALSE(metadata.classConfidence);
    EXPECT_EQ(metadata.hp, 120);
    EXPECT_DOUBLE_EQ(metadata.hpConfidence.value_or(0), 0.93);
    EXPECT_EQ(metadata.stage, "Stage 1");
    EXPECT_DOUBLE_EQ(metadata.stageConfidence.value_or(0), 0.8);
    EXPECT_EQ(metadata.collectorNumber, "045");
    EXPECT_EQ(metadata.setTotal, "198");
    EXPECT_TRUE(metadata.collectorConfidence);
    // Names come in order from top to bottom, 0.58 before 0.66, and neither the damage figures nor
    // the header lines count as attacks.
    EXPECT_EQ(metadata.attackNames, (std::vector<std::string>{"Quick Attack", "Thunder"}));
    // A hard stop, because the next lines index the list; the same pattern guards the optionals
    // that are dereferenced further down.
    ASSERT_EQ(metadata.attacks.size(), 2U);
    // Damage is a separate observation and is matched by height: "30" at 0.58 belongs to Quick
    // Attack, "90" at 0.66 to Thunder.
    EXPECT_EQ(metadata.attacks[0].damage, "30");
    EXPECT_EQ(metadata.attacks[1].damage, "90");
    // One wide line at 0.77 holds three facts parted by slashes, and each must be cut out without
    // its label or its neighbours: "Fighting x2" here and the 2 of the retreat below.
    EXPECT_EQ(metadata.weakness, "Fighting x2");
    EXPECT_EQ(metadata.retreatCost, 2);
    EXPECT_EQ(metadata.regulationMark, "G");
    EXPECT_EQ(metadata.illustrator, "Ken Sugimori");
    EXPECT_FALSE(metadata.editionHint);
    ASSERT_TRUE(metadata.energyFooter);
    // The footer is put together from separate observations on one row: the code comes from "SVI
    // EN" and the number from "045/198", and it must agree with the collector number above.
    EXPECT_EQ(metadata.energyFooter->normalizedSetCode, "SVI");
    EXPECT_EQ(metadata.energyFooter->collectorNumber, "045");
    ASSERT_TRUE(metadata.energyCategory);
    // The evidence is stored even when it finds nothing, so its presence does not mean an energy
    // card; the strength has to be looked at.
    EXPECT_EQ(metadata.energyCategory->strength, EnergyCategoryStrength::none);
    // "HP 120" lies slightly higher than "Raichu" (0.07 against 0.075) yet comes after it, so
    // lines of nearly equal height count as one row and are read from left to right.
    EXPECT_TRUE(metadata.rawText.starts_with("Stage 1\nRaichu"));
    EXPECT_FALSE(metadata.detectedType || metadata.energyType || metadata.catalogType);
}

TEST(CardMetadataParserTest, WithoutATitleTheNameComesFromTheHeaderBandsFirstLines)
{
    // Read too unsurely for a title, but in the header band.
    const auto metadata = parseCardObservations({
        cardMetadataAt("HP 60", 0.85, 0.08),
        cardMetadataAt("Pikachu", 0.3, 0.08, 0.3, 0.2),
    });
    EXPECT_EQ(metadata.cardFamily, CardFamily::pokemon);
    EXPECT_EQ(metadata.probableName, "Pikachu");
    // The line was read at 0.3 but the name reports 0.45, so a name found by this fallback does
    // not simply hand on its line's confidence as a title does.
    EXPECT_DOUBLE_EQ(metadata.nameConfidence.value_or(0), 0.45);
}

// A blurred trainer's title went unread while its rules text read well: the rules line was taken as its name.
TEST(CardMetadataParserTest, ALineOfTheCardsBodyIsNeverItsName)
{
    // Both lines are read well (0.92 and 0.88) and nothing else competes, so only their place in
    // the body can rule them out. Leaving the name empty is the right answer when the header gave
    // nothing.
    const auto metadata = parseCardObservations({
        cardMetadataAt("Draw 3 cards.", 0.17, 0.515, 0.92, 0.22),
        cardMetadataAt("You may play only 1 Supporter card during your turn.", 0.37, 0.67, 0.88, 0.63),
    });
    // The name is dereferenced only if the check fails, because the macro evaluates the streamed
    // message on failure alone, and then the name is known to be present.
    EXPECT_FALSE(metadata.probableName) << *metadata.probableName;
}

TEST(CardMetadataParserTest, ATrainerCardTakesItsClassAndTrainerTitle)
{
    // The two header words do different work: "Trainer" at the top right tells the family, "Item"
    // at the top left the class. The class takes the confidence of its own word, 0.9.
    const auto metadata = parseCardObservations({
        cardMetadataAt("Item", 0.10, 0.03, 0.9, 0.08),
        cardMetadataAt("Trainer", 0.85, 0.03),
        cardMetadataAt("Ultra Ball", 0.25, 0.08, 0.92, 0.25),
        cardMetadataAt("Search your deck for a Pokémon.", 0.5, 0.6, 0.9, 0.7),
    });
    EXPECT_EQ(metadata.cardFamily, CardFamily::trainer);
    EXPECT_EQ(metadata.cardClass, CardClass::item);
    EXPECT_DOUBLE_EQ(metadata.classConfidence.value_or(0), 0.9);
    EXPECT_EQ(metadata.probableName, "Ultra Ball");
    // The optionals are tested for presence, not value, so even a hit point count of 0 would fail.
    // One failure does not tell which of them was set.
    EXPECT_FALSE(metadata.hp || metadata.stage || metadata.hpConfidence || metadata.stageConfidence);
}

TEST(CardMetadataParserTest, ATrainerWordInTheTopRightCornerMakesATrainerWithoutStage)
{
    // "Stage 2" is a readable stage line just under the name, but a trainer has no stage, so it
    // must be dropped once the family is settled. With no class word read, the class stays empty
    // instead of being guessed.
    const auto metadata = parseCardObservations({
        cardMetadataAt("Trainer", 0.85, 0.03),
        cardMetadataAt("Rare Candy", 0.25, 0.08, 0.9, 0.25),
        cardMetadataAt("Stage 2", 0.25, 0.14),
    });
    EXPECT_EQ(metadata.cardFamily, CardFamily::trainer);
    EXPECT_FALSE(metadata.cardClass);
    EXPECT_FALSE(metadata.stage);
    EXPECT_EQ(metadata.probableName, "Rare Candy");
}

// Older trainers print "TRAINER" in a banner over the name at the top left; a name that speaks of energy is still the
// trainer's, and the card is not looked for among the energy cards.
TEST(CardMetadataParserTest, ATrainerBannerOverANameSpeakingOfEnergyMakesATrainer)
{
    // The same word at the left and at the right must give the same family, so the corner it is
    // printed in does not matter. The position is streamed into each check to tell the two rounds
    // apart.
    for (const double bannerX : {0.15, 0.85}) {
        const auto metadata = parseCardObservations({
            cardMetadataAt("TRAINER", bannerX, 0.03, 0.96),
            cardMetadataAt("Energy Retrieval", 0.3, 0.08, 0.96, 0.4),
        });
        EXPECT_EQ(metadata.cardFamily, CardFamily::trainer) << bannerX;
        EXPECT_EQ(metadata.probableName, "Energy Retrieval") << bannerX;
        ASSERT_TRUE(metadata.energyCategory) << bannerX;
        EXPECT_EQ(metadata.energyCategory->strength, EnergyCategoryStrength::none) << bannerX;
    }
}

TEST(CardMetadataParserTest, FamilyFollowsHitPointsHeaderWordsAndStage)
{
    // Each case settles one contest between clues. The second and third differ only by "HP 60" and
    // both give energy, while the first shows the same hit points beating a trainer word, so a
    // strong energy title ranks above hit points and those above the trainer word.
    const struct {
        const char* name;
        std::vector<OCRObservation> observations;
        CardFamily expected;
    } cardMetadataFamilyCases[] = {
        {"hit points outweigh a top-right trainer word",
         {cardMetadataAt("Trainer", 0.85, 0.03), cardMetadataAt("Pikachu", 0.25, 0.08),
          cardMetadataAt("HP 60", 0.85, 0.08)},
         CardFamily::pokemon},
        {"a top-right energy word without hit points", {cardMetadataAt("Energy", 0.85, 0.03)}, CardFamily::energy},
        {"a strong energy title outweighs hit points",
         {cardMetadataAt("Energy", 0.85, 0.03), cardMetadataAt("HP 60", 0.85, 0.08)},
         CardFamily::energy},
        {"a stage alone", {cardMetadataAt("Stage 1", 0.12, 0.03)}, CardFamily::pokemon},
        {"nothing to tell", {cardMetadataAt("Pikachu", 0.25, 0.08)}, CardFamily::unknown},
    };
    // The cases are const and the helper takes its list by value, so each call works on a copy and
    // the table stays whole.
    for (const auto& testCase : cardMetadataFamilyCases) {
        EXPECT_EQ(parseCardObservations(testCase.observations).cardFamily, testCase.expected) << testCase.name;
    }
}

TEST(CardMetadataParserTest, MediumEnergyEvidenceMakesAnEnergyCardWithoutHitPoints)
{
    // The type and the word "Energy" are read as two lines at only 0.6 each, which makes the
    // evidence medium, not strong. It still decides the family here, although a hit point line was
    // read as well.
    const auto metadata = parseCardObservations({
        cardMetadataAt("Psychic", 0.2, 0.08, 0.6),
        cardMetadataAt("Energy", 0.4, 0.08, 0.6),
        cardMetadataAt("HP 60", 0.85, 0.08, 0.7),
    });
    ASSERT_TRUE(metadata.energyCategory);
    EXPECT_EQ(metadata.energyCategory->strength, EnergyCategoryStrength::medium);
    EXPECT_EQ(metadata.cardFamily, CardFamily::energy);
    EXPECT_FALSE(metadata.hp);
    // Value and confidence part ways: hp is cleared for an energy card, but the 0.7 of its line
    // stays. A caller must therefore test hp itself and not take a confidence as proof that there
    // is a value.
    EXPECT_DOUBLE_EQ(metadata.hpConfidence.value_or(0), 0.7);
    EXPECT_FALSE(metadata.stage);
}

TEST(CardMetadataParserTest, AnEnergyCardIsClassedByItsTitle)
{
    // "Basic" in the title turns a plain energy card into a basic one; on a Pokémon card the same
    // word is the stage, so the family has to be known before the word can be used.
    const auto basic =
        parseCardObservations({cardMetadataAt("Energy", 0.85, 0.03), cardMetadataAt("Basic", 0.2, 0.08)});
    EXPECT_EQ(basic.cardFamily, CardFamily::energy);
    EXPECT_EQ(basic.cardClass, CardClass::basicEnergy);

    const auto plain = parseCardObservations({cardMetadataAt("Energy", 0.85, 0.03)});
    EXPECT_EQ(plain.cardFamily, CardFamily::energy);
    EXPECT_EQ(plain.cardClass, CardClass::energy);
}

TEST(CardMetadataParserTest, ASpecificTitleNamesAnEnergyCardOverTheGenericWord)
{
    const auto metadata = parseCardObservations({
        cardMetadataAt("Energy", 0.2, 0.08, 0.95),
        cardMetadataAt("Jet Energy", 0.5, 0.11, 0.5, 0.2),
    });
    EXPECT_EQ(metadata.cardFamily, CardFamily::energy);
    EXPECT_EQ(metadata.cardClass, CardClass::energy);
    // Class and name draw on different lines: the class keeps the 0.95 of the bare "Energy", while
    // the name takes "Jet Energy" with its own 0.5. The more telling title wins the name in spite
    // of its lower confidence.
    EXPECT_DOUBLE_EQ(metadata.classConfidence.value_or(0), 0.95);
    EXPECT_EQ(metadata.probableName, "Jet Energy");
    EXPECT_DOUBLE_EQ(metadata.nameConfidence.value_or(0), 0.5);
}

TEST(CardMetadataParserTest, ABasicEnergyCardIsNamedByItsTitle)
{
    const auto metadata = parseCardObservations({
        cardMetadataAt("Basic", 0.15, 0.08, 0.9, 0.1),
        cardMetadataAt("Psychic Energy", 0.4, 0.08, 0.9, 0.3),
        cardMetadataAt("SVE EN 005", 0.2, 0.95, 0.9, 0.2),
    });
    EXPECT_EQ(metadata.cardFamily, CardFamily::energy);
    EXPECT_EQ(metadata.cardClass, CardClass::basicEnergy);
    EXPECT_EQ(metadata.energyCategory->strength, EnergyCategoryStrength::strong);
    EXPECT_FALSE(metadata.hp || metadata.stage);
    ASSERT_TRUE(metadata.probableName);
    // Only the bare generic word is ruled out; how much of "Basic" and "Psychic Energy" goes into
    // the name is left open by this check.
    EXPECT_NE(*metadata.probableName, "Energy");
}

TEST(CardMetadataParserTest, TheGatedNumberLeavesTheSetCodeAndLanguageToTheFooter)
{
    // The collector pattern glues the letters before the digits to the number ("EN045", "EWEN163"); the footer parser
    // reads them as set code and language mark, so the number is the footer's.
    const struct {
        const char* line;
        std::set<std::string> vocabulary;
        const char* number;
        const char* total;
    } gluedFooterCases[] = {
        {"SVI EN 045/198", {"SVI"}, "045", "198"},
        {"MEW EN 163/165", {"MEW"}, "163", "165"},
        {"TG05/TG30", {"SVI"}, "TG05", "TG30"},
    };
    // In "SVI EN 045/198" the letters are dropped and 045 remains, but in "TG05/TG30" they are
    // part of the number and of the total and must stay. Each case gets its own vocabulary, since
    // the codes differ.
    for (const auto& testCase : gluedFooterCases) {
        const auto metadata = cardMetadataParser({"G", "H"}, testCase.vocabulary)
                                  .parse(OCRCardResult::fromObservations({
                                      cardMetadataAt("Pikachu", 0.25, 0.08),
                                      cardMetadataAt("HP 60", 0.85, 0.08),
                                      cardMetadataAt(testCase.line, 0.2, 0.95, 0.85, 0.24),
                                  }));
        EXPECT_EQ(metadata.collectorNumber, testCase.number) << testCase.line;
        EXPECT_EQ(metadata.setTotal, testCase.total) << testCase.line;
        // The number reports the confidence of the footer line, 0.85; the name and hit point lines
        // have 0.9, so a value taken from the wrong line would show.
        EXPECT_DOUBLE_EQ(metadata.collectorConfidence.value_or(0), 0.85) << testCase.line;
    }
}

// Guards against matching whose time or stack depth grows badly with the length of a line: such a
// parser would hang or crash here instead of failing a check.
TEST(CardMetadataParserTest, LinesOfAHundredKilobytesOfWordsLeaveTheCardsFacts)
{
    std::string words;
    // Three bytes a round, so the loop stops at 102402 bytes, after 34134 words. The word is "HP"
    // with no figure behind it, the start of a hit point match that is not completed within the
    // line.
    while (words.size() < 100 * 1024) {
        words += "HP ";
    }
    // One long line lies in the body and one just above the footer, so different regions have to
    // cope with it. The real hit points and number must still be found around them.
    const auto metadata = parseCardObservations({
        cardMetadataAt("Pikachu", 0.25, 0.08),
        cardMetadataAt("HP 60", 0.85, 0.08),
        cardMetadataAt(words, 0.5, 0.5, 0.9, 0.9),
        cardMetadataAt(words, 0.5, 0.88, 0.9, 0.9),
        cardMetadataAt("SVI EN 045/198", 0.2, 0.95, 0.85, 0.24),
    });
    EXPECT_EQ(metadata.probableName, "Pikachu");
    EXPECT_EQ(metadata.hp, 60);
    EXPECT_EQ(metadata.collectorNumber, "045");
    EXPECT_EQ(metadata.setTotal, "198");
    ASSERT_TRUE(metadata.energyFooter);
    EXPECT_EQ(metadata.energyFooter->normalizedSetCode, "SVI");
}

TEST(CardMetadataParserTest, ACopyrightOrCreditLineUnderTheNumberNeverGivesTheNumber)
{
    // The copyright line's year and slashes read as a number with its total ("TUD10/PR1" from "Studio / Print");
    // the card's own number line, above it or beside it, is the number.
    const struct {
        const char* numberLine;
        const char* creditLine;
        const char* number;
        const char* total;
    } creditLineCases[] = {
        {"103/115 *", "©2005 Card Studio / Print Works", "103", "115"},
        {"SVI EN 045/198", "@2023 Card Studio / Print Works", "045", "198"},
        {"058/102", "Illus. Kagemaru Himeno / Studio", "058", "102"},
        {"", "©2021 Card Studio / Print Works", nullptr, nullptr},
    };
    for (const auto& testCase : creditLineCases) {
        // The credit line is read better than the number line (0.9 against 0.85) and lies only
        // 0.01 lower, so neither confidence nor height alone picks the right one; its content must
        // rule it out.
        std::vector<OCRObservation> lines{cardMetadataAt("Feraligatr", 0.25, 0.08),
                                          cardMetadataAt(testCase.creditLine, 0.78, 0.962, 0.9, 0.4)};
        // An empty number line means that the card gave none. It is left out altogether, and the
        // credit line alone must then yield no number instead of being used for want of a better
        // one.
        if (*testCase.numberLine) {
            lines.push_back(cardMetadataAt(testCase.numberLine, 0.15, 0.952, 0.85, 0.2));
        }
        const auto metadata = parseCardObservations(lines);
        // A null pointer in the table means that no value is expected. It is turned into nullopt
        // first, because building a std::string from a null pointer is undefined.
        EXPECT_EQ(metadata.collectorNumber,
                  testCase.number ? std::optional<std::string>(testCase.number) : std::nullopt)
            << testCase.creditLine;
        EXPECT_EQ(metadata.setTotal, testCase.total ? std::optional<std::string>(testCase.total) : std::nullopt)
            << testCase.creditLine;
    }
}

TEST(CardMetadataParserTest, ARegulationMarkAndPromoStarStandBeforeThePromoNumber)
{
    // "D ★ SWSH095" as recognition reads it: the star as a bar, a digit or a slash, glued to the mark or apart.
    const char* promoLines[] = {"D ★ SWSH095",    "D1 SWSH095",  "D1/SWSH095",
                                "[F| ye SWSH095", "D | SWSH095", "D/ SWSH095"};
    // The default parser lists only G and H, so the D and F before the star are unknown to it and
    // still must not enter the number.
    for (const char* line : promoLines) {
        const auto metadata = parseCardObservations({
            cardMetadataAt("Zacian V", 0.25, 0.08),
            cardMetadataAt(line, 0.16, 0.954, 0.7, 0.2),
        });
        EXPECT_EQ(metadata.collectorNumber, "SWSH095") << line;
        // The slash is the trap: "D1/SWSH095" must not be taken as number 1 with SWSH095 as its
        // total.
        EXPECT_EQ(metadata.setTotal, std::nullopt) << line;
    }
}

TEST(CardMetadataParserTest, FooterLettersGluedBeforeTheDigitsAreLeftOutOfTheNumber)
{
    // Recognition drops the spaces of "SCR EN 116/142" and often the code's first letter; a number with letters of
    // its own is printed over a lettered total, so those stay.
    const struct {
        const char* line;
        const char* number;
        const char* total;
    } gluedNumberCases[] = {
        {"CREN116/142", "116", "142"},
        {"VEN047/150", "047", "150"},
        {"N153/267", "153", "267"},
        {"SVIEN047/198", "047", "198"},
        {"REFR118/131", "118", "131"},
        {"TG05/TG30", "TG05", "TG30"},
        {"SV045/198", "SV045", "198"},
        {"GG05/GG70", "GG05", "GG70"},
        {"045/198", "045", "198"},
        {"X045/198", "X045", "198"},
        // The number's first digits glued to the mark read as letters that look like them.
        {"TENS6/104", "56", "104"},
        {"NO47/198", "047", "198"},
        {"CRENI16/142", "116", "142"},
        {"XS6/104", "XS6", "104"},
    };
    // In these cases letters go when they end in a language mark or what is left of it: "SVIEN047"
    // gives 047 and "N153" gives 153. Behind such a mark a letter may be a misread digit, so
    // "TENS6" gives 56, "NO47" gives 047 and "CRENI16" gives 116. "XS6" and "X045" have no mark
    // before the digits and stay as they are.
    for (const auto& testCase : gluedNumberCases) {
        const auto metadata = cardMetadataParser({"G", "H"}, {"SVI", "SCR"})
                                  .parse(OCRCardResult::fromObservations({
                                      cardMetadataAt("Pikachu", 0.25, 0.08),
                                      cardMetadataAt(testCase.line, 0.2, 0.95, 0.85, 0.24),
                                  }));
        EXPECT_EQ(metadata.collectorNumber, testCase.number) << testCase.line;
        EXPECT_EQ(metadata.setTotal, testCase.total) << testCase.line;
    }
    // The same rule must hold without places: EWEN is cut from the last line, and the 60 of the
    // hit points two lines above is not mistaken for the number.
    const auto text = parseCardText("Pikachu\nHP 60\nIllus. Atsuko Nishida\nEWEN157/165");
    EXPECT_EQ(text.collectorNumber, "157");
    EXPECT_EQ(text.setTotal, "165");
}

TEST(CardMetadataParserTest, EveryNumberFormTheCatalogPrintsIsRead)
{
    // A regulation mark's box read beside the digits, the marks promos print before their number, galleries and
    // vaults with their letters and no total read.
    const struct {
        const char* line;
        const char* number;
        const char* total;
    } numberFormCases[] = {
        {"H| 017/131", "017", "131"},  {"[1] 068/217", "068", "217"}, {"|G| 172/193", "172", "193"},
        {"TG12", "TG12", nullptr},     {"SV92", "SV92", nullptr},     {"W SM46", "SM46", nullptr},
        {"* SM124", "SM124", nullptr}, {"¥ XY121", "XY121", nullptr}, {"SMP EN SM191", "SM191", nullptr},
    };
    for (const auto& testCase : numberFormCases) {
        // The number may stand at the lower left or the lower right, and both must read alike. A
        // mark's box before it, as in "[1] 068/217", must not lend its 1 to the digits.
        for (const double centre : {0.16, 0.85}) {
            const auto metadata = parseCardObservations({
                cardMetadataAt("Pikachu", 0.25, 0.08),
                cardMetadataAt(testCase.line, centre, 0.954, 0.7, 0.2),
            });
            EXPECT_EQ(metadata.collectorNumber, testCase.number) << testCase.line;
            EXPECT_EQ(metadata.setTotal, testCase.total ? std::optional<std::string>(testCase.total) : std::nullopt)
                << testCase.line;
        }
    }
}

TEST(CardMetadataParserTest, EveryNumberAFooterLineHoldsIsKept)
{
    // Marks, stars and language codes read around a promo or holo number, and a regulation mark's letter or box
    // before the digits, glued or apart: none of them is a digit of the number.
    const struct {
        // A list, not a single line, because the last two cases give two readings of the same
        // printed line. They hold the same pair in both orders, so that confidence (0.82 against
        // 0.2) decides and not which reading came first.
        std::vector<OCRObservation> footer;
        const char* number;
        const char* total;
    } footerCases[] = {
        {{cardMetadataAt("SMP EN SM191 *", 0.2, 0.954, 0.7, 0.24)}, "SM191", nullptr},
        {{cardMetadataAt("W SM46 *", 0.16, 0.954, 0.7, 0.2)}, "SM46", nullptr},
        {{cardMetadataAt("* SM124", 0.16, 0.954, 0.7, 0.2)}, "SM124", nullptr},
        {{cardMetadataAt("1 | MEP EN 035 *", 0.2, 0.954, 0.7, 0.24)}, "035", nullptr},
        {{cardMetadataAt("HO7 *", 0.85, 0.954, 0.7, 0.1)}, "H07", nullptr},
        {{cardMetadataAt("I 017/131", 0.16, 0.954, 0.7, 0.2)}, "017", "131"},
        {{cardMetadataAt("I|017/131", 0.16, 0.954, 0.7, 0.2)}, "017", "131"},
        {{cardMetadataAt("H|017/131", 0.16, 0.954, 0.7, 0.2)}, "017", "131"},
        // A holo number's own letter over its lettered total stays.
        {{cardMetadataAt("H 7/H32", 0.85, 0.954, 0.7, 0.1)}, "H7", "H32"},
        // Two readings of one line: the confident one holds the number.
        {{cardMetadataAt("SMI179 *", 0.16, 0.954, 0.2, 0.2), cardMetadataAt("SM179 x", 0.16, 0.956, 0.82, 0.2)},
         "SM179",
         nullptr},
        {{cardMetadataAt("SM179 x", 0.16, 0.956, 0.82, 0.2), cardMetadataAt("SMI179 *", 0.16, 0.954, 0.2, 0.2)},
         "SM179",
         nullptr},
    };
    for (const auto& testCase : footerCases) {
        // A name alone is enough of a card for these cases; with no other figures about, any wrong
        // number must come from the footer itself.
        std::vector<OCRObservation> observations{cardMetadataAt("Pikachu", 0.25, 0.08)};
        observations.insert(observations.end(), testCase.footer.begin(), testCase.footer.end());
        // "I" is listed as a mark, so in "I 017/131" it is dropped and not read as a leading 1. In
        // "H 7/H32" the total carries the same letter, so there the H belongs to the number and
        // gives H7.
        const auto metadata = cardMetadataParser({"G", "H", "I"}, {"SVI", "SMP", "MEP"})
                                  .parse(OCRCardResult::fromObservations(std::move(observations)));
        // The footer was copied into the observations, not moved, so its text is still there for
        // the messages after the parse.
        const auto& line = testCase.footer.front().text;
        EXPECT_EQ(metadata.collectorNumber, testCase.number) << line;
        EXPECT_EQ(metadata.setTotal, testCase.total ? std::optional<std::string>(testCase.total) : std::nullopt)
            << line;
    }
}

TEST(CardMetadataParserTest, TheNumberAndSetCodeComeFromTheFooterNeverFromTheBodysDamage)
{
    // Each printing era's own footer under the same body, whose attack does 80 damage.
    const struct {
        // The footers keep the place and confidence each case needs, down to a speck 0.01 wide
        // read at 0.13. In "278/193" the number exceeds its total, which must be accepted.
        OCRObservation footer;
        std::optional<std::string> number;
        std::optional<std::string> total;
        std::optional<std::string> setCode;
    } footerCases[] = {
        {cardMetadataAt("TRI EN 002/102", 0.2, 0.96, 0.85, 0.24), "002", "102", "TRI"},
        {cardMetadataAt("SVI EN 085/198", 0.2, 0.96, 0.85, 0.24), "085", "198", "SVI"},
        {cardMetadataAt("PAL EN 278/193", 0.2, 0.96, 0.85, 0.24), "278", "193", "PAL"},
        {cardMetadataAt("TG05/TG30", 0.14, 0.96, 0.85, 0.14), "TG05", "TG30", std::nullopt},
        {cardMetadataAt("SWSH050", 0.12, 0.96, 0.85, 0.12), "SWSH050", std::nullopt, std::nullopt},
        {cardMetadataAt("85/102", 0.88, 0.84, 0.85, 0.1), "85", "102", std::nullopt},
        // A speck of a blurred footer read as a digit, unsurely: no number.
        {cardMetadataAt("5", 0.06, 0.95, 0.13, 0.01), std::nullopt, std::nullopt, std::nullopt},
        // Noise read as words and figures under the weakness line is prose, not a number and its total.
        {cardMetadataAt("2 NeSt Ske 6, Nu", 0.72, 0.805, 0.0, 0.11), std::nullopt, std::nullopt, std::nullopt},
        // The weakness's multiplier read alone past its marks is no set code.
        {cardMetadataAt("| x2", 0.3, 0.88, 0.85, 0.05), std::nullopt, std::nullopt, std::nullopt},
        // No footer read: the damage figure is no collector number.
        {cardMetadataAt("Illus. Mira Okada", 0.2, 0.84, 0.85, 0.24), std::nullopt, std::nullopt, std::nullopt},
    };
    // The damage "80" is read at 0.9, better than any of the footers, so the parser cannot just
    // take the most confident figure on the card.
    for (const auto& testCase : footerCases) {
        const auto metadata = cardMetadataParser({"G", "H"}, {"TRI", "SVI", "PAL"})
                                  .parse(OCRCardResult::fromObservations({
                                      cardMetadataAt("Purugly", 0.25, 0.08),
                                      cardMetadataAt("HP 100", 0.85, 0.08),
                                      cardMetadataAt("Scratch", 0.30, 0.58, 0.88, 0.2),
                                      cardMetadataAt("80", 0.88, 0.58, 0.9, 0.05),
                                      testCase.footer,
                                  }));
        EXPECT_EQ(metadata.collectorNumber, testCase.number) << testCase.footer.text;
        EXPECT_EQ(metadata.setTotal, testCase.total) << testCase.footer.text;
        // No stored footer and a footer without a code both count as no set code, which lets cases
        // such as "TG05/TG30" share one check with those where nothing was read.
        const auto setCode = metadata.energyFooter ? metadata.energyFooter->normalizedSetCode : std::nullopt;
        EXPECT_EQ(setCode, testCase.setCode) << testCase.footer.text;
    }
}

TEST(CardMetadataParserTest, AFooterWithoutCodeOrNumberIsNotStored)
{
    const auto metadata = parseCardObservations({cardMetadataAt("Pikachu", 0.25, 0.08)});
    // A footer that gave neither code nor number is left out, not stored empty, so a caller has to
    // test it before reading its members.
    EXPECT_FALSE(metadata.energyFooter);
    EXPECT_FALSE(metadata.collectorNumber);
}

// A card as hand-made lines where it prints them: its stage or class, name, hit points or kind, one attack or rule
// and its footer; and the facts it gives.
struct PrintedCardCase {
    std::string stage;
    std::string name;
    // Holds "HP 330" and the like, or the word "Trainer" for a card that has no hit points.
    std::string corner;
    // Mostly ends in a damage figure, a ready source of a false number if the parser strays out of
    // the footer.
    std::string body;
    std::string footer;
    std::optional<std::string> number;
    std::optional<std::string> total;
    // Empty when the footer prints no mark, as with "27/102"; the parser must then report none,
    // even where the body has a capital to offer.
    std::optional<std::string> mark;

    std::vector<OCRObservation> lines() const
    {
        // Name and corner share a row at about 0.07, and the rest follow downwards. The places
        // copy a printed card, so moving one could put its line in another region.
        return {cardMetadataAt(stage, 0.10, 0.03, 0.9, 0.1), cardMetadataAt(name, 0.30, 0.075, 0.92, 0.3),
                cardMetadataAt(corner, 0.82, 0.07, 0.9, 0.15), cardMetadataAt(body, 0.40, 0.62, 0.88, 0.5),
                cardMetadataAt(footer, 0.20, 0.955, 0.85, 0.3)};
    }
};

const std::vector<PrintedCardCase>& printedCardCases()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid
    // and both tests run the same cards.
    static const std::vector<PrintedCardCase> cases{
        // A logo stage is no name; the mark is the footer's, never the capital of a G-Max attack.
        {"VMAX", "Charizard VMAX", "HP 330", "G-Max Wildfire 300", "D 020/189", "020", "189", "D"},
        {"VSTAR", "Arceus VSTAR", "HP 280", "Trinity Nova 200", "F 123/172", "123", "172", "F"},
        // A lone mark or stroke before the digits is no leading one.
        {"Basic", "Bulbasaur", "HP 80", "Bind Down 10", "MEG EN I 017/132", "017", "132", "I"},
        {"Basic", "Grookey", "HP 70", "Branch Poke 10", "l 017/131", "017", "131", std::nullopt},
        // Names of several words, a point inside one, a logo glued to the last word.
        {"Basic", "Mr. Mime", "HP 80", "Psychic 30", "H PAR EN 068/182", "068", "182", "H"},
        {"Basic", "Teal Mask Ogerpon", "HP 110", "Myriad Leaf Shower 30", "H TWM EN 024/167", "024", "167", "H"},
        {"Basic", "Teal Mask Ogerponex", "HP 210", "Myriad Leaf Shower 30", "H SFA EN 012/064", "012", "064", "H"},
        {"Basic", "Farfetch'd", "HP 50", "Whirlwind 20", "27/102", "27", "102", std::nullopt},
        {"Basic", "Chi-Yu ex", "HP 190", "Jealously Singe 20", "G PAL EN 040/193", "040", "193", "G"},
        {"Basic", "Team Rocket's Mewtwo ex", "HP 280", "Erasure Ball 160", "I DRI EN 081/182", "081", "182", "I"},
        {"Supporter", "Lt. Surge's Strategy", "Trainer", "You may play only 1 Supporter card", "178/214", "178", "214",
         std::nullopt},
        {"Basic", "Pikachu", "HP 60", "Thunder Shock 30", "1/102", "1", "102", std::nullopt},
        {"Basic", "Pikachu", "HP 60", "Thunder Shock 30", "D SWSH095", "SWSH095", std::nullopt, "D"},
        {"Basic", "Pikachu", "HP 60", "Thunder Shock 30", "SV49/SV94", "SV49", "SV94", std::nullopt},
        {"Basic", "Pikachu", "HP 60", "Thunder Shock 30", "TG01/TG30", "TG01", "TG30", std::nullopt},
        {"Basic", "Pikachu", "HP 60", "Thunder Shock 30", "RC5/RC25", "RC5", "RC25", std::nullopt},
    };
    return cases;
}

void expectPrintedFacts(const ExtractedCardMetadata& metadata, const PrintedCardCase& card, std::string_view parse)
{
    const auto& footer = card.footer;
    // The name is both what is put on the card and what is expected back, so a glued "Ogerponex"
    // must be returned as it was read and not split.
    EXPECT_EQ(metadata.probableName, card.name) << parse << ": " << footer;
    EXPECT_EQ(metadata.collectorNumber, card.number) << parse << ": " << footer;
    EXPECT_EQ(metadata.setTotal, card.total) << parse << ": " << footer;
    // The mark is the same expectation for both lists of codes, so it must be found by its place
    // in the footer even when the catalog offers no marks to compare with.
    EXPECT_EQ(metadata.regulationMark, card.mark) << parse << ": " << footer;
}

// The catalog's marks, and none when the catalog cannot list them.
const std::vector<std::string> printedCardRegulationCodes[] = {{"D", "E", "F", "G", "H", "I"}, {}};

CardMetadataParser printedCardParser(std::vector<std::string> regulationCodes)
{
    // These are the set codes the table's footers print; a new card with another code needs it
    // added here.
    return cardMetadataParser(std::move(regulationCodes), {"PAR", "TWM", "SFA", "PAL", "DRI", "MEG"});
}

TEST(CardMetadataParserTest, APlacedCardGivesTheNameNumberAndMarkItPrints)
{
    // Runs every card twice, with the known marks and with an empty list. The messages name the
    // footer but not the list, so a failure seen twice for one card concerns both.
    for (const auto& regulationCodes : printedCardRegulationCodes) {
        for (const auto& card : printedCardCases()) {
            expectPrintedFacts(printedCardParser(regulationCodes).parse(OCRCardResult::fromObservations(card.lines())),
                               card, "placed");
        }
    }
}

// The text of a stored or retried scan is its lines in reading order, without their places.
TEST(CardMetadataParserTest, ACardsTextGivesTheNameNumberAndMarkItsPlacedReadingGives)
{
    for (const auto& regulationCodes : printedCardRegulationCodes) {
        // One parser serves all the cards of a round and is const, so a card's result must not
        // depend on the ones before it.
        const auto parser = printedCardParser(regulationCodes);
        for (const auto& card : printedCardCases()) {
            // The text is the parser's own raw text, not a string written by hand, so a line lost
            // or put out of order in the placed reading would also show up in the second parse.
            const auto placed = parser.parse(OCRCardResult::fromObservations(card.lines()));
            expectPrintedFacts(parser.parse(OCRCardResult{.combinedText = placed.rawText}), card, "text");
        }
    }
}

TEST(CardMetadataParserTest, PlainTextIsReadLineByLine)
{
    // A carriage return and a blank line are mixed in on purpose: the first must not cling to the
    // damage "30", and the second must not become an attack.
    const auto metadata =
        parseCardText("Basic\nPikachu\nHP 60\nThunder Shock 30\r\nQuick Attack\n\nweakness Fighting x2\n"
                      "G\nIllus. Atsuko Nishida\nSVI EN 045/198");
    EXPECT_EQ(metadata.cardFamily, CardFamily::pokemon);
    EXPECT_FALSE(metadata.cardClass);
    EXPECT_EQ(metadata.probableName, "Pikachu");
    EXPECT_EQ(metadata.hp, 60);
    EXPECT_EQ(metadata.stage, "Basic");
    EXPECT_EQ(metadata.collectorNumber, "045");
    EXPECT_EQ(metadata.setTotal, "198");
    EXPECT_EQ(metadata.regulationMark, "G");
    EXPECT_EQ(metadata.illustrator, "Atsuko Nishida");
    ASSERT_TRUE(metadata.energyFooter);
    EXPECT_EQ(metadata.energyFooter->normalizedSetCode, "SVI");
    EXPECT_EQ(metadata.energyFooter->collectorNumber, "045");
    // Without observations the confidence can come only from the footer's own reading. The
    // fallback of -1 makes a missing value fail instead of matching a footer confidence of 0.
    EXPECT_DOUBLE_EQ(metadata.collectorConfidence.value_or(-1), metadata.energyFooter->collectorConfidence);
    // Every line that could be a move name counts, the name line included; only inline damage is kept.
    EXPECT_EQ(metadata.attackNames, (std::vector<std::string>{"Pikachu", "Thunder Shock", "Quick Attack"}));
    ASSERT_EQ(metadata.attacks.size(), 3U);
    EXPECT_EQ(metadata.attacks[1].damage, "30");
    EXPECT_FALSE(metadata.attacks[0].damage || metadata.attacks[2].damage || metadata.attacks[1].confidence);
    EXPECT_TRUE(metadata.abilities.empty());
    // The text does hold "Fighting x2" on a line of its own, yet this route leaves these facts
    // empty.
    EXPECT_FALSE(metadata.weakness || metadata.resistance || metadata.retreatCost);
    // Confidences belong to observations, and plain text has none, so a found value without a
    // confidence is normal here and callers must not treat it as an error.
    EXPECT_FALSE(metadata.nameConfidence || metadata.classConfidence || metadata.hpConfidence ||
                 metadata.stageConfidence);
    EXPECT_EQ(metadata.rawText.substr(0, 6), "Basic\n");
}

TEST(CardMetadataParserTest, PlainTextNamingAnEnergyClassStoresEnergyEvidence)
{
    // The class word is below the four title lines, so the title evidence sees no energy.
    const auto metadata = parseCardText("Turbo\nAttach this card\nto a Pokemon\nin play\nSpecial Energy");
    // The class word on the fifth line leads the way: it gives the class, the class gives the
    // family, and the stored evidence is then set to agree with it, at medium strength and 0.6, so
    // that the two do not contradict each other.
    EXPECT_EQ(metadata.cardClass, CardClass::specialEnergy);
    EXPECT_EQ(metadata.cardFamily, CardFamily::energy);
    EXPECT_FALSE(metadata.stage);
    ASSERT_TRUE(metadata.energyCategory);
    EXPECT_EQ(metadata.energyCategory->strength, EnergyCategoryStrength::medium);
    EXPECT_EQ(metadata.energyCategory->inferredSupertype, CardFamily::energy);
    EXPECT_DOUBLE_EQ(metadata.energyCategory->supertypeConfidence, 0.6);
}

TEST(CardMetadataParserTest, EmptyTextGivesAnEmptyUnknownCard)
{
    // Without a single line the parse must still return a result: unknown family, empty optionals
    // and no attacks, not a failure.
    const auto metadata = parseCardText("");
    EXPECT_EQ(metadata.cardFamily, CardFamily::unknown);
    EXPECT_FALSE(metadata.probableName || metadata.cardClass || metadata.collectorNumber || metadata.setTotal ||
                 metadata.hp || metadata.stage || metadata.regulationMark || metadata.illustrator ||
                 metadata.editionHint || metadata.collectorConfidence || metadata.energyFooter);
    EXPECT_TRUE(metadata.attacks.empty());
    EXPECT_EQ(metadata.rawText, "");
}

} // namespace
} // namespace tessavane
