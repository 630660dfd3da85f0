/*
 * Saves, lists and checks evolution chains that a user puts together from cards. Saving first runs
 * its checks on the draft, which throw a ChainError on failure, and only then writes the chain row
 * and its members in one transaction. Listing reads chains and members separately and joins them
 * in memory; the catalog load builds on that list. Verification is independent of saving: it
 * compares a sequence of cards with the species links that the relationship rebuild stores.
 */
#include "data/database/statement_values.h"
#include "data/stores/evolution/evolution_store.h"
#include "foundation/ids/uuid.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/iso8601.h"
#include "models/evolution/user_evolution_chain.h"

#include <map>
#include <set>

namespace tessavane {
namespace {

using ChainError = UserEvolutionChainError;

// The card's species when it shows exactly one catalog species with a dex number.
std::optional<std::string> singleSpeciesPokemonID(SQLiteDatabase& database, const CardID& cardID)
{
    const auto species = database.queryOne(
        "SELECT p.id FROM card_pokemon cp JOIN pokemon p ON p.id = cp.pokemon_id WHERE cp.card_id = ? AND "
        "p.national_pokedex_id > 0 AND (SELECT COUNT(*) FROM card_pokemon cp2 WHERE cp2.card_id = ?) = 1;",
        [&](SQLiteStatement& statement) { bindAll(statement, cardID.rawValue(), cardID.rawValue()); },
        [](SQLiteStatement& row) { return row.string(0); });
    // rfind with position 0 is a starts-with test. An id without this prefix counts as no species,
    // even when its row has a dex number.
    if (!species || species->rfind("pokemon.national.", 0) != 0) {
        return std::nullopt;
    }
    return species;
}

std::vector<CardID> chainCards(const UserEvolutionChainDraft& draft)
{
    // The order fixes the stored positions: the basic card is 0, the stage 1 card is 1 and an
    // optional stage 2 card is 2.
    std::vector<CardID> cards{draft.basicCardID, draft.stage1CardID};
    if (draft.stage2CardID) {
        cards.push_back(*draft.stage2CardID);
    }
    return cards;
}

void requireDistinctCards(const std::vector<CardID>& cards)
{
    std::set<std::string> seen;
    for (const auto& card : cards) {
        if (!seen.insert(card.rawValue()).second) {
            throw ChainError(ChainError::Kind::duplicateCard);
        }
    }
}

// The result runs parallel to `cards`, with an empty string where a card has no single species, so
// that saving can use one index for both.
std::vector<std::string> speciesOfExistingCards(SQLiteDatabase& database, const std::vector<CardID>& cards)
{
    std::vector<std::string> species;
    for (const auto& card : cards) {
        const auto count = database.scalarInt("SELECT COUNT(*) FROM cards WHERE id = ?;",
                                              [&](SQLiteStatement& s) { bindAll(s, card.rawValue()); });
        if (count != 1) {
            throw ChainError(ChainError::Kind::missingCard);
        }
        species.push_back(singleSpeciesPokemonID(database, card).value_or(""));
    }
    return species;
}

void requireDistinctSpecies(const std::vector<std::string>& species)
{
    std::set<std::string> seen;
    for (const auto& text : species) {
        // Empty entries are skipped, so two cards without a resolved species do not count as the
        // same species.
        if (!text.empty() && !seen.insert(text).second) {
            throw ChainError(ChainError::Kind::duplicateSpecies);
        }
    }
}

// Collects the distinct set ids: three cards from one set leave one entry and pass, while a second
// entry raises crossSet. A card without a set id is reported as missing.
void requireOneSet(SQLiteDatabase& database, const std::vector<CardID>& cards)
{
    std::set<std::string> sets;
    for (const auto& card : cards) {
        const auto setID = database.queryOne(
            "SELECT set_id FROM cards WHERE id = ?;", [&](SQLiteStatement& s) { bindAll(s, card.rawValue()); },
            [](SQLiteStatement& row) { return row.string(0); });
        if (!setID || setID->empty()) {
            throw ChainError(ChainError::Kind::missingCard);
        }
        sets.insert(*setID);
    }
    if (sets.size() > 1) {
        throw ChainError(ChainError::Kind::crossSet);
    }
}

// An id that is absent or blank after trimming is replaced by a new UUID, so the draft becomes a
// new chain. Otherwise the trimmed form is used for both lookup and storage.
std::string chainID(const UserEvolutionChainDraft& draft)
{
    const auto trimmed = draft.id ? Text::trimmed(*draft.id) : std::string();
    return trimmed.empty() ? UUID::random().uuidString() : trimmed;
}

} // namespace

std::string EvolutionStore::saveUserEvolutionChain(const UserEvolutionChainDraft& draft)
{
    auto access = m_db.exclusiveAccess();
    const auto cards = chainCards(draft);
    // The order of the checks decides which error is reported. The same card used twice gives
    // duplicateCard, even though its species would be repeated as well. All of them run before the
    // first write, so a rejected draft changes nothing.
    requireDistinctCards(cards);
    const auto species = speciesOfExistingCards(m_db, cards);
    requireDistinctSpecies(species);
    requireOneSet(m_db, cards);

    const auto id = chainID(draft);
    const auto now = ISO8601::nowString();
    const auto createdAt = m_db.queryOne(
        "SELECT created_at FROM user_evolution_chains WHERE id = ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, id); },
        [](SQLiteStatement& row) { return row.string(0); });
    const bool exists = createdAt && !createdAt->empty();
    m_db.transaction([&] {
        if (exists) {
            // created_at is left alone, so an edited chain keeps its place in
            // storedUserEvolutionChains, which sorts by it.
            m_db.run("UPDATE user_evolution_chains SET display_name = ?, notes = ?, updated_at = ? WHERE id = ?;",
                     [&](SQLiteStatement& statement) { bindAll(statement, draft.displayName, draft.notes, now, id); });
        } else {
            m_db.run(
                "INSERT INTO user_evolution_chains (id, display_name, notes, created_at, updated_at) "
                "VALUES (?, ?, ?, ?, ?);",
                [&](SQLiteStatement& statement) { bindAll(statement, id, draft.displayName, draft.notes, now, now); });
        }
        // Members are replaced as a whole. When a chain goes from three cards to two, the old
        // member at position 2 would otherwise remain.
        m_db.run("DELETE FROM user_evolution_chain_members WHERE chain_id = ?;",
                 [&](SQLiteStatement& statement) { bindAll(statement, id); });
        for (std::size_t position = 0; position < cards.size(); ++position) {
            m_db.run("INSERT INTO user_evolution_chain_members (chain_id, position, card_id, pokemon_id) "
                     "VALUES (?, ?, ?, ?);",
                     [&](SQLiteStatement& statement) {
                         // An unresolved species goes in as an empty string, which
                         // storedUserEvolutionChains reads back as no value.
                         bindAll(statement, id, static_cast<std::int64_t>(position), cards[position].rawValue(),
                                 species[position]);
                     });
        }
    });
    // May differ from the id in the draft, being trimmed or newly generated, so a caller that
    // wants to update the chain later needs this value.
    return id;
}

std::vector<StoredUserEvolutionChain> EvolutionStore::storedUserEvolutionChains()
{
    auto chains = m_db.query("SELECT id, display_name, notes, created_at, updated_at FROM user_evolution_chains "
                             "ORDER BY created_at, id;",
                             {}, [](SQLiteStatement& row) {
                                 StoredUserEvolutionChain chain;
                                 chain.id = row.string(0);
                                 chain.displayName = row.string(1);
                                 chain.notes = row.string(2);
                                 chain.createdAt = row.string(3);
                                 chain.updatedAt = row.string(4);
                                 return chain;
                             });
    // Sorted by position within each chain, so the appends below build each member list in chain
    // order.
    const auto members = m_db.query("SELECT chain_id, position, card_id, pokemon_id FROM user_evolution_chain_members "
                                    "ORDER BY chain_id, position;",
                                    {}, [](SQLiteStatement& row) {
                                        UserEvolutionChainMember member;
                                        member.position = row.optionalInt64(1).value_or(0);
                                        // An empty id counts as no card. Such a member may still
                                        // name a species, and the catalog load then looks for that
                                        // species' cards in the chain's set.
                                        if (const auto card = row.text(2); card && !card->empty()) {
                                            member.cardID = CardID(*card);
                                        }
                                        if (const auto species = row.text(3); species && !species->empty()) {
                                            member.pokemonID = PokemonID(*species);
                                        }
                                        return std::pair(row.string(0), member);
                                    });
    std::map<std::string, std::vector<UserEvolutionChainMember>> byChain;
    for (const auto& [chainID, member] : members) {
        byChain[chainID].push_back(member);
    }
    // A chain without members keeps an empty list, and members whose chain_id matches no chain are
    // left behind in the map.
    for (auto& chain : chains) {
        if (const auto found = byChain.find(chain.id); found != byChain.end()) {
            chain.members = found->second;
        }
    }
    return chains;
}

// True only when each card shows a single species and each species after the first evolves
// directly from the one before. If B evolves from A and C from B, the cards A, B, C pass and so do
// B, C, but A, C fails because the parent of C is B. The parent of the first species is not looked
// at.
bool EvolutionStore::userEvolutionChainIsCatalogVerified(const std::vector<CardID>& cardIDs)
{
    // Fewer than two cards contain no step that could be confirmed.
    if (cardIDs.size() < 2) {
        return false;
    }
    auto access = m_db.exclusiveAccess();
    // Comes first because the comparison below reads evolves_from_id, which a rebuild may change.
    rebuildEvolutionRelationships();
    std::optional<std::string> previousSpecies;
    for (const auto& cardID : cardIDs) {
        const auto link = m_db.queryOne(
            "SELECT p.id, p.evolves_from_id FROM card_pokemon cp JOIN pokemon p ON p.id = cp.pokemon_id "
            "WHERE cp.card_id = ? AND (SELECT COUNT(*) FROM card_pokemon cp2 WHERE cp2.card_id = ?) = 1;",
            [&](SQLiteStatement& statement) { bindAll(statement, cardID.rawValue(), cardID.rawValue()); },
            [](SQLiteStatement& row) { return std::pair(row.string(0), row.text(1)); });
        if (!link || link->first.empty()) {
            return false;
        }
        // A species without a stored parent gives no value here. That never equals the previous
        // species, so the chain fails.
        if (previousSpecies && link->second != previousSpecies) {
            return false;
        }
        previousSpecies = link->first;
    }
    return true;
}

} // namespace tessavane
