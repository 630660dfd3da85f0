/*
 * Turns an evaluated evolution family into what its card displays: texts, status rows, spoken
 * descriptions and layout decisions. The functions keep no state between calls and read the
 * evaluation without changing it. Stage status is the central decision: it depends on whether a
 * stage has a card of a single species, then on ownership or the completion scope, and both the
 * visible rows and the spoken text branch on it. The find-mine summary instead sorts stages by
 * depth around the owned ones, and the layout helpers work on plain widths and centres.
 */
#include "features/evolution/evolution_family_card_presentation.h"

#include "foundation/localization/l10n.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessavane {

// Works in two passes, because an unowned stage can be placed only once the full depth range of
// the owned stages is known. With depths 0, 1, 2 and only 1 owned, 0 becomes earlier and 2 becomes
// next. An unowned stage whose depth lies within the owned range, such as a sibling branch at
// depth 1, goes into no list.
EvolutionFindMySummary::EvolutionFindMySummary(const EvolutionFamilyEvaluation& evaluation)
{
    std::int64_t lowest = 0;
    // With nothing owned the range stays at 0 and -1, so a stage at depth 0 counts as next (-1 +
    // 1) and deeper ones as final.
    std::int64_t highest = -1;
    bool anyOwned = false;
    for (const auto& stage : evaluation.stages) {
        if (!stage.isOwned()) {
            continue;
        }
        ownedStages.push_back({stage.species().name, stage.ownedQuantity()});
        const std::int64_t depth = stage.species().depth;
        // The first owned stage replaces the starting values outright. Taking the minimum with the
        // initial 0 would hold the lower end at 0, and a family owned only at depth 2 would then
        // list no earlier stages.
        lowest = anyOwned ? std::min(lowest, depth) : depth;
        highest = anyOwned ? std::max(highest, depth) : depth;
        anyOwned = true;
    }
    for (const auto& stage : evaluation.stages) {
        if (stage.isOwned()) {
            continue;
        }
        const std::int64_t depth = stage.species().depth;
        if (depth < lowest) {
            earlierNames.push_back(stage.species().name);
        } else if (depth == highest + 1) {
            nextNames.push_back(stage.species().name);
        } else if (depth > highest + 1) {
            finalNames.push_back(stage.species().name);
        }
    }
}

namespace EvolutionChainLayout {

// Side by side, the minimum and maximum are equal, so cards keep one width and extra room yields
// more columns. Stacked, a single column stretches without an upper limit.
std::vector<GridColumn> familyGridColumns(bool horizontal)
{
    if (horizontal) {
        return {{GridColumn::Kind::adaptive, horizontalCardWidth, horizontalCardWidth, double(columnSpacing)}};
    }
    return {{GridColumn::Kind::flexible, stackedMinimumWidth, std::numeric_limits<double>::infinity(),
             double(columnSpacing)}};
}

// The padding is taken off first, so the test is whether one full horizontal card fits in what
// remains; an exact fit counts as horizontal.
bool isHorizontal(double contentWidth)
{
    return contentWidth - contentPadding >= horizontalCardWidth;
}

// Each non-adaptive column counts once, while an adaptive one counts as many times as it fits. The
// result is at least 1, even for an empty list.
int columnCount(const std::vector<GridColumn>& columns, int width)
{
    int count = 0;
    for (const auto& column : columns) {
        if (column.kind != GridColumn::Kind::adaptive) {
            ++count;
            continue;
        }
        const double spacing = column.spacing.value_or(columnSpacing);
        // n columns need only n - 1 gaps, so one spacing is added to the width before dividing.
        // With a minimum of 300, a spacing of 20 and a width of 940, 960 / 320 gives 3. The lower
        // bound of 1.0 keeps the divisor positive.
        const int fitted = static_cast<int>((width + spacing) / std::max(column.minimum + spacing, 1.0));
        // A width too small for even one column still gets one.
        count += std::max(fitted, 1);
    }
    return std::max(count, 1);
}

} // namespace EvolutionChainLayout

namespace EvolutionLayoutPreferences {

// The latest usable report wins, whether larger or smaller; zero, negative, infinite and NaN
// values leave the held centre. Held 112 with a report of 96 gives 96, with 0 it stays 112.
double combinedArtworkCenter(double held, double reported)
{
    return std::isfinite(reported) && reported > 0 ? reported : held;
}

// Unlike the artwork centre, the width never shrinks when reports are combined.
double combinedContentWidth(double held, double reported)
{
    return std::max(held, reported);
}

} // namespace EvolutionLayoutPreferences

