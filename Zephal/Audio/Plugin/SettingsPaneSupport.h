#pragma once
// What the settings panes share: the value bindings they make over the dialog's value holders,
// settings and enable switches, the parameter records they give them, the plain background
// their scroll view shows, the fonts of their tables, and CTablePane, the frame the MIDI CC and
// automation panes build their tables in.
//
// Records: a binding gets its record as the panes always make it: a temporary record of type
// 2 (real) with empty texts, given the type, range and default, copied in with CopyFrom.
//
// The last-message binding reads the learn source's channel or controller number and clamps
// it into its own record's range: a source that has received nothing yet answers channel 0,
// which an output mapping (channels 1 to 16) must never take over.
//
// Ownership: every function returns a new object the caller owns. The bound objects are not
// owned and must outlive the bindings.
//
// CTablePane builds its content when its native object is created and tears it down when it is
// destroyed, so that a later creation builds it anew without duplicates. What the content
// needs the pane keeps in its lists: value holders (released newest first, so that a binding
// goes before the pane-owned value it listens to), links (disconnected, every one, before any is
// deleted) and native controls; labels belong to the background's light tree. A derived pane's
// destructor tears down through the pane's own destructor: the derived part must hold nothing
// but views into those lists, which ClearViews forgets.
//
// Threads: the UI thread that runs the settings dialog.

#include "Zephal/Audio/Plugin/MIDICCMessage.h"
#include "Zephal/Audio/Plugin/MIDICCSetting.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Value.h"
#include "Zephal/DataModel/CaptureValueWrapper.h"
#include "Zephal/DataModel/ConstCaptureValueWrapper.h"
#include "Zephal/DataModel/Objects/CaptureParamLink.h"
#include "Zephal/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Zephal/GUI/WidgetEventsTarget.h"
#include "Zephal/GUI/Widgets/ScrollablePane.h"
#include "Zephal/Graphics/SharedFont.h"
#include "Zephal/System/MTEventProvider.h"

#include <memory>
#include <vector>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{
class CGUISysParamCheckBox;
}
} // namespace DataModel
namespace Audio
{
namespace Plugin
{
namespace SettingsPanes
{

typedef DataModel::Objects::IConstParamInfo IConstParamInfo;
typedef DataModel::Objects::CParamInfo CParamInfo;
typedef Core::TValue<bool, Core::CEventProvider> CFlag;
typedef Core::TValue<double, Core::CEventProvider> CRate;
typedef DataModel::TIConstCaptureObject<float, IConstParamInfo> IConstParam;
typedef DataModel::TICaptureObject<float, IConstParamInfo> IParam;

typedef DataModel::TCaptureValueWrapper<CFlag, IConstParamInfo, CParamInfo, bool, bool,
                                        Core::CEventProvider>
    CFlagWrapper;
typedef DataModel::TCaptureValueWrapper<CRate, IConstParamInfo, CParamInfo, double, double,
                                        Core::CEventProvider>
    CRateWrapper;
typedef DataModel::TCaptureValueWrapper<Core::IEnable, IConstParamInfo, CParamInfo, bool, bool,
                                        Core::CEventProvider>
    CEnableWrapper;
typedef DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo, int, int,
                                        Core::CEventProvider>
    CSettingIntWrapper;
typedef DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo, float, float,
                                        Core::CEventProvider>
    CSettingFloatWrapper;
typedef DataModel::TCaptureValueWrapper<DataModel::Objects::CCaptureParam, IConstParamInfo,
                                        CParamInfo, float, float, Core::CEventProvider>
    CParamWrapper;

// The learn source's channel or number, clamped into the record's range.
class CLastMessageWrapper
    : public DataModel::TConstCaptureValueWrapper<IConstMIDICCMessage, IConstParamInfo, CParamInfo,
                                                  int, System::CMTEventProvider>
{
    typedef DataModel::TConstCaptureValueWrapper<IConstMIDICCMessage, IConstParamInfo, CParamInfo,
                                                 int, System::CMTEventProvider>
        Base;

public:
    CLastMessageWrapper(IConstMIDICCMessage& source, int (IConstMIDICCMessage::*getter)() const);
    float GetValue() const override;
};

enum ERecordType
{
    kBoolean = 0,
    kInteger = 1,
    kReal = 2
};

// Gives the record type, range and default the way the panes make records.
void SetRecord(CParamInfo& info, int type, float min, float max, float defaultValue);

CFlagWrapper* NewFlagWrapper(CFlag& flag);
CRateWrapper* NewRateWrapper(CRate& rate);
CEnableWrapper* NewEnableWrapper(Core::IEnable& object);
// A pane-owned parameter seen through a binding with its record, its value-set and capture
// events and its capture operations (the all-parameters links read their value through it).
CParamWrapper* NewParamWrapper(DataModel::Objects::CCaptureParam& param);
// A pane-owned parameter with a record and an initial value.
DataModel::Objects::CCaptureParam* NewParam(int type, float min, float max, float defaultValue,
                                            float value);

// The background of a pane's scroll view: a light-widget adapter over a graphics light widget
// filled with the system text background colour, answering no hit test.
class CPaneBackground
{
public:
    CPaneBackground();
    GUI::CLightWidgetAdapter& GetAdapter() { return m_Adapter; }
    GUI::ILightWidget& GetRoot() { return *m_Root; }

private:
    GUI::LightWidgets::CGraphicsLightWidget* m_Root; // owned by the adapter
    GUI::CLightWidgetAdapter m_Adapter;
};

// The three fonts of the tables: regular (the default font at height 14), bold (weight 700) and
// bold italic.
struct CPaneFonts
{
    CPaneFonts();
    std::unique_ptr<Graphics::CSharedFont> regular;
    std::unique_ptr<Graphics::CSharedFont> bold;
    std::unique_ptr<Graphics::CSharedFont> boldItalic;
};

class CTableBuilder;

// Where a table pane's Build works between OpenTable and CloseTable: the builder of its labels
// and cells, the pane's vertical group, the table in it, the fonts, and the link that disables
// the table's controls while "Use global setting" is ticked.
struct CTableFrame;

class CTablePane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
{
public:
    explicit CTablePane(CFlag* useGlobal);
    CTablePane(const CTablePane&) = delete;
    CTablePane& operator=(const CTablePane&) = delete;
    ~CTablePane() override;

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    // Makes the widget follow the enable link (nothing without a use-global flag or a link).
    void LinkWidgetEnable(Core::IEnable& widget,
                          DataModel::Objects::CMultipleCaptureParamLink* link);

