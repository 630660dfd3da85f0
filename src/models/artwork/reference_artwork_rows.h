#pragma once

#include "foundation/ids/typed_id.h"

#include <optional>
#include <string>

namespace tessavane {

// A series whose logo the reference artwork prefetch may fetch.
struct ReferenceArtworkSeriesLogoRow {
    SeriesID id;
    std::optional<std::string> remoteURL;

    friend bool operator==(const ReferenceArtworkSeriesLogoRow&, const ReferenceArtworkSeriesLogoRow&) = default;
};

// A set whose logo the prefetch may fetch; `hasOverride` when the user gave the set a logo of its own.
struct ReferenceArtworkSetLogoRow {
    SetID id;
    std::optional<std::string> remoteURL;
    bool hasOverride = false;

    friend bool operator==(const ReferenceArtworkSetLogoRow&, const ReferenceArtworkSetLogoRow&) = default;
};

struct ReferenceArtworkSetSymbolRow {
    SetID id;
    std::optional<std::string> remoteURL;

    friend bool operator==(const ReferenceArtworkSetSymbolRow&, const ReferenceArtworkSetSymbolRow&) = default;
};

} // namespace tessavane
