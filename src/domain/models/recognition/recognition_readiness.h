#pragma once

#include <cstdint>

namespace tessavane {

// What the settings page shows about recognition preparation.
struct RecognitionReadiness {
    std::int64_t preparedCards = 0;
    std::int64_t pendingImages = 0;

    friend bool operator==(const RecognitionReadiness&, const RecognitionReadiness&) = default;
};

} // namespace tessavane
