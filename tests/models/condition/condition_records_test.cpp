/*
 * Checks the order and stored names of card conditions, and the JSON form, equality and hashing of
 * evidence, along with the JSON of ranges and timings. One builder supplies a filled evidence
 * record: the round-trip test encodes it, the hash test alters single fields of copies, and the
 * strictness test edits its JSON before decoding it again. An unknown condition name makes
 * decodeRawCardCondition throw, while the record decoders return an empty optional. Several tests
 * address corners, edges, defects and notes by index, so they depend on the builder's layout.
 */
#include "foundation/json/json_coding.h"
#include "models/condition/card_condition_analysis_result.h"
#include "models/condition/card_condition_evidence.h"
#include "models/condition/raw_card_condition.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using Json = nlohmann::json;

// Both sides measured, with every optional field present somewhere and absent somewhere else.
CardConditionEvidence twoSidedEvidence()
{
    CardConditionEvidence evidence;
    // The front has ratios and the back has none, so one record covers both the present and the
    // absent form of that field.
    evidence.centering = CenteringEvidence{
        CardSide::front, CenteringRatios{56, 44, 50, 50}, CenteringGradeBand::fair, 0.93, true, 45, 36, 60, 60};
    evidence.backCentering =
        CenteringEvidence{CardSide::back, std::nullopt, CenteringGradeBand::unavailable, 0.35, false, 0, 12.5, 0, 0};
    // Both sides get corners and edges. Corners carry a severity and edges leave it empty, so the
    // round-trip test can see the key written in one list and omitted in the other.
    for (const CardSide side : allCardSides) {
        for (const CardCorner corner : allCardCorners) {
            evidence.corners.push_back({corner, side, CornerObservation::whitening, DefectSeverity::minor, 0.665,
                                        NormalizedRect{0.915, 0, 0.085, 0.085}, false});
        }
        for (const CardEdge edge : allCardEdges) {
            evidence.edges.push_back({edge, side, EdgeObservation::uncertain, std::nullopt, 0.2,
                                      NormalizedRect{0, 0.085, 0.045, 0.83}, true});
        }
    }
    // Only the front surface is filled; backSurface stays empty so that its key can be checked as
    // missing. The strictness test later spoils the first of these notes.
    evidence.frontSurface = SurfaceEvidence{
        CardSide::front, true, 0.2,
        false,           0.32, {ConditionQualityWarning::surfaceLimited, ConditionQualityWarning::glare}};
    evidence.defects = {
        {ConditionDefectID("0d7c3f2e-6f1a-4a55-9b1e-2f4c8d9a7b10"), CardDefectType::whitening, DefectSeverity::minor,
         0.665, NormalizedRect{0, 0, 0.085, 0.085}, CardSide::front},
        {ConditionDefectID("9a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"), CardDefectType::miscut, DefectSeverity::moderate,
         0.55, std::nullopt, CardSide::back},
    };
    evidence.imageQuality = {31.5,
                             31.5,
                             0.5,
                             0.125,
                             0.04,
                             0.72,
                             900,
                             1260,
                             AnalysisConfidenceBand::high,
                             {ConditionQualityWarning::missingBack}};
    evidence.obstruction = {false, true, 0.62};
    evidence.possibleMiscut = true;
    return evidence;
}

TEST(ConditionRecords, TheConditionScaleRunsFromMintToDamaged)
{
    EXPECT_LT(RawCardCondition::mint, RawCardCondition::nearMint);
    for (const RawCardCondition condition : allRawCardConditions) {
        EXPECT_LE(condition, RawCardCondition::damaged);
    }
    // Starting from the reverse order makes the sort do real work: it reproduces the list only if
    // the comparison follows the scale.
    auto shuffled = std::vector(allRawCardConditions.rbegin(), allRawCardConditions.rend());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_TRUE(std::equal(shuffled.begin(), shuffled.end(), allRawCardConditions.begin()));

    // The stored spelling uses underscores, and the enumerator's own spelling is not accepted as
    // an alternative.
    EXPECT_EQ(toString(RawCardCondition::moderatelyPlayed), "moderately_played");
    EXPECT_EQ(rawCardConditionFromString("moderatelyPlayed"), std::nullopt);
}

