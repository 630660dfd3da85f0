#pragma once

#include "models/recognition/scan_history_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessavane {

class ImageCacheManager;
class ImageCacheServicing;

// Which stored file stands for a scan. Coded as the case name.
enum class ScanRecognitionImageSourceKind {
    scanOriginal,
    collectionPhotoFallback,
};

std::string_view toString(ScanRecognitionImageSourceKind value);
std::optional<ScanRecognitionImageSourceKind> scanRecognitionImageSourceKindFromString(std::string_view text);

// Neither the scan's original nor the linked copy's front photo is a valid image.
struct ScanRecognitionSourceFailure {
    friend bool operator==(const ScanRecognitionSourceFailure&, const ScanRecognitionSourceFailure&) = default;
};

// The image a caller read after resolving.
struct ScanRecognitionSource {
    std::vector<std::uint8_t> data;
    ScanRecognitionImageSourceKind kind = ScanRecognitionImageSourceKind::scanOriginal;
    // Under the storage root.
    std::string relativePath;

    friend bool operator==(const ScanRecognitionSource&, const ScanRecognitionSource&) = default;
};

// Chooses the stored file that stands for a scan when its image has to be read again: its own original, else the
// front photo of the copy it was committed to. Only chooses and checks (header-only); the caller reads the file.
namespace ScanRecognitionSourceResolver {

struct ResolvedPath {
    std::string relativePath;
    ScanRecognitionImageSourceKind kind = ScanRecognitionImageSourceKind::scanOriginal;

    friend bool operator==(const ResolvedPath&, const ResolvedPath&) = default;
};
using Resolution = std::variant<ResolvedPath, ScanRecognitionSourceFailure>;

// An identifier that cannot be one folder name stands for no file. Never throws.
Resolution resolvePath(const ScanHistoryRecord& record, ImageCacheServicing& imageCache);

// The resolved file read whole, when the image cache holds it as a valid image and its bytes are one; none
// otherwise. Blocking; never throws.
std::optional<ScanRecognitionSource> readSource(const ScanHistoryRecord& record, ImageCacheManager& imageCache);

} // namespace ScanRecognitionSourceResolver

} // namespace tessavane
