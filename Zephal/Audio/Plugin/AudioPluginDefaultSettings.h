#pragma once
// The process-wide global settings of the plug-in, shared by every instance: the global skin
// file, the default MIDI CC input and output mappings, the default automation-output enables
// and the output refresh rate. They live in the per-user file "global.pref" (version 3), are
// loaded once, saved on request, and announce changes through thread-safe events to which the
// instance cores listen.
//
// Locks: each of the three lists and the skin file has its own recursive lock; every copy in
// or out holds the list's lock, and the setters fire their event while still holding it (so a
// listener that copies the list again takes the same lock on the same thread). The refresh
// rates are atomics.
//
// "global.pref" is untrusted input: missing keys keep their defaults, a refresh rate that is
// not a positive finite number is refused, and channel and controller numbers are stored as
// read (their users mask or check them). A file that is there but cannot be read as a whole
// (say one byte that is no UTF-8) still resets everything, but it is not lost: Load moves it
// beside itself as "global.pref.unreadable" (or "global.pref.unreadable-2", -3, ... : an
// earlier kept file is never overwritten) before anything can save the defaults over it, and
// the editor tells the user once where it went (TakeUnreadableFileNotice). When "global.pref"
// is a symbolic link, the link stays and a copy is kept beside the file it points to. When no
// copy can be made (a read-only folder, a full disk), Save refuses to write for the rest of
// the session, so the unreadable file stays the one copy of the user's settings, and the
// notice says so. Content already kept aside at an earlier start (the same file, or the same
// bytes) is not kept again: the notice names the earlier copy.
//
// A Save that cannot write the file (a folder that cannot be written, a link loop, a folder in
// its place) answers false and leaves a notice naming the file for the editor, once a session
// (TakeSaveFailureNotice).
//
// Threads: any thread, under the locks above; the events fire on the thread that made the change.

#include <atomic>

#include "Zephal/Audio/Plugin/AudioPluginDataPath.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/CoreUtilities/Collection.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/MTEventProvider.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class IAudioPluginDefaultSettings
{
public:
    typedef Containers::IConstVector<IMIDICCSetting> IConstMIDICCSettings;
    typedef Containers::IVector<IMIDICCSetting> IMIDICCSettings;
    typedef Containers::IConstVector<IAutomationSetting> IConstAutomationSettings;
    typedef Containers::IVector<IAutomationSetting> IAutomationSettings;

    // Resets everything to the defaults, then reads "global.pref" when it exists. Fires
    // nothing. False when no file was read.
    virtual bool Load() = 0;
    // Writes "global.pref"; false when there is no settings file, the write failed, or an
    // unreadable file that could not be kept aside must not be overwritten. The file written
    // is readable and writable by its user, whatever mode the file it replaces had.
    virtual bool Save() = 0;
    // Replaces the global skin file path; fires no event.
    virtual void SetSkinFile(const char* path) = 0;
    // Copy item by item into the global lists, then fire the list's event.
    virtual void SetInputCCSettings(const IConstMIDICCSettings& source) = 0;
    virtual void SetOutputCCSettings(const IConstMIDICCSettings& source) = 0;
    virtual void SetAutomationSettings(const IConstAutomationSettings& source) = 0;
    // Stores and fires only when the value differs (a non-positive or non-finite rate is
    // refused).
    virtual void SetOutputRefreshRate(double rate) = 0;
    // A new[] copy of the global skin file path; the caller frees it.
    virtual void GetSkinFile(char*& path) const = 0;
    // Copy the global lists item by item into the destination (no event of the settings).
    virtual void CopyInputCCSettingsTo(IMIDICCSettings& destination) const = 0;
    virtual void CopyOutputCCSettingsTo(IMIDICCSettings& destination) const = 0;
    virtual void CopyAutomationSettingsTo(IAutomationSettings& destination) const = 0;
    virtual double GetOutputRefreshRate() const = 0;
    // A new[] copy of the factory skin path; the caller frees it.
    virtual void GetFactorySkinFile(char*& path) const = 0;
    // Give the list the default mapping of the plug-in's parameters.
    virtual void ResetInputCCSettings(IMIDICCSettings& settings) const = 0;
    virtual void ResetOutputCCSettings(IMIDICCSettings& settings) const = 0;
    // Disables every item.
    virtual void ResetAutomationSettings(IAutomationSettings& settings) const = 0;
    virtual double GetDefaultOutputRefreshRate() const = 0;
    virtual Core::IEventProvider& GetInputCCSettingsChangedEvent() = 0;
    virtual Core::IEventProvider& GetOutputCCSettingsChangedEvent() = 0;
    virtual Core::IEventProvider& GetAutomationSettingsChangedEvent() = 0;
    // Exposed for the editor; no operation of the settings fires it.
    virtual Core::IEventProvider& GetSkinFileChangedEvent() = 0;
    virtual Core::IEventProvider& GetOutputRefreshRateChangedEvent() = 0;
    // "{E3E4C470-BBE8-4383-BC84-49C4C2313F9E}".
    virtual const char* GetClassId() const = 0;
    virtual ~IAudioPluginDefaultSettings() {}
};

