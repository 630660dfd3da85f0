/*
 * Checks how one catalog row is weighed against what was read from a card. Collecting evidence
 * yields components, each a weight and a value, and a list of reasons; the weighted score is the
 * weighted average of the values, and the confidence is that score after factors and caps for
 * particular contradictions. Most tests start from a matching Pikachu row and scan, alter one
 * field and look at the component, reason or factor that changes. The name matching behind attacks
 * and abilities is also tested directly.
 */
#include "services/recognition/candidates/candidate_ranking_evidence.h"
#include "services/recognition/candidates/move_name_match.h"
#include "services/recognition/candidates/set_151_rows.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

using Reason = RecognitionReason;
using Reasons = std::vector<RecognitionReason>;

using testing::set151PikachuScan;

// The row bears a regulation mark, yet it adds nothing until a scan reads one: full agreement with
// the standard scan below lists no regulation reason.
RecognitionCatalogRow evidencePikachuRow()
{
    auto row = testing::set151Row("sv3pt5-25", "Pikachu", "025");
    row.regulationCode = "G";
    return row;
}

// The weights are derived from the same scan that is compared, so a field's reading confidence and
// the absence of other fields can change what it counts.
CandidateRankingEvidence evidenceFor(const RecognitionCatalogRow& row, const ExtractedCardMetadata& metadata)
{
    return CandidateRankingEvidence::collect(row, CandidateRankingScan(metadata), RankingWeights::adaptive(metadata));
}

// Pass the scan the evidence was collected from: the confidence looks at the scan again, besides
// the collected components.
double evidenceConfidence(const CandidateRankingEvidence& evidence, const ExtractedCardMetadata& metadata)
{
    return evidence.confidence(CandidateRankingScan(metadata));
}

TEST(CandidateRankingEvidenceTest, AgreementOnEveryFieldReadGivesScoreAndConfidenceOne)
{
    const auto evidence = evidenceFor(evidencePikachuRow(), set151PikachuScan());
    // With every value at 1 the weighted average is 1 whatever the weights, so this holds even if
    // the scan's confidences scale them.
    EXPECT_DOUBLE_EQ(evidence.weightedScore(), 1.0);
    EXPECT_DOUBLE_EQ(evidenceConfidence(evidence, set151PikachuScan()), 1.0);
    EXPECT_EQ(evidence.reasons, (Reasons{Reason::nameExact, Reason::cardFamilyMatch, Reason::collectorExact,
                                         Reason::setTotalMatch, Reason::hpMatch, Reason::stageMatch}));
    EXPECT_DOUBLE_EQ(evidence.collectorScore, 1);
    EXPECT_DOUBLE_EQ(evidence.setScore, 1);
    EXPECT_DOUBLE_EQ(evidence.hpScore, 1);
    EXPECT_DOUBLE_EQ(evidence.stageScore, 1);
}

TEST(CandidateRankingEvidenceTest, NothingUsableGivesZero)
{
    // With no component the total weight is zero; score and confidence must then be 0, not the
    // result of a division by zero.
    const ExtractedCardMetadata empty;
    const auto evidence = evidenceFor(evidencePikachuRow(), empty);
    EXPECT_TRUE(evidence.components.empty());
    EXPECT_DOUBLE_EQ(evidence.weightedScore(), 0);
    EXPECT_DOUBLE_EQ(evidenceConfidence(evidence, empty), 0);
}

TEST(CandidateRankingEvidenceTest, ANameAloneScoresItsSimilarityWhateverItsWeight)
{
    auto row = evidencePikachuRow();
    // Four letters added to seven make a similarity of 7/11, about 0.636. The low reading
    // confidence shrinks the name's weight, but with a single component the weight cancels out of
    // the average. The similarity is too low to earn a name reason.
    row.name = "Pikachuxxxx";
    const ExtractedCardMetadata scan{.probableName = "Pikachu", .nameConfidence = 0.1};
    const auto evidence = evidenceFor(row, scan);
    ASSERT_EQ(evidence.components.size(), 1u);
    EXPECT_NEAR(evidence.weightedScore(), 7.0 / 11.0, 1e-9);
    EXPECT_TRUE(evidence.reasons.empty());
}

