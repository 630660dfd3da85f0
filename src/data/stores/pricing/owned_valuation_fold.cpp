/*
 * Values the collection in one pass over its cards sorted by identifier, without joining anything
 * per copy. The copies are read once, and their card and variant texts become small numbers that
 * index plain vectors in the later steps. Settings, known cards and variant names are gathered
 * next, the copies are grouped by card, and the observations are read alongside the sorted cards
 * as in a merge join. That merge holds only while the observations statement gives its rows by
 * card in the same byte order. Each known card's copies go into the caller's running fold, and the
 * callback then gets the summary from just before them.
 */
#include "data/stores/pricing/owned_valuation_fold.h"

#include "data/stores/pricing/owned_valuation_sql.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "foundation/money/decimal_money.h"
#include "foundation/time/iso8601.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessavane {
namespace {

// Texts kept once each in one buffer and named by small numbers in the order first met. An open-addressing table finds
// them with no allocation per text: a valuation interns every copy's card.
class InternedTexts {
public:
    // Gives the number of an equal text already held, or appends the text under the next number.
    // An append can move the buffer, so views from text() must not be kept across a call.
    std::uint32_t intern(std::string_view text)
    {
        // The table stays at most half full, so a probe always meets an empty slot and ends. With
        // 64 slots and 32 texts held, the next call computes 33 * 2 = 66 > 64 and doubles the
        // table to 128. The first call finds no slots and grows here too, before the mask is
        // taken.
        if ((size() + 1) * 2 > m_slots.size()) {
            grow();
        }
        const auto hash = hashOf(text);
        const auto mask = m_slots.size() - 1;
        for (auto slot = hash & mask;; slot = (slot + 1) & mask) {
            auto& entry = m_slots[slot];
            if (entry == noEntry) {
                // The number is taken before the hash is pushed, because size() counts the hashes.
                entry = static_cast<std::uint32_t>(size());
                m_hashes.push_back(hash);
                m_bytes.append(text);
                m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
                return entry;
            }
            // Comparing the stored hashes first spares a byte comparison with texts that merely
            // share the probe run.
            if (m_hashes[entry] == hash && this->text(entry) == text) {
                return entry;
            }
        }
    }

    // Adds nothing, so a walk over a whole table can ask about texts no copy uses without storing
    // them.
    std::optional<std::uint32_t> find(std::string_view text) const
    {
        // Without slots, size - 1 would wrap around to a mask that leads outside the vector.
        if (m_slots.empty()) {
            return std::nullopt;
        }
        const auto hash = hashOf(text);
        const auto mask = m_slots.size() - 1;
        for (auto slot = hash & mask;; slot = (slot + 1) & mask) {
            const auto entry = m_slots[slot];
            if (entry == noEntry) {
                return std::nullopt;
            }
            if (m_hashes[entry] == hash && this->text(entry) == text) {
                return entry;
            }
        }
    }

    std::string_view text(std::uint32_t index) const
    {
        // A text begins where the one before it ends: with "ab" and "c" held the ends are 2 and 3,
        // so text 1 is the single byte at offset 2.
        const auto begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[index] - begin);
    }
    std::size_t size() const { return m_hashes.size(); }

private:
    static constexpr std::uint32_t noEntry = UINT32_MAX;

    // FNV-1a, its high bits folded into the low ones the table masks.
    static std::size_t hashOf(std::string_view text)
    {
        std::uint64_t hash = 14695981039346656037ULL;
        for (const char character : text) {
            hash = (hash ^ static_cast<unsigned char>(character)) * 1099511628211ULL;
        }
        return static_cast<std::size_t>(hash ^ (hash >> 29) ^ (hash >> 47));
    }

    // Doubles the slots and places every number again by its stored hash. The entries are known to
    // differ, so no text is compared, and numbers already handed out stay valid.
    void grow()
    {
        // Starting at 64 and doubling keeps the size a power of two, which masking with size - 1
        // relies on.
        m_slots.assign(std::max<std::size_t>(64, m_slots.size() * 2), noEntry);
        const auto mask = m_slots.size() - 1;
        for (std::uint32_t entry = 0; entry < size(); ++entry) {
            auto slot = m_hashes[entry] & mask;
            while (m_slots[slot] != noEntry) {
                slot = (slot + 1) & mask;
            }
            m_slots[slot] = entry;
        }
    }