namespace EvolutionFamilyCardPresentation {
namespace {

// False for an empty stage and for one that has only multi-species cards. The card pointers must
// not be null.
bool hasSingleSpeciesCards(const EvolutionStagePresentation& stage)
{
    const auto& cards = stage.cards();
    return std::any_of(cards.begin(), cards.end(), [](const auto* card) { return !card->isMultiSpecies; });
}

} // namespace

// Ownership is consulted only when a single-species card exists. A stage without one is described
// by the scope instead, whatever its owned state.
EvolutionStageStatus status(const EvolutionStagePresentation& stage, const EvolutionCompletionKind& scope)
{
    if (hasSingleSpeciesCards(stage)) {
        return stage.isOwned() ? EvolutionStageStatus::owned : EvolutionStageStatus::notOwned;
    }
    switch (scope.scope) {
    case EvolutionCompletionKind::Scope::set:
        return EvolutionStageStatus::notInSet;
    case EvolutionCompletionKind::Scope::series:
        return EvolutionStageStatus::notInSeries;
    case EvolutionCompletionKind::Scope::global:
        return EvolutionStageStatus::notRepresented;
    }
    return EvolutionStageStatus::notRepresented;
}

std::string stageLabel(const EvolutionStageLabel& label)
{
    if (label.isBasic()) {
        return L10n::text("evolution.basic");
    }
    return L10n::resolved("evolution.stage_number", "Stage %lld", {label.depth});
}

// The species name steps in when there is no representative or its name is empty.
std::string displayName(const EvolutionStagePresentation& stage)
{
    const auto* representative = stage.representative();
    return representative && !representative->name.empty() ? representative->name : stage.species().name;
}

// Takes the first non-empty set name in stage order; later stages may name other sets. Without one
// there is no heading.
std::optional<std::string> heading(const EvolutionFamilyEvaluation& evaluation)
{
    for (const auto& stage : evaluation.stages) {
        if (const auto* representative = stage.representative(); representative && !representative->setName.empty()) {
            return representative->setName;
        }
    }
    return std::nullopt;
}

// The null test comes first because the identity check dereferences the representative.
bool showsArtwork(const EvolutionStagePresentation& stage)
{
    const auto* representative = stage.representative();
    return representative && hasSingleSpeciesCards(stage) &&
           EvolutionArtworkIdentity::matchesDisplayedCard(*representative);
}

// A stage with only multi-species cards yields no card even if it has a representative.
std::optional<CardID> openedCard(const EvolutionStagePresentation& stage, bool opensCards)
{
    if (opensCards && hasSingleSpeciesCards(stage) && stage.representative()) {
        return stage.representative()->id;
    }
    return std::nullopt;
}

// The order of the pushes is the order of the rows: status, representative details, version count,
// owned count, then the favorite and trade marks.
std::vector<MetaRow> metaRows(const EvolutionStagePresentation& stage, const EvolutionCompletionKind& scope)
{
    using Style = MetaRow::Style;
    std::vector<MetaRow> rows;
    const auto statusRow = [&rows](std::string_view key, std::string_view symbol) {
        rows.push_back({Style::status, L10n::text(key), std::string(symbol), 3});
    };
    switch (status(stage, scope)) {
    case EvolutionStageStatus::owned:
        // No status row here, since the owned count further down already says it.
        break;
    case EvolutionStageStatus::notOwned:
        statusRow("evolution.not_owned", "circle");
        break;
    case EvolutionStageStatus::notInSet:
        statusRow("evolution.not_in_set", "square.dashed");
        break;
    case EvolutionStageStatus::notInSeries:
        statusRow("evolution.not_in_series", "square.dashed");
        break;
    case EvolutionStageStatus::notRepresented:
        statusRow("evolution.not_represented", "square.dashed");
        break;
    }
    if (const auto* representative = stage.representative()) {
        if (!representative->setName.empty()) {
            rows.push_back({Style::caption, representative->setName, std::nullopt, 2});
        }
        if (representative->collectorNumber && !representative->collectorNumber->empty()) {
            rows.push_back({Style::caption,
                            L10n::resolved("evolution.collector_number", "#%@", {*representative->collectorNumber}),
                            std::nullopt, 1});
        }
        if (representative->detailsPending) {
            statusRow("evolution.details_pending", "arrow.down.circle");
        }
    }
    const auto& cards = stage.cards();
    // Multi-species cards count as versions too; a single card gets no row.
    if (cards.size() >= 2) {
        rows.push_back(
            {Style::caption,
             L10n::resolved("evolution.versions_count", "%lld versions", {static_cast<std::int64_t>(cards.size())}),
             std::nullopt, 1});
    }
    if (stage.isOwned()) {
        rows.push_back({Style::plainStatus,
                        L10n::resolved("evolution.owned_count", "%lld owned", {stage.ownedQuantity()}),
                        "checkmark.circle", 1});
    }
    // One marked card is enough to mark the whole stage, and the same holds for trade below.
    if (std::any_of(cards.begin(), cards.end(), [](const auto* card) { return card->isFavorite; })) {
        rows.push_back({Style::label, L10n::text("evolution.favorite"), "star.fill", 1});
    }
    if (std::any_of(cards.begin(), cards.end(), [](const auto* card) { return card->isForTrade; })) {
        rows.push_back({Style::label, L10n::text("evolution.for_trade"), "arrow.left.arrow.right", 1});
    }
    return rows;
}

std::string progress(const EvolutionFamilyEvaluation& evaluation)
{
    return L10n::resolved("evolution.progress", "%lld / %lld owned",
                          {evaluation.familyOwned, evaluation.familySpecies});
}

// Gives a coverage line and an ownership line. For a family of 3 with 1 owned, and a set that
// requires 2 with 1 owned, they read "2 of 3 represented in this Set" and "1 of 2 Set members
// owned".
std::optional<std::pair<std::string, std::string>> scopeLines(const EvolutionFamilyEvaluation& evaluation)
{
    const auto& scoped = evaluation.scoped;
    // Both counts must agree before the lines are dropped as a repeat of the family progress; a
    // difference in either one keeps them.
    const bool sameCounts =
        evaluation.familySpecies == scoped.requiredSpecies && evaluation.familyOwned == scoped.ownedSpecies;
    if (scoped.kind.scope == EvolutionCompletionKind::Scope::global || sameCounts) {
        return std::nullopt;
    }
    const bool set = scoped.kind.scope == EvolutionCompletionKind::Scope::set;
    std::string coverage = set ? L10n::resolved("evolution.set_coverage", "%lld of %lld represented in this Set",
                                                {scoped.requiredSpecies, evaluation.familySpecies})
                               : L10n::resolved("evolution.series_coverage", "%lld of %lld represented in this Series",
                                                {scoped.requiredSpecies, evaluation.familySpecies});
    std::string ownership = set ? L10n::resolved("evolution.set_ownership", "%lld of %lld Set members owned",
                                                 {scoped.ownedSpecies, scoped.requiredSpecies})
                                : L10n::resolved("evolution.series_ownership", "%lld of %lld Series members owned",
                                                 {scoped.ownedSpecies, scoped.requiredSpecies});
    return std::pair{std::move(coverage), std::move(ownership)};
}

// Appends the scope lines under the same condition that produces them, so the spoken text carries
// the same counts.
std::string progressAccessibility(const EvolutionFamilyEvaluation& evaluation)
{
    std::string text = L10n::resolved("evolution.family_progress", "Evolution family, %lld of %lld owned.",
                                      {evaluation.familyOwned, evaluation.familySpecies});
    if (const auto lines = scopeLines(evaluation)) {
        text += " " + lines->first + " " + lines->second;
    }
    return text;
}

bool isEmphasized(const EvolutionFamilyEvaluation& evaluation, const EvolutionStagePresentation& stage)
{
    return evaluation.emphasizedSpeciesIDs.contains(stage.id());
}

std::string stageAccessibility(const EvolutionFamilyEvaluation& evaluation, const EvolutionStagePresentation& stage)
{
    // The order matters: each format below takes the name first and the stage label second, as in
    // "name, Stage 1 evolution stage, owned."
    const std::vector<FormatArgument> arguments{displayName(stage), stageLabel(stage.species().stageLabel)};
    std::string text;
    switch (status(stage, evaluation.scoped.kind)) {
    case EvolutionStageStatus::owned:
        text = L10n::resolved("evolution.stage_owned", "%@, %@ evolution stage, owned.", arguments);
        break;
    case EvolutionStageStatus::notOwned:
        text = L10n::resolved("evolution.stage_not_owned", "%@, %@ evolution stage, not owned.", arguments);
        break;
    case EvolutionStageStatus::notInSeries:
        text =
            L10n::resolved("evolution.stage_not_in_series", "%@, %@ evolution stage, not in this Series.", arguments);
        break;
    case EvolutionStageStatus::notInSet:
        text = L10n::resolved("evolution.stage_not_in_set", "%@, %@ evolution stage, not in this Set.", arguments);
        break;
    case EvolutionStageStatus::notRepresented:
        text = L10n::resolved("evolution.stage_not_represented", "%@, %@ evolution stage, not represented.", arguments);
        break;
    }
    // The search match is added after the status sentence, so it can accompany any status.
    if (isEmphasized(evaluation, stage)) {
        text += " " + L10n::text("evolution.search_match");
    }
    return text;
}

} // namespace EvolutionFamilyCardPresentation

} // namespace tessavane