TEST(CandidateRankingEvidenceTest, ARowWithoutCollectorNumberIsAMismatchWithTheFullWeight)
{
    auto row = evidencePikachuRow();
    row.collectorNumber.reset();
    auto scan = set151PikachuScan();
    // Full confidence in every field leaves the weights unscaled, so the sums below can be written
    // with the plain numbers.
    scan.nameConfidence = 1.0;
    scan.hpConfidence = 1.0;
    scan.collectorConfidence = 1.0;
    scan.stageConfidence = 1.0;
    const auto evidence = evidenceFor(row, scan);
    // The collector number is component 1 but reason 2, because the family match between name and
    // number adds a reason without a component.
    EXPECT_DOUBLE_EQ(evidence.components[1].weight, 0.36);
    EXPECT_DOUBLE_EQ(evidence.components[1].value, 0);
    EXPECT_EQ(evidence.reasons[2], Reason::collectorMismatch);
    EXPECT_DOUBLE_EQ(evidence.collectorScore, 0);
    // The missing number keeps its 0.36 in the divisor and adds nothing above it: 0.55 / 0.91,
    // about 0.604. Dropping the component instead would give this row a perfect score.
    EXPECT_NEAR(evidence.weightedScore(), (0.22 + 0.16 + 0.12 + 0.05) / (0.36 + 0.22 + 0.16 + 0.12 + 0.05), 1e-12);
    // The factor 0.55 is the penalty for the mismatched number and equals the sum of the other
    // weights only by coincidence. It brings 0.604 down to about 0.332.
    EXPECT_DOUBLE_EQ(evidenceConfidence(evidence, scan), 0.55 * evidence.weightedScore());
}

TEST(CandidateRankingEvidenceTest, CloseCollectorNumberCountsSeventyPercent)
{
    auto row = evidencePikachuRow();
    // Only the last digit differs from the number read, which gives partial credit instead of a
    // mismatch.
    row.collectorNumber = "TG128";
    auto scan = set151PikachuScan();
    scan.collectorNumber = "TG123";
    const auto evidence = evidenceFor(row, scan);
    EXPECT_EQ(evidence.reasons[2], Reason::collectorClose);
    EXPECT_DOUBLE_EQ(evidence.collectorScore, 0.7);
}

// A reading confidence, possibly absent, and the factor by which it should multiply the name's
// base weight of 0.34.
struct EvidenceNameConfidenceCase {
    std::optional<double> confidence;
    double factor;
};

class CandidateRankingNameConfidenceTest : public ::testing::TestWithParam<EvidenceNameConfidenceCase> {};

