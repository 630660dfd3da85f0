#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace tessavane {

// Why a copy of the trust manifest is not trusted: a decoding failure or the first validation rule it breaks.
class TrustManifestRejection : public std::exception {
public:
    enum class Kind {
        unsupportedSchema,
        missingField,
        invalidURL,
        insecureURL,
        malformedJSON,
        invalidReleaseID,
        invalidChecksum,
        unknownChecksumSubject,
        unexpectedEnvironment,
    };

    static TrustManifestRejection unsupportedSchema(std::int64_t manifestVersion);
    static TrustManifestRejection missingField(std::string field);
    static TrustManifestRejection invalidURL(std::string field);
    static TrustManifestRejection insecureURL(std::string field);
    static TrustManifestRejection malformedJSON();
    static TrustManifestRejection invalidReleaseID();
    static TrustManifestRejection invalidChecksum();
    static TrustManifestRejection unknownChecksumSubject();
    static TrustManifestRejection unexpectedEnvironment();

    Kind kind() const { return m_kind; }
    // The manifest version of unsupportedSchema.
    std::optional<std::int64_t> version() const { return m_version; }
    // The field of missingField, invalidURL and insecureURL.
    const std::optional<std::string>& field() const { return m_field; }

    // The case name, then any value in parentheses: unsupportedSchema(2), missingField("catalog.sizeBytes"),
    // malformedJSON. Quotes and backslashes inside a text value are escaped with a backslash.
    const std::string& text() const { return m_text; }
    const char* what() const noexcept override { return m_text.c_str(); }

    friend bool operator==(const TrustManifestRejection& a, const TrustManifestRejection& b)
    {
        return a.m_kind == b.m_kind && a.m_version == b.m_version && a.m_field == b.m_field;
    }

private:
    TrustManifestRejection(Kind kind, std::optional<std::int64_t> version, std::optional<std::string> field);

    Kind m_kind;
    std::optional<std::int64_t> m_version;
    std::optional<std::string> m_field;
    std::string m_text;
};

} // namespace tessavane
