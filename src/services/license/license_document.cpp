/*
 * Loads the agreement text through an injected lookup, accepts it only as valid UTF-8, and keeps
 * the normalized result for the process. mainText() fills that cache with read() on first use, and
 * setMainResourceLookup() swaps the lookup and drops the cache, so the next call reads again. One
 * mutex guards both lookup and text and stays held while the lookup runs, so a lookup must not
 * call back into the functions that use the shared state.
 */
#include "services/license/license_document.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace tessavane::LicenseDocument {
namespace {

// Gives 0 for bytes that cannot start a sequence: continuation bytes, 0xC0 and 0xC1 (overlong
// forms only), and those above 0xF4, which would pass 0x10FFFF.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

bool isValidUtf8(std::string_view text)
{
    std::size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        const std::size_t length = sequenceLength(lead);
        if (length == 0 || index + length > text.size()) {
            return false;
        }
        // For length 3 the mask is 0xFF >> 4 = 0x0F, so E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        std::uint32_t codePoint = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (std::size_t offset = 1; offset < length; ++offset) {
            const auto next = static_cast<unsigned char>(text[index + offset]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        static constexpr std::array<std::uint32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
        // Overlong forms fail here: E0 80 80 decodes to 0, below the 0x800 minimum for three
        // bytes.
        if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        index += length;
    }
    return true;
}

struct MainDocument {
    std::mutex mutex;
    ResourceLookup lookup;
    std::optional<std::string> text;
};

MainDocument& mainDocument()
{
    static MainDocument document;
    return document;
}

} // namespace

std::string normalizeLineEndings(std::string_view text)
{
    std::string normalized;
    normalized.reserve(text.size() + 1);
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\r') {
            normalized.push_back('\n');
            // A "\r\n" pair counts as one ending: "a\r\nb\rc" becomes "a\nb\nc\n".
            if (index + 1 < text.size() && text[index + 1] == '\n') {
                ++index;
            }
        } else {
            normalized.push_back(text[index]);
        }
    }
    if (normalized.empty() || normalized.back() != '\n') {
        normalized.push_back('\n');
    }
    return normalized;
}

std::string read(const ResourceLookup& lookup)
{
    if (!lookup) {
        return {};
    }
    const std::string folder(resourceFolder);
    const std::string name(resourceName);
    for (const std::string& path : {folder + "/" + name, folder + "/Legal/" + name}) {
        const std::optional<std::string> contents = lookup(path);
        if (contents && isValidUtf8(*contents)) {
            return normalizeLineEndings(*contents);
        }
    }
    return {};
}

const std::string& mainText()
{
    MainDocument& document = mainDocument();
    std::lock_guard lock(document.mutex);
    if (!document.text) {
        // An empty result is cached too, so a failed read is not retried until the lookup is
        // replaced.
        document.text = read(document.lookup);
    }
    // The reference outlives the lock but holds only until setMainResourceLookup() destroys the
    // string.
    return *document.text;
}

bool isAvailable()
{
    return !mainText().empty();
}

bool isAvailable(const ResourceLookup& lookup)
{
    return !read(lookup).empty();
}

void setMainResourceLookup(ResourceLookup lookup)
{
    MainDocument& document = mainDocument();
    std::lock_guard lock(document.mutex);
    document.lookup = std::move(lookup);
    document.text.reset();
}

std::optional<std::string> mainResource(std::string_view path)
{
    MainDocument& document = mainDocument();
    std::lock_guard lock(document.mutex);
    return document.lookup ? document.lookup(path) : std::nullopt;
}

} // namespace tessavane::LicenseDocument
