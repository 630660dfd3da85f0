#pragma once

#include "models/catalog/set_card_browse.h"

#include <string>

namespace tessavane::SetCardBrowseTexts {

// The category's name as stored, except the catch-all "supertype:other", which has a text of its own.
std::string displayName(const SetCardTypeCategory& category);

// The line above the cards: the visible count, with the set's count when a search or ownership filter narrows the
// list, led by the selected type's name.
std::string countLabel(const SetCardBrowseSnapshot& snapshot, const SetCardBrowseRequest& request);

} // namespace tessavane::SetCardBrowseTexts
