#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One recent tournament as the competitive source lists it.
struct CompetitiveTournamentRecord {
    std::string id;
    // The id when the source gives none.
    std::string name;
    // The requested format when the source gives none.
    std::string format;
    std::optional<Timestamp> date;
    std::optional<std::int64_t> playerCount;

    friend bool operator==(const CompetitiveTournamentRecord&, const CompetitiveTournamentRecord&) = default;
};

// One line of a decklist; the card and identity are set once the line is found in the catalog.
struct CompetitiveDecklistCardRecord {
    std::string name;
    std::optional<std::string> setCode;
    std::optional<std::string> number;
    std::int64_t quantity = 1;
    std::optional<CardID> cardID;
    std::optional<GameplayIdentityID> identityID;

    friend bool operator==(const CompetitiveDecklistCardRecord&, const CompetitiveDecklistCardRecord&) = default;
};

// One player's result in one tournament.
struct CompetitiveStandingRecord {
    std::optional<std::string> player;
    std::optional<std::string> name;
    std::optional<std::int64_t> placing;
    std::optional<std::string> archetypeID;
    std::optional<std::string> archetypeName;
    // Pokémon, then Trainer, then Energy lines, as listed.
    std::vector<CompetitiveDecklistCardRecord> cards;

    friend bool operator==(const CompetitiveStandingRecord&, const CompetitiveStandingRecord&) = default;
};

} // namespace tessavane
