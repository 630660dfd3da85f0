/*
 * Checks the JSON form, equality, hashing and identity rule of an energy footer record and of the
 * set-identity resolution nested inside it. Two builders supply the data: one makes a candidate,
 * the other places candidates in a resolution and that resolution in a full footer. The decoding
 * tests encode this footer, alter one spot in the JSON tree and look for a DecodingError or an
 * unchanged result. A separate table drives the strong-identity rule from records that set only
 * the members it depends on.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/energy_footer_metadata.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Builds one candidate whose only variable parts are the set ID and the compatibility, so the
// lists before and after the total differ in a controlled way.
CatalogSetIdentityCandidate energyFooterCandidate(std::string setID, CatalogSetTotalCompatibility compatibility)
{
    // The evidence list repeats printedTotalMatch on purpose for the round trip: a decoder that
    // dropped duplicates would return three entries instead of four.
    return {.setID = std::move(setID),
            .setTitle = "Scarlet & Violet",
            .normalizedCode = "SVI",
            .provenance = CatalogSetCodeProvenance::catalogAbbreviation,
            .printedTotal = 198,
            .catalogTotal = 258,
            .codeSimilarity = 1,
            .confidenceBeforeTotal = 1,
            .confidenceAfterTotal = 1,
            .totalCompatibility = compatibility,
            .evidence = {CatalogSetIdentityEvidence::setCodeExact, CatalogSetIdentityEvidence::languageMatch,
                         CatalogSetIdentityEvidence::printedTotalMatch, CatalogSetIdentityEvidence::printedTotalMatch}};
}

EnergyFooterMetadata fullEnergyFooter()
{
    // The raw total "l98" starts with a letter while the normalized total is 198. Both are stored
    // side by side, so decoding has to keep the misread text as it was.
    CatalogSetIdentityResolution resolution{
        .match = CatalogSetCodeMatch{.setID = "sv01",
                                     .setTitle = "Scarlet & Violet",
                                     .normalizedCode = "SVI",
                                     .provenance = CatalogSetCodeProvenance::catalogAbbreviation,
                                     .confidence = 1},
        .printedTotalOCR = "l98",
        .normalizedPrintedTotal = 198,
        .printedTotalUsable = true,
        .candidatesBeforeTotal = {energyFooterCandidate("sv01", CatalogSetTotalCompatibility::unknown)},
        .candidatesAfterTotal = {energyFooterCandidate("sv01", CatalogSetTotalCompatibility::match)},
        .resolvedSetIDBeforeTotal = "sv01",
        .resolvedSetIDAfterTotal = "sv01",
        .confidenceBeforeTotal = 1,
        .confidenceAfterTotal = 1,
        .didChangeResolvedSet = false};
    // Every optional member gets a value here, so a key that is dropped in encoding or decoding
    // shows up as an inequality.
    return {.rawOCRText = "SVI EN 047/198",
            .rawSetCode = "SVI",
            .normalizedSetCode = "SVI",
            .collectorNumber = "047",
            .collectorTotal = "198",
            .setSymbolCandidate = "symbol",
            .mappedSetID = "sv01",
            .mappedSetTitle = "Scarlet & Violet",
            .mappingProvenance = CatalogSetCodeProvenance::catalogAbbreviation,
            .mappingConfidence = 1,
            .collectorConfidence = 0.72,
            .confidence = 1,
            .pairedSpatially = true,
            .languageCode = "EN",
            .identityResolution = resolution};
}

TEST(EnergyFooterMetadataTest, EmptyFooterWritesOnlyItsFiveRequiredKeys)
{
    const nlohmann::json json = EnergyFooterMetadata{};
    // Absent optionals leave no key behind, while empty text, zero and false are still written.
    // The integer 0 in this text equals an encoded 0.0, because nlohmann::json compares numbers
    // across integer and floating types.
    EXPECT_EQ(json, nlohmann::json::parse(R"({"rawOCRText":"","mappingConfidence":0,"collectorConfidence":0,)"
                                          R"("confidence":0,"pairedSpatially":false})"));
    EXPECT_EQ(json.get<EnergyFooterMetadata>(), EnergyFooterMetadata{});
}

TEST(EnergyFooterMetadataTest, FullRecordRoundTripsWithEqualHash)
{
    const auto footer = fullEnergyFooter();
    // Going through text, not just a JSON tree, also covers the shared encoder and the parser.
    const auto decoded = nlohmann::json::parse(JSONCoding::encodeToString(footer)).get<EnergyFooterMetadata>();
    EXPECT_EQ(decoded, footer);
    EXPECT_EQ(std::hash<EnergyFooterMetadata>{}(decoded), std::hash<EnergyFooterMetadata>{}(footer));
    // Four entries means that the repeated evidence value was kept.
    EXPECT_EQ(decoded.identityResolution->candidatesAfterTotal.front().evidence.size(), 4U);

    // -0.0 == 0.0 holds although the bit patterns differ. Equal records must hash alike, so a hash
    // taken from the raw bits would break lookups in unordered containers.
    auto signedZero = footer;
    signedZero.mappingConfidence = -0.0;
    auto zero = footer;
    zero.mappingConfidence = 0.0;
    EXPECT_EQ(signedZero, zero);
    EXPECT_EQ(signedZero.hashValue(), zero.hashValue());
}

TEST(EnergyFooterMetadataTest, RequiredKeysMustBePresentAndOptionalOnesMayBeMissingOrNull)
{
    for (const char* key :
         {"rawOCRText", "mappingConfidence", "collectorConfidence", "confidence", "pairedSpatially"}) {
        nlohmann::json json = fullEnergyFooter();
        json.erase(key);
        EXPECT_THROW(json.get<EnergyFooterMetadata>(), JSONCoding::DecodingError) << key;
        // Assigning through operator[] puts the erased key back with a null value, so a required
        // key is tried both missing and null.
        json[key] = nullptr;
        EXPECT_THROW(json.get<EnergyFooterMetadata>(), JSONCoding::DecodingError) << key;
    }
    // The optional keys cover both forms of absence: two are erased and one is set to null.
    nlohmann::json json = fullEnergyFooter();
    json.erase("identityResolution");
    json.erase("setSymbolCandidate");
    json["languageCode"] = nullptr;
    const auto decoded = json.get<EnergyFooterMetadata>();
    EXPECT_FALSE(decoded.identityResolution);
    EXPECT_FALSE(decoded.setSymbolCandidate);
    EXPECT_FALSE(decoded.languageCode);
}

TEST(EnergyFooterMetadataTest, RejectsUnlistedEnumerationTextsAndFractionalTotals)
{
    // Applies one change to a fresh footer and reports whether decoding was refused. Only
    // DecodingError counts as a refusal; another exception type, such as one from nlohmann::json
    // itself, would escape and fail the test.
    const auto rejects = [](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json json = fullEnergyFooter();
        change(json);
        try {
            json.get<EnergyFooterMetadata>();
        } catch (const JSONCoding::DecodingError&) {
            return true;
        }
        return false;
    };
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // the changes below would never reach the footer being decoded.
    const auto resolutionOf = [](nlohmann::json& json) -> nlohmann::json& { return json["identityResolution"]; };
    EXPECT_TRUE(rejects([](nlohmann::json& json) { json["mappingProvenance"] = "CatalogAbbreviation"; }));
    EXPECT_TRUE(rejects([&](nlohmann::json& json) { resolutionOf(json)["match"]["provenance"] = "ocr"; }));
    EXPECT_TRUE(rejects(
        [&](nlohmann::json& json) { resolutionOf(json)["candidatesAfterTotal"][0]["totalCompatibility"] = "MATCH"; }));
    EXPECT_TRUE(
        rejects([&](nlohmann::json& json) { resolutionOf(json)["candidatesBeforeTotal"][0]["evidence"][1] = "x"; }));
    // A total must be a whole number, so 198.5 is refused rather than cut to 198. A whole value
    // written as 198.0 is accepted, as the last test shows.
    EXPECT_TRUE(
        rejects([&](nlohmann::json& json) { resolutionOf(json)["candidatesBeforeTotal"][0]["printedTotal"] = 198.5; }));
    EXPECT_TRUE(
        rejects([&](nlohmann::json& json) { resolutionOf(json)["candidatesBeforeTotal"][0]["catalogTotal"] = 2.5; }));
    // The number 1 does not stand in for true.
    EXPECT_TRUE(rejects([](nlohmann::json& json) { json["pairedSpatially"] = 1; }));
    // An integer is fine where a floating-point value is expected.
    EXPECT_FALSE(rejects([](nlohmann::json& json) { json["confidence"] = 1; }));
    // Unknown keys are ignored, so a record with additional keys still decodes.
    EXPECT_FALSE(rejects([](nlohmann::json& json) { json["unknownKey"] = "kept out"; }));
}

TEST(EnergyFooterMetadataTest, ConfidenceWrittenAsIntegerReadsAsTheSameNumber)
{
    auto json = nlohmann::json::parse(R"({"rawOCRText":"x","mappingConfidence":1,"collectorConfidence":0,)"
                                      R"("confidence":1,"pairedSpatially":true})");
    const auto footer = json.get<EnergyFooterMetadata>();
    EXPECT_DOUBLE_EQ(footer.confidence, 1.0);
    EXPECT_DOUBLE_EQ(footer.mappingConfidence, 1.0);
}

// One row of the strong-identity table: the four inputs that vary, the expected answer, and a name
// printed when the row fails.
struct EnergyFooterStrongIdentityCase {
    const char* name;
    std::optional<std::string> rawSetCode;
    std::optional<std::string> normalizedSetCode;
    std::optional<std::string> collectorNumber;
    bool pairedSpatially;
    double confidence;
    bool strong;
};

TEST(EnergyFooterMetadataTest, StrongPrintingIdentityNeedsCodeNumberPairingAndConfidence)
{
    // The limit is inclusive: 0.72 passes and 0.7199 does not. Either the raw or the normalized
    // code is enough. Presence is what counts, not content, so an empty normalized code with an
    // empty collector number still passes at 0.9. Losing the pairing, the number or both codes
    // fails even at confidence 1.0.
    const EnergyFooterStrongIdentityCase cases[] = {
        {"threshold passes", "SVI", std::nullopt, "047", true, 0.72, true},
        {"just below", "SVI", std::nullopt, "047", true, 0.7199, false},
        {"unpaired", "SVI", "SVI", "047", false, 1.0, false},
        {"no number", "SVI", "SVI", std::nullopt, true, 1.0, false},
        {"empty normalized code counts", std::nullopt, "", "", true, 0.9, true},
        {"no code", std::nullopt, std::nullopt, "047", true, 1.0, false},
    };
    for (const auto& testCase : cases) {
        const EnergyFooterMetadata footer{.rawSetCode = testCase.rawSetCode,
                                          .normalizedSetCode = testCase.normalizedSetCode,
                                          .collectorNumber = testCase.collectorNumber,
                                          .confidence = testCase.confidence,
                                          .pairedSpatially = testCase.pairedSpatially};
        EXPECT_EQ(footer.isStrongPrintingIdentity(), testCase.strong) << testCase.name;
    }
}

TEST(CatalogSetIdentityResolutionTest, EmptyResolutionWritesEmptyListsAndNoMatch)
{
    const nlohmann::json json = CatalogSetIdentityResolution{};
    // The two candidate lists are written even when empty, unlike the optional match, totals and
    // set IDs, which leave no key.
    EXPECT_EQ(json, nlohmann::json::parse(R"({"printedTotalUsable":false,"candidatesBeforeTotal":[],)"
                                          R"("candidatesAfterTotal":[],"didChangeResolvedSet":false})"));
    EXPECT_EQ(json.get<CatalogSetIdentityResolution>(), CatalogSetIdentityResolution{});
}

TEST(CatalogSetIdentityResolutionTest, WholeTotalsWrittenAsDecimalsStillRead)
{
    nlohmann::json json = energyFooterCandidate("sv01", CatalogSetTotalCompatibility::match);
    // 198.0 has no fractional part, so it reads as the integer 198.
    json["printedTotal"] = 198.0;
    EXPECT_EQ(json.get<CatalogSetIdentityCandidate>().printedTotal, 198);
}

} // namespace
} // namespace tessavane
