#pragma once

#include "models/trust_manifest/desktop_install_configuration.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace tessavane {

// The document in which the maker's release service states the current distribution. Texts are held as they
// stand; two manifests are equal only when every member of every nested record is.
struct TrustManifest {
    struct Application {
        std::string name;
        std::string website;
        std::optional<std::string> version;
        std::optional<std::string> build;
        friend bool operator==(const Application&, const Application&) = default;
    };

    struct Links {
        std::optional<std::string> privacy;
        std::optional<std::string> support;
        std::optional<std::string> terms;
        std::optional<std::string> license;
        std::optional<std::string> documentation;
        friend bool operator==(const Links&, const Links&) = default;
    };

    struct Service {
        std::optional<std::string> status;
        friend bool operator==(const Service&, const Service&) = default;
    };

    struct Compatibility {
        std::string minimumApplicationVersion;
        std::optional<std::string> maximumApplicationVersion;
        friend bool operator==(const Compatibility&, const Compatibility&) = default;
    };

    struct Catalog {
        std::int64_t schemaVersion = 0;
        std::string release;
        std::optional<std::string> createdAt;
        std::optional<std::string> publishedAt;
        std::string downloadUrl;
        std::optional<std::string> releaseUrl;
        std::int64_t sizeBytes = 0;
        std::string sha256;
        std::string contentType;
        std::optional<std::string> compression;
        Compatibility compatibility;
        friend bool operator==(const Catalog&, const Catalog&) = default;
    };

    struct Cache {
        std::optional<std::int64_t> recommendedCheckIntervalSeconds;
        std::optional<bool> staleIfOffline;
        friend bool operator==(const Cache&, const Cache&) = default;
    };

    std::int64_t manifestVersion = 0;
    std::optional<std::string> generatedAt;
    std::string environment;
    Application application;
    Links links;
    std::optional<Service> service;
    Catalog catalog;
    std::optional<Cache> cache;
    std::optional<std::string> checksumAlgorithm;
    std::optional<DesktopInstallConfiguration> desktopInstall;

    // The records from a parsed document. A missing required member throws TrustManifestRejection::missingField
    // with the member's name; a wrong type, a null required value or an out-of-range number throws
    // malformedJSON. Unknown members are ignored; "desktopInstall" is read in the ordinary way.
    static TrustManifest fromJSON(const nlohmann::json& document);
    // The same member names, absent optional members left out.
    nlohmann::json toJSON() const;

    friend bool operator==(const TrustManifest&, const TrustManifest&) = default;
};

} // namespace tessavane