    std::string m_bytes;
    // Where each text ends in m_bytes.
    std::vector<std::uint32_t> m_ends;
    // The unmasked hash of each text, by number; its length is the count of texts.
    std::vector<std::size_t> m_hashes;
    std::vector<std::uint32_t> m_slots;
};

// One owned copy, its card and variant given as numbers of the two text tables in FoldedCopies.
struct FoldedCopy {
    std::int64_t rowid = 0;
    std::int64_t quantity = 1;
    std::uint32_t card = 0;
    // One past the interned variant; 0 for none.
    std::uint32_t variant = 0;
    bool isGraded = false;
};

// The id comes from the copies themselves, so it is set even when the catalog has no such variant;
// key and name are then absent.
struct FoldedVariant {
    std::optional<CardVariantID> id;
    std::optional<std::string> key;
    std::optional<std::string> name;
};

std::optional<std::string> foldedText(const SQLiteStatement& row, int column)
{
    const auto text = pricingColumnTextInPlace(row, column);
    return text ? std::optional<std::string>(std::in_place, *text) : std::nullopt;
}

// Walks the whole table when it holds few rows per key sought, else searches key by key; `mark` gets the interned
// index of each key found with the row that found it.
template <typename Mark>
void findInterned(SQLiteDatabase& db, InternedTexts& keys, const std::string& countSQL, const std::string& walkSQL,
                  const std::string& searchSQL, Mark mark)
{
    if (keys.size() == 0) {
        return;
    }
    // The count is the largest rowid, so gaps left by deleted rows can only tip the choice towards
    // searching. At 8 rows per key, 100 keys walk a table of up to 800 and are searched one by one
    // beyond that.
    const auto rows = db.scalarInt(countSQL);
    if (rows <= OwnedValuationSQL::wholeTableWalkRowsPerKey * static_cast<std::int64_t>(keys.size())) {
        auto walk = db.prepare(walkSQL);
        while (walk.step()) {
            if (const auto index = keys.find(pricingColumnTextInPlace(walk, 0).value_or(std::string_view()))) {
                mark(*index, walk);
            }
        }
        return;
    }
    for (std::uint32_t index = 0; index < keys.size(); ++index) {
        auto search = db.prepare(searchSQL);
        search.bind(keys.text(index), 1);
        // A key without a row is never marked, so whatever the caller set beforehand stands for
        // it.
        if (search.step()) {
            mark(index, search);
        }
    }
}

struct FoldedCopies {
    InternedTexts cards;
    InternedTexts variants;
    std::vector<FoldedCopy> copies;
};

// False when there is no copy.
bool readFoldedCopies(SQLiteDatabase& db, FoldedCopies& result)
{
    auto copies = db.prepare(OwnedValuationSQL::ownedCopies());
    if (!copies.step()) {
        return false;
    }
    // The emptiness test above already stepped to the first row, so the loop reads before it
    // steps.
    do {
        auto& copy = result.copies.emplace_back();
        copy.rowid = pricingColumnInt64(copies, 0).value_or(0);
        copy.card = result.cards.intern(pricingColumnTextInPlace(copies, 1).value_or(std::string_view()));
        // No variant stays 0, while an empty text is interned like any other and gets a number
        // above 0, so the two form separate groups later.
        if (const auto variant = pricingColumnTextInPlace(copies, 2)) {
            copy.variant = result.variants.intern(*variant) + 1;
        }
        copy.quantity = pricingColumnInt64(copies, 3).value_or(1);
        copy.isGraded = pricingColumnInt64(copies, 4).value_or(0) != 0;
    } while (copies.step());
    return true;
}

// Settings by copy rowid, with entries only for copies that have a settings row. The rowids match
// those of readFoldedCopies() only if the table does not change between the two reads.
std::unordered_map<std::int64_t, OwnedValuationRow> readFoldedSettings(SQLiteDatabase& db)
{
    std::unordered_map<std::int64_t, OwnedValuationRow> settings;
    auto rows = db.prepare(OwnedValuationSQL::ownedCopySettings());
    while (rows.step()) {
        readOwnedValuationSettings(rows, 1, settings[pricingColumnInt64(rows, 0).value_or(0)]);
    }
    return settings;
}

// The copies' indices grouped by card, the cards in identifier order as SQLite orders text (byte by byte).
struct CardOrder {
    std::vector<std::uint32_t> cards;
    // The copies of card c are copies[firstCopy[c], firstCopy[c + 1]).
    std::vector<std::uint32_t> firstCopy;
    std::vector<std::uint32_t> copies;
};

