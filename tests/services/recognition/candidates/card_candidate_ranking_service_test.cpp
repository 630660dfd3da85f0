#include "services/recognition/candidates/card_candidate_ranking_service.h"
#include "services/recognition/candidates/recognition_score_fusion_service.h"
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

RecognitionCatalogRow rankingServiceRow(const std::string& id, const std::string& name, const std::string& number)
{
    auto row = testing::set151Row(id, name, number);
    row.seriesName = "Scarlet & Violet";
    row.largeImageURL = "https://assets.tcgdex.net/en/sv/sv3pt5/25/high.webp";
    return row;
}

// A candidate with chosen scores, everything else as the ranking builds it.
CardRecognitionCandidate rankingServiceCandidate(const std::string& id, double score, double confidence,
                                                 Reasons reasons = {})
{
    const CardCandidateRankingService ranking;
    auto candidate =
        ranking.score(rankingServiceRow(id, "Pikachu", "025"), set151PikachuScan(), RankingWeights::standard());
    candidate.score = score;
    candidate.metadataScore = score;
    candidate.finalScore = score;
    candidate.confidence = confidence;
    candidate.reasons = std::move(reasons);
    return candidate;
}

TEST(CardCandidateRankingServiceTest, ScoringBuildsTheCandidateFromTheRow)
{
    const CardCandidateRankingService ranking;
    auto row = rankingServiceRow("sv3pt5-25", "Pikachu", "025");
    row.hp = 70;
    const auto candidate = ranking.score(row, set151PikachuScan(), RankingWeights::standard());

    EXPECT_EQ(candidate.cardID, CardID("sv3pt5-25"));
    EXPECT_EQ(candidate.cardName, "Pikachu");
    EXPECT_EQ(candidate.setName, "151");
    EXPECT_EQ(candidate.seriesName, "Scarlet & Violet");
    EXPECT_EQ(candidate.collectorNumber, "025");
    EXPECT_EQ(candidate.smallImageURL, row.largeImageURL);
    const double score = (0.22 + 0.36 + 0.16 + 0.05) / (0.22 + 0.36 + 0.16 + 0.12 + 0.05);
    EXPECT_NEAR(candidate.score, score, 1e-12);
    EXPECT_EQ(candidate.metadataScore, candidate.score);
    EXPECT_EQ(candidate.finalScore, candidate.score);
    EXPECT_NEAR(candidate.confidence, 0.92 * score, 1e-12);
    EXPECT_EQ(candidate.reasons, (Reasons{Reason::nameExact, Reason::cardFamilyMatch, Reason::collectorExact,
                                          Reason::setTotalMatch, Reason::hpMismatch, Reason::stageMatch}));
    EXPECT_DOUBLE_EQ(candidate.nameScore, 1);
    EXPECT_DOUBLE_EQ(candidate.collectorNumberScore, 1);
    EXPECT_DOUBLE_EQ(candidate.hpScore, 0);
    EXPECT_DOUBLE_EQ(candidate.stageScore, 1);
    EXPECT_EQ(candidate.visualAvailability, VisualMatchAvailability::unavailable);
    EXPECT_FALSE(candidate.visualScore);
    EXPECT_TRUE(candidate.discoverySources.empty());
    EXPECT_EQ(candidate.catalogSupertype, "Pokémon");
    EXPECT_EQ(candidate.primaryTypeCode, "electric");
    ASSERT_TRUE(candidate.explanation);
    EXPECT_DOUBLE_EQ(candidate.explanation->overallConfidence, candidate.confidence);
    EXPECT_EQ(candidate.explanation->hp.status, HybridMatchSignal::Status::mismatch);
    EXPECT_EQ(candidate.explanation->imageSimilarity.status, HybridMatchSignal::Status::unavailable);
}

TEST(CardCandidateRankingServiceTest, RankOrdersCutsAndKeepsASingleLeaderUncapped)
{
    const CardCandidateRankingService ranking;
    const auto scan = set151PikachuScan();
    EXPECT_TRUE(ranking.rank({}, scan, 5).empty());

    const std::vector<RecognitionCatalogRow> rows = {rankingServiceRow("a-raichu", "Raichu", "026"),
                                                     rankingServiceRow("b-pikachu", "Pikachu", "025"),
                                                     rankingServiceRow("c-pikachu", "Pikachu", "125")};
    EXPECT_TRUE(ranking.rank(rows, scan, 0).empty());
    const auto single = ranking.rank(rows, scan, 1);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].cardID, CardID("b-pikachu"));
    EXPECT_DOUBLE_EQ(single[0].confidence, 1.0);

    const auto all = ranking.rank(rows, scan, 10);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].cardID, CardID("b-pikachu"));
    EXPECT_DOUBLE_EQ(all[0].confidence, 1.0);
    EXPECT_EQ(all[1].cardID, CardID("c-pikachu"));
    EXPECT_EQ(all[2].cardID, CardID("a-raichu"));
}

