/*
 * Checks single text observations and the card result assembled from them: their JSON form, the
 * joined text and average confidence, the vertical position, and equality with hashing. Results
 * are built through fromObservations, which derives the text and the average from the list.
 * Changing the list afterwards does not update those derived values, and one test relies on this.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/ocr_observation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <utility>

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
    // Without a region the key is left out, not written as null.
    EXPECT_FALSE(nlohmann::json(OCRObservation{.text = "x"}).contains("sourceRegion"));
}

TEST(OCRObservationTest, UnknownRegionsAndMissingKeysFailToDecode)
{
    nlohmann::json json = OCRObservation{.text = "x", .sourceRegion = CardOCRRegionKind::title};
    // Region names must match in full: "footer" is refused although footerStats exists.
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
    // Texts are joined by a newline in list order, and the average here is (0.5 + 1.0) / 2 = 0.75.
    EXPECT_EQ(result.combinedText, "Pikachu\nHP 60");
    EXPECT_DOUBLE_EQ(result.averageConfidence, 0.75);
    // An empty list gives 0, where dividing by the count would give NaN.
    EXPECT_DOUBLE_EQ(OCRCardResult::fromObservations({}).averageConfidence, 0);
    EXPECT_EQ(nlohmann::json(result).get<OCRCardResult>(), result);
}

TEST(OCRObservationTest, NullRegionReadsAsWholeCardAndTheBoxCentreCountsFromTheTop)
{
    nlohmann::json json = OCRObservation{.text = "Pikachu", .y = 0.9, .height = 0.05};
    json["sourceRegion"] = nullptr;
    const auto observation = json.get<OCRObservation>();
    EXPECT_FALSE(observation.sourceRegion);
    // The stored y is the lower edge measured from the bottom. The centre lies at 0.9 + 0.05 / 2 =
    // 0.925, which is 1 - 0.925 = 0.075 from the top.
    EXPECT_DOUBLE_EQ(observation.topDownCenterY(), 0.075);
    json["confidence"] = "0.9";
    EXPECT_THROW(json.get<OCRObservation>(), JSONCoding::DecodingError);
}

TEST(OCRCardResultTest, EmptyResultsWriteAnEmptyListAndEveryKeyIsRequired)
{
    const auto empty = OCRCardResult::fromObservations({});
    const nlohmann::json json = empty;
    EXPECT_EQ(json, (nlohmann::json{
                        {"observations", nlohmann::json::array()}, {"combinedText", ""}, {"averageConfidence", 0.0}}));
    for (const auto* key : {"observations", "combinedText", "averageConfidence"}) {
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(missing.get<OCRCardResult>(), JSONCoding::DecodingError) << key;
    }
    auto extra = json;
    extra["engine"] = "tesseract";
    EXPECT_EQ(extra.get<OCRCardResult>(), empty);
}

TEST(OCRCardResultTest, SetAsideFooterLinesAreStoredOnlyWhenAnyAndTakePartInEquality)
{
    auto result = OCRCardResult::fromObservations({{.text = "Nemona", .confidence = 0.9}});
    // The list is empty at first, so its key is left out, unlike the observations key, which is
    // written even when empty.
    EXPECT_FALSE(nlohmann::json(result).contains("setAsideFooterLines"));
    const auto plain = result;
    result.setAsideFooterLines = {"O63/272", "*eO"};
    const nlohmann::json json = result;
    EXPECT_EQ(json["setAsideFooterLines"], (nlohmann::json{"O63/272", "*eO"}));
    EXPECT_EQ(json.get<OCRCardResult>(), result);
    EXPECT_NE(result, plain);
    EXPECT_NE(result.hashValue(), plain.hashValue());
    auto wrong = json;
    // One element of the wrong type fails the whole result; the number is not skipped or turned
    // into text.
    wrong["setAsideFooterLines"] = nlohmann::json{"O63/272", 7};
    EXPECT_THROW(wrong.get<OCRCardResult>(), JSONCoding::DecodingError);
}

TEST(OCRCardResultTest, ObservationOrderTakesPartInEqualityAndHashing)
{
    const OCRObservation title{.text = "Pikachu", .confidence = 0.9, .sourceRegion = CardOCRRegionKind::title};
    const OCRObservation hp{.text = "HP 60", .confidence = 0.7};
    const auto result = OCRCardResult::fromObservations({title, hp});
    auto swapped = result;
    // The swap touches only the list. The joined text and the average stay as they were, so the
    // difference must come from the order of the observations.
    std::swap(swapped.observations[0], swapped.observations[1]);
    EXPECT_NE(swapped, result);
    EXPECT_NE(swapped.hashValue(), result.hashValue());
    // Building the result again from the same input gives the same hash, so the inequality above
    // is not caused by an unstable hash.
    EXPECT_EQ(OCRCardResult::fromObservations({title, hp}).hashValue(), result.hashValue());

    auto negativeZero = hp;
    // The untouched x compares equal to zero, so a negative zero must change neither equality nor
    // hash.
    negativeZero.x = -0.0;
    EXPECT_EQ(negativeZero, hp);
    EXPECT_EQ(negativeZero.hashValue(), hp.hashValue());
    auto otherRegion = title;
    // Dropping the region changes the hash, so whether one is present takes part in it.
    otherRegion.sourceRegion.reset();
    EXPECT_NE(otherRegion.hashValue(), title.hashValue());
}

} // namespace
} // namespace tessavane
