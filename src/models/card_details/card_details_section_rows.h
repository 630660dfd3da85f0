#pragma once

#include "models/card_details/card_details_snapshot.h"
#include "models/catalog/catalog_card.h"
#include "models/condition/condition_analysis_run.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The label column of every label and value row of the card page's sections.
inline constexpr double cardDetailsLabelWidth = 148;

// One label and value row: the title's localization key and the value shown verbatim. A row whose value is absent or
// empty shows nothing.
struct CardDetailsRow {
    std::string titleKey;
    std::optional<std::string> value;

    bool isVisible() const { return value && !value->empty(); }

    friend bool operator==(const CardDetailsRow&, const CardDetailsRow&) = default;
};

// The identity header's texts.
namespace CardDetailsIdentityRules {
// "HP 60 · Rare · #25"; none when the card has no HP, rarity and number.
std::optional<std::string> metadataLine(const CatalogCardDetail& catalog);
// The energy-type symbol's side: 48 in the regular layout, 36 otherwise.
double symbolSize(bool regularWidth);
} // namespace CardDetailsIdentityRules

// The information section's rows.
namespace CardDetailsInformationRules {
// The built rows in display order, stored words in their display names; the catalog-source row exists only for
// cards the user created.
std::vector<CardDetailsRow> rows(const CatalogCardDetail& catalog);
// Non-empty texts joined with ", "; none when nothing is left.
std::optional<std::string> joinedNames(const std::vector<std::string>& names);
} // namespace CardDetailsInformationRules

// The gameplay section's texts.
namespace CardDetailsGameplayRules {
struct AttackEntry {
    std::string id;
    std::string name;
    std::optional<std::string> damage;
    // Energy names joined with " · "; none without costs.
    std::optional<std::string> costLine;
    // None when absent or empty.
    std::optional<std::string> text;

    friend bool operator==(const AttackEntry&, const AttackEntry&) = default;
};

struct AbilityEntry {
    std::string id;
    std::string name;
    std::optional<std::string> type;
    std::optional<std::string> text;

    friend bool operator==(const AbilityEntry&, const AbilityEntry&) = default;
};

// Trimmed; none when nothing is left.
std::optional<std::string> rulesText(const CatalogCardDetail& catalog);
std::vector<AttackEntry> attacks(const CatalogCardDetail& catalog);
std::vector<AbilityEntry> abilities(const CatalogCardDetail& catalog);
// Mechanics by sort order, then subtypes, without blanks, the stage and repeats (compared folded, stage words as the
// stage row shows them).
std::optional<std::string> classificationText(const CatalogCardDetail& catalog);
std::optional<std::string> weakness(const CatalogCardDetail& catalog);
std::optional<std::string> resistance(const CatalogCardDetail& catalog);
// The weakness, resistance and retreat rows.
std::vector<CardDetailsRow> combatRows(const CatalogCardDetail& catalog);
// Whether the section shows at all.
bool hasContent(const CatalogCardDetail& catalog);
} // namespace CardDetailsGameplayRules

// The ownership section's lines.
namespace CardDetailsOwnershipRules {
struct Line {
    enum class Kind {
        row,
        // The condition-analysis hint ("condition.analyze").
        analysisHint,
        // The link to the card's owned copies ("card.view_owned_copies").
        ownedCopiesLink,
    };
    Kind kind = Kind::row;
    CardDetailsRow row;

    friend bool operator==(const Line&, const Line&) = default;
};

std::vector<Line> lines(const CardDetailsSnapshot& snapshot, const std::optional<ConditionAnalysisRun>& latestAnalysis);
// "lightly played – near mint · <date>", "near mint · <date>", or the date alone.
std::string latestSummary(const ConditionAnalysisRun& run);
bool hasPurchaseDetails(const CollectionItemRecord& record);
} // namespace CardDetailsOwnershipRules

// The market section's lines.
namespace CardDetailsMarketRules {
struct Line {
    enum class Kind {
        row,
        // A secondary caption.
        caption,
        // A caption in the default text colour.
        notice,
    };
    Kind kind = Kind::row;
    CardDetailsRow row;

    friend bool operator==(const Line&, const Line&) = default;
};

// The market group above the price-source disclosure: value, source, updated caption, guarantee, owned value and
// the focused copy's rows.
std::vector<Line> marketLines(const CardDetailsSnapshot& snapshot, const std::string& updatedCaption);
// The focused copy's graded notice and gain or loss.
std::vector<Line> focusedCopyLines(const CardDetailsSnapshot& snapshot);
// The content of the "pricing.price_source" disclosure; none without a market valuation.
std::optional<std::vector<Line>> priceSourceLines(const CardDetailsSnapshot& snapshot);
} // namespace CardDetailsMarketRules

} // namespace tessavane
