#pragma once

#include "models/catalog/catalog_card.h"
#include "models/taxonomy/taxonomy_records.h"

#include <string>
#include <string_view>

namespace tessavane::MarketplaceLinks {

// The card's name, its set's name, then its collector number and rarity name when present and not empty, joined by
// single spaces ("Pikachu Base Set 58/102 Common").
std::string searchText(const CatalogCardDetail& catalog);

// Where a search for the text leads at the marketplace: its search template with every "{query}" replaced by the
// encoded text when that forms a URL, else the web search ("/search?q=" and the encoded text after the endpoint),
// else the endpoint's root address.
std::string searchDestination(const Marketplace& marketplace, std::string_view searchText,
                              std::string_view webSearchEndpoint);

// Only web addresses (http or https) are opened; a link of any other scheme ("file:", "javascript:") is not.
bool isOpenable(std::string_view url);

} // namespace tessavane::MarketplaceLinks
