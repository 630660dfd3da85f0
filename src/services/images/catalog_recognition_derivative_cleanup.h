#pragma once

#include <cstdint>
#include <filesystem>

namespace tessavane {

// Removes the legacy "recognition.jpg" of every card folder that holds a usable "large.webp" or "small.webp".
class CatalogRecognitionDerivativeCleanup {
public:
    CatalogRecognitionDerivativeCleanup() = delete;

    // Returns the derivatives deleted; never throws: unreadable entries count as absent.
    static std::int64_t removeRedundantDerivatives(const std::filesystem::path& cardsFolder);
};

} // namespace tessavane