TEST(CardCandidateRankingServiceTest, ARowWithoutTheTotalReadRanksBelowTheSameNumberWithIt)
{
    // A promo or energy row that prints no total must not tie with the printing whose total was read.
    const CardCandidateRankingService ranking;
    auto promo = rankingServiceRow("a-promo", "Pikachu", "025");
    promo.setTotal.reset();
    const std::vector<RecognitionCatalogRow> rows = {promo, rankingServiceRow("b-printing", "Pikachu", "025")};

    const auto ranked = ranking.rank(rows, set151PikachuScan(), 10);

    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].cardID, CardID("b-printing"));
    EXPECT_EQ(ranked[1].cardID, CardID("a-promo"));
    EXPECT_LT(ranked[1].score, ranked[0].score);
    EXPECT_TRUE(std::ranges::find(ranked[1].reasons, Reason::setTotalMismatch) != ranked[1].reasons.end());

    // Without a total read, the row that prints none loses nothing.
    auto scan = set151PikachuScan();
    scan.setTotal.reset();
    const auto untotalled = ranking.rank(rows, scan, 10);
    ASSERT_EQ(untotalled.size(), 2u);
    EXPECT_DOUBLE_EQ(untotalled[0].score, untotalled[1].score);
}

TEST(CardCandidateRankingServiceTest, APrintingSharingNoReadAttackRanksBelowTheOneSharingSome)
{
    // One of the two lines read as attacks is a misread stats line; the printing whose attacks were read must still
    // lead the same-name printing that shares none of them.
    const CardCandidateRankingService ranking;
    auto other = rankingServiceRow("a-other", "Metang", "045");
    other.attackNames = {"Double Kick"};
    auto printed = rankingServiceRow("b-printed", "Metang", "004");
    printed.attackNames = {"Hydro Pump"};
    const ExtractedCardMetadata scan{
        .probableName = "Metang", .cardFamily = CardFamily::pokemon, .attackNames = {"Hydro Pump", "resstance O-30"}};

    const auto ranked = ranking.rank({other, printed}, scan, 10);

    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].cardID, CardID("b-printed"));
    EXPECT_EQ(ranked[1].cardID, CardID("a-other"));
    EXPECT_LT(ranked[1].score, ranked[0].score);
    EXPECT_DOUBLE_EQ(ranked[1].textScore, 0);
    EXPECT_TRUE(std::ranges::find(ranked[1].reasons, Reason::attackMatch) == ranked[1].reasons.end());
}

TEST(CardCandidateRankingServiceTest, AnAttackReadWithNoiseChoosesThePrintingCarryingIt)
{
    // Two printings of the name read, told apart only by their attacks; the attack was read with a misread letter, a
    // stroke for its l or an energy cost read as letters before it.
    const struct {
        const char* read;
        const char* carried;
    } cases[] = {{"LS Tron Tail", "Iron Tail"}, {"Grow!", "Growl"}, {"10 Vane Whip", "Vine Whip"}};
    const CardCandidateRankingService ranking;
    for (const auto& reading : cases) {
        SCOPED_TRACE(reading.read);
        auto other = rankingServiceRow("a-other", "Miraidon ex", "030");
        other.attackNames = {"Ember"};
        auto carrier = rankingServiceRow("b-carrier", "Miraidon ex", "147");
        carrier.attackNames = {reading.carried};
        const ExtractedCardMetadata scan{
            .probableName = "Miraidon ex", .cardFamily = CardFamily::pokemon, .attackNames = {reading.read}};

        const auto ranked = ranking.rank({other, carrier}, scan, 10);

        ASSERT_EQ(ranked.size(), 2u);
        EXPECT_EQ(ranked[0].cardID, CardID("b-carrier"));
        EXPECT_DOUBLE_EQ(ranked[0].textScore, 1);
        EXPECT_LT(ranked[1].score, ranked[0].score);
    }
}

TEST(CardCandidateRankingServiceTest, OfTwoPrintingsSharingTheAttackReadTheOneWithNoOtherAttackComesFirst)
{
    const CardCandidateRankingService ranking;
    auto more = rankingServiceRow("a-more", "Snorlax", "057");
    more.attackNames = {"Tackle", "Vine Whip"};
    auto only = rankingServiceRow("b-only", "Snorlax", "047");
    only.attackNames = {"Tackle"};
    const ExtractedCardMetadata scan{
        .probableName = "Snorlax", .cardFamily = CardFamily::pokemon, .attackNames = {"bility Energy Flow", "Tackle"}};

    const auto ranked = ranking.rank({more, only}, scan, 10);

    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].cardID, CardID("b-only"));
    EXPECT_LT(ranked[1].score, ranked[0].score);
    // The share of the attacks read that the row carries is the same for both.
    EXPECT_DOUBLE_EQ(ranked[1].textScore, ranked[0].textScore);
}

