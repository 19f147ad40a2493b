#pragma once
// The description record of a string value: name, description and a default text.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/CharString.h"
#include "Zephal/CoreUtilities/ObjectInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class IConstStringInfo : public virtual IConstObjectInfo
{
public:
    // Never null: "" when empty.
    virtual const char* GetDefault() const = 0;
};

class CStringInfo : public CObjectInfo, public virtual IConstStringInfo
{
public:
    // Null texts are taken as "".
    explicit CStringInfo(const char* name = nullptr, const char* description = nullptr,
                         const char* defaultText = nullptr);
    // Takes name and description only: the default text of the new record is empty (only
    // CopyFrom copies default texts). The new record has its own, empty, change event.
    explicit CStringInfo(const IConstStringInfo& other);
    CStringInfo(const CStringInfo& other);
    ~CStringInfo() override;

    // Both are CopyFrom (IConstStringInfo): the target keeps its listeners and notifies once.
    CStringInfo& operator=(const CStringInfo& other);
    CStringInfo& operator=(const IConstStringInfo& other);

    const char* GetDefault() const override;
    // Replaces the default text (null empties it) and always notifies.
    void SetDefault(const char* text);

    using CObjectInfo::CopyFrom;
    // Takes name, description and default text, then notifies once.
    void CopyFrom(const IConstStringInfo& source);

private:
    Zephal::Core::CCharString m_Default;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
