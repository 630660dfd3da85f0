#pragma once

#include <memory>
#include <utility>

namespace tessavane {

// An allocator whose containers leave new elements of trivial types unset rather than zeroed, for buffers that are
// always written before they are read: a resize(n) costs no fill.
template <typename T, typename Base = std::allocator<T>> class DefaultInitAllocator : public Base {
    using Traits = std::allocator_traits<Base>;

public:
    template <typename U> struct rebind {
        using other = DefaultInitAllocator<U, typename Traits::template rebind_alloc<U>>;
    };

    using Base::Base;

    template <typename U> void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args> void construct(U* place, Args&&... args)
    {
        Traits::construct(static_cast<Base&>(*this), place, std::forward<Args>(args)...);
    }
};

} // namespace tessavane
