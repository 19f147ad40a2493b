/*
 * Builds the settings table that maps parameters to MIDI controllers: one row per pair of setting
 * and parameter, below a row that sets a column for them together. The widgets edit wrappers,
 * which call a setting's getters and setters, and links carry values from one wrapper to another.
 * A row's Learn switches on two links that bring the last message's channel and number into that
 * row's setting. Build creates the shared links first, and the row loop then adds its wrappers to
 * them as destinations. ClearViews forgets the pointers that Build kept.
 */
#include "Zephal/Audio/Plugin/MIDICCSettingsPane.h"

#include "Zephal/Audio/Plugin/SettingsPaneTable.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamCheckBox.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamDropDownList.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamTextEditBox.h"
#include "Zephal/GUI/Cursor.h"

#include <memory>
#include <string>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

using namespace SettingsPanes;
using DataModel::GUIWidgets::CGUIParamTextControl;
using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::GUIWidgets::CGUISysParamDropDownList;
using DataModel::GUIWidgets::CGUISysParamTextEditBox;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureParamLink;
using DataModel::Objects::CMultipleCaptureParamLink;

// The position of a label is the curve code it stands for, so the order must not change: entry 0
// is "Fast 5", entry 6 "Linear" and entry 12 "Slow 5".
const char* const CMIDICCSettingsPane::kResponseLabels[13] = {
    "Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast",  "Linear",
    "Slow",   "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5"};

namespace
{
// The response curve: read as its code, written as an int.
typedef DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo,
                                        DataModel::Objects::EParamValueCurve, int,
                                        Core::CEventProvider>
    CCurveWrapper;

// Ignores the values it is given. The constant 0 is what turns the link between the Learn values
// into a reset of the other rows instead of a copy of the pressed one.
float NoLearnPush(DataModel::Objects::IConstFloatValueIterator&)
{
    return 0.0f;
}

// The getter and setter must belong to the same field, since the wrapper reads through one and
// writes through the other. The callers pass the new object straight to Hold.
CSettingIntWrapper* NewIntWrapper(IMIDICCSetting& setting, int (IMIDICCSetting::*getter)() const,
                                  void (IMIDICCSetting::*setter)(int))
{
    return new CSettingIntWrapper(&setting, CSettingIntWrapper::Getter(getter),
                                  CSettingIntWrapper::Setter(setter), nullptr, nullptr, nullptr,
                                  nullptr, nullptr);
}

CSettingFloatWrapper* NewFloatWrapper(IMIDICCSetting& setting,
                                      float (IMIDICCSetting::*getter)() const,
                                      void (IMIDICCSetting::*setter)(float))
{
    return new CSettingFloatWrapper(&setting, CSettingFloatWrapper::Getter(getter),
                                    CSettingFloatWrapper::Setter(setter), nullptr, nullptr, nullptr,
                                    nullptr, nullptr);
}

// The min or max record: the parameter's own, with the given default and name.
void SetRangeRecord(CParamInfo& info, const IConstParamInfo& parameter, bool max)
{
    // Works on a copy, so the parameter's own record stays untouched while its range and unit
    // carry over. For a parameter "Gain" from -60 to 12, the maximum gets default 12 and name "Max
    // Gain", the minimum -60 and "Min Gain".
    CParamInfo record(parameter);
    record.SetDefault(max ? parameter.GetMax() : parameter.GetMin());
    const std::string name =
        std::string(max ? "Max " : "Min ") + (parameter.GetName() ? parameter.GetName() : "");
    record.SetName(name.c_str());
    info.CopyFrom(record);
}
} // namespace

CMIDICCSettingsPane::CMIDICCSettingsPane(IConstMIDICCMessage* learnSource, Parameters* parameters,
                                         Settings* settings, CFlag* useGlobal)
    : CTablePane(useGlobal), isOutput(false), m_Settings(settings), m_Parameters(parameters),
      m_LearnSource(learnSource), m_AllChannel(nullptr), m_AllEnable(nullptr),
      m_AllResponse(nullptr)
{
}

int CMIDICCSettingsPane::GetLightWidgetCount()
{
    return CountChildren(m_Background.GetRoot());
}

