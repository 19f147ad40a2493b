// Parameter controls, buttons, switches and action buttons of the skin UI builder.
//
// Every builder follows the same steps: the element's text style is pushed; the widget is made
// on the model's fallback object (it shows and edits that until the build stage connects it
// to the object its identifier names); the binding by identifier is queued; the element's own
// attributes are read in the order the widget needs them; the widget is placed. The answer is
// the AND of the steps that report one, and a failed step never stops the later ones.
//
// Orders that matter:
// - The knob and the parameter button set their frames count before the control options, so
//   "positions_count" overrides the positions the film strip gives.
// - The slider always hands "positions_count" to its configuration: without it the slider is
//   continuous whatever the parameter's type.
// - The switches and the menu buttons read the control options (and the menus their value
//   texts) before their binding is queued.
// - The invisible elements take "width" / "height" (negative as 0); an axis not given follows
//   the content. They are mouse sensitive by default, as the editing elements are; the meters
//   only with "mouse_sensitive" "true".
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageActionButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamDropDownList.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamLinearMeter.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamMeter.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamDropDownList.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamToggleSwitch.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Zephal/DataModel/GUIWidgets/SkinLinearParamSlider.h"
#include "Zephal/Graphics/ColorAttribute.h"
#include "Zephal/Graphics/TextDrawer.h"

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;
using namespace DataModel::GUIWidgets;

namespace
{
// Anything that does not compare equal to "horizontal" counts as vertical, and no bad value is
// reported here. Callers that need the vertical flag, such as those for "image_orientation",
// negate the answer, so an unknown word there also gives a vertical film strip.
bool IsHorizontal(const IConstNamedAttributes& attributes, const char* name)
{
    return Containers::IsAttributeEqual(attributes, name, "horizontal");
}

// The size of the invisible elements: (width, height), negative as 0; an axis without its
// attribute follows the content.
struct CInvisibleSize
{
    // Keeps -1 as the mark of an absent attribute, so a skin that writes -1 gets the same as one
    // that leaves it out. With "width" -5 and no "height" the size is (0, 0), autoWidth is false
    // and autoHeight is true: the width is fixed at 0 while the height follows the content.
    explicit CInvisibleSize(const IConstNamedAttributes& attributes)
    {
        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        size = Core::C2DSize(width < 0 ? 0 : width, height < 0 ? 0 : height);
        // The flags test the raw values, not the clamped ones in size; after clamping, an absent
        // axis and a given 0 could no longer be told apart.
        autoWidth = width == -1;
        autoHeight = height == -1;
    }
    // On an axis whose auto flag is set this holds 0, so size is to be passed on together with the
    // two flags.
    Core::C2DSize size;
    bool autoWidth;
    bool autoHeight;
};

// Track, selected track and thumb images of the linear meter and slider, per state.
template <class TGraphics>
void LoadLinearImages(CSkinUIElementsHandler& handler, TGraphics& graphics,
                      const IConstNamedAttributes& attributes,
                      std::initializer_list<std::pair<const char*, int>> states)
{
    // Each pair is a name suffix and the index of the state it fills, and a null suffix stands for
    // the plain name. For {"_disabled", 0} the three loops read the disabled variants of "image",
    // "image_selected" and "thumb_image", all into state 0. The caller's list decides which states
    // an element supports.
    for (const std::pair<const char*, int>& state : states)
    {
        handler.LoadStateImage(graphics.GetTrack().GetUnselectedImages(), attributes,
                               {"image", state.first}, state.second);
    }
    for (const std::pair<const char*, int>& state : states)
    {
        handler.LoadStateImage(graphics.GetTrack().GetSelectedImages(), attributes,
                               {"image_selected", state.first}, state.second);
    }
    for (const std::pair<const char*, int>& state : states)
    {
        handler.LoadStateImage(graphics.GetThumb().GetCatalog(), attributes,
                               {"thumb_image", state.first}, state.second);
    }
    // The sizes are taken only once all the images are in: track and thumb each fit their own
    // images, then the whole is computed from the fitted parts. This overwrites whatever size the
    // graphics had, so a size given by the skin has to be applied after this function.
    graphics.GetTrack().FitSizeToImages();
    graphics.GetThumb().FitSizeToImages();
    graphics.SetSize(graphics.ComputeSize());
}

// "width" / "height" replace the natural size on the axes they give.
template <class TGraphics>
void ApplyGivenSize(TGraphics& graphics, const IConstNamedAttributes& attributes)
{
    // Must run after the images have set the natural size, which is read back here for the axis
    // not given. With a natural size of 20 x 100 and only "height" 150, the result is 20 x 150.
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    // With neither attribute the graphics keep their natural size and SetSize is not called at
    // all.
    if (width != -1 || height != -1)
    {
        const Core::C2DSize current = graphics.GetSize();
        graphics.SetSize(Core::C2DSize(width != -1 ? width : current.width,
                                       height != -1 ? height : current.height));
    }
}
} // namespace

