#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The catalog release a database holds. Both fields absent: no identifiable catalog. Whenever `release` is
// present, `schemaVersion` is too.
struct InstalledCatalogIdentity {
    std::optional<std::int64_t> schemaVersion;
    std::optional<std::string> release;

    // A stored schema version: an optional sign, then decimal digits only, no blanks, no overflow. Anything else,
    // an empty text or no value reads as 1.
    static std::int64_t parseSchemaVersion(const std::optional<std::string>& stored);

    friend bool operator==(const InstalledCatalogIdentity&, const InstalledCatalogIdentity&) = default;
};

// The identity keys of the main database and of a catalog package.
namespace CatalogMetadataKey {
inline constexpr std::string_view installedRelease = "vellor_catalog_release";
inline constexpr std::string_view installedSchemaVersion = "vellor_catalog_schema_version";
inline constexpr std::string_view installedSHA256 = "vellor_catalog_sha256";
// When the installed release was put in place.
inline constexpr std::string_view installedAt = "vellor_catalog_installed_at";
inline constexpr std::string_view reconciledRelease = "vellor_catalog_reconciled_release";
// The release whose species, energy types and card facts the main database has been given.
inline constexpr std::string_view factsRelease = "vellor_catalog_facts_release";
inline constexpr std::string_view packageSchemaVersion = "schema_version";
inline constexpr std::string_view packageSchemaName = "schema_name";
inline constexpr std::string_view packageCatalogID = "catalog_id";
inline constexpr std::string_view packageRelease = "release";
} // namespace CatalogMetadataKey

// What a catalog package's metadata says about itself.
namespace CatalogPackageIdentity {
inline constexpr std::string_view catalogID = "tessavane-kit";
inline constexpr std::string_view schemaName = "Tessavane Catalog Schema v1";
inline constexpr std::int64_t supportedSchemaVersion = 1;
} // namespace CatalogPackageIdentity

} // namespace tessavane
