#pragma once

#include <compare>
#include <optional>

namespace tessavane {

// An optional value ordered so that every present value comes before every absent one: ascending sorts put the
// absent values last, descending sorts first. Two absent values are equal.
template <typename Value> struct OptionalComparableValue {
    std::optional<Value> value;

    friend bool operator==(const OptionalComparableValue&, const OptionalComparableValue&) = default;

    friend bool operator<(const OptionalComparableValue& lhs, const OptionalComparableValue& rhs)
    {
        if (!lhs.value) {
            return false;
        }
        if (!rhs.value) {
            return true;
        }
        return *lhs.value < *rhs.value;
    }
    friend bool operator>(const OptionalComparableValue& lhs, const OptionalComparableValue& rhs) { return rhs < lhs; }
    friend bool operator<=(const OptionalComparableValue& lhs, const OptionalComparableValue& rhs)
    {
        return !(rhs < lhs);
    }
    friend bool operator>=(const OptionalComparableValue& lhs, const OptionalComparableValue& rhs)
    {
        return !(lhs < rhs);
    }
};

} // namespace tessavane