void CMIDICCSettingsPane::Build()
{
    // Channel 0 means any channel and makes sense only for input, so an output page starts at 1.
    // The same limit serves the learned channel, the shared row and each parameter row; isOutput
    // must therefore be set before Build runs.
    const float channelMin = isOutput ? 1.0f : 0.0f;

    // Last message, clamped into the page's ranges.
    CLastMessageWrapper* lastChannel = nullptr;
    // Without a learn source both wrappers stay null, and the learn links of the rows are then
    // created with a null source.
    CLastMessageWrapper* lastNumber = nullptr;
    if (m_LearnSource)
    {
        lastChannel =
            Hold(new CLastMessageWrapper(*m_LearnSource, &IConstMIDICCMessage::GetChannel));
        SetRecord(lastChannel->GetInfo(), kInteger, channelMin, 16.0f, channelMin);
        lastNumber = Hold(new CLastMessageWrapper(*m_LearnSource, &IConstMIDICCMessage::GetNumber));
        SetRecord(lastNumber->GetInfo(), kInteger, 0.0f, 127.0f, 0.0f);
    }

    // At most one row learns: a pressed Learn writes 0 into every other row's.
    CMultipleCaptureParamLink* exclusive = Link(new CMultipleCaptureParamLink);
    exclusive->Enable(true);
    exclusive->SetTriggerOnModify(true);
    exclusive->SetMuxFunction(&NoLearnPush);

    CTableFrame frame(m_Background);
    // The frame's table, fonts and enable link are used from here on, and CloseTable ends the work
    // after the last row.
    OpenTable(frame);
    GUI::CLightWidgetAdapter& background = m_Background.GetAdapter();
    CTableBuilder& builder = frame.builder;
    Layout::CTableLayoutCell* table = frame.table.get();
    CPaneFonts& fonts = frame.fonts;
    CMultipleCaptureParamLink* enableLink = frame.enableLink;

    // Header.
    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
    // The header and the parameter rows fill the same eleven columns by position, so a cell added
    // or removed here needs its counterpart in the rows below. Of the three empty cells after
    // "Enable", the first stands above the Learn buttons.
    table->AddCell(builder.Label("Parameter Name", *fonts.bold), TopOptions(), 1);
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
    table->AddCell(
        builder.Group("Channel", *fonts.bold, isOutput ? "(1-16)" : "(0-16)", *fonts.regular),
        TopOptions(), 1);
    table->AddCell(builder.Group("CC", *fonts.bold, "(0-127)", *fonts.regular), TopOptions(), 1);
    table->AddCell(builder.Group("Enable", *fonts.bold, "MIDI", *fonts.bold), TopOptions(), 1);
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
    table->AddCell(builder.Label("Response", *fonts.bold), TopOptions(), 1);
    table->AddCell(builder.Label("Min", *fonts.bold), TopOptions(), 1);
    table->AddCell(builder.Label("Max", *fonts.bold), TopOptions(), 1);
    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);

    // Serves the channel and the controller number alike, because the permitted range comes from
    // the record of the value passed in, not from the box. The box also follows the frame's enable
    // link like the other inputs.
    auto channelBox = [&](IParam& value)
    {
        CGUISysParamTextEditBox* box = Native(new CGUISysParamTextEditBox(value));
        box->Create(background);
        box->GetControl().GetFormatter().SetTemplate("{value}");
        box->SetSize(Core::C2DSize(30, 20));
        box->Invalidate();
        LinkWidgetEnable(*box, enableLink);
        return box;
    };
    auto responseList = [&](IParam& value)
    {
        CGUISysParamDropDownList* list = Native(new CGUISysParamDropDownList(value));
        list->Create(background);
        // Items are added in code order, so the selected position can be used as the curve code
        // without a translation.
        for (const char* label : kResponseLabels)
            list->AddItem(label);
        list->Invalidate();
        list->SetSize(Core::C2DSize(72, 22));
        list->SetFont(*fonts.regular);
        LinkWidgetEnable(*list, enableLink);
        return list;
    };

    // "All Parameters ".
    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
    table->AddCell(builder.Label("All Parameters ", *fonts.boldItalic), LeftOptions(), 1);
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
    // This value belongs to no setting. Its link gets its destinations in the row loop, one
    // channel wrapper per row, so an edit here reaches the settings through their own setters. The
    // enable and response columns work in the same way.
    m_AllChannel = Hold(NewParam(kInteger, channelMin, 16.0f, channelMin, channelMin));
    CMultipleCaptureParamLink* allChannelLink = NewAllLink(Hold(NewParamWrapper(*m_AllChannel)));
    table->AddCell(WidgetCell(*channelBox(*m_AllChannel)), Layout::CLayoutOptions(), 1);
    // There is no shared controller number, but the column still needs its cell, or the check box
    // would move under "CC".
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
    m_AllEnable = Hold(NewParam(kBoolean, 0.0f, 1.0f, 0.0f, 0.0f));
    CMultipleCaptureParamLink* allEnableLink = NewAllLink(Hold(NewParamWrapper(*m_AllEnable)));
    table->AddCell(WidgetCell(*NewCheckBox(*m_AllEnable, frame)), Layout::CLayoutOptions(), 1);
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
    // The default 6 is the position of "Linear" in kResponseLabels.
    m_AllResponse = Hold(NewParam(kInteger, 0.0f, 12.0f, 6.0f, 6.0f));
    CMultipleCaptureParamLink* allResponseLink = NewAllLink(Hold(NewParamWrapper(*m_AllResponse)));
    table->AddCell(WidgetCell(*responseList(*m_AllResponse)), Layout::CLayoutOptions(), 1);

    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, 5));

    // Setting and parameter are paired by index. If either is null, that index gets no row, while
    // the later pairs keep their own partners.
    const int rows = TableRows(m_Settings, m_Parameters);
    for (int i = 0; i < rows; ++i)
    {
        IMIDICCSetting* setting = m_Settings->Get(i);
        IConstParam* parameter = m_Parameters->Get(i);
        if (!setting || !parameter)
            continue;
        const IConstParamInfo& info = parameter->GetInfo();

        // Learn links, disabled until the row's Learn is pressed.
        CCaptureParamLink* channelLearn = Link(new CCaptureParamLink(lastChannel, nullptr));
        // An enabled link would write each incoming message into this row, so a row that is not
        // learning must have both of its links off.
        channelLearn->Enable(false);
        CCaptureParamLink* numberLearn = Link(new CCaptureParamLink(lastNumber, nullptr));
        numberLearn->Enable(false);
        // These wrappers present a link's enabled state as a value, which lets the Learn value
        // switch the link through another link.
        CEnableWrapper* channelLearnEnable = Hold(NewEnableWrapper(*channelLearn));
        CEnableWrapper* numberLearnEnable = Hold(NewEnableWrapper(*numberLearn));

        CSettingIntWrapper* channel =
            Hold(NewIntWrapper(*setting, &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel));
        SetRecord(channel->GetInfo(), kInteger, channelMin, 16.0f, channelMin);
        CSettingIntWrapper* number =
            Hold(NewIntWrapper(*setting, &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber));
        SetRecord(number->GetInfo(), kInteger, 0.0f, 127.0f, 65.0f);
        // The links were created without a destination because the wrappers did not exist yet.
        // With Learn on, a message on channel 5 with controller 74 ends in SetChannel(5) and
        // SetNumber(74) on this setting.
        channelLearn->SetDestination(channel);
        numberLearn->SetDestination(number);

        CCaptureParam* learn = Hold(NewParam(kBoolean, 0.0f, 1.0f, 0.0f, 0.0f));
        m_LearnValues.push_back(learn);
        // Each Learn value is both source and destination, so a press in one row reaches the
        // others. If row 2 is learning and row 4 is pressed, row 2's value becomes 0, and its own
        // rowLearn link then disables its two learn links.
        exclusive->AddSource(learn);
        exclusive->AddDestination(learn);
        CMultipleCaptureParamLink* rowLearn = Link(new CMultipleCaptureParamLink);
        rowLearn->AddSource(learn);
        rowLearn->AddDestination(channelLearnEnable);
        rowLearn->AddDestination(numberLearnEnable);
        rowLearn->Enable(true);

        table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
        table->AddCell(builder.Label(info.GetName() ? info.GetName() : "", *fonts.regular),
                       LeftOptions(), 1);
        table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
        // The same wrapper serves the row's box, the learn link and the shared row, so a channel
        // from any of the three goes through SetChannel and its change event.
        allChannelLink->AddDestination(channel);
        table->AddCell(WidgetCell(*channelBox(*channel)), Layout::CLayoutOptions(), 1);
        table->AddCell(WidgetCell(*channelBox(*number)), Layout::CLayoutOptions(), 1);

        // Viewed as a plain IEnable, the setting fits the same NewEnableWrapper helper that wraps
        // the learn links above.
        Core::IEnable& settingEnable = *setting;
        CEnableWrapper* enable = Hold(NewEnableWrapper(settingEnable));
        allEnableLink->AddDestination(enable);
        table->AddCell(WidgetCell(*NewCheckBox(*enable, frame)), Layout::CLayoutOptions(), 1);

        CGUISysParamCheckBox* learnButton = Native(new CGUISysParamCheckBox(*learn));
        // Learn is a lasting state, not a single click, hence a check box with the look of a
        // button: it shows the row's learn value and also falls back when another row takes over.
        learnButton->SetPushButtonStyle(true);
        learnButton->Create(background);
        learnButton->SetText("Learn");
        learnButton->SetSize(Core::C2DSize(60, 25));
        learnButton->Invalidate();
        LinkWidgetEnable(*learnButton, enableLink);
        table->AddCell(WidgetCell(*learnButton), Layout::CLayoutOptions(), 1);
        table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
        table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);

        // NewIntWrapper does not fit here, because GetCurve returns the enum while SetCurve takes
        // an int; this wrapper type has a separate type for each direction.
        CCurveWrapper* curve =
            Hold(new CCurveWrapper(setting, CCurveWrapper::Getter(&IMIDICCSetting::GetCurve),
                                   CCurveWrapper::Setter(&IMIDICCSetting::SetCurve), nullptr,
                                   nullptr, nullptr, nullptr, nullptr));
        SetRecord(curve->GetInfo(), kInteger, 0.0f, 12.0f, 6.0f);
        allResponseLink->AddDestination(curve);
        table->AddCell(WidgetCell(*responseList(*curve)), Layout::CLayoutOptions(), 1);

        // The first pass makes the minimum and the second the maximum, matching the order of the
        // last two header columns.
        for (int which = 0; which < 2; ++which)
        {
            const bool max = which == 1;
            CSettingFloatWrapper* range = Hold(
                max ? NewFloatWrapper(*setting, &IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax)
                    : NewFloatWrapper(*setting, &IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin));
            SetRangeRecord(range->GetInfo(), info, max);
            CGUIParamTextControl* control = new CGUIParamTextControl(*range, false);
            DataModel::Objects::CParamDataToText& formatter =
                control->GetTextViewer().GetFormatter();
            // A null and an empty unit are treated alike; the shorter template avoids a trailing
            // space after the number.
            const bool hasUnit = info.GetUnit() && info.GetUnit()[0] != '\0';
            formatter.SetTemplate(hasUnit ? "{text_value} {unit}" : "{text_value}");
            formatter.SetUseUnitPrefixes(true);
            Graphics::CTextDrawer& drawer = control->GetTextGraphics().GetTextDrawer();
            drawer.SetFont(*fonts.regular);
            drawer.SetTextFormat(Graphics::CTextFormat(Graphics::CTextFormat::kSingleLine,
                                                       Graphics::CTextFormat::kAlignCenter,
                                                       Graphics::CTextFormat::kAlignRight));
            control->GetTextGraphics().SetSize(Core::C2DSize(70, 20));
            drawer.SetAutoSize(false, true);
            control->SetPixelRange(100);
            std::unique_ptr<GUI::CCursor> cursor(GUI::CCursor::CreateSystemCursor(7));
            control->SetCursor(cursor.get());
            // The range controls are inserted into the background's root, the same tree that
            // GetLightWidgetCount counts.
            m_Background.GetRoot().InsertChild(control, 1);
            LinkWidgetEnable(*control, enableLink);
            table->AddCell(LabelCell(*control), Layout::CLayoutOptions(), 1);
        }
    }

    CloseTable(frame);
}

void CMIDICCSettingsPane::ClearViews()
{
    // Only the pointers are dropped and nothing is deleted here: Build passed these objects to
    // Hold when it made them. Clearing the list also keeps a later Build from appending its Learn
    // values to old ones.
    m_LearnValues.clear();
    m_AllChannel = nullptr;
    m_AllEnable = nullptr;
    m_AllResponse = nullptr;
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