TEST(ConditionRecords, AStoredConditionMustNameOneOnTheScale)
{
    EXPECT_EQ(decodeRawCardCondition("near_mint"), RawCardCondition::nearMint);
    // The message is checked as well as the throw. ADD_FAILURE is reached only if nothing is
    // thrown, so a silent success cannot pass.
    try {
        decodeRawCardCondition("nearMint");
        ADD_FAILURE() << "decoded";
    } catch (const JSONCoding::DecodingError& error) {
        EXPECT_STREQ(error.what(), "Unknown condition: nearMint");
    }
}

TEST(ConditionRecords, EvidenceEncodesEveryFieldAndReadsBackEqual)
{
    const CardConditionEvidence evidence = twoSidedEvidence();
    const std::string text = encodeCardConditionEvidence(evidence);

    EXPECT_EQ(decodeCardConditionEvidence(text), evidence);
    EXPECT_EQ(decodeCardConditionEvidence(encodeCardConditionEvidence(CardConditionEvidence{})),
              CardConditionEvidence{});

    const Json json = Json::parse(text);
    // Empty optionals are left out of the JSON, not written as null.
    EXPECT_FALSE(json.contains("backSurface"));
    EXPECT_FALSE(json["backCentering"].contains("ratios"));
    EXPECT_EQ(json["backCentering"]["band"], "unavailable");
    EXPECT_EQ(json["backCentering"]["available"], false);
    EXPECT_EQ(json["centering"]["ratios"]["left"], 56);
    // The comparison above would also accept 56.0, because the JSON library compares numbers by
    // value, so the integer type needs its own check.
    EXPECT_TRUE(json["centering"]["ratios"]["left"].is_number_integer());
    EXPECT_FALSE(json["defects"][1].contains("region"));
    EXPECT_EQ(json["defects"][0]["id"], "0d7c3f2e-6f1a-4a55-9b1e-2f4c8d9a7b10");
    EXPECT_EQ(json["edges"][0]["observation"], "uncertain");
    EXPECT_FALSE(json["edges"][0].contains("severity"));
    EXPECT_EQ(json["corners"][0]["severity"], "minor");
    EXPECT_EQ(json["imageQuality"]["warnings"], Json::array({"missingBack"}));
}

TEST(ConditionRecords, EqualRecordsHashEqualAndAnyFieldChangesTheHash)
{
    const CardConditionEvidence evidence = twoSidedEvidence();
    // The second record is built afresh, so equal hashes must come from equal content and not from
    // a shared object.
    EXPECT_EQ(std::hash<CardConditionEvidence>{}(evidence), std::hash<CardConditionEvidence>{}(twoSidedEvidence()));
    auto changed = evidence;
    // The builder sets this flag to true on every edge, so the assignment is a real change deep
    // inside one list element.
    changed.edges[5].glareLimited = false;
    EXPECT_NE(std::hash<CardConditionEvidence>{}(changed), std::hash<CardConditionEvidence>{}(evidence));
    changed = evidence;
    changed.backCentering.reset();
    EXPECT_NE(std::hash<CardConditionEvidence>{}(changed), std::hash<CardConditionEvidence>{}(evidence));

    CardConditionAnalysisResult result{"condition-v1", evidence, std::nullopt, 0.5, {}, std::nullopt, std::nullopt};
    const auto resultHash = std::hash<CardConditionAnalysisResult>{}(result);
    result.frontImage = ConditionCaptureFrame{{1, 2}, {3}, 0, 0, false, {}};
    EXPECT_NE(std::hash<CardConditionAnalysisResult>{}(result), resultHash);
}

