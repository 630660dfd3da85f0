/*
 * Packs three bytes at a time into a 24-bit group and cuts it into four 6-bit indexes into the
 * alphabet.
 */
#include "foundation/text/base64.h"

namespace tessavane::Base64 {

std::string encoded(std::string_view bytes)
{
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t index = 0; index < bytes.size(); index += 3) {
        const auto byte = [&](std::size_t offset) {
            // Offsets past the end read as zero bits; the cast keeps bytes from 0x80 up from
            // sign-extending over their neighbours.
            return index + offset < bytes.size() ? static_cast<unsigned char>(bytes[index + offset]) : 0u;
        };
        const unsigned group = (byte(0) << 16) | (byte(1) << 8) | byte(2);
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        // One leftover byte gives two characters and two "=": "M" becomes "TQ==".
        text += index + 1 < bytes.size() ? alphabet[(group >> 6) & 0x3F] : '=';
        text += index + 2 < bytes.size() ? alphabet[group & 0x3F] : '=';
    }
    return text;
}

} // namespace tessavane::Base64
