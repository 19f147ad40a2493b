// The elements that show or edit text: TEXT, TEXT_FIELD, TEXT_EDIT_BOX, PARAM_TEXT,
// PARAM_TEXT_EDIT_BOX, and the tooltips TOOLTIP and PARAM_TOOLTIP.
//
// Text size: without "width" word break is switched off and the drawer's width follows its
// text, without "height" its height does; the widget is placed at the given size, or at the
// measured one (with the given width as wrapping limit). PARAM_TEXT without a width lets its
// cell follow the drawer instead of fixing a size, since the value's text changes.
//
// Tooltips are not laid out: no cell, no text style, nothing pushed. Each is handed to the skin
// data (deleted with the skin) and queued to be created under the enclosing widget (the top of
// the widget stack, else the state's root widget); without one it is never shown. Their font
// starts from the handler's tooltip base font, made once, and takes only the element's own font
// attributes: the enclosing text style is not inherited.
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/DataModel/GUIWidgets/GUIParamTextWidget.h"
#include "Zephal/DataModel/GUIWidgets/GUIStringEditableViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUIStringViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamTextEditBox.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamTooltip.h"
#include "Zephal/DataModel/GUIWidgets/GUISysStringEditBox.h"
#include "Zephal/DataModel/GUIWidgets/GUISysStringTooltip.h"
#include "Zephal/GUI/LightWidgets/TextLightWidget.h"
#include "Zephal/GUI/ResourcesManager.h"
#include "Zephal/GUI/Widgets/Tooltip.h"
#include "Zephal/Graphics/ColorAttribute.h"
#include "Zephal/Graphics/TextDrawer.h"

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;
namespace W = DataModel::GUIWidgets;

namespace
{

// The size of a text widget; measureFirst: measure before the auto size is set (PARAM_TEXT).
Core::C2DSize SizeText(Graphics::CTextDrawer& drawer, const IConstNamedAttributes& attributes,
                       bool measureFirst)
{
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    if (width == -1)
    {
        Graphics::CTextFormat format = drawer.GetTextFormat();
        format.m_Flags &= ~uint32_t(Graphics::CTextFormat::kWordBreak);
        drawer.SetTextFormat(format);
    }
    if (width != -1)
    {
        // A text wrapped at the given width follows that width at once, before any layout.
        drawer.SetSize(Core::C2DSize(width, height != -1 ? height : drawer.GetSize().height));
    }
    Core::C2DSize measured;
    if (measureFirst)
    {
        measured = drawer.MeasureText(width == -1 ? 0 : width, nullptr);
        drawer.SetAutoSize(width == -1, height == -1);
    }
    else
    {
        drawer.SetAutoSize(width == -1, height == -1);
        measured = drawer.MeasureText(width == -1 ? 0 : width, nullptr);
    }
    return Core::C2DSize(width == -1 ? measured.width : width,
                         height == -1 ? measured.height : height);
}

bool IsBalloon(const IConstNamedAttributes& attributes)
{
    return Containers::IsAttributeEqual(attributes, "tip_style", "balloon");
}

} // namespace

bool CSkinUIElementsHandler::BuildText(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    GUI::ILightWidget* widget = nullptr;
    Graphics::CTextDrawer* drawer = nullptr;
    if (attributes.GetValue("string_id") != nullptr)
    {
        W::CGUIStringViewer* viewer =
            new W::CGUIStringViewer(m_SkinData->GetModel().GetFallbackString(), true);
        BindConstStringId(viewer->GetStringViewer(), attributes);
        widget = viewer;
        drawer = &viewer->GetTextDrawer();
    }
    else
    {
        GUI::LightWidgets::CTextLightWidget* text = new GUI::LightWidgets::CTextLightWidget(true);
        const char* value = attributes.GetValue("value");
        text->text.SetValue(value != nullptr ? value : "");
        widget = text;
        drawer = &text->drawer;
    }
    const bool layout = ApplyTextLayout(*drawer, attributes);
    const Core::C2DSize size = SizeText(*drawer, attributes, false);
    const bool placed = PlaceWidget(widget, attributes, false, size, false, false, true);
    return layout && placed;
}

bool CSkinUIElementsHandler::BuildTextField(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    W::CGUIStringEditableViewer* widget =
        new W::CGUIStringEditableViewer(m_SkinData->GetModel().GetFallbackString(), true);
    BindStringId(widget->GetStringControl(), attributes);
    const bool layout = ApplyTextLayout(widget->GetTextDrawer(), attributes);
    const Core::C2DSize size = SizeText(widget->GetTextDrawer(), attributes, false);
    const bool placed = PlaceWidget(widget, attributes, true, size, false, false, true);
    m_SkinData->AddCaptureSource(&widget->GetStringControl());
    return layout && placed;
}

bool CSkinUIElementsHandler::BuildParamText(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    W::CGUIParamTextWidget* widget =
        new W::CGUIParamTextWidget(m_SkinData->GetModel().GetFallbackParam());
    BindConstParamId(widget->GetTextViewer(), attributes);
    const bool layout = ApplyTextLayout(widget->GetTextDrawer(), attributes);
    const bool texts =
        m_ModelFactory.ReadValueTextOptions(widget->GetTextViewer().GetFormatter(), attributes);
    const Core::C2DSize size = SizeText(widget->GetTextDrawer(), attributes, true);
    const bool placed = PlaceWidget(widget, attributes, false, size, false, false,
                                    attributes.GetValue("width") != nullptr);
    return layout && texts && placed;
}

