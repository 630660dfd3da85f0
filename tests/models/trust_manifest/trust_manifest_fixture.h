/*
 * Supplies one shared, valid trust manifest as JSON for tests to alter.
 */
#pragma once

#include <nlohmann/json.hpp>

namespace tessavane::testing {

// A trust manifest that passes validation with the production environment required; tests change one member.
inline nlohmann::json validManifestJSON()
{
    // Parsing anew on each call gives every caller its own copy, so one test's change cannot reach
    // another. The digest mixes upper and lower case over its 64 digits, and terms and
    // maximumApplicationVersion are empty, so the unchanged document also covers those accepted
    // forms.
    return nlohmann::json::parse(R"({
        "manifestVersion": 1,
        "generatedAt": "2026-03-01T12:00:00Z",
        "environment": "production",
        "application": {"name": "Tessavane", "website": "https://example.test/", "version": "1.2.0", "build": "7"},
        "links": {"privacy": "https://example.test/privacy/", "terms": ""},
        "catalog": {
            "schemaVersion": 3,
            "release": "r000123",
            "publishedAt": "2026-03-01",
            "downloadUrl": "https://example.test/r000123.zip",
            "sizeBytes": 1024,
            "sha256": "ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789",
            "contentType": "application/zip",
            "compression": "zip",
            "compatibility": {"minimumApplicationVersion": "1.0.0", "maximumApplicationVersion": ""}
        },
        "cache": {"recommendedCheckIntervalSeconds": 86400, "staleIfOffline": true},
        "checksumAlgorithm": "SHA256"
    })");
}

} // namespace tessavane::testing
