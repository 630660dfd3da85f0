#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// One product group (a set) of the price-guide export's category.
struct TCGplayerGuideGroup {
    std::int64_t groupId = 0;
    std::string name;
    std::string abbreviation;

    friend bool operator==(const TCGplayerGuideGroup&, const TCGplayerGuideGroup&) = default;
};

// One named attribute of a product; "Number" holds the printed collector number.
struct TCGplayerGuideExtendedData {
    std::string name;
    std::string value;

    friend bool operator==(const TCGplayerGuideExtendedData&, const TCGplayerGuideExtendedData&) = default;
};

struct TCGplayerGuideProduct {
    std::int64_t productId = 0;
    std::string name;
    std::optional<std::string> url;
    // An ISO-8601 stamp as the export wrote it.
    std::optional<std::string> modifiedOn;
    std::optional<std::vector<TCGplayerGuideExtendedData>> extendedData;

    friend bool operator==(const TCGplayerGuideProduct&, const TCGplayerGuideProduct&) = default;
};

// One price row of a product for one printing sub-type ("Normal", "Holofoil", "Reverse Holofoil"), in US dollars.
struct TCGplayerGuidePrice {
    std::int64_t productId = 0;
    std::optional<double> lowPrice;
    std::optional<double> midPrice;
    std::optional<double> highPrice;
    std::optional<double> marketPrice;
    std::optional<double> directLowPrice;
    std::string subTypeName;

    friend bool operator==(const TCGplayerGuidePrice&, const TCGplayerGuidePrice&) = default;
};

// The export's documents: JSON objects whose payload array is under "results"; other top-level keys are ignored.
// A required key that is absent, null or of another type fails the whole document (JSONCoding::DecodingError, or
// nlohmann's parse error for text that is not JSON); an optional one that is absent or null reads as absent.
namespace TCGplayerGuideDocument {

std::vector<TCGplayerGuideGroup> groups(std::string_view body);
std::vector<TCGplayerGuideProduct> products(std::string_view body);
std::vector<TCGplayerGuidePrice> prices(std::string_view body);

} // namespace TCGplayerGuideDocument

} // namespace tessavane
