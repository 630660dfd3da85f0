#pragma once

#include <cstdint>

namespace tessavane {

// Trade marking of a stack (all owned rows of one card and variant shown as one line). No text form.
enum class CollectionStackTradeState {
    notMarked,
    marked,
    partial,
};

// From the stack's number of item rows and of rows marked for trade.
CollectionStackTradeState collectionStackTradeState(std::int64_t rowCount, std::int64_t tradeRowCount);

} // namespace tessavane
