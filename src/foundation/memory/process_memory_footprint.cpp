/*
 * Reads the process's memory figures from the text of /proc/self/status. sample() loads the text
 * and parseStatus() picks the fields from it, scanning from the start for each key.
 */
#include "foundation/memory/process_memory_footprint.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace tessavane::ProcessMemoryFootprint {
namespace {

constexpr std::int64_t bytesPerKilobyte = 1024;

std::string_view trimmedLeft(std::string_view text)
{
    const auto start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The value of a "Key:   123 kB" line, in bytes.
std::optional<std::int64_t> fieldBytes(std::string_view status, std::string_view key)
{
    std::size_t lineStart = 0;
    while (lineStart < status.size()) {
        auto lineEnd = status.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = status.size();
        }
        const auto line = status.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // The length test keeps the colon's index within the line; the colon keeps a key from
        // matching a longer one that begins with it.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') {
            continue;
        }
        const auto value = trimmedLeft(line.substr(key.size() + 1));
        std::int64_t kilobytes = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), kilobytes);
        // from_chars stops after the digits, so what follows must be exactly "kB" after blanks.
        // The limit is tested before multiplying, which could otherwise overflow. "VmRSS:  123 kB"
        // gives 125952.
        if (error != std::errc() || kilobytes < 0 || trimmedLeft(value.substr(end - value.data())) != "kB" ||
            kilobytes > std::numeric_limits<std::int64_t>::max() / bytesPerKilobyte) {
            return std::nullopt;
        }
        return kilobytes * bytesPerKilobyte;
    }
    return std::nullopt;
}

} // namespace

std::optional<Sample> parseStatus(std::string_view status)
{
    const auto virtualBytes = fieldBytes(status, "VmSize");
    const auto residentBytes = fieldBytes(status, "VmRSS");
    const auto anonymousBytes = fieldBytes(status, "RssAnon");
    if (!virtualBytes || !residentBytes || !anonymousBytes) {
        return std::nullopt;
    }
    // Without swap support the kernel leaves the line out; nothing is swapped then.
    const auto swappedBytes = fieldBytes(status, "VmSwap").value_or(0);
    // The footprint adds swapped pages to resident anonymous ones, so swapping does not make it
    // appear to shrink: 2000 kB and 500 kB give 2560000 bytes.
    return Sample{*anonymousBytes + swappedBytes, *residentBytes, *virtualBytes, swappedBytes};
}

std::optional<Sample> sample()
{
    std::ifstream file("/proc/self/status");
    if (!file) {
        return std::nullopt;
    }
    // Read to the end of the stream, as files under /proc report a size of zero.
    const std::string status((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parseStatus(status);
}

} // namespace tessavane::ProcessMemoryFootprint
