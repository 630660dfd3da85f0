#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace tessavane {

// The observers of an object whose fields the screens watch, and whether a field changed since they were last told:
// a run of assignments tells them once, and an assignment of an equal value tells them nothing. Used on one thread.
class ObservedFields {
public:
    // Called after any watched field changed; the token removes it again.
    int addObserver(std::function<void()> observer);
    void removeObserver(int token);

    template <typename Value> void assign(Value& field, Value value)
    {
        if (!(field == value)) {
            field = std::move(value);
            m_changed = true;
        }
    }
    // For a field changed in place.
    void markChanged() { m_changed = true; }
    void notifyIfChanged();

private:
    bool m_changed = false;
    std::vector<std::pair<int, std::function<void()>>> m_observers;
    int m_nextObserver = 0;
};

} // namespace tessavane
