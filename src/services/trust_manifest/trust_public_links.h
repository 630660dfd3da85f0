#pragma once

#include "models/trust_manifest/trust_manifest.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The public links shown to the user: each from the primary manifest, else the fallback, else its default.
struct TrustPublicLinks {
    std::optional<std::string> terms;
    std::optional<std::string> license;
    std::optional<std::string> privacy;
    std::optional<std::string> support;
    std::optional<std::string> documentation;
    std::optional<std::string> website;

    static TrustPublicLinks resolve(const std::optional<TrustManifest>& primary,
                                    const std::optional<TrustManifest>& fallback);
    // The links of the built-in copy's bytes as both primary and fallback; a missing, undecodable or invalid
    // copy counts as none, leaving the defaults.
    static TrustPublicLinks builtIn(const std::optional<std::string>& bytes);
    // The untrimmed text when it parses as an https URL; no host check.
    static std::optional<std::string> url(const std::optional<std::string>& text);

    friend bool operator==(const TrustPublicLinks&, const TrustPublicLinks&) = default;
};

} // namespace tessavane
