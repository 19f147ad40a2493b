#pragma once
// Event providers: ordered lists of listener commands, run synchronously on the notifying
// thread. A provider never owns its listeners; whoever adds a command removes it again.
//
// Re-entrancy: a listener may notify the same provider again (a nested pass skips only the
// entries running further up the stack), add listeners (they run in every unfinished pass) and
// remove any listener, itself included. A listener may even destroy the provider: the passes
// then stop without touching it again. Every pass is a deferred-destruction scope
// (DeferredDestruction.h): objects handed over for destruction while it runs are destroyed
// once the outermost scope ends.
//
// Threads: one thread at a time: listeners are added, removed and notified on one thread
// (CMTEventProvider is the provider for several threads).

#include "Zephal/Core/Command.h"
#include "Zephal/Core/DeferredDestruction.h"

#include <memory>
#include <unordered_map>

namespace Zephal
{
namespace Core
{

class INotify
{
public:
    virtual void Notify() const = 0;
    virtual ~INotify() {}
};

class IEventProvider
{
public:
    virtual void AddListener(ICommand* command) = 0;
    // Same effect as the pointer form; convenient for commands held by value.
    virtual void AddListener(ICommand& command) = 0;
    // When command is not null: removes every entry of it; with deleteIt the command is then
    // deleted and the caller's pointer cleared, whether or not it was registered.
    virtual void RemoveListener(ICommand*& command, bool deleteIt) = 0;
    // Removes every entry of command; never deletes it.
    virtual void RemoveListener(ICommand* command) = 0;
    virtual ~IEventProvider() {}
};

class IValueChangedEventProvider
{
public:
    virtual IEventProvider& GetValueChangedEvent() = 0;
    virtual ~IValueChangedEventProvider() {}
};

namespace Detail
{

// RemoveListener(command, deleteIt) of every provider: a null command is ignored; otherwise the
// command is removed through the provider's own RemoveListener(command), then with deleteIt
// deleted and the caller's pointer cleared.
template <class P, class L> void RemoveListener(P& provider, L*& command, bool deleteIt)
{
    if (command == nullptr)
    {
        return;
    }
    provider.RemoveListener(command);
    if (deleteIt)
    {
        delete command;
        command = nullptr;
    }
}

// The listener list shared by the providers with and without argument. Entries removed while
// they run stay linked (marked removed, skipped by every pass) until the pass running them
// moves on; entries removed while idle are freed at once.
//
// Removing a command costs in proportion to its own entries, not to the list: a long list
// (one source followed by thousands of links, whose items may all go at once) keeps an index
// from each command to its live entries. A short list is searched; it makes its index once it
// grows past a few entries, and drops it once empty.
template <class L> class TListenerList
{
public:
    TListenerList() {}
    TListenerList(TListenerList const&) = delete;
    TListenerList& operator=(TListenerList const&) = delete;

    ~TListenerList()
    {
        for (CPass* pass = m_Passes; pass != nullptr; pass = pass->outer)
        {
            pass->destroyed = true;
        }
        CItem* item = m_First;
        while (item != nullptr)
        {
            CItem* next = item->next;
            delete item;
            item = next;
        }
    }

    void Add(L* command)
    {
        CItem* item = new CItem;
        item->command = command;
        item->prev = m_Last;
        if (m_Last != nullptr)
        {
            m_Last->next = item;
        }
        else
        {
            m_First = item;
        }
        m_Last = item;
        ++m_Live;
        ++m_Linked;
        if (m_Index)
        {
            Index(item);
        }
        else if (m_Linked > kIndexFrom)
        {
            m_Index.reset(new CIndex);
            for (CItem* linked = m_First; linked != nullptr; linked = linked->next)
            {
                if (!linked->removed)
                {
                    Index(linked);
                }
            }
        }
    }

    void Remove(L* command)
    {
        if (m_Index)
        {
            auto found = m_Index->find(command);
            if (found == m_Index->end())
            {
                return;
            }
            CItem* item = found->second.first;
            m_Index->erase(found);
            while (item != nullptr)
            {
                CItem* next = item->nextOfCommand;
                item->nextOfCommand = nullptr;
                MarkRemoved(item);
                item = next;
            }
            return;
        }
        CItem* item = m_First;
        while (item != nullptr)
        {
            CItem* next = item->next;
            if (!item->removed && item->command == command)
            {
                MarkRemoved(item);
            }
            item = next;
        }
    }

    // Number of live entries (removed ones not counted).
    int GetCount() const { return m_Live; }

    // Runs execute(command) for every entry that is neither busy nor removed, following the
    // list as it stands after each run. Answers false when the list was destroyed by one of the
    // listeners (the caller must then touch nothing of its own either).
    template <class F> bool Run(F const& execute)
    {
        // A listener may remove the object it runs in (a collection item whose own link drops
        // the count): such objects are destroyed after the outermost pass or dispatch.
        CDeferredDestruction::CScope scope;
        CPass pass;
        pass.outer = m_Passes;
        m_Passes = &pass;
        CItem* item = m_First;
        while (item != nullptr)
        {
            if (item->busy || item->removed)
            {
                item = item->next;
                continue;
            }
            item->busy = true;
            execute(item->command);
            if (pass.destroyed)
            {
                return false;
            }
            item->busy = false;
            CItem* next = item->next;
            if (item->removed)
            {
                Unlink(item);
            }
            item = next;
        }
        m_Passes = pass.outer;
        return true;
    }

private:
    struct CItem
    {
        L* command = nullptr;
        bool busy = false;
        bool removed = false;
        CItem* prev = nullptr;
        CItem* next = nullptr;
        // The command's next live entry, while the list keeps its index.
        CItem* nextOfCommand = nullptr;
    };

    // A command's live entries in list order: the first and the last.
    struct CEntries
    {
        CItem* first;
        CItem* last;
    };
    typedef std::unordered_map<L*, CEntries> CIndex;

    // Lists longer than this keep their index.
    static constexpr int kIndexFrom = 8;

    void Index(CItem* item)
    {
        auto added = m_Index->emplace(item->command, CEntries{item, item});
        if (!added.second)
        {
            added.first->second.last->nextOfCommand = item;
            added.first->second.last = item;
        }
    }

    // A live entry leaves the list: at once, or when the pass running it moves on.
    void MarkRemoved(CItem* item)
    {
        item->removed = true;
        --m_Live;
        if (!item->busy)
        {
            Unlink(item);
        }
    }

    // One record per running pass, on the notifying stack, so that destroying the list while
    // listeners run can tell every pass to stop.
    struct CPass
    {
        CPass* outer = nullptr;
        bool destroyed = false;
    };

    void Unlink(CItem* item)
    {
        (item->prev != nullptr ? item->prev->next : m_First) = item->next;
        (item->next != nullptr ? item->next->prev : m_Last) = item->prev;
        delete item;
        if (--m_Linked == 0)
        {
            m_Index.reset();
        }
    }

    CItem* m_First = nullptr;
    CItem* m_Last = nullptr;
    CPass* m_Passes = nullptr;
    // Entries linked (removed ones still running included), and live ones.
    int m_Linked = 0;
    int m_Live = 0;
    std::unique_ptr<CIndex> m_Index;
};

} // namespace Detail

class CEventProvider : public virtual IEventProvider, public virtual INotify
{
public:
    CEventProvider() {}
    // A copy starts with no listeners; assignment keeps the target's own listeners. Objects that
    // embed providers by value can so be copied without sharing or losing subscriptions.
    CEventProvider(CEventProvider const&) : IEventProvider(), INotify() {}
    CEventProvider& operator=(CEventProvider const&) { return *this; }
    ~CEventProvider() override;

