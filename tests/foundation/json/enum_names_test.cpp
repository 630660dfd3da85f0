/*
 * Checks a table that pairs enum values with their names, used both for lookups and for decoding
 * JSON. Lookups by value or name answer with a fallback or an empty optional when nothing matches,
 * while decode and decodeText throw a DecodingError. Its wording depends on the options given with
 * the table, and decodingMessage turns that error into a text the tests can compare.
 */
#include "foundation/json/enum_names.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

enum class Shade { light, dark, veryDark };

constexpr auto shadeNames = enumNames<Shade>({"shade"}, {
                                                            {Shade::light, "light"},
                                                            {Shade::dark, "dark"},
                                                            {Shade::veryDark, "very_dark"},
                                                        });

std::string decodingMessage(const auto& names, const nlohmann::json& json)
{
    try {
        names.decode(json);
    } catch (const JSONCoding::DecodingError& error) {
        return error.what();
    }
    // Equals none of the expected messages, so a value that is wrongly accepted fails the
    // comparison.
    return "<decoded>";
}

TEST(EnumNamesTest, EveryValueRoundTripsThroughItsName)
{
    for (const auto& [value, name] : shadeNames.entries()) {
        EXPECT_EQ(shadeNames.toString(value), name);
        EXPECT_EQ(shadeNames.fromString(name), value);
        EXPECT_EQ(shadeNames.encode(value), std::string(name));
        EXPECT_EQ(shadeNames.decode(shadeNames.encode(value)), value);
        EXPECT_EQ(shadeNames.decodeText(name), value);
    }
    // Names match by exact case, and the empty text is no name.
    EXPECT_EQ(shadeNames.fromString("Dark"), std::nullopt);
    EXPECT_EQ(shadeNames.fromString(""), std::nullopt);
    // The cast is well defined, as an enum class has int beneath it, but 9 is in no entry: the
    // result is the empty text, or the fallback when one is passed.
    EXPECT_EQ(shadeNames.toString(static_cast<Shade>(9)), "");
    EXPECT_EQ(shadeNames.toString(static_cast<Shade>(9), "light"), "light");
    // The lookup also works while compiling.
    static_assert(shadeNames.fromString("very_dark") == Shade::veryDark);
}

TEST(EnumNamesTest, RejectedValuesAreWordedAsTheFormatAsks)
{
    // With unknownAsJSON a refused text keeps its JSON quotes, as in "dim"; the number 7 reads the
    // same either way.
    constexpr auto quoted = enumNames<Shade>({.what = "shade", .unknownAsJSON = true}, {{Shade::light, "light"}});
    // notText replaces the whole message, but only for a value that isn't a text: 7 gets it, while
    // "dim" is still reported as unknown.
    constexpr auto strict =
        enumNames<Shade>({.what = "shade", .notText = "Shade is not a text"}, {{Shade::light, "light"}});
    const struct {
        std::string actual;
        std::string expected;
    } cases[] = {
        {decodingMessage(shadeNames, "dim"), "Unknown shade: dim"},
        {decodingMessage(shadeNames, 7), "Unknown shade: 7"},
        {decodingMessage(shadeNames, nullptr), "Unknown shade: null"},
        {decodingMessage(quoted, "dim"), "Unknown shade: \"dim\""},
        {decodingMessage(quoted, 7), "Unknown shade: 7"},
        {decodingMessage(strict, "dim"), "Unknown shade: dim"},
        {decodingMessage(strict, 7), "Shade is not a text"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.actual, testCase.expected);
    }
    EXPECT_THROW(shadeNames.decodeText("Light"), JSONCoding::DecodingError);
}

TEST(EnumNamesTest, AValueLeftUnshownIsRefusedByItsKindAlone)
{
    constexpr auto unshown = enumNames<Shade>({.what = "shade", .showsValue = false}, {{Shade::light, "light"}});
    EXPECT_EQ(decodingMessage(unshown, "dim"), "Unknown shade");
    // decodingMessage goes through decode only, so decodeText gets its own check that the value
    // stays out of the message.
    try {
        unshown.decodeText("dim");
        // Reached only when nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "decoded";
    } catch (const JSONCoding::DecodingError& error) {
        EXPECT_STREQ(error.what(), "Unknown shade");
    }
    EXPECT_EQ(unshown.decodeText("light"), Shade::light);
}

} // namespace
} // namespace tessavane
