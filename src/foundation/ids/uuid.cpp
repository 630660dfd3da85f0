/*
 * Makes, parses and prints UUIDs held as raw bytes. Both generators start from secure random bytes
 * drawn through a pool of the calling thread, then stamp the version and variant bits over them;
 * timeOrdered() also puts the clock in front. Parsing and printing share the 36-character
 * hyphenated form. A failed random source throws, while text that does not parse gives none.
 */
#include "foundation/ids/uuid.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <openssl/rand.h>
#include <stdexcept>

namespace tessavane {
namespace {

constexpr std::size_t textLength = 36;

// These are positions in the text, whereas formatted() counts bytes: the hyphen before byte 4 is
// character 8, and the one before byte 6 is character 13, after 12 digits and one hyphen.
bool isHyphenPosition(std::size_t index)
{
    return index == 8 || index == 13 || index == 18 || index == 23;
}

std::optional<std::uint8_t> hexValue(char character)
{
    if (character >= '0' && character <= '9') {
        return static_cast<std::uint8_t>(character - '0');
    }
    if (character >= 'a' && character <= 'f') {
        return static_cast<std::uint8_t>(character - 'a' + 10);
    }
    if (character >= 'A' && character <= 'F') {
        return static_cast<std::uint8_t>(character - 'A' + 10);
    }
    return std::nullopt;
}

std::string formatted(const UUID::Bytes& bytes, const char* digits)
{
    std::string text;
    text.reserve(textLength);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            text += '-';
        }
        text += digits[bytes[index] >> 4];
        text += digits[bytes[index] & 0x0F];
    }
    return text;
}

// The secure source costs far more per call than per byte, and a single insert mints several identifiers, so each
// thread draws the bytes of many at once.
class RandomBytePool {
public:
    // Refills once too few bytes are left: the pool holds 32 identifiers, so a thread's 33rd call
    // draws again. A failed draw throws with `m_used` unchanged, so the next call tries again
    // instead of handing out stale bytes.
    void take(UUID::Bytes& bytes)
    {
        if (m_used + bytes.size() > m_pool.size()) {
            if (RAND_bytes(m_pool.data(), static_cast<int>(m_pool.size())) != 1) {
                throw std::runtime_error("The secure random source failed");
            }
            m_used = 0;
        }
        std::copy_n(m_pool.begin() + static_cast<std::ptrdiff_t>(m_used), bytes.size(), bytes.begin());
        // Handed-out bytes are not kept where a later reader of this memory could find them.
        std::fill_n(m_pool.begin() + static_cast<std::ptrdiff_t>(m_used), bytes.size(), std::uint8_t{0});
        m_used += bytes.size();
    }

private:
    std::array<std::uint8_t, 32 * sizeof(UUID::Bytes)> m_pool{};
    // Starts as used up, so the first take() fills the pool rather than handing out its initial
    // zeros.
    std::size_t m_used = m_pool.size();
};

void takeRandomBytes(UUID::Bytes& bytes)
{
    // One pool per thread, so take() needs no lock.
    thread_local RandomBytePool pool;
    pool.take(bytes);
}

} // namespace

UUID UUID::random()
{
    Bytes bytes{};
    takeRandomBytes(bytes);
    // Marks version 4 in the high half of byte 6 and the variant in the top two bits of byte 8,
    // where 0xF3 becomes 0xB3; the other bits stay random.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return UUID(bytes);
}

UUID UUID::timeOrdered()
{
    Bytes bytes{};
    takeRandomBytes(bytes);
    const auto milliseconds = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    // The low 48 bits of the time go in most significant byte first, so byte or text order follows
    // the clock: 0x0123456789AB fills the bytes 01 23 45 67 89 AB. Within one millisecond the
    // order is random.
    for (std::size_t index = 0; index < 6; ++index) {
        bytes[index] = static_cast<std::uint8_t>(milliseconds >> (8 * (5 - index)));
    }
    // Version 7, with the same variant bits as random().
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x70);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return UUID(bytes);
}

std::optional<UUID> UUID::fromString(std::string_view text)
{
    // With 36 characters and four fixed hyphens, exactly 32 digits are read, which keeps `nibble /
    // 2` below 16. Version and variant are not checked.
    if (text.size() != textLength) {
        return std::nullopt;
    }
    Bytes bytes{};
    std::size_t nibble = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (isHyphenPosition(index)) {
            if (text[index] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const auto value = hexValue(text[index]);
        if (!value) {
            return std::nullopt;
        }
        auto& byte = bytes[nibble / 2];
        // The first digit of a pair sets the high half and the second is added below it: '4' gives
        // 0x40, then 'F' makes 0x4F.
        byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? *value << 4 : byte | *value);
        ++nibble;
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const
{
    return formatted(m_bytes, "0123456789ABCDEF");
}

std::string UUID::lowercasedString() const
{
    return formatted(m_bytes, "0123456789abcdef");
}

} // namespace tessavane
