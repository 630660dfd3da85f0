/*
 * Checks how the explanation of a card match is stored, compared and hashed. One full explanation
 * feeds the tests, which encode it, remove or replace keys, and decode it again. The central
 * distinction is between a signal whose status is unavailable, which is still written, and an
 * optional signal that is absent and leaves no key.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/hybrid_match_explanation.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using ExplanationStatus = HybridMatchSignal::Status;

// An empty brace pair gives hp a default signal, because that member is not optional. The class is
// optional, so it names HybridMatchSignal explicitly; bare braces there would leave it absent.
HybridMatchExplanation fullHybridExplanation()
{
    return {.cardName = "Pikachu",
            .collectorNumber = "025",
            .setTotal = "198",
            .collectorNumberSignal = {.status = ExplanationStatus::match, .score = 1, .confidence = 0.9},
            .setTotalSignal = {.status = ExplanationStatus::mismatch, .score = 0, .confidence = 0.9},
            .title = {.status = ExplanationStatus::fuzzy, .score = 0.8, .confidence = 0.7},
            .hp = {},
            .stage = {.status = ExplanationStatus::match, .score = 1},
            .cardClass = HybridMatchSignal{},
            .type = HybridMatchSignal{.status = ExplanationStatus::match, .score = 1, .detail = "lightning"},
            .setCode = HybridMatchSignal{.status = ExplanationStatus::match, .detail = "SVI · Scarlet & Violet"},
            .language = HybridMatchSignal{.status = ExplanationStatus::match, .score = 1, .detail = "EN"},
            .imageSimilarity = {},
            .overallConfidence = 0.83};
}

TEST(HybridMatchExplanationTest, RoundTripsThroughTheSharedEncoderWithEqualHash)
{
    const auto explanation = fullHybridExplanation();
    const auto decoded = nlohmann::json::parse(JSONCoding::encodeToString(explanation)).get<HybridMatchExplanation>();
    EXPECT_EQ(decoded, explanation);
    EXPECT_EQ(std::hash<HybridMatchExplanation>{}(decoded), std::hash<HybridMatchExplanation>{}(explanation));

    auto signedZero = explanation;
    // The fixture score is 0, so only the sign of zero changes. The records stay equal and must
    // therefore hash alike.
    signedZero.setTotalSignal.score = -0.0;
    EXPECT_EQ(signedZero, explanation);
    EXPECT_EQ(std::hash<HybridMatchExplanation>{}(signedZero), std::hash<HybridMatchExplanation>{}(explanation));

    auto otherDetail = explanation;
    otherDetail.language->detail = "FR";
    EXPECT_NE(otherDetail, explanation);
}

TEST(HybridMatchExplanationTest, WritesAbsentFieldsAsMissingKeys)
{
    auto explanation = fullHybridExplanation();
    explanation.setTotal.reset();
    explanation.language.reset();
    const nlohmann::json json = explanation;
    EXPECT_FALSE(json.contains("setTotal"));
    EXPECT_FALSE(json.contains("language"));
    // A default signal writes its status alone; score, confidence and detail leave no keys.
    EXPECT_EQ(json.at("hp"), nlohmann::json::parse(R"({"status":"unavailable"})"));
    EXPECT_EQ(json.at("cardClass"), nlohmann::json::parse(R"({"status":"unavailable"})"));
}

TEST(HybridMatchExplanationTest, OptionalSignalsMayBeMissingButRequiredKeysMayNot)
{
    nlohmann::json json = fullHybridExplanation();
    for (const char* key : {"cardClass", "type", "setCode", "language", "collectorNumber", "setTotal"}) {
        json.erase(key);
    }
    // The key was erased above and now returns as null, which must also read as absent.
    json["type"] = nullptr;
    const auto decoded = json.get<HybridMatchExplanation>();
    EXPECT_FALSE(decoded.cardClass || decoded.type || decoded.setCode || decoded.language);

    // The optional keys are already gone from this JSON, so each failure comes from the one
    // required key erased here. A signal such as title is required even though its status may be
    // unavailable.
    for (const char* key : {"imageSimilarity", "overallConfidence", "cardName", "title"}) {
        auto incomplete = json;
        incomplete.erase(key);
        EXPECT_THROW(incomplete.get<HybridMatchExplanation>(), JSONCoding::DecodingError) << key;
    }
}

TEST(HybridMatchExplanationTest, RejectsUnknownStatusAndWrongValues)
{
    const nlohmann::json valid = fullHybridExplanation();
    // Four kinds of damage: a status in the wrong case, a score given as text, a missing status,
    // and a bare string where an object is expected.
    const char* breakages[] = {R"({"status":"Match"})", R"({"status":"match","score":"1"})", R"({"score":1})",
                               R"("match")"};
    for (const char* breakage : breakages) {
        auto broken = valid;
        broken["hp"] = nlohmann::json::parse(breakage);
        EXPECT_THROW(broken.get<HybridMatchExplanation>(), JSONCoding::DecodingError) << breakage;
    }
    EXPECT_EQ(hybridMatchSignalStatusFromString("fuzzy"), ExplanationStatus::fuzzy);
    // Reading a status from text is case-sensitive and gives nullopt, not an exception, for an
    // unknown word.
    EXPECT_EQ(hybridMatchSignalStatusFromString("Fuzzy"), std::nullopt);
}

} // namespace
} // namespace tessavane
