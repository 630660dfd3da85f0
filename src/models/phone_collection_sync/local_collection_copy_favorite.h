#pragma once

#include "models/cloud_sync/personal_sync_record.h"
#include "models/collection/card_favorite_flag.h"

#include <optional>
#include <string>

// On this side a favourite belongs to the card, and a copy's "isFavorite" mirrors it: a change of the card's flag
// changes every copy that has not changed on its own since, and marking a copy marks its card. These keep a copy's
// record with the peer dated so, and settle a peer's copy against it by the later change of the two sides.
namespace tessavane::LocalCollectionCopyFavorite {

// A copy that holds its card's state changed it when the card's flag last changed, unless it changed later on its
// own: its "isFavorite" time says so. Its `updatedAt` stays its row's, which a change made elsewhere leaves.
void dateByCard(PersonalSyncRecord& copy, const std::optional<CardFavoriteFlag>& card);

// Settles the favourite of a peer's live copy `received` against `held` (this side's record of it, dated by its card;
// none for a copy new here) and `card` (its card's flag here; none without one). The peer's value stands only when
// its time is later than this side's; else `received` is given this side's value and time, so that nothing else
// changes it. A copy new here brings a favourite only when it is later than the card's last change here. Both times
// of a standing value are written in one form, so that comparing their texts compares them. Returns when the card
// becomes a favourite through `received`, when it does.
std::optional<std::string> settle(PersonalSyncRecord& received, PersonalSyncRecord* held,
                                  const std::optional<CardFavoriteFlag>& card);

} // namespace tessavane::LocalCollectionCopyFavorite
