#pragma once

#include <string>

namespace tessavane {

// What became of a scan when it was handed back to the scan side; decides which of its files are still needed.
enum class ScanCommitDisposition {
    quantityIncremented,
    collectionCardAdded,
    removed,
    cancelled,
    retry,
    imageReplaced,
    failed,
};

// One failure published while a scan was filed into the collection.
struct ScanReviewErrorEvent {
    std::string code;
    std::string operation;

    friend bool operator==(const ScanReviewErrorEvent&, const ScanReviewErrorEvent&) = default;
};

} // namespace tessavane
