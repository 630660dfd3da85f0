#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/paging/page_window.h"
#include "models/evolution/evolution_record_fields.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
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

    auto fields() const { return std::tie(id, displayName, notes, basicCardID, stage1CardID, stage2CardID); }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(UserEvolutionChainDraft)
};

struct UserEvolutionChainMember {
    // 0 for the Basic, 1 and 2 for the stages.
    std::int64_t position = 0;
    // Absent once the card was deleted; the species stays so another card of it can stand in.
    std::optional<CardID> cardID;
    std::optional<PokemonID> pokemonID;

    auto fields() const { return std::tie(position, cardID, pokemonID); }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(UserEvolutionChainMember)
};

struct StoredUserEvolutionChain {
    std::string id;
    std::string displayName;
    std::string notes;
    std::string createdAt;
    std::string updatedAt;
    std::vector<UserEvolutionChainMember> members;

    auto fields() const { return std::tie(id, displayName, notes, createdAt, updatedAt, members); }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(StoredUserEvolutionChain)
};

// A card picked for a slot of the chain editor, from a catalog search result.
struct EvolutionChainCardChoice {
    CardID cardID;
    std::string name;
    std::optional<std::string> collectorNumber;
    SetID setID;
    std::string setName;
    std::string imagePath;
    std::optional<std::string> imageURL;

    auto fields() const { return std::tie(cardID, name, collectorNumber, setID, setName, imagePath, imageURL); }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionChainCardChoice)
};

// The slot of the chain editor being filled; the raw value is the stage position.
enum class EvolutionChainSlot {
    basic = 0,
    stage1 = 1,
    stage2 = 2,
};

// One page of a paged list.
template <typename Item> struct EvolutionChainPage {
    std::vector<Item> items;
    // From 1, between 1 and `pageCount`.
    std::int64_t page = 1;
    std::int64_t pageSize = PageWindow::defaultPageSize;
    std::int64_t total = 0;
    // At least 1, also for an empty list.
    std::int64_t pageCount = 1;
    // The number (from 1) of the first item shown; 0 for an empty list.
    std::int64_t rangeStart = 0;
    std::int64_t rangeEnd = 0;

    // The page numbered `page` (from 1, clamped to the pages there are) of `pageSize` items (at least 1).
    static EvolutionChainPage make(const std::vector<Item>& all, std::int64_t page, std::int64_t pageSize)
    {
        PageWindow window;
        window.pageSize = std::max<std::int64_t>(pageSize, 1);
        window.totalCount = static_cast<std::int64_t>(all.size());
        window.pageIndex = window.clampedIndex(page - 1);
        EvolutionChainPage result;
        result.items = window.slice(all);
        result.page = window.pageIndex + 1;
        result.pageSize = window.pageSize;
        result.total = window.totalCount;
        result.pageCount = window.pageCount();
        result.rangeStart = window.totalCount == 0 ? 0 : window.rangeStart() + 1;
        result.rangeEnd = window.rangeEnd();
        return result;
    }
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
    // The localization key of the message the chain editor shows.
    std::string_view messageKey() const;
    const char* what() const noexcept override;

private:
    Kind m_kind;
};

} // namespace tessavane

TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::UserEvolutionChainDraft)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::UserEvolutionChainMember)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::StoredUserEvolutionChain)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionChainCardChoice)
