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
// items it took and gives it back when it goes. Once the build is spent, slots stay empty.
// Disconnecting an item removes every identifier of its model from the parent model first, then
// disconnects the item model; deleting it does the same, and the item model is destroyed once
// no call into it runs (SkinCollectionItemFactory.h: its own link may have removed it).
//
// Ownership: the factory owns the recorded content and its items; the parent model is not
// owned and must outlive the factory.
//
// Threads: the thread of the parent model; no lock.

#include "Zephal/SkinEngine/SkinCollectionItemFactory.h"
#include "Zephal/SkinEngine/SkinModel.h"

namespace Zephal
{
namespace SkinEngine
{

class CSkinModelCollectionItem : public CSkinCollectionItem
{
public:
    explicit CSkinModelCollectionItem(ISkinModel& parentModel);
    ~CSkinModelCollectionItem() override;

    void Disconnect() override;
    CSkinModel& GetModel() { return m_Model; }

private:
    ISkinModel* m_ParentModel; // not owned
    CSkinModel m_Model;
};

class CSkinModelCollectionItemFactory
    : public TSkinCollectionItemFactory<CSkinModelCollectionItem, ISkinModel>
{
public:
    // Takes the content; copies the parser's public state.
    CSkinModelCollectionItemFactory(ISkinModel& parentModel, IParsedTemplate* content,
                                    CSkinParser::CPublicState& parserState);

protected:
    // A model factory over the item model, finding and declaring the parent model's objects.
    int64_t BuildItem(CSkinModelCollectionItem& item, int index,
                      Containers::CNamedAttributes& attributes, CoreUtilities::CMemMessageLog& log,
                      CSkinParser& parser) override;
};

} // namespace SkinEngine
} // namespace Zephal
