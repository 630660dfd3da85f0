/*
 * Turns a fixture plan into a catalog: records for series, sets and cards, their rows in the
 * database, and the face of each printing's artwork. A printing is a rendered card whose record is
 * read off its design, a Pokémon of an added set (trainer kit or own moves), or a filler drawn at
 * random. Nothing is kept between calls; the records are rebuilt from the plan with fixed seeds
 * each time. Storing, drawing and picking namesakes agree because of that, so the order of sets,
 * cards and random draws matters.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/logging/app_logger.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_ingest_set.h"
#include "recognition_fixture_artwork.h"
#include "recognition_fixture_plan.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_random.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <functional>
#include <map>
#include <set>

namespace tessavane::bench {

// ---- Catalog records ----

namespace {

// Number 7 becomes "007" in a `scarletViolet` or `basicEnergy` set, "SWSH007" in a promo set of
// series 1 and "7" elsewhere. The result is also the key under which `fixtureCatalogCards` looks
// for a rendered card, so it has to match the plan's spelling.
std::string fixtureLocalID(const FixtureSet& set, int number)
{
    switch (set.style) {
    case FixtureSetStyle::scarletViolet:
    case FixtureSetStyle::basicEnergy:
        return fmt::format("{:03}", number);
    case FixtureSetStyle::promo:
        // The Sword & Shield Black Star promos print their series in the number ("SWSH095").
        return set.series == 1 ? fmt::format("SWSH{:03}", number) : std::to_string(number);
    default:
        return std::to_string(number);
    }
}

// Goes from the printed label to the catalog's spelling: no label counts as "Basic", "Stage 1"
// loses its space, and anything else becomes "Stage2".
std::string fixtureStage(const std::optional<std::string>& printed)
{
    if (!printed || *printed == "Basic") {
        return "Basic";
    }
    return *printed == "Stage 1" ? "Stage1" : "Stage2";
}

// Fills the fields that do not depend on the kind of card; callers overwrite what they know
// better. The provider identifier joins set and local number, so set "abc" and "007" give
// "abc-007", and card identifiers are later derived from it.
CatalogIngestCardData fixtureCardBase(const FixtureSet& set, const std::string& localID)
{
    CatalogIngestCardData data;
    data.providerID = set.id + "-" + localID;
    data.setProviderID = set.id;
    data.localID = localID;
    data.rarity = "Common";
    data.regulationMark = set.regulationMark.empty() ? std::nullopt : std::optional(set.regulationMark);
    data.setName = set.name;
    data.setPrintedTotal = set.printedTotal;
    data.isFullyHydrated = true;
    data.language = "en";
    // The card API's address of the card's picture: the catalog lists where artwork can be had, not that it is here.
    data.imageURL = "https://assets.tcgdex.net/en/" + set.id + "/" + localID;
    return data;
}

// Works from design to record, the opposite way to `recognitionArtworkFace`, so that the stored
// record says what the rendered card shows. Printed labels are turned back into catalog values on
// the way.
CatalogIngestCard fixtureRenderedRecord(const FixtureSet& set, const FixtureRenderedCard& card)
{
    const auto& design = card.design;
    auto data = fixtureCardBase(set, card.localID);
    data.name = design.name;
    data.regulationMark = design.regulationMark;
    data.illustrator = design.illustrator;
    switch (design.family) {
    case CardFamily::trainer:
        data.category = "Trainer";
        data.trainerType = design.classLine == "Pokémon Tool" ? "Tool" : design.classLine;
        data.itemEffect = design.ruleText;
        break;
    case CardFamily::energy:
        data.category = "Energy";
        data.energyType = design.classLine == "Basic Energy" ? "Normal" : "Special";
        if (design.classLine == "Basic Energy") {
            data.types = {design.type};
        }
        break;
    default:
        data.category = "Pokemon";
        data.hp = design.hp;
        data.stage = fixtureStage(design.stage);
        data.types = {design.type};
        data.retreat = design.retreat;
        for (const auto& attack : design.attacks) {
            // The design counts its cost, so the record repeats the card's type: cost 3 on a Fire
            // card becomes three "Fire" entries. Empty effect and damage texts become absent
            // values.
            data.attacks.push_back(
                {.name = attack.name,
                 .text = attack.effect.empty() ? std::nullopt : std::optional(attack.effect),
                 .damage = attack.damage.empty() ? std::nullopt : std::optional(attack.damage),
                 .cost = std::vector<std::string>(static_cast<std::size_t>(attack.cost), design.type)});
        }
        if (design.ability) {
            data.abilities.push_back({.name = design.ability->name, .type = "Ability", .text = design.ability->effect});
        }
        if (design.weakness) {
            data.weaknesses.push_back({.type = *design.weakness, .value = "×2"});
        }
        if (design.resistance) {
            data.resistances.push_back({.type = *design.resistance, .value = "-30"});
        }
        break;
    }
    return CatalogIngestCard(std::move(data));
}

// A printing nobody renders; a third of the Pokémon reuse the rendered cards' names, so most names have printings
// in many sets.
CatalogIngestCard fixtureFillerRecord(const FixtureSet& set, const std::string& localID,
                                      const std::vector<std::string>& renderedNames, RenderedCardRandom& random)
{
    // `random` is shared by the fillers of the whole catalog, so adding, removing or reordering a
    // draw here changes every filler from that card on.
    auto data = fixtureCardBase(set, localID);
    data.illustrator = std::string(random.pick(fixtureIllustrators));
    // Of 100 values, 0 to 75 give a Pokémon, 76 to 92 a Trainer and 93 to 99 an energy. In a basic
    // energy set the roll is drawn too but has no effect.
    const auto roll = random.below(100);
    if (set.style == FixtureSetStyle::basicEnergy || roll >= 93) {
        // The first eight types are the basic energies.
        const auto type = std::string(fixtureTypes[random.below(8)]);
        data.category = "Energy";
        data.energyType = "Normal";
        data.name = type + " Energy";
        data.types = {type};
    } else if (roll >= 76) {
        data.category = "Trainer";
        data.name = std::string(random.pick(fixtureTrainerNames));
        data.trainerType = std::string(random.pick(fixtureTrainerTypes));
    } else {
        data.category = "Pokemon";
        data.name = random.below(3) == 0 ? random.pick(renderedNames) : std::string(random.pick(fixturePokemonNames));
        const auto type = std::string(random.pick(fixtureTypes));
        data.types = {type};
        data.hp = 30 + 10 * static_cast<std::int64_t>(random.below(22));
        data.stage = random.below(3) == 0 ? "Stage1" : "Basic";
        data.retreat = 1 + static_cast<std::int64_t>(random.below(3));
        const auto attacks = 1 + random.below(2);
        for (std::size_t attack = 0; attack < attacks; ++attack) {
            // Members in braces are evaluated left to right, so the draws come as name, damage,
            // cost. Two moves of a card are picked independently and may bear the same name.
            data.attacks.push_back({.name = std::string(random.pick(fixtureAttackNames)),
                                    .damage = std::to_string(10 * (1 + random.below(12))),
                                    .cost = std::vector<std::string>(1 + random.below(3), type)});
        }
    }
    return CatalogIngestCard(std::move(data));
}

CatalogIngestSet fixtureSetRecord(const FixtureSet& set, const FixtureSeries& series)
{
    CatalogIngestSetData data;
    data.providerID = set.id;
    data.seriesProviderID = series.id;
    data.name = set.name;
    data.releaseDate = ISO8601::date(fmt::format("{}-03-01", set.year));
    data.officialCardCount = set.printedTotal;
    data.totalCardCount = set.cardCount + (set.trainerGallery ? 30 : 0);
    data.officialAbbreviation = set.code;
    data.tcgOnlineCode = set.code;
    data.language = "en";
    return CatalogIngestSet(std::move(data));
}

// One printing of the catalog: its record and, for a rendered card, its place in the plan's `rendered`, for a card of
// the added sets its place among them.
struct FixtureCatalogCard {
    CatalogIngestCard record;
    // At most one of the two positions is set; a printing with neither is a filler.
    std::optional<std::size_t> rendered;
    std::optional<std::size_t> added;
};

// The moves only the own-moves set prints, one to a card; none is a word of the other moves.
constexpr std::array<std::string_view, 8> fixtureOwnMoveFirstWords{"Moonlit", "Pebble", "Rusty",  "Velvet",
                                                                   "Hollow",  "Amber",  "Frosty", "Gusty"};
constexpr std::array<std::string_view, 5> fixtureOwnMoveSecondWords{"Dive", "Toss", "Whirl", "Crash", "Spiral"};
// Eight first words and five second words make 40 distinct moves; a card past that would index
// beyond the second list.
static_assert(fixtureOwnMoveFirstWords.size() * fixtureOwnMoveSecondWords.size() >= fixtureOwnMoveCards);

// Far from every other seed of the fixture and the calibrations.
constexpr std::uint64_t recognitionFixtureFirstAddedSeed = 1'500'000;

// A Pokémon of an added set: a name the catalog's other printings bear, one or two of their moves, or a move of its
// own first.
CatalogIngestCardData fixtureAddedPokemon(const FixtureSet& set, int number, RenderedCardRandom& random)
{
    auto data = fixtureCardBase(set, fixtureLocalID(set, number));
    data.illustrator = std::string(random.pick(fixtureIllustrators));
    data.category = "Pokemon";
    data.name = std::string(random.pick(fixturePokemonNames));
    const auto type = std::string(random.pick(fixtureTypes));
    data.types = {type};
    // From 30 to 120, which lies inside the fillers' range of 30 to 240, so a filler can share
    // both name and hit points with an added card, as `fixtureKitNamesakes` needs.
    data.hp = 30 + 10 * static_cast<std::int64_t>(random.below(10));
    data.stage = random.below(3) == 0 ? "Stage1" : "Basic";
    data.retreat = 1 + static_cast<std::int64_t>(random.below(3));
    if (set.ownMoves) {
        // Remainder and quotient pick the two words, so no two numbers share a move: number 11
        // gives 10, thus "Rusty" (10 % 8 = 2) and "Toss" (10 / 8 = 1).
        const auto own = static_cast<std::size_t>(number - 1);
        data.attacks.push_back(
            {.name = fmt::format("{} {}", fixtureOwnMoveFirstWords[own % fixtureOwnMoveFirstWords.size()],
                                 fixtureOwnMoveSecondWords[own / fixtureOwnMoveFirstWords.size()]),
             .damage = std::to_string(10 * (2 + random.below(8))),
             .cost = std::vector<std::string>(1 + random.below(2), type)});
    }
    // A card with its own move gets at most one shared move more, so each added card ends with one
    // or two.
    const auto attacks = set.ownMoves ? random.below(2) : 1 + random.below(2);
    for (std::size_t attack = 0; attack < attacks; ++attack) {
        data.attacks.push_back({.name = std::string(random.pick(fixtureAttackNames)),
                                .damage = std::to_string(10 * (1 + random.below(12))),
                                .cost = std::vector<std::string>(1 + random.below(3), type)});
    }
    return data;
}

} // namespace

// Uses a random sequence of its own, apart from the fillers', so repeated calls return the same
// cards at the same positions. Callers rely on that when they use a position from one call to
// index the list from another.
std::vector<FixtureAddedCard> fixtureAddedCards(const FixturePlan& plan)
{
    RenderedCardRandom random(0x7E1C17ULL);
    std::vector<FixtureAddedCard> cards;
    for (std::size_t setIndex = 0; setIndex < plan.sets.size(); ++setIndex) {
        const auto& set = plan.sets[setIndex];
        if (!set.trainerKit && !set.ownMoves) {
            continue;
        }
        for (int number = 1; number <= set.cardCount; ++number) {
            auto data = fixtureAddedPokemon(set, number, random);
            const CardID id(CatalogRowKeys::card("tcgdex", data.providerID));
            // The face prints its moves; a kit's record lists none.
            FixtureRenderedCard card{.design =
                                         recognitionArtworkFace(CatalogIngestCard(data), RenderedCardFooterEra::classic,
                                                                recognitionFixtureFirstAddedSeed + cards.size())};
            fixturePrintIdentity(card, set, number, false);
            if (set.trainerKit) {
                // This has to follow the drawing of the face, which copied `data` with its moves
                // still in it.
                data.attacks.clear();
            }
            cards.push_back({id, setIndex, CatalogIngestCard(std::move(data)), std::move(card.design)});
        }
    }
    return cards;
}

namespace {

// The printings of every set in plan order; the filler printings are drawn from one seeded sequence, so the same
// catalog comes out every time.
std::vector<std::vector<FixtureCatalogCard>> fixtureCatalogCards(const FixturePlan& plan)
{
    std::vector<std::string> renderedNames;
    for (const auto& card : plan.rendered) {
        if (card.design.family == CardFamily::pokemon) {
            renderedNames.push_back(card.design.name);
        }
    }
    RenderedCardRandom random(0xCA7A106ULL);
    const auto added = fixtureAddedCards(plan);
    std::vector<std::vector<FixtureCatalogCard>> sets;
    for (std::size_t setIndex = 0; setIndex < plan.sets.size(); ++setIndex) {
        const auto& set = plan.sets[setIndex];
        if (set.trainerKit || set.ownMoves) {
            // Each plan set gets exactly one entry, so `sets` can be indexed by the plan's set
            // index.
            auto& cards = sets.emplace_back();
            for (std::size_t index = 0; index < added.size(); ++index) {
                if (added[index].set == setIndex) {
                    cards.push_back({added[index].record, std::nullopt, index});
                }
            }
            continue;
        }
        std::vector<std::string> localIDs;
        for (int number = 1; number <= set.cardCount; ++number) {
            localIDs.push_back(fixtureLocalID(set, number));
        }
        for (int number = 1; set.trainerGallery && number <= 30; ++number) {
            localIDs.push_back(fmt::format("TG{:02}", number));
        }
        auto& cards = sets.emplace_back();
        for (const auto& localID : localIDs) {
            // Only a filler advances `random`. A printing that becomes rendered, or stops being
            // so, therefore changes the fillers that follow it.
            const auto rendered = plan.renderedAt.find({setIndex, localID});
            if (rendered != plan.renderedAt.end()) {
                cards.push_back({fixtureRenderedRecord(set, plan.rendered[rendered->second]), rendered->second});
            } else {
                cards.push_back({fixtureFillerRecord(set, localID, renderedNames, random), std::nullopt});
            }
        }
    }
    return sets;
}

} // namespace

namespace {

// The plan's sets that `stored` keeps, stored through the catalog store with their series; the rendered cards'
// identifiers in plan order.
std::vector<CardID> fixtureStoreSets(SQLiteDatabase& database, const FixturePlan& plan,
                                     const std::function<bool(const FixtureSet&)>& stored)
{
    // Built for the whole plan even if `stored` turns sets away, so a card gets the same record
    // whichever sets are stored.
    const auto catalog = fixtureCatalogCards(plan);
    CatalogStore store(database);
    // Sized up front and filled by plan position; cards in sets that are not stored keep a default
    // identifier.
    std::vector<CardID> renderedIDs(plan.rendered.size());
    database.transaction([&] {
        // Every series is stored, also those whose sets are skipped, so that `set.series` indexes
        // this list and `plan.series` alike.
        std::vector<SeriesID> seriesIDs;
        for (const auto& series : plan.series) {
            seriesIDs.push_back(
                store.upsertSeries({.providerID = series.id, .name = series.name, .language = "en"}, "tcgdex"));
        }
        for (std::size_t setIndex = 0; setIndex < plan.sets.size(); ++setIndex) {
            const auto& set = plan.sets[setIndex];
            if (!stored(set)) {
                continue;
            }
            const auto setID =
                store.upsertSet(fixtureSetRecord(set, plan.series[set.series]), seriesIDs[set.series], "tcgdex");
            std::vector<CatalogIngestCard> cards;
            for (const auto& card : catalog[setIndex]) {
                cards.push_back(card.record);
            }
            const auto ids = store.upsertCards(cards, setID, "tcgdex", set.printedTotal, false);
            // Relies on the identifiers coming back in the order of `cards`, which is the order of
            // `catalog[setIndex]`.
            for (std::size_t index = 0; index < ids.size(); ++index) {
                if (const auto rendered = catalog[setIndex][index].rendered) {
                    renderedIDs[*rendered] = ids[index];
                }
            }
        }
    });
    store.rebuildCardsSearchIndex();
    return renderedIDs;
}

} // namespace

// Every card of the plan stored through the catalog store; the rendered cards' identifiers in plan order.
std::vector<CardID> fixtureStoreCatalog(SQLiteDatabase& database, const FixturePlan& plan)
{
    return fixtureStoreSets(database, plan, [](const FixtureSet&) { return true; });
}

// The returned identifiers are ignored: added sets contain no rendered cards, so the list holds
// only defaults.
void fixtureStoreAddedSets(SQLiteDatabase& database, const FixturePlan& plan)
{
    fixtureStoreSets(database, plan, [](const FixtureSet& set) { return set.trainerKit || set.ownMoves; });
}

// ---- Every printing's face, for the catalog with its artwork ----

namespace {

RenderedCardFooterEra fixtureSetEra(const FixtureSet& set, const std::string& localID)
{
    if (localID.starts_with("TG")) {
        return RenderedCardFooterEra::trainerGallery;
    }
    switch (set.style) {
    case FixtureSetStyle::scarletViolet:
    case FixtureSetStyle::basicEnergy:
        return RenderedCardFooterEra::scarletViolet;
    case FixtureSetStyle::swordShield:
        return RenderedCardFooterEra::swordShield;
    case FixtureSetStyle::promo:
        // For a promo set the position of its series in the plan decides: 0, 1, or any other as
        // classic.
        return set.series == 0   ? RenderedCardFooterEra::scarletViolet
               : set.series == 1 ? RenderedCardFooterEra::swordShield
                                 : RenderedCardFooterEra::classic;
    case FixtureSetStyle::classic:
        break;
    }
    return RenderedCardFooterEra::classic;
}

// The face of a printing nobody renders, drawn from its record (see `recognitionArtworkFace`) with its identity line
// as its set prints it.
RenderedCardDesign fixtureFillerDesign(const FixtureSet& set, const CatalogIngestCard& record, std::uint64_t seed)
{
    FixtureRenderedCard card{.design = recognitionArtworkFace(record, fixtureSetEra(set, record.localID), seed)};
    const auto& localID = record.localID;
    // Drops a letter prefix: "SWSH095" gives 95 and "TG07" gives 7. Without a digit the number is
    // 1.
    const auto digits = localID.find_first_of("0123456789");
    const int number = digits == std::string::npos ? 1 : std::stoi(localID.substr(digits));
    fixturePrintIdentity(card, set, number, localID.starts_with("TG"));
    return card.design;
}

// Far from every other seed of the fixture and the calibrations.
constexpr std::uint64_t recognitionFixtureFirstFillerSeed = 1'000'000;

} // namespace

// Every printing of the catalog with the face its artwork shows.
std::vector<RecognitionArtworkCard> fixtureArtworkCards(const FixturePlan& plan)
{
    // `card.added` from the first list indexes the second, which holds because both come from the
    // same seeded sequence.
    const auto catalog = fixtureCatalogCards(plan);
    const auto added = fixtureAddedCards(plan);
    std::vector<RecognitionArtworkCard> cards;
    for (std::size_t setIndex = 0; setIndex < plan.sets.size(); ++setIndex) {
        for (const auto& card : catalog[setIndex]) {
            // Computed without the database, so the provider name must be the one that
            // `fixtureStoreSets` passes to the store.
            const CardID id(CatalogRowKeys::card("tcgdex", card.record.providerID));
            if (card.added) {
                cards.push_back({id, added[*card.added].design});
                continue;
            }
            // The filler seed counts all printings so far, not fillers alone, so a card inserted
            // earlier changes the artwork of the fillers after it. The seeds stay below the added
            // sets' range for up to 500,000 printings.
            cards.push_back({id, card.rendered
                                     ? plan.rendered[*card.rendered].design
                                     : fixtureFillerDesign(plan.sets[setIndex], card.record,
                                                           recognitionFixtureFirstFillerSeed + cards.size())});
        }
    }
    return cards;
}

namespace {

// A printing's name, hit points and moves, the moves in name order.
std::string fixtureNameMovesAndHP(const CatalogIngestCard& record)
{
    std::vector<std::string> moves;
    for (const auto& attack : record.attacks) {
        moves.push_back(attack.name);
    }
    // Sorted so that the order of the moves makes no difference: "Toss" and "Dive" on a card named
    // "A" with 60 hit points give "A|60|Dive|Toss". Missing hit points count as -1.
    std::ranges::sort(moves);
    return fmt::format("{}|{}|{}", record.name, record.hp.value_or(-1), fmt::join(moves, "|"));
}

} // namespace

// Finds the Pokémon outside the added sets that have a kit card's name and hit points and whose
// moves set them apart from every other printing. The result holds each one with its artwork, in
// catalog order.
std::vector<RecognitionArtworkCard> fixtureKitNamesakes(const FixturePlan& plan)
{
    // Each kit Pokémon's name and hit points: the printings that share both differ from it by their moves alone.
    std::set<std::pair<std::string, std::int64_t>> kitNamesAndHP;
    for (const auto& card : fixtureAddedCards(plan)) {
        if (plan.sets[card.set].trainerKit) {
            kitNamesAndHP.emplace(card.record.name, card.record.hp.value_or(-1));
        }
    }
    const auto catalog = fixtureCatalogCards(plan);
    // Counts all printings, kit cards too; those have no moves, so their key cannot equal that of
    // a card with moves.
    std::map<std::string, std::size_t> bearers;
    for (const auto& set : catalog) {
        for (const auto& card : set) {
            ++bearers[fixtureNameMovesAndHP(card.record)];
        }
    }
    const auto artwork = fixtureArtworkCards(plan);
    std::vector<RecognitionArtworkCard> namesakes;
    // Counts in step with `artwork`, a flat list in the same set and card order, and so has to
    // advance for skipped printings as well.
    std::size_t index = 0;
    for (const auto& set : catalog) {
        for (const auto& card : set) {
            const bool kitName = card.record.category == "Pokemon" &&
                                 kitNamesAndHP.contains({card.record.name, card.record.hp.value_or(-1)});
            // A combination borne twice is left out, because such printings could not be told
            // apart by name, hit points and moves.
            if (kitName && !card.added && !card.record.attacks.empty() &&
                bearers[fixtureNameMovesAndHP(card.record)] == 1) {
                namesakes.push_back(artwork[index]);
            }
            ++index;
        }
    }
    return namesakes;
}

} // namespace tessavane::bench