// "Sentret" read with 004/030: the trainer kits' Water Energy bears the number and total too, the name read
// contradicts it. A printing of the name read misnumbered comes first; the number alone puts no card ahead.
TEST(CardCandidateRankingServiceTest, ACardWhoseNameContradictsTheNameReadNeverComesFirstOnItsNumber)
{
    auto energy = rankingServiceRow("tk-a-4", "Water Energy", "4");
    energy.setTotal = 30;
    energy.supertype = "Energy";
    energy.hp.reset();
    energy.stage.reset();
    auto sentret = rankingServiceRow("tk-b-5", "Sentret", "5");
    sentret.setTotal = 30;
    const ExtractedCardMetadata scan{.probableName = "Sentret",
                                     .collectorNumber = "004",
                                     .setTotal = "030",
                                     .nameConfidence = 0.9,
                                     .collectorConfidence = 0.9};

    const auto ranked = CardCandidateRankingService().rank({energy, sentret}, scan, 10);
    ASSERT_EQ(ranked.size(), 2U);
    EXPECT_EQ(ranked[0].cardID, sentret.id);
    const auto fused = RecognitionScoreFusionService().fuse(ranked, {}, scan, {});
    EXPECT_EQ(fused.candidates[0].cardID, sentret.id);
}

TEST(CardCandidateRankingServiceTest, AnUnsureLoneNumberIsNeverAStrongMatch)
{
    // An Umbreon 68/124 whose blurred footer was read as the lone "124" meets the Umbreon 124/150 of another set.
    auto other = rankingServiceRow("a-other-set", "Umbreon", "124");
    other.setTotal = 150;
    const ExtractedCardMetadata scan{
        .probableName = "Umbreon", .collectorNumber = "124", .nameConfidence = 0.9, .collectorConfidence = 0.29};

    const auto ranked =
        CardCandidateRankingService().rank({other, rankingServiceRow("b-read", "Umbreon", "068")}, scan, 10);

    ASSERT_EQ(ranked.size(), 2u);
    ASSERT_EQ(ranked[0].cardID, other.id);
    EXPECT_GE(ranked[0].score, 0.88);
    EXPECT_LE(ranked[0].confidence, 0.84);
    const auto fused = RecognitionScoreFusionService().fuse(ranked, {}, scan, {});
    ASSERT_EQ(fused.candidates[0].cardID, other.id);
    EXPECT_GE(fused.margin, 0.12);
    EXPECT_NE(fused.category, RecognitionMatchCategory::strong);
}

struct RankingStrongCase {
    const char* label;
    ExtractedCardMetadata scan;
    RecognitionMatchCategory expected;
};

void PrintTo(const RankingStrongCase& testCase, std::ostream* out)
{
    *out << testCase.label;
}

class CardCandidateRankingStrongTest : public ::testing::TestWithParam<RankingStrongCase> {};

// Of the set's two cards, the one whose printing is 090/165: whatever else was read, only reading the card itself
// and its printing makes a strong match. The stacked card's number shows beside the top card's unread one; a name
// read without a number is every printing of that name.
TEST_P(CardCandidateRankingStrongTest, OnlyTheCardAndItsPrintingReadMakeAStrongMatch)
{
    auto read = rankingServiceRow("a-090", "Pikachu", "090");
    auto other = rankingServiceRow("b-091", "Raichu", "091");
    const auto ranked = CardCandidateRankingService().rank({read, other}, GetParam().scan, 10);
    const auto fused = RecognitionScoreFusionService().fuse(ranked, {}, GetParam().scan, {});

    ASSERT_FALSE(fused.candidates.empty());
    EXPECT_EQ(fused.candidates[0].cardID, read.id) << GetParam().label;
    EXPECT_EQ(fused.category, GetParam().expected) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Reads, CardCandidateRankingStrongTest,
    ::testing::Values(RankingStrongCase{"number and total alone",
                                        {.collectorNumber = "090", .setTotal = "165", .collectorConfidence = 0.95},
                                        RecognitionMatchCategory::likely},
                      RankingStrongCase{"name alone",
                                        {.probableName = "Pikachu", .hp = 60, .nameConfidence = 0.95},
                                        RecognitionMatchCategory::likely},
                      RankingStrongCase{"name with number and total",
                                        {.probableName = "Pikachu",
                                         .collectorNumber = "090",
                                         .setTotal = "165",
                                         .nameConfidence = 0.95,
                                         .collectorConfidence = 0.95},
                                        RecognitionMatchCategory::strong}));

