// The pads that edit two or three parameters with one gesture: XY_PARAM_PAD,
// XY_ZOOM_SELECT_PAD, XYZ_PARAM_SCRATCH_PAD and XYZ_IMAGE_PARAM_JOYSTICK.
//
// An axis is bound when its identifier attribute is present, even empty (the connection then
// fails and says so); an axis without it stays on the fallback parameter but still reads its
// control options and publishes its derived values. A pad none of whose axes is named warns
// "<ELEMENT>, not connected to any parameter (x or y)" ("(x, y or z)" for the scratch pad) and is
// built all the same; the zoom selector never warns. Size: "width" and "height" (absent: 0,
// and that dimension follows the cell). Pads take the mouse unless "mouse_sensitive" is "false".
//
// Scratch pad: without "z_param_id" the z gesture is switched off. "<axis>_pixel_range" sets the
// axis's drag range, and "<id>.<axis>_pixel_range" offers it to the model as a whole number of
// pixels.
//
// Joystick: a named axis is bound and offers "<axis>_enabled"; an axis that is not named is
// disabled (z also loses its fine-edit gesture). The thumb takes the five state pictures
// "thumb_image", "thumb_image_disabled", "_hover", "_focus" and "_pushed" and travels inside
// "h_margin" and "v_margin" (default: the drawer's own); its pushed state is offered as "pushed".
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamJoystick.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamMouseCoordinates.h"
#include "Zephal/DataModel/GUIWidgets/GUIXYZoomSelector.h"
#include "Zephal/DataModel/GUIWidgets/ParamScratchPad.h"
#include "Zephal/Graphics/ColorAttribute.h"
#include "Zephal/SkinEngine/PropertyParams.h"

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;
using DataModel::Objects::IConstParamInfo;
namespace W = DataModel::GUIWidgets;

namespace
{

bool HasAxis(const IConstNamedAttributes& attributes, const char* prefix)
{
    return attributes.GetValue(CSkinUIElementsHandler::Prefixed(prefix, "param_id").GetString()) !=
           nullptr;
}

// The pixel-range members of a scratch pad, one pair per axis (x, y, z).
typedef TPropertyParam<W::CParamScratchPad, int> CPixelRangeParam;
const struct
{
    int (W::CParamScratchPad::*get)() const;
    void (W::CParamScratchPad::*set)(int);
} kPixelRanges[] = {
    {&W::CParamScratchPad::GetXPixelRange, &W::CParamScratchPad::SetXPixelRange},
    {&W::CParamScratchPad::GetYPixelRange, &W::CParamScratchPad::SetYPixelRange},
    {&W::CParamScratchPad::GetZPixelRange, &W::CParamScratchPad::SetZPixelRange},
};

} // namespace

void CSkinUIElementsHandler::WarnUnconnectedPad(const char* axes)
{
    if (m_Log == nullptr)
    {
        return;
    }
    Core::CCharString message(m_Parser != nullptr ? m_Parser->GetCurrentElementName() : "");
    message.Append(", not connected to any parameter (");
    message.Append(axes);
    message.Append(")");
    m_Log->AddMessage(Core::IMessageLog::kWarning, message.GetString(), 0);
}

bool CSkinUIElementsHandler::PlacePad(GUI::ILightWidget* widget, Graphics::I2DSize& graphics,
                                      const IConstNamedAttributes& attributes)
{
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    const Core::C2DSize size(width == -1 ? 0 : width, height == -1 ? 0 : height);
    graphics.SetSize(size);
    return PlaceWidget(widget, attributes, true, size, width == -1, height == -1, true);
}

bool CSkinUIElementsHandler::BuildXYParamPad(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    TICaptureParam& fallback = m_SkinData->GetModel().GetFallbackParam();
    W::CGUIParamMouseCoordinates* pad = new W::CGUIParamMouseCoordinates(fallback, fallback);
    const bool hasX = HasAxis(attributes, "x_");
    const bool hasY = HasAxis(attributes, "y_");
    if (hasX)
        BindParamId(pad->GetXControl(), attributes, "x_");
    if (hasY)
        BindParamId(pad->GetYControl(), attributes, "y_");
    if (!hasX && !hasY)
        WarnUnconnectedPad("x or y");
    const bool x = ReadParamControlOptions(attributes, pad->GetXControl(), "x_");
    const bool y = ReadParamControlOptions(attributes, pad->GetYControl(), "y_");
    const bool placed = PlacePad(pad, pad->GetGraphics(), attributes);
    return x && y && placed;
}

bool CSkinUIElementsHandler::BuildXYZoomSelectPad(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    TICaptureParam& fallback = m_SkinData->GetModel().GetFallbackParam();
    W::CGUIXYZoomSelector* pad =
        new W::CGUIXYZoomSelector(fallback, fallback, fallback, fallback, fallback, fallback);
    DataModel::Controls::CParamControl* controls[] = {
        &pad->GetXControl(),     &pad->GetYControl(),       &pad->GetXZoomControl(),
        &pad->GetYZoomControl(), &pad->GetXOffsetControl(), &pad->GetYOffsetControl()};
    static const char* const kPrefixes[] = {"x_",      "y_",        "x_zoom_",
                                            "y_zoom_", "x_offset_", "y_offset_"};
    for (int i = 0; i < 6; ++i)
    {
        if (HasAxis(attributes, kPrefixes[i]))
            BindParamId(*controls[i], attributes, kPrefixes[i]);
    }
    pad->GetSelectorGraphics().GetSelectionFrame().SetColor(
        Containers::GetColorAttribute(attributes, "color", Graphics::CColor(255, 255, 255)));
    bool ok = true;
    for (int i = 0; i < 6; ++i)
    {
        ok = ReadParamControlOptions(attributes, *controls[i], kPrefixes[i]) && ok;
    }
    const bool placed = PlacePad(pad, pad->GetSelectorGraphics(), attributes);
    return ok && placed;
}

