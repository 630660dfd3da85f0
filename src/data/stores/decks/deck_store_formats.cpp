/*
 * Reads the battle format rules from the database and maps each row to a format, filling gaps with
 * defaults. Both queries share one column list and one mapper, which in turn has the optional
 * switches decoded from a JSON column.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/decks/deck_store_support.h"
#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Ends without a space or semicolon; each query appends its own ending, which must start with a
// space. Columns are read by name, so their order is free.
constexpr char formatColumns[] = "SELECT format_id, display_name, allowed_regulation_marks_json, effective_date, "
                                 "deck_size, copy_limit, extras_json FROM battle_format_rules";

// The optional switches of a format row; absent ones take the format's defaults.
struct BattleFormatExtras {
    std::optional<bool> basicEnergyUnlimited;
    std::optional<bool> requireBasicPokemon;
    std::optional<bool> allowAllRegulationMarks;
    std::optional<bool> ignoreRotation;

    // Unreadable text reads as all four absent; a switch of another type than a boolean also.
    static BattleFormatExtras decode(const std::optional<std::string>& text)
    {
        BattleFormatExtras extras;
        if (!text) {
            return extras;
        }
        const auto parsed = JSONCoding::parseIfValid(*text);
        if (!parsed || !parsed->is_object()) {
            return extras;
        }
        const auto& json = *parsed;
        const auto flag = [&](const char* key) -> std::optional<bool> {
            const auto found = json.find(key);
            if (found == json.end() || !found->is_boolean()) {
                return std::nullopt;
            }
            return found->get<bool>();
        };
        // One badly typed switch discards all four: with ignoreRotation true and
        // requireBasicPokemon 1, ignoreRotation is dropped too and later reads as false. A JSON
        // null passes this check and counts as an absent switch.
        const bool wellTyped = [&] {
            for (const char* key :
                 {"basicEnergyUnlimited", "requireBasicPokemon", "allowAllRegulationMarks", "ignoreRotation"}) {
                const auto found = json.find(key);
                if (found != json.end() && !found->is_boolean() && !found->is_null()) {
                    return false;
                }
            }
            return true;
        }();
        if (!wellTyped) {
            return extras;
        }
        extras.basicEnergyUnlimited = flag("basicEnergyUnlimited");
        extras.requireBasicPokemon = flag("requireBasicPokemon");
        extras.allowAllRegulationMarks = flag("allowAllRegulationMarks");
        extras.ignoreRotation = flag("ignoreRotation");
        return extras;
    }
};

// A row with only its id still gives a usable format: 60 cards, 4 copies, unlimited basic Energy,
// a Basic Pokemon required, and no waiver of marks or rotation. Unreadable marks become an empty
// list, and an empty date counts as none.
BattleFormat mapBattleFormat(const SQLiteRowReader& row)
{
    BattleFormat format;
    format.id = BattleFormatID(row.text("format_id").value_or(""));
    format.displayName = row.text("display_name").value_or("");
    format.allowedRegulationMarks =
        DeckStoreSupport::decodedTexts(row.text("allowed_regulation_marks_json")).value_or(std::vector<std::string>{});
    const auto date = row.text("effective_date");
    format.effectiveDate = date && !date->empty() ? ISO8601::date(*date) : std::nullopt;
    format.deckSize = row.optionalInt64("deck_size").value_or(60);
    format.copyLimit = row.optionalInt64("copy_limit").value_or(4);
    const auto extras = BattleFormatExtras::decode(row.text("extras_json"));
    format.basicEnergyUnlimited = extras.basicEnergyUnlimited.value_or(true);
    format.requireBasicPokemon = extras.requireBasicPokemon.value_or(true);
    format.allowAllRegulationMarks = extras.allowAllRegulationMarks.value_or(false);
    format.ignoreRotation = extras.ignoreRotation.value_or(false);
    return format;
}

} // namespace

std::vector<BattleFormat> DeckStore::battleFormats()
{
    // Formats other than the two named ones share rank 2, so their order among themselves is not
    // fixed.
    return m_db.query(std::string(formatColumns) +
                          " ORDER BY CASE format_id WHEN 'standard' THEN 0 WHEN 'expanded' THEN 1 ELSE 2 END;",
                      {}, byColumnName(mapBattleFormat));
}

// Gives nothing for an id without a row; the loading of deck lines then puts a fallback rule in
// its place.
std::optional<BattleFormat> DeckStore::battleFormat(const BattleFormatID& id)
{
    return m_db.queryOne(std::string(formatColumns) + " WHERE format_id = ?;", bindValues(id),
                         byColumnName(mapBattleFormat));
}

} // namespace tessavane
