/*
 * Builds the deck list entries: card counts by family, owned and missing copies, status, types and
 * key artwork. battleDeckSummaries and decksContaining both end in summaries, which reads decks,
 * lines, formats, ownership and type names in bulk and then puts each entry together in memory.
 * Ownership travels in a snapshot with two maps, by ownership identity and by card ID, and a deck
 * line tries the identity map first. deckOwnershipSnapshot fills the same two maps from the whole
 * collection, while ownershipOfLines reads what the given lines need.
 */
#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/decks/deck_store_support.h"
#include "models/catalog/tcg_type_normalization.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace tessavane {
namespace {

// The shortfall is taken line by line and floored at zero, so spare copies of one card cannot hide
// a gap in another: wanting 4 with 1 owned adds 3, wanting 2 with 5 owned adds 0.
std::int64_t missingCopies(const BattleDeck& deck, const DeckOwnershipSnapshot& ownership)
{
    std::int64_t missing = 0;
    for (const auto& line : deck.cards) {
        std::int64_t owned = 0;
        // The end iterator stands for both "no usable identity" and "identity not found", so
        // either case falls back to the count of the exact card. An identity entry that exists
        // wins over the card count, even when it holds 0.
        const auto byIdentity = line.gameplayIdentityID && !ownership.quantityByIdentity.empty()
                                    ? ownership.quantityByIdentity.find(
                                          DeckOwnershipSnapshot::ownershipIdentity(*line.gameplayIdentityID, line.name))
                                    : ownership.quantityByIdentity.end();
        if (byIdentity != ownership.quantityByIdentity.end()) {
            owned = byIdentity->second;
        } else if (line.cardID) {
            const auto byCard = ownership.quantityByCardID.find(*line.cardID);
            owned = byCard == ownership.quantityByCardID.end() ? 0 : byCard->second;
        }
        missing += std::max<std::int64_t>(0, line.quantity - owned);
    }
    return missing;
}

bool carriesTypes(const BattleDeckCard& line)
{
    // Callers dereference cardID as soon as this returns true, so the check for its presence has
    // to stay part of the answer.
    return line.cardID && (line.family == CardFamily::pokemon || line.family == CardFamily::energy);
}

// Names are kept in order of first appearance, by line and then by the order within each card:
// Fire, Water followed by Water, Grass gives Fire, Water, Grass. The linear search preserves that
// order, which an unordered set would lose.
std::vector<PokemonTypeClassification>
identityTypes(const BattleDeck& deck, const std::unordered_map<CardID, std::vector<std::string>>& typeNames)
{
    std::vector<std::string> kept;
    for (const auto& line : deck.cards) {
        if (!carriesTypes(line)) {
            continue;
        }
        const auto found = typeNames.find(*line.cardID);
        if (found == typeNames.end()) {
            continue;
        }
        for (const auto& name : found->second) {
            if (std::find(kept.begin(), kept.end(), name) == kept.end()) {
                kept.push_back(name);
            }
        }
    }
    return TCGTypeNormalization::classificationsFromNames(kept);
}

BattleDeckSummary summaryOf(const BattleDeck& deck, BattleDeckStatus status, const DeckOwnershipSnapshot& ownership,
                            std::vector<PokemonTypeClassification> types)
{
    BattleDeckSummary summary;
    summary.id = deck.id;
    summary.name = deck.name;
    summary.formatID = deck.formatID;
    summary.strategy = deck.strategy;
    summary.source = deck.source;
    summary.isFavorite = deck.isFavorite;
    summary.updatedAt = deck.updatedAt;
    for (const auto& line : deck.cards) {
        switch (line.family) {
        case CardFamily::pokemon:
            summary.pokemonCount += line.quantity;
            break;
        case CardFamily::trainer:
            summary.trainerCount += line.quantity;
            break;
        case CardFamily::energy:
            summary.energyCount += line.quantity;
            break;
        // Lines of unknown family add to none of the three family counts.
        case CardFamily::unknown:
            break;
        }
    }
    summary.totalCards = deck.totalCards();
    summary.missingCount = missingCopies(deck, ownership);
    // Derived from the shortfall rather than counted again: 60 cards with 12 missing gives 48
    // owned. The floor keeps the figure from going negative.
    summary.ownedCount = std::max<std::int64_t>(0, summary.totalCards - summary.missingCount);
    summary.status = status;
    // The first Pokémon line in the order of deck.cards supplies the artwork. It stays unset when
    // there is no such line, or when that line has no card ID.
    const auto keyLine = std::find_if(deck.cards.begin(), deck.cards.end(),
                                      [](const BattleDeckCard& line) { return line.family == CardFamily::pokemon; });
    if (keyLine != deck.cards.end()) {
        summary.keyArtworkCardID = keyLine->cardID;
    }
    summary.identityTypes = std::move(types);
    return summary;
}

} // namespace

