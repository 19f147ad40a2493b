// The attributes every widget element shares and the placement of a widget in the skin: a
// light widget inside the current light host, or a native widget (an adapter around the light
// widget) when there is no light host, light mode is off or the element asks for a system
// widget. Also the small readers shared by several element families (edit boxes, meters, line
// and 3D draw styles).
//
// Opacity: a real, or a percentage when the text holds a "%"; NaN reads as the default (1, or
// 100 %) and everything else, infinities included, is clamped to 0..1.
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/DataModel/Controls/ParamViewer.h"
#include "Zephal/GUI/Cursor.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/Widget.h"
#include "Zephal/GUI/Widgets/TextEditBoxBase.h"
#include "Zephal/Graphics/ColorAttribute.h"
#include "Zephal/SkinEngine/PropertyParams.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;
using DataModel::Objects::IConstParamInfo;

// The rows both kinds of widget share, in the order of the attribute table; native-only steps
// run where the table puts them (between "auto_focus" and "enabled").
template <class Widget, class NativeSteps, class LightSteps>
static bool ApplyCommonOptions(CSkinUIElementsHandler& handler, Widget& widget,
                               const IConstNamedAttributes& attributes, NativeSteps native,
                               LightSteps light)
{
    std::unique_ptr<GUI::ICursor> cursor(handler.ReadCursor(attributes));
    if (cursor)
    {
        widget.SetCursor(cursor.get()); // the widget keeps its own copy
    }
    if (attributes.GetValue("visible") != nullptr)
    {
        widget.Show(!Containers::IsAttributeEqual(attributes, "visible", "false"));
    }
    if (attributes.GetValue("auto_focus") != nullptr)
    {
        widget.SetAutoFocus(!Containers::IsAttributeEqual(attributes, "auto_focus", "false"));
    }
    native();
    // Its own derived "enabled" failing does not fail the element.
    handler.GetModelFactory().AddEnableParam(widget, attributes, nullptr);
    float opacity = 1.0f;
    if (Containers::ReadOpacityAttribute(attributes, "opacity", opacity))
    {
        widget.SetOpacity(opacity);
    }
    light();

    Core::CCharString name;
    int mask = 0;
    if (handler.GetDerivedName(attributes, nullptr, "mouse_over", name, mask))
    {
        TConstPropertyParam<GUI::IWidgetBase, bool>* param =
            new TConstPropertyParam<GUI::IWidgetBase, bool>(
                &widget, &GUI::IWidgetBase::IsMouseOver, ObjectEvent(widget.GetMouseOverEvents()),
                nullptr, nullptr);
        CSkinUIElementsHandler::FillDerivedInfo(param->GetInfo(), name.GetString(),
                                                IConstParamInfo::kBoolean, 0.0f, 1.0f, nullptr,
                                                0.0f);
        if (!handler.AddConstDerivedParam(name.GetString(), mask, param))
        {
            return false;
        }
    }
    if (handler.GetDerivedName(attributes, nullptr, "focus", name, mask))
    {
        TPropertyParam<GUI::IObject, bool>* param = new TPropertyParam<GUI::IObject, bool>(
            &widget, &GUI::IObject::HasFocus, &GUI::IObject::SetFocus, nullptr, nullptr,
            ObjectEvent(widget.GetFocusEvents()), nullptr, nullptr);
        CSkinUIElementsHandler::FillDerivedInfo(param->GetInfo(), name.GetString(),
                                                IConstParamInfo::kBoolean, 0.0f, 1.0f, nullptr,
                                                0.0f);
        if (!handler.AddDerivedParam(name.GetString(), mask, param))
        {
            return false;
        }
    }
    if (handler.GetDerivedName(attributes, nullptr, "opacity", name, mask))
    {
        TPropertyParam<GUI::IObject, float>* param = new TPropertyParam<GUI::IObject, float>(
            &widget, &GUI::IObject::GetOpacity, &GUI::IObject::SetOpacity, nullptr, nullptr,
            ObjectEvent(widget.GetOpacityEvents()), nullptr, nullptr);
        CSkinUIElementsHandler::FillDerivedInfo(param->GetInfo(), name.GetString(),
                                                IConstParamInfo::kReal, 0.0f, 1.0f, nullptr,
                                                widget.GetOpacity());
        if (!handler.AddDerivedParam(name.GetString(), mask, param))
        {
            return false;
        }
    }
    return true;
}

