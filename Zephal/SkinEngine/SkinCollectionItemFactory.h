#pragma once
// What the item factories of COLLECTION and FOREACH share, on the model side and on the UI side:
// the item slots, the recorded content and the parser state it was recorded in, the budget of
// the build that recorded it, and how an item is made.
//
// CreateItem(i, attributes): nothing for a slot out of range; on a spent build the item's grant
// goes back and the slot stays empty. Otherwise the item (Item made for the parent) and, when
// there is content, a private message log and parser (restored to the recording parser's public
// state, drawing from the recording build's budget) with which BuildItem replays the content
// into it. The item keeps its share of the objects the parser made and of one item, and gives
// it back when it goes.
//
// A count change is a build of its own: BeginCountChange begins it, then OnBeginCountChange,
// then a positive delta grows the slots; EndCountChange runs OnEndCountChange, then a negative
// delta shrinks the slots (not below none), then ends the build. DeleteItem(i) empties slot
// i and lets its item go at once: OnDeleteItem, Disconnect, its budget share given back; the
// item itself is destroyed through the deferred destruction (DeferredDestruction.h, with the
// factory as owner): at once outside any scope, else once the outermost listener pass or
// dispatch has returned, so that no item is destroyed while a call into it is running.
//
// Ownership: the factory owns the content and its items, those waiting for their destruction
// included (the factory's destructor destroys them at once); the parent is not owned and must
// outlive the factory. Items go before the content they were built from.
//
// Threads: the thread of the parent; no lock.

#include "Zephal/Core/DeferredDestruction.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/SkinEngine/BuildBudget.h"
#include "Zephal/SkinEngine/SkinCollection.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/SkinEngine/TemplateParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

// Removes from the parent every identifier of the item model's dictionary of all objects under
// which the parent holds the item's own object (not a parent object of the same name).
void RemoveModelObjects(ISkinModel& parent, ISkinModel& item);

// The part of a collection item both sides share: its budget share and the removal of its
// objects from the parent model, done once.
class CSkinCollectionItem : public virtual ISkinCollectionItem
{
public:
    CSkinCollectionItem() : m_Removed(false) {}
    CSkinCollectionItem(const CSkinCollectionItem&) = delete;
    CSkinCollectionItem& operator=(const CSkinCollectionItem&) = delete;

    // What the item's build took from the budget (given back when the item goes).
    void SetShare(CBuildBudget::CShare share) { m_Share = std::move(share); }

protected:
    bool IsRemoved() const { return m_Removed; }
    // The first time only: RemoveModelObjects, then the parent forgets the links of the item
    // model (it must not disconnect them once the item model is gone).
    void RemoveFromParent(ISkinModel& parent, ISkinModel& item);

private:
    bool m_Removed;
    CBuildBudget::CShare m_Share;
};

template <class Item, class Parent>
class TSkinCollectionItemFactory : public virtual ISkinCollectionItemFactory
{
public:
    // Takes the content; copies the parser's public state.
    TSkinCollectionItemFactory(Parent& parent, IParsedTemplate* content,
                               CSkinParser::CPublicState& parserState)
        : m_Parent(&parent), m_Content(content), m_Budget(parserState.GetBudget())
    {
        parserState.Serialize(m_ParserState);
    }
    TSkinCollectionItemFactory(const TSkinCollectionItemFactory&) = delete;
    TSkinCollectionItemFactory& operator=(const TSkinCollectionItemFactory&) = delete;
    ~TSkinCollectionItemFactory() override
    {
        DisconnectItems();
        Core::CDeferredDestruction::DestroyQueued(this);
    }

    int GetCount() const override { return static_cast<int>(m_Items.size()); }

    int GrantItems(int wanted, const char* collection) override
    {
        return m_Budget->GrantItems(wanted, collection, nullptr);
    }

