#pragma once
// The item factory of a COLLECTION or FOREACH of a model file: each item is a small skin model
// built from the element's recorded content, whose objects join the parent model under their
// item identifiers (an object gain of item 2 of voices, named voices[2].gain in the content).
//
// CreateItem builds the item with a private parser (restored to the state of the parser that
// recorded the content, so that relative file names resolve as they did there, and drawing
// from the budget of the build that recorded it), a private message log (discarded: an item
// build never fails the collection) and a model factory whose look-ups and exposure are the
// parent model's. Items are granted by that budget; a count change is a build of its own
// (nested in the parse when the parse makes it), each item keeps its share of the objects and
// items it took and gives it back when it goes. Once the build is spent, slots stay empty. Disconnecting an item removes every identifier
// of its model from the parent model first, then disconnects the item model; deleting it does
// the same and destroys the item model.
//
// Ownership: the factory owns the recorded content and its items; the parent model is not
// owned and must outlive the factory.
//
// Threads: the thread of the parent model; no lock.

#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/SkinEngine/SkinCollection.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/SkinEngine/TemplateParser.h"

#include <memory>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

// Removes from the parent every identifier of the item model's dictionary of all objects under
// which the parent holds the item's own object (not a parent object of the same name).
void RemoveModelObjects(ISkinModel& parent, ISkinModel& item);

class CSkinModelCollectionItem : public virtual ISkinCollectionItem
{
public:
    explicit CSkinModelCollectionItem(ISkinModel& parentModel);
    CSkinModelCollectionItem(const CSkinModelCollectionItem&) = delete;
    CSkinModelCollectionItem& operator=(const CSkinModelCollectionItem&) = delete;
    ~CSkinModelCollectionItem() override;

    void Disconnect() override;
    CSkinModel& GetModel() { return m_Model; }
    // What the item's build took from the budget (given back when the item goes).
    void SetShare(CBuildBudget::CShare share) { m_Share = std::move(share); }

private:
    ISkinModel* m_ParentModel; // not owned
    CSkinModel m_Model;
    bool m_Removed;
    CBuildBudget::CShare m_Share;
};

class CSkinModelCollectionItemFactory : public virtual ISkinCollectionItemFactory
{
public:
    // Takes the content; copies the parser's public state.
    CSkinModelCollectionItemFactory(ISkinModel& parentModel, IParsedTemplate* content,
                                    CSkinParser::CPublicState& parserState);
    CSkinModelCollectionItemFactory(const CSkinModelCollectionItemFactory&) = delete;
    CSkinModelCollectionItemFactory& operator=(const CSkinModelCollectionItemFactory&) = delete;
    ~CSkinModelCollectionItemFactory() override;

    int GetCount() const override { return static_cast<int>(m_Items.size()); }
    void BeginCountChange(int delta) override;
    void CreateItem(int index, Containers::CNamedAttributes& attributes) override;
    void DeleteItem(int index) override;
    ISkinCollectionItem* GetItem(int index) override;
    void EndCountChange(int delta) override;
    int GrantItems(int wanted, const char* collection) override;

private:
    std::vector<std::unique_ptr<CSkinModelCollectionItem>> m_Items;
    std::shared_ptr<CBuildBudget> m_Budget;
    ISkinModel* m_ParentModel; // not owned
    std::unique_ptr<IParsedTemplate> m_Content;
    Serialization::CMemDataObject m_ParserState;
};

} // namespace SkinEngine
} // namespace Zephal
