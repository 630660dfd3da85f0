#pragma once

#include <filesystem>

namespace tessavane {

// Brackets the publication of a small card thumbnail, or of a large one beside it, so the clean-up that removes
// small thumbnails made redundant by large ones runs again afterwards and never races a write.
class RedundantSmallCleanupMaintenance {
public:
    virtual ~RedundantSmallCleanupMaintenance() = default;

    // Throws when the clean-up's state cannot be written; then nothing is published.
    virtual void beginEligiblePublication(const std::filesystem::path& storageRoot) = 0;
    virtual void endEligiblePublication(const std::filesystem::path& storageRoot) = 0;
};

// Until the redundant-small-thumbnail clean-up exists, publications need no bracket: this one does nothing.
class NoRedundantSmallCleanupMaintenance final : public RedundantSmallCleanupMaintenance {
public:
    void beginEligiblePublication(const std::filesystem::path&) override {}
    void endEligiblePublication(const std::filesystem::path&) override {}
};

} // namespace tessavane
