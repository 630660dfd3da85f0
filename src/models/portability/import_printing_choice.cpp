/*
 * Turns a row's printing words into at most one catalog variant. choose settles on one text to
 * quote, lets byName look for a direct match, and otherwise reads the words as a printing and
 * walks a fixed ladder of edition, promo and finish. The outcome is empty when the row says
 * nothing, else a copy of a variant or a review reason ending in the quoted text. The lookup
 * helpers return pointers into the caller's vector, null for no match, and adopt writes a variant
 * over the row's own words.
 */
#include "models/portability/import_printing_choice.h"

#include "foundation/text/text_folding.h"
#include "models/catalog/foil_type.h"
#include "models/portability/import_finish_words.h"
#include "models/pricing/pricing_variant_mapper.h"

#include <algorithm>

namespace tessavane::ImportPrintingChoice {
namespace {

bool written(const std::optional<std::string>& text)
{
    return text && !Text::isBlank(*text);
}

// Lower case, letters and digits only: "Reverse Holofoil", "reverse_holofoil" and "reverseHolofoil" meet.
std::string compact(std::string_view text)
{
    auto folded = Text::foldedForm(text);
    std::erase(folded, ' ');
    return folded;
}

const CardVariant* byInternalKey(const std::vector<CardVariant>& variants, std::string_view key)
{
    const auto found = std::find_if(variants.begin(), variants.end(), [&](const CardVariant& variant) {
        return PricingVariantMapper::internalKey(variant) == key;
    });
    return found == variants.end() ? nullptr : &*found;
}

const CardVariant* byFinish(const std::vector<CardVariant>& variants, FoilType finish)
{
    const auto found = std::find_if(variants.begin(), variants.end(),
                                    [&](const CardVariant& variant) { return foilTypeFromVariant(variant) == finish; });
    return found == variants.end() ? nullptr : &*found;
}

// A variant the row names by the catalog's own key or name for it.
const CardVariant* byName(const std::vector<CardVariant>& variants, const CollectionExportItem& item)
{
    // The key is tried against the whole list before the name, so when the two point at different
    // variants the key decides.
    for (const auto* text : {&item.variantKey, &item.variantName}) {
        if (!written(*text)) {
            continue;
        }
        const auto given = compact(**text);
        for (const auto& variant : variants) {
            const bool key = variant.providerVariantKey &&
                             (*variant.providerVariantKey == **text || compact(*variant.providerVariantKey) == given);
            // Without the emptiness check, a name of punctuation alone would fold to nothing and
            // match a display name that does the same.
            if (key || (!given.empty() && compact(variant.displayName) == given)) {
                return &variant;
            }
        }
    }
    return nullptr;
}

// "Unlimited" alone: the standard print, else the only finish the card is printed in.
const CardVariant* unlimitedPrint(const std::vector<CardVariant>& variants)
{
    if (const auto* standard = byFinish(variants, FoilType::standard)) {
        return standard;
    }
    // With no standard print, two or more finishes leave the word open; the null then sends the
    // row to review.
    const auto finishes = availableFoilTypes(variants);
    return finishes.size() == 1 ? byFinish(variants, finishes.front()) : nullptr;
}

} // namespace

Outcome choose(const CollectionExportItem& item, const std::vector<CardVariant>& variants)
{
    const auto* text = written(item.variantName)  ? &item.variantName
                       : written(item.variantKey) ? &item.variantKey
                                                  : &item.foilType;
    if (!written(*text)) {
        return {};
    }
    if (const auto* named = byName(variants, item)) {
        return {*named, std::nullopt};
    }
    const auto said = Text::trimmed(**text);
    auto printing = item.printing ? item.printing : ImportFinishWords::read(said);
    // A separate foil type completes words that give no finish: "Unlimited" beside a readable foil
    // type is looked up by that finish instead of through unlimitedPrint.
    if (printing && !printing->finish && written(item.foilType)) {
        printing->finish = parseFoilType(item.foilType);
    }
    if (printing && printing->mixed) {
        return {std::nullopt, std::string(mixedFinishReason) + said};
    }
    const bool namesSomething = printing && (printing->finish || printing->promo || !printing->special.empty() ||
                                             printing->edition != ImportPrinting::Edition::unsaid);
    if (!namesSomething) {
        return {std::nullopt, std::string(unknownFinishReason) + said};
    }
    const CardVariant* chosen = nullptr;
    // Special words leave chosen null, so the row is reported as not offered rather than matched
    // to a plain print.
    if (printing->special.empty()) {
        // Edition outranks promo, and promo outranks finish. A first edition holo is looked up by
        // edition, and if the card has no such variant the finish is not tried instead.
        if (printing->edition == ImportPrinting::Edition::first) {
            chosen = byInternalKey(variants, "first_edition");
        } else if (printing->promo) {
            chosen = byInternalKey(variants, "promotional");
        } else if (printing->finish) {
            chosen = byFinish(variants, *printing->finish);
        } else {
            chosen = unlimitedPrint(variants);
        }
    }
    if (!chosen) {
        return {std::nullopt, std::string(finishNotOfferedReason) + said};
    }
    return {*chosen, std::nullopt};
}

void adopt(CollectionExportItem& item, const CardVariant& variant)
{
    item.variantKey = variant.providerVariantKey ? variant.providerVariantKey : std::optional(variant.displayName);
    item.variantName = variant.displayName;
    const auto finish = foilTypeFromVariant(variant);
    // A variant that maps to no finish clears the foil type, so the row's earlier words cannot
    // contradict the variant.
    item.foilType = finish ? std::optional(std::string(toString(*finish))) : std::nullopt;
}

} // namespace tessavane::ImportPrintingChoice