// A matching name against a contradicted regulation mark (weight 0.03, never scaled) shows the name's weight.
TEST_P(CandidateRankingNameConfidenceTest, ScalesTheNameWeight)
{
    auto row = evidencePikachuRow();
    row.regulationCode = "H";
    const ExtractedCardMetadata scan{.probableName = "Pikachu",
                                     .cardFamily = CardFamily::pokemon,
                                     .regulationMark = "g",
                                     .nameConfidence = GetParam().confidence};
    const auto evidence = evidenceFor(row, scan);
    // For a confidence of 0.6 the factor is 0.8: the name weighs 0.272 and the score is 0.272 /
    // 0.302, about 0.901. The contradicted mark adds 0.03 to the divisor alone, which keeps the
    // name's weight from cancelling out.
    const double nameWeight = 0.34 * GetParam().factor;
    EXPECT_NEAR(evidence.weightedScore(), nameWeight / (nameWeight + 0.03), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Confidences, CandidateRankingNameConfidenceTest,
                         ::testing::Values(EvidenceNameConfidenceCase{1.4, 1.0}, EvidenceNameConfidenceCase{-0.2, 0.5},
                                           EvidenceNameConfidenceCase{std::nullopt, 0.875},
                                           EvidenceNameConfidenceCase{0.6, 0.8}));

TEST(CandidateRankingEvidenceTest, RegulationMarkIgnoresLetterCase)
{
    const ExtractedCardMetadata scan{.regulationMark = "g"};
    const auto evidence = evidenceFor(evidencePikachuRow(), scan);
    EXPECT_EQ(evidence.reasons, Reasons{Reason::regulationMatch});
    EXPECT_DOUBLE_EQ(evidence.regulationScore, 1);
}

// Older printings print no mark. Beside a mark read they agree no better than the printing whose mark was misread,
// and worse than the one bearing it.
TEST(CandidateRankingEvidenceTest, ARowPrintingNoRegulationMarkDisagreesWithAMarkRead)
{
    auto older = evidencePikachuRow();
    older.regulationCode.reset();
    auto misread = evidencePikachuRow();
    misread.regulationCode = "F";
    const ExtractedCardMetadata scan{
        .probableName = "Pikachu", .cardFamily = CardFamily::pokemon, .regulationMark = "G"};
    const auto olderEvidence = evidenceFor(older, scan);
    // The missing mark has to enter as a component of value 0. If it were skipped, the exact name
    // alone would give the older row a score of 1, level with the row that bears the mark.
    EXPECT_DOUBLE_EQ(olderEvidence.weightedScore(), evidenceFor(misread, scan).weightedScore());
    EXPECT_LT(olderEvidence.weightedScore(), evidenceFor(evidencePikachuRow(), scan).weightedScore());
    EXPECT_DOUBLE_EQ(olderEvidence.regulationScore, 0);
}

TEST(CandidateRankingEvidenceTest, AttackNamesMatchWithinEighteenPercentOfTheLongerName)
{
    // One wrong letter in 13 is about 8 percent and passes; the two wrong letters in the 10 of
    // "Gnow Slesh" are 20 percent and fail. Case and the hyphen do not count as differences.
    EXPECT_TRUE(attackNameFound("Electro Blasr", {"Quick Attack", "Electro Blast"}));
    EXPECT_TRUE(attackNameFound("THUNDER-SHOCK", {"Thunder Shock"}));
    EXPECT_FALSE(attackNameFound("Gnow Slesh", {"Gnaw Slash"}));
    // Neither side holds a letter or digit, and two names with nothing to compare must not count
    // as equal.
    EXPECT_FALSE(attackNameFound("!!", {"??"}));
    // The first letters cut off at the line's edge: what is left ends the name, from inside its first word.
    EXPECT_TRUE(attackNameFound("ny Charge", {"Zap Kick", "Tiny Charge"}));
    EXPECT_TRUE(attackNameFound("y Cyclone", {"Energy Cyclone"}));
    // A read beginning at a word of the name, or a whole name ending another, is a move of its own.
    EXPECT_FALSE(attackNameFound("Charge", {"Tiny Charge"}));
    EXPECT_FALSE(attackNameFound("Counter", {"Encounter"}));
    // Sharing the last word is not enough: the "ny" left before it does not end "Thunder".
    EXPECT_FALSE(attackNameFound("ny Charge", {"Thunder Charge"}));

    auto row = evidencePikachuRow();
    row.attackNames = {"Electro Blast", "Quick Attack"};
    ExtractedCardMetadata scan{.cardFamily = CardFamily::pokemon, .attackNames = {"Electro Blasr", "Iron Tail"}};
    const auto evidence = evidenceFor(row, scan);
    EXPECT_EQ(evidence.reasons, (Reasons{Reason::cardFamilyMatch, Reason::attackMatch}));
    // One of the two attacks read is found, hence 1/2. The family match brings a reason but no
    // component, so the weighted score is the same 0.5.
    EXPECT_DOUBLE_EQ(evidence.textScore, 0.5);
    EXPECT_DOUBLE_EQ(evidence.weightedScore(), 0.5);
}

TEST(CandidateRankingEvidenceTest, AMoveMisreadStandsForTheCatalogsMovesTheRankingCountsItAs)
{
    std::vector<CatalogMoveName> catalog;
    // Several names lie close together on purpose (Growl and Growth, Tackle and Tickle, Solar Beam
    // and Solar Beams), so a misread has to pick the nearer one. "Tackie" is one letter from
    // Tackle and two from Tickle.
    for (const char* name : {"Psybeam", "Psyshock", "Growl", "Growth", "Tackle", "Tickle", "Iron Tail", "Bite",
                             "Solar Beam", "Solar Beams"}) {
        catalog.push_back({name, TextNormalizer::folded(name)});
    }
    struct Case {
        const char* read;
        std::vector<std::string> named;
    };
    for (const Case& c : std::vector<Case>{
             {"Peybeam", {"Psybeam"}},
             {"Grow!", {"Growl"}},
             {"Tackie", {"Tackle"}},
             {"LO Tron Tail", {"Iron Tail"}},
             {"Solar Beam", {"Solar Beam", "Solar Beams"}},
             {"Solar Bean", {"Solar Beam"}},
             // Four letters leave no letter to misread, and stray lines name nothing.
             {"Kite", {}},
             {"me eee mend", {}},
             {"", {}},
         }) {
        // The last argument limits how many moves are returned. "Solar Beam" names itself and the
        // plural one letter away, while "Solar Bean" is already two letters from the plural and
        // names only the singular.
        EXPECT_EQ(catalogMovesNamedBy(c.read, catalog, 2), c.named) << c.read;
        for (const auto& named : c.named) {
            // Whatever the catalog search names must also be found by the matching used for
            // ranking, or the two would disagree about the same read.
            EXPECT_TRUE(attackNameFound(c.read, {named})) << c.read << " as " << named;
        }
    }
    // With room for one name, the exact one is kept.
    EXPECT_EQ(catalogMovesNamedBy("Solar Beam", catalog, 1), std::vector<std::string>{"Solar Beam"});
}

TEST(CandidateRankingEvidenceTest, AnAbilityReadIsAMoveOfTheRowItsBadgeMisreadOrNot)
{
    auto row = evidencePikachuRow();
    row.attackNames = {"Solar Beam"};
    row.abilityNames = {"Quick Charge"};
    const std::pair<const char*, bool> moves[] = {
        {"Quick Charge", true},
        // The badge read a mark or two off, or as a word of any letters.
        {"Avility Quick Charge", true},
        {"bility Quick Charge", true},
        {"cnet) Quick Charge", true},
        // Another move, and an attack's own name before another word, are not the ability.
        {"Quick Attack", false},
        {"Agility Solar", false},
    };
    for (const auto& [read, found] : moves) {
        EXPECT_EQ(moveNameFound(read, row), found) << read;
        // None of the reads matches the row's attack, so each true result above comes from the
        // ability names.
        EXPECT_FALSE(attackNameFound(read, row.attackNames)) << read;
    }
    EXPECT_EQ(moveReadPastABadge("Abitity Calm Mind"), "Calm Mind");
    // "Agility" is one letter from "Ability", just as "Abitity" is, but it is not taken for a
    // badge. The result is then nullopt, which tells "no badge found" from a stripped name.
    EXPECT_EQ(moveReadPastABadge("Agility Calm Mind"), std::nullopt);
    EXPECT_EQ(moveReadPastABadge("Quick Attack"), std::nullopt);

    // Of two printings sharing the attack read, the one carrying the ability read beside it agrees with more.
    auto plain = row;
    plain.abilityNames.clear();
    ExtractedCardMetadata scan{.cardFamily = CardFamily::pokemon,
                               .attackNames = {"Solar Beam", "Abitity Quick Charge"}};
    EXPECT_DOUBLE_EQ(evidenceFor(row, scan).textScore, 1);
    // Without the ability this printing carries one of the two moves read, so its share falls from
    // 1 to 0.5.
    EXPECT_DOUBLE_EQ(evidenceFor(plain, scan).textScore, 0.5);
    scan.attackNames = {"Solar Beam"};
    // An ability read into its own field counts in the same share as one read among the attacks,
    // so both scores stay as they were.
    scan.abilities = {{.name = "Quick Charge"}};
    EXPECT_DOUBLE_EQ(evidenceFor(row, scan).textScore, 1);
    EXPECT_DOUBLE_EQ(evidenceFor(plain, scan).textScore, 0.5);
}

TEST(CandidateRankingEvidenceTest, AttacksReadThatTheRowDoesNotPrintCountAgainstIt)
{
    const ExtractedCardMetadata scan{.cardFamily = CardFamily::pokemon, .attackNames = {"Hydro Pump"}};
    auto row = evidencePikachuRow();
    row.attackNames = {"Double Kick"};
    const auto evidence = evidenceFor(row, scan);
    EXPECT_EQ(evidence.reasons, Reasons{Reason::cardFamilyMatch});
    ASSERT_EQ(evidence.components.size(), 1u);
    // The unmatched attack keeps its full adaptive weight with value 0. It gives no mismatch
    // reason, so the component is where the disagreement shows.
    EXPECT_DOUBLE_EQ(evidence.components[0].weight, RankingWeights::adaptive(scan).attacks);
    EXPECT_DOUBLE_EQ(evidence.components[0].value, 0);
    EXPECT_DOUBLE_EQ(evidence.textScore, 0);

    // A row carrying no attacks at all (a trainer kit's Pokémon the catalog lists without them, an energy, a
    // trainer) does not carry the one read either, and disagrees as a Pokémon printing others does.
    for (const auto& [supertype, name] :
         {std::pair{"Pokémon", "Pikachu"}, std::pair{"Energy", "Metal Energy"}, std::pair{"Trainer", "Potion"}}) {
        auto other = evidencePikachuRow();
        other.supertype = supertype;
        other.name = name;
        other.attackNames.clear();
        other.tcgTypeNames.clear();
        const auto otherEvidence = evidenceFor(other, scan);
        // The energy and trainer rows also differ in family from the scan, yet the attacks remain
        // the only component; the family does not enter the average here.
        ASSERT_EQ(otherEvidence.components.size(), 1u) << supertype;
        EXPECT_DOUBLE_EQ(otherEvidence.components[0].weight, RankingWeights::adaptive(scan).attacks) << supertype;
        EXPECT_DOUBLE_EQ(otherEvidence.components[0].value, 0) << supertype;
    }
}

TEST(CandidateRankingEvidenceTest, StageWithoutCanonicalReadingAddsNothing)
{
    auto scan = set151PikachuScan();
    scan.stage = "Stage 1";
    EXPECT_EQ(evidenceFor(evidencePikachuRow(), scan).reasons.back(), Reason::stageMismatch);
    // This value is treated as no stage reading at all, not as a contradiction. The stage then
    // adds neither reason nor component, which leaves name, number, set total and hit points: four
    // components, with the hit points' reason last.
    scan.stage = "VMAX";
    const auto evidence = evidenceFor(evidencePikachuRow(), scan);
    EXPECT_EQ(evidence.reasons.back(), Reason::hpMatch);
    EXPECT_EQ(evidence.components.size(), 4u);
}

TEST(CandidateRankingEvidenceTest, StrongEnergyTitleAgainstAnotherFamilyCutsTheConfidence)
{
    const ExtractedCardMetadata scan{.probableName = "Pikachu",
                                     .energyCategory =
                                         EnergyCategoryEvidence{.inferredSupertype = CardFamily::energy,
                                                                .strength = EnergyCategoryStrength::strong}};
    const auto evidence = evidenceFor(evidencePikachuRow(), scan);
    EXPECT_EQ(evidence.reasons, (Reasons{Reason::nameExact, Reason::cardClassMismatch}));
    // Component 0 is the exactly matching name. The contradicted class outweighs it with 0.55 at
    // value 0, and the confidence then falls to 0.12 of the score that is left, so a right name
    // cannot rescue a card of the wrong family.
    EXPECT_DOUBLE_EQ(evidence.components[1].weight, 0.55);
    EXPECT_DOUBLE_EQ(evidence.components[1].value, 0);
    EXPECT_NEAR(evidenceConfidence(evidence, scan), 0.12 * evidence.weightedScore(), 1e-12);
}

TEST(CandidateRankingEvidenceTest, CardClassOfAnotherFamilyIsAMismatch)
{
    ExtractedCardMetadata scan{.cardClass = CardClass::supporter};
    auto evidence = evidenceFor(evidencePikachuRow(), scan);
    EXPECT_EQ(evidence.reasons, Reasons{Reason::cardClassMismatch});
    // The class is the only thing read and it disagrees, so the score is 0 and no factor can raise
    // the confidence above it.
    EXPECT_NEAR(evidenceConfidence(evidence, scan), 0, 1e-12);

    auto trainer = evidencePikachuRow();
    trainer.supertype = "Trainer";
    trainer.primarySubtype = "Supporter";
    evidence = evidenceFor(trainer, scan);
    // The scan states no family; the supporter class implies it, which is why a family match
    // appears beside the class match.
    EXPECT_EQ(evidence.reasons, (Reasons{Reason::cardFamilyMatch, Reason::cardClassMatch}));
}

// A footer whose code was mapped to the set of the Pikachu row. The two arguments are kept apart
// because the tests vary how sure the mapping is and how sure the reading is.
EnergyFooterMetadata evidenceMappedFooter(double mappingConfidence, double confidence)
{
    EnergyFooterMetadata footer;
    footer.rawSetCode = "MEW";
    footer.normalizedSetCode = "MEW";
    footer.mappedSetID = "sv3pt5";
    footer.mappingConfidence = mappingConfidence;
    footer.confidence = confidence;
    return footer;
}

TEST(CandidateRankingEvidenceTest, SetCodeMatchesTheMappedSetOrTheProviderSet)
{
    auto scan = set151PikachuScan();
    scan.energyFooter = evidenceMappedFooter(0.5, 0.5);
    auto evidence = evidenceFor(evidencePikachuRow(), scan);
    EXPECT_EQ(evidence.reasons.back(), Reason::setCodeMatch);
    EXPECT_DOUBLE_EQ(evidence.setCodeScore, 1);

    auto providerRow = evidencePikachuRow();
    providerRow.setID = SetID("mew-151");
    // The row's own set identifier no longer matches, so the provider's has to. Spaces, the hyphen
    // and letter case are ignored: " sv-3pt5 " equals "SV3PT5".
    providerRow.providerSetID = " sv-3pt5 ";
    scan.energyFooter->mappedSetID = "SV3PT5";
    EXPECT_EQ(evidenceFor(providerRow, scan).reasons.back(), Reason::setCodeMatch);

    auto codeRow = evidencePikachuRow();
    codeRow.setAbbreviation = "m.e.w";
    // With no mapped set left, the printed code itself is compared with the row's abbreviation,
    // where dots and case do not count either.
    scan.energyFooter->mappedSetID.reset();
    EXPECT_EQ(evidenceFor(codeRow, scan).reasons.back(), Reason::setCodeMatch);
}

// The two footer confidences and the factor they should leave on the weighted score when the set
// code disagrees; a smaller factor is a harder penalty.
struct EvidenceSetCodeMismatchCase {
    double mappingConfidence;
    double confidence;
    double factor;
};

class CandidateRankingSetCodeMismatchTest : public ::testing::TestWithParam<EvidenceSetCodeMismatchCase> {};

TEST_P(CandidateRankingSetCodeMismatchTest, LowersTheConfidenceByHowSurelyTheFooterWasMapped)
{
    auto row = evidencePikachuRow();
    // The footer maps to another set than this one, so the set code is contradicted while the rest
    // of the scan is unchanged.
    row.setID = SetID("sv1");
    auto scan = set151PikachuScan();
    scan.energyFooter = evidenceMappedFooter(GetParam().mappingConfidence, GetParam().confidence);
    const auto evidence = evidenceFor(row, scan);
    EXPECT_EQ(evidence.reasons.back(), Reason::setCodeMismatch);
    EXPECT_NEAR(evidenceConfidence(evidence, scan), GetParam().factor * evidence.weightedScore(), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Footers, CandidateRankingSetCodeMismatchTest,
                         ::testing::Values(EvidenceSetCodeMismatchCase{0.9, 0.44, 0.9},
                                           EvidenceSetCodeMismatchCase{0.85, 0.7, 0.18},
                                           EvidenceSetCodeMismatchCase{0.5, 0.55, 0.55},
                                           EvidenceSetCodeMismatchCase{0.7, 0.5, 0.55},
                                           EvidenceSetCodeMismatchCase{0.6, 0.5, 0.9}));

TEST(CandidateRankingEvidenceTest, GenericTitleCapsTheConfidenceUnlessThePrintingIsKnown)
{
    auto row = evidencePikachuRow();
    row.name = "Energy";
    ExtractedCardMetadata scan{.probableName = "Energy", .collectorNumber = "025"};
    auto evidence = evidenceFor(row, scan);
    EXPECT_EQ(evidence.reasons, Reasons{Reason::collectorExact});
    // The names are identical, yet a bare "Energy" fits too many cards to count: no name score, no
    // name reason, and a confidence of 0.34 despite the exact number.
    EXPECT_DOUBLE_EQ(evidence.nameScore, 0);
    EXPECT_DOUBLE_EQ(evidenceConfidence(evidence, scan), 0.34);

    scan.energyFooter = evidenceMappedFooter(0.5, 0.5);
    evidence = evidenceFor(row, scan);
    EXPECT_EQ(evidence.reasons, (Reasons{Reason::collectorExact, Reason::setCodeMatch}));
    // Number and set code together identify the printing, so the low cap no longer applies
    // although the title is as generic as before.
    EXPECT_DOUBLE_EQ(evidenceConfidence(evidence, scan), 0.96);
}

TEST(CandidateRankingEvidenceTest, ReadEnergyTypeAgainstTheRowTypes)
{
    auto row = evidencePikachuRow();
    row.name = "Lightning Energy";
    row.supertype = "Energy";
    ExtractedCardMetadata scan{
        .probableName = "Lightning Energy",
        .cardFamily = CardFamily::energy,
        .detectedType = DetectedTypeClassification{.type = PokemonTypeClassification::electric, .confidence = 0.8}};
    auto evidence = evidenceFor(row, scan);
    EXPECT_EQ(evidence.reasons,
              (Reasons{Reason::nameExact, Reason::cardFamilyMatch, Reason::typeMatch, Reason::typeSymbolMatch}));
    EXPECT_DOUBLE_EQ(evidence.typeScore, 1);

    // The name still says Lightning, but the listed type decides: Fire contradicts the electric
    // symbol, and the confidence keeps 0.72 of the score.
    row.tcgTypeNames = {"Fire"};
    evidence = evidenceFor(row, scan);
    EXPECT_EQ(evidence.reasons.back(), Reason::typeMismatch);
    EXPECT_NEAR(evidenceConfidence(evidence, scan), 0.72 * evidence.weightedScore(), 1e-12);

    // Catalogs give basic energies no type: the one their name denotes stands in.
    row.tcgTypeNames.clear();
    evidence = evidenceFor(row, scan);
    EXPECT_EQ(evidence.reasons.back(), Reason::typeSymbolMatch);
    EXPECT_DOUBLE_EQ(evidence.typeScore, 1);
    // The types are still empty here, so the name supplies Water, which contradicts the symbol
    // read.
    row.name = "Water Energy";
    EXPECT_EQ(evidenceFor(row, scan).reasons.back(), Reason::typeMismatch);

    // A special energy's name denotes no type, and a Pokémon without types has none to offer.
    for (const auto& [name, supertype] : {std::pair{"Jet Energy", "Energy"}, std::pair{"Pikachu", "Pokémon"}}) {
        row.name = name;
        row.supertype = supertype;
        // The row's type list is still the one cleared above. Both type reasons are counted
        // because the rule is silence: an unknown type must neither support the row nor speak
        // against it.
        const auto reasons = evidenceFor(row, scan).reasons;
        EXPECT_EQ(std::count(reasons.begin(), reasons.end(), Reason::typeMatch), 0) << name;
        EXPECT_EQ(std::count(reasons.begin(), reasons.end(), Reason::typeMismatch), 0) << name;
    }
}

} // namespace
} // namespace tessavane
