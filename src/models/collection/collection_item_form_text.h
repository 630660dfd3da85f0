#pragma once

#include "models/catalog/foil_type.h"
#include "models/collection/collection_item_form_context.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane::CollectionItemFormText {

// A page or slot as its field shows it: decimal digits, a minus sign when negative, empty for none.
std::string wholeNumberText(const std::optional<std::int64_t>& number);
// A page or slot as typed: an optional single sign, then ASCII digits only, within 64 bits; anything else is none.
std::optional<std::int64_t> parseWholeNumber(std::string_view text);

// The quantity typed into the quantity field: the text's numeric characters alone, read as ASCII digits and capped at
// the draft's maximum; none (leave the quantity as it was) when nothing readable of at least 1 remains.
std::optional<std::int64_t> quantityFromText(std::string_view text);
// The stepper's value raised or lowered into the draft's quantity range.
std::int64_t clampedQuantity(std::int64_t value);

// The finishes the foil picker offers: those of the card's variants, or all three when they name none.
std::vector<FoilType> foilChoices(const std::vector<CardVariant>& variants);
// The language code that goes with a picked language; none for no language or one not in the list.
std::optional<std::string> languageCode(const std::vector<CollectionLanguage>& languages,
                                        const std::optional<LanguageID>& languageID);
// A storage location's row text: its path names joined by " → ".
std::string locationPathText(const CollectionLocation& location);

} // namespace tessavane::CollectionItemFormText
