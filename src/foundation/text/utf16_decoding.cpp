/*
 * Turns UTF-16 bytes that arrive in pieces into UTF-8. Decoder::feed joins bytes into 16-bit units
 * by the byte order and hands each to take, which turns units and surrogate pairs into scalars
 * that are encoded together per piece. A lone byte and a waiting high surrogate stay in the object
 * between calls, so pieces must be fed in text order and finish called after the last.
 */
#include "foundation/text/utf16_decoding.h"

#include "foundation/text/unicode_scalars.h"

namespace tessavane::UTF16 {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool isHighSurrogate(std::uint16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(std::uint16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::optional<ByteOrder> markedByteOrder(std::string_view text)
{
    if (text.starts_with("\xFF\xFE")) {
        return ByteOrder::littleEndian;
    }
    if (text.starts_with("\xFE\xFF")) {
        return ByteOrder::bigEndian;
    }
    return std::nullopt;
}

Decoder::Decoder(ByteOrder order)
    : m_order(order)
{
}

std::string Decoder::feed(std::string_view piece)
{
    std::u32string scalars;
    scalars.reserve(piece.size() / 2 + 1);
    for (const char character : piece) {
        const auto byte = static_cast<std::uint8_t>(character);
        if (!m_byte) {
            m_byte = byte;
            continue;
        }
        // Little-endian bytes 3D D8 and big-endian bytes D8 3D both give the unit 0xD83D.
        const auto unit = m_order == ByteOrder::littleEndian ? static_cast<std::uint16_t>(*m_byte | byte << 8)
                                                             : static_cast<std::uint16_t>(*m_byte << 8 | byte);
        m_byte.reset();
        take(unit, scalars);
    }
    return UnicodeScalars::encode(scalars);
}

std::string Decoder::finish()
{
    // Must run before the resets below, which erase what it looks at.
    m_cut = m_cut || m_highSurrogate || m_byte;
    m_highSurrogate.reset();
    m_byte.reset();
    return std::string();
}

void Decoder::take(std::uint16_t unit, std::u32string& scalars)
{
    if (m_highSurrogate) {
        const auto high = *m_highSurrogate;
        m_highSurrogate.reset();
        if (isLowSurrogate(unit)) {
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            scalars.push_back(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00));
            return;
        }
        // Only the waiting surrogate is replaced; the current unit is still handled below, as it
        // may be a character or a new high surrogate.
        scalars.push_back(replacement);
    }
    if (isHighSurrogate(unit)) {
        m_highSurrogate = unit;
    } else {
        scalars.push_back(isLowSurrogate(unit) ? replacement : unit);
    }
}

} // namespace tessavane::UTF16
