/*
 * Turns the families and cards of a catalog into lookup tables, search texts and name ranks, then
 * answers queries from them. A single `IndexBuild` fills a `Storage` in a fixed order of passes,
 * and afterwards the index holds it as shared const data. The tables point into the storage's own
 * card vector and joined text, so neither may change or move once the build has begun. Lookups by
 * Pokémon, set or series hand out references into the storage, or a shared empty value for an
 * unknown key.
 */
#include "models/evolution/evolution_catalog_index.h"

#include "foundation/text/text_folding.h"
#include "models/evolution/evolution_catalog_index_storage.h"
#include "models/evolution/evolution_graph_builder.h"
#include "models/evolution/evolution_name_keys.h"
#include "models/evolution/evolution_representative_selector.h"
#include "models/evolution/evolution_text.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace tessavane {
namespace {

using Storage = EvolutionCatalogIndex::Storage;
using FamilyID = std::string;

// A mechanic suffix is only seen at the very end of the text, so trailing blanks go first; leading ones stay, so a
// lone " ex" still reads as a suffix.
std::string_view withoutTrailingBlanks(std::string_view text)
{
    const auto trimmed = Text::trimmedView(text);
    // Blank text returns early, so the pointer difference below is taken only for a view that lies
    // inside `text`. For "  ex " the trimmed part starts at 2 and has 2 characters, so the first 4
    // are kept: "  ex".
    if (trimmed.empty()) {
        return {};
    }
    return text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
}

// The empty value is a static, one per key and value type, so the returned reference stays valid
// after a miss and the map gains no entry.
template <typename Key, typename Value>
const Value& valueOrEmpty(const std::unordered_map<Key, Value>& map, const Key& key)
{
    static const Value empty;
    const auto found = map.find(key);
    return found == map.end() ? empty : found->second;
}

// The construction's working tables; none survives it.
class IndexBuild {
public:
    explicit IndexBuild(Storage& storage)
        : m_storage(storage)
    {
    }

    // The order matters: `readFamilies` fills the maps that assign cards to families, assigning
    // cards collects the anchors, and both card passes must add their search parts before the
    // texts are joined. The query facts come last because they read the joined texts and the
    // finished set and series tables.
    void run()
    {
        fileCards();
        readFamilies();
        fileCardsUnderFamilies();
        fileAnchoredFamilies();
        fileSetScopedFamilies();
        searchSetScopedFamilyCards();
        joinSearchTexts();
        prepareQueryFacts();
    }

private:
    // The result lives in the key memo, so views of it hold as long as this build does. A new
    // string is made only when trailing blanks were cut.
    const std::string& searchForm(const std::string& text)
    {
        const auto kept = withoutTrailingBlanks(text);
        return kept.size() == text.size() ? m_keys.alias(text) : m_keys.alias(std::string(kept));
    }

    // Both ends are trimmed here, unlike in `searchForm`, so the name " ex" is keyed as "ex" and
    // no longer as a bare suffix.
    const std::string& plainNameKey(const std::string& name)
    {
        const auto trimmed = Text::trimmedView(name);
        return trimmed.size() == name.size() ? m_keys.alias(name) : m_keys.alias(std::string(trimmed));
    }

    // The search forms of a card's name, set name and series name that are not empty.
    const std::vector<std::string>& cardSearchParts(std::size_t card)
    {
        // An unset optional means not worked out yet, while an empty vector means the card has no
        // usable text. A card that serves several families is therefore read once.
        auto& parts = m_cardParts[card];
        if (!parts) {
            parts.emplace();
            const auto& record = m_storage.cards[card];
            for (const auto* text : {&record.name, &record.setName, &record.seriesName}) {
                if (const auto& form = searchForm(*text); !form.empty()) {
                    parts->push_back(form);
                }
            }
        }
        return *parts;
    }

    // Stores views, not copies, and keeps repeats: a card reached by both card passes adds its
    // texts twice.
    void appendSearch(std::size_t card, const FamilyID& familyID)
    {
        auto& parts = m_searchParts[familyID];
        const auto& cardParts = cardSearchParts(card);
        parts.insert(parts.end(), cardParts.begin(), cardParts.end());
    }

    // `emplace` leaves an existing entry alone, so the first card in catalog order wins for a
    // repeated card id and for each set. `cardsByPokemon` keeps every card, in that same order.
    void fileCards()
    {
        auto& cards = m_storage.cards;
        // Sized once for all cards; growing it later could move the strings that the search parts
        // view.
        m_cardParts.resize(cards.size());
        for (const auto& card : cards) {
            m_storage.cardsByPokemon[card.pokemonID].push_back(&card);
            m_storage.cardsByID.emplace(card.id, &card);
            m_storage.firstCardOfSet.emplace(card.setID, &card);
        }
    }

