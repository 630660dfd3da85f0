#pragma once

#include "models/recognition/ocr_observation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whether a line of card text can be a card name, and the name cleaned for display. Card words (labels, stages, the
// ability word) are English only.
namespace tessavane::CardNameRules {

// A name as shown and compared: accents dropped, curly quotation marks straightened, trimmed.
std::string displayForm(std::string_view text);
// A card label (Basic, Trainer, Weakness, Evolves from..., Illus. ...) or a generic card-type title, never a name.
bool isKnownNonNameLabel(std::string_view text);
// Only a damage value: "120", "30+", "x2".
bool isDamageOnly(std::string_view text);
// A misread "x" ending, or "EX" in any case, becomes " ex"; other mechanic endings stay.
std::string repairExSuffix(std::string_view text);
// Cuts a line that repeats its name ("Charizard ex Charizard ex"); a plural s does not hide the repeat.
std::string collapseRepeatedHeaderName(std::string_view text);
// The line cleaned into a name (marks before it dropped, accents dropped, quotation marks straightened), or none when
// it is a label, a stage, hit points, a number, a damage value, an ability or copyright line, or too short. Without
// `allowMultiWord` only single words and names ending in a mechanic (ex, GX, V, VSTAR, VMAX, BREAK) pass.
std::optional<std::string> candidateName(std::string_view text, bool allowMultiWord);
// The name after "Ability" on an ability line, cleaned as a name is.
std::optional<std::string> abilityName(std::string_view text);

struct DamageObservation {
    std::string damage;
    OCRObservation observation;
};

// The damage value printed closest to a point (top-down card coordinates), closer than 0.18; the earlier of equally
// close ones. An observation reading one of `excludedTexts` (move names read so far) is never the damage.
std::optional<DamageObservation> nearestDamageObservation(double pointX, double pointY,
                                                          const std::vector<OCRObservation>& observations,
                                                          const std::vector<std::string>& excludedTexts);

} // namespace tessavane::CardNameRules
