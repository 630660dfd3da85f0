#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// A chain of two or three cards the user is saving; an absent or blank id saves a new chain.
struct UserEvolutionChainDraft {
    std::optional<std::string> id;
    std::string displayName;
    std::string notes;
    CardID basicCardID;
    CardID stage1CardID;
    std::optional<CardID> stage2CardID;

    friend bool operator==(const UserEvolutionChainDraft&, const UserEvolutionChainDraft&) = default;
};

struct UserEvolutionChainMember {
    // 0 for the Basic, 1 and 2 for the stages.
    std::int64_t position = 0;
    // Absent once the card was deleted; the species stays so another card of it can stand in.
    std::optional<CardID> cardID;
    std::optional<PokemonID> pokemonID;

    friend bool operator==(const UserEvolutionChainMember&, const UserEvolutionChainMember&) = default;
};

struct StoredUserEvolutionChain {
    std::string id;
    std::string displayName;
    std::string notes;
    std::string createdAt;
    std::string updatedAt;
    std::vector<UserEvolutionChainMember> members;

    friend bool operator==(const StoredUserEvolutionChain&, const StoredUserEvolutionChain&) = default;
};

// Why a chain cannot be saved.
class UserEvolutionChainError : public std::exception {
public:
    enum class Kind {
        duplicateCard,
        duplicateSpecies,
        missingStage,
        missingCard,
        crossSet,
    };

    explicit UserEvolutionChainError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }
    const char* what() const noexcept override;

private:
    Kind m_kind;
};

} // namespace tessavane
