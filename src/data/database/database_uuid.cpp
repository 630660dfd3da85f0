/*
 * Makes random version 4 UUIDs as text, in capitals or lowercase. Both forms draw from one
 * generator, seeded once per process and guarded by a mutex so that threads can share it.
 */
#include "data/database/database_uuid.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <random>

namespace tessavane::DatabaseUUID {

std::string make()
{
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::array<std::uint8_t, 16> bytes{};
    {
        std::lock_guard lock(mutex);
        // Two 64-bit draws fill the sixteen bytes, eight from each.
        for (std::size_t index = 0; index < bytes.size(); index += 8) {
            auto value = generator();
            for (std::size_t byte = 0; byte < 8; ++byte) {
                bytes[index + byte] = static_cast<std::uint8_t>(value >> (8 * byte));
            }
        }
    }
    // The high half becomes the version, so 0xB7 turns into 0x47.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // The top two bits become the variant 10, so this group starts with 8, 9, A or B.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            text += '-';
        }
        text += digits[bytes[index] >> 4];
        text += digits[bytes[index] & 0x0F];
    }
    return text;
}

std::string makeLowercase()
{
    auto text = make();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return text;
}

} // namespace tessavane::DatabaseUUID
