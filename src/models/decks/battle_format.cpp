/*
 * Derives a format's default rules from its identifier alone, matching the text exactly.
 */
#include "models/decks/battle_format.h"

namespace tessavane::BattleFormatRules {

BattleFormat fallback(const BattleFormatID& id)
{
    BattleFormat format;
    format.id = id;
    format.displayName = id.rawValue();
    const bool standard = id.rawValue() == "standard";
    if (standard) {
        format.allowedRegulationMarks = {"I", "J", "K"};
        format.effectiveDate = ISO8601::date("2026-08-15T00:00:00.000Z");
    }
    // Any identifier but "standard" accepts every mark; "unlimited" additionally sets
    // ignoreRotation, and the remaining rules keep the struct's defaults.
    format.allowAllRegulationMarks = !standard;
    format.ignoreRotation = id.rawValue() == "unlimited";
    return format;
}

} // namespace tessavane::BattleFormatRules
