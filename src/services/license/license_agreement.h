#pragma once

#include <string>
#include <string_view>

namespace tessavane {

// Which agreement, and which text of it; an acceptance counts only when both match.
struct LicenseAgreementVersion {
    std::string identifier;
    std::string version;

    friend bool operator==(const LicenseAgreementVersion&, const LicenseAgreementVersion&) = default;
};

namespace LicenseAgreement {

// Stored with every acceptance, so it keeps its text across releases.
inline constexpr std::string_view identifier = "apple-standard-eula";

// "sha256:" and the 64 lowercase hex digits of the text's UTF-8 bytes.
std::string version(std::string_view documentText);

// The agreement shipped in this build: its identifier and the version of its text, computed once per process.
const LicenseAgreementVersion& current();

// The page where the agreement shipped with the application can be read online.
std::string officialURL();

} // namespace LicenseAgreement

} // namespace tessavane
