/*
 * Turns a browse snapshot and its request into display text, with countLabel() using displayName()
 * for the selected type.
 */
#include "services/catalog/set_card_browse_texts.h"

#include "foundation/localization/l10n.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/catalog_display_names.h"

namespace tessavane::SetCardBrowseTexts {

std::string displayName(const SetCardTypeCategory& category)
{
    // Tested first because this id also carries the "supertype:" prefix and would otherwise take
    // the general branch below.
    if (category.id == "supertype:other") {
        return L10n::text("sets.other_type");
    }
    // A card family reads as cards print it ("Pokemon" stored, "Pokémon" shown); type names are shown as stored.
    return category.id.starts_with("supertype:") ? CatalogDisplayNames::supertype(category.name) : category.name;
}

std::string countLabel(const SetCardBrowseSnapshot& snapshot, const SetCardBrowseRequest& request)
{
    // Blank text counts as no search, matching the trimming in snapshot(). A chosen type alone is
    // not a filter here: 12 visible cards give the type's name and 12, without the set's total.
    const bool unfiltered = request.ownership == MissingCardScope::all && Text::isBlank(request.text);
    if (!snapshot.selectedType) {
        return unfiltered ? L10n::resolved("sets.card_count", "%lld Cards", {snapshot.visibleCount})
                          : L10n::resolved("sets.card_count_of", "%lld of %lld Cards",
                                           {snapshot.visibleCount, snapshot.setCount});
    }
    const std::string name = displayName(*snapshot.selectedType);
    // The arguments must follow the placeholders in order and type: the name for %@, then the
    // 64-bit counts for %lld.
    return unfiltered ? L10n::resolved("sets.filtered_card_count", "%@ · %lld Cards", {name, snapshot.visibleCount})
                      : L10n::resolved("sets.filtered_card_count_of", "%@ · %lld of %lld",
                                       {name, snapshot.visibleCount, snapshot.setCount});
}

} // namespace tessavane::SetCardBrowseTexts