    void AddListener(ICommand* command) override;
    void AddListener(ICommand& command) override;
    void RemoveListener(ICommand*& command, bool deleteIt) override;
    void RemoveListener(ICommand* command) override;

    void Notify() const override;

    // Live listener entries (a command added twice counts twice).
    int GetListenersCount() const { return m_Listeners.GetCount(); }

protected:
    // The notification pass itself, for derived providers that wrap it (a locking provider).
    // Answers false when a listener destroyed this provider: the caller must not touch it.
    bool RunListeners() const;

private:
    mutable Detail::TListenerList<ICommand> m_Listeners;
};

template <class A> class TIArgNotify
{
public:
    virtual void Notify(A arg) const = 0;
    virtual ~TIArgNotify() {}
};

template <class A> class TIArgEventProvider
{
public:
    virtual void AddListener(TIArgCommand<A>* command) = 0;
    virtual void AddListener(TIArgCommand<A>& command) = 0;
    virtual void RemoveListener(TIArgCommand<A>*& command, bool deleteIt) = 0;
    virtual void RemoveListener(TIArgCommand<A>* command) = 0;
    virtual ~TIArgEventProvider() {}
};

template <class A>
class TArgEventProvider : public virtual TIArgEventProvider<A>, public virtual TIArgNotify<A>
{
public:
    typedef TIArgCommand<A> Command;

    TArgEventProvider() {}
    TArgEventProvider(TArgEventProvider const&) : TIArgEventProvider<A>(), TIArgNotify<A>() {}
    TArgEventProvider& operator=(TArgEventProvider const&) { return *this; }

    void AddListener(Command* command) override { m_Listeners.Add(command); }
    void AddListener(Command& command) override { AddListener(&command); }

    void RemoveListener(Command*& command, bool deleteIt) override
    {
        Detail::RemoveListener(*this, command, deleteIt);
    }

    void RemoveListener(Command* command) override { m_Listeners.Remove(command); }

    void Notify(A arg) const override { RunListeners(arg); }

    int GetListenersCount() const { return m_Listeners.GetCount(); }

protected:
    bool RunListeners(A arg) const
    {
        return m_Listeners.Run([&arg](Command* command) { command->Execute(arg); });
    }

private:
    mutable Detail::TListenerList<Command> m_Listeners;
};

} // namespace Core
} // namespace Zephal
