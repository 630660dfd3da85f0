#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The catalog's reference pictures kept on disk; stored as the case name.
enum class ReferenceArtworkKind {
    seriesLogo,
    setLogo,
    setSymbol,
};

inline constexpr std::array<ReferenceArtworkKind, 3> allReferenceArtworkKinds{
    ReferenceArtworkKind::seriesLogo, ReferenceArtworkKind::setLogo, ReferenceArtworkKind::setSymbol};

std::string_view toString(ReferenceArtworkKind kind);
std::optional<ReferenceArtworkKind> referenceArtworkKindFromString(std::string_view text);
// Where the picture of a series or set is stored, relative to the storage root; none for an id that cannot
// serve as a folder name ("..", "a/b", ...), as ids come from downloaded data.
std::optional<std::string> referenceArtworkRelativePath(ReferenceArtworkKind kind, std::string_view entityID);
// The key a download failure is recorded under: "<kind>:<entity id>".
std::string referenceArtworkAssetKey(ReferenceArtworkKind kind, std::string_view entityID);

// One picture to fetch.
struct ReferenceArtworkCandidate {
    ReferenceArtworkKind kind = ReferenceArtworkKind::seriesLogo;
    std::string entityID;
    std::string remoteURL;
    std::string relativePath;

    friend bool operator==(const ReferenceArtworkCandidate&, const ReferenceArtworkCandidate&) = default;
};

// Progress of one kind; eligible = cached + missing.
struct ReferenceArtworkBucketProgress {
    int cached = 0;
    // With a remote URL and no permanent failure.
    int eligible = 0;
    int unavailable = 0;
    int missing = 0;

    friend bool operator==(const ReferenceArtworkBucketProgress&, const ReferenceArtworkBucketProgress&) = default;
};

// State of the reference-artwork worker; stored as the case name.
enum class ReferenceArtworkWorkerStatus {
    idle,
    preparing,
    downloading,
    paused,
    completed,
    offline,
    retrying,
};

std::string_view toString(ReferenceArtworkWorkerStatus status);
std::optional<ReferenceArtworkWorkerStatus> referenceArtworkWorkerStatusFromString(std::string_view text);
// "reference_artwork.status_" + the state's text.
std::string labelKey(ReferenceArtworkWorkerStatus status);

// One report of the worker.
struct ReferenceArtworkStatus {
    ReferenceArtworkBucketProgress seriesLogos;
    ReferenceArtworkBucketProgress setLogos;
    ReferenceArtworkBucketProgress setSymbols;
    int permanentFailures = 0;
    // Bytes under "Images/Series" and "Images/Sets".
    std::int64_t storageBytes = 0;
    ReferenceArtworkWorkerStatus workerStatus = ReferenceArtworkWorkerStatus::idle;

    friend bool operator==(const ReferenceArtworkStatus&, const ReferenceArtworkStatus&) = default;
};

} // namespace tessavane
