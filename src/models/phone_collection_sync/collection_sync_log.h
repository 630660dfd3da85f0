#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/logging/app_logger.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The log of collection sync with the phone: the "sync" category, one line per event, a bracketed tag followed by
// key=value pairs. Callers pass identifiers already shortened.
namespace CollectionSyncLog {

const AppLogger& logger();

void session(const std::optional<UUID>& id, std::string_view event, std::string_view detail);
void failure(std::string_view code, std::string_view detail);
void peer(bool connected, bool trusted, const std::optional<std::string_view>& name);
void merge(std::int64_t applied, std::int64_t conflicts, std::int64_t skipped);
void conflict(std::string_view entityType, std::string_view entityIDPrefix);
void image(std::string_view event, std::string_view checksumPrefix, std::int64_t bytes);
// A record's issue as this side noted it ("[collection.sync.merge] event=setAside ...") or as the peer told it
// ("[collection.sync.complete] peer-issue ..."); the texts are cut and kept on one line.
void recordIssue(std::string_view tag, std::string_view outcome, std::string_view type, std::string_view id,
                 std::string_view field, std::string_view reason);
// A record kept outside the collection until what it needs arrives ("[collection.sync.merge] held-back ...").
void heldBack(std::string_view id, std::string_view reason);

} // namespace CollectionSyncLog

} // namespace tessavane