    // For tests: the native controls in creation order ("Use global setting" first when
    // present) and the background adapter.
    const std::vector<GUI::CWidget*>& GetNativeWidgets() const { return m_NativeWidgets; }
    GUI::CLightWidgetAdapter& GetBackground() { return m_Background.GetAdapter(); }

protected:
    // Builds the content, normally between OpenTable and CloseTable.
    virtual void Build() = 0;
    // Forgets the derived pane's views into the lists (called after every teardown but the
    // destructor's).
    virtual void ClearViews() {}

    // Creates the background as the pane's content, the vertical group, the enable link (a
    // reversed link held by the pane), the "Use global setting" row when the pane has the flag,
    // and the table in the group.
    void OpenTable(CTableFrame& frame);
    // Lays the group out, sizes the background to it, shows both scrollers and takes the table
    // back out of the group so that the frame releases each once.
    void CloseTable(CTableFrame& frame);

    // A check box over value, created in the background and following the enable link.
    DataModel::GUIWidgets::CGUISysParamCheckBox* NewCheckBox(IParam& value, CTableFrame& frame);
    // An enabled link held by the pane that pushes source's value to its destinations when it
    // changes (not on connection: opening changes nothing).
    DataModel::Objects::CMultipleCaptureParamLink* NewAllLink(IConstParam* source);
    // A link held by the pane.
    template <class T> T* Link(T* link)
    {
        AddLink(link);
        return link;
    }
    template <class T> T* Hold(T* value)
    {
        m_ValueHolders.push_back(value);
        return value;
    }
    template <class T> T* Native(T* widget)
    {
        m_NativeWidgets.push_back(widget);
        return widget;
    }

    void TearDown();

    CFlag* m_UseGlobal; // not owned
    CPaneBackground m_Background;

private:
    void AddLink(DataModel::Objects::CCaptureParamLink* link) { m_Links.push_back(link); }
    void AddLink(DataModel::Objects::CMultipleCaptureParamLink* link)
    {
        m_MultipleLinks.push_back(link);
    }

    std::vector<GUI::CWidget*> m_NativeWidgets;
    std::vector<IConstParam*> m_ValueHolders;
    std::vector<DataModel::Objects::CCaptureParamLink*> m_Links;
    std::vector<DataModel::Objects::CMultipleCaptureParamLink*> m_MultipleLinks;
};

// The rows of a table over settings and parameters: the smaller of the two counts (a missing
// collection counts none).
template <class Settings, class Parameters>
int TableRows(Settings* settings, Parameters* parameters)
{
    const int settingsCount = settings ? settings->GetCount() : 0;
    const int parameterCount = parameters ? parameters->GetCount() : 0;
    return settingsCount < parameterCount ? settingsCount : parameterCount;
}

} // namespace SettingsPanes
} // namespace Plugin
} // namespace Audio
} // namespace Zephal
