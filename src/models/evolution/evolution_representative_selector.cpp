/*
 * Picks one card in a single pass that keeps the best candidate so far and replaces it only when a
 * later one is strictly better. The rules form a strict sequence: the first one that tells two
 * candidates apart decides, and later ones are not consulted. What the rules read is computed once
 * per card into a candidate, so comparisons do no text work except on ids. A candidate owns
 * neither its card nor its name key, so both must outlive it.
 */
#include "models/evolution/evolution_representative_selector.h"

#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_scalars.h"
#include "models/evolution/evolution_graph_builder.h"
#include "models/evolution/evolution_text.h"

#include <algorithm>
#include <limits>

namespace tessavane {
namespace {

// Lower collector values win, so this puts a card without a usable number behind the numbered
// ones.
constexpr auto unnumbered = std::numeric_limits<std::int64_t>::max();

// 0 for the wanted stage, 1 for no stage, 2 for another stage.
int stageRank(const std::optional<CardEvolutionStage>& cardStage, CardEvolutionStage wanted)
{
    if (!cardStage) {
        return 1;
    }
    return *cardStage == wanted ? 0 : 2;
}

struct SpeciesKey {
    std::string key;
    std::int64_t words = 0;
    bool empty = true;
};

SpeciesKey speciesKey(std::string_view speciesName)
{
    const auto trimmed = Text::trimmed(speciesName);
    // Mirrors the steps in candidate(): trim, then take key and word count. The two must stay in
    // step, or plain prints would no longer match their species.
    return {EvolutionAlias::key(trimmed), EvolutionRepresentativeSelector::wordCount(trimmed), trimmed.empty()};
}

bool isPlain(const EvolutionRepresentativeSelector::Candidate& candidate, const SpeciesKey& species)
{
    // The key alone is not enough, since it is made from the species name found in the text: if a
    // two-word card name yields the key of a one-word species, the counts 2 and 1 keep it from
    // passing as plain. With an empty species name no card is plain and the rule has no effect.
    return !species.empty && candidate.wordCount > 0 && candidate.plainNameKey == species.key &&
           candidate.wordCount == species.words;
}

// True when `next` is better than `best` by the first rule that tells them apart.
bool isBetter(const EvolutionRepresentativeSelector::Candidate& next,
              const EvolutionRepresentativeSelector::Candidate& best, const SpeciesKey& species,
              const std::optional<CardEvolutionStage>& stage)
{
    // With no wanted stage this rule is skipped. Otherwise a card with no readable stage still
    // beats one that names a different stage.
    if (stage) {
        const auto nextRank = stageRank(next.stage, *stage);
        const auto bestRank = stageRank(best.stage, *stage);
        if (nextRank != bestRank) {
            return nextRank < bestRank;
        }
    }
    const auto nextPlain = isPlain(next, species);
    const auto bestPlain = isPlain(best, species);
    if (nextPlain != bestPlain) {
        // Exactly one of the two is plain here, so this is true when it is the new one.
        return nextPlain;
    }
    if (next.collectorValue != best.collectorValue) {
        return next.collectorValue < best.collectorValue;
    }
    // Equal ids give false, which keeps the earlier candidate.
    return EvolutionText::less(next.card->id.rawValue(), best.card->id.rawValue());
}

} // namespace

std::int64_t EvolutionRepresentativeSelector::wordCount(std::string_view text)
{
    return static_cast<std::int64_t>(Text::whitespaceSeparatedWords(text).size());
}

std::int64_t EvolutionRepresentativeSelector::collectorValue(const std::optional<std::string>& collectorNumber)
{
    if (!collectorNumber) {
        return unnumbered;
    }
    // Among ASCII characters only the digits are numeric.
    if (std::all_of(collectorNumber->begin(), collectorNumber->end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        bool taken = false;
        std::int64_t value = 0;
        for (const char c : *collectorNumber) {
            if (c < '0' || c > '9') {
                continue;
            }
            taken = true;
            const auto digit = static_cast<std::int64_t>(c - '0');
            // Tests before multiplying, because signed overflow is undefined. At value
            // 922337203685477580 a next digit 7 still fits and gives the largest integer, while 8
            // lowers the limit to 922337203685477579 and the number counts as unreadable.
            if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
                return unnumbered;
            }
            value = value * 10 + digit;
        }
        // Text without digits must not read as 0, which would place it first; a real "0" does give
        // 0.
        return taken ? value : unnumbered;
    }
    const auto scalars = UnicodeScalars::decode(*collectorNumber);
    if (!scalars) {
        return unnumbered;
    }
    bool taken = false;
    std::int64_t value = 0;
    for (const auto scalar : *scalars) {
        if (!UnicodeScalars::isNumber(scalar)) {
            continue;
        }
        taken = true;
        // Letters and signs are skipped, but a numeric character outside 0 to 9 makes the whole
        // text unreadable, even if it also holds ordinary digits.
        if (scalar < U'0' || scalar > U'9') {
            return unnumbered;
        }
        const auto digit = static_cast<std::int64_t>(scalar - U'0');
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return unnumbered;
        }
        value = value * 10 + digit;
    }
    return taken ? value : unnumbered;
}

EvolutionRepresentativeSelector::Candidate EvolutionRepresentativeSelector::candidate(const EvolutionCardRecord& card,
                                                                                      std::string& plainNameKeyStorage)
{
    const auto trimmed = Text::trimmed(card.name);
    // The returned candidate views this string, so it must not be changed or reused for another
    // card while the candidate is in use.
    plainNameKeyStorage = EvolutionAlias::key(trimmed);
    return {&card, canonicalCardEvolutionStage(card.printedStage), plainNameKeyStorage, wordCount(trimmed),
            collectorValue(card.collectorNumber)};
}

const EvolutionCardRecord* EvolutionRepresentativeSelector::choose(const std::vector<Candidate>& candidates,
                                                                   std::string_view speciesName,
                                                                   std::optional<CardEvolutionStage> stage)
{
    if (candidates.empty()) {
        return nullptr;
    }
    // Works as a filter ahead of the ranking: one single-species card is enough to rule out a
    // multi-species card that has the wanted stage. If all cards are multi-species, none is
    // skipped, so best is set in either case.
    const bool anySingle =
        std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return !c.card->isMultiSpecies; });
    const auto species = speciesKey(speciesName);
    const Candidate* best = nullptr;
    for (const auto& next : candidates) {
        if (anySingle && next.card->isMultiSpecies) {
            continue;
        }
        if (!best || isBetter(next, *best, species, stage)) {
            best = &next;
        }
    }
    return best->card;
}

std::optional<EvolutionCardRecord>
EvolutionRepresentativeSelector::choose(const std::vector<EvolutionCardRecord>& cards, std::string_view speciesName,
                                        std::optional<CardEvolutionStage> stage)
{
    // Sized up front so that the strings never move; growing the vector could leave the
    // candidates' views dangling.
    std::vector<std::string> keys(cards.size());
    std::vector<Candidate> candidates;
    candidates.reserve(cards.size());
    for (std::size_t index = 0; index < cards.size(); ++index) {
        candidates.push_back(candidate(cards[index], keys[index]));
    }
    const auto* chosen = choose(candidates, speciesName, stage);
    // Copies the card out, so the result does not depend on the lifetime of the list.
    return chosen ? std::optional(*chosen) : std::nullopt;
}

} // namespace tessavane
