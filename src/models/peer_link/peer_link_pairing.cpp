/*
 * Does the hashing and hex work of pairing. The phone's commitment goes out first,
 * matchesCommitment later checks the revealed nonce against it, and code derives the digits from
 * both fingerprints and both nonces.
 */
#include "models/peer_link/peer_link_pairing.h"

#include "foundation/checksum/checksum.h"
#include "foundation/text/percent_encoding.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>

namespace tessavane::PeerLinkPairing {
namespace {

std::string_view asText(const PeerLinkBytes& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

std::string hex(const PeerLinkBytes& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const auto byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

// One bad digit discards the whole result; empty text gives empty bytes, not none.
std::optional<PeerLinkBytes> fromHex(std::string_view text)
{
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    PeerLinkBytes bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t index = 0; index < text.size(); index += 2) {
        const int high = PercentEncoding::hexDigitValue(text[index]);
        const int low = PercentEncoding::hexDigitValue(text[index + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::string commitment(const PeerLinkBytes& nonce)
{
    return Checksum::sha256(asText(nonce));
}

bool matchesCommitment(const PeerLinkBytes& revealed, std::string_view commitment)
{
    // The commitment is compared as text, so it has to be in lower case.
    return revealed.size() == nonceSize && PeerLinkPairing::commitment(revealed) == commitment;
}

std::string code(std::string_view desktopFingerprint, std::string_view phoneFingerprint,
                 const PeerLinkBytes& desktopNonce, const PeerLinkBytes& phoneNonce)
{
    // Sorting the fingerprints makes their order irrelevant, but the nonces are not sorted: both
    // ends must agree which is the desktop's.
    const auto [first, second] = std::minmax(desktopFingerprint, phoneFingerprint);
    std::string input;
    input.append(first).append(second).append(asText(desktopNonce)).append(asText(phoneNonce));
    // The digest has 32 bytes; the fallback has 4, just enough for the indexing below.
    const auto digest = fromHex(Checksum::sha256(input)).value_or(PeerLinkBytes(4, 0));
    const std::uint32_t leading = (std::uint32_t{digest[0]} << 24) | (std::uint32_t{digest[1]} << 16) |
                                  (std::uint32_t{digest[2]} << 8) | std::uint32_t{digest[3]};
    // Zeros pad the front: 00 0F 42 47 is 1,000,007, which gives "000007".
    return fmt::format("{:06}", leading % 1'000'000);
}

} // namespace tessavane::PeerLinkPairing