TEST(CardCandidateRankingServiceTest, ANumberMatchedAgainstAContradictedTotalIsNeverAStrongMatch)
{
    // A Water Energy 109/120 read as "108/120": another set's Water Energy 108/119 matches name and number.
    const auto energyRow = [](const std::string& id, const std::string& number, std::int64_t total) {
        auto row = rankingServiceRow(id, "Water Energy", number);
        row.setTotal = total;
        row.hp.reset();
        row.stage.reset();
        row.supertype = "Energy";
        row.tcgTypeNames = {"Water"};
        row.illustratorName = "Keiji Kinebuchi";
        return row;
    };
    const ExtractedCardMetadata scan{
        .probableName = "Water Energy",
        .cardFamily = CardFamily::energy,
        .cardClass = CardClass::basicEnergy,
        .collectorNumber = "108",
        .setTotal = "120",
        .illustrator = "Keiji Kinebuchi",
        .nameConfidence = 1,
        .classConfidence = 1,
        .collectorConfidence = 1,
        .energyType = EnergyTypeEvidence{.resolvedType = PokemonTypeClassification::water,
                                         .resolvedConfidence = 1,
                                         .resolutionSource = EnergyTypeResolutionSource::headerRowSymbol}};

    const auto ranked = CardCandidateRankingService().rank(
        {energyRow("a-other-set", "108", 119), energyRow("b-read", "109", 120)}, scan, 10);

    ASSERT_EQ(ranked.size(), 2u);
    const auto& other = ranked[0];
    EXPECT_EQ(other.cardID, CardID("a-other-set"));
    EXPECT_TRUE(std::ranges::find(other.reasons, Reason::setTotalMismatch) != other.reasons.end());
    // All else agrees: less the little the fusion takes for a contradicted total, it would be a strong match.
    EXPECT_GE(0.98 * other.score, 0.88);
    EXPECT_LE(other.confidence, 0.84);
    const auto fused = RecognitionScoreFusionService().fuse(ranked, {}, scan, {});
    ASSERT_EQ(fused.candidates[0].cardID, other.cardID);
    EXPECT_GE(fused.margin, 0.12);
    EXPECT_LE(fused.candidates[0].confidence, 0.84);
    EXPECT_EQ(fused.category, RecognitionMatchCategory::likely);
}

TEST(CardCandidateRankingServiceTest, AReadSymbolChoosesAmongBasicEnergiesOfWhichOnlyTheKindWasRead)
{
    // Basic energies of one set, as catalogs give them: no types, the type in the name.
    std::vector<RecognitionCatalogRow> rows;
    for (const auto& [id, name] : {std::pair{"sve-1", "Grass Energy"}, std::pair{"sve-2", "Fire Energy"},
                                   std::pair{"sve-3", "Water Energy"}, std::pair{"sve-4", "Lightning Energy"}}) {
        auto row = rankingServiceRow(id, name, std::string(id).substr(4));
        row.supertype = "Energy";
        row.tcgTypeNames.clear();
        row.hp.reset();
        row.stage.reset();
        rows.push_back(row);
    }
    const CardCandidateRankingService ranking;
    for (const auto& [symbol, expected] :
         {std::pair{PokemonTypeClassification::water, "sve-3"}, std::pair{PokemonTypeClassification::fire, "sve-2"},
          std::pair{PokemonTypeClassification::electric, "sve-4"}}) {
        const ExtractedCardMetadata scan{.probableName = "Basic Energy",
                                         .cardFamily = CardFamily::energy,
                                         .detectedType = DetectedTypeClassification{.type = symbol, .confidence = 0.8}};
        const auto ranked = ranking.rank(rows, scan, 4);
        ASSERT_EQ(ranked.size(), 4u);
        EXPECT_EQ(ranked.front().cardID.rawValue(), expected) << toString(symbol);
        EXPECT_GT(ranked.front().score, ranked[1].score) << toString(symbol);
    }
}

TEST(CardCandidateRankingServiceTest, ExactPrintingIdentityComesFirstThenTheCardIdentifierBreaksTies)
{
    using Service = CardCandidateRankingService;
    const auto identity = rankingServiceCandidate("z", 0.5, 0.5, {Reason::collectorExact, Reason::setCodeMatch});
    const auto setCodeOnly = rankingServiceCandidate("y", 0.9, 0.9, {Reason::setCodeMatch});
    const auto collectorOnly = rankingServiceCandidate("x", 0.95, 0.95, {Reason::collectorExact});
    const auto plain = rankingServiceCandidate("w", 0.99, 0.99);
    EXPECT_TRUE(Service::identityAwareOrder(identity, setCodeOnly));
    EXPECT_TRUE(Service::identityAwareOrder(setCodeOnly, collectorOnly));
    EXPECT_TRUE(Service::identityAwareOrder(collectorOnly, plain));
    EXPECT_FALSE(Service::identityAwareOrder(plain, identity));

    auto lowerConfidence = rankingServiceCandidate("a", 0.8, 0.7);
    auto higherConfidence = rankingServiceCandidate("b", 0.8, 0.75);
    EXPECT_TRUE(Service::identityAwareOrder(higherConfidence, lowerConfidence));
    higherConfidence.confidence = 0.7;
    EXPECT_TRUE(Service::identityAwareOrder(lowerConfidence, higherConfidence));
    EXPECT_FALSE(Service::identityAwareOrder(higherConfidence, lowerConfidence));
    EXPECT_FALSE(Service::identityAwareOrder(lowerConfidence, lowerConfidence));
}

