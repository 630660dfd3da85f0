#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// What became of a scan when it was handed back to the scan side; decides which of its files are still needed.
// Coded as the case name.
enum class ScanCommitDisposition {
    quantityIncremented,
    collectionCardAdded,
    removed,
    cancelled,
    retry,
    imageReplaced,
    failed,
};

std::string_view toString(ScanCommitDisposition value);
// Case-sensitive; a text that names no case gives none.
std::optional<ScanCommitDisposition> scanCommitDispositionFromString(std::string_view text);

// One failure published while a scan was filed into the collection.
struct ScanReviewErrorEvent {
    std::string code;
    std::string operation;

    friend bool operator==(const ScanReviewErrorEvent&, const ScanReviewErrorEvent&) = default;
};

} // namespace tessavane
