#pragma once

#include "foundation/ids/uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The four kinds of named resources the phone link carries, each with its name form and the largest size a
// receiver takes in.
enum class PeerResourceKind { photo, catalogSnapshot, collectionRecordBatch, collectionImage };

struct PeerResourceIdentity {
    PeerResourceKind kind = PeerResourceKind::photo;
    UUID id;

    friend bool operator==(const PeerResourceIdentity&, const PeerResourceIdentity&) = default;
};

namespace PeerResourceName {

// "qvd-capture-<id>.jpg", "qvd-catalog-<id>.sqlite", "qvd-colrec-<id>.json", "qvd-colimg-<id>.bin", the id upper-case.
std::string make(PeerResourceKind kind, const UUID& id);
// The largest resource of that kind: 20 MiB photos, 12 MiB images, 512 MiB record batches, 8 GiB snapshots.
std::int64_t sizeLimit(PeerResourceKind kind);

// A whole received name, no folder part, that is one of the four forms around a hyphenated UUID of either case.
std::optional<PeerResourceIdentity> identify(std::string_view name);

// The UUID between `prefix` and `suffix` of the name's last path component (both compared case-sensitively);
// none when the component does not have that form or the middle is no UUID.
std::optional<UUID> idBetween(std::string_view name, std::string_view prefix, std::string_view suffix);

} // namespace PeerResourceName

} // namespace tessavane