TEST(CardCandidateRankingServiceTest, AMisreadLogoNearOneSuffixFavoursThatSuffix)
{
    const CardCandidateRankingService ranking;
    const auto vmax = rankingServiceRow("swsh4-vmax", "Bulbasaur VMAX", "044");
    const auto vstar = rankingServiceRow("swsh12-vstar", "Bulbasaur VSTAR", "TG19");
    const ExtractedCardMetadata scan{.probableName = "Bulbasaur VS7AR", .cardFamily = CardFamily::pokemon};
    const auto ranked = ranking.rank({vmax, vstar}, scan, 10);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].cardID, vstar.id);
    EXPECT_LT(ranked[1].nameScore, ranked[0].nameScore);
}

TEST(CardCandidateRankingServiceTest, TheCardBearingTheNameAndNumberReadComesFirst)
{
    // "Sentret 004/030" read right: a trainer kit's other 4/30, or a card whose set code was read, scores higher on
    // what else it matches (its artwork, the energy title evidence) and still comes after it.
    const CardCandidateRankingService ranking;
    auto sentret = rankingServiceRow("tk-xy-w-4", "Sentret", "4");
    sentret.setTotal = 30;
    auto water = rankingServiceRow("tk-hs-g-4", "Water Energy", "4");
    water.setTotal = 30;
    water.supertype = "Energy";
    const ExtractedCardMetadata scan{
        .probableName = "Sentret", .cardFamily = CardFamily::pokemon, .collectorNumber = "004", .setTotal = "030"};
    auto ranked = ranking.rank({water, sentret}, scan, 10);
    ASSERT_EQ(ranked.size(), 2u);
    auto& other = ranked[0].cardID == water.id ? ranked[0] : ranked[1];
    for (auto reasons :
         {Reasons{Reason::collectorExact, Reason::setTotalMatch}, Reasons{Reason::setCodeMatch, Reason::setTotalMatch},
          Reasons{Reason::collectorExact, Reason::setCodeMatch, Reason::nameFuzzy}}) {
        other.reasons = reasons;
        other.finalScore = other.score = other.confidence = 0.99;
        auto fused = ranked;
        std::ranges::stable_sort(fused, &CardCandidateRankingService::identityAwareOrder);
        EXPECT_EQ(fused[0].cardID, sentret.id) << reasons.size();
    }
}

TEST(CardCandidateRankingServiceTest, AVmaxNameWhoseLogoReadsAsMarksIsMatchedOnItsStem)
{
    // The drawn "VMAX" logo read as marks: the stem read right names the VMAX card, which the hit points read settle
    // against the plain card of that stem.
    const CardCandidateRankingService ranking;
    auto plain = rankingServiceRow("swsh4-plain", "Pikachu", "063");
    auto vmax = rankingServiceRow("swshp-SWSH286", "Pikachu VMAX", "SWSH286");
    vmax.hp = 310;
    vmax.setTotal.reset();
    for (const char* read : {"Pikachu G7?", "Pikachu GY", "Pikachu CX", "Pikachu QX'"}) {
        const ExtractedCardMetadata scan{.probableName = read, .cardFamily = CardFamily::pokemon, .hp = 310};
        const auto ranked = ranking.rank({plain, vmax}, scan, 10);
        ASSERT_EQ(ranked.size(), 2u) << read;
        EXPECT_EQ(ranked[0].cardID, vmax.id) << read;
        EXPECT_TRUE(std::ranges::find(ranked[0].reasons, Reason::nameExact) != ranked[0].reasons.end()) << read;
        EXPECT_LT(ranked[1].nameScore, ranked[0].nameScore) << read;
    }
}

// The row of a printing with its own number, total and attacks.
RecognitionCatalogRow rankingServicePrinting(const std::string& id, const std::string& name, const std::string& number,
                                             std::int64_t total, std::vector<std::string> attacks = {})
{
    auto row = rankingServiceRow(id, name, number);
    row.setTotal = total;
    row.attackNames = std::move(attacks);
    return row;
}

// What the ranking and then the fusion without pictures put first.
CardID rankingServiceFirst(const std::vector<RecognitionCatalogRow>& rows, const ExtractedCardMetadata& scan)
{
    const auto ranked = CardCandidateRankingService().rank(rows, scan, 10);
    const auto fused = RecognitionScoreFusionService().fuse(ranked, {}, scan, {});
    EXPECT_EQ(fused.candidates.front().cardID, ranked.front().cardID);
    return ranked.front().cardID;
}