    void BeginCountChange(int delta) override
    {
        m_Budget->BeginBuild(nullptr);
        OnBeginCountChange(delta);
        if (delta > 0)
        {
            m_Items.resize(m_Items.size() + static_cast<size_t>(delta));
        }
    }

    bool IsLastChangeSpent() const override { return m_LastChangeSpent; }

    void EndCountChange(int delta) override
    {
        m_LastChangeSpent = m_Budget->IsSpent();
        OnEndCountChange(delta);
        if (delta < 0)
        {
            const size_t shrink = static_cast<size_t>(-static_cast<int64_t>(delta));
            if (shrink <= m_Items.size())
            {
                m_Items.resize(m_Items.size() - shrink);
            }
        }
        m_Budget->EndBuild();
    }

    void CreateItem(int index, Containers::CNamedAttributes& attributes) override
    {
        if (index < 0 || index >= GetCount())
        {
            return;
        }
        // The item was granted; a spent build makes nothing more, and gives the grant back.
        if (m_Budget->IsSpent())
        {
            m_Budget->Release(CBuildBudget::kItems, 1);
            return;
        }
        std::unique_ptr<Item> item(new Item(*m_Parent));
        int64_t objects = 0;
        int64_t widgets = 0;
        if (m_Content)
        {
            CoreUtilities::CMemMessageLog log;
            CSkinParser parser(&log);
            parser.SetBudget(m_Budget);
            parser.GetPublicState().DeSerialize(m_ParserState);
            objects = BuildItem(*item, index, attributes, log, parser);
            widgets = parser.GetWidgetsMade();
        }
        item->SetShare(CBuildBudget::CShare(m_Budget, objects, widgets, 1));
        m_Items[static_cast<size_t>(index)] = std::move(item);
    }

    void DeleteItem(int index) override
    {
        if (index < 0 || index >= GetCount())
        {
            return;
        }
        std::unique_ptr<Item> item = std::move(m_Items[static_cast<size_t>(index)]);
        if (item)
        {
            // The item is let go at once; only its destruction waits until no call into it
            // (its own link, widget or parameter may have removed it) is running.
            OnDeleteItem(*item);
            item->Disconnect();
            item->SetShare(CBuildBudget::CShare());
            Core::CDeferredDestruction::Destroy(std::move(item), this);
        }
    }

    ISkinCollectionItem* GetItem(int index) override
    {
        if (index < 0 || index >= GetCount())
        {
            return nullptr;
        }
        return m_Items[static_cast<size_t>(index)].get();
    }

protected:
    // Replays the content into the item through parser (whose messages go to log); answers
    // the parser's objects made. index is the item's slot.
    virtual int64_t BuildItem(Item& item, int index, Containers::CNamedAttributes& attributes,
                              CoreUtilities::CMemMessageLog& log, CSkinParser& parser) = 0;
    virtual void OnBeginCountChange(int /*delta*/) {}
    virtual void OnEndCountChange(int /*delta*/) {}
    virtual void OnDeleteItem(Item& /*item*/) {}

    // The content's suspended instance for the item's attributes; it must live until the item's
    // build is over.
    std::unique_ptr<IParsedTemplateInstance>
    InstantiateContent(const Containers::CNamedAttributes& attributes, CSkinParser& parser)
    {
        return std::unique_ptr<IParsedTemplateInstance>(m_Content->Instantiate(attributes, parser));
    }

    // Disconnects and deletes every item.
    void DisconnectItems()
    {
        for (auto& item : m_Items)
        {
            if (item)
            {
                item->Disconnect();
            }
        }
        m_Items.clear();
    }

    Parent& GetParent() const { return *m_Parent; }

private:
    Parent* m_Parent; // not owned
    std::unique_ptr<IParsedTemplate> m_Content;
    Serialization::CMemDataObject m_ParserState;
    std::shared_ptr<CBuildBudget> m_Budget;
    std::vector<std::unique_ptr<Item>> m_Items;
    bool m_LastChangeSpent = false;
};

} // namespace SkinEngine
} // namespace Zephal