bool CSkinUIElementsHandler::ApplyWidgetOptions(GUI::IWidget& widget,
                                                const IConstNamedAttributes& attributes)
{
    auto native = [&]()
    {
        int mode = 2; // a kept off-screen bitmap
        if (Containers::IsAttributeEqual(attributes, "offscreen_type", "card"))
        {
            mode = 1;
        }
        else if (Containers::IsAttributeEqual(attributes, "offscreen_type", "none"))
        {
            mode = 0;
        }
        if ((attributes.GetValue("anti_flicker") != nullptr &&
             !Containers::IsAttributeEqual(attributes, "anti_flicker", "true")) ||
            (attributes.GetValue("buffered") != nullptr &&
             !Containers::IsAttributeEqual(attributes, "buffered", "true")))
        {
            mode = 0;
        }
        widget.SetDrawingMode(mode);
        if (m_SkinData->GetRefreshPriority() > 1)
        {
            widget.SetDeferredRedraw(true);
        }
    };
    return ApplyCommonOptions(*this, widget, attributes, native, []() {});
}

bool CSkinUIElementsHandler::ApplyLightWidgetOptions(GUI::ILightWidget& widget,
                                                     const IConstNamedAttributes& attributes)
{
    auto light = [&]()
    {
        const char* flag = attributes.GetValue("buffered") != nullptr ? "buffered" : "anti_flicker";
        if (Containers::IsAttributeEqual(attributes, flag, "true"))
        {
            widget.SetBuffered(true);
        }
    };
    return ApplyCommonOptions(
        *this, widget, attributes, []() {}, light);
}

bool CSkinUIElementsHandler::SpendWidget()
{
    return m_Parser == nullptr || m_Parser->SpendWidget();
}

bool CSkinUIElementsHandler::PlaceWidget(GUI::ILightWidget* widget,
                                         const IConstNamedAttributes& attributes,
                                         bool mouseSensitiveByDefault, const Core::C2DSize& size,
                                         bool autoWidth, bool autoHeight, bool useSize)
{
    if (widget == nullptr)
    {
        return false;
    }
    GUI::ILightWidget* host = GetCurrentHost().lightWidget;
    bool result = false;
    if (host == nullptr || !m_State.m_LightMode ||
        Containers::IsAttributeEqual(attributes, "system_widget", "true"))
    {
        GUI::CLightWidgetAdapter* adapter = new GUI::CLightWidgetAdapter(widget, 1);
        m_SkinData->AddWidget(adapter);
        // Past the build's widget budget the widget is owned by the skin data but not placed.
        if (SpendWidget())
        {
            const bool ok1 = ApplyWidgetOptions(*adapter, attributes);
            const bool ok2 =
                PlaceHostedLightWidget(adapter, attributes, size, autoWidth, autoHeight, useSize);
            result = ok1 && ok2;
        }
    }
    else
    {
        // Past the build's widget budget a widget is built but never joins the tree (it is
        // neither laid out nor drawn) and the build stops; the skin data still owns it. The
        // budget's one message says so.
        const bool counted = SpendWidget();
        const bool ok1 = ApplyLightWidgetOptions(*widget, attributes) && counted;
        const bool ok2 = CreateLightWidgetCell(widget, attributes, size, autoWidth, autoHeight,
                                               useSize) != nullptr;
        if (counted)
        {
            host->InsertChild(widget, 1);
        }
        m_SkinData->AddLightWidget(widget);
        CWidgetPair pair;
        pair.lightWidget = widget;
        PushWidget(pair);
        result = ok1 && ok2;
    }
    widget->SetMouseSensitive(
        mouseSensitiveByDefault
            ? !Containers::IsAttributeEqual(attributes, "mouse_sensitive", "false")
            : Containers::IsAttributeEqual(attributes, "mouse_sensitive", "true"));
    return result;
}

