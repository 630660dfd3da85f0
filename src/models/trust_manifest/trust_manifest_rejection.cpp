/*
 * Builds the rejections thrown while a trust manifest is decoded or validated. Each named factory
 * passes its kind, and at most one of a version or a field, to the private constructor, which
 * composes the display text once. Both text() and what() then return that stored text, so what()
 * has nothing to allocate.
 */
#include "models/trust_manifest/trust_manifest_rejection.h"

#include <string_view>
#include <utility>

namespace tessavane {
namespace {

std::string_view trustManifestRejectionCaseName(TrustManifestRejection::Kind kind)
{
    using Kind = TrustManifestRejection::Kind;
    // There is no default case, so a compiler that checks enum switches can point out a new Kind
    // without a name here. The empty result after the switch is reached only by a value outside
    // the enumerators.
    switch (kind) {
    case Kind::unsupportedSchema:
        return "unsupportedSchema";
    case Kind::missingField:
        return "missingField";
    case Kind::invalidURL:
        return "invalidURL";
    case Kind::insecureURL:
        return "insecureURL";
    case Kind::malformedJSON:
        return "malformedJSON";
    case Kind::invalidReleaseID:
        return "invalidReleaseID";
    case Kind::invalidChecksum:
        return "invalidChecksum";
    case Kind::unknownChecksumSubject:
        return "unknownChecksumSubject";
    case Kind::unexpectedEnvironment:
        return "unexpectedEnvironment";
    }
    return {};
}

// Escapes just the quote and the backslash: the three characters a"b become "a\"b" with the outer
// quotes. Other characters, control characters included, are copied as they stand.
std::string doubleQuoted(std::string_view value)
{
    std::string text = "\"";
    for (const char character : value) {
        if (character == '"' || character == '\\') {
            text.push_back('\\');
        }
        text.push_back(character);
    }
    text.push_back('"');
    return text;
}

} // namespace

TrustManifestRejection::TrustManifestRejection(Kind kind, std::optional<std::int64_t> version,
                                               std::optional<std::string> field)
    : m_kind(kind)
    , m_version(version)
    , m_field(std::move(field))
    , m_text(trustManifestRejectionCaseName(kind))
{
    // The version takes precedence over the field, though the factories never pass both. With
    // neither, the text is the bare case name.
    if (m_version) {
        m_text += "(" + std::to_string(*m_version) + ")";
    } else if (m_field) {
        m_text += "(" + doubleQuoted(*m_field) + ")";
    }
}

// The factories fix which value goes with which kind: a version here, a field for the next three,
// nothing for the rest. Code that reads version() or field() relies on this pairing.
TrustManifestRejection TrustManifestRejection::unsupportedSchema(std::int64_t manifestVersion)
{
    return {Kind::unsupportedSchema, manifestVersion, std::nullopt};
}
TrustManifestRejection TrustManifestRejection::missingField(std::string field)
{
    // The name is kept exactly as passed, so "links" gives the text missingField("links").
    return {Kind::missingField, std::nullopt, std::move(field)};
}
TrustManifestRejection TrustManifestRejection::invalidURL(std::string field)
{
    return {Kind::invalidURL, std::nullopt, std::move(field)};
}
TrustManifestRejection TrustManifestRejection::insecureURL(std::string field)
{
    return {Kind::insecureURL, std::nullopt, std::move(field)};
}
TrustManifestRejection TrustManifestRejection::malformedJSON()
{
    return {Kind::malformedJSON, std::nullopt, std::nullopt};
}
TrustManifestRejection TrustManifestRejection::invalidReleaseID()
{
    return {Kind::invalidReleaseID, std::nullopt, std::nullopt};
}
TrustManifestRejection TrustManifestRejection::invalidChecksum()
{
    return {Kind::invalidChecksum, std::nullopt, std::nullopt};
}
TrustManifestRejection TrustManifestRejection::unknownChecksumSubject()
{
    return {Kind::unknownChecksumSubject, std::nullopt, std::nullopt};
}
TrustManifestRejection TrustManifestRejection::unexpectedEnvironment()
{
    return {Kind::unexpectedEnvironment, std::nullopt, std::nullopt};
}

} // namespace tessavane