TEST(ConditionRecords, EvidenceDecodingIsStrictAboutRequiredKeysAndCases)
{
    const Json valid = Json::parse(encodeCardConditionEvidence(twoSidedEvidence()));
    // Each change works on its own copy of the valid JSON, so edits never pile up from one case to
    // the next.
    const auto decodedWith = [&](auto change) {
        Json changed = valid;
        change(changed);
        return decodeCardConditionEvidence(changed.dump());
    };

    const auto withoutOptionals = decodedWith([](Json& json) {
        json.erase("backCentering");
        json.erase("frontSurface");
        json.erase("backSurface");
    });
    ASSERT_TRUE(withoutOptionals);
    EXPECT_FALSE(withoutOptionals->backCentering);
    EXPECT_FALSE(withoutOptionals->frontSurface);
    // A null optional reads the same as a missing one, even though the encoder omits the key.
    const auto withNulls = decodedWith([](Json& json) {
        json["backCentering"] = nullptr;
        json["frontSurface"] = nullptr;
        json["backSurface"] = nullptr;
    });
    EXPECT_EQ(withNulls, withoutOptionals);

    // An empty list is a valid value, whereas a missing corners key is refused below.
    const auto withoutCorners = decodedWith([](Json& json) { json["corners"] = Json::array(); });
    ASSERT_TRUE(withoutCorners);
    EXPECT_TRUE(withoutCorners->corners.empty());

    // 900.0 has no fraction and reads as the integer 900, while the ratio 55.5 below is refused.
    const auto integralWidth = decodedWith([](Json& json) { json["imageQuality"]["width"] = 900.0; });
    ASSERT_TRUE(integralWidth);
    EXPECT_EQ(integralWidth->imageQuality.width, 900);

    const struct {
        const char* label;
        void (*change)(Json&);
    } failures[] = {
        {"missing corners", [](Json& json) { json.erase("corners"); }},
        {"unknown corner observation", [](Json& json) { json["corners"][3]["observation"] = "scuffed"; }},
        {"unknown warning", [](Json& json) { json["frontSurface"]["notes"][0] = "Glare"; }},
        {"missing region of an edge", [](Json& json) { json["edges"][2].erase("region"); }},
        {"fractional ratio", [](Json& json) { json["centering"]["ratios"]["left"] = 55.5; }},
        {"text for a number", [](Json& json) { json["obstruction"]["confidence"] = "0.6"; }},
        {"null required flag", [](Json& json) { json["possibleMiscut"] = nullptr; }},
    };
    // One bad value rejects the whole record; no partly filled evidence comes back.
    for (const auto& failure : failures) {
        EXPECT_EQ(decodedWith(failure.change), std::nullopt) << failure.label;
    }
}

TEST(ConditionRecords, RangesAndTimingsHaveTheirJSONForm)
{
    const SuggestedConditionRange range{RawCardCondition::nearMint, RawCardCondition::lightlyPlayed, false};
    const std::string rangeText = encodeSuggestedConditionRange(range);
    // Both sides are parsed first, so key order and spacing do not matter.
    EXPECT_EQ(Json::parse(rangeText),
              Json::parse(R"({"allowMint":false,"maximum":"lightly_played","minimum":"near_mint"})"));
    EXPECT_EQ(decodeSuggestedConditionRange(rangeText), range);
    EXPECT_EQ(decodeSuggestedConditionRange(R"({"allowMint":false,"maximum":"lightlyPlayed","minimum":"near_mint"})"),
              std::nullopt);

    // These values are exact binary fractions, so the round trip can be compared for strict
    // equality without a tolerance.
    const ConditionStageTimings timings{120.25, 1.5, 0.125, 0.25, 2, 0.0625, 140.75};
    const std::string timingsText = encodeConditionStageTimings(timings);
    EXPECT_EQ(Json::parse(timingsText)["normalizationMS"], 120.25);
    EXPECT_EQ(decodeConditionStageTimings(timingsText), timings);
    // A total without the stage times is refused, not filled up with zeros.
    EXPECT_EQ(decodeConditionStageTimings(R"({"totalMS": 1})"), std::nullopt);
}

} // namespace
} // namespace tessavane
