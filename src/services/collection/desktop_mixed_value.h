#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace tessavane {

// One attribute shared by a selection: the one value every entry has, nothing (no entries) or mixed.
template <typename T> struct DesktopMixedValue {
    enum class State {
        value,
        none,
        mixed,
    };

    State state = State::none;
    // Set only in the value state.
    std::optional<T> element;

    static DesktopMixedValue of(T value) { return {State::value, std::move(value)}; }
    static DesktopMixedValue none() { return {}; }
    static DesktopMixedValue mixed() { return {State::mixed, std::nullopt}; }

    // Empty gives none; any element that differs from the first gives mixed; otherwise the first element.
    static DesktopMixedValue reduce(const std::vector<T>& elements)
    {
        if (elements.empty()) {
            return none();
        }
        for (const auto& element : elements) {
            if (!(element == elements.front())) {
                return mixed();
            }
        }
        return of(elements.front());
    }

    friend bool operator==(const DesktopMixedValue&, const DesktopMixedValue&) = default;
};

} // namespace tessavane