// A name read with its logo suffix glued on, a mark of it misread or the end of a trainer's name lost still names
// the card printing the number read, before namesakes whose numbers and totals the reads contradict.
TEST(CardCandidateRankingServiceTest, ANameReadWithItsSuffixGluedOrAlteredNamesTheCardOfTheNumberRead)
{
    const struct {
        const char* read;
        const char* right;
        const char* namesake;
    } suffixCases[] = {
        {"Blacephalon exe", "Blacephalon ex", "Blacephalon"},
        {"Teal Mask Ogerponex", "Teal Mask Ogerpon ex", "Teal Mask Ogerpon"},
        {"Zacian Y", "Zacian V", "Zacian"},
        {"Pokegear", "Pokégear 3.0", "PokéGear"},
        {"Colress's —", "Colress's Experiment", "Colress"},
    };
    for (const auto& testCase : suffixCases) {
        const auto right = rankingServicePrinting("right", testCase.right, "138", 159);
        const auto namesake = rankingServicePrinting("a-namesake", testCase.namesake, "64", 202);
        const ExtractedCardMetadata scan{.probableName = testCase.read,
                                         .collectorNumber = "138",
                                         .setTotal = "159",
                                         .nameConfidence = 0.8,
                                         .collectorConfidence = 0.8};
        EXPECT_EQ(rankingServiceFirst({namesake, right}, scan), right.id) << testCase.read;
    }
    // A logo read right is no misread one: "Zacian G" and "Pikachu EX" name no V or GX card.
    const CardCandidateRankingService ranking;
    const ExtractedCardMetadata gScan{.probableName = "Zacian G"};
    EXPECT_LT(ranking.score(rankingServiceRow("v", "Zacian V", "1"), gScan, RankingWeights::standard()).nameScore,
              0.72);
    const ExtractedCardMetadata exScan{.probableName = "Pikachu EX"};
    EXPECT_LT(ranking.score(rankingServiceRow("gx", "Pikachu GX", "1"), exScan, RankingWeights::standard()).nameScore,
              0.72);
}

// Attacks only one printing carries, read without the card's name, name that printing over one that only the number
// read, misread, points to; a printing the catalog gives no attacks never carries the attack read.
TEST(CardCandidateRankingServiceTest, AttacksOnlyOnePrintingCarriesPutThatPrintingFirst)
{
    auto potion = rankingServicePrinting("base1-90", "Super Potion", "90", 102);
    potion.supertype = "Trainer";
    potion.hp.reset();
    potion.stage.reset();
    const auto lanturn = rankingServicePrinting("bw9-36", "Lanturn", "36", 116, {"Special Tackle", "Extreme Current"});
    const auto otherLanturn = rankingServicePrinting("dp6-58", "Lanturn", "58", 146, {"Strong Current", "Confuse Ray"});
    EXPECT_EQ(rankingServiceFirst({potion, otherLanturn, lanturn}, {.cardFamily = CardFamily::pokemon,
                                                                    .collectorNumber = "90",
                                                                    .attackNames = {"Special Tackle"},
                                                                    .collectorConfidence = 0.6}),
              lanturn.id);

    const auto gastly = rankingServicePrinting("base1-50", "Gastly", "50", 102, {"Sleeping Gas", "Destiny Bond"});
    const auto pidgeot = rankingServicePrinting("si1-2", "Pidgeot", "2", 18, {"Supersonic Flight", "Slicing Wind"});
    const auto fearow = rankingServicePrinting("ecard1-11", "Fearow", "11", 165, {"Clutch", "Supersonic Flight"});
    EXPECT_EQ(rankingServiceFirst({gastly, fearow, pidgeot}, {.cardFamily = CardFamily::pokemon,
                                                              .collectorNumber = "50",
                                                              .setTotal = "102",
                                                              .attackNames = {"Supersonic Flight", "Slicing Wind"}}),
              pidgeot.id);

    const auto kit = rankingServicePrinting("tk-xy-n-2", "Gourgeist", "2", 30);
    const auto shadowBind = rankingServicePrinting("sv04-078", "Gourgeist", "078", 182, {"Shadow Bind"});
    const auto pumpkin = rankingServicePrinting("sm4-45", "Gourgeist", "45", 111, {"Confuse Ray", "Pumpkin Bomb"});
    EXPECT_EQ(rankingServiceFirst({kit, pumpkin, shadowBind}, {.probableName = "Gourgeist",
                                                               .cardFamily = CardFamily::pokemon,
                                                               .collectorNumber = "2",
                                                               .attackNames = {"Shadow Bind"}}),
              shadowBind.id);
}

