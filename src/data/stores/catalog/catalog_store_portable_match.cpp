/*
 * Finds stored cards, variants and sets from whatever identifiers a caller has. The card and set
 * matchers try the most exact key first and fall back to weaker ones, while the two searches by
 * collector number accept any of several spellings of a set and return id and name pairs. Absent
 * or empty input mostly ends a lookup early with an empty result, not an error. Lookups that need
 * several queries to agree hold the database's exclusive access throughout.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "models/catalog/foil_type.h"

namespace tessavane {
namespace {

// Absent and empty count as the same, so a blank field skips its step and is not compared with
// blank columns.
bool portableMatchGiven(const std::optional<std::string>& value)
{
    return value && !value->empty();
}

CardID portableMatchCardID(SQLiteStatement& row)
{
    return CardID(row.text(0).value_or(""));
}

} // namespace

// Returns as soon as one step finds something, so a hit on the ID hides whatever the later
// arguments would match. An ID that finds nothing is no failure: the next step still runs. The
// result is a list because set name and number can fit several cards, and the caller has to handle
// more than one.
std::vector<CardID> CatalogStore::matchCatalogCards(const std::optional<std::string>& internalID,
                                                    const std::optional<std::string>& provider,
                                                    const std::optional<std::string>& providerCardID,
                                                    const std::optional<std::string>& setName,
                                                    const std::optional<std::string>& collectorNumber,
                                                    const std::optional<std::string>& cardName)
{
    const auto lock = m_db.exclusiveAccess();
    if (portableMatchGiven(internalID)) {
        auto cards = m_db.query("SELECT id FROM cards WHERE id = ?;", bindValues(*internalID), portableMatchCardID);
        if (!cards.empty()) {
            return cards;
        }
    }
    if (portableMatchGiven(provider) && portableMatchGiven(providerCardID)) {
        auto cards = m_db.query("SELECT id FROM cards WHERE primary_provider = ? AND provider_card_id = ?;",
                                bindValues(*provider, *providerCardID), portableMatchCardID);
        if (!cards.empty()) {
            return cards;
        }
    }
    // A set name or a number alone would fit far too many cards, so both are required. The card
    // name never starts a search by itself.
    if (!portableMatchGiven(setName) || !portableMatchGiven(collectorNumber)) {
        return {};
    }
    // Kept without its semicolon so that the name condition can be appended below.
    static constexpr std::string_view bySetAndNumber =
        "SELECT c.id FROM cards c JOIN sets st ON st.id = c.set_id WHERE st.name = ? AND c.collector_number = ?";
    auto cards =
        m_db.query(std::string(bySetAndNumber) + ";", bindValues(*setName, *collectorNumber), portableMatchCardID);
    // The name only breaks ties. If two cards share set and number and one has this name, that one
    // is returned; if neither has it, both are, as a differently spelled name should not lose the
    // match.
    if (cards.size() > 1 && portableMatchGiven(cardName)) {
        auto narrowed = m_db.query(std::string(bySetAndNumber) + " AND c.name = ?;",
                                   bindValues(*setName, *collectorNumber, *cardName), portableMatchCardID);
        if (!narrowed.empty()) {
            return narrowed;
        }
    }
    return cards;
}

// The set text may be a name, code, provider ID, abbreviation or online code, compared without
// regard to ASCII case. A card fits if its number is in the list as text or, when numberValue is
// given, equals it as a number.
std::vector<CatalogStore::NamedCard> CatalogStore::cardsBySetAndNumbers(const std::string& set,
                                                                        const std::vector<std::string>& numbers,
                                                                        std::optional<std::int64_t> numberValue)
{
    if (set.empty() || numbers.empty()) {
        return {};
    }
    // With numberValue 25, a stored "025" fits because it casts to 25. The GLOB test keeps out
    // "25a", which SQLite would also cast to 25, and the test for '' keeps out blanks, which would
    // cast to 0. A null ?2 switches this branch off. The values must be bound in the order set,
    // number, list.
    const auto sql = "SELECT c.id, c.name FROM sets st JOIN cards c ON c.set_id = st.id "
                     "WHERE (st.name = ?1 COLLATE NOCASE OR st.set_code = ?1 COLLATE NOCASE "
                     "OR st.provider_set_id = ?1 COLLATE NOCASE OR st.abbreviation = ?1 COLLATE NOCASE "
                     "OR st.tcg_online_code = ?1 COLLATE NOCASE) AND ((?2 IS NOT NULL AND c.collector_number <> '' "
                     "AND c.collector_number NOT GLOB '*[^0-9]*' AND CAST(c.collector_number AS INTEGER) = ?2) "
                     "OR c.collector_number IN " +
                     std::string(SQLiteInList::sql) + ") ORDER BY c.id;";
    const auto lock = m_db.exclusiveAccess();
    return m_db.query(sql, bindValues(set, numberValue, SQLiteInList(numbers)), [](SQLiteStatement& row) {
        return NamedCard{CardID(row.text(0).value_or("")), row.text(1).value_or("")};
    });
}

// Searches the sets that belong under the given one instead of that set itself. Numbers are
// compared only as text here, so "25" does not find "025" unless the list holds both.
std::vector<CatalogStore::NamedCard> CatalogStore::cardsInSubsetsByNumbers(const std::string& set,
                                                                           const std::vector<std::string>& numbers)
{
    if (set.empty() || numbers.empty()) {
        return {};
    }
    // A subset shares the parent's series and its name is the parent's name, a space and more. For
    // a parent "Base" the first five characters must be "Base ", so "Base Gallery" fits and
    // "Baseline" does not. DISTINCT is needed because the text can fit two parents that share a
    // subset.
    const auto sql = "SELECT DISTINCT c.id, c.name FROM sets parent JOIN sets st ON st.series_id = parent.series_id "
                     "AND st.id <> parent.id AND length(st.name) > length(parent.name) + 1 "
                     "AND substr(st.name, 1, length(parent.name) + 1) = parent.name || ' ' "
                     "JOIN cards c ON c.set_id = st.id "
                     "WHERE (parent.name = ?1 COLLATE NOCASE OR parent.set_code = ?1 COLLATE NOCASE "
                     "OR parent.provider_set_id = ?1 COLLATE NOCASE OR parent.abbreviation = ?1 COLLATE NOCASE "
                     "OR parent.tcg_online_code = ?1 COLLATE NOCASE) AND c.collector_number IN " +
                     std::string(SQLiteInList::sql) + " ORDER BY c.id;";
    const auto lock = m_db.exclusiveAccess();
    return m_db.query(sql, bindValues(set, SQLiteInList(numbers)), [](SQLiteStatement& row) {
        return NamedCard{CardID(row.text(0).value_or("")), row.text(1).value_or("")};
    });
}

std::optional<CardVariantID> CatalogStore::variantID(const CardID& cardID, const std::optional<std::string>& key)
{
    if (!portableMatchGiven(key)) {
        return std::nullopt;
    }
    std::vector<std::string> keys{*key};
    // A key that parses as a foil type is replaced by that type's whole list of keys, so its own
    // spelling is tried only if the list contains it. Other keys are looked up as they are.
    if (const auto foil = parseFoilType(key)) {
        keys = matchingCatalogKeys(*foil);
    }
    // The keys in their order of preference: the first that names one of the card's variants wins.
    for (const auto& candidate : keys) {
        auto found =
            m_db.queryOne("SELECT id FROM card_variants WHERE card_id = ? AND provider_variant_key = ? LIMIT 1;",
                          bindValues(cardID, candidate),
                          [](SQLiteStatement& row) { return CardVariantID(row.text(0).value_or("")); });
        if (found) {
            return found;
        }
    }
    return std::nullopt;
}

// The default variant comes first and the others follow in rowid order. Attributes are left empty,
// and a null is_default reads as false.
std::vector<CardVariant> CatalogStore::cardVariants(const CardID& cardID)
{
    return m_db.query("SELECT id, provider, provider_variant_key, display_name, is_default FROM card_variants WHERE "
                      "card_id = ? ORDER BY is_default DESC, rowid;",
                      bindValues(cardID), [&](SQLiteStatement& row) {
                          return CardVariant{.id = CardVariantID(row.string(0)),
                                             .cardID = cardID,
                                             .provider = row.text(1),
                                             .providerVariantKey = row.text(2),
                                             .displayName = row.string(3),
                                             .isDefault = row.optionalInt64(4).value_or(0) != 0,
                                             .attributes = {}};
                      });
}

// The steps differ in strictness: an unknown set ID falls through to the next one, but a provider
// ID decides the result even when it finds nothing, so the name is then not tried. Only presence
// is tested here, so an empty string counts as given.
std::optional<SetID> CatalogStore::matchSetID(const std::optional<std::string>& setID,
                                              const std::optional<std::string>& setProviderID,
                                              const std::optional<std::string>& setName)
{
    const auto lock = m_db.exclusiveAccess();
    const auto sets = [&](std::string_view sql, const std::string& value) {
        // A query that throws a std::exception counts as finding nothing, so the caller gets no
        // match instead of the error.
        try {
            return m_db.query(sql, bindValues(value),
                              [](SQLiteStatement& row) { return SetID(row.text(0).value_or("")); });
        } catch (const std::exception&) {
            return std::vector<SetID>{};
        }
    };
    if (setID) {
        if (const auto found = sets("SELECT id FROM sets WHERE id = ?;", *setID); !found.empty()) {
            return found.front();
        }
    }
    if (setProviderID) {
        const auto found = sets("SELECT id FROM sets WHERE provider_set_id = ?;", *setProviderID);
        return found.empty() ? std::nullopt : std::optional(found.front());
    }
    if (setName) {
        const auto found = sets("SELECT id FROM sets WHERE name = ?;", *setName);
        // Names need not be unique, so two sets with the same name give no result instead of an
        // arbitrary one.
        return found.size() == 1 ? std::optional(found.front()) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace tessavane
