// The attribute readers of parameter viewers and controls, and the derived parameters through
// which a widget's zoom, offset, positions, orientation, position and pushed state are offered
// to the skin model under "<id>.<prefix><property>".
//
// Every setting a reader knows is set on every call (an absent attribute gives the default), so
// a widget configured twice ends up as its last element says; only "positions_count" is left
// alone when absent (or -1), so that a widget keeps the count it set up itself. Derived
// parameters are made only when the element has an id and the skin uses the name; a name the
// model refuses (taken) makes the reader answer false, the other settings still apply.
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/DataModel/Controls/CurveViewer.h"
#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/SkinEngine/PropertyParams.h"

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;
using DataModel::Objects::CEnumToText;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

Core::CCharString CSkinUIElementsHandler::Prefixed(const char* prefix, const char* name)
{
    Core::CCharString full(prefix != nullptr ? prefix : "");
    full.Append(name);
    return full;
}

// ---------------------------------------------------------------------------------------------
// Derived parameters

bool CSkinUIElementsHandler::GetDerivedName(const IConstNamedAttributes& attributes,
                                            const char* prefix, const char* property,
                                            Core::CCharString& name, int& mask)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr || id[0] == '\0')
    {
        return false;
    }
    name = id;
    name.Append(".");
    if (prefix != nullptr)
    {
        name.Append(prefix);
    }
    name.Append(property);
    mask = m_ModelFactory.GetExposure().GetParamExposure(name.GetString());
    return mask != 0;
}

bool CSkinUIElementsHandler::AddDerivedParam(const char* name, int mask,
                                             TICaptureParamWrapper* param)
{
    // The model owns the wrapper from here on, also when it refuses the name.
    return m_SkinData->GetModel().AddParam(name, param, mask, 1);
}

bool CSkinUIElementsHandler::AddConstDerivedParam(const char* name, int mask,
                                                  TIConstCaptureParamWrapper* param)
{
    return m_SkinData->GetModel().AddConstParam(name, param, mask, 1);
}

void CSkinUIElementsHandler::FillDerivedInfo(CParamInfo& info, const char* name, int type,
                                             float min, float max,
                                             DataModel::Objects::IParamValueToText* texts,
                                             float defaultValue)
{
    // Built aside and copied in (the copy clones the texts), so the record changes once.
    CParamInfo temporary(IConstParamInfo::kReal, 0.0f, 0.0f, 0.0f, "", "", "");
    temporary.SetName(name != nullptr ? name : "");
    temporary.SetMin(min);
    temporary.SetMax(max);
    if (texts != nullptr)
    {
        temporary.SetValueToText(texts, true);
    }
    temporary.SetDefault(defaultValue);
    temporary.SetType(type);
    info.CopyFrom(temporary);
}

// ---------------------------------------------------------------------------------------------
// Viewer configuration

bool CSkinUIElementsHandler::ReadParamViewerOptions(const IConstNamedAttributes& attributes,
                                                    DataModel::Controls::IParamViewerConfig& config,
                                                    const char* prefix)
{
    typedef DataModel::Controls::IParamViewerConfig Config;
    const int positions = Containers::GetIntAttribute(
        attributes, Prefixed(prefix, "positions_count").GetString(), -1);
    if (positions != -1)
    {
        config.SetPositionsCount(positions);
    }
    config.SetResponseCurve(
        ParseResponseCurve(attributes, Prefixed(prefix, "response_curve").GetString()));
    bool ok = m_ModelFactory.AddReverseParam(config, attributes, prefix);
    config.SetZoom(
        Containers::GetFloatAttribute(attributes, Prefixed(prefix, "zoom").GetString(), 1.0f));
    config.SetOffset(
        Containers::GetFloatAttribute(attributes, Prefixed(prefix, "offset").GetString(), 0.0f));
    config.SetZoomPositions(!Containers::IsAttributeEqual(
        attributes, Prefixed(prefix, "zoom_positions").GetString(), "false"));
    config.SetLogScale(
        Containers::IsAttributeEqual(attributes, Prefixed(prefix, "scale").GetString(), "log"));

    Core::CCharString name;
    int mask = 0;
    if (GetDerivedName(attributes, prefix, "positions_count", name, mask))
    {
        TPropertyParam<Config, int>* param = new TPropertyParam<Config, int>(
            &config, &Config::GetPositionsCount, &Config::SetPositionsCount, nullptr, nullptr,
            nullptr, nullptr, nullptr);
        FillDerivedInfo(param->GetInfo(), name.GetString(), IConstParamInfo::kInteger, 0.0f, 1.0f,
                        nullptr, static_cast<float>(config.GetPositionsCount()));
        ok = AddDerivedParam(name.GetString(), mask, param) && ok;
    }
    const float maxZoom =
        Containers::GetFloatAttribute(attributes, Prefixed(prefix, "max_zoom").GetString(), 10.0f);
    if (GetDerivedName(attributes, prefix, "zoom", name, mask))
    {
        TPropertyParam<Config, float>* param = new TPropertyParam<Config, float>(
            &config, &Config::GetZoom, &Config::SetZoom, nullptr, nullptr,
            ObjectEvent(config.GetZoomChangedEvent()), nullptr, nullptr);
        FillDerivedInfo(param->GetInfo(), name.GetString(), IConstParamInfo::kReal, 1.0f, maxZoom,
                        nullptr, config.GetZoom());
        ok = AddDerivedParam(name.GetString(), mask, param) && ok;
    }
    if (GetDerivedName(attributes, prefix, "offset", name, mask))
    {
        TPropertyParam<Config, float>* param = new TPropertyParam<Config, float>(
            &config, &Config::GetOffset, &Config::SetOffset, nullptr, nullptr,
            ObjectEvent(config.GetOffsetChangedEvent()), nullptr, nullptr);
        FillDerivedInfo(param->GetInfo(), name.GetString(), IConstParamInfo::kReal, 0.0f, 1.0f,
                        nullptr, config.GetOffset());
        ok = AddDerivedParam(name.GetString(), mask, param) && ok;
    }
    return ok;
}

