#pragma once
// Deferred connection commands: a skin or model file may name an object before the element
// that creates it has been read, so builders do not connect objects while they read elements.
// For each connection the model factory (CSkinModelFactory::BindObject, the one way builders
// queue them) makes one of these commands, holding the identifier, the object to connect and
// the member to call; once every object exists the queue runs, and each command looks its
// identifier up (FindDynamicObject, with messages) and calls the member with the interface
// found.
//
//     TConnectCommand<CCaptureParamLink, TIConstCaptureParam>          member(I*)
//     TConnectByRefCommand<CCurveFromParamOverTime, TIConstCaptureParam>  member(I&)
//     TConnectByRefWithIdCommand<CFormula, TIConstCaptureCurve>        member(const char*, I&)
//
// Execute answers true when the object was found with the interface and the member was
// called; otherwise the member is not called and the lookup's error is in the dictionary's
// message log. Hand(object) calls the member with an object given by the caller instead (a
// binding put back on its fallback object). The member may belong to a base of the object's
// class (virtual bases too) and may return a value, which is ignored.
//
// Ownership: the command keeps its own copy of the identifier (strdup, freed by the
// destructor); the dictionary and the object belong to others and must outlive the run. The
// queue that holds the command deletes it after running it.
//
// Threads: built and run on the thread that parses the skin or model; no lock.

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/BoundMember.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"

#include <cstdlib>
#include <cstring>

namespace Zephal
{
namespace SkinEngine
{

namespace Detail
{
// What the three commands share: the dictionary, the object and the identifier.
template <class T> class TConnectCommandBase : public virtual Core::TIReturnCommand<bool>
{
public:
    TConnectCommandBase(const TConnectCommandBase&) = delete;
    TConnectCommandBase& operator=(const TConnectCommandBase&) = delete;
    ~TConnectCommandBase() override { std::free(m_Id); }

    const char* GetId() const { return m_Id; }
    T* GetObject() const { return m_Object; }

protected:
    // A null identifier is kept as the empty one (it finds nothing).
    TConnectCommandBase(const ISkinDynamicObjectsDictionary& dictionary, T* object,
                        const char* identifier)
        : m_Dictionary(&dictionary), m_Object(object),
          m_Id(strdup(identifier != nullptr ? identifier : ""))
    {
    }

    template <class I> I* Lookup() const
    {
        if (m_Object == nullptr || m_Id == nullptr)
        {
            return nullptr;
        }
        return FindDynamicObject<I>(*m_Dictionary, m_Id, true);
    }

    const ISkinDynamicObjectsDictionary* m_Dictionary; // not owned
    T* m_Object;                                       // not owned
    char* m_Id;                                        // strdup copy
};

// The lookup and the call the three commands share; Signature is the member's: void(I*),
// void(I&) or void(const char*, I&).
template <class T, class I, class Signature>
class TConnectMemberCommand : public TConnectCommandBase<T>
{
public:
    typedef DataModel::TBoundMember<T, Signature> Member;

    TConnectMemberCommand(const ISkinDynamicObjectsDictionary& dictionary, T* object, Member member,
                          const char* identifier)
        : TConnectCommandBase<T>(dictionary, object, identifier), m_Member(member)
    {
    }

    bool Execute() override
    {
        I* found = this->template Lookup<I>();
        if (found == nullptr || !m_Member.IsSet())
        {
            return false;
        }
        Pass(m_Member, found);
        return true;
    }

    // Calls the member with the given object, without a lookup (a binding put back on its
    // fallback object).
    void Hand(I& object)
    {
        if (this->m_Object != nullptr && m_Member.IsSet())
        {
            Pass(m_Member, &object);
        }
    }

private:
    void Pass(const DataModel::TBoundMember<T, void(I*)>& member, I* found)
    {
        member.Call(this->m_Object, found);
    }
    void Pass(const DataModel::TBoundMember<T, void(I&)>& member, I* found)
    {
        member.Call(this->m_Object, *found);
    }
    void Pass(const DataModel::TBoundMember<T, void(const char*, I&)>& member, I* found)
    {
        member.Call(this->m_Object, this->m_Id, *found);
    }

    Member m_Member;
};
} // namespace Detail

// Calls object->member(found) with a pointer to the interface found.
template <class T, class I>
class TConnectCommand : public Detail::TConnectMemberCommand<T, I, void(I*)>
{
public:
    using Detail::TConnectMemberCommand<T, I, void(I*)>::TConnectMemberCommand;
};

// Calls object->member(found) with a reference to the interface found.
template <class T, class I>
class TConnectByRefCommand : public Detail::TConnectMemberCommand<T, I, void(I&)>
{
public:
    using Detail::TConnectMemberCommand<T, I, void(I&)>::TConnectMemberCommand;
};

// Calls object->member(identifier, found): the object learns under which name it got it.
template <class T, class I>
class TConnectByRefWithIdCommand : public Detail::TConnectMemberCommand<T, I, void(const char*, I&)>
{
public:
    using Detail::TConnectMemberCommand<T, I, void(const char*, I&)>::TConnectMemberCommand;
};

} // namespace SkinEngine
} // namespace Zephal
