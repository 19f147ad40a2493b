#pragma once
// The info record of every described thing (parameter, curve, surface, string, action, DSP
// input or output): a name, a description and an event that fires when the record changes.
//
// Unlike value setters elsewhere in the framework, the setters here notify on every call,
// even when the text does not change: listeners treat the event as "the record was written".
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace DataModel
{

class IConstObjectInfo
{
public:
    // The record's own texts (never to be freed).
    virtual const char* GetName() const = 0;
    virtual const char* GetDescription() const = 0;
    // Listeners subscribe through read-only records too, hence the const accessor.
    virtual Zephal::Core::IEventProvider& GetChangedEvent() const = 0;
    virtual ~IConstObjectInfo() {}
};

class IObjectInfo : public virtual IConstObjectInfo
{
public:
    virtual void SetName(const char* name) = 0;
    virtual void SetDescription(const char* description) = 0;
};

class CObjectInfo : public virtual IObjectInfo
{
public:
    // Null texts are taken as "".
    explicit CObjectInfo(const char* name = nullptr, const char* description = nullptr);
    // Copies the texts; the copy has its own event, without listeners.
    CObjectInfo(const CObjectInfo& other);
    ~CObjectInfo() override;

    // Both copy the texts through CopyFrom (virtual, so derived records can extend it) and
    // notify once.
    CObjectInfo& operator=(const CObjectInfo& other);
    CObjectInfo& operator=(const IConstObjectInfo& other);

    // Never null: "" for an empty text.
    const char* GetName() const override;
    const char* GetDescription() const override;
    Zephal::Core::IEventProvider& GetChangedEvent() const override;

    // Store a copy of the text (null gives ""), then notify, whether or not the text changed.
    void SetName(const char* name) override;
    void SetDescription(const char* description) override;

    // Takes both texts of other, then notifies once: listeners see both new texts.
    virtual void CopyFrom(const IConstObjectInfo& other);

    // Takes both texts of other without notifying (for copy constructors of derived records).
    void CopyTexts(const IConstObjectInfo& other);

protected:
    void NotifyChanged() const;

private:
    mutable Zephal::Core::CEventProvider m_ChangedEvent;
    Zephal::Core::CCharString m_Name;
    Zephal::Core::CCharString m_Description;
};

} // namespace DataModel
} // namespace Zephal
