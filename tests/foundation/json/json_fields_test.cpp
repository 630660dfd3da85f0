/*
 * Checks the JSONFields readers and writers, mostly against one shared record that holds a field
 * of each kind. The first test runs its reads through outcome, which turns success and
 * DecodingError alike into text, so one table covers both. The second test shows that optional
 * readers take an absent key and a null as the same missing value, and that the writers leave such
 * a field out.
 */
#include "foundation/json/json_fields.h"

#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using JSONFields::Null;
using JSONFields::Wording;
using nlohmann::json;

// Only DecodingError becomes a message; another exception fails the test. "read" says that nothing
// was thrown, not that the value was right.
std::string outcome(const std::function<void()>& read)
{
    try {
        read();
    } catch (const JSONCoding::DecodingError& error) {
        return error.what();
    }
    return "read";
}

// "big" is 2^63, one more than a signed 64-bit integer can hold. nlohmann keeps it as an unsigned
// integer, so a reader that checked only for an integer type would let it wrap to a negative
// number.
const json record = json::parse(R"({"count": 3, "big": 9223372036854775808, "half": 1.5, "flag": true,
    "name": "Pikachu", "at": "2999-01-01T00:00:00.000Z", "nothing": null, "list": [1]})");

TEST(JSONFieldsTest, ReadersAcceptTheirTypeAndNameTheKeyOtherwise)
{
    // The default wording puts the key after a colon, while Wording::forKey writes "for half".
    // required hands back a null unless Null::isMissing is given. wholeNumber takes the value
    // itself and is looser than an integer type check: 3.0 counts as 3, while 1.5 is refused. The
    // double 2^63 is refused too, as it has no fraction but does not fit a signed 64-bit integer.
    const struct {
        const char* label;
        std::function<void()> read;
        std::string expected;
    } cases[] = {
        {"integer", [] { JSONFields::requiredInteger(record, "count"); }, "read"},
        {"integer past 64 bits", [] { JSONFields::requiredInteger(record, "big"); }, "Expected an integer: big"},
        {"fraction", [] { JSONFields::requiredInteger(record, "half", Wording::forKey); },
         "Expected an integer for half"},
        {"number", [] { JSONFields::requiredNumber(record, "count"); }, "read"},
        {"text as number", [] { JSONFields::requiredNumber(record, "name"); }, "Expected a number: name"},
        {"boolean", [] { JSONFields::requiredBoolean(record, "flag"); }, "read"},
        {"number as boolean", [] { JSONFields::requiredBoolean(record, "count", Wording::forKey); },
         "Expected a boolean for count"},
        {"text", [] { JSONFields::requiredText(record, "name"); }, "read"},
        {"list as text", [] { JSONFields::requiredText(record, "list"); }, "Expected a text: list"},
        {"date", [] { JSONFields::requiredDate(record, "at"); }, "read"},
        {"text as date", [] { JSONFields::requiredDate(record, "name"); }, "Unrecognized date: Pikachu"},
        {"missing", [] { JSONFields::requiredText(record, "absent"); }, "Missing key: absent"},
        {"null kept", [] { JSONFields::required(record, "nothing"); }, "read"},
        {"null as missing", [] { JSONFields::required(record, "nothing", Null::isMissing); }, "Missing key: nothing"},
        {"not an object", [] { JSONFields::requiredText(json::array(), "name"); }, "Expected an object"},
        {"conversion", [] { JSONFields::converted<std::string>(record.at("count"), "count"); },
         "Invalid value for key: count"},
        {"optional text of a number", [] { JSONFields::optionalText(record, "count"); }, "Expected a text: count"},
        {"whole number", [] { JSONFields::wholeNumber(record.at("count"), "count"); }, "read"},
        {"whole number with a zero fraction", [] { EXPECT_EQ(JSONFields::wholeNumber(json(3.0), "n"), 3); }, "read"},
        {"whole number with a fraction", [] { JSONFields::wholeNumber(record.at("half"), "half"); },
         "Expected an integer: half"},
        {"whole number at 2^63", [] { JSONFields::wholeNumber(json(9223372036854775808.0), "n"); },
         "Expected an integer: n"},
        {"whole number of a text", [] { JSONFields::wholeNumber(record.at("name"), "name"); },
         "Expected an integer: name"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(outcome(testCase.read), testCase.expected) << testCase.label;
    }
}

TEST(JSONFieldsTest, AbsentAndNullAreNoValueAndAreNotWritten)
{
    EXPECT_EQ(JSONFields::optionalInteger(record, "count"), 3);
    EXPECT_EQ(JSONFields::optionalInteger(record, "nothing"), std::nullopt);
    EXPECT_EQ(JSONFields::optionalText(record, "absent"), std::nullopt);
    EXPECT_EQ(JSONFields::optionalValue<std::string>(record, "name"), "Pikachu");
    EXPECT_EQ(JSONFields::optionalDate(record, "nothing"), std::nullopt);
    EXPECT_EQ(JSONFields::optionalDate(record, "at"), ISO8601::date("2999-01-01T00:00:00.000Z"));
    // Something that is not an object simply has no such field here, whereas requiredText above
    // throws "Expected an object" for the same array.
    EXPECT_EQ(JSONFields::optional(json::array(), "name"), nullptr);

    // Starts with a value so that the test sees decodeOptional clear the field on null; an empty
    // start would also pass if the field were left untouched.
    std::optional<std::string> field = "stale";
    JSONFields::decodeOptional(record, "nothing", field);
    EXPECT_EQ(field, std::nullopt);
    std::string name;
    JSONFields::decodeRequired(record, "name", name);
    EXPECT_EQ(name, "Pikachu");

    // The whole object is compared at the end, so a dropped field written as null would fail as
    // well. The date given without a time is written out in full, with milliseconds.
    json written = json::object();
    JSONFields::putIfPresent(written, "kept", std::optional<int>(4));
    JSONFields::putIfPresent(written, "dropped", std::optional<int>());
    JSONFields::putDateIfPresent(written, "at", ISO8601::date("2999-01-01"));
    JSONFields::putDateIfPresent(written, "never", std::nullopt);
    EXPECT_EQ(written, json::parse(R"({"at": "2999-01-01T00:00:00.000Z", "kept": 4})"));
}

} // namespace
} // namespace tessavane