    // Collects what assigning cards needs to know about families. Plain assignment overwrites, so
    // when two families share a member id, the later one in the list owns it.
    void readFamilies()
    {
        for (const auto& family : m_storage.families) {
            if (family.setID) {
                m_setByFamily[family.id] = *family.setID;
            }
            if (family.seriesID) {
                m_seriesByFamily[family.id] = *family.seriesID;
            }
            bool speciesLinked = false;
            for (const auto& member : family.members) {
                m_familyByMember[member.id] = family.id;
                if (const auto& form = searchForm(member.name); !form.empty()) {
                    m_searchParts[family.id].push_back(form);
                }
                // One member with a species id is enough to mark the whole family as
                // species-linked.
                speciesLinked = speciesLinked || member.speciesPokemonID.has_value();
            }
            if (speciesLinked) {
                m_speciesLinked.insert(family.id);
            }
            // Only user-defined families claim cards through a member's species; again the later
            // family wins a shared species.
            if (family.source == EvolutionRelationshipSource::userDefined) {
                m_userDefined.insert(family.id);
                for (const auto& member : family.members) {
                    if (member.speciesPokemonID) {
                        m_userFamilyBySpecies[*member.speciesPokemonID] = family.id;
                    }
                }
            }
        }
    }

    // Uses the card's own set and series, so a family without a fixed scope shows up in each set
    // where such a card is found.
    void fileUnderScope(const FamilyID& familyID, const EvolutionCardRecord& card)
    {
        m_storage.familiesBySet[card.setID].insert(familyID);
        m_storage.familiesBySeries[card.seriesID].insert(familyID);
    }

    // A direct member match goes before a species match, so a user-defined family gets a card by
    // species only when no family lists the card's id as a member.
    std::optional<FamilyID> familyOfCard(const EvolutionCardRecord& card) const
    {
        if (const auto found = m_familyByMember.find(card.pokemonID); found != m_familyByMember.end()) {
            return found->second;
        }
        if (const auto found = m_userFamilyBySpecies.find(card.pokemonID); found != m_userFamilyBySpecies.end()) {
            return found->second;
        }
        return std::nullopt;
    }

    void fileCardsUnderFamilies()
    {
        const auto& cards = m_storage.cards;
        for (std::size_t index = 0; index < cards.size(); ++index) {
            const auto& card = cards[index];
            const auto familyID = familyOfCard(card);
            if (!familyID) {
                continue;
            }
            // A family bound to one set takes no cards from other sets: with a family of set A, a
            // card of set B adds neither search text nor scope.
            if (const auto set = m_setByFamily.find(*familyID);
                set != m_setByFamily.end() && set->second != card.setID) {
                continue;
            }
            appendSearch(index, *familyID);
            const bool userDefined = m_userDefined.count(*familyID) > 0;
            const bool speciesLinked = m_speciesLinked.count(*familyID) > 0;
            // The search text is already added; this only decides whether the card places the
            // family in its set and series. Other than user-defined families are placed at once. A
            // user-defined family with species links is placed only by cards whose id is a species
            // mapped to it.
            if (!userDefined) {
                fileUnderScope(*familyID, card);
            } else if (speciesLinked && valueOrEmpty(m_userFamilyBySpecies, card.pokemonID) == *familyID) {
                fileUnderScope(*familyID, card);
            } else if (card.anchorsScope && !speciesLinked) {
                // Without species links the placement depends on all anchoring cards together, so
                // they are gathered first and judged in `fileAnchoredFamilies`.
                m_anchors[*familyID].push_back(&card);
            }
        }
    }

    // A user-defined family is placed in a set only if all its anchors agree on the set, and
    // likewise for the series. Anchors in sets A and B of one series put the family under that
    // series but under neither set.
    void fileAnchoredFamilies()
    {
        for (const auto& [familyID, anchors] : m_anchors) {
            // An entry exists only because a card was pushed into it, so there is always a first
            // anchor.
            const auto& first = *anchors.front();
            const auto sameSet = std::all_of(anchors.begin(), anchors.end(), [&](const EvolutionCardRecord* card) {
                return card->setID == first.setID;
            });
            const auto sameSeries = std::all_of(anchors.begin(), anchors.end(), [&](const EvolutionCardRecord* card) {
                return card->seriesID == first.seriesID;
            });
            if (sameSet) {
                m_storage.familiesBySet[first.setID].insert(familyID);
            }
            if (sameSeries) {
                m_storage.familiesBySeries[first.seriesID].insert(familyID);
            }
        }
    }

