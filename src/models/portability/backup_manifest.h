#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace tessavane {

// The "manifest.json" of a backup folder: what it holds and the SHA-256 of every file in it.
struct BackupManifest {
    static constexpr const char* formatName = "tessavane-backup";
    static constexpr std::int64_t currentVersion = 1;

    std::string format = formatName;
    std::int64_t version = currentVersion;
    std::string createdAt;
    std::string appVersion;
    std::int64_t schemaVersion = 0;
    bool includesImages = false;
    std::optional<bool> includesAnalytics;
    bool includesCatalogCache = false;
    std::int64_t itemCount = 0;
    std::int64_t imageCount = 0;
    std::int64_t scanCount = 0;
    std::optional<std::int64_t> physicalQuantity;
    std::optional<std::int64_t> collectionPhotoReferences;
    std::optional<std::int64_t> collectionPhotoFiles;
    std::optional<std::int64_t> collectionPhotoMissing;
    std::optional<std::int64_t> scanOriginalReferences;
    std::optional<std::int64_t> scanOriginalFiles;
    std::optional<std::int64_t> scanOriginalMissing;
    std::optional<std::int64_t> scanOriginalIntentionallyNotRetained;
    std::optional<std::int64_t> analyticsEventCount;
    std::optional<std::int64_t> valuationSnapshotCount;
    std::optional<std::int64_t> quantityEventCount;
    // Relative path ("/" separated) → 64 lower-case hexadecimal characters.
    std::map<std::string, std::string> checksums;

    friend bool operator==(const BackupManifest&, const BackupManifest&) = default;
};

// A backup just written: its folder, its manifest and the bytes of everything in it.
struct BackupResult {
    std::filesystem::path directory;
    BackupManifest manifest;
    std::int64_t byteCount = 0;

    friend bool operator==(const BackupResult&, const BackupResult&) = default;
};

namespace BackupManifestCoding {

// All 23 keys.
nlohmann::json encode(const BackupManifest& manifest);
// The twelve counts and switches that older writers left out may be missing; a missing required key or a value of
// the wrong type throws JSONCoding::DecodingError.
BackupManifest decode(const nlohmann::json& object);
// As decode, reading the manifest's text from `input` as it goes: the checksums are taken straight into the manifest,
// never built as a document, so reading holds little more than the manifest it returns. Nesting deeper than
// `depthLimit` throws JSONCoding::DecodingError, as malformed text does.
BackupManifest decode(std::istream& input, int depthLimit);

} // namespace BackupManifestCoding

} // namespace tessavane
