#pragma once

#include "foundation/ids/typed_id.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// Whether one candidate's artwork and feature print were usable for visual comparison. A diagnostic value that no
// result or stored record holds.
struct CandidateArtworkReport {
    CardID cardID;
    bool catalogPresent = false;
    bool artworkPathExists = false;
    bool imageDecodable = false;
    // Pixels.
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    bool featurePrintPresent = false;
    std::optional<std::string> featureRevision;
    std::optional<std::string> imageHash;
    std::optional<std::string> reason;

    // Every field in declaration order.
    std::size_t hashValue() const;

    friend bool operator==(const CandidateArtworkReport&, const CandidateArtworkReport&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::CandidateArtworkReport> {
    std::size_t operator()(const tessavane::CandidateArtworkReport& value) const noexcept { return value.hashValue(); }
};