std::vector<BattleDeckSummary> DeckStore::battleDeckSummaries(const DeckStatusRule& status)
{
    return summaries(std::nullopt, status);
}

std::vector<BattleDeckSummary> DeckStore::decksContaining(const CardID& cardID, const DeckStatusRule& status)
{
    // Held across all the reads below so that they see one state of the data. summaries takes the
    // same access again while this is held, so the lock must allow re-entry by its own thread.
    const auto lock = m_db.exclusiveAccess();
    const auto identity = gameplayIdentityID(cardID);
    // Another print counts as its owned copies do: by identity and by the marks of its name, so a deck of Lysandre ◇
    // holds no Lysandre.
    const auto name = m_db.queryOne("SELECT name FROM cards WHERE id = ?;", bindValues(cardID),
                                    [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    // Stays empty when the card has no identity; only lines with the very same card ID can then
    // match.
    const auto counted =
        identity ? std::optional(DeckOwnershipSnapshot::ownershipIdentity(*identity, name.value_or(""))) : std::nullopt;
    std::vector<BattleDeckID> decks;
    // The SQL casts a wide net, taking lines that share the card or the bare identity, and the
    // callback narrows it by name. The LEFT JOIN keeps lines whose card is absent from the
    // catalog; their name reads as empty text.
    m_db.query("SELECT l.deck_id, l.card_id, l.gameplay_identity_id, c.name FROM battle_deck_cards l LEFT JOIN cards c "
               "ON c.id = l.card_id WHERE l.card_id = ?1 OR (l.gameplay_identity_id IS NOT NULL AND "
               "l.gameplay_identity_id = ?2);",
               bindValues(cardID, identity), [&](SQLiteStatement& row) {
                   BattleDeckID deck(row.text(0).value_or(""));
                   const bool sameCard = row.text(1) == std::optional(cardID.rawValue());
                   const bool samePrint =
                       counted && DeckOwnershipSnapshot::ownershipIdentity(GameplayIdentityID(row.text(2).value_or("")),
                                                                           row.text(3).value_or("")) == *counted;
                   // A deck may hold several matching lines, for example two prints of one card,
                   // but is listed once.
                   if ((sameCard || samePrint) && std::find(decks.begin(), decks.end(), deck) == decks.end()) {
                       decks.push_back(std::move(deck));
                   }
                   return 0;
               });
    // An empty list is not the same as no list: passing nullopt to summaries would return every
    // deck.
    if (decks.empty()) {
        return {};
    }
    return summaries(decks, status);
}

// The lines, formats and owned copies are read once for all decks; only the listed decks when `only` is given.
std::vector<BattleDeckSummary> DeckStore::summaries(const std::optional<std::vector<BattleDeckID>>& only,
                                                    const DeckStatusRule& status)
{
    const auto lock = m_db.exclusiveAccess();
    std::string sql = "SELECT id, name, format_id, strategy, source, is_favorite, updated_at FROM battle_decks";
    std::optional<SQLiteInList> listed;
    if (only) {
        // Kept outside this block because the bind callback of the query needs the values again;
        // the SQL text only carries the placeholder form.
        listed = SQLiteInList(*only);
        sql += " WHERE id IN " + std::string(SQLiteInList::sql);
    }
    // Favorites come first, then the most recently updated. The result keeps this order because
    // the final loop walks decks, not the unordered map of lines.
    sql += " ORDER BY is_favorite DESC, updated_at DESC;";
    auto decks = m_db.query(
        sql,
        [&](SQLiteStatement& statement) {
            if (listed) {
                bindAll(statement, *listed);
            }
        },
        [](SQLiteStatement& row) {
            BattleDeck deck;
            deck.id = BattleDeckID(row.text(0).value_or(""));
            deck.name = row.text(1).value_or("");
            // Missing or unreadable columns get defaults instead of failing the whole list: no
            // format reads as standard, an unknown source as manual and an unreadable date as the
            // current time.
            deck.formatID = BattleFormatID(row.text(2).value_or("standard"));
            deck.strategy = row.text(3);
            deck.source = battleDeckSourceFromString(row.text(4).value_or("")).value_or(BattleDeckSource::manual);
            deck.isFavorite = row.optionalInt64(5) == 1;
            const auto updated = row.text(6);
            deck.updatedAt =
                (updated ? ISO8601::date(*updated) : std::nullopt)
                    .value_or(std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now()));
            // The creation time is not among the selected columns, so the update time fills the
            // field; it is not the stored creation date.
            deck.createdAt = deck.updatedAt;
            return deck;
        });
    if (decks.empty()) {
        return {};
    }

    std::unordered_map<BattleFormatID, BattleFormat> formats;
    for (auto& format : battleFormats()) {
        // emplace does not overwrite, so if an ID came twice the first format would stay.
        formats.emplace(format.id, std::move(format));
    }
    std::vector<BattleDeckID> ids;
    ids.reserve(decks.size());
    for (const auto& deck : decks) {
        ids.push_back(deck.id);
    }
    auto lines = battleDeckCardsForDeckIDs(ids);
    const auto ownership = ownershipOfLines(lines);
    // Ownership and the typed card IDs must be taken from lines before the grouping loop below,
    // which moves the lines out and leaves them unspecified.
    std::vector<CardID> typedCards;
    for (const auto& line : lines) {
        if (carriesTypes(line)) {
            typedCards.push_back(*line.cardID);
        }
    }
    const auto typeNames = typeNamesByCardID(typedCards);
    std::unordered_map<BattleDeckID, std::vector<BattleDeckCard>> linesByDeck;
    for (auto& line : lines) {
        linesByDeck[line.deckID].push_back(std::move(line));
    }

    std::vector<BattleDeckSummary> result;
    result.reserve(decks.size());
    for (auto& deck : decks) {
        // A deck without stored lines has no entry here and goes on with an empty card list, so it
        // still gets a summary.
        if (auto found = linesByDeck.find(deck.id); found != linesByDeck.end()) {
            deck.cards = std::move(found->second);
        }
        const auto format = formats.find(deck.formatID);
        const auto rules = format != formats.end() ? format->second : BattleFormatRules::fallback(deck.formatID);
        // The status rule and identityTypes both receive the deck after its lines were attached
        // above. A format that is not in the table is judged by the fallback rules for its ID.
        result.push_back(summaryOf(deck, status(deck, rules, ownership), ownership, identityTypes(deck, typeNames)));
    }
    return result;
}

std::unordered_map<CardID, std::vector<std::string>> DeckStore::typeNamesByCardID(const std::vector<CardID>& cardIDs)
{
    std::unordered_set<std::string> seen;
    SQLiteInList cards;
    for (const auto& id : cardIDs) {
        // Each card is bound once however many decks use it, and blank IDs are dropped: A, A,
        // blank, B leaves A, B.
        if (!id.rawValue().empty() && seen.insert(id.rawValue()).second) {
            cards.add(id);
        }
    }
    std::unordered_map<CardID, std::vector<std::string>> names;
    if (cards.empty()) {
        return names;
    }
    // The ordering matters to identityTypes, which keeps names in the order found here. A card
    // with no named type gets no entry at all, not an empty one.
    m_db.query("SELECT ct.card_id, t.name FROM card_types ct JOIN tcg_types t ON t.id = ct.tcg_type_id\n"
               "WHERE ct.card_id IN " +
                   std::string(SQLiteInList::sql) + "\nORDER BY ct.card_id, ct.display_order, t.name;",
               bindValues(cards), [&](SQLiteStatement& row) {
                   auto name = row.text(1).value_or("");
                   if (!name.empty()) {
                       names[CardID(row.text(0).value_or(""))].push_back(std::move(name));
                   }
                   return 0;
               });
    return names;
}

DeckOwnershipSnapshot DeckStore::ownershipOfLines(const std::vector<BattleDeckCard>& lines)
{
    SQLiteInList cards;
    SQLiteInList identities;
    std::unordered_set<std::string> seenCards;
    std::unordered_set<std::string> seenIdentities;
    // Cards and identities are deduplicated separately, because two prints can share an identity
    // and still need their own card counts.
    for (const auto& line : lines) {
        if (line.cardID && seenCards.insert(line.cardID->rawValue()).second) {
            cards.add(*line.cardID);
        }
        if (line.gameplayIdentityID && seenIdentities.insert(line.gameplayIdentityID->rawValue()).second) {
            identities.add(*line.gameplayIdentityID);
        }
    }
    DeckOwnershipSnapshot snapshot;
    if (!cards.empty()) {
        // Sums all collection rows of a card, so rows of 1 and 2 copies give 3. Cards with no rows
        // are absent from the map, which missingCopies reads as 0.
        m_db.query("SELECT card_id, COALESCE(SUM(quantity), 0) FROM collection_items WHERE card_id IN " +
                       std::string(SQLiteInList::sql) + " GROUP BY card_id;",
                   bindValues(cards), [&](SQLiteStatement& row) {
                       snapshot.quantityByCardID[CardID(row.text(0).value_or(""))] = row.optionalInt64(1).value_or(0);
                       return 0;
                   });
    }
    if (!identities.empty()) {
        // By name too: a Prism Star print shares its namesake's identity but not its owned copies.
        m_db.query("SELECT gi.identity_id, c.name, COALESCE(SUM(ci.quantity), 0) FROM card_gameplay_identities gi\n"
                   "JOIN collection_items ci ON ci.card_id = gi.card_id\n"
                   "LEFT JOIN cards c ON c.id = gi.card_id WHERE gi.identity_id IN " +
                       std::string(SQLiteInList::sql) + " GROUP BY gi.identity_id, c.name;",
                   bindValues(identities), [&](SQLiteStatement& row) {
                       const auto identity = DeckOwnershipSnapshot::ownershipIdentity(
                           GameplayIdentityID(row.text(0).value_or("")), row.text(1).value_or(""));
                       // Added rather than assigned, because groups with different names may end
                       // in the same ownership identity: groups of 2 and 3 copies then make 5.
                       // Owned prints that no deck line names count here too, since the query goes
                       // by identity.
                       snapshot.quantityByIdentity[identity] += row.optionalInt64(2).value_or(0);
                       return 0;
                   });
    }
    return snapshot;
}

// Covers each card in the collection, whether or not a deck uses it. Two copies of one print and
// one of another under the same ownership identity give card counts of 2 and 1 and an identity
// count of 3.
DeckOwnershipSnapshot DeckStore::deckOwnershipSnapshot()
{
    DeckOwnershipSnapshot snapshot;
    m_db.query("SELECT ci.card_id, COALESCE(SUM(ci.quantity), 0), gi.identity_id, c.name FROM collection_items ci\n"
               "LEFT JOIN card_gameplay_identities gi ON gi.card_id = ci.card_id\n"
               "LEFT JOIN cards c ON c.id = ci.card_id GROUP BY ci.card_id;",
               {}, [&](SQLiteStatement& row) {
                   const auto quantity = row.optionalInt64(1).value_or(0);
                   snapshot.quantityByCardID[CardID(row.text(0).value_or(""))] = quantity;
                   // Cards without an identity are still counted by card ID above; they just add
                   // nothing to the identity map.
                   if (const auto identity = row.text(2); identity && !identity->empty()) {
                       snapshot.quantityByIdentity[DeckOwnershipSnapshot::ownershipIdentity(
                           GameplayIdentityID(*identity), row.text(3).value_or(""))] += quantity;
                   }
                   return 0;
               });
    return snapshot;
}

} // namespace tessavane