bool CSkinUIElementsHandler::BuildTextEditBox(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    W::CGUISysStringEditBox* box =
        new W::CGUISysStringEditBox(m_SkinData->GetModel().GetFallbackString());
    BindStringId(box->GetControl(), attributes);
    const bool ok = ApplyEditBoxOptions(*box, attributes);
    m_SkinData->AddCaptureSource(&box->GetControl());
    return ok;
}

bool CSkinUIElementsHandler::BuildParamTextEditBox(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    W::CGUISysParamTextEditBox* box =
        new W::CGUISysParamTextEditBox(m_SkinData->GetModel().GetFallbackParam());
    BindParamId(box->GetControl(), attributes);
    const bool texts =
        m_ModelFactory.ReadValueTextOptions(box->GetControl().GetFormatter(), attributes);
    const bool ok = ApplyEditBoxOptions(*box, attributes);
    m_SkinData->AddCaptureSource(&box->GetControl());
    return texts && ok;
}

bool CSkinUIElementsHandler::ApplyTooltipOptions(GUI::Widgets::CTooltipBase& tooltip,
                                                 const IConstNamedAttributes& attributes)
{
    // This platform's tooltips keep only the text and the font; the rest reaches their setters.
    const Graphics::CColor black(0, 0, 0);
    tooltip.SetBackgroundColor(
        Containers::GetColorAttribute(attributes, "background_color", black));
    tooltip.SetTextColor(Containers::GetColorAttribute(attributes, "text_color", black));
    tooltip.SetDelay(Containers::GetIntAttribute(attributes, "delay_ms", -1));
    tooltip.SetShowTime(Containers::GetIntAttribute(attributes, "show_time_ms", -1));
    tooltip.SetShowOnClick(Containers::IsAttributeEqual(attributes, "show_on_click", "true"));
    if (!m_TooltipBaseFont)
    {
        m_TooltipBaseFont.reset(new Graphics::CFontDescription);
    }
    Graphics::CSharedFont font(GUI::CResourcesManager::GetFontManager(), *m_TooltipBaseFont);
    ApplyFontAttributes(font, attributes);
    tooltip.SetFont(font);
    return true;
}

bool CSkinUIElementsHandler::BuildTooltip(const IConstNamedAttributes& attributes)
{
    const bool balloon = IsBalloon(attributes);
    GUI::Widgets::CTooltipBase* tooltip = nullptr;
    if (attributes.GetValue("string_id") != nullptr)
    {
        W::CGUISysStringTooltip* strings =
            new W::CGUISysStringTooltip(m_SkinData->GetModel().GetFallbackString(), balloon);
        BindConstStringId(strings->GetViewer(), attributes);
        tooltip = strings;
    }
    else
    {
        GUI::Widgets::CTooltip* text = new GUI::Widgets::CTooltip(balloon);
        const char* value = attributes.GetValue("text");
        text->SetText(value != nullptr ? value : "");
        tooltip = text;
    }
    m_SkinData->AddWidget(tooltip);
    ApplyTooltipOptions(*tooltip, attributes);
    QueueOpenChildWindow(*tooltip);
    return true;
}

bool CSkinUIElementsHandler::BuildParamTooltip(const IConstNamedAttributes& attributes)
{
    W::CGUISysParamTooltip* tooltip = new W::CGUISysParamTooltip(
        m_SkinData->GetModel().GetFallbackParam(), IsBalloon(attributes));
    BindConstParamId(tooltip->GetViewer(), attributes);
    m_SkinData->AddWidget(tooltip);
    ApplyTooltipOptions(*tooltip, attributes);
    const bool texts =
        m_ModelFactory.ReadValueTextOptions(tooltip->GetViewer().GetFormatter(), attributes);
    QueueOpenChildWindow(*tooltip);
    return texts;
}

void CSkinUIElementsHandler::RegisterTextElements(CSkinParser& parser)
{
    static const struct
    {
        const char* element;
        StartMember start;
        EndMember end;
    } kElements[] = {
        {"TEXT", &CSkinUIElementsHandler::BuildText, &CSkinUIElementsHandler::EndWidget},
        {"TEXT_FIELD", &CSkinUIElementsHandler::BuildTextField, &CSkinUIElementsHandler::EndWidget},
        {"TEXT_EDIT_BOX", &CSkinUIElementsHandler::BuildTextEditBox,
         &CSkinUIElementsHandler::EndWidget},
        {"PARAM_TEXT", &CSkinUIElementsHandler::BuildParamText, &CSkinUIElementsHandler::EndWidget},
        {"PARAM_TEXT_EDIT_BOX", &CSkinUIElementsHandler::BuildParamTextEditBox,
         &CSkinUIElementsHandler::EndWidget},
        {"TOOLTIP", &CSkinUIElementsHandler::BuildTooltip, &CSkinUIElementsHandler::EndTooltip},
        {"PARAM_TOOLTIP", &CSkinUIElementsHandler::BuildParamTooltip,
         &CSkinUIElementsHandler::EndTooltip},
    };
    for (const auto& entry : kElements)
    {
        RegisterElementStartMember(parser, entry.element, this, entry.start);
        RegisterElementEndMember(parser, entry.element, this, entry.end);
    }
}

} // namespace SkinEngine
} // namespace Zephal