    // A scope declared by the family itself counts even when no card was assigned to it; inserting
    // into a set makes a repeat harmless.
    void fileSetScopedFamilies()
    {
        for (const auto& [familyID, setID] : m_setByFamily) {
            m_storage.familiesBySet[setID].insert(familyID);
        }
        for (const auto& [familyID, seriesID] : m_seriesByFamily) {
            m_storage.familiesBySeries[seriesID].insert(familyID);
        }
    }

    // Each card of a set-scoped family's own set that stands for one of its members adds its search parts, in card
    // order.
    void searchSetScopedFamilyCards()
    {
        const auto& cards = m_storage.cards;
        // The pointers in `cardsByPokemon` point into this vector, so the difference is the card's
        // index.
        const auto position = [&](const EvolutionCardRecord* card) {
            return static_cast<std::size_t>(card - cards.data());
        };
        std::vector<std::size_t> matching;
        std::unordered_map<CardID, std::vector<std::size_t>> positionsByID;
        for (const auto& family : m_storage.families) {
            if (!family.setID) {
                continue;
            }
            matching.clear();
            // Looks up cards by member id or by species id, but keeps only those of the family's
            // own set.
            const auto addFiledUnder = [&](const PokemonID& id) {
                for (const auto* card : valueOrEmpty(m_storage.cardsByPokemon, id)) {
                    if (card->setID == *family.setID) {
                        matching.push_back(position(card));
                    }
                }
            };
            for (const auto& member : family.members) {
                addFiledUnder(member.id);
                if (member.speciesPokemonID) {
                    addFiledUnder(*member.speciesPokemonID);
                }
            }
            for (const auto& member : family.members) {
                if (!member.preferredCardID) {
                    continue;
                }
                // Built on the first preferred card and reused for later families. It lists every
                // position of an id, whereas `cardsByID` knows just one card per id.
                if (positionsByID.empty()) {
                    for (std::size_t index = 0; index < cards.size(); ++index) {
                        positionsByID[cards[index].id].push_back(index);
                    }
                }
                for (const auto index : valueOrEmpty(positionsByID, *member.preferredCardID)) {
                    if (cards[index].setID == *family.setID) {
                        matching.push_back(index);
                    }
                }
            }
            // A card can match by member id, by species and as a preferred card. Sorting and
            // removing repeats turns matches 7, 2, 7 into 2, 7, so each card adds its texts once
            // in this pass.
            std::sort(matching.begin(), matching.end());
            matching.erase(std::unique(matching.begin(), matching.end()), matching.end());
            for (const auto index : matching) {
                appendSearch(index, family.id);
            }
        }
    }

    void joinSearchTexts()
    {
        // End to end in family order, so a search reads them front to back; reserved whole, so the views into the
        // text stay put.
        auto& texts = m_storage.searchTexts;
        // One extra byte per part covers the line breaks, with one to spare per family: "ab" and
        // "c" reserve 5 bytes and use 4. A smaller estimate could make the text reallocate and
        // leave earlier views dangling.
        std::size_t size = 0;
        for (const auto& [familyID, parts] : m_searchParts) {
            for (const auto part : parts) {
                size += part.size() + 1;
            }
        }
        texts.reserve(size);
        for (const auto& family : m_storage.families) {
            const auto parts = m_searchParts.find(family.id);
            // Parts are gathered by family id, so a repeated id already has its full text from the
            // first family and must not be written again, which would also exceed the reserved
            // size.
            if (parts == m_searchParts.end() || parts->second.empty() ||
                m_storage.searchTextByFamily.contains(family.id)) {
                continue;
            }
            const auto start = texts.size();
            for (const auto part : parts->second) {
                if (texts.size() > start) {
                    texts += '\n';
                }
                texts += part;
            }
            // The view ends at the current end of the text, so families appended later do not
            // become part of it.
            m_storage.searchTextByFamily.emplace(family.id, std::string_view(texts).substr(start));
        }
    }

