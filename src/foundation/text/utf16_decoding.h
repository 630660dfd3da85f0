#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane::UTF16 {

enum class ByteOrder { littleEndian, bigEndian };

// The byte order a text's UTF-16 byte-order mark names, when it begins with one. Without a mark nothing tells UTF-16
// from other bytes reliably, so none is guessed.
std::optional<ByteOrder> markedByteOrder(std::string_view text);

// UTF-16 read in pieces cut anywhere, a unit or a surrogate pair between two pieces included, as UTF-8. A surrogate
// without its partner inside the text becomes U+FFFD; a byte-order mark is kept as U+FEFF. A text cut short (a byte,
// or a surrogate waiting for its partner, left over at the end) ends at its last whole character.
class Decoder {
public:
    explicit Decoder(ByteOrder order);

    std::string feed(std::string_view piece);
    // Drops what the last piece left unfinished.
    std::string finish();
    // Whether finish found the text cut inside a character.
    bool endedInsideCharacter() const { return m_cut; }

private:
    void take(std::uint16_t unit, std::u32string& scalars);

    ByteOrder m_order;
    std::optional<std::uint8_t> m_byte;
    std::optional<std::uint16_t> m_highSurrogate;
    bool m_cut = false;
};

} // namespace tessavane::UTF16
