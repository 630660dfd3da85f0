/*
 * Pins the exact text JSONCoding writes and the error that bad input raises. For a valid value
 * compactText and encodeToString give the same text, but invalid UTF-8 leaves the first as
 * nlohmann's type_error and the second as an AppError. Dates pass as ISO 8601 text in both
 * directions.
 */
#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// A date that decodes gives a marker that no expected message equals. An exception other than
// DecodingError passes through and fails the test.
std::string jsonCodingDecodingMessage(const nlohmann::json& value)
{
    try {
        JSONCoding::decodeDate(value);
    } catch (const JSONCoding::DecodingError& error) {
        return error.what();
    }
    return "<decoded>";
}

TEST(JSONCodingTest, SortsKeysAtEveryLevelAndStaysCompact)
{
    const auto value = nlohmann::json::parse(R"({"b":1,"a":{"d":[{"z":1,"y":"x/y"}],"c":2}})");
    EXPECT_EQ(JSONCoding::encodeToString(value), R"({"a":{"c":2,"d":[{"y":"x\/y","z":1}]},"b":1})");
}

TEST(JSONCodingTest, SlashesAreEscapedInKeysAndValues)
{
    const auto value = nlohmann::json::parse(R"({"a/b":["https://x.test/c","\\/"],"n":-0.5})");
    const auto text = JSONCoding::compactText(value);
    EXPECT_EQ(text, R"({"a\/b":["https:\/\/x.test\/c","\\\/"],"n":-0.5})");
    EXPECT_EQ(JSONCoding::encodeToString(value), text);
    EXPECT_EQ(JSONCoding::parse(text), value);
}

TEST(JSONCodingTest, InvalidUTF8IsRefusedOrReplacedAsAsked)
{
    // 0xE9 opens a three-byte UTF-8 sequence, but the 'm' after it cannot continue one, so
    // replacing puts U+FFFD (EF BF BD) there.
    const nlohmann::json value = {{"name", std::string("Pok\xe9mon/ex")}};
    EXPECT_THROW(JSONCoding::compactText(value), nlohmann::json::type_error);
    EXPECT_EQ(JSONCoding::compactText(value, nlohmann::json::error_handler_t::replace),
              "{\"name\":\"Pok\xEF\xBF\xBDmon\\/ex\"}");
}

TEST(JSONCodingTest, RefusesWhatJSONCannotHold)
{
    try {
        JSONCoding::encodeToString(nlohmann::json{{"name", std::string("Pok\xe9mon")}});
        FAIL() << "invalid UTF-8 was encoded";
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::malformedProviderResponse("local"));
    }
    // nlohmann itself would write NaN and infinity as null, so this refusal has to come from
    // JSONCoding.
    EXPECT_THROW(JSONCoding::encodeToString(nlohmann::json{{"price", std::nan("")}}), std::invalid_argument);
    EXPECT_THROW(JSONCoding::encodeToString(nlohmann::json::array({INFINITY})), std::invalid_argument);
}

TEST(JSONCodingTest, DatesRoundTripAsStorageText)
{
    const auto instant = *ISO8601::date("2024-05-01T08:30:00.125Z");
    const auto encoded = JSONCoding::encodeDate(instant);
    EXPECT_EQ(encoded, "2024-05-01T08:30:00.125Z");
    EXPECT_EQ(JSONCoding::decodeDate(encoded), instant);
    // A date without a time is read as midnight UTC.
    EXPECT_EQ(JSONCoding::decodeDate("2024-05-01"), *ISO8601::date("2024-05-01T00:00:00Z"));
}

TEST(JSONCodingTest, UnparsableDatesFailWithTheirText)
{
    EXPECT_EQ(jsonCodingDecodingMessage(""), "Unrecognized date: ");
    EXPECT_EQ(jsonCodingDecodingMessage("May 1"), "Unrecognized date: May 1");
}

TEST(JSONCodingTest, MalformedTextFailsToDecode)
{
    EXPECT_THROW(JSONCoding::parse(R"({"a":)"), JSONCoding::DecodingError);
    EXPECT_EQ(JSONCoding::parse(R"({"a":[1,2]})").at("a").size(), 2u);
}

} // namespace
} // namespace tessavane
