/*
 * Compares two states of a collection item and names the fields an edit really changed. Each kind
 * of value has its own notion of equality, set by the small helpers, so differences in spelling or
 * storage form are not reported as edits. The main function runs every comparison into a table of
 * name and result, then collects the names that came out true.
 */
#include "data/stores/collection/collection_edit_changed_fields.h"

#include "data/stores/collection/collection_item_binding.h"
#include "foundation/text/unicode_normalization.h"

namespace tessavane {

namespace {

// Two absent texts are equal, and an absent one differs from any present one, even an empty one.
// Present texts compare by Unicode canonical equivalence, so "é" as one code point equals "e"
// followed by a combining accent.
bool sameText(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs)
{
    if (!lhs || !rhs) {
        return !lhs && !rhs;
    }
    return Text::isCanonicallyEquivalent(*lhs, *rhs);
}

// Notes, grades and the other free texts: an empty text counts as none.
std::optional<std::string> nonEmpty(const std::optional<std::string>& text)
{
    if (text && text->empty()) {
        return std::nullopt;
    }
    return text;
}

// Going from no notes to "" is no change, while going from "" to "x" is.
bool textChanged(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs)
{
    return !sameText(nonEmpty(lhs), nonEmpty(rhs));
}

using collection_sql::rawText;

// Identifiers skip the nonEmpty step that free texts go through.
template <typename Tag> bool idChanged(const std::optional<TypedID<Tag>>& lhs, const std::optional<TypedID<Tag>>& rhs)
{
    return !sameText(rawText(lhs), rawText(rhs));
}

// Amounts live in REAL columns, so two decimals that store as the same double are the same amount.
bool amountChanged(const std::optional<Decimal>& lhs, const std::optional<Decimal>& rhs)
{
    // An absent amount is not zero: going from none to 0 counts as a change.
    if (!lhs || !rhs) {
        return lhs.has_value() != rhs.has_value();
    }
    return lhs->toDouble() != rhs->toDouble();
}

using collection_sql::timestampText;

} // namespace

// Names come out in table order. Raising the quantity and switching the variant gives quantity,
// variantID, foilType. With no earlier state the list is empty, just as for an edit that changed
// nothing, so a caller has to tell the two apart itself.
std::vector<std::string> collectionEditChangedFields(const std::optional<CollectionItem>& from,
                                                     const CollectionItem& to)
{
    if (!from) {
        return {};
    }
    const auto& old = *from;
    const bool variantChanged = idChanged(old.cardVariantID, to.cardVariantID);
    // A new field of the item goes unreported until it has a row here, with the helper that fits
    // its kind.
    const std::pair<const char*, bool> checks[] = {
        {"quantity", old.quantity != to.quantity},
        {"notes", textChanged(old.notes, to.notes)},
        {"isFavorite", old.isFavorite != to.isFavorite},
        {"isForTrade", old.isForTrade != to.isForTrade},
        {"isForSale", old.isForSale != to.isForSale},
        {"locationID", idChanged(old.locationID, to.locationID)},
        {"conditionID", idChanged(old.conditionID, to.conditionID)},
        {"certificationNumber", textChanged(old.certificationNumber, to.certificationNumber)},
        {"variantID", variantChanged},
        // The foil type follows from the variant, so both names travel together.
        {"foilType", variantChanged},
        {"languageID", idChanged(old.languageID, to.languageID)},
        {"language", textChanged(old.language, to.language)},
        {"grade", textChanged(old.grade, to.grade)},
        {"isGraded", old.isGraded != to.isGraded},
        {"gradingCompanyID", idChanged(old.gradingCompanyID, to.gradingCompanyID)},
        {"purchasePrice", amountChanged(old.purchasePrice, to.purchasePrice)},
        {"purchaseCurrency", textChanged(old.purchaseCurrency, to.purchaseCurrency)},
        {"binder", textChanged(old.binder, to.binder)},
        {"page", old.page != to.page},
        {"slot", old.slot != to.slot},
        {"tradeNotes", textChanged(old.tradeNotes, to.tradeNotes)},
        {"askingPrice", amountChanged(old.askingPrice, to.askingPrice)},
        {"saleNotes", textChanged(old.saleNotes, to.saleNotes)},
        {"userPhotoImageID", idChanged(old.userPhotoImageID, to.userPhotoImageID)},
        {"scannedAt", timestampText(old.scannedAt) != timestampText(to.scannedAt)},
    };
    std::vector<std::string> names;
    for (const auto& [name, changed] : checks) {
        if (changed) {
            names.emplace_back(name);
        }
    }
    return names;
}

} // namespace tessavane
