#pragma once

#include <cstdint>

namespace tessavane {

// How the scan import commits a confirmed scan to the collection.
enum class CollectionCommitMode {
    // Through the add form, which the user completes.
    interactive,
    // Written by the scan import directly, without the form.
    automaticScanConfirmation,
};

// The result of committing one addition.
struct CollectionCommitOutcome {
    enum class Kind {
        added,
        quantityIncreased,
    };

    static CollectionCommitOutcome added() { return {}; }
    static CollectionCommitOutcome quantityIncreased(std::int64_t from, std::int64_t to)
    {
        return {Kind::quantityIncreased, from, to};
    }

    Kind kind = Kind::added;
    // Quantities of the absorbing copy before and after; 0 for `added`.
    std::int64_t from = 0;
    std::int64_t to = 0;

    friend bool operator==(const CollectionCommitOutcome&, const CollectionCommitOutcome&) = default;
};

// Progress of one scan's journey into the collection.
struct ScanCollectionWorkflowState {
    bool collectionWriteSucceeded = false;
    bool scanReviewCompleted = false;

    friend bool operator==(const ScanCollectionWorkflowState&, const ScanCollectionWorkflowState&) = default;
};

} // namespace tessavane
