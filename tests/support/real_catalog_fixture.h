#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The real English catalog fixture: an xz-compressed export of the public card data (series, sets and cards, card
// texts left out) kept outside the repository, at "/work/shared/fixtures/catalog-full.json.xz" or where
// TESSAVANE_REAL_CATALOG_FIXTURE names it. Every reader returns nothing when the file is absent or unreadable, so
// a test or benchmark that needs it can skip.
namespace tessavane::testing {

std::filesystem::path realCatalogFixturePath();
bool realCatalogFixturePresent();
// The SHA-256 of the compressed file; none when it is absent.
std::optional<std::string> realCatalogFixtureSHA256();

// The decompressed and parsed file: an object with the arrays "series", "sets" and "cards".
std::optional<nlohmann::json> readRealCatalogFixture();

} // namespace tessavane::testing