// "Blitzle" read with "…ny Charge": the trainer kit's Blitzles, listed without attacks, carry no Tiny Charge and
// score no better for it than the Blitzles carrying other attacks; the one carrying it comes first.
TEST(CardCandidateRankingServiceTest, AnAttackReadCutShortNamesItsCarrierOverPrintingsListedWithoutAttacks)
{
    const auto kit = rankingServicePrinting("tk-xy-p-12", "Blitzle", "12", 30);
    const auto otherKit = rankingServicePrinting("tk-xy-p-26", "Blitzle", "26", 30);
    const auto zapKick = rankingServicePrinting("swsh4-53", "Blitzle", "53", 185, {"Zap Kick"});
    const auto tinyCharge = rankingServicePrinting("B1-090", "Blitzle", "090", 226, {"Tiny Charge"});
    const ExtractedCardMetadata scan{
        .probableName = "Blitzle", .cardFamily = CardFamily::pokemon, .attackNames = {"ny Charge"}};

    const auto ranked = CardCandidateRankingService().rank({kit, otherKit, zapKick, tinyCharge}, scan, 10);

    ASSERT_EQ(ranked.size(), 4u);
    EXPECT_EQ(ranked[0].cardID, tinyCharge.id);
    EXPECT_DOUBLE_EQ(ranked[0].textScore, 1);
    for (std::size_t index = 1; index < ranked.size(); ++index) {
        EXPECT_LT(ranked[index].score, ranked[0].score) << ranked[index].cardID.rawValue();
        EXPECT_DOUBLE_EQ(ranked[index].score, ranked[1].score) << ranked[index].cardID.rawValue();
    }
}

// Trainer kits' cards, listed without their attacks, read with the name, number, total and attacks: the name and
// number with the total, and the hit points where read, that only one printing bears outweigh the attacks only a
// namesake the number contradicts is listed with. Two kits' halves print the same number and total.
TEST(CardCandidateRankingServiceTest, TheNameNumberAndTotalOnlyOnePrintingBearsOutweighAttacksTheCatalogListsElsewhere)
{
    const auto kit = rankingServicePrinting("tk4-27", "Jynx", "27", 30);
    const auto namesake = rankingServicePrinting("old5-34", "Jynx", "34", 102, {"Sludge Bomb", "Scratch"});
    const auto other = rankingServicePrinting("old2-31", "Jynx", "31", 64, {"Doubleslap"});
    const ExtractedCardMetadata jynx{.probableName = "Jynx",
                                     .cardFamily = CardFamily::pokemon,
                                     .collectorNumber = "27",
                                     .setTotal = "30",
                                     .attackNames = {"Sludge Bomb", "Scratch"}};
    auto rightHalf = rankingServicePrinting("tk6-4", "Lickitung", "4", 30);
    rightHalf.hp = 90;
    auto leftHalf = rankingServicePrinting("tk3-4", "Lickitung", "4", 30);
    leftHalf.hp = 60;
    auto carrier = rankingServicePrinting("old3-101", "Lickitung", "101", 114, {"Sludge Bomb"});
    carrier.hp = 90;
    const ExtractedCardMetadata lickitung{.probableName = "Lickitung",
                                          .cardFamily = CardFamily::pokemon,
                                          .collectorNumber = "4",
                                          .setTotal = "30",
                                          .hp = 90,
                                          .attackNames = {"Sludge Bomb"}};
    const CardCandidateRankingService ranking;

    const auto jynxRanked = ranking.rank({namesake, other, kit}, jynx, 10);
    ASSERT_EQ(jynxRanked.size(), 3u);
    EXPECT_EQ(jynxRanked[0].cardID, kit.id);
    EXPECT_EQ(jynxRanked[1].cardID, namesake.id);

    const auto lickitungRanked = ranking.rank({carrier, leftHalf, rightHalf}, lickitung, 10);
    ASSERT_EQ(lickitungRanked.size(), 3u);
    EXPECT_EQ(lickitungRanked[0].cardID, rightHalf.id);
}

// "Charizard" read with hit points and two attacks that, of its namesakes, only Charizard ex 84 carries: it comes
// first though an Abra, which the name read contradicts, carries them too.
TEST(CardCandidateRankingServiceTest, AttacksOnlyOneNamesakeCarriesCountForItThoughACardOfAnotherNameCarriesThem)
{
    auto right = rankingServicePrinting("old4-84", "Charizard ex", "84", 129, {"Hydro Pump", "Iron Tail"});
    auto psybeam = rankingServicePrinting("swsh17-8", "Charizard ex", "8", 25, {"Hydro Pump", "Psybeam"});
    auto ember = rankingServicePrinting("sv01-173", "Charizard ex", "173", 198, {"Iron Tail", "Ember"});
    right.hp = psybeam.hp = ember.hp = 330;
    auto abra = rankingServicePrinting("old1-15", "Abra", "15", 102, {"Iron Tail", "Hydro Pump"});
    abra.hp = 70;
    const ExtractedCardMetadata scan{.probableName = "Charizard",
                                     .cardFamily = CardFamily::pokemon,
                                     .hp = 330,
                                     .attackNames = {"Hydro Pump", "Hydro Pump", "Iron Tail"}};

    const auto ranked = CardCandidateRankingService().rank({psybeam, ember, abra, right}, scan, 10);

    ASSERT_EQ(ranked.size(), 4u);
    EXPECT_EQ(ranked[0].cardID, right.id);
    EXPECT_GT(ranked[0].readAgreement, ranked[1].readAgreement);
}

