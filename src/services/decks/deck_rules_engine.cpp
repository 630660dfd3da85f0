/*
 * Checks a deck against a format, and optionally against a collection, and returns findings,
 * counts and one overall status. A single pass over the lines adds up the Tally, groups copies for
 * the copy limit and records findings about individual cards. Deck-wide checks on size, copies,
 * setup, ownership and balance then append theirs, so the order of the checks is the order of the
 * findings. The status is derived last, from the blocking findings alone; warnings never change
 * it. Nothing is kept between calls.
 */
#include "services/decks/deck_rules_engine.h"

#include "foundation/text/text_folding.h"
#include "models/decks/deck_card_kinds.h"
#include "models/decks/deck_format_eligibility.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace tessavane {
namespace {

using Kind = DeckValidationIssue::Kind;

// Running total of one copy group. Everything except copies is taken from the group's first line,
// so a finding about several prints points to the first one in the deck.
struct CopyEntry {
    std::int64_t copies = 0;
    // The copy key of the first line counted, which the finding's code carries.
    std::string firstKey;
    std::optional<CardID> cardID;
    std::optional<GameplayIdentityID> identityID;
    bool prismStar = false;
};

// Sums of copies, not of lines: one line of 4 Basics adds 4 to basics. A card can count in several
// fields, for example in both trainer and recovery.
struct Tally {
    std::int64_t pokemon = 0;
    std::int64_t trainer = 0;
    std::int64_t energy = 0;
    std::int64_t basics = 0;
    std::int64_t stage1 = 0;
    std::int64_t stage2 = 0;
    std::int64_t rareCandy = 0;
    std::int64_t recovery = 0;
    std::int64_t aceSpec = 0;
    std::int64_t radiant = 0;
};

bool includes(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

bool isBasicEnergy(const BattleDeckCard& line)
{
    return line.family == CardFamily::energy && DeckCardKinds::isBasicEnergy(line.name, line.energyKind);
}

// A Pokémon with no stage, or a blank one, counts as Basic, so incomplete card data does not
// trigger the finding about missing Basics. Baby stages count as Basic too.
bool isBasicPokemon(const BattleDeckCard& line)
{
    if (line.family != CardFamily::pokemon) {
        return false;
    }
    const auto stage = Text::foldedForm(line.stage.value_or("basic"));
    return stage.empty() || stage == "basic" || includes(stage, "baby");
}

// Adds one line to the deck totals and to its copy group. keyOrder records groups as they first
// appear, because iterating the unordered map would give the findings an unpredictable order.
void count(const BattleDeckCard& line, const BattleFormat& format, Tally& tally,
           std::unordered_map<std::string, CopyEntry>& entries, std::vector<std::string>& keyOrder)
{
    const auto quantity = line.quantity;
    switch (line.family) {
    case CardFamily::pokemon:
        tally.pokemon += quantity;
        break;
    case CardFamily::trainer:
        tally.trainer += quantity;
        break;
    case CardFamily::energy:
        tally.energy += quantity;
        break;
    case CardFamily::unknown:
        break;
    }
    // A missing stage becomes empty text here, so it matches neither evolution stage, while
    // isBasicPokemon applies its own default. Both spellings, with and without a space, are
    // accepted below.
    const auto stage = Text::foldedForm(line.stage.value_or(""));
    const auto name = Text::foldedForm(line.name);
    tally.basics += isBasicPokemon(line) ? quantity : 0;
    tally.stage1 += includes(stage, "stage1") || includes(stage, "stage 1") ? quantity : 0;
    tally.stage2 += includes(stage, "stage2") || includes(stage, "stage 2") ? quantity : 0;
    tally.rareCandy += includes(name, "rare candy") ? quantity : 0;
    tally.aceSpec += DeckCardKinds::isAceSpec(line) ? quantity : 0;
    tally.radiant += includes(name, "radiant") ? quantity : 0;
    const bool recovery = std::find(line.roles.begin(), line.roles.end(), BattleCardRole::recovery) != line.roles.end();
    tally.recovery += recovery ? quantity : 0;

    // Must come after the tallies: exempt Energy still counts towards the energy total and is only
    // left out of the copy groups.
    if (DeckRulesEngine::isExemptFromCopyLimit(line, format)) {
        return;
    }
    const auto group = DeckRulesEngine::copyGroup(line);
    // Inserts only if the group is new; later prints of the same group find the existing entry and
    // just add their quantity.
    auto [entry, inserted] = entries.try_emplace(group);
    if (inserted) {
        entry->second.firstKey = DeckRulesEngine::copyKey(line);
        entry->second.cardID = line.cardID;
        entry->second.identityID = line.gameplayIdentityID;
        entry->second.prismStar = DeckCardKinds::isPrismStar(line.name);
        keyOrder.push_back(group);
    }
    entry->second.copies += quantity;
}

// Basic Energy is legal in every format, whatever its set.
std::optional<DeckValidationIssue> legalityIssue(const BattleDeckCard& line, const BattleFormat& format)
{
    if (isBasicEnergy(line)) {
        return std::nullopt;
    }
    const auto key = DeckRulesEngine::copyKey(line);
    // Rotation is tested first because a rotated mark is a finding of its own, with its own
    // status.
    if (DeckFormatEligibility::isRotated(line.regulationMark, format)) {
        return DeckValidationIssue{Kind::rotatedCard, "rotated." + key,        false,
                                   line.cardID,       line.gameplayIdentityID, line.id};
    }
    // A mark that has not rotated settles the matter. The set's legality flags are consulted only
    // for cards without a usable mark.
    if (line.regulationMark && !Text::isBlank(*line.regulationMark)) {
        return std::nullopt;
    }
    const auto& formatID = format.id.rawValue();
    // An unset flag counts as not legal, since only an explicit true passes. Allowing all
    // regulation marks lifts the standard check but not the expanded one. Formats with any other
    // ID get no finding from these flags.
    const bool notStandard = formatID == "standard" && !format.allowAllRegulationMarks && line.setStandardLegal != true;
    const bool notExpanded = formatID == "expanded" && line.setExpandedLegal != true;
    if (notStandard || notExpanded) {
        return DeckValidationIssue{Kind::illegalCard, "illegal." + key,        false,
                                   line.cardID,       line.gameplayIdentityID, line.id};
    }
    return std::nullopt;
}

// Looks for the owned quantity by gameplay identity first, which covers other prints, and by card
// ID if the identity is not listed. The first entry found decides: 2 owned against a line of 3 is
// short, 3 against 3 is not. A card found in neither map counts as not owned, so any positive
// quantity is short.
bool isShort(const BattleDeckCard& line, const DeckOwnershipSnapshot& collection)
{
    if (line.gameplayIdentityID && !collection.quantityByIdentity.empty()) {
        if (const auto found = collection.quantityByIdentity.find(
                DeckOwnershipSnapshot::ownershipIdentity(*line.gameplayIdentityID, line.name));
            found != collection.quantityByIdentity.end()) {
            return found->second < line.quantity;
        }
    }
    if (line.cardID && !collection.quantityByCardID.empty()) {
        if (const auto found = collection.quantityByCardID.find(*line.cardID);
            found != collection.quantityByCardID.end()) {
            return found->second < line.quantity;
        }
    }
    return line.quantity > 0;
}

// For findings about the deck as a whole, which therefore carry no card, identity or line.
DeckValidationIssue blocking(Kind kind, std::string code)
{
    return {kind, std::move(code), false, {}, {}};
}
DeckValidationIssue warning(Kind kind, std::string code)
{
    return {kind, std::move(code), true, {}, {}};
}

} // namespace

// Takes the most general identifier available: gameplay identity, then card ID, then the line's
// own ID. The last step means a line without card data still gets a key of its own and is not
// merged with others.
std::string DeckRulesEngine::copyKey(const BattleDeckCard& line)
{
    if (line.gameplayIdentityID) {
        return line.gameplayIdentityID->rawValue();
    }
    if (line.cardID) {
        return line.cardID->rawValue();
    }
    return line.id.rawValue();
}

// Prints sharing a copy-limit name form one group even when their identities differ, so 2 + 3
// copies count as 5. The prefixes keep a name from colliding with an identifier that happens to
// have the same text.
std::string DeckRulesEngine::copyGroup(const BattleDeckCard& line)
{
    // A basic Energy counts by its identity, so "Basic Fire Energy" and "Fire Energy" stay one card.
    auto name = isBasicEnergy(line) ? std::string() : DeckCardKinds::copyLimitName(line.name, line.stage);
    return name.empty() ? "key:" + copyKey(line) : "name:" + name;
}

// The exemption needs both the format's permission and a basic Energy; special Energy is always
// subject to the limit.
bool DeckRulesEngine::isExemptFromCopyLimit(const BattleDeckCard& line, const BattleFormat& format)
{
    return format.basicEnergyUnlimited && isBasicEnergy(line);
}

DeckValidationResult DeckRulesEngine::validate(const BattleDeck& deck, const BattleFormat& format) const
{
    return validated(deck, format, nullptr);
}

// Adds ownership findings to the format checks. The overload without a collection passes null,
// which skips them entirely instead of treating every card as unowned.
DeckValidationResult DeckRulesEngine::validate(const BattleDeck& deck, const BattleFormat& format,
                                               const DeckOwnershipSnapshot& collection) const
{
    return validated(deck, format, &collection);
}

DeckValidationResult DeckRulesEngine::validated(const BattleDeck& deck, const BattleFormat& format,
                                                const DeckOwnershipSnapshot* collection) const
{
    DeckValidationResult result;
    Tally tally;
    std::unordered_map<std::string, CopyEntry> entries;
    std::vector<std::string> keyOrder;
    std::int64_t total = 0;
    for (const auto& line : deck.cards) {
        total += line.quantity;
        count(line, format, tally, entries, keyOrder);
        // No paper format takes a digital-only card, whatever its rotation rules.
        if (DeckCardKinds::isDigitalOnlySeries(line.providerSeriesID)) {
            result.issues.push_back({Kind::illegalCard, "digital-only." + copyKey(line), false, line.cardID,
                                     line.gameplayIdentityID, line.id});
        } else if (!format.ignoreRotation) {
            // Skipped for formats that ignore rotation, which also skips the check of the set's
            // legality flags.
            if (auto issue = legalityIssue(line, format)) {
                result.issues.push_back(std::move(*issue));
            }
        }
    }

    const auto size = format.deckSize;
    // An empty deck is reported as malformed instead of merely too small, which makes its status
    // illegal and not incomplete.
    if (total == 0) {
        result.issues.push_back(blocking(Kind::malformed, "empty"));
    } else if (total > size) {
        result.issues.push_back(blocking(Kind::size, "oversize"));
    } else if (total < size) {
        result.issues.push_back(blocking(Kind::size, "incomplete-size"));
    }
    for (const auto& group : keyOrder) {
        const auto& entry = entries.at(group);
        // At most one finding per group: the stricter limit of one copy is tested first, and the
        // format's limit applies otherwise. With a limit of 4, a group of 5 is reported and a
        // group of 4 is not.
        if (entry.prismStar && entry.copies > 1) {
            result.issues.push_back(
                {Kind::copyLimit, "prism-star-limit." + entry.firstKey, false, entry.cardID, entry.identityID});
        } else if (entry.copies > format.copyLimit) {
            result.issues.push_back(
                {Kind::copyLimit, "copy-limit." + entry.firstKey, false, entry.cardID, entry.identityID});
        }
    }
    if (format.requireBasicPokemon) {
        // A single Basic is only a warning, and only from 20 cards on, so a deck that has just
        // been started is left alone. Having none blocks, but not until the deck reaches its full
        // size.
        if (tally.basics == 1 && total >= 20) {
            result.issues.push_back(warning(Kind::setup, "few-basics"));
        } else if (tally.basics == 0 && total >= size) {
            result.issues.push_back(blocking(Kind::missingBasicPokemon, "no-basic"));
        }
    }
    // Counted across the whole deck, so two different ACE SPEC cards with one copy each already
    // break the limit, which the groups above would not notice. Radiant cards work the same way.
    if (tally.aceSpec >= 2) {
        result.issues.push_back(blocking(Kind::copyLimit, "ace-spec-limit"));
    }
    if (tally.radiant >= 2) {
        result.issues.push_back(blocking(Kind::copyLimit, "radiant-limit"));
    }
    if (collection) {
        for (const auto& line : deck.cards) {
            if (isShort(line, *collection)) {
                result.issues.push_back({Kind::collectionShortage, "owned." + line.id.rawValue(), false, line.cardID,
                                         line.gameplayIdentityID, line.id});
            }
        }
    }
    // One Stage 1 or Rare Candy anywhere in the deck is enough to suppress this warning; it is not
    // matched to the particular evolution line.
    if (tally.stage2 > 0 && tally.stage1 == 0 && tally.rareCandy == 0) {
        result.issues.push_back(warning(Kind::evolution, "stage2-without-support"));
    }
    // Balance advice waits for a full deck, since a partial one may still receive its energy and
    // recovery cards. From 1 to 7 energy cards count as low, and 8 are enough.
    if (total >= size) {
        if (tally.energy == 0) {
            result.issues.push_back(warning(Kind::energy, "no-energy"));
        } else if (tally.energy < 8) {
            result.issues.push_back(warning(Kind::energy, "low-energy"));
        }
        if (tally.recovery == 0) {
            result.issues.push_back(warning(Kind::recovery, "no-recovery"));
        }
    }

    // Must follow all the checks, because it sees only the findings collected so far.
    result.status = status(total, size, result.issues, format.ignoreRotation);
    result.pokemonCount = tally.pokemon;
    result.trainerCount = tally.trainer;
    result.energyCount = tally.energy;
    result.totalCards = total;
    result.requiredSize = size;
    return result;
}

// Several findings can apply at once, so the order of the tests below sets their precedence. The
// first match decides the status.
BattleDeckStatus DeckRulesEngine::status(std::int64_t total, std::int64_t size,
                                         const std::vector<DeckValidationIssue>& issues, bool ignoreRotation)
{
    std::vector<Kind> kinds;
    for (const auto& issue : issues) {
        if (!issue.isWarning) {
            kinds.push_back(issue.kind);
        }
    }
    const auto any = [&](std::initializer_list<Kind> wanted) {
        return std::any_of(kinds.begin(), kinds.end(),
                           [&](Kind kind) { return std::find(wanted.begin(), wanted.end(), kind) != wanted.end(); });
    };
    // Gives the status only to a deck of exactly the required size. A deck without blocking
    // findings is thus legal at full size.
    const auto atSize = [&](BattleDeckStatus full) { return total == size ? full : BattleDeckStatus::incomplete; };
    if (kinds.empty()) {
        return atSize(BattleDeckStatus::legal);
    }
    // Comes before the size test, so a 40-card deck with a rotated card is rotated, not
    // incomplete. Size and ownership findings may accompany rotation; any other blocking finding,
    // such as a copy limit, turns the result into illegal.
    if (!ignoreRotation && any({Kind::rotatedCard})) {
        const bool onlyRotation = std::all_of(kinds.begin(), kinds.end(), [](Kind kind) {
            return kind == Kind::size || kind == Kind::rotatedCard || kind == Kind::collectionShortage;
        });
        return onlyRotation ? BattleDeckStatus::rotated : BattleDeckStatus::illegal;
    }
    if (any({Kind::copyLimit, Kind::illegalCard, Kind::bannedCard, Kind::malformed})) {
        return BattleDeckStatus::illegal;
    }
    // An unfinished deck stays incomplete even if some of its cards are not owned.
    if (any({Kind::collectionShortage})) {
        return total < size ? BattleDeckStatus::incomplete : BattleDeckStatus::collectionShortage;
    }
    if (any({Kind::size})) {
        return total > size ? BattleDeckStatus::illegal : BattleDeckStatus::incomplete;
    }
    if (any({Kind::missingBasicPokemon})) {
        return atSize(BattleDeckStatus::illegal);
    }
    // Catches blocking kinds that none of the tests above handle, so a new kind leads to unknown
    // at full size and never to legal.
    return atSize(BattleDeckStatus::unknown);
}

} // namespace tessavane
