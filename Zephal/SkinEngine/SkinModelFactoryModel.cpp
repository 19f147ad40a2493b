// The MODEL element: the begin step (refresh times, model name, "alive") and the build
// pipeline of its end.

#include "Zephal/SkinEngine/SkinModelFactory.h"

#include "Zephal/Core/RefreshTime.h"
#include "Zephal/DataModel/ConstCaptureValueWrapper.h"
#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/SkinEngine/PropertyParams.h"

#include <string>

namespace Zephal
{
namespace SkinEngine
{

using Containers::IConstNamedAttributes;
using Core::IMessageLog;

namespace
{
// "alive": the model's running state as a read-only boolean param.
typedef DataModel::TConstCaptureValueWrapper<
    Core::IConstEnable, DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo, bool,
    Core::CEventProvider>
    CModelAliveParam;

} // namespace

// Only the objects the model holds at this moment get a refresh time; those added afterwards are
// not reached by this walk.
bool CSkinModelFactory::OnModelBegin(const IConstNamedAttributes& attributes)
{
    const int modelRefreshTime = Containers::GetIntAttribute(attributes, "refresh_time_ms", -1);

    ISkinDynamicObjectsDictionary& objects = m_Model->GetAllObjects();
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.NewNamesIterator());
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> entries(objects.NewIterator());
    // Names and entries come from two iterators stepped together, so a name fits its entry only
    // while both walk the dictionary in the same order.
    for (names->First(), entries->First(); !names->IsDone() && !entries->IsDone();
         names->Next(), entries->Next())
    {
        Core::IRefreshTime* refresh = Runtime::GetObjectAs<Core::IRefreshTime>(
            entries->Get(), Runtime::InterfaceIds::kIRefreshTime);
        if (refresh == nullptr)
        {
            continue;
        }
        // An object's own time wins over the model's. With refresh_time_ms 50 and lfo_refresh_time
        // 20, the object lfo gets 20 and the others that have a refresh time get 50; with neither
        // attribute an object keeps what it had.
        const std::string attribute = std::string(names->Get()) + "_refresh_time";
        const int own = Containers::GetIntAttribute(attributes, attribute.c_str(), -1);
        if (own != -1)
        {
            refresh->SetRefreshTime(own);
        }
        else if (modelRefreshTime != -1)
        {
            refresh->SetRefreshTime(modelRefreshTime);
        }
    }

    m_Model->SetName(attributes.GetValue("id"));

    // Only a model without a parent gets this param. The exposure mask merely decides whether it
    // exists; it is registered with a fixed 7, not with the mask.
    if (m_ParentModel == nullptr && m_Exposure->GetParamExposure("alive") != 0)
    {
        DataModel::Objects::CParamInfo info;
        info.SetName("alive");
        info.SetType(DataModel::Objects::IConstParamInfo::kBoolean);
        info.SetMin(0.0f);
        info.SetMax(1.0f);
        info.SetDefault(0.0f);
        info.SetValueToText(new DataModel::Objects::CEnumToText("asleep;alive", 0), true);
        // The value comes from the model's IsEnabled and its enable-changed event, so the param
        // follows the Enable(true) at the close of OnModelEnd.
        Core::IConstEnable& enable = *m_Model;
        CModelAliveParam* alive =
            new CModelAliveParam(&enable, &Core::IConstEnable::IsEnabled,
                                 ObjectEvent(m_Model->GetEnableChangedEvent()), nullptr, nullptr);
        // info is a local that ends with this block, so the wrapper's own record is filled by
        // copy, before the param is registered.
        alive->GetInfo().CopyFrom(info);
        m_Model->AddConstParam("alive", static_cast<TIConstCaptureParamWrapper*>(alive), 7, 1);
    }
    return true;
}

// The order matters: pre-link work comes before the counts, the counts before the links, and the
// links before the model runs. A failure does not stop the sequence; it only turns the returned
// value false, and problems in the count, persistence and exposure steps do not change that value.
bool CSkinModelFactory::OnModelEnd()
{
    bool result = true;

    // A child model's objects become visible to lookups in the parent's dictionary.
    if (m_ParentModel != nullptr)
    {
        ISkinDynamicObjectsDictionary& objects = m_Model->GetAllObjects();
        ISkinDynamicObjectsDictionary& parent = m_ParentModel->GetAllObjects();
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
            objects.NewNamesIterator());
        std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> entries(
            objects.NewIterator());
        for (names->First(), entries->First(); !names->IsDone() && !entries->IsDone();
             names->Next(), entries->Next())
        {
            // Add stands left of &&, so the remaining names are still added after one has been
            // refused.
            result = parent.Add(names->Get(), &entries->Get(), 0) && result;
        }
    }

    AddMessage(IMessageLog::kInformation, "Pre-Linking objects (managing dynamic collections)...");
    {
        // Moved out first: a command may queue more work, which runs in a later build.
        auto commands = std::move(m_PreLinkCommands);
        m_PreLinkCommands.clear();
        for (auto& command : commands)
        {
            result = command->Execute() && result;
            command.reset();
        }
    }

    AddMessage(IMessageLog::kInformation, "Setting up collections count...");
    {
        auto commands = std::move(m_CountCommands);
        m_CountCommands.clear();
        for (auto& command : commands)
        {
            command->Execute();
            command.reset();
        }
    }

    AddMessage(IMessageLog::kInformation, "Linking objects...");
    {
        // The list is taken only now, so link commands queued by the two steps above still run in
        // this build.
        auto commands = std::move(m_LinkCommands);
        m_LinkCommands.clear();
        for (auto& command : commands)
        {
            result = command->Execute() && result;
            command.reset();
        }
    }

    AddMessage(IMessageLog::kInformation, "Storing objects information...");
    if (m_PersistentIds.GetLength() > 0)
    {
        for (const std::string& id : SplitList(m_PersistentIds.GetString()))
        {
            // An object of a child model has to be persistent in both models. The parent can be
            // asked for it by the same identifier because the first step added it to the parent's
            // dictionary. If either model refuses, one warning is logged.
            bool made = m_Model->MakePersistent(id.c_str(), true);
            if (made && m_ParentModel != nullptr)
            {
                made = m_ParentModel->MakePersistent(id.c_str(), true);
            }
            if (!made)
            {
                AddMessage(IMessageLog::kWarning,
                           (id + ": cannot make object persistent (already persistent or unknown "
                                 "object).")
                               .c_str());
            }
        }
    }
    if (m_ExposedIds.GetLength() > 0)
    {
        for (const std::string& id : SplitList(m_ExposedIds.GetString()))
        {
            if (!m_Model->Expose(id.c_str()))
            {
                AddMessage(
                    IMessageLog::kWarning,
                    (id + ": cannot expose object (already exposed or unknown object).").c_str());
            }
        }
    }

    AddMessage(IMessageLog::kInformation, "Cleaning...");
    Clean();

    // Enabled last, so that the model starts with its links in place. This happens after failed
    // steps too; the caller learns of them from the result.
    m_Model->Enable(true);
    return result;
}

} // namespace SkinEngine
} // namespace Zephal
