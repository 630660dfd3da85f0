#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tessavane {

// How a chosen or dropped image becomes the bytes of a condition slot. Files and dragged image data are outside
// input: their size is checked before anything is read, and pictures are decoded only under the codec's pixel
// limit. The reading functions block; callers run them off the main thread.
namespace ConditionImageIntake {

// The largest image file or dragged image a slot takes.
inline constexpr std::int64_t maximumImageBytes = std::int64_t{64} * 1024 * 1024;
// The name dragged image data takes, whatever its format.
inline constexpr const char* droppedImageName = "dropped-image.jpg";

enum class Refusal {
    // Not a JPEG, PNG or HEIC file by its extension, unreadable, or image data that is no picture.
    invalidFileType,
    tooLarge,
};

struct Outcome {
    std::optional<QByteArray> bytes;
    QString fileName;
    std::optional<Refusal> refusal;
};

// By the extension alone, in any letter case; the file is not opened.
bool hasAllowedExtension(const std::filesystem::path& file);
// The whole file with its last path component as the name, unless its extension, its size or a read refuses it.
Outcome readFile(const std::filesystem::path& file);
// The picture re-encoded as JPEG under the name "dropped-image.jpg".
Outcome reencodedImageData(const QByteArray& data);
// The localized message of a refusal.
QString message(Refusal refusal);

} // namespace ConditionImageIntake

} // namespace tessavane
