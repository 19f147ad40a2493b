#pragma once
// The factory bank of an instance whose preset file is there, read at its first use rather than
// when the instance is made: a host making an instance does not read nor parse the file (nor
// start the XML reader for it), and the bank is read once something lists it or applies one of
// its presets (the editor's menu, a tool writing the bank out). The bank itself is made by the
// function given, once; from then on every call goes to it. Its address stays the same from
// the start, so a connections record can carry it before it is read.
//
// Ownership: the bank made is owned and deleted with this object.
//
// Threads: the thread that owns the core, as the bank's own calls; the first use may come from
// two threads at once all the same (the bank is made once, the other caller waits for it).

#include "Zephal/Audio/Plugin/Preset.h"

#include <functional>
#include <memory>
#include <mutex>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CAudioPluginFactoryPresets : public IPresets
{
public:
    // make answers the bank (never null); it is called once, by the first use.
    explicit CAudioPluginFactoryPresets(std::function<IPresets*()> make);
    CAudioPluginFactoryPresets(const CAudioPluginFactoryPresets&) = delete;
    CAudioPluginFactoryPresets& operator=(const CAudioPluginFactoryPresets&) = delete;
    ~CAudioPluginFactoryPresets() override;

    int GetCount() const override { return GetBank().GetCount(); }
    const IPreset* Get(int index) const override { return GetBank().Get(index); }
    IPreset* Get(int index) override { return GetBank().Get(index); }

    // The bank, made now when it is not yet.
    IPresets& GetBank() const;

private:
    std::function<IPresets*()> m_Make;
    mutable std::once_flag m_Once;
    mutable std::unique_ptr<IPresets> m_Bank;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
