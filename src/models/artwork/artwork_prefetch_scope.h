#pragma once

#include "foundation/ids/typed_id.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What an artwork prefetch or download covers, with the title the screens show for it.
struct ArtworkPrefetchScope {
    enum class Kind {
        set,
        sets,
        series,
        // The sets that carry a tracked-set goal.
        trackedSets,
    };

    Kind kind = Kind::trackedSets;
    std::string title;
    // The one set of `set`, the list of `sets`; empty otherwise.
    std::vector<SetID> setIDs;
    // The series of `series`.
    std::optional<SeriesID> seriesID;

    static ArtworkPrefetchScope set(SetID setID, std::string title);
    static ArtworkPrefetchScope sets(std::vector<SetID> setIDs, std::string title);
    static ArtworkPrefetchScope series(SeriesID seriesID, std::string title);
    static ArtworkPrefetchScope trackedSets(std::string title);

    friend bool operator==(const ArtworkPrefetchScope&, const ArtworkPrefetchScope&) = default;
};

} // namespace tessavane
