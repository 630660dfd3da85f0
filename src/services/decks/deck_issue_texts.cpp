/*
 * Puts the findings of deck validation into sentences for the reader. Describe first compares
 * whole codes for findings about the deck at large, then passes the rest on by kind to the texts
 * about single cards. Those look their lines up again in the deck, so it should be the deck that
 * was validated. Copy-limit findings take a longer route that recounts lines by card name, and
 * reasons and advice run describe over the blocking findings and the warnings.
 */
#include "services/decks/deck_issue_texts.h"

#include "foundation/localization/l10n.h"
#include "foundation/text/text_folding.h"
#include "models/decks/deck_card_kinds.h"
#include "services/decks/deck_rules_engine.h"

#include <algorithm>

namespace tessavane::DeckIssueTexts {
namespace {

using Kind = DeckValidationIssue::Kind;

// Only a truly empty display name falls back to the raw id; one made of spaces is used as it
// stands.
std::string formatName(const BattleFormat& format)
{
    return format.displayName.empty() ? format.id.rawValue() : format.displayName;
}

// The lines an issue about one card concerns: the line it names, else those of its identity, else of its card.
std::vector<const BattleDeckCard*> concernedLines(const DeckValidationIssue& issue, const BattleDeck& deck)
{
    std::vector<const BattleDeckCard*> lines;
    for (const auto& line : deck.cards) {
        // A finding that names a line, or any collection shortage, is settled in this branch and
        // never widens to other lines of the same identity.
        if (issue.lineID || issue.kind == Kind::collectionShortage) {
            // Without a line id, a shortage is tied to its line by the code: "owned.a1" belongs to
            // the line with id a1.
            if (issue.lineID ? line.id == *issue.lineID : issue.code == "owned." + line.id.rawValue()) {
                lines.push_back(&line);
            }
            continue;
        }
        // What the issue carries picks the test, not what the deck holds. If it has an identity
        // that no line shares, the list stays empty and the card id is not tried.
        const bool sameIdentity = issue.identityID && line.gameplayIdentityID == issue.identityID;
        const bool sameCard = !issue.identityID && issue.cardID && line.cardID == issue.cardID;
        const bool sameLine = !issue.identityID && !issue.cardID && issue.code.ends_with("." + line.id.rawValue());
        if (sameIdentity || sameCard || sameLine) {
            lines.push_back(&line);
        }
    }
    return lines;
}

// Takes the first name that is not blank, so one nameless print does not hide the name of the
// others. With no lines at all it gives the unavailable-card text.
std::string cardName(const std::vector<const BattleDeckCard*>& lines)
{
    for (const auto* line : lines) {
        if (!Text::isBlank(line->name)) {
            return line->name;
        }
    }
    return L10n::text("decks.unavailable_card");
}

std::int64_t copies(const std::vector<const BattleDeckCard*>& lines)
{
    std::int64_t total = 0;
    for (const auto* line : lines) {
        total += line->quantity;
    }
    return total;
}

// The names of the lines passing a test, each once, joined by ", ", and their copies.
std::pair<std::string, std::int64_t> namesOf(const BattleDeck& deck, bool (*test)(const BattleDeckCard&))
{
    std::vector<std::string> names;
    std::int64_t total = 0;
    for (const auto& line : deck.cards) {
        if (!test(line)) {
            continue;
        }
        // Counted before the name check, so repeated names still add their copies: two lines of
        // one name with 1 copy each give one name and a total of 2.
        total += line.quantity;
        if (std::find(names.begin(), names.end(), line.name) == names.end()) {
            names.push_back(line.name);
        }
    }
    std::string joined;
    for (const auto& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return {joined, total};
}

// Gives namesOf a plain function with the exact pointer type it takes.
bool isAceSpecLine(const BattleDeckCard& line)
{
    return DeckCardKinds::isAceSpec(line);
}

// Searches the whole folded name, so the word need not come first.
bool isRadiantLine(const BattleDeckCard& line)
{
    return Text::foldedForm(line.name).find("radiant") != std::string::npos;
}

// The counted lines of one card name: those sharing the group, free of the limit aside.
std::vector<const BattleDeckCard*> linesOfGroup(const std::string& group, const BattleDeck& deck,
                                                const BattleFormat& format)
{
    std::vector<const BattleDeckCard*> lines;
    for (const auto& line : deck.cards) {
        // Exempt lines drop out here, so a group made up only of them comes back empty and breaks
        // no limit.
        if (DeckRulesEngine::copyGroup(line) == group && !DeckRulesEngine::isExemptFromCopyLimit(line, format)) {
            lines.push_back(&line);
        }
    }
    return lines;
}

// Whether the lines of one card name break the limit the finding names, as the rules engine judges them: a Prism
// Star name breaks only its own limit of one, any other name only the format's copy limit. A plain namesake sharing
// the Prism Star card's identity never counts for the Prism Star limit, nor the Prism Star lines for the copy limit.
bool breaksLimit(const DeckValidationIssue& issue, const std::vector<const BattleDeckCard*>& lines,
                 const BattleFormat& format)
{
    const bool prismStarLimit = issue.code.starts_with("prism-star-limit.");
    // The first line's name speaks for the group. With a copy limit of 4, two copies of "Lysandre
    // ◇" answer true for the Prism Star finding and false for the copy limit. A single copy falls
    // through to the last return and is false for both, while five plain copies break only the
    // copy limit.
    if (!lines.empty() && DeckCardKinds::isPrismStar(lines.front()->name) && copies(lines) > 1) {
        return prismStarLimit;
    }
    return !prismStarLimit && copies(lines) > format.copyLimit;
}

// The lines a copy-limit finding counts: the card name, among those of the lines its code names, whose lines break
// the limit. Lines of one identity may carry two names ("Lysandre" and "Lysandre ◇"), in either order.
std::vector<const BattleDeckCard*> countedLines(const DeckValidationIssue& issue, const BattleDeck& deck,
                                                const BattleFormat& format)
{
    // Keeps what follows the first dot, later dots included: "prism-star-limit.x.y" gives "x.y". A
    // code without a dot is kept whole, because npos + 1 wraps to 0.
    const auto key = issue.code.substr(issue.code.find('.') + 1);
    std::optional<std::vector<const BattleDeckCard*>> first;
    std::vector<std::string> groups;
    for (const auto& line : deck.cards) {
        auto group = DeckRulesEngine::copyGroup(line);
        // Each name is judged once, at its first line, since linesOfGroup already gathers the rest
        // of its lines from the whole deck.
        if (DeckRulesEngine::copyKey(line) != key || std::ranges::find(groups, group) != groups.end()) {
            continue;
        }
        auto lines = linesOfGroup(group, deck, format);
        // Take 2 "Lysandre" before 2 "Lysandre ◇" under one key, a copy limit of 4 and a Prism
        // Star finding. The plain name fails the test and is only remembered as first; the Prism
        // Star name passes, and its lines are returned.
        if (breaksLimit(issue, lines, format)) {
            return lines;
        }
        if (!first) {
            first = std::move(lines);
        }
        groups.push_back(std::move(group));
    }
    // If no name breaks the limit, the first one under the key is described; if no line has the
    // key at all, the general lookup decides.
    return first ? *first : concernedLines(issue, deck);
}

// "3 × Pikachu (Ascended Heroes 055)" for each line, joined by ", ".
std::string countedPrints(const std::vector<const BattleDeckCard*>& lines)
{
    std::string joined;
    for (const auto* line : lines) {
        const auto name = Text::isBlank(line->name) ? L10n::text("decks.unavailable_card") : line->name;
        // Set name and collector number appear only together; with one of them absent the shorter
        // form without brackets is used.
        const bool placed = line->setName && line->collectorNumber;
        const auto print = placed ? L10n::resolved("decks.counted_print", "%lld × %@ (%@ %@)",
                                                   {line->quantity, name, *line->setName, *line->collectorNumber})
                                  : L10n::resolved("decks.counted_card", "%lld × %@", {line->quantity, name});
        joined += (joined.empty() ? "" : ", ") + print;
    }
    return joined;
}

std::string describeCopyLimit(const DeckValidationIssue& issue, const BattleDeck& deck, const BattleFormat& format)
{
    const auto lines = countedLines(issue, deck, format);
    const auto name = cardName(lines);
    // Handled before the line count is looked at, and without the format's copy limit, because
    // this limit is fixed at one.
    if (issue.code.starts_with("prism-star-limit.")) {
        return L10n::resolved("decks.issue_prism_star",
                              "%lld copies of %@: a deck may hold only one Prism Star card of each name",
                              {copies(lines), name});
    }
    // One line needs no list of prints. With 3 copies of one print and 2 of another, the longer
    // text gives 5 cards and spells out both prints, so the reader sees which lines add up.
    if (lines.size() < 2) {
        return L10n::resolved("decks.issue_copy_limit", "%lld copies of %@: a deck may hold at most %lld of one card",
                              {copies(lines), name, format.copyLimit});
    }
    return L10n::resolved("decks.issue_copy_limit_prints",
                          "%lld cards named %@ (%@): a deck may hold at most %lld cards of one name",
                          {copies(lines), name, countedPrints(lines), format.copyLimit});
}

std::string describeCardIssue(const DeckValidationIssue& issue, const BattleDeck& deck, const BattleFormat& format)
{
    const auto lines = concernedLines(issue, deck);
    const auto name = cardName(lines);
    switch (issue.kind) {
    case Kind::rotatedCard: {
        // Read from the first concerned line. When there is no line or it has no mark, the
        // sentence is built with an empty mark.
        const auto mark = lines.empty() ? std::string() : Text::trimmed(lines.front()->regulationMark.value_or(""));
        return L10n::resolved("decks.issue_rotated", "%@: regulation mark %@ is no longer legal in %@",
                              {name, mark, formatName(format)});
    }
    case Kind::illegalCard:
        // Two causes share this kind, and only the prefix of the code tells a digital-only card
        // from one whose set is not legal.
        if (issue.code.starts_with("digital-only.")) {
            return L10n::resolved("decks.issue_digital_only",
                                  "%@: a TCG Pocket card, made for the digital game only, is not legal in %@",
                                  {name, formatName(format)});
        }
        return L10n::resolved("decks.issue_illegal", "%@: its set is not legal in %@", {name, formatName(format)});
    case Kind::copyLimit:
        // Passes the deck on instead of the lines found above, as the copy limit counts by card
        // name and not by identity.
        return describeCopyLimit(issue, deck, format);
    case Kind::collectionShortage: {
        // The quantity of one line is enough, since a shortage is matched to a line by its id.
        const auto quantity = lines.empty() ? std::int64_t{0} : lines.front()->quantity;
        return L10n::resolved("decks.issue_owned", "%@: the collection holds fewer than the %lld copies in the deck",
                              {name, quantity});
    }
    // A kind without a sentence of its own still yields readable text, the bare card name.
    default:
        return name;
    }
}

} // namespace

std::string describe(const DeckValidationIssue& issue, const BattleDeck& deck, const BattleFormat& format)
{
    const auto total = deck.totalCards();
    const auto& code = issue.code;
    // These codes are compared whole. Codes that carry a key after a dot match none of them and
    // reach the call at the end.
    if (code == "empty") {
        return L10n::text("decks.issue_empty");
    }
    if (code == "oversize") {
        return L10n::resolved("decks.issue_oversize", "Deck has %lld cards; %@ allows exactly %lld",
                              {total, formatName(format), format.deckSize});
    }
    if (code == "incomplete-size") {
        return L10n::resolved("decks.issue_incomplete", "Deck has %lld of the %lld cards it needs",
                              {total, format.deckSize});
    }
    if (code == "few-basics") {
        return L10n::text("decks.issue_few_basics");
    }
    if (code == "no-basic") {
        return L10n::text("decks.issue_no_basic");
    }
    if (code == "ace-spec-limit") {
        // The number is copies, not distinct names: one ACE SPEC card held twice reads as 2 cards
        // with a single name in the brackets.
        const auto [names, count] = namesOf(deck, isAceSpecLine);
        return L10n::resolved("decks.issue_ace_spec", "%lld ACE SPEC cards (%@): a deck may hold only one",
                              {count, names});
    }
    if (code == "radiant-limit") {
        const auto [names, count] = namesOf(deck, isRadiantLine);
        return L10n::resolved("decks.issue_radiant", "%lld Radiant Pokémon (%@): a deck may hold only one",
                              {count, names});
    }
    if (code == "stage2-without-support") {
        return L10n::text("decks.issue_stage2");
    }
    if (code == "no-energy") {
        return L10n::resolved("decks.issue_no_energy", "Deck has %lld cards but no Energy", {total});
    }
    if (code == "low-energy") {
        // Adds up quantities over the Energy lines, so one line of 5 and one of 2 are reported as
        // 7 cards.
        std::int64_t energy = 0;
        for (const auto& line : deck.cards) {
            energy += line.family == CardFamily::energy ? line.quantity : 0;
        }
        return L10n::resolved("decks.issue_low_energy", "Deck has only %lld Energy cards", {energy});
    }
    if (code == "no-recovery") {
        return L10n::resolved("decks.issue_no_recovery", "Deck has %lld cards but no way to recover used cards",
                              {total});
    }
    return describeCardIssue(issue, deck, format);
}

// Keeps the order of the issues and skips warnings, so an empty list means that no blocking issue
// was found.
std::vector<std::string> reasons(const DeckValidationResult& result, const BattleDeck& deck, const BattleFormat& format)
{
    std::vector<std::string> texts;
    for (const auto& issue : result.issues) {
        if (!issue.isWarning) {
            texts.push_back(describe(issue, deck, format));
        }
    }
    return texts;
}

// Counterpart of reasons for the findings that do not block the deck, worded by the same describe
// and kept in the order the result lists them.
std::vector<std::string> advice(const DeckValidationResult& result, const BattleDeck& deck, const BattleFormat& format)
{
    std::vector<std::string> texts;
    for (const auto& issue : result.warnings()) {
        texts.push_back(describe(issue, deck, format));
    }
    return texts;
}

} // namespace tessavane::DeckIssueTexts