// Connects element names to builders through one table: the start of an element calls the builder
// in its row, and its end calls EndWidget, which all the rows share. A new element of this group
// needs a row here and a builder with the StartMember signature.
void CSkinUIElementsHandler::RegisterImageAndControlHandlers()
{
    // Without a parser there is nothing to register with, so the call does nothing and reports
    // nothing.
    if (m_Parser == nullptr)
    {
        return;
    }
    struct CEntry
    {
        const char* element;
        StartMember member;
    };
    // The table holds only literals and member pointers, so it can be static and shared by all
    // handlers; the object to call is supplied as this when a row is registered.
    static const CEntry kEntries[] = {
        {"IMAGE_GROUP_BOX", &CSkinUIElementsHandler::BuildImageGroupBox},
        {"IMAGE", &CSkinUIElementsHandler::BuildImage},
        {"IMAGE_PARAM_BUTTON", &CSkinUIElementsHandler::BuildImageParamButton},
        {"IMAGE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::BuildImageParamToggleSwitch},
        {"INVISIBLE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::BuildInvisibleParamToggleSwitch},
        {"IMAGE_PARAM_SLIDER", &CSkinUIElementsHandler::BuildImageParamSlider},
        {"IMAGE_PARAM_METER", &CSkinUIElementsHandler::BuildImageParamMeter},
        {"IMAGE_PARAM_LINEAR_METER", &CSkinUIElementsHandler::BuildImageParamLinearMeter},
        {"IMAGE_PARAM_KNOB", &CSkinUIElementsHandler::BuildImageParamKnob},
        {"IMAGE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::BuildImageParamMenuButton},
        {"INVISIBLE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::BuildInvisibleParamMenuButton},
        {"INVISIBLE_PARAM_BUTTON", &CSkinUIElementsHandler::BuildInvisibleParamButton},
        {"PARAM_TEXT_CONTROL", &CSkinUIElementsHandler::BuildParamTextControl},
        {"IMAGE_ACTION_BUTTON", &CSkinUIElementsHandler::BuildImageActionButton},
        {"INVISIBLE_ACTION_BUTTON", &CSkinUIElementsHandler::BuildInvisibleActionButton},
    };
    for (const CEntry& entry : kEntries)
    {
        // Start and end are registered as a pair under the same name, so an element that was
        // opened by a builder is also closed by EndWidget.
        RegisterElementStartMember(*m_Parser, entry.element, this, entry.member);
        RegisterElementEndMember(*m_Parser, entry.element, this,
                                 &CSkinUIElementsHandler::EndWidget);
    }
}

// ---------------------------------------------------------------------------------------------
// Parameter controls

bool CSkinUIElementsHandler::BuildImageParamKnob(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    // The raw pointer is handed on only by PlaceWidget at the end. An early return in between
    // would leave the widget without an owner, which is why failures are gathered in ok instead of
    // ending the method.
    CGUIImageParamKnob* knob = new CGUIImageParamKnob(m_SkinData->GetModel().GetFallbackParam());
    BindParamId(knob->GetControl(), attributes, nullptr);
    CParamKnobGraphics& graphics = knob->GetKnobGraphics();
    // With "images_count" 64 and "positions_count" 11, the strip first gives 64 and the control
    // options then replace it with 11; in the other order 64 would win. Without the attribute the
    // strip counts as two frames.
    graphics.SetImagesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
    bool ok = ReadParamControlOptions(attributes, knob->GetControl(), nullptr);
    const int pixelRange = Containers::GetIntAttribute(attributes, "pixel_range", -1);
    // Here -1 means not given: the setter is skipped and the widget keeps its own pixel range.
    if (pixelRange != -1)
    {
        knob->SetPixelRange(pixelRange);
    }
    // Two separate directions: "orientation" goes to the knob itself, while "image_orientation"
    // tells how the frames lie in the film strip. Both are vertical unless the skin says
    // "horizontal".
    knob->SetHorizontal(IsHorizontal(attributes, "orientation"));
    graphics.SetImagesVertical(!IsHorizontal(attributes, "image_orientation"));
    LoadStateImages(graphics, attributes);
    // The call stands on the left of && on purpose: with ok first, an earlier failure would
    // short-circuit it and the pushed state would not be exposed.
    ok = ExposePushedState(attributes, knob->GetState()) && ok;
    // The size is read here, after the images are loaded, so that the placement gets the size they
    // lead to. Both auto flags are false, as that size is final. PlaceWidget comes before ok so
    // that the knob is placed even when an earlier step failed.
    return PlaceWidget(knob, attributes, true, graphics.GetSize(), false, false, true) && ok;
}

// The size goes through two stages, the natural one from the images and then the given "width" and
// "height" on top, and the result serves both the drawing and the placement.
bool CSkinUIElementsHandler::BuildImageParamSlider(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CSkinLinearParamSlider* slider =
        new CSkinLinearParamSlider(m_SkinData->GetModel().GetFallbackParam());
    BindParamId(slider->GetControl(), attributes, nullptr);
    // Without a positions count a slider moves continuously, also over an integer parameter
    // (whose natural count would otherwise make it step), and stays so once it is connected.
    slider->GetControl().SetContinuousForAnyType(true);
    slider->GetControl().SetPositionsCount(
        Containers::GetIntAttribute(attributes, "positions_count", -1));
    slider->SetHorizontal(IsHorizontal(attributes, "orientation"));
    bool ok = ReadParamControlOptions(attributes, slider->GetControl(), nullptr);

    CSkinParamLinearSliderGraphics& graphics = slider->GetSliderGraphics();
    // Margins and anchors are set before the images load, so they are already in place when
    // LoadLinearImages computes the size of the whole.
    graphics.GetTrack().SetMarginBefore(
        Containers::GetIntAttribute(attributes, "margin_before", 0));
    graphics.GetTrack().SetMarginAfter(Containers::GetIntAttribute(attributes, "margin_after", 0));
    // Each axis is read on its own and -1 is passed on for the one not given: "h_center" 10 alone
    // gives the point (10, -1). The thumb anchor below works the same way.
    graphics.m_TrackAnchor =
        Core::C2DPoint(Containers::GetIntAttribute(attributes, "h_center", -1),
                       Containers::GetIntAttribute(attributes, "v_center", -1));
    graphics.m_ThumbAnchor =
        Core::C2DPoint(Containers::GetIntAttribute(attributes, "thumb_h_center", -1),
                       Containers::GetIntAttribute(attributes, "thumb_v_center", -1));
    // The slider has images for normal (1), disabled (0), hover (3) and focus (2). It has none for
    // the pushed state (4), and unlike the knob it exposes no pushed state either.
    LoadLinearImages(*this, graphics, attributes,
                     {{nullptr, 1}, {"_disabled", 0}, {"_hover", 3}, {"_focus", 2}});
    // Has to follow LoadLinearImages, which ends by setting the natural size and would otherwise
    // wipe out the given one.
    ApplyGivenSize(graphics, attributes);

    const int pixelRange = Containers::GetIntAttribute(attributes, "pixel_range", -1);
    if (pixelRange != -1)
    {
        slider->SetPixelRange(pixelRange);
    }
    return PlaceWidget(slider, attributes, true, graphics.GetSize(), false, false, true) && ok;
}

// Shares the image and size helpers with the slider but works on a viewer instead of a control:
// the binding is the const one, the options are those of a meter, and there is no pixel range,
// since nothing is edited.
bool CSkinUIElementsHandler::BuildImageParamLinearMeter(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CGUIImageParamLinearMeter* meter =
        new CGUIImageParamLinearMeter(m_SkinData->GetModel().GetFallbackParam());
    BindConstParamId(meter->GetViewer(), attributes);
    CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
    // The direction is set on the track here, whereas the slider takes it on the widget.
    graphics.GetTrack().SetHorizontal(IsHorizontal(attributes, "orientation"));
    const bool ok = ReadMeterViewerOptions(meter->GetViewer(), attributes);
    graphics.GetTrack().SetMarginBefore(
        Containers::GetIntAttribute(attributes, "margin_before", 0));
    graphics.GetTrack().SetMarginAfter(Containers::GetIntAttribute(attributes, "margin_after", 0));
    // A meter only tells normal from disabled, so only those two states are listed; track,
    // selected track and thumb are still all read.
    LoadLinearImages(*this, graphics, attributes, {{nullptr, 1}, {"_disabled", 0}});
    ApplyGivenSize(graphics, attributes);
    return PlaceWidget(meter, attributes, false, graphics.GetSize(), false, false, true) && ok;
}

// Shows the value as a frame of a film strip, as the knob does, but through a read-only viewer.
// The frame count and strip direction are set before the images are loaded and the size is fitted
// to them.
bool CSkinUIElementsHandler::BuildImageParamMeter(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CGUIImageParamMeter* meter = new CGUIImageParamMeter(m_SkinData->GetModel().GetFallbackParam());
    BindConstParamId(meter->GetViewer(), attributes);
    CGUIImageParamMeterGraphics& graphics = meter->GetMeterGraphics();
    graphics.SetImagesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
    graphics.SetImagesVertical(!IsHorizontal(attributes, "image_orientation"));
    const bool ok = ReadMeterViewerOptions(meter->GetViewer(), attributes);
    LoadStateImage(graphics, attributes, {"image"}, 1);
    LoadStateImage(graphics, attributes, {"image", "_disabled"}, 0);
    // Fitting comes after both images, and the placement reads the size straight afterwards; moved
    // up, it would fit a catalog that is still incomplete.
    graphics.FitSizeToImages();
    return PlaceWidget(meter, attributes, false, graphics.GetSize(), false, false, true) && ok;
}

// ---------------------------------------------------------------------------------------------
// Buttons and switches

bool CSkinUIElementsHandler::BuildImageParamButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CGUIImageParamButton* button =
        new CGUIImageParamButton(m_SkinData->GetModel().GetFallbackParam());
    BindParamId(button->GetControl(), attributes, nullptr);
    CParamKnobGraphics& graphics = button->GetKnobGraphics();
    graphics.SetImagesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
    graphics.SetImagesVertical(!IsHorizontal(attributes, "image_orientation"));
    // Only a value equal to "false" turns looping off; any other word, such as "no", leaves it on.
    button->SetLoop(!Containers::IsAttributeEqual(attributes, "loop", "false"));
    // Read after the frames count for the same reason as in the knob: a "positions_count" has to
    // replace the count taken from the strip.
    bool ok = ReadParamControlOptions(attributes, button->GetControl(), nullptr);
    LoadStateImages(graphics, attributes);
    ok = ExposePushedState(attributes, button->GetState()) && ok;
    return PlaceWidget(button, attributes, true, graphics.GetSize(), false, false, true) && ok;
}

// The counterpart of the image button without graphics: no frames count is set, so the positions
// come from the control options or the parameter, and the size can only come from the attributes
// or the content.
bool CSkinUIElementsHandler::BuildInvisibleParamButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CGUIInvisibleParamButton* button =
        new CGUIInvisibleParamButton(m_SkinData->GetModel().GetFallbackParam());
    BindParamId(button->GetControl(), attributes, nullptr);
    button->SetLoop(!Containers::IsAttributeEqual(attributes, "loop", "false"));
    const bool ok = ReadParamControlOptions(attributes, button->GetControl(), nullptr);
    // With "width" 40 and no "height" this gives the size (40, 0) with only autoHeight set, so the
    // placement keeps 40 and lets the height follow the content.
    const CInvisibleSize size(attributes);
    return PlaceWidget(button, attributes, true, size.size, size.autoWidth, size.autoHeight,
                       true) &&
           ok;
}

// Uses one image per state instead of a film strip, so there is no frames count or strip direction
// to read. The answer of the image loading counts here, and a failure there fails the element.
bool CSkinUIElementsHandler::BuildImageParamToggleSwitch(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CGUIImageParamToggleSwitch* toggle =
        new CGUIImageParamToggleSwitch(m_SkinData->GetModel().GetFallbackParam());
    bool ok = ReadParamControlOptions(attributes, toggle->GetControl(), nullptr);
    BindParamId(toggle->GetControl(), attributes, nullptr);
    ok = LoadStateImages(toggle->GetStateGraphics(), attributes) && ok;
    ok = ExposePushedState(attributes, toggle->GetState()) && ok;
    return PlaceWidget(toggle, attributes, true, toggle->GetStateGraphics().GetSize(), false, false,
                       true) &&
           ok;
}

// Differs from the image switch only in what can be seen: there are no state images or pushed
// state to set up, and the size comes from CInvisibleSize.
bool CSkinUIElementsHandler::BuildInvisibleParamToggleSwitch(
    const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CGUIInvisibleParamToggleSwitch* toggle =
        new CGUIInvisibleParamToggleSwitch(m_SkinData->GetModel().GetFallbackParam());
    const bool ok = ReadParamControlOptions(attributes, toggle->GetControl(), nullptr);
    BindParamId(toggle->GetControl(), attributes, nullptr);
    const CInvisibleSize size(attributes);
    return PlaceWidget(toggle, attributes, true, size.size, size.autoWidth, size.autoHeight,
                       true) &&
           ok;
}

// Two readers take the same attributes for different parts of the widget: one sets up the control
// that edits the parameter, the other the formatter that turns its values into text. Both answers
// count.
bool CSkinUIElementsHandler::BuildImageParamMenuButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CGUIImageParamDropDownList* menu =
        new CGUIImageParamDropDownList(m_SkinData->GetModel().GetFallbackParam());
    bool ok = ReadParamControlOptions(attributes, menu->GetControl(), nullptr);
    ok =
        m_ModelFactory.ReadValueTextOptions(menu->GetTextViewer().GetFormatter(), attributes) && ok;
    BindParamId(menu->GetControl(), attributes, nullptr);
    ok = LoadStateImages(menu->GetStateGraphics(), attributes) && ok;
    ok = ExposePushedState(attributes, menu->GetState()) && ok;
    return PlaceWidget(menu, attributes, true, menu->GetStateGraphics().GetSize(), false, false,
                       true) &&
           ok;
}

// Although the button itself draws no images, the value text options are read as for the image
// menu, because this widget has a text viewer with a formatter too.
bool CSkinUIElementsHandler::BuildInvisibleParamMenuButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CGUIInvisibleParamDropDownList* menu =
        new CGUIInvisibleParamDropDownList(m_SkinData->GetModel().GetFallbackParam());
    bool ok = ReadParamControlOptions(attributes, menu->GetControl(), nullptr);
    ok =
        m_ModelFactory.ReadValueTextOptions(menu->GetTextViewer().GetFormatter(), attributes) && ok;
    BindParamId(menu->GetControl(), attributes, nullptr);
    const CInvisibleSize size(attributes);
    return PlaceWidget(menu, attributes, true, size.size, size.autoWidth, size.autoHeight, true) &&
           ok;
}

