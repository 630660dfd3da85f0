/*
 * Sorts a stack into three trade states by comparing two counts: 0 of 4 rows is notMarked, 1 of 4
 * partial, 4 of 4 marked.
 */
#include "models/collection/collection_stack_trade_state.h"

namespace tessavane {

CollectionStackTradeState collectionStackTradeState(std::int64_t rowCount, std::int64_t tradeRowCount)
{
    if (tradeRowCount < 1) {
        return CollectionStackTradeState::notMarked;
    }
    if (rowCount < 1 || tradeRowCount < rowCount) {
        return CollectionStackTradeState::partial;
    }
    return CollectionStackTradeState::marked;
}

} // namespace tessavane