bool CSkinUIElementsHandler::ReadCurveViewerOptions(const IConstNamedAttributes& attributes,
                                                    DataModel::Controls::ICurveViewer& viewer,
                                                    const char* prefix)
{
    typedef DataModel::Controls::ICurveViewer Viewer;
    bool ok =
        ReadParamViewerOptions(attributes, viewer.GetXConfig(), Prefixed(prefix, "x_").GetString());
    ok = ReadParamViewerOptions(attributes, viewer.GetYConfig(),
                                Prefixed(prefix, "y_").GetString()) &&
         ok;
    // Both curves of an XY element follow the one unprefixed "orientation".
    viewer.SetVertical(Containers::IsAttributeEqual(attributes, "orientation", "vertical"));
    Core::CCharString name;
    int mask = 0;
    if (GetDerivedName(attributes, prefix, "orientation", name, mask))
    {
        TPropertyParam<Viewer, bool>* param =
            new TPropertyParam<Viewer, bool>(&viewer, &Viewer::IsVertical, &Viewer::SetVertical,
                                             nullptr, nullptr, nullptr, nullptr, nullptr);
        FillDerivedInfo(param->GetInfo(), name.GetString(), IConstParamInfo::kBoolean, 0.0f, 1.0f,
                        new CEnumToText("horizontal;vertical", 0),
                        viewer.IsVertical() ? 1.0f : 0.0f);
        ok = AddDerivedParam(name.GetString(), mask, param) && ok;
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Controls

bool CSkinUIElementsHandler::ReadParamControlOptions(const IConstNamedAttributes& attributes,
                                                     DataModel::Controls::CParamControl& control,
                                                     const char* prefix)
{
    bool ok = ReadParamViewerOptions(attributes, control, prefix);
    // The control keeps the ratio at 1 or more.
    control.SetFineRatio(
        Containers::GetIntAttribute(attributes, Prefixed(prefix, "fine_ratio").GetString(), 10));
    ok = ExposeControlValue(attributes, control, prefix) && ok;
    m_SkinData->AddCaptureSource(&control);
    return ok;
}

bool CSkinUIElementsHandler::ExposeControlValue(const IConstNamedAttributes& attributes,
                                                DataModel::Controls::CParamControl& control,
                                                const char* prefix)
{
    typedef DataModel::Controls::CParamControl Control;
    Core::CCharString name;
    int mask = 0;
    if (!GetDerivedName(attributes, prefix, "value", name, mask))
    {
        return true;
    }
    // Written from the model, the position moves the widget and its parameter as a drag does.
    Core::IConstCapture& capture = control.GetParamCapture();
    TPropertyParam<Control, float>* param = new TPropertyParam<Control, float>(
        &control, &DataModel::Controls::CBaseParamViewer::GetPosition, &Control::SetPosition,
        &Control::BeginPositionCapture, &Control::EndPositionCapture,
        ObjectEvent(control.GetPositionChangedEvent()), ObjectEvent(capture.GetBeginCaptureEvent()),
        ObjectEvent(capture.GetEndCaptureEvent()));
    FillDerivedInfo(param->GetInfo(), name.GetString(), IConstParamInfo::kInteger, 0.0f, 1.0f,
                    nullptr, control.GetPosition());
    return AddDerivedParam(name.GetString(), mask, param);
}

bool CSkinUIElementsHandler::ExposePushedState(const IConstNamedAttributes& attributes,
                                               DataModel::GUIWidgets::CPushableWidgetState& state)
{
    typedef DataModel::GUIWidgets::CPushableWidgetState State;
    Core::CCharString name;
    int mask = 0;
    if (!GetDerivedName(attributes, nullptr, "pushed", name, mask))
    {
        return true;
    }
    // Published read-only: the model may read the pushed state but never press the widget. The
    // binding itself writes through SetPushed, like every binding of the state.
    TPropertyParam<State, bool>* param = new TPropertyParam<State, bool>(
        &state, &State::IsPushed, &State::SetPushed, nullptr, nullptr,
        ObjectEvent(state.GetValueChangedEvent()), nullptr, nullptr);
    FillDerivedInfo(param->GetInfo(), "Pushed", IConstParamInfo::kBoolean, 0.0f, 2.0f,
                    new CEnumToText("up;down", 0), static_cast<float>(state.GetValue()));
    return AddConstDerivedParam(name.GetString(), mask, param);
}

} // namespace SkinEngine
} // namespace Zephal