bool CSkinUIElementsHandler::BuildXYZParamScratchPad(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    TICaptureParam& fallback = m_SkinData->GetModel().GetFallbackParam();
    W::CParamScratchPad* pad = new W::CParamScratchPad(fallback, fallback, fallback);
    DataModel::Controls::CParamControl* controls[] = {&pad->GetXControl(), &pad->GetYControl(),
                                                      &pad->GetZControl()};
    static const char* const kPrefixes[] = {"x_", "y_", "z_"};
    bool any = false;
    for (int i = 0; i < 3; ++i)
    {
        if (HasAxis(attributes, kPrefixes[i]))
        {
            BindParamId(*controls[i], attributes, kPrefixes[i]);
            any = true;
        }
    }
    if (!HasAxis(attributes, "z_"))
    {
        pad->SetFineEditEnabled(false);
    }
    if (!any)
        WarnUnconnectedPad("x, y or z");
    bool ok = true;
    for (int i = 0; i < 3; ++i)
    {
        ok = ReadParamControlOptions(attributes, *controls[i], kPrefixes[i]) && ok;
    }
    for (int i = 0; i < 3; ++i)
    {
        const auto getter = kPixelRanges[i].get;
        const auto setter = kPixelRanges[i].set;
        const int pixels = Containers::GetIntAttribute(
            attributes, Prefixed(kPrefixes[i], "pixel_range").GetString(), -1);
        if (pixels != -1)
        {
            (pad->*setter)(pixels);
        }
        Core::CCharString name;
        int mask = 0;
        if (GetDerivedName(attributes, kPrefixes[i], "pixel_range", name, mask))
        {
            CPixelRangeParam* param = new CPixelRangeParam(pad, getter, setter, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr);
            FillDerivedInfo(param->GetInfo(), name.GetString(), IConstParamInfo::kInteger, 0.0f,
                            2147483648.0f, nullptr, float((pad->*getter)()));
            ok = AddDerivedParam(name.GetString(), mask, param) && ok;
        }
    }
    const bool placed = PlacePad(pad, pad->GetGraphics(), attributes);
    return ok && placed;
}

bool CSkinUIElementsHandler::BuildXYZImageParamJoystick(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    TICaptureParam& fallback = m_SkinData->GetModel().GetFallbackParam();
    W::CGUIImageParamJoystick* joystick =
        new W::CGUIImageParamJoystick(fallback, fallback, fallback);
    DataModel::Controls::CParamControl* controls[] = {
        &joystick->GetXControl(), &joystick->GetYControl(), &joystick->GetZControl()};
    static const char* const kPrefixes[] = {"x_", "y_", "z_"};
    bool ok = true;
    bool any = false;
    for (int i = 0; i < 3; ++i)
    {
        if (HasAxis(attributes, kPrefixes[i]))
        {
            BindParamId(*controls[i], attributes, kPrefixes[i]);
            ok = m_ModelFactory.AddEnableParam(*controls[i], attributes, kPrefixes[i]) && ok;
            any = true;
        }
        else
        {
            controls[i]->Enable(false);
            if (i == 2)
            {
                joystick->SetFineEditEnabled(false);
            }
        }
    }
    if (!any)
        WarnUnconnectedPad("x, y or z");
    for (int i = 0; i < 3; ++i)
    {
        ok = ReadParamControlOptions(attributes, *controls[i], kPrefixes[i]) && ok;
    }
    W::CImageJoystickGraphics& graphics = joystick->GetJoystickGraphics();
    // A missing picture leaves that state to the others; it does not fail the element.
    LoadStateImage(graphics, attributes, {"thumb_image"}, 1);
    LoadStateImage(graphics, attributes, {"thumb_image", "_disabled"}, 0);
    LoadStateImage(graphics, attributes, {"thumb_image", "_hover"}, 3);
    LoadStateImage(graphics, attributes, {"thumb_image", "_focus"}, 2);
    LoadStateImage(graphics, attributes, {"thumb_image", "_pushed"}, 4);
    graphics.SetHMargin(Containers::GetIntAttribute(attributes, "h_margin", graphics.GetHMargin()));
    graphics.SetVMargin(Containers::GetIntAttribute(attributes, "v_margin", graphics.GetVMargin()));
    ok = ExposePushedState(attributes, joystick->GetState()) && ok;
    const bool placed = PlacePad(joystick, joystick->GetGraphics(), attributes);
    return ok && placed;
}

void CSkinUIElementsHandler::RegisterPadElements(CSkinParser& parser)
{
    static const struct
    {
        const char* element;
        StartMember member;
    } kElements[] = {
        {"XY_PARAM_PAD", &CSkinUIElementsHandler::BuildXYParamPad},
        {"XY_ZOOM_SELECT_PAD", &CSkinUIElementsHandler::BuildXYZoomSelectPad},
        {"XYZ_PARAM_SCRATCH_PAD", &CSkinUIElementsHandler::BuildXYZParamScratchPad},
        {"XYZ_IMAGE_PARAM_JOYSTICK", &CSkinUIElementsHandler::BuildXYZImageParamJoystick},
    };
    for (const auto& entry : kElements)
    {
        RegisterElementStartMember(parser, entry.element, this, entry.member);
        RegisterElementEndMember(parser, entry.element, this, &CSkinUIElementsHandler::EndWidget);
    }
}

} // namespace SkinEngine
} // namespace Zephal
