// The action element and the two repeating elements, COLLECTION and FOREACH: their begin
// handlers create the collection, their end handlers turn the recorded content into an item
// factory.

#include "Zephal/SkinEngine/SkinModelFactory.h"

#include "Zephal/CoreUtilities/DestroyAdapter.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/SkinEngine/BuildBudget.h"
#include "Zephal/SkinEngine/ConnectCommand.h"
#include "Zephal/SkinEngine/OpenUrlFunctionWrapperCommand.h"
#include "Zephal/SkinEngine/PropertyParams.h"
#include "Zephal/SkinEngine/SkinCollection.h"
#include "Zephal/SkinEngine/SkinModelCollectionItemFactory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace Zephal
{
namespace SkinEngine
{

using Containers::IConstNamedAttributes;
using Core::IMessageLog;

namespace
{
// The queued initial count of a COLLECTION.
class CSetCountCommand : public virtual Core::ICommand
{
public:
    // Both arguments are only stored here; the count does not change until Execute runs. The
    // collection pointer is used then without a check, so the collection must still be alive at
    // that moment.
    CSetCountCommand(CSkinCollection* collection, int count)
        : m_Collection(collection), m_Count(count)
    {
    }
    void Execute() override { m_Collection->SetCount(m_Count); }

private:
    CSkinCollection* m_Collection; // owned by the model
    int m_Count;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// FUNCTION_INVOKE_ACTION.

bool CSkinModelFactory::CreateFunctionInvokeAction(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr || id[0] == '\0')
    {
        AddMessage(IMessageLog::kError, "Cannot create action, id field is empty.");
        return false;
    }
    // An id whose string exposure is 0 creates nothing, yet the element counts as handled: the
    // caller gets true and no message. The check comes before function and arg_url are read, so
    // neither is examined for such an action.
    if (m_Exposure->GetStringExposure(id) == 0)
    {
        return true;
    }
    const char* function = attributes.GetValue("function");
    if (function == nullptr || function[0] == '\0')
    {
        AddMessage(IMessageLog::kError, "Cannot create action, 'function' field is empty.");
        return false;
    }
    if (std::strcmp(function, "OpenUrl") != 0)
    {
        AddMessage(IMessageLog::kError, (std::string(function) + ": unkown function").c_str());
        return false;
    }
    const char* url = attributes.GetValue("arg_url");
    if (url == nullptr)
    {
        AddMessage(IMessageLog::kError, "Cannot create action, 'file_name' field is empty.");
        return false;
    }
    COpenUrlFunctionWrapperCommand* command = new COpenUrlFunctionWrapperCommand();
    m_Model->AddDisconnectable(command, 0);
    const size_t length = std::strlen(url);
    // Text in single quotes is a literal, all else an id to bind. For 'abc' the length is 5, so
    // three characters from the second one on give abc. The length test keeps a lone quote from
    // passing as both its opening and its closing mark, which would make length - 2 wrap round;
    // two quotes alone give an empty literal.
    if (length >= 2 && url[0] == '\'' && url[length - 1] == '\'')
    {
        const std::string literal(url + 1, length - 2);
        DataModel::Objects::CConstCaptureString* text =
            new DataModel::Objects::CConstCaptureString(literal.c_str());
        // The literal is made here and has no element of its own, so the model is given it to
        // destroy. It can be connected at once, as it needs no lookup by id.
        m_Model->Own(
            new CoreUtilities::TDestroyAdapter<DataModel::Objects::CConstCaptureString>(text));
        command->Connect(*text);
    }
    else
    {
        BindObject<TConnectByRefCommand, TIConstCaptureString>(
            url, *command, &COpenUrlFunctionWrapperCommand::Connect, *command);
    }
    DataModel::Objects::CAction* action = new DataModel::Objects::CAction(command, true);
    m_Model->AddAction(id, action, 1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// COLLECTION and FOREACH.

bool CSkinModelFactory::ReadWholeNumberAttribute(const IConstNamedAttributes& attributes,
                                                 const char* name, int& value)
{
    // A missing attribute is no error: value keeps the default that the caller put in it, as it
    // also does after a failed parse.
    const char* text = attributes.GetValue(name);
    if (text == nullptr)
    {
        return true;
    }
    // A number beyond the int range gives its nearest end; the collection's range cuts it.
    int64_t parsed = 0;
    if (ReadWholeNumber(text, parsed))
    {
        // The clamp runs in 64 bits before the cast, so 3000000000 becomes 2147483647 instead of
        // wrapping to a negative int.
        value =
            static_cast<int>(std::min<int64_t>(std::max<int64_t>(parsed, INT32_MIN), INT32_MAX));
        return true;
    }
    // The line and the collection: an item's collection is found by both.
    Core::CCharString message;
    message.Format("Line %d: %s '", m_Parser != nullptr ? m_Parser->GetCurrentLineNumber() : 0,
                   m_Parser != nullptr ? m_Parser->GetCurrentElementName() : "");
    AppendQuotedValue(message, attributes.GetValue("id"));
    Core::CCharString rest;
    rest.Format("': %s '", name);
    message.AppendString(rest);
    AppendQuotedValue(message, text);
    message.Append("' is not a whole number.");
    AddMessage(IMessageLog::kError, message.GetString());
    return false;
}

// Creates the collection and leaves it pending until its end handler turns the recorded children
// into an item factory. The initial count is only queued here, because the collection has no
// factory yet.
bool CSkinModelFactory::OnCollectionBegin(const IConstNamedAttributes& attributes)
{
    // Recording starts ahead of the id check, so it is already running when a missing id fails the
    // element.
    m_Parser->StartContentRecording(nullptr);
    const char* id = attributes.GetValue("id");
    if (id == nullptr)
    {
        AddMessage(IMessageLog::kError, "Cannot create collection, id field is empty.");
        return false;
    }
    CSkinCollection* collection = new CSkinCollection(id);
    m_PendingCollection = collection;
    m_PendingForEach = nullptr;
    if (const char* itemName = attributes.GetValue("item_name"))
    {
        collection->SetItemAttributeName(itemName);
    }
    // An empty id is allowed, unlike a missing one: the collection is then not registered under a
    // name, and the model just owns it through the adapter.
    if (id[0] != '\0')
    {
        m_Model->AddCollection(id, collection, 1);
    }
    else
    {
        m_Model->Own(new CoreUtilities::TDestroyAdapter<CSkinCollection>(collection));
    }
    // A count that is not a whole number keeps its default and fails the element.
    int count = 0;
    int minCount = 0;
    int maxCount = 2147483647;
    // Each later read stands to the left of && so that it runs even after an earlier one failed; a
    // bad count and a bad max_count thus both get their message.
    bool numbers = ReadWholeNumberAttribute(attributes, "count", count);
    numbers = ReadWholeNumberAttribute(attributes, "min_count", minCount) && numbers;
    numbers = ReadWholeNumberAttribute(attributes, "max_count", maxCount) && numbers;
    // Every later write of the count (a restored state too) stays in the element's range.
    collection->SetCountRange(minCount, maxCount);
    // The lower bound is applied first and the upper one last: with min_count 2 and max_count 8, a
    // missing count becomes 2 and a count of 20 becomes 8. If the bounds cross, max_count decides.
    if (count < minCount)
    {
        count = minCount;
    }
    if (count > maxCount)
    {
        count = maxCount;
    }
    const std::string name = std::string(id) + ".count";
    const bool result =
        AddPropertyParam(*m_Model, *m_Exposure, name.c_str(),
                         MakeCountParam(*collection, &collection->GetCountChangedEvent(),
                                        name.c_str(), minCount, maxCount, count));
    DeclareObjectFlags(id, attributes);
    AddCountCommand(new CSetCountCommand(collection, count));
    return result && numbers;
}

bool CSkinModelFactory::OnForEachBegin(const IConstNamedAttributes& attributes)
{
    m_Parser->StartContentRecording(nullptr);
    const char* sources = attributes.GetValue("collection_id");
    if (sources == nullptr)
    {
        AddMessage(IMessageLog::kError,
                   "Cannot create \"foreach\" collection, collection_id field is empty.");
        return false;
    }
    const char* idText = attributes.GetValue("id");
    const std::string id = idText != nullptr ? idText : "";
    CForEachSkinCollection* collection = new CForEachSkinCollection(id.c_str());
    m_PendingForEach = collection;
    m_PendingCollection = nullptr;
    if (const char* itemName = attributes.GetValue("item_name"))
    {
        collection->SetItemAttributeName(itemName);
    }
    if (!id.empty())
    {
        m_Model->AddConstCollection(id.c_str(), collection, 1);
    }
    else
    {
        m_Model->AddDisconnectable(collection, 1);
    }
    const std::string name = id + ".count";
    // The count of a foreach is a const param, with no range and no queued command. It starts from
    // the collection's count before a source is bound and is given the count-changed event for
    // later changes.
    const bool result =
        AddConstPropertyParam(*m_Model, *m_Exposure, name.c_str(),
                              MakeConstCountParam(*collection, &collection->GetCountChangedEvent(),
                                                  name.c_str(), collection->GetCount()));
    for (const std::string& piece : SplitList(sources))
    {
        BindForEachSource(piece.c_str(), *collection);
    }
    return result;
}

// Queues AddSourceCollection for one id as a pre-link binding, with a linker that finds the
// source's link by the same id. The lambda holds its own copy of the text because id points into a
// string of the caller's loop, which may be gone when the linker runs.
void CSkinModelFactory::BindForEachSource(const char* id, CForEachSkinCollection& collection)
{
    // The source's link exists once the source is added: asked for after the bind.
    const std::string source(id != nullptr ? id : "");
    CForEachSkinCollection* forEach = &collection;
    QueueBinding(
        new TConnectByRefWithIdCommand<CForEachSkinCollection, DataModel::IConstCollection>(
            *m_LookupDictionary, forEach, &CForEachSkinCollection::AddSourceCollection, id),
        true, id, [forEach, source] { return forEach->GetSourceLink(source.c_str()); }, true);
}

// Closes the recording and wraps its content in a new factory that the caller must hand on or
// delete; null means there was no content.
ISkinCollectionItemFactory* CSkinModelFactory::EndRecordedContent()
{
    IParsedTemplate* content = m_Parser->EndContentRecording(nullptr);
    if (content == nullptr)
    {
        return nullptr;
    }
    ISkinModel& owner = m_ParentModel != nullptr ? *m_ParentModel : *m_Model;
    return new CSkinModelCollectionItemFactory(owner, content, m_Parser->GetPublicState());
}

bool CSkinModelFactory::OnCollectionEnd()
{
    ISkinCollectionItemFactory* factory = EndRecordedContent();
    if (factory == nullptr)
    {
        // No content: the collection keeps no factory and builds nothing.
        m_PendingCollection = nullptr;
        return true;
    }
    return FinishCollection(factory);
}

bool CSkinModelFactory::OnForEachEnd()
{
    ISkinCollectionItemFactory* factory = EndRecordedContent();
    if (factory == nullptr)
    {
        m_PendingForEach = nullptr;
        return true;
    }
    return FinishForEach(factory);
}

bool CSkinModelFactory::FinishCollection(ISkinCollectionItemFactory* factory)
{
    // Nothing is pending if the begin handler failed before it made a collection. The factory
    // still belongs to this method then and has to be deleted here, or it would leak.
    if (m_PendingCollection == nullptr)
    {
        delete factory;
        return true;
    }
    CSkinCollection* collection = m_PendingCollection;
    m_PendingCollection = nullptr;
    collection->SetItemFactory(factory);
    return true;
}

bool CSkinModelFactory::FinishForEach(ISkinCollectionItemFactory* factory)
{
    if (m_PendingForEach == nullptr)
    {
        delete factory;
        return true;
    }
    CForEachSkinCollection* collection = m_PendingForEach;
    m_PendingForEach = nullptr;
    collection->SetItemFactory(factory);
    return true;
}

} // namespace SkinEngine
} // namespace Zephal