class CAudioPluginDefaultSettings : public virtual Serialization::ISerializable,
                                    public virtual IAudioPluginDefaultSettings
{
public:
    typedef CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo,
                                              DataModel::Objects::IConstParamInfo>
        CParamInfos;
    typedef Containers::IConstVector<DataModel::Objects::IConstParamInfo> IConstParamInfos;

    static constexpr double kDefaultOutputRefreshRate = 50.0;
    static constexpr int kFileVersion = 3;

    // Empty lists; skin file = the factory skin; data folder = that of the module holding
    // this code. The paths are not owned and must outlive the settings.
    explicit CAudioPluginDefaultSettings(const IAudioPluginDataPath& filePaths);
    // The same with a given data folder (the base of relative skin paths).
    CAudioPluginDefaultSettings(const IAudioPluginDataPath& filePaths, const char* dataFolder);
    CAudioPluginDefaultSettings(const CAudioPluginDefaultSettings&) = delete;
    CAudioPluginDefaultSettings& operator=(const CAudioPluginDefaultSettings&) = delete;
    ~CAudioPluginDefaultSettings() override;

    // The "global.pref" content.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    bool Load() override;
    bool Save() override;
    void SetSkinFile(const char* path) override;
    void SetInputCCSettings(const IConstMIDICCSettings& source) override;
    void SetOutputCCSettings(const IConstMIDICCSettings& source) override;
    void SetAutomationSettings(const IConstAutomationSettings& source) override;
    void SetOutputRefreshRate(double rate) override;
    void GetSkinFile(char*& path) const override;
    void CopyInputCCSettingsTo(IMIDICCSettings& destination) const override;
    void CopyOutputCCSettingsTo(IMIDICCSettings& destination) const override;
    void CopyAutomationSettingsTo(IAutomationSettings& destination) const override;
    double GetOutputRefreshRate() const override;
    void GetFactorySkinFile(char*& path) const override;
    void ResetInputCCSettings(IMIDICCSettings& settings) const override;
    void ResetOutputCCSettings(IMIDICCSettings& settings) const override;
    void ResetAutomationSettings(IAutomationSettings& settings) const override;
    // Each instance core sets it at construction; a non-positive or non-finite rate is refused.
    virtual void SetDefaultOutputRefreshRate(double rate);
    double GetDefaultOutputRefreshRate() const override;
    Core::IEventProvider& GetInputCCSettingsChangedEvent() override;
    Core::IEventProvider& GetOutputCCSettingsChangedEvent() override;
    Core::IEventProvider& GetAutomationSettingsChangedEvent() override;
    Core::IEventProvider& GetSkinFileChangedEvent() override;
    Core::IEventProvider& GetOutputRefreshRateChangedEvent() override;
    const char* GetClassId() const override
    {
        return Runtime::TypeIds::kCAudioPluginDefaultSettings;
    }

    // The plug-in's parameter descriptions (copied): sizes the three lists to them and gives
    // them their defaults.
    void SetParamInfos(const IConstParamInfos& inputInfos, const IConstParamInfos& outputInfos);

    const char* GetDataFolder() const { return m_DataFolder.GetString(); }

    // True once after a Load that found an unreadable settings file: keptAs becomes the path
    // it was kept as and *keptAside (when given) true; when no copy could be made, keptAs is
    // the unreadable file itself (left as it is, never saved over) and *keptAside false. Later
    // calls answer false until another Load finds one.
    bool TakeUnreadableFileNotice(Core::CCharString& keptAs, bool* keptAside = nullptr);
    // True once a session, after the first Save that could not write the settings file: file
    // becomes its path. A Save refused because of an unreadable file that could not be kept
    // aside is not counted (that notice already says so). Later calls answer false.
    bool TakeSaveFailureNotice(Core::CCharString& file);

private:
    static bool IsValidRate(double rate);
    void KeepUnreadableFile(const char* file);

    CMIDICCSettings m_InputCCSettings;
    CMIDICCSettings m_OutputCCSettings;
    CAutomationSettings m_AutomationSettings;
    Core::CCharString m_SkinFile;
    const IAudioPluginDataPath* m_FilePaths;
    System::CMTEventProvider m_InputCCSettingsChangedEvent;
    System::CMTEventProvider m_OutputCCSettingsChangedEvent;
    System::CMTEventProvider m_AutomationSettingsChangedEvent;
    System::CMTEventProvider m_SkinFileChangedEvent;
    System::CMTEventProvider m_OutputRefreshRateChangedEvent;
    CParamInfos m_InputParamInfos;
    CParamInfos m_OutputParamInfos;
    mutable System::CCriticalSection m_InputCCLock;
    mutable System::CCriticalSection m_OutputCCLock;
    mutable System::CCriticalSection m_AutomationLock;
    mutable System::CCriticalSection m_SkinLock;
    Core::CCharString m_DataFolder;
    // Where Load kept an unreadable settings file, until the editor has told the user (under
    // the skin lock).
    Core::CCharString m_UnreadableFile;
    bool m_UnreadableFileKept = true;
    // Set when an unreadable settings file could not be kept aside: Save writes nothing more.
    bool m_SaveRefused = false;
    // The settings file of the session's first failed save, until the editor has told the
    // user (under the skin lock); a later failure is not told again.
    Core::CCharString m_UnsavedFile;
    bool m_SaveFailureNoticed = false;
    std::atomic<double> m_OutputRefreshRate;
    std::atomic<double> m_DefaultOutputRefreshRate;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
