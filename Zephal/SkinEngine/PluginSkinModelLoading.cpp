/*
 * Fills an existing skin model from a file, optionally together with plug-in objects and the
 * exposed objects of a second model. The joined objects enter the model before the parse, so that
 * the file's elements can refer to them by name. Parser and factory live only for one load, while
 * the model and the log belong to the caller.
 */
#include "Zephal/SkinEngine/PluginSkinModelLoading.h"

#include "Zephal/SkinEngine/PluginSkinObjects.h"
#include "Zephal/SkinEngine/SkinModelFactory.h"
#include "Zephal/SkinEngine/SkinParser.h"

#include <memory>
#include <string>

namespace Zephal
{
namespace SkinEngine
{

bool LoadPluginSkinModel(const char* fileName, ISkinModel& model,
                         const Audio::Plugin::IPluginGUIConnections& connections,
                         CoreUtilities::CMemMessageLog& log, Core::ICommand* listener1,
                         Core::ICommand* listener2, ISkinModel* secondModel)
{
    // Declared before the factory, which is given its address, so that the parser is destroyed
    // after it.
    CSkinParser parser(&log);
    CSkinModelFactory factory(&log, &parser, &model);
    SetPluginSkinDefines(connections, factory.GetDefines());
    if (!factory.PreParse(fileName))
        return false;
    // The factory's filter is the model's own and now holds what the file uses.
    ExposePluginObjects(connections, model, &factory.GetExposure(), listener1, listener2, nullptr,
                        nullptr);
    // Merging follows the exposure, so on a name clash the plug-in's object keeps the name. The
    // result is not looked at: a refused name does not stop the load.
    if (secondModel != nullptr)
        MergeModelObjects(model, *secondModel, &factory.GetExposure());
    return factory.Parse(fileName, true);
}

bool LoadSkinModelFile(const char* fileName, ISkinModel& model, CoreUtilities::CMemMessageLog& log)
{
    CSkinParser parser(&log);
    CSkinModelFactory factory(&log, &parser, &model);
    return factory.Parse(fileName, true);
}

bool MergeModelObjects(ISkinModel& model, ISkinModel& source, const ISkinModelExposure* filter)
{
    bool result = true;
    ForEachExposedObject(source,
                         [&](const std::string& name, Runtime::IDynamicObject& object)
                         {
                             if (filter != nullptr && filter->GetCurveExposure(name.c_str()) == 0)
                                 return;
                             // Add stands before && so that it runs even after an earlier refusal;
                             // with the operands swapped, the first false would skip all later
                             // objects. Ownership 0 leaves the object with the source when the
                             // name is refused as well.
                             result = model.GetAllObjects().Add(name.c_str(), &object, 0) && result;
                         });
    return result;
}

void ForEachExposedObject(
    ISkinModel& source,
    const std::function<void(const std::string& name, Runtime::IDynamicObject& object)>& visit)
{
    ISkinDynamicObjectsDictionary& exposed = source.GetExposedObjects();
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(exposed.NewIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(exposed.NewNamesIterator());
    const char* sourceName = source.GetName();
    std::string prefix = sourceName != nullptr ? sourceName : "";
    if (!prefix.empty())
        prefix += ".";
    // Both iterators must advance together to pair each name with its object, and visit must not
    // change the exposed dictionary they walk.
    for (objects->First(), names->First(); !objects->IsDone() && !names->IsDone();
         objects->Next(), names->Next())
    {
        // For a source named "B", the id "gain" is visited as "B.gain". The string is a temporary,
        // so a visitor that keeps the name must copy it.
        visit(prefix + names->Get(), objects->Get());
    }
}

} // namespace SkinEngine
} // namespace Zephal
