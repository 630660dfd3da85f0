/*
 * Turns bytes into percent escapes and back, byte by byte, without checking that decoded bytes
 * form valid UTF-8. Both decoders use the same escape parser and differ in what its -1 leads to:
 * one gives up on the whole text, the other copies the byte. Encoding is one loop, to which the
 * query form merely supplies the characters to keep.
 */
#include "foundation/text/percent_encoding.h"

namespace tessavane::PercentEncoding {
namespace {

// The byte of the escape at `index` ("%" and two digits), or -1 when there is none.
int escapedByte(std::string_view text, std::size_t index)
{
    // The length test comes before the digits are read: for "%4" the size is 2, and 0 + 2 fails
    // it.
    if (text[index] != '%' || index + 2 >= text.size()) {
        return -1;
    }
    const int high = hexDigitValue(text[index + 1]);
    const int low = hexDigitValue(text[index + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

int hexDigitValue(char character)
{
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> decoded(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '%') {
            result.push_back(text[index]);
            continue;
        }
        const int byte = escapedByte(text, index);
        if (byte < 0) {
            return std::nullopt;
        }
        result.push_back(static_cast<char>(byte));
        index += 2;
    }
    return result;
}

std::string decodedLeniently(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        // Plain bytes give -1 too, so one branch keeps them and malformed escapes. Just the "%" is
        // copied then, and the scan resumes right behind it: "%%41" gives "%A".
        const int byte = escapedByte(text, index);
        if (byte < 0) {
            result.push_back(text[index]);
            continue;
        }
        result.push_back(static_cast<char>(byte));
        index += 2;
    }
    return result;
}

std::string encodedQueryValue(std::string_view text)
{
    // "%" is not kept, so a literal "%41" becomes "%2541" and decodes to itself.
    return encoded(text, "-._~/:@!$'()*,");
}

std::string encoded(std::string_view text, std::string_view kept)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char character : text) {
        // Unsigned, because its halves index `digits`: 0xC3 gives 12 and 3, hence "%C3".
        const auto byte = static_cast<unsigned char>(character);
        const bool alphanumeric =
            (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        if (alphanumeric || kept.find(character) != std::string_view::npos) {
            result.push_back(character);
        } else {
            result.push_back('%');
            result.push_back(digits[byte >> 4]);
            result.push_back(digits[byte & 0x0F]);
        }
    }
    return result;
}

} // namespace tessavane::PercentEncoding
