// Connection by identifier: the binders that queue a widget's connection to the model object
// its element names, and put the widget back on the model's fallback object at unload.
//
// A widget is built on the model's fallback object of its kind, so it is usable at once; the
// named object may be declared anywhere in the skin, even after the widget, so the connection
// waits for the model factory's link step (TConnectByRefCommand over FindDynamicObject, which
// reports unknown identifiers and objects of the wrong kind). Identifiers are looked up in the
// factory's lookup dictionary: the parent skin's objects for a collection item. Each binding
// goes through the factory's BindObjectWithFallback, so the model that holds the object knows
// the widget holds it: when the object goes with its collection item (another collection's,
// the widget's own collection's, at the load, while the editor runs or at the close), the
// widget is put back on its fallback object first.
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/DataModel/Controls/ParamViewerConfig.h"
#include "Zephal/DataModel/ReconnectCommand.h"
#include "Zephal/SkinEngine/ConnectCommand.h"

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;

namespace
{

// The attribute value that names the object, or null after the warning that the element lacks
// it. An empty value is kept: it is queued and fails its lookup like any unknown identifier.
const char* ReadBindingId(const IConstNamedAttributes& attributes, const char* name,
                          CSkinParser* parser, CoreUtilities::CMemMessageLog* log)
{
    const char* id = attributes.GetValue(name);
    if (id == nullptr && log != nullptr)
    {
        Core::CCharString message(parser != nullptr ? parser->GetCurrentElementName() : "");
        message.Append(": missing '");
        message.Append(name);
        message.Append("' attribute, the widget stays on its fallback object.");
        log->AddMessage(Core::IMessageLog::kWarning, message.GetString(), 0);
    }
    return id;
}

} // namespace

// The shared steps of the binders over a TIConnect target.
template <class I>
static void BindConnect(CSkinUIElementsHandler& handler, Core::TIConnect<I>& target,
                        const IConstNamedAttributes& attributes, const char* name, I& fallback)
{
    const char* id = ReadBindingId(attributes, name, handler.GetParser(), handler.GetMessageLog());
    if (id == nullptr)
    {
        return;
    }
    handler.GetModelFactory().BindObjectWithFallback<TConnectByRefCommand, I>(
        id, target, &Core::TIConnect<I>::Connect, fallback);
    handler.GetSkinData().AddUnloadCommand(DataModel::NewReconnectCommand<I>(target, fallback));
}

void CSkinUIElementsHandler::BindParamId(Core::TIConnect<TICaptureParam>& target,
                                         const IConstNamedAttributes& attributes,
                                         const char* prefix)
{
    BindConnect<TICaptureParam>(*this, target, attributes, Prefixed(prefix, "param_id").GetString(),
                                m_SkinData->GetModel().GetFallbackParam());
}

void CSkinUIElementsHandler::BindConstParamId(Core::TIConnect<TIConstCaptureParam>& target,
                                              const IConstNamedAttributes& attributes)
{
    BindConnect<TIConstCaptureParam>(*this, target, attributes, "param_id",
                                     m_SkinData->GetModel().GetFallbackParam());
}

void CSkinUIElementsHandler::BindParamInfoId(DataModel::Controls::CParamViewerConfig& target,
                                             const IConstNamedAttributes& attributes,
                                             const char* prefix)
{
    typedef DataModel::Objects::IConstParamInfo Info;
    const Core::CCharString name = Prefixed(prefix, "param_info_id");
    const char* id = ReadBindingId(attributes, name.GetString(), m_Parser, m_Log);
    if (id == nullptr)
    {
        return;
    }
    Info& fallback = m_SkinData->GetModel().GetFallbackParam().GetInfo();
    m_ModelFactory.BindObjectWithFallback<TConnectByRefCommand, Info>(
        id, target, &DataModel::Controls::CParamViewerConfig::SetParamInfo, fallback);
    m_SkinData->AddUnloadCommand(
        DataModel::NewDeferredCall<DataModel::Controls::CParamViewerConfig, const Info>(
            target, &DataModel::Controls::CParamViewerConfig::SetParamInfo, fallback));
}

void CSkinUIElementsHandler::BindStringId(Core::TIConnect<TICaptureString>& target,
                                          const IConstNamedAttributes& attributes,
                                          const char* prefix)
{
    BindConnect<TICaptureString>(*this, target, attributes,
                                 Prefixed(prefix, "string_id").GetString(),
                                 m_SkinData->GetModel().GetFallbackString());
}

void CSkinUIElementsHandler::BindConstStringId(Core::TIConnect<TIConstCaptureString>& target,
                                               const IConstNamedAttributes& attributes,
                                               const char* prefix)
{
    BindConnect<TIConstCaptureString>(*this, target, attributes,
                                      Prefixed(prefix, "string_id").GetString(),
                                      m_SkinData->GetModel().GetFallbackString());
}

void CSkinUIElementsHandler::BindCurveId(Core::TIConnect<TIConstCaptureCurve>& target,
                                         const IConstNamedAttributes& attributes,
                                         const char* prefix)
{
    BindConnect<TIConstCaptureCurve>(*this, target, attributes,
                                     Prefixed(prefix, "curve_id").GetString(),
                                     m_SkinData->GetModel().GetFallbackCurve());
}

void CSkinUIElementsHandler::BindSurfaceId(Core::TIConnect<TIConstCaptureSurface>& target,
                                           const IConstNamedAttributes& attributes)
{
    BindConnect<TIConstCaptureSurface>(*this, target, attributes, "surface_id",
                                       m_SkinData->GetModel().GetFallbackSurface());
}

void CSkinUIElementsHandler::BindActionId(Core::TIConnect<DataModel::Objects::IConstAction>& target,
                                          const IConstNamedAttributes& attributes)
{
    // "action" wins when the element has both.
    const char* name = attributes.GetValue("action") != nullptr ? "action" : "action_id";
    BindConnect<DataModel::Objects::IConstAction>(*this, target, attributes, name,
                                                  m_SkinData->GetModel().GetFallbackAction());
}

} // namespace SkinEngine
} // namespace Zephal