    // Works out per card and per family what queries would otherwise compute each time.
    // `cardFacts` and `familyFacts` run parallel to `cards` and `families`, so entries must be
    // added in the same order and none skipped.
    void prepareQueryFacts()
    {
        auto& storage = m_storage;
        storage.cardFacts.reserve(storage.cards.size());
        for (const auto& card : storage.cards) {
            Storage::CardFacts facts;
            facts.nameSearchForm = searchForm(card.name);
            facts.plainNameKey = plainNameKey(card.name);
            facts.wordCount = m_keys.wordCount(card.name);
            facts.collectorRank = EvolutionRepresentativeSelector::collectorValue(card.collectorNumber);
            facts.stage = m_keys.stage(card.printedStage);
            storage.cardFacts.push_back(std::move(facts));
        }
        // Holds a list per id, since two families may carry the same id.
        std::unordered_map<FamilyID, std::vector<std::size_t>> positionsByID;
        for (std::size_t position = 0; position < storage.families.size(); ++position) {
            const auto& family = storage.families[position];
            positionsByID[family.id].push_back(position);
            Storage::FamilyFacts facts;
            const auto root = family.root();
            // A family without a root gets an empty name, and its sort key is made from that.
            facts.rootName = root ? root->name : std::string();
            facts.rootSortKey = m_keys.sortKey(facts.rootName);
            facts.composedID = EvolutionText::composed(family.id);
            for (const auto& member : family.members) {
                facts.memberSearchForms.push_back(searchForm(member.name));
            }
            const auto text = storage.searchTextByFamily.find(family.id);
            if (text != storage.searchTextByFamily.end()) {
                facts.searchText = text->second;
            }
            storage.familyFacts.push_back(std::move(facts));
        }
        // A second pass, because the stage texts read the card facts and extend family facts that
        // must already exist. Within it, the stages need the family's cards, and the last two
        // steps need the stages.
        for (std::size_t position = 0; position < storage.families.size(); ++position) {
            auto& facts = storage.familyFacts[position];
            facts.cards = storage.familyCards(storage.families[position]);
            facts.stages = storage.stages(storage.families[position], facts.cards);
            joinStageSearchTexts(facts);
            facts.coversEveryMemberFromOneSet =
                Storage::coversEveryMemberFromOneSet(storage.families[position], facts.stages);
        }
        rankByName();
        // The ids come from an unordered set, so the positions are sorted to give family order and
        // a repeatable result.
        const auto positionsOf = [&](const std::unordered_set<FamilyID>& ids) {
            std::vector<std::size_t> positions;
            for (const auto& id : ids) {
                const auto& found = valueOrEmpty(positionsByID, id);
                positions.insert(positions.end(), found.begin(), found.end());
            }
            std::sort(positions.begin(), positions.end());
            return positions;
        };
        for (const auto& [setID, ids] : storage.familiesBySet) {
            storage.familyPositionsBySet.emplace(setID, positionsOf(ids));
        }
        for (const auto& [seriesID, ids] : storage.familiesBySeries) {
            storage.familyPositionsBySeries.emplace(seriesID, positionsOf(ids));
        }
    }

    // Gives each stage one text: the member's own form first, then each differing form of its
    // cards in the order met. A member form "a" with card forms "a", "b", "a" gives "a" and "b" on
    // two lines.
    void joinStageSearchTexts(Storage::FamilyFacts& facts) const
    {
        std::vector<std::string_view> forms;
        for (std::size_t index = 0; index < facts.stages.size(); ++index) {
            // Stage and member form are paired by index, so there must not be more stages than
            // members.
            forms.assign(1, facts.memberSearchForms[index]);
            for (const auto* card : facts.stages[index].cards) {
                const std::string_view form = m_storage.facts(card).nameSearchForm;
                if (std::find(forms.begin(), forms.end(), form) == forms.end()) {
                    forms.push_back(form);
                }
            }
            std::string text;
            for (const auto form : forms) {
                if (!text.empty()) {
                    text += '\n';
                }
                text += form;
            }
            // Pushed even when empty, which keeps the texts parallel to the stages.
            facts.stageSearchTexts.push_back(std::move(text));
        }
    }

    // Sorts positions instead of the facts themselves, which must stay in step with `families`.
    // Equal sort keys fall back to the composed id, and if that is equal too the stable sort keeps
    // family order.
    void rankByName()
    {
        auto& facts = m_storage.familyFacts;
        std::vector<std::size_t> order(facts.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t lhs, std::size_t rhs) {
            const auto& left = facts[lhs];
            const auto& right = facts[rhs];
            if (left.rootSortKey != right.rootSortKey) {
                return left.rootSortKey < right.rootSortKey;
            }
            return left.composedID < right.composedID;
        });
        // Turns the order round into a rank per family: an order of 2, 0, 1 gives family 2 rank 0,
        // family 0 rank 1 and family 1 rank 2.
        for (std::size_t rank = 0; rank < order.size(); ++rank) {
            facts[order[rank]].nameRank = rank;
        }
    }

