#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The scheme and host of an absolute or relative URL reference, as far as the trust manifest's rules need them.
struct ManifestURL {
    // None for a relative reference such as a bare path.
    std::optional<std::string> scheme;
    // None when the reference has no authority; empty for "https:///path".
    std::optional<std::string> host;

    // None when the text is empty or holds a character a URL cannot carry (white space, controls, non-ASCII,
    // quotes, angle brackets, braces, "|", "\", "^", "`") or a "%" not followed by two hexadecimal digits.
    static std::optional<ManifestURL> parse(std::string_view text);

    bool isHTTPS() const;
};

} // namespace tessavane
