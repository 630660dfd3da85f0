#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tessavane {

// Diagnostics of the collection search field.
struct MobileCollectionSearchMetrics {
    std::int64_t keystrokes = 0;
    // Raised by the owner when it adopts a submission.
    std::int64_t sqliteSearches = 0;
    std::int64_t resultPublications = 0;
    std::int64_t rowRebuilds = 0;
    std::int64_t suppressedDuplicateSubmissions = 0;
    std::int64_t suppressedEmptyClears = 0;
    std::int64_t lastKeystrokeNanoseconds = 0;
    std::int64_t maxKeystrokeNanoseconds = 0;
    std::int64_t lastSubmissionNanoseconds = 0;

    friend bool operator==(const MobileCollectionSearchMetrics&, const MobileCollectionSearchMetrics&) = default;
};

// What a submit or a clear asks the owner to search for.
struct MobileCollectionSearchSubmission {
    QString text;
    std::uint64_t generation = 0;

    friend bool operator==(const MobileCollectionSearchSubmission&, const MobileCollectionSearchSubmission&) = default;
};

// The search field's state: the text being typed apart from the text the shown results were searched for. The
// owner adopts a submission only while its generation is still the current one, then writes `applied` and counts
// the search.
struct MobileCollectionSearch {
    QString draft;
    QString applied;
    // Submissions issued; wraps around on overflow.
    std::uint64_t generation = 0;
    MobileCollectionSearchMetrics metrics;

    void replaceDraft(const QString& text);
    // None when the trimmed text is what the results already show.
    std::optional<MobileCollectionSearchSubmission> prepareSubmit(const QString& text);
    // None when nothing was searched for.
    std::optional<MobileCollectionSearchSubmission> prepareClear();
    bool isCurrent(const MobileCollectionSearchSubmission& submission) const
    {
        return submission.generation == generation;
    }
};

// The collection page model's search state.
struct DesktopCollectionSearchState {
    MobileCollectionSearch mobile;
};

// Lets the collection page drop results of a browse it has since replaced.
struct CollectionSearchGate {
    std::int64_t generation = 0;
};

} // namespace tessavane