// Sorts the card numbers by text, then groups the copies with a counting sort that keeps their
// read order within a card. firstCopy is indexed by card number, not by place in the sorted list.
CardOrder orderByCard(const FoldedCopies& owned)
{
    CardOrder order;
    const auto cardCount = owned.cards.size();
    order.cards.resize(cardCount);
    for (std::uint32_t card = 0; card < cardCount; ++card) {
        order.cards[card] = card;
    }
    // string_view compares bytes as unsigned, which matches SQLite's default text order; the merge
    // with the observations depends on this.
    std::ranges::sort(order.cards, [&](std::uint32_t lhs, std::uint32_t rhs) {
        return owned.cards.text(lhs) < owned.cards.text(rhs);
    });
    // Counts go one place to the right so that the running sum turns them into starts: cards with
    // 2, 1 and 3 copies give 0, 2, 1, 3 and then 0, 2, 3, 6.
    order.firstCopy.assign(cardCount + 1, 0);
    for (const auto& copy : owned.copies) {
        ++order.firstCopy[copy.card + 1];
    }
    for (std::size_t card = 0; card < cardCount; ++card) {
        order.firstCopy[card + 1] += order.firstCopy[card];
    }
    order.copies.resize(owned.copies.size());
    // A separate cursor per card moves forward as copies are placed, leaving firstCopy intact.
    auto next = order.firstCopy;
    for (std::uint32_t index = 0; index < owned.copies.size(); ++index) {
        order.copies[next[owned.copies[index].card]++] = index;
    }
    return order;
}

// The row the fold values for one copy, written over the last copy's so its texts keep their room.
void fillFoldedRow(const FoldedCopy& copy, const std::vector<FoldedVariant>& variants,
                   const std::unordered_map<std::int64_t, OwnedValuationRow>& settings, OwnedValuationRow& row)
{
    static const FoldedVariant noVariant;
    const auto& variant = copy.variant == 0 ? noVariant : variants[copy.variant - 1];
    // Every field but the card, which the caller sets, is assigned even when absent, or a value of
    // the previous copy would carry over.
    row.variantID = variant.id;
    row.variantKey = variant.key;
    row.variantName = variant.name;
    row.quantity = copy.quantity;
    row.isGraded = copy.isGraded;
    static const OwnedValuationRow noSettings;
    const auto found = settings.empty() ? settings.end() : settings.find(copy.rowid);
    const auto& own = found == settings.end() ? noSettings : found->second;
    row.manualEstimatedValue = own.manualEstimatedValue;
    row.manualValueCurrency = own.manualValueCurrency;
    row.valuationSourcePreference = own.valuationSourcePreference;
    row.gradedValuationMode = own.gradedValuationMode;
    row.manualValueUpdatedAt = own.manualValueUpdatedAt;
}

// Copies of one card, variant and grading without settings: their valuation is the same.
struct AlikeCopies {
    // The first copy, with the quantity of them all.
    FoldedCopy copy;
    std::int64_t rows = 0;
};

// The copies of one card: those without settings in one step per variant and grading, the others one by one. `alike`
// is a buffer kept across cards.
void foldCardCopies(const FoldedCopies& owned, const CardOrder& order, std::uint32_t card,
                    const std::vector<FoldedVariant>& variants,
                    const std::unordered_map<std::int64_t, OwnedValuationRow>& settings,
                    const std::vector<PriceSnapshot>& cardSnapshots, CollectionPricingLedgerBuilder::SummaryFold& fold,
                    OwnedValuationRow& row, std::vector<AlikeCopies>& alike)
{
    alike.clear();
    for (auto index = order.firstCopy[card]; index < order.firstCopy[card + 1]; ++index) {
        const auto& copy = owned.copies[order.copies[index]];
        // A copy with settings may be valued differently from its neighbours, so it is added alone
        // and joins no group.
        if (!settings.empty() && settings.contains(copy.rowid)) {
            fillFoldedRow(copy, variants, settings, row);
            fold.add(row, cardSnapshots);
            continue;
        }
        const auto found = std::ranges::find_if(alike, [&](const AlikeCopies& group) {
            return group.copy.variant == copy.variant && group.copy.isGraded == copy.isGraded;
        });
        if (found == alike.end()) {
            alike.push_back({copy, 1});
        } else {
            // Ungraded copies of one variant with quantities 1, 2 and 4 become one group of
            // quantity 7 and 3 rows, valued by a single add().
            found->copy.quantity += copy.quantity;
            ++found->rows;
        }
    }
    for (const auto& group : alike) {
        fillFoldedRow(group.copy, variants, settings, row);
        fold.add(row, cardSnapshots, group.rows);
    }
}

} // namespace

