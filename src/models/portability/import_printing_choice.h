#pragma once

#include "models/catalog/card_variant.h"
#include "models/portability/collection_export_item.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Which of a card's catalog variants an imported row's finish, edition or stamp words name (ImportFinishWords).
// A row that names none keeps no variant; one whose words name a printing the card's variants do not hold, or words
// the import does not know, is left for review with the words as written, never stored without its printing.
namespace ImportPrintingChoice {

// Followed by the row's words.
inline constexpr std::string_view unknownFinishReason = "unknown-finish: ";
inline constexpr std::string_view finishNotOfferedReason = "finish-not-offered: ";
// Two finishes or editions at once ("Holo Non-Holo"): which print is meant cannot be told.
inline constexpr std::string_view mixedFinishReason = "mixed-finish: ";

struct Outcome {
    std::optional<CardVariant> variant;
    std::optional<std::string> reviewReason;
};

// Tried in order: a variant whose key or name the row writes (case, blanks and punctuation aside); a first
// edition or promo by the catalog's key for it; the finish; for "Unlimited" alone the standard print, else the
// card's only finish. The words are the item's printing when its reader read one, else its variant name, key or
// foil type read as finish words.
Outcome choose(const CollectionExportItem& item, const std::vector<CardVariant>& variants);

// The item naming the chosen variant by its catalog key, name and finish, as the commit looks it up.
void adopt(CollectionExportItem& item, const CardVariant& variant);

} // namespace ImportPrintingChoice

} // namespace tessavane
