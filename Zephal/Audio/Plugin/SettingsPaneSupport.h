#pragma once
// What the settings panes share: the value bindings they make over the dialog's value holders,
// settings and enable switches, the parameter records they give them, the plain background
// their scroll view shows, and the fonts of their tables.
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
// Threads: the UI thread that runs the settings dialog.

#include "Zephal/Audio/Plugin/MIDICCMessage.h"
#include "Zephal/Audio/Plugin/MIDICCSetting.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Value.h"
#include "Zephal/DataModel/CaptureValueWrapper.h"
#include "Zephal/DataModel/ConstCaptureValueWrapper.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Zephal/Graphics/SharedFont.h"
#include "Zephal/System/MTEventProvider.h"

#include <memory>

namespace Zephal
{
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
typedef DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo, float,
                                        float, Core::CEventProvider>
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

} // namespace SettingsPanes
} // namespace Plugin
} // namespace Audio
} // namespace Zephal
