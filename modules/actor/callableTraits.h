/*
 * Takes a handler's signature apart at compile time, so that Subscription::event can pick the
 * message type and the way to call. A function object goes through the type of its operator() to a
 * member function specialization, which passes result and arguments to the common base.
 */
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>

namespace actor::detail {

// An empty argument list gives void, which makes event() demand an explicit Msg.
template <class... A> struct FirstOf
{
    using type = void;
};
template <class A0, class... A> struct FirstOf<A0, A...>
{
    using type = A0;
};

template <class R, class... A> struct CallableTraitsBase
{
    using Result = R;
    using FirstArg = typename FirstOf<A...>::type;
    static constexpr std::size_t arity = sizeof...(A);
};

// Result and first argument of a lambda, function object, function pointer or
// member function pointer.
template <class F> struct CallableTraits : CallableTraits<decltype(&F::operator())>
{
    // Hides the true inherited from operator()'s specialization; without it event() would take a
    // lambda for an agent's member function.
    static constexpr bool isMember = false;
};

template <class R, class... A> struct CallableTraits<R (*)(A...)> : CallableTraitsBase<R, A...>
{
    static constexpr bool isMember = false;
};

template <class C, class R, class... A> struct CallableTraits<R (C::*)(A...)> : CallableTraitsBase<R, A...>
{
    using Class = C;
    static constexpr bool isMember = true;
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const> : CallableTraitsBase<R, A...>
{
    using Class = C;
    static constexpr bool isMember = true;
};
// Since C++17 noexcept is part of the function type, so the specializations above don't match
// these.
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) noexcept> : CallableTraitsBase<R, A...>
{
    using Class = C;
    static constexpr bool isMember = true;
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const noexcept> : CallableTraitsBase<R, A...>
{
    using Class = C;
    static constexpr bool isMember = true;
};

} // namespace actor::detail
