/*
 * Checks three UTF-8 helpers against tables of byte strings: the validity test, the cut to a byte
 * limit and the streaming repair. The repair object carries an unfinished sequence and its
 * counters from one feed to the next, so text and counts are compared after finish.
 */
#include "foundation/text/utf8_validation.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(UTF8ValidationTest, AcceptsWellFormedTextOnly)
{
    // C0 AF and E0 80 AF are overlong spellings of a slash, ED A0 80 encodes the surrogate U+D800,
    // and F4 90 80 80 encodes U+110000, one past the last code point.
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

TEST(UTF8ValidationTest, AHeadCutShortEndsOnAWholeSequence)
{
    // In the third case a limit of 3 would split the two-byte character, so the head stops at 2
    // bytes.
    const struct {
        std::string text;
        std::size_t maxBytes;
        std::string head;
    } cases[] = {
        {"short", 64, "short"},       {"abc", 3, "abc"},
        {"ab\xC3\xA9", 3, "ab"},      {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
        {"\xF0\x9F\x83\x8F!", 3, ""}, {"a\xE2\x80\x93", 3, "a"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.text));
        EXPECT_EQ(UTF8::head(test.text, test.maxBytes), test.head);
    }
}

TEST(UTF8ValidationTest, RepairsStrayBytesInPiecesCutAnywhereAndCountsThem)
{
    const struct {
        std::string text;
        std::string repaired;
        std::size_t strays;
        std::size_t multibyte;
        // Counted in bytes from the start of the whole input, not of a piece: eight bytes precede
        // FF in the fourth case, whatever the piece size.
        std::optional<std::uint64_t> firstStray;
    } cases[] = {
        {"plain", "plain", 0, 0, std::nullopt},
        {"Flab\xC3\xA9"
         "b\xC3\xA9",
         "Flab\xC3\xA9"
         "b\xC3\xA9",
         0, 2, std::nullopt},
        {"caf\xE9 ok", "caf\uFFFD ok", 1, 0, 3},
        {"Gen\xC3\xA8ve \xFF\xFE x \x80", "Gen\xC3\xA8ve \uFFFD\uFFFD x \uFFFD", 3, 1, 8},
        {"\xF0\x9F\x83\x8F cut \xE2\x80", "\xF0\x9F\x83\x8F cut \uFFFD", 1, 1, 9},
    };
    for (const auto& [text, repaired, strays, multibyte, firstStray] : cases) {
        // One-byte pieces split every multibyte sequence, so the result must not depend on where
        // the input is cut.
        for (const std::size_t pieceSize : {text.size(), std::size_t{1}, std::size_t{2}}) {
            UTF8::StreamRepair repair;
            std::string read;
            for (std::size_t at = 0; at < text.size(); at += pieceSize) {
                read += repair.feed(std::string_view(text).substr(at, pieceSize));
            }
            // A trailing E2 80 could still become a whole character until the input ends, so the
            // end must be announced before comparing.
            read += repair.finish();
            EXPECT_EQ(read, repaired) << ::testing::PrintToString(text) << " in pieces of " << pieceSize;
            EXPECT_EQ(repair.strayRuns(), strays) << ::testing::PrintToString(text);
            EXPECT_EQ(repair.multibyteSequences(), multibyte) << ::testing::PrintToString(text);
            EXPECT_EQ(repair.firstStrayOffset(), firstStray) << ::testing::PrintToString(text);
        }
        // With false the repair returns no text but still counts the stray runs.
        UTF8::StreamRepair counting(false);
        EXPECT_EQ(counting.feed(text), "");
        EXPECT_EQ(counting.finish(), "");
        EXPECT_EQ(counting.strayRuns(), strays);
    }
}

} // namespace
} // namespace tessavane