// "Venusaurex" read with Razor Leaf and Giant Bloom: the glued logo names Venusaur ex, which Venusaur contradicts
// as it does "Venusaur ex" read apart. Without the ex among the candidates, the Venusaur carrying one of the two
// attacks is no likely match.
TEST(CardCandidateRankingServiceTest, ANameReadWithItsLogoGluedContradictsThePrintingsWithoutTheLogo)
{
    const auto venusaur = rankingServicePrinting("dp3-20", "Venusaur", "20", 132, {"Giant Bloom"});
    const auto older = rankingServicePrinting("base1-15", "Venusaur", "15", 102, {"Solarbeam"});
    const auto ex = rankingServicePrinting("A1-004", "Venusaur ex", "004", 226, {"Razor Leaf", "Giant Bloom"});
    const ExtractedCardMetadata scan{
        .probableName = "Venusaurex", .cardFamily = CardFamily::pokemon, .attackNames = {"Razor Leaf", "Giant Bloom"}};
    const CardCandidateRankingService ranking;
    const RecognitionScoreFusionService fusion;

    const auto withEx = fusion.fuse(ranking.rank({venusaur, older, ex}, scan, 10), {}, scan, {});
    ASSERT_EQ(withEx.candidates.size(), 3u);
    EXPECT_EQ(withEx.candidates[0].cardID, ex.id);
    EXPECT_EQ(withEx.category, RecognitionMatchCategory::likely);
    EXPECT_LT(withEx.candidates[1].nameScore, RankingWeights::fuzzyNameSimilarity);

    const auto withoutEx = fusion.fuse(ranking.rank({venusaur, older}, scan, 10), {}, scan, {});
    ASSERT_EQ(withoutEx.candidates.size(), 2u);
    EXPECT_EQ(withoutEx.candidates[0].cardID, venusaur.id);
    EXPECT_LT(withoutEx.candidates[0].confidence, 0.75);
    EXPECT_NE(withoutEx.category, RecognitionMatchCategory::likely);
    EXPECT_NE(withoutEx.category, RecognitionMatchCategory::strong);

    // A logo glued after a small letter of a name that is no stem names nothing else: "Pokédex" stays Pokédex.
    auto pokedex = rankingServiceRow("dp1-110", "Pokédex", "110");
    pokedex.supertype = "Trainer";
    const ExtractedCardMetadata trainerScan{.probableName = "Pokédex"};
    EXPECT_GE(ranking.score(pokedex, trainerScan, RankingWeights::standard()).nameScore, 0.98);
}

struct RankingAmbiguityCase {
    std::string label;
    double secondScore;
    double firstConfidence;
    double expectedConfidence;
};

class CardCandidateRankingAmbiguityTest : public ::testing::TestWithParam<RankingAmbiguityCase> {};

TEST_P(CardCandidateRankingAmbiguityTest, CapsOnlyTheLeadersConfidence)
{
    const auto& ambiguity = GetParam();
    const auto first = rankingServiceCandidate("a", 0.9, ambiguity.firstConfidence);
    const auto second = rankingServiceCandidate("b", ambiguity.secondScore, 0.85);
    const auto result = CardCandidateRankingService::applyAmbiguity({first, second});
    ASSERT_EQ(result.size(), 2u);
    EXPECT_DOUBLE_EQ(result[0].confidence, ambiguity.expectedConfidence);
    auto uncapped = result[0];
    uncapped.confidence = first.confidence;
    EXPECT_EQ(uncapped, first);
    EXPECT_EQ(result[1], second);
}

INSTANTIATE_TEST_SUITE_P(Leads, CardCandidateRankingAmbiguityTest,
                         ::testing::Values(RankingAmbiguityCase{"ThinLead", 0.85, 0.9, 0.68},
                                           RankingAmbiguityCase{"ClearLead", 0.82, 0.9, 0.9},
                                           RankingAmbiguityCase{"LeaderAlreadyLow", 0.89, 0.68, 0.68},
                                           RankingAmbiguityCase{"LeaderLowerStill", 0.89, 0.5, 0.5}),
                         [](const ::testing::TestParamInfo<RankingAmbiguityCase>& info) { return info.param.label; });

} // namespace
} // namespace tessavane