// ---------------------------------------------------------------------------------------------
// Shared readers

bool CSkinUIElementsHandler::ApplyEditBoxOptions(GUI::Widgets::CTextEditBoxBase& box,
                                                 const IConstNamedAttributes& attributes)
{
    box.SetTextColor(UnpackColor(GetCurrentTextColor()));
    box.SetBackgroundColor(
        Containers::GetColorAttribute(attributes, "background_color", box.GetBackgroundColor()));
    box.SetEditBackgroundColor(Containers::GetColorAttribute(attributes, "background_color",
                                                             box.GetEditBackgroundColor()));
    box.SetEditBackgroundColor(Containers::GetColorAttribute(attributes, "background_edit_color",
                                                             box.GetEditBackgroundColor()));
    box.SetBordered(!Containers::IsAttributeEqual(attributes, "show_edges", "false"));
    box.SetFont(GetCurrentFont());
    // Off unless asked for, although the box itself starts with it on.
    box.SetChangeOnType(Containers::IsAttributeEqual(attributes, "change_on_type", "true"));
    const bool ok1 = ApplyWidgetOptions(box, attributes);
    const Core::C2DSize size(Containers::GetIntAttribute(attributes, "width", 100),
                             Containers::GetIntAttribute(attributes, "height", 20));
    const bool ok2 = PlaceNativeWidget(&box, attributes, size, false, false, true);
    return ok1 && ok2;
}

bool CSkinUIElementsHandler::ReadMeterViewerOptions(DataModel::Controls::CBaseParamViewer& viewer,
                                                    const IConstNamedAttributes& attributes)
{
    typedef DataModel::Controls::IParamViewer Viewer;
    bool ok = ReadParamViewerOptions(attributes, viewer, nullptr);
    Core::CCharString name;
    int mask = 0;
    if (!GetDerivedName(attributes, nullptr, "value", name, mask))
    {
        return ok;
    }
    TConstPropertyParam<Viewer, float>* param = new TConstPropertyParam<Viewer, float>(
        &viewer, &Viewer::GetPosition, ObjectEvent(viewer.GetPositionChangedEvent()),
        ObjectEvent(viewer.GetBeginCaptureEvent()), ObjectEvent(viewer.GetEndCaptureEvent()));
    FillDerivedInfo(param->GetInfo(), name.GetString(), IConstParamInfo::kReal, 0.0f, 1.0f, nullptr,
                    viewer.GetPosition());
    return AddConstDerivedParam(name.GetString(), mask, param) && ok;
}

int CSkinUIElementsHandler::ReadLineStyle(const IConstNamedAttributes& attributes, const char* name)
{
    static const char* const kStyles[] = {"dash", "dot", "dash_dot", "dash_dot_dot"};
    for (int i = 0; i < 4; ++i)
    {
        if (Containers::IsAttributeEqual(attributes, name, kStyles[i]))
        {
            return i + 1;
        }
    }
    return 0;
}

int CSkinUIElementsHandler::ReadDrawStyle(const IConstNamedAttributes& attributes,
                                          const char* prefix)
{
    Core::CCharString name(prefix != nullptr ? prefix : "");
    name.Append("draw_style");
    if (Containers::IsAttributeEqual(attributes, name.GetString(), "points"))
    {
        return 0;
    }
    if (Containers::IsAttributeEqual(attributes, name.GetString(), "wireframe"))
    {
        return 1;
    }
    return 2;
}

} // namespace SkinEngine
} // namespace Zephal
