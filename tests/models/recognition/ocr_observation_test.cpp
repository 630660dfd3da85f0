#include "domain/models/recognition/ocr_observation.h"
#include "foundation/json/json_coding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

TEST(OCRObservationTest, RoundTripsWithTheRegionStoredByItsCaseName)
{
    const OCRObservation observation{.text = "HP 60",
                                     .confidence = 0.5,
                                     .x = 0.7,
                                     .y = 0.9,
                                     .width = 0.2,
                                     .height = 0.03,
                                     .sourceRegion = CardOCRRegionKind::footerStats};
    const nlohmann::json json = observation;
    EXPECT_EQ(json.at("sourceRegion"), "footerStats");
    EXPECT_EQ(json.get<OCRObservation>(), observation);
    EXPECT_FALSE(nlohmann::json(OCRObservation{.text = "x"}).contains("sourceRegion"));
}

TEST(OCRObservationTest, UnknownRegionsAndMissingKeysFailToDecode)
{
    nlohmann::json json = OCRObservation{.text = "x", .sourceRegion = CardOCRRegionKind::title};
    json["sourceRegion"] = "footer";
    EXPECT_THROW(json.get<OCRObservation>(), JSONCoding::DecodingError);
    EXPECT_FALSE(cardOCRRegionKindFromString("footer"));
    json = OCRObservation{.text = "x"};
    json.erase("height");
    EXPECT_THROW(json.get<OCRObservation>(), JSONCoding::DecodingError);
}

TEST(OCRCardResultTest, JoinsTextsAndAveragesConfidences)
{
    const auto result =
        OCRCardResult::fromObservations({{.text = "Pikachu", .confidence = 0.5}, {.text = "HP 60", .confidence = 1.0}});
    EXPECT_EQ(result.combinedText, "Pikachu\nHP 60");
    EXPECT_DOUBLE_EQ(result.averageConfidence, 0.75);
    EXPECT_DOUBLE_EQ(OCRCardResult::fromObservations({}).averageConfidence, 0);
    EXPECT_EQ(nlohmann::json(result).get<OCRCardResult>(), result);
}

} // namespace
} // namespace tessavane
