#pragma once
// Loading model files into an existing skin model, and joining models of one thread.
//
// LoadPluginSkinModel: the plug-in's defines (PluginSkinObjects.h) go to both passes; the
// pre-parse learns which identifiers the file uses; exactly those plug-in objects are exposed
// (listeners 1 and 2 of ExposePluginObjects; 3 and 4 stay unused); a second model's exposed
// objects are merged under its name; then the parse builds the file's own elements. A failed
// pre-parse answers false before anything is exposed. A failed parse answers false and leaves
// what was entered in the model: the caller drops a model whose log holds an error.
//
// LoadSkinModelFile: a model file alone (no plug-in defines, objects or second model).
//
// MergeModelObjects: each exposed object of the source is entered, without ownership, into
// the target's all-objects dictionary under "<source name>.<id>" (the bare id when the source
// has no name), when there is no filter or the filter's curve exposure of that name is not 0
// (the name itself, ".x_info" or ".y_info" used). A name already taken is refused (the
// dictionary logs the duplicate) and the result is false; the others are still merged. The
// merged objects stay the source's: the source must outlive the target's use of them.
//
// ForEachExposedObject: the walk MergeModelObjects makes, for other joiners of models.
//
// Messages go to the given log (levels: 0 error, 1 warning, 2 information).
//
// Threads: everything runs on the calling thread, which must be the thread of the model's
// timer provider; MergeModelObjects needs both models on that thread.

#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/Core/Command.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/SkinModel.h"

#include <functional>
#include <string>

namespace Zephal
{
namespace SkinEngine
{

bool LoadPluginSkinModel(const char* fileName, ISkinModel& model,
                         const Audio::Plugin::IPluginGUIConnections& connections,
                         CoreUtilities::CMemMessageLog& log, Core::ICommand* listener1,
                         Core::ICommand* listener2, ISkinModel* secondModel);

bool LoadSkinModelFile(const char* fileName, ISkinModel& model, CoreUtilities::CMemMessageLog& log);

bool MergeModelObjects(ISkinModel& model, ISkinModel& source, const ISkinModelExposure* filter);

// Calls visit(name, object) for each exposed object of source, in the dictionary's order, with
// the name it takes in another model: "<source name>.<id>" (the bare id when the source has no
// name). Runs on the source's thread.
void ForEachExposedObject(
    ISkinModel& source,
    const std::function<void(const std::string& name, Runtime::IDynamicObject& object)>& visit);

} // namespace SkinEngine
} // namespace Zephal
