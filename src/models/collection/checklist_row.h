#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// One line of a set's checklist: a card, or in master mode one print variant of it.
struct ChecklistRow {
    // The card id; in master mode the card id, "-" and the variant id.
    std::string id;
    CardID cardID;
    std::string name;
    std::optional<std::string> collectorNumber;
    bool isOwned = false;
    // Owned copies counted for the row.
    std::int64_t quantity = 0;
    std::optional<std::string> variantName;
    std::optional<CardVariantID> variantID;
    bool isCore = false;

    friend bool operator==(const ChecklistRow&, const ChecklistRow&) = default;
};

} // namespace tessavane
