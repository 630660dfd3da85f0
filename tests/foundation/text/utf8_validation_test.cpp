#include "foundation/text/utf8_validation.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(UTF8ValidationTest, AcceptsWellFormedTextOnly)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"catalog.sqlite", true},
        {"Pok\xC3\xA9mon \xE2\x80\x93 \xF0\x9F\x83\x8F", true},
        {"\xFF", false},
        {"\x80", false},
        {"\xC3", false},
        {"\xC0\xAF", false},
        {"\xE0\x80\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(UTF8::isValid(text), valid) << ::testing::PrintToString(text);
    }
}

} // namespace
} // namespace tessavane
