#pragma once

#include "models/evolution/evolution_browser_records.h"
#include "ui/layout/adaptive_content_grid.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What a stage of a family card says of its cards in the scope.
enum class EvolutionStageStatus { owned, notOwned, notInSet, notInSeries, notRepresented };

// The owned stages of a family and the missing stages before, just after and beyond them.
struct EvolutionFindMySummary {
    struct OwnedStage {
        std::string name;
        std::int64_t quantity = 0;
        friend bool operator==(const OwnedStage&, const OwnedStage&) = default;
    };

    explicit EvolutionFindMySummary(const EvolutionFamilyEvaluation& evaluation);

    std::vector<OwnedStage> ownedStages;
    std::vector<std::string> earlierNames;
    std::vector<std::string> nextNames;
    std::vector<std::string> finalNames;
};

// The layout of the evolution browser's family grid.
namespace EvolutionChainLayout {
constexpr int horizontalCardWidth = 504;
constexpr int stackedMinimumWidth = 280;
constexpr int columnSpacing = 16;
constexpr int rowSpacing = 16;
// The page's padding on both sides, taken off its measured width before the form is chosen.
constexpr int contentPadding = 24;

// One adaptive column of exactly 504 points when horizontal (as many as fit), else one flexible column of at least
// 280.
std::vector<GridColumn> familyGridColumns(bool horizontal);
// The horizontal form once the content, less its padding, holds a 504-point card.
bool isHorizontal(double contentWidth);
// The number of columns `columns` lays in `width`, at least 1.
int columnCount(const std::vector<GridColumn>& columns, int width);
} // namespace EvolutionChainLayout

// The combining rules of the card's two measured values.
namespace EvolutionLayoutPreferences {
constexpr double artworkCenterDefault = 112;
constexpr double contentWidthDefault = 0;
// The last report greater than 0 wins; others (and values that are not numbers) leave the held value.
double combinedArtworkCenter(double held, double reported);
// The largest report wins.
double combinedContentWidth(double held, double reported);
} // namespace EvolutionLayoutPreferences

// The texts and rules a family card shows, from the evaluation alone. Texts come resolved from the strings table.
namespace EvolutionFamilyCardPresentation {
EvolutionStageStatus status(const EvolutionStagePresentation& stage, const EvolutionCompletionKind& scope);
// "Basic" or "Stage n".
std::string stageLabel(const EvolutionStageLabel& label);
// The representative's name when it has one, else the species name.
std::string displayName(const EvolutionStagePresentation& stage);
// The first non-empty set name of the stages' representatives; none without one.
std::optional<std::string> heading(const EvolutionFamilyEvaluation& evaluation);
// The picture shows the representative only when it stands for single-species cards and its artwork is its own.
bool showsArtwork(const EvolutionStagePresentation& stage);
// The representative's identifier when a card opens on a press; none when the species opens instead.
std::optional<CardID> openedCard(const EvolutionStagePresentation& stage, bool opensCards);

// One line of a stage's meta column.
struct MetaRow {
    enum class Style { status, plainStatus, caption, label };
    Style style = Style::caption;
    std::string text;
    // The symbol shown before the text; none for plain text.
    std::optional<std::string> symbol;
    // At most this many lines.
    int maximumLines = 1;
    friend bool operator==(const MetaRow&, const MetaRow&) = default;
};
std::vector<MetaRow> metaRows(const EvolutionStagePresentation& stage, const EvolutionCompletionKind& scope);

// "%lld / %lld owned".
std::string progress(const EvolutionFamilyEvaluation& evaluation);
// The coverage and ownership lines of a set or series scope whose counts differ from the family's; none otherwise.
std::optional<std::pair<std::string, std::string>> scopeLines(const EvolutionFamilyEvaluation& evaluation);
// The spoken progress: the family's counts, then the scope lines when shown.
std::string progressAccessibility(const EvolutionFamilyEvaluation& evaluation);
// The spoken stage: its name and label with its status, and the search-match suffix when emphasized.
std::string stageAccessibility(const EvolutionFamilyEvaluation& evaluation, const EvolutionStagePresentation& stage);
bool isEmphasized(const EvolutionFamilyEvaluation& evaluation, const EvolutionStagePresentation& stage);
} // namespace EvolutionFamilyCardPresentation

} // namespace tessavane
