#pragma once

#include <QObject>

#include <utility>

namespace tessavane {

// Stores `value` in `field` and emits `changed` on `owner`, only when it differs from the value held: a property's
// readers hear of real changes only. True when it changed.
template <typename Owner, typename Value, typename Incoming, typename Signal>
bool assignProperty(Owner* owner, Value& field, Incoming&& value, Signal changed)
{
    if (field == value) {
        return false;
    }
    field = std::forward<Incoming>(value);
    Q_EMIT(owner->*changed)();
    return true;
}

} // namespace tessavane
