/*
 * Checks the streaming UTF-16 decoder and the detection of a byte order mark. Helpers build the
 * input bytes from code units and run it through the decoder, once as a whole and once a byte at a
 * time, and both ways have to give the same UTF-8 text. A decoder is fed first, then finished, and
 * only then asked whether the text broke off inside a character.
 */
#include "foundation/text/utf16_decoding.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Little-endian bytes of UTF-16 code units.
std::string littleEndian(std::initializer_list<std::uint16_t> units)
{
    std::string bytes;
    for (const auto unit : units) {
        // The low byte goes first, so 0x20AC is stored as AC 20.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string swapped(std::string bytes)
{
    // Stops before an odd last byte, which has no partner and stays in place.
    for (std::size_t index = 0; index + 1 < bytes.size(); index += 2) {
        std::swap(bytes[index], bytes[index + 1]);
    }
    return bytes;
}

// The text, and "|cut" when it ended inside a character.
std::string decodedWhole(UTF16::ByteOrder order, const std::string& bytes)
{
    UTF16::Decoder decoder(order);
    auto text = decoder.feed(bytes);
    // Finishing may still add text, so it comes after the last feed and before the question
    // whether the input was cut.
    text += decoder.finish();
    return text + (decoder.endedInsideCharacter() ? "|cut" : "");
}

std::string decodedByteByByte(UTF16::ByteOrder order, const std::string& bytes)
{
    UTF16::Decoder decoder(order);
    std::string text;
    for (const char byte : bytes) {
        // With single bytes, the decoder has to remember half a code unit, and also the first half
        // of a surrogate pair, from one call to the next.
        text += decoder.feed(std::string_view(&byte, 1));
    }
    text += decoder.finish();
    return text + (decoder.endedInsideCharacter() ? "|cut" : "");
}

TEST(UTF16DecodingTest, DecodesEitherByteOrderInPiecesCutAnywhere)
{
    // The pair D83C DCCF joins as 0x10000 + (0x3C << 10) + 0xCF = U+1F0CF. An unpaired surrogate
    // becomes U+FFFD and the letter after it survives, but a first half at the very end is
    // reported as cut instead. A leading byte order mark is kept in the text.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {littleEndian({'N', 'a', 'm', 'e'}), "Name"},
        {littleEndian({0xFEFF, 'F', 'l', 'a', 'b', 0xE9, 'b', 0xE9}), "\uFEFFFlab\u00E9b\u00E9"},
        {littleEndian({0x20AC, '5'}), "\u20AC5"},
        {littleEndian({0xD83C, 0xDCCF}), "\U0001F0CF"},
        {littleEndian({0xD83C, 'A'}), "\uFFFDA"},
        {littleEndian({0xDCCF, 'A'}), "\uFFFDA"},
        // Cut short: the text ends at its last whole character and says so.
        {littleEndian({'A', 0xD83C}), "A|cut"},
        {littleEndian({'A'}) + "\x42", "A|cut"},
        {littleEndian({'A', 0xD83C}) + "\xCF", "A|cut"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(decodedWhole(UTF16::ByteOrder::littleEndian, bytes), text) << text;
        EXPECT_EQ(decodedByteByByte(UTF16::ByteOrder::littleEndian, bytes), text) << text;
        // Swapping needs whole code units, so inputs with an odd byte count are tested in
        // little-endian order only.
        if (bytes.size() % 2 == 0) {
            EXPECT_EQ(decodedByteByByte(UTF16::ByteOrder::bigEndian, swapped(bytes)), text) << text;
        }
    }
}

TEST(UTF16DecodingTest, NamesTheByteOrderOnlyOfAMarkedText)
{
    EXPECT_EQ(UTF16::markedByteOrder("\xFF\xFEN\0"), UTF16::ByteOrder::littleEndian);
    EXPECT_EQ(UTF16::markedByteOrder("\xFE\xFF\0N"), UTF16::ByteOrder::bigEndian);
    // The UTF-8 mark names no UTF-16 byte order, so the result is empty.
    EXPECT_FALSE(UTF16::markedByteOrder("\xEF\xBB\xBFName"));
    EXPECT_FALSE(UTF16::markedByteOrder("N\0a\0"));
    // One byte is half a mark and is not enough to decide.
    EXPECT_FALSE(UTF16::markedByteOrder("\xFF"));
}

} // namespace
} // namespace tessavane
