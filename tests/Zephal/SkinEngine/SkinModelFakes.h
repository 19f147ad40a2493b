/*
 * Test doubles that write what is done to them as text lines into one journal, so a test can check
 * both the calls and their order across several objects. Each recording fake holds a mark by
 * value, built from a journal pointer and a name. Its overrides pass a word to the mark, and the
 * mark's destructor adds the last line. The fakes do not own the journal, so it has to outlive
 * every fake that points to it.
 */
#pragma once
// Small stand-ins for the objects a skin model registers: wrappers, proxies, timer proxies,
// collections and links that record what the model does with them (disconnects, updates,
// pauses, deletion), each built on the real value objects.
//
// Threads: the test's own thread only.

#include "Zephal/DataModel/CaptureObjectWrapper.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureObjectProxy.h"
#include "Zephal/DataModel/Objects/CaptureObjectTimerProxy.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
#include "Zephal/DataModel/Objects/DisconnectAndPause.h"
#include "Zephal/SkinEngine/ConstCollection.h"

#include <string>
#include <vector>

namespace Zephal
{
namespace Testing
{

// The shared record of what happened to the fakes, in order.
struct SJournal
{
    std::vector<std::string> events;
    void Add(const std::string& event) { events.push_back(event); }
};

// Adds "<name> deleted" to the journal when destroyed.
class CDeletionMark
{
public:
    // A null journal is accepted and turns recording off. The name is the prefix of each line, so
    // fakes sharing a journal need different names to be told apart.
    CDeletionMark(SJournal* journal, std::string name) : m_Journal(journal), m_Name(std::move(name))
    {
    }
    // Runs as a member of the fake being destroyed, so the line is written before the fake's base
    // classes are torn down. A copy of a mark would write a line of its own.
    ~CDeletionMark()
    {
        if (m_Journal != nullptr)
            m_Journal->Add(m_Name + " deleted");
    }
    void Note(const char* what) const
    {
        if (m_Journal != nullptr)
            m_Journal->Add(m_Name + " " + what);
    }

private:
    SJournal* m_Journal;
    std::string m_Name;
};

// A plain param that notes its deletion.
class CMarkedParam : public DataModel::Objects::CCaptureParam
{
public:
    CMarkedParam(SJournal* journal, const char* name) : m_Mark(journal, name) {}

private:
    CDeletionMark m_Mark;
};

class CFakeParamWrapper
    : public DataModel::Objects::CCaptureParam,
      public virtual DataModel::TICaptureObjectWrapper<float, DataModel::Objects::IConstParamInfo>
{
public:
    CFakeParamWrapper(SJournal* journal, const char* name) : m_Mark(journal, name) {}
    // Only records the call: nothing is detached, and a second call adds a second line.
    void Disconnect() override { m_Mark.Note("disconnected"); }

private:
    CDeletionMark m_Mark;
};

class CFakeConstStringWrapper
    : public DataModel::Objects::CConstCaptureString,
      public virtual DataModel::TIConstCaptureObjectWrapper<const char*,
                                                            DataModel::Objects::IConstStringInfo>
{
public:
    // The string value is fixed at "text"; the name goes only to the journal.
    CFakeConstStringWrapper(SJournal* journal, const char* name)
        : DataModel::Objects::CConstCaptureString("text"), m_Mark(journal, name)
    {
    }
    void Disconnect() override { m_Mark.Note("disconnected"); }

private:
    CDeletionMark m_Mark;
};

// The read-only and the writable interface of a float param. The proxy interface takes both, the
// timer proxy interface only the read-only one.
typedef DataModel::TIConstCaptureObject<float, DataModel::Objects::IConstParamInfo> TConstParam;
typedef DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo> TParam;

class CFakeParamProxy : public DataModel::Objects::CCaptureParam,
                        public virtual DataModel::TICaptureObjectProxy<TConstParam, TParam>
{
public:
    CFakeParamProxy(SJournal* journal, const char* name) : m_Mark(journal, name) {}
    void Update() override { m_Mark.Note("updated"); }

private:
    CDeletionMark m_Mark;
};

class CFakeParamTimerProxy : public DataModel::Objects::CCaptureParam,
                             public virtual DataModel::TICaptureObjectTimerProxy<TConstParam>
{
public:
    CFakeParamTimerProxy(SJournal* journal, const char* name) : m_Mark(journal, name) {}
    void Update() override { m_Mark.Note("updated"); }
    // Stores the number and starts no timer, so an update is noted only when something calls
    // Update. Until this is called, the getter returns 50.
    void SetRefreshTime(int milliseconds) override { m_RefreshTime = milliseconds; }
    int GetRefreshTime() const override { return m_RefreshTime; }

private:
    CDeletionMark m_Mark;
    int m_RefreshTime = 50;
};

typedef DataModel::TIConstCaptureObject<const Math::IBinaryFunction&,
                                        DataModel::Objects::IConstSurfaceInfo>
    TConstSurface;
typedef DataModel::TICaptureObject<const Math::IBinaryFunction&,
                                   DataModel::Objects::IConstSurfaceInfo>
    TSurface;

// Keeps no mark, so neither its updates nor its deletion reach the journal.
class CFakeSurfaceProxy : public DataModel::Objects::CCaptureSurface,
                          public virtual DataModel::TICaptureObjectProxy<TConstSurface, TSurface>
{
public:
    void Update() override {}
};

class CFakeCollection : public virtual DataModel::ICollection
{
public:
    CFakeCollection(SJournal* journal, const char* name) : m_Mark(journal, name) {}
    int GetCount() const override { return m_Count; }
    // Going from 0 to 2, listeners of the first event get 2 while GetCount still returns 0; then
    // "count 2" is noted, and listeners of the second event read 2. Lines the listeners add
    // therefore fall before or after the count line accordingly.
    void SetCount(int count) override
    {
        // Setting the current count again raises no event and adds no line, which includes setting
        // 0 on a new collection.
        if (count == m_Count)
            return;
        m_CountChangingEvent.Notify(count);
        m_Count = count;
        m_Mark.Note(("count " + std::to_string(count)).c_str());
        m_CountChangedEvent.Notify();
    }
    Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_CountChangingEvent; }
    Core::IEventProvider& GetCountChangedEvent() override { return m_CountChangedEvent; }
    void Disconnect() override { m_Mark.Note("disconnected"); }

private:
    CDeletionMark m_Mark;
    int m_Count = 0;
    Core::TArgEventProvider<int> m_CountChangingEvent;
    Core::CEventProvider m_CountChangedEvent;
};

class CFakeLink : public virtual DataModel::IDisconnectAndPause
{
public:
    CFakeLink(SJournal* journal, const char* name) : m_Mark(journal, name) {}
    void Disconnect() override { m_Mark.Note("disconnected"); }
    // No paused state is kept, so repeated pauses each add a line and a test can count them.
    void Pause(bool pause) override { m_Mark.Note(pause ? "paused" : "resumed"); }

private:
    CDeletionMark m_Mark;
};

} // namespace Testing
} // namespace Zephal
