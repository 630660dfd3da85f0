/*
 * Walks the direct subfolders of the cards folder and deletes the recognition file from those that
 * also hold a valid large or small picture. File system errors land in error codes, so one bad
 * entry is passed over and the count covers real deletions.
 */
#include "services/images/catalog_recognition_derivative_cleanup.h"

#include "services/images/codec/platform_image_codec.h"

#include <system_error>

namespace tessavane {
namespace fs = std::filesystem;

namespace {

bool derivativeCleanupHasUsableSource(const fs::path& folder)
{
    // The large picture is tested first, so a valid one spares the check of the small file.
    for (const char* name : {"large.webp", "small.webp"}) {
        if (PlatformImageCodec::isValidImageFile(folder / name)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::int64_t CatalogRecognitionDerivativeCleanup::removeRedundantDerivatives(const fs::path& cardsFolder)
{
    std::error_code error;
    if (!fs::exists(cardsFolder, error)) {
        return 0;
    }
    fs::directory_iterator entries(cardsFolder, error);
    if (error) {
        return 0;
    }
    std::int64_t removed = 0;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error) {
            break;
        }
        const auto& entry = *entries;
        std::error_code entryError;
        if (entry.path().filename().string().starts_with('.') || !entry.is_directory(entryError) || entryError) {
            continue;
        }
        const auto derivative = entry.path() / "recognition.jpg";
        if (!fs::exists(derivative, entryError) || !derivativeCleanupHasUsableSource(entry.path())) {
            continue;
        }
        // False when the file has already gone or cannot be deleted; neither is counted.
        if (fs::remove(derivative, entryError)) {
            ++removed;
        }
    }
    return removed;
}

} // namespace tessavane
