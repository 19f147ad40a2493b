#pragma once
// A bound member: a member function of a bound object (getter, setter, begin or end of an edit
// gesture), kept by value and called on an object given at call time.
//
// The member may belong to the object's class or to any of its bases, virtual bases included
// (IConstEnable::IsEnabled for an IEnable object, IConstCount::GetCount for an ICount). A
// pointer to a member of a virtual base cannot be converted into a pointer to a member of the
// derived class, so the member is stored as it was given, together with a call function made
// for its exact type: calling it applies the member to the object directly, which the language
// allows through a virtual base. Virtual members are dispatched on the object as usual.
//
// An int argument given to a member whose parameter is an enumeration is converted to it (an
// enumeration property is written through the binding as an int).
//
// A bound member made from null (nullptr or a null member pointer) is unset: IsSet answers
// false and the owner skips it. Nothing is allocated; copies are independent.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace Zephal
{
namespace DataModel
{

namespace Detail
{
// Only used for its member pointer size: a member pointer of an incomplete class is the widest
// form on every ABI.
class CUnknownMemberClass;
} // namespace Detail

template <class Object, class Signature> class TBoundMember;

template <class Object, class R, class... Args> class TBoundMember<Object, R(Args...)>
{
public:
    TBoundMember() : m_Call(nullptr) { std::memset(m_Storage, 0, sizeof m_Storage); }
    TBoundMember(std::nullptr_t) : TBoundMember() {}

    // Any member function of Object or of a base of Object that can be called with Args and
    // whose result converts to R (a void R discards the result).
    template <class Member,
              class = typename std::enable_if<std::is_member_function_pointer<Member>::value>::type>
    TBoundMember(Member member) : TBoundMember()
    {
        static_assert(sizeof(Member) <= sizeof(m_Storage), "member pointer too wide");
        if (member == nullptr)
        {
            return;
        }
        std::memcpy(m_Storage, &member, sizeof(Member));
        m_Call = &Invoke<Member>;
    }

    bool IsSet() const { return m_Call != nullptr; }

    // Calls the member on object; both must be set.
    R Call(Object* object, Args... args) const { return m_Call(object, m_Storage, args...); }

private:
    typedef R (*CallFunction)(Object*, unsigned char const*, Args...);

    template <class Member>
    static R Invoke(Object* object, unsigned char const* storage, Args... args)
    {
        Member member;
        std::memcpy(&member, storage, sizeof(Member));
        return CallMember(object, member, static_cast<TParams<Member>*>(nullptr), args...);
    }

    // The parameter types of a member function, to convert a binding's int to an enumeration
    // parameter, the one conversion that the language does not make by itself.
    template <class... P> struct TParamList
    {
    };
    template <class M> struct TParamsOf;
    template <class C, class Q, class... P> struct TParamsOf<Q (C::*)(P...)>
    {
        typedef TParamList<P...> Type;
    };
    template <class C, class Q, class... P> struct TParamsOf<Q (C::*)(P...) const>
    {
        typedef TParamList<P...> Type;
    };
    template <class C, class Q, class... P> struct TParamsOf<Q (C::*)(P...) noexcept>
    {
        typedef TParamList<P...> Type;
    };
    template <class C, class Q, class... P> struct TParamsOf<Q (C::*)(P...) const noexcept>
    {
        typedef TParamList<P...> Type;
    };
    template <class M> using TParams = typename TParamsOf<M>::Type;

    template <class To, class From> static decltype(auto) Pass(From&& value)
    {
        typedef typename std::decay<To>::type Target;
        if constexpr (std::is_enum<Target>::value &&
                      !std::is_enum<typename std::decay<From>::type>::value)
        {
            return static_cast<Target>(value);
        }
        else
        {
            return std::forward<From>(value);
        }
    }

    template <class Member, class... P>
    static R CallMember(Object* object, Member member, TParamList<P...>*, Args... args)
    {
        if constexpr (std::is_void<R>::value)
        {
            (object->*member)(Pass<P>(args)...);
        }
        else
        {
            return (object->*member)(Pass<P>(args)...);
        }
    }

    alignas(
        std::max_align_t) unsigned char m_Storage[sizeof(void(Detail::CUnknownMemberClass::*)())];
    CallFunction m_Call;
};

} // namespace DataModel
} // namespace Zephal