// Reads five neighbouring columns in the order ownedCopySettings() selects them;
// readFoldedSettings() passes 1 because column 0 holds the rowid.
void readOwnedValuationSettings(const SQLiteStatement& row, int first, OwnedValuationRow& result)
{
    result.manualEstimatedValue = DecimalMoney::decode(pricingColumnTextInPlace(row, first));
    result.manualValueCurrency = foldedText(row, first + 1);
    // Only the exact raw value chooses the manual value; anything else, or no row, is automatic.
    result.valuationSourcePreference =
        itemValuationPreferenceFromString(pricingColumnTextInPlace(row, first + 2).value_or(""))
            .value_or(ItemValuationPreference::automatic);
    result.gradedValuationMode = gradedValuationModeFromString(pricingColumnTextInPlace(row, first + 3).value_or(""))
                                     .value_or(GradedValuationMode::unavailable);
    result.manualValueUpdatedAt = ISO8601::date(pricingColumnTextInPlace(row, first + 4));
}

void foldOwnedValuations(SQLiteDatabase& db, CollectionPricingLedgerBuilder::SummaryFold& fold,
                         const std::function<const std::string&()>& observationsSQL,
                         const std::function<void(std::string_view, const CollectionPricingSummary&)>& cardDone)
{
    FoldedCopies owned;
    if (!readFoldedCopies(db, owned)) {
        return;
    }
    const auto settings = readFoldedSettings(db);
    // Cards start as unknown, and only those found with their set and series are marked; the rest
    // are left out of the valuation.
    std::vector<bool> known(owned.cards.size(), false);
    findInterned(db, owned.cards, OwnedValuationSQL::catalogCardCount(), OwnedValuationSQL::knownCards(),
                 OwnedValuationSQL::knownCard(),
                 [&](std::uint32_t card, const SQLiteStatement&) { known[card] = true; });
    std::vector<FoldedVariant> variants(owned.variants.size());
    findInterned(db, owned.variants, OwnedValuationSQL::catalogVariantCount(), OwnedValuationSQL::variantNames(),
                 OwnedValuationSQL::variantNamesOfOne(), [&](std::uint32_t variant, const SQLiteStatement& row) {
                     variants[variant].key = foldedText(row, 1);
                     variants[variant].name = foldedText(row, 2);
                 });
    for (std::uint32_t variant = 0; variant < variants.size(); ++variant) {
        variants[variant].id = CardVariantID(std::string(owned.variants.text(variant)));
    }
    const auto order = orderByCard(owned);

    // The statement text is asked for only here, once there is at least one copy.
    auto observations = db.prepare(observationsSQL());
    bool observationWaiting = observations.step();
    // Snapshots are read over those of the card before, so their texts keep their room.
    std::vector<PriceSnapshot> cardSnapshots;
    OwnedValuationRow row;
    std::vector<AlikeCopies> alike;
    // For cards A and C known and B unknown, observations A, B, B, C are used for A, stepped over
    // twice on the way to C, then used for C.
    for (const auto card : order.cards) {
        if (!known[card]) {
            continue;
        }
        const std::string_view cardID = owned.cards.text(card);
        // The observations of cards before this one are of cards without a counted copy.
        std::size_t read = 0;
        while (observationWaiting) {
            const auto observed = pricingColumnTextInPlace(observations, 0).value_or(std::string_view());
            // This row belongs to a later card, so it stays current and is looked at again on the
            // next turn.
            if (observed > cardID) {
                break;
            }
            if (observed == cardID) {
                readValuationAmountInputs(observations, read < cardSnapshots.size() ? cardSnapshots[read]
                                                                                    : cardSnapshots.emplace_back());
                ++read;
            }
            observationWaiting = observations.step();
        }
        // Drops what a longer card before left behind: after 5 snapshots, a card with 2 overwrites
        // the first two and cuts the other three. A card without observations is folded with an
        // empty list.
        cardSnapshots.resize(read);
        // Taken before the card's copies are added, so a caller can tell the card's own share from
        // the running summary.
        const auto before = fold.finish();
        row.cardID = CardID(std::string(cardID));
        foldCardCopies(owned, order, card, variants, settings, cardSnapshots, fold, row, alike);
        cardDone(cardID, before);
    }
}

} // namespace tessavane
