#include "Zephal/Audio/Plugin/SettingsPaneSupport.h"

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
System::CMTEventProvider* ChangedEventOf(IConstMIDICCMessage& source)
{
    return dynamic_cast<System::CMTEventProvider*>(&source.GetChangedEvent());
}
} // namespace

CLastMessageWrapper::CLastMessageWrapper(IConstMIDICCMessage& source,
                                         int (IConstMIDICCMessage::*getter)() const)
    : Base(&source, Base::Getter(getter), ChangedEventOf(source), nullptr, nullptr)
{
}

float CLastMessageWrapper::GetValue() const
{
    const float value = Base::GetValue();
    const CParamInfo& info = GetInfo();
    return std::min(std::max(value, info.GetMin()), info.GetMax());
}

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
    CFlagWrapper* wrapper =
        new CFlagWrapper(&flag, CFlagWrapper::Getter(&CFlag::GetValue),
                         CFlagWrapper::Setter(&CFlag::SetValue), nullptr, nullptr, nullptr,
                         nullptr, nullptr);
    SetRecord(wrapper->GetInfo(), kBoolean, 0.0f, 1.0f, 0.0f);
    return wrapper;
}

CRateWrapper* NewRateWrapper(CRate& rate)
{
    CRateWrapper* wrapper =
        new CRateWrapper(&rate, CRateWrapper::Getter(&CRate::GetValue),
                         CRateWrapper::Setter(&CRate::SetValue), nullptr, nullptr, nullptr,
                         nullptr, nullptr);
    SetRecord(wrapper->GetInfo(), kReal, 1.0f, 500.0f, 20.0f);
    return wrapper;
}

CEnableWrapper* NewEnableWrapper(Core::IEnable& object)
{
    CEnableWrapper* wrapper =
        new CEnableWrapper(&object, CEnableWrapper::Getter(&Core::IConstEnable::IsEnabled),
                           CEnableWrapper::Setter(&Core::IEnable::Enable), nullptr, nullptr,
                           nullptr, nullptr, nullptr);
    SetRecord(wrapper->GetInfo(), kBoolean, 0.0f, 1.0f, 0.0f);
    return wrapper;
}

CParamWrapper* NewParamWrapper(DataModel::Objects::CCaptureParam& param)
{
    typedef DataModel::Objects::CCaptureParam P;
    CParamWrapper* wrapper = new CParamWrapper(
        &param, CParamWrapper::Getter(&P::GetValue), CParamWrapper::Setter(&P::SetValue),
        CParamWrapper::CaptureMember(&P::BeginCapture), CParamWrapper::CaptureMember(&P::EndCapture),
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
    SetRecord(param->GetInfo(), type, min, max, defaultValue);
    param->SetValue(value);
    return param;
}

CPaneBackground::CPaneBackground()
    : m_Root(new GUI::LightWidgets::CGraphicsLightWidget(
          new Graphics::CColorDrawer(GUI::Platform::GetSystemColor(2), false), 1)),
      m_Adapter(m_Root, 1)
{
}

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

} // namespace SettingsPanes
} // namespace Plugin
} // namespace Audio
} // namespace Zephal
