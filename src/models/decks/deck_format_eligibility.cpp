/*
 * Judges whether cards and sets are playable in a battle format, in memory for single values and
 * as SQL text for a catalog query. A format that ignores rotation is tested first and lets cards
 * through at once. After that a regulation mark that is not blank decides, and the legality flags
 * matter only where there is none. Nothing is kept between calls: the answer depends on the
 * arguments alone.
 */
#include "models/decks/deck_format_eligibility.h"

#include "foundation/text/sql_placeholders.h"
#include "foundation/text/text_folding.h"
#include "models/decks/deck_card_kinds.h"

#include <algorithm>

namespace tessavane::DeckFormatEligibility {
namespace {

// ASCII case only: regulation marks are single Latin letters.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return Text::lowercased(a) == Text::lowercased(b);
}

} // namespace

bool isRotated(const std::optional<std::string>& regulationMark, const BattleFormat& format)
{
    if (format.ignoreRotation || format.allowAllRegulationMarks || !regulationMark) {
        return false;
    }
    const auto mark = Text::trimmed(*regulationMark);
    if (mark.empty()) {
        return false;
    }
    // With no allowed marks this is true, so a marked card counts as rotated. If F and G are
    // allowed, "E" is rotated and " g " is not.
    return std::none_of(format.allowedRegulationMarks.begin(), format.allowedRegulationMarks.end(),
                        [&](const std::string& allowed) { return equalIgnoringCase(allowed, mark); });
}

bool admits(const DeckEngineCard& card, const BattleFormat& format)
{
    // Basic Energy is playable in every format, whatever its set.
    if (format.ignoreRotation ||
        (card.family == CardFamily::energy && DeckCardKinds::isBasicEnergy(card.name, card.energyKind))) {
        return true;
    }
    // A missing mark becomes an empty string, so missing and blank marks take the same path down
    // to the set flags.
    const auto mark = Text::trimmed(card.regulationMark.value_or(""));
    if (!mark.empty()) {
        return format.allowAllRegulationMarks ||
               std::any_of(format.allowedRegulationMarks.begin(), format.allowedRegulationMarks.end(),
                           [&](const std::string& allowed) { return equalIgnoringCase(allowed, mark); });
    }
    if (format.id.rawValue() == "standard") {
        return card.setStandardLegal;
    }
    if (format.id.rawValue() == "expanded") {
        return card.setExpandedLegal;
    }
    return true;
}

bool admitsSetByMarks(const std::vector<std::string>& setMarks, const BattleFormat& format)
{
    // The blank test is needed because isRotated answers false for a blank mark, which would make
    // a set of unmarked cards legal.
    return std::any_of(setMarks.begin(), setMarks.end(),
                       [&](const std::string& mark) { return !Text::isBlank(mark) && !isRotated(mark, format); });
}

SQLCondition sqlPredicate(const BattleFormat& format)
{
    if (format.ignoreRotation) {
        return {"1", {}};
    }
    // COALESCE moves on only at NULL, so a card flag of 0 wins over a set flag of 1.
    if (format.id.rawValue() == "expanded" || format.allowAllRegulationMarks) {
        return {"(\n    (rm.code IS NOT NULL AND TRIM(rm.code) != '')\n"
                "    OR COALESCE(c.expanded_legal, st.expanded_legal, 0) = 1\n)",
                {}};
    }
    std::vector<std::string> marks;
    for (const auto& allowed : format.allowedRegulationMarks) {
        // Uppercased to match UPPER(rm.code) in the condition, and blanks are dropped so they take
        // no placeholder.
        auto mark = Text::uppercased(Text::trimmed(allowed));
        if (!mark.empty()) {
            marks.push_back(std::move(mark));
        }
    }
    if (marks.empty()) {
        return {"COALESCE(c.standard_legal, st.standard_legal, 0) = 1", {}};
    }
    // Braced initializers are evaluated left to right, so marks.size() is read before the vector
    // is moved out.
    return {"(\n    (\n        rm.code IS NOT NULL AND TRIM(rm.code) != ''\n        AND UPPER(rm.code) IN (" +
                SQLPlaceholders::list(marks.size()) +
                ")\n    )\n    OR (\n        (rm.code IS NULL OR TRIM(rm.code) = '')\n"
                "        AND COALESCE(c.standard_legal, st.standard_legal, 0) = 1\n    )\n)",
            std::move(marks)};
}

} // namespace tessavane::DeckFormatEligibility
