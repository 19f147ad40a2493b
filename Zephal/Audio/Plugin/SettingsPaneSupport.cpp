/*
 * Turns plain values, switches and parameters into bindings with a type, range and default, and
 * gives table panes a common life cycle. A pane builds its content in OnCreate: OpenTable sets up
 * background, enable link and table, the derived Build fills it, and CloseTable lays it out and
 * sizes the scrolled background. Everything made on the way is recorded in the pane's lists
 * through Link, Hold and Native. TearDown walks those lists in a fixed order, both when the native
 * object goes and in the destructor, and leaves them empty for the next creation.
 */
#include "Zephal/Audio/Plugin/SettingsPaneSupport.h"

#include "Zephal/Audio/Plugin/SettingsPaneTable.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamCheckBox.h"

#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/Graphics/ColorDrawer.h"
#include "Zephal/Graphics/FontManager.h"

#include <algorithm>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{
namespace SettingsPanes
{

namespace
{
// The wrapper needs the concrete event type, while the interface gives only its base; the cast
// yields null when the source uses another kind of event provider.
System::CMTEventProvider* ChangedEventOf(IConstMIDICCMessage& source)
{
    return dynamic_cast<System::CMTEventProvider*>(&source.GetChangedEvent());
}
} // namespace

// The getter picks which number of the message this binding reads. The two trailing nulls leave it
// without further events.
CLastMessageWrapper::CLastMessageWrapper(IConstMIDICCMessage& source,
                                         int (IConstMIDICCMessage::*getter)() const)
    : Base(&source, Base::Getter(getter), ChangedEventOf(source), nullptr, nullptr)
{
}

// The clamp uses the binding's current record, so set the range before reading: with channels 1 to
// 16, a source still at 0 reads as 1.
float CLastMessageWrapper::GetValue() const
{
    const float value = Base::GetValue();
    const CParamInfo& info = GetInfo();
    return static_cast<float>(DataModel::Objects::HeldToRange(value, info));
}

// Every field is set on a temporary first, so the target record changes in a single CopyFrom and
// is never seen with, say, a new minimum and an old maximum.
void SetRecord(CParamInfo& info, int type, float min, float max, float defaultValue)
{
    CParamInfo record(kReal, 0.0f, 0.0f, 0.0f, "", "", "", nullptr, true);
    record.SetMin(min);
    record.SetMax(max);
    record.SetDefault(defaultValue);
    record.SetType(type);
    info.CopyFrom(record);
}

CFlagWrapper* NewFlagWrapper(CFlag& flag)
{
    // The five nulls are the begin and end capture operations and the value-set, begin-capture and
    // end-capture events, none of which a plain value has; NewParamWrapper shows the same places
    // filled.
    CFlagWrapper* wrapper = new CFlagWrapper(&flag, CFlagWrapper::Getter(&CFlag::GetValue),
                                             CFlagWrapper::Setter(&CFlag::SetValue), nullptr,
                                             nullptr, nullptr, nullptr, nullptr);
    SetRecord(wrapper->GetInfo(), kBoolean, 0.0f, 1.0f, 0.0f);
    return wrapper;
}

CRateWrapper* NewRateWrapper(CRate& rate)
{
    CRateWrapper* wrapper = new CRateWrapper(&rate, CRateWrapper::Getter(&CRate::GetValue),
                                             CRateWrapper::Setter(&CRate::SetValue), nullptr,
                                             nullptr, nullptr, nullptr, nullptr);
    // The range of 1 to 500 with default 20 lives in the binding's record only; creating the
    // binding does not alter the rate itself.
    SetRecord(wrapper->GetInfo(), kReal, 1.0f, 500.0f, 20.0f);
    return wrapper;
}

CEnableWrapper* NewEnableWrapper(Core::IEnable& object)
{
    // Reading and switching come from two interfaces: the getter belongs to IConstEnable, the
    // setter to IEnable.
    CEnableWrapper* wrapper =
        new CEnableWrapper(&object, CEnableWrapper::Getter(&Core::IConstEnable::IsEnabled),
                           CEnableWrapper::Setter(&Core::IEnable::Enable), nullptr, nullptr,
                           nullptr, nullptr, nullptr);
    SetRecord(wrapper->GetInfo(), kBoolean, 0.0f, 1.0f, 0.0f);
    return wrapper;
}

// An event of the parameter that is not a CEventProvider is passed on as null by the casts. The
// record is copied at this moment, so give the parameter its range before wrapping it; later
// changes to its record do not reach the binding.
CParamWrapper* NewParamWrapper(DataModel::Objects::CCaptureParam& param)
{
    typedef DataModel::Objects::CCaptureParam P;
    CParamWrapper* wrapper = new CParamWrapper(
        &param, CParamWrapper::Getter(&P::GetValue), CParamWrapper::Setter(&P::SetValue),
        CParamWrapper::CaptureMember(&P::BeginCapture),
        CParamWrapper::CaptureMember(&P::EndCapture),
        dynamic_cast<Core::CEventProvider*>(&param.GetValueSetEvent()),
        dynamic_cast<Core::CEventProvider*>(&param.GetBeginCaptureEvent()),
        dynamic_cast<Core::CEventProvider*>(&param.GetEndCaptureEvent()));
    wrapper->GetInfo().CopyFrom(param.GetInfo());
    return wrapper;
}

DataModel::Objects::CCaptureParam* NewParam(int type, float min, float max, float defaultValue,
                                            float value)
{
    DataModel::Objects::CCaptureParam* param = new DataModel::Objects::CCaptureParam;
    // The record goes in before the value, so that the value is set with its final type and range
    // in place.
    SetRecord(param->GetInfo(), type, min, max, defaultValue);
    param->SetValue(value);
    return param;
}

// m_Root must stay declared before m_Adapter: members are initialised in that order, and the
// adapter is given the finished root.
CPaneBackground::CPaneBackground()
    : m_Root(new GUI::LightWidgets::CGraphicsLightWidget(
          new Graphics::CColorDrawer(GUI::Platform::GetSystemColor(2), false), 1)),
      m_Adapter(m_Root, 1)
{
}

// Each font starts as a copy of the one before, so the order matters: bold keeps height 14, and
// bold italic keeps both the height and weight 700.
CPaneFonts::CPaneFonts()
{
    regular.reset(new Graphics::CSharedFont(Graphics::GetFontManager(),
                                            Graphics::GetDefaultFontDescription()));
    regular->SetHeight(14);
    bold.reset(new Graphics::CSharedFont(*regular));
    bold->SetWeight(700);
    boldItalic.reset(new Graphics::CSharedFont(*bold));
    boldItalic->SetItalic(true);
}

CTablePane::CTablePane(CFlag* useGlobal)
    : GUI::CWidgetEventsTarget(m_EventsTarget), m_UseGlobal(useGlobal)
{
    SetHorizontalLineScroll(5);
    SetVerticalLineScroll(20);
}

// The content is a member of this class, so the scroll view lets go of it first. The derived part
// is already gone here, so its ClearViews can no longer be reached. The last TearDown covers a
// pane whose native object was never created; after a normal destroy it finds the lists empty.
CTablePane::~CTablePane()
{
    SetContent(nullptr, 0);
    DestroySystemObject();
    TearDown();
}

bool CTablePane::OnCreate(const GUI::IWindowCreateEvent& event)
{
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
        return false;
    Build();
    return true;
}

void CTablePane::OnDestroy(const GUI::IEvent& event)
{
    TearDown();
    // Comes after TearDown, when the derived pane's pointers refer to deleted objects and have to
    // be forgotten.
    ClearViews();
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

// The switch is reached through a binding that the pane holds, because the link works on parameter
// values and not on IEnable.
void CTablePane::LinkWidgetEnable(Core::IEnable& widget,
                                  DataModel::Objects::CMultipleCaptureParamLink* link)
{
    if (!m_UseGlobal || !link)
        return;
    link->AddDestination(Hold(NewEnableWrapper(widget)));
}

void CTablePane::OpenTable(CTableFrame& frame)
{
    // The background gets its native object before anything else, as the controls are created
    // inside it.
    GUI::CLightWidgetAdapter& background = m_Background.GetAdapter();
    background.Create(static_cast<GUI::IWidget&>(*this));
    SetContent(&background, 0);

    frame.root.reset(new Layout::CGroupLayoutCell(0, 0, 15, 5, 15, Layout::kVerticalLayout));

    // Reversed, so that a ticked flag (1) sends 0 to the controls and disables them. The link
    // exists even without a flag; it then has no source and LinkWidgetEnable adds no destinations.
    frame.enableLink = Link(new DataModel::Objects::CMultipleCaptureParamLink);
    frame.enableLink->Enable(true);
    frame.enableLink->SetReverse(true);
    if (m_UseGlobal)
    {
        CFlagWrapper* useGlobal = Hold(NewFlagWrapper(*m_UseGlobal));
        frame.enableLink->AddSource(useGlobal);
        // This check box is not linked to the enable link, otherwise ticking it would disable the
        // very control needed to untick it.
        frame.root->AddCell(frame.builder.UseGlobalRow(*Native(
                                new DataModel::GUIWidgets::CGUISysParamCheckBox(*useGlobal))),
                            LeftOptions(), 1);
    }

    frame.table.reset(new Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5));
    // Added after the optional row so that the table lies below it. The frame keeps its own
    // pointer to the table until CloseTable separates the two.
    frame.root->AddCell(frame.table.get(), Layout::CLayoutOptions(), 0);
}

void CTablePane::CloseTable(CTableFrame& frame)
{
    // The layout must run first: it gives the group the size that the background, and with it the
    // scrolled area, takes over. The table may leave the group only after that.
    frame.root->UpdateLayout();
    m_Background.GetAdapter().SetSize(frame.root->GetSize());
    SetHasVerticalScroller(true);
    SetHasHorizontalScroller(true);
    frame.root->RemoveCell(frame.table.get(), false);
}

// The value is borrowed and has to live until TearDown, which Hold provides, since controls are
// deleted before held values.
DataModel::GUIWidgets::CGUISysParamCheckBox* CTablePane::NewCheckBox(IParam& value,
                                                                     CTableFrame& frame)
{
    DataModel::GUIWidgets::CGUISysParamCheckBox* box =
        Native(new DataModel::GUIWidgets::CGUISysParamCheckBox(value));
    box->Create(m_Background.GetAdapter());
    box->Invalidate();
    LinkWidgetEnable(*box, frame.enableLink);
    return box;
}

// The source is not taken over; pass one kept with Hold, which TearDown releases after the links.
DataModel::Objects::CMultipleCaptureParamLink* CTablePane::NewAllLink(IConstParam* source)
{
    DataModel::Objects::CMultipleCaptureParamLink* link =
        Link(new DataModel::Objects::CMultipleCaptureParamLink);
    link->SetTriggerOnModify(true);
    link->Enable(true);
    link->AddSource(source);
    return link;
}

// Order is the point here: links, then controls, then labels, then held values, so that users go
// before what they use. Clearing each list makes a repeated call do nothing.
void CTablePane::TearDown()
{
    // All links are cut before the first is deleted, because several can share a value and a
    // deletion must not set off one that is still connected.
    for (DataModel::Objects::CCaptureParamLink* link : m_Links)
    {
        link->SetSource(nullptr);
        link->Disconnect();
    }
    for (DataModel::Objects::CMultipleCaptureParamLink* link : m_MultipleLinks)
        link->Disconnect();
    for (DataModel::Objects::CCaptureParamLink* link : m_Links)
        delete link;
    m_Links.clear();
    for (DataModel::Objects::CMultipleCaptureParamLink* link : m_MultipleLinks)
        delete link;
    m_MultipleLinks.clear();
    // The check boxes show values from m_ValueHolders, so they are deleted while those values
    // still exist.
    for (GUI::CWidget* widget : m_NativeWidgets)
        delete widget;
    m_NativeWidgets.clear();
    m_Background.GetRoot().RemoveAllChildren();
    // Newest first: a binding goes before the pane-owned value it listens to.
    for (auto it = m_ValueHolders.rbegin(); it != m_ValueHolders.rend(); ++it)
        delete *it;
    m_ValueHolders.clear();
}

} // namespace SettingsPanes
} // namespace Plugin
} // namespace Audio
} // namespace Zephal