    Storage& m_storage;
    // Owns the memoized keys and dies with the build, so whatever the storage keeps must be a
    // copy.
    EvolutionNameKeys m_keys;
    std::vector<std::optional<std::vector<std::string>>> m_cardParts;
    // Views into `m_cardParts` and the key memo, which keep their texts in place.
    std::unordered_map<FamilyID, std::vector<std::string_view>> m_searchParts;
    std::unordered_map<PokemonID, FamilyID> m_familyByMember;
    std::unordered_map<FamilyID, SetID> m_setByFamily;
    std::unordered_map<FamilyID, SeriesID> m_seriesByFamily;
    std::unordered_map<PokemonID, FamilyID> m_userFamilyBySpecies;
    std::unordered_set<FamilyID> m_userDefined;
    std::unordered_set<FamilyID> m_speciesLinked;
    // Anchoring cards of user-defined families that have no species link, held until every card
    // has been seen.
    std::map<FamilyID, std::vector<const EvolutionCardRecord*>> m_anchors;
};

// All default-constructed indexes share this one storage, so creating one builds no tables.
std::shared_ptr<const Storage> emptyStorage()
{
    static const auto empty = std::make_shared<const Storage>();
    return empty;
}

} // namespace

EvolutionCatalogIndex::EvolutionCatalogIndex()
    : m_storage(emptyStorage())
{
}

EvolutionCatalogIndex::EvolutionCatalogIndex(std::vector<EvolutionFamily> families,
                                             std::vector<EvolutionCardRecord> cards,
                                             std::int64_t unresolvedEvolveFromCount)
{
    // The storage gets its final place on the heap, and the vectors are moved in, before the build
    // runs, because the tables keep pointers into them.
    auto storage = std::make_shared<Storage>();
    storage->families = std::move(families);
    storage->cards = std::move(cards);
    storage->unresolvedEvolveFromCount = unresolvedEvolveFromCount;
    IndexBuild(*storage).run();
    // From here on the storage is reachable only as const, so copies of the index can share it.
    m_storage = std::move(storage);
}

const std::vector<EvolutionFamily>& EvolutionCatalogIndex::families() const
{
    return m_storage->families;
}

const std::vector<EvolutionCardRecord>& EvolutionCatalogIndex::cards() const
{
    return m_storage->cards;
}

std::int64_t EvolutionCatalogIndex::unresolvedEvolveFromCount() const
{
    return m_storage->unresolvedEvolveFromCount;
}

// Cards come in catalog order and point into `cards()`, so they last only as long as an index
// holding this storage.
const std::vector<const EvolutionCardRecord*>& EvolutionCatalogIndex::cardsByPokemon(const PokemonID& pokemonID) const
{
    return valueOrEmpty(m_storage->cardsByPokemon, pokemonID);
}

// Gives null for an unknown id.
const EvolutionCardRecord* EvolutionCatalogIndex::cardByID(const CardID& cardID) const
{
    const auto found = m_storage->cardsByID.find(cardID);
    return found == m_storage->cardsByID.end() ? nullptr : found->second;
}

const std::unordered_set<std::string>& EvolutionCatalogIndex::familiesBySet(const SetID& setID) const
{
    return valueOrEmpty(m_storage->familiesBySet, setID);
}

const std::unordered_set<std::string>& EvolutionCatalogIndex::familiesBySeries(const SeriesID& seriesID) const
{
    return valueOrEmpty(m_storage->familiesBySeries, seriesID);
}

// Gives nothing for an unknown family and for one without any search text. The view is valid while
// an index holds this storage.
std::optional<std::string_view> EvolutionCatalogIndex::searchText(const std::string& familyID) const
{
    const auto found = m_storage->searchTextByFamily.find(familyID);
    if (found == m_storage->searchTextByFamily.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Cuts blanks just as the build's `searchForm` does; the two must stay alike for a query to match
// the indexed texts.
std::string EvolutionCatalogIndex::searchForm(std::string_view text)
{
    return EvolutionAlias::key(withoutTrailingBlanks(text));
}

// Uses the same function as the stored `collectorRank`, so both values can be compared.
std::int64_t EvolutionCatalogIndex::collectorRank(const std::optional<std::string>& collectorNumber)
{
    return EvolutionRepresentativeSelector::collectorValue(collectorNumber);
}

// Shared storage is equal at once. Otherwise only the three constructor inputs are compared, since
// everything else is derived from them.
bool operator==(const EvolutionCatalogIndex& lhs, const EvolutionCatalogIndex& rhs)
{
    const auto& left = *lhs.m_storage;
    const auto& right = *rhs.m_storage;
    return &left == &right || (left.unresolvedEvolveFromCount == right.unresolvedEvolveFromCount &&
                               EvolutionRecordFields::same(left.families, right.families) &&
                               EvolutionRecordFields::same(left.cards, right.cards));
}

} // namespace tessavane