// Works on an action slot instead of a parameter control, so it starts on the fallback action and
// reads no control options.
bool CSkinUIElementsHandler::BuildImageActionButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CGUIImageActionButton* button =
        new CGUIImageActionButton(m_SkinData->GetModel().GetFallbackAction());
    BindActionId(button->GetActionSlot(), attributes);
    bool ok = LoadStateImages(button->GetStateGraphics(), attributes);
    ok = ExposePushedState(attributes, button->GetState()) && ok;
    return PlaceWidget(button, attributes, true, button->GetStateGraphics().GetSize(), false, false,
                       true) &&
           ok;
}

// Placement is the only step whose answer is used here, so it is returned directly with nothing to
// combine.
bool CSkinUIElementsHandler::BuildInvisibleActionButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    CGUIInvisibleActionButton* button =
        new CGUIInvisibleActionButton(m_SkinData->GetModel().GetFallbackAction());
    BindActionId(button->GetActionSlot(), attributes);
    const CInvisibleSize size(attributes);
    return PlaceWidget(button, attributes, true, size.size, size.autoWidth, size.autoHeight, true);
}

bool CSkinUIElementsHandler::BuildParamTextControl(const IConstNamedAttributes& attributes)
{
    // Has to come first: the normal state colour further down is taken from the current text
    // colour, which this call sets up for the element.
    PushTextStyle(attributes);
    CGUIParamTextControl* control =
        new CGUIParamTextControl(m_SkinData->GetModel().GetFallbackParam(), true);
    // The widget has two ends, a control that edits and a text viewer that displays. Each needs
    // its own binding; with only one of them queued, the other would stay on the fallback
    // parameter.
    BindParamId(control->GetControl(), attributes, nullptr);
    BindConstParamId(control->GetTextViewer(), attributes);

    CTextControlGraphics& graphics = control->GetTextGraphics();
    Graphics::CTextDrawer& drawer = graphics.GetTextDrawer();
    // The text layout and the value format both go in before the text is measured, because they
    // decide how much room it takes.
    bool ok = ApplyTextLayout(drawer, attributes);
    ok = m_ModelFactory.ReadValueTextOptions(control->GetTextViewer().GetFormatter(), attributes) &&
         ok;

    // Without a width the text is one unbroken line measured without limit.
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    if (width == -1)
    {
        // The format is changed in a local copy and handed back with SetTextFormat. Only the word
        // break bit is cleared; the other flags that the layout set are kept.
        Graphics::CTextFormat format = drawer.GetTextFormat();
        format.m_Flags &= ~static_cast<uint32_t>(Graphics::CTextFormat::kWordBreak);
        drawer.SetTextFormat(format);
    }
    // A width of 0 stands for no limit. With "width" 80 and no "height" the text is measured
    // against 80, and the size becomes 80 by the measured height.
    const Core::C2DSize measured = drawer.MeasureText(width == -1 ? 0 : width, nullptr);
    const Core::C2DSize size(width != -1 ? width : measured.width,
                             height != -1 ? height : measured.height);
    // Each axis is decided on its own: in the case of "width" 80 alone the drawer keeps the width
    // and sizes only the height itself.
    drawer.SetAutoSize(width == -1, height == -1);

    // State colours: disabled and hover default to normal, focus to hover, pushed to focus.
    const Graphics::CColor normal = UnpackColor(GetCurrentTextColor());
    // The order of these reads matters, since each default is a colour read earlier. With only
    // "text_color_hover" given, disabled stays normal while focus and pushed take the hover
    // colour; with only "text_color_focus" given, hover stays normal and pushed takes the focus
    // colour.
    const Graphics::CColor disabled =
        Containers::GetColorAttribute(attributes, "text_color_disabled", normal);
    const Graphics::CColor hover =
        Containers::GetColorAttribute(attributes, "text_color_hover", normal);
    const Graphics::CColor focus =
        Containers::GetColorAttribute(attributes, "text_color_focus", hover);
    const Graphics::CColor pushed =
        Containers::GetColorAttribute(attributes, "text_color_pushed", focus);
    // The indexes are 0 disabled, 1 normal, 2 focus, 3 hover and 4 pushed, the same numbers the
    // image states use, so they must be changed together.
    graphics.SetStateTextColor(1, normal);
    graphics.SetStateTextColor(0, disabled);
    graphics.SetStateTextColor(3, hover);
    graphics.SetStateTextColor(2, focus);
    graphics.SetStateTextColor(4, pushed);

    const int pixelRange = Containers::GetIntAttribute(attributes, "pixel_range", -1);
    if (pixelRange != -1)
    {
        control->SetPixelRange(pixelRange);
    }
    control->SetHorizontal(IsHorizontal(attributes, "orientation"));
    ok = ReadParamControlOptions(attributes, control->GetControl(), nullptr) && ok;
    // Both auto flags are false even when the text was measured, because the drawer handles the
    // automatic axes itself. The last argument is true only with a given width, while the other
    // builders here pass true throughout.
    return PlaceWidget(control, attributes, true, size, false, false, width != -1) && ok;
}

} // namespace SkinEngine
} // namespace Zephal
