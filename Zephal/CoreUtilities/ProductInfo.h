#pragma once
// The read-only record of a product (the plug-in, one analyzer filter): name, version,
// copyright and description, written once by the constructor. A text given as null stays
// null and its getter answers null.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/CoreUtilities/ObjectInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class IConstProductInfo : public virtual Zephal::DataModel::IConstObjectInfo
{
public:
    virtual const char* GetVersion() const = 0;
    virtual const char* GetCopyright() const = 0;
};

class CProductInfo : public virtual IConstProductInfo
{
public:
    CProductInfo(const char* name, const char* version, const char* copyright,
                 const char* description);
    CProductInfo(const CProductInfo& other);
    explicit CProductInfo(const IConstProductInfo& other);
    ~CProductInfo() override;

    // Written once: no assignment.
    CProductInfo& operator=(const CProductInfo&) = delete;

    const char* GetName() const override { return m_Name; }
    const char* GetDescription() const override { return m_Description; }
    // Never notified: nothing changes a product record.
    Zephal::Core::IEventProvider& GetChangedEvent() const override { return m_ChangedEvent; }
    const char* GetVersion() const override { return m_Version; }
    const char* GetCopyright() const override { return m_Copyright; }

private:
    void CopyFrom(const IConstProductInfo& other);

    char* m_Name;
    char* m_Version;
    char* m_Copyright;
    char* m_Description;
    mutable Zephal::Core::CEventProvider m_ChangedEvent;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
