/*
 * Holds the user's global settings (skin path, controller assignments, automation switches,
 * refresh rate) in memory and carries them to and from an XML file. SetParamInfos must run first,
 * as it sizes the lists that the resets and Load fill. Load puts the defaults in place and then
 * lets DeSerialize overwrite them; a file that cannot be loaded goes to KeepUnreadableFile, which
 * may bar Save for the rest of the session. Each list has its own lock, the skin lock also guards
 * the notices for the user, and the two rates are atomic.
 */
#include "Zephal/Audio/Plugin/AudioPluginDefaultSettings.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/System/RegularFile.h"
#include "Zephal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Zephal/Serialization/VectorSerializer.h"
#include "Zephal/Serialization/XmlDataObject.h"
#include "Zephal/System/FilePath.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

namespace
{
// Shared by the list writers and readers, so that DeSerialize looks for items under the same name
// that Serialize gave them.
const char* const kItemName = "item";

typedef Serialization::TVectorSerializer<CMIDICCSettings::ItemVector> CMIDICCSettingsWriter;
typedef Serialization::TVectorDeSerializer<CMIDICCSettings::ItemVector> CMIDICCSettingsReader;
typedef Serialization::TVectorSerializer<CAutomationSettings::ItemVector> CAutomationWriter;
typedef Serialization::TVectorDeSerializer<CAutomationSettings::ItemVector> CAutomationReader;

// GetDataFolderPath hands out a buffer that is freed here with delete[]; the string has taken its
// own copy by then.
Core::CCharString DataFolderOfThisModule()
{
    char* folder = nullptr;
    GetDataFolderPath(folder);
    Core::CCharString result(folder);
    delete[] folder;
    return result;
}
} // namespace

// The temporary folder string lives until the delegated constructor has returned, so its text is
// valid for as long as that constructor reads it.
CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath& filePaths)
    : CAudioPluginDefaultSettings(filePaths, DataFolderOfThisModule().GetString())
{
}

// Only a pointer to filePaths is kept, and Load and Save go back to it, so the paths object must
// outlive this one. An empty dataFolder means that skin paths are saved and read without being
// made relative or absolute.
CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath& filePaths,
                                                         const char* dataFolder)
    : m_SkinFile(filePaths.GetDefaultSkinFile()), m_FilePaths(&filePaths), m_DataFolder(dataFolder),
      m_OutputRefreshRate(kDefaultOutputRefreshRate),
      m_DefaultOutputRefreshRate(kDefaultOutputRefreshRate)
{
}

CAudioPluginDefaultSettings::~CAudioPluginDefaultSettings() {}

// NaN, the infinities, zero and negative rates are refused. Rates read from a file pass through
// here too, so an edited file cannot bring one in.
bool CAudioPluginDefaultSettings::IsValidRate(double rate)
{
    return std::isfinite(rate) && rate > 0.0;
}

// Besides sizing the lists this resets each of them, so it has to come before Load: called
// afterwards it would discard what the file gave.
void CAudioPluginDefaultSettings::SetParamInfos(const IConstParamInfos& inputInfos,
                                                const IConstParamInfos& outputInfos)
{
    {
        Core::CAutoLock guard(m_InputCCLock);
        m_InputParamInfos.AssignFrom(inputInfos);
        m_InputCCSettings.GetItems().SetSize(m_InputParamInfos.GetCount(), true);
        ResetInputCCSettings(m_InputCCSettings);
    }
    {
        Core::CAutoLock guard(m_OutputCCLock);
        m_OutputParamInfos.AssignFrom(outputInfos);
        m_OutputCCSettings.GetItems().SetSize(m_OutputParamInfos.GetCount(), true);
        ResetOutputCCSettings(m_OutputCCSettings);
    }
    {
        // Automation switches run parallel to the output parameters, so their count comes from the
        // output infos assigned in the block above.
        Core::CAutoLock guard(m_AutomationLock);
        m_AutomationSettings.GetItems().SetSize(m_OutputParamInfos.GetCount(), true);
        ResetAutomationSettings(m_AutomationSettings);
    }
}

// The info lists are set once, before the settings are shared, so the resets read them
// without a lock (taking a list lock here would order it against the caller's locks).
void CAudioPluginDefaultSettings::ResetInputCCSettings(IMIDICCSettings& settings) const
{
    const int infosCount = m_InputParamInfos.GetCount();
    // The list may be longer or shorter than the infos. Only the common part is reset, and surplus
    // settings keep their values.
    const int count = settings.GetCount() < infosCount ? settings.GetCount() : infosCount;
    // Up to 128 parameters fit on one controller bank listening on any channel; more are
    // spread over channels 1 to 16 in turn.
    const bool spread = count > 128;
    int channel = spread ? 1 : 0;
    int number = 0;
    for (int i = 0; i < count; ++i)
    {
        IMIDICCSetting* setting = settings.Get(i);
        const DataModel::Objects::IConstParamInfo* info = m_InputParamInfos.Get(i);
        setting->SetChannel(channel);
        setting->Enable(false);
        setting->SetNumber(number);
        setting->SetMin(info->GetMin());
        setting->SetMax(info->GetMax());
        // With at most 128 parameters the number ends at 127 or below, so it needs no wrap and the
        // channel stays 0.
        if (!spread)
        {
            ++number;
            continue;
        }
        // With 200 parameters, index 127 gets channel 1 number 127, index 128 gets channel 2
        // number 0 and index 199 gets channel 2 number 71. From index 2048 (16 times 128) on, the
        // pairs repeat from channel 1 number 0.
        if (++number > 127)
        {
            number = 0;
            if (++channel > 16)
                channel = 1;
        }
    }
}

// Outputs are spread over the channels whatever their count, since a setting that sends needs one
// definite channel; none of them gets the 0 that a short input list uses.
void CAudioPluginDefaultSettings::ResetOutputCCSettings(IMIDICCSettings& settings) const
{
    const int infosCount = m_OutputParamInfos.GetCount();
    const int count = settings.GetCount() < infosCount ? settings.GetCount() : infosCount;
    int channel = 1;
    int number = 1;
    for (int i = 0; i < count; ++i)
    {
        IMIDICCSetting* setting = settings.Get(i);
        const DataModel::Objects::IConstParamInfo* info = m_OutputParamInfos.Get(i);
        setting->SetChannel(channel);
        setting->Enable(false);
        setting->SetNumber(number);
        setting->SetMin(info->GetMin());
        setting->SetMax(info->GetMax());
        // Counting starts at number 1, so index 126 gets channel 1 number 127 and index 127 gets
        // channel 2 number 0. Channel 1 number 0 is first used at index 2047, after channel 16 is
        // full.
        if (++number >= 128)
        {
            number = 0;
            if (++channel >= 17)
                channel = 1;
        }
    }
}

void CAudioPluginDefaultSettings::ResetAutomationSettings(IAutomationSettings& settings) const
{
    const int infosCount = m_OutputParamInfos.GetCount();
    const int count = settings.GetCount() < infosCount ? settings.GetCount() : infosCount;
    for (int i = 0; i < count; ++i)
        settings.Get(i)->Enable(false);
}

void CAudioPluginDefaultSettings::SetSkinFile(const char* path)
{
    Core::CAutoLock guard(m_SkinLock);
    m_SkinFile = path;
}

void CAudioPluginDefaultSettings::GetSkinFile(char*& path) const
{
    // The copy is made while the lock is held, so the caller's text does not depend on m_SkinFile,
    // which SetSkinFile may replace from another thread.
    Core::CAutoLock guard(m_SkinLock);
    path = m_SkinFile.NewTextCopy();
}

void CAudioPluginDefaultSettings::GetFactorySkinFile(char*& path) const
{
    // The string object is a temporary that is gone after this statement, so the caller gets a
    // separate copy of its text.
    path = Core::CCharString(m_FilePaths->GetDefaultSkinFile()).NewTextCopy();
}

void CAudioPluginDefaultSettings::SetInputCCSettings(const IConstMIDICCSettings& source)
{
    Core::CAutoLock guard(m_InputCCLock);
    CopyMIDICCSettings(source, m_InputCCSettings);
    // The lock is still held during the notification, here and in the two setters below, so
    // nothing called from it may wait for a thread that needs the same list.
    m_InputCCSettingsChangedEvent.Notify();
}

void CAudioPluginDefaultSettings::SetOutputCCSettings(const IConstMIDICCSettings& source)
{
    Core::CAutoLock guard(m_OutputCCLock);
    CopyMIDICCSettings(source, m_OutputCCSettings);
    m_OutputCCSettingsChangedEvent.Notify();
}

void CAudioPluginDefaultSettings::SetAutomationSettings(const IConstAutomationSettings& source)
{
    Core::CAutoLock guard(m_AutomationLock);
    // Copies the common part only. The list keeps the length SetParamInfos gave it, one switch for
    // each output parameter.
    const int count = source.GetCount() < m_AutomationSettings.GetCount()
                          ? source.GetCount()
                          : m_AutomationSettings.GetCount();
    for (int i = 0; i < count; ++i)
        m_AutomationSettings.Get(i)->Enable(source.Get(i)->IsEnabled());
    m_AutomationSettingsChangedEvent.Notify();
}

void CAudioPluginDefaultSettings::CopyInputCCSettingsTo(IMIDICCSettings& destination) const
{
    Core::CAutoLock guard(m_InputCCLock);
    CopyMIDICCSettings(m_InputCCSettings, destination);
}

void CAudioPluginDefaultSettings::CopyOutputCCSettingsTo(IMIDICCSettings& destination) const
{
    Core::CAutoLock guard(m_OutputCCLock);
    CopyMIDICCSettings(m_OutputCCSettings, destination);
}

void CAudioPluginDefaultSettings::CopyAutomationSettingsTo(IAutomationSettings& destination) const
{
    Core::CAutoLock guard(m_AutomationLock);
    const int count = destination.GetCount() < m_AutomationSettings.GetCount()
                          ? destination.GetCount()
                          : m_AutomationSettings.GetCount();
    for (int i = 0; i < count; ++i)
        destination.Get(i)->Enable(m_AutomationSettings.Get(i)->IsEnabled());
}

void CAudioPluginDefaultSettings::SetOutputRefreshRate(double rate)
{
    if (!IsValidRate(rate))
        return;
    // The exchange stores the rate and fetches the old one in a single atomic step. If two threads
    // both change 30 to 60, the first gets 30 back and notifies, the second gets 60 back and stays
    // silent.
    if (m_OutputRefreshRate.exchange(rate) != rate)
        m_OutputRefreshRateChangedEvent.Notify();
}

double CAudioPluginDefaultSettings::GetOutputRefreshRate() const
{
    return m_OutputRefreshRate.load();
}

// Changes only the fallback; the current rate takes it over at the next Load, or when DeSerialize
// meets a file older than version 3.
void CAudioPluginDefaultSettings::SetDefaultOutputRefreshRate(double rate)
{
    if (IsValidRate(rate))
        m_DefaultOutputRefreshRate = rate;
}

double CAudioPluginDefaultSettings::GetDefaultOutputRefreshRate() const
{
    return m_DefaultOutputRefreshRate.load();
}

Core::IEventProvider& CAudioPluginDefaultSettings::GetInputCCSettingsChangedEvent()
{
    return m_InputCCSettingsChangedEvent;
}

Core::IEventProvider& CAudioPluginDefaultSettings::GetOutputCCSettingsChangedEvent()
{
    return m_OutputCCSettingsChangedEvent;
}

Core::IEventProvider& CAudioPluginDefaultSettings::GetAutomationSettingsChangedEvent()
{
    return m_AutomationSettingsChangedEvent;
}

Core::IEventProvider& CAudioPluginDefaultSettings::GetSkinFileChangedEvent()
{
    return m_SkinFileChangedEvent;
}

Core::IEventProvider& CAudioPluginDefaultSettings::GetOutputRefreshRateChangedEvent()
{
    return m_OutputRefreshRateChangedEvent;
}

// Returns true only when a file was loaded. A missing or unreadable file gives false but still
// leaves the defaults in place, whereas without a settings path nothing is touched at all. The
// changed events are not notified from here.
bool CAudioPluginDefaultSettings::Load()
{
    const char* file = m_FilePaths->GetGlobalSettingsFile();
    if (file == nullptr || file[0] == '\0')
        return false;
    Serialization::CXmlDataObject document("GlobalSettings", 0);
    {
        Core::CAutoLock guard(m_SkinLock);
        m_SkinFile = m_FilePaths->GetDefaultSkinFile();
    }
    {
        Core::CAutoLock guard(m_InputCCLock);
        ResetInputCCSettings(m_InputCCSettings);
    }
    {
        Core::CAutoLock guard(m_OutputCCLock);
        ResetOutputCCSettings(m_OutputCCSettings);
    }
    {
        Core::CAutoLock guard(m_AutomationLock);
        ResetAutomationSettings(m_AutomationSettings);
    }
    m_OutputRefreshRate = m_DefaultOutputRefreshRate.load();
    // Checked after the resets, so that a first start without a file ends with the defaults, and
    // before loading, so that a missing file is not treated as an unreadable one.
    if (!System::CFilePath::Exists(file))
        return false;
    if (!document.LoadFromFile(file))
    {
        KeepUnreadableFile(file);
        return false;
    }
    // The result is not passed on: a file that lacks the skin or the rate still counts as loaded,
    // and those two keep the defaults set above.
    DeSerialize(document);
    return true;
}

namespace
{
// Writes a copy of the regular file source to target, a name that must still be free. A copy
// that cannot be made whole (a read-only folder, a full disk) leaves nothing behind.
bool CopyToNewFile(const std::string& source, const std::string& target)
{
    const int in = ::Platform::System::OpenRegularFile(source.c_str());
    if (in < 0)
        return false;
    // O_EXCL makes the open fail when the name exists, even as a dangling link, so an earlier kept
    // file cannot be overwritten. The mode gives access to the owner alone.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
    {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[16384];
    for (;;)
    {
        const ssize_t n = ::read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file and means success; a negative count is a read error and
        // makes the copy fail.
        if (n <= 0)
        {
            ok = n == 0;
            break;
        }
        // A write may take fewer bytes than asked. If 10000 of 16384 bytes go through, the next
        // round writes the remaining 6384 from where it stopped.
        for (ssize_t done = 0; ok && done < n;)
        {
            const ssize_t written = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (written < 0 && errno == EINTR)
                continue;
            ok = written > 0;
            done += written > 0 ? written : 0;
        }
        if (!ok)
            break;
    }
    // The call stands before "&& ok" so that it runs even after a failure; for close this is what
    // keeps the descriptor from leaking. Errors that show up only at fsync or close also make the
    // copy count as failed.
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    // The target was created by this call, so removing it cannot hit a file that was there before.
    if (!ok)
        ::unlink(target.c_str());
    return ok;
}
// Whether the kept file at target (its lstat in targetInfo) holds what the file at source
// (stat in sourceInfo) holds: the same file, or a regular file of the same bytes.
bool HoldsTheSameContent(const std::string& source, const struct stat& sourceInfo,
                         const std::string& target, const struct stat& targetInfo)
{
    if (!S_ISREG(targetInfo.st_mode))
        return false;
    // The same device and inode mean two names for one file, as a hard link made at an earlier
    // start leaves them; nothing needs to be read then.
    if (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino)
        return true;
    if (targetInfo.st_size != sourceInfo.st_size)
        return false;
    // Both sizes are equal at this point, so one limit serves both reads.
    const std::size_t limit = static_cast<std::size_t>(sourceInfo.st_size);
    std::string sourceContent;
    std::string targetContent;
    return ::Platform::System::ReadRegularFile(source.c_str(), limit, sourceContent) &&
           ::Platform::System::ReadRegularFile(target.c_str(), limit, targetContent) &&
           sourceContent == targetContent;
}
} // namespace

// Tries the names "x.unreadable", "x.unreadable-2" and so on up to "-1000" until the content is
// held under one of them. It ends in one of two states: m_UnreadableFile names the kept copy and
// saving goes on, or it names the original and m_SaveRefused stops Save. The early returns set
// neither.
void CAudioPluginDefaultSettings::KeepUnreadableFile(const char* file)
{
    // The file the user's settings really are in: behind a link (as dot-file managers make
    // them) the copy goes beside the link's target, and the link itself stays as it is.
    struct stat info;
    if (::lstat(file, &info) != 0)
        return;
    const bool link = S_ISLNK(info.st_mode);
    const std::string real = link ? ::Platform::System::FollowLinks(file) : std::string(file);
    // Only a regular file holds the user's settings; anything else is left where it is (and
    // saving refuses to replace it).
    if (real.empty() || ::lstat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const std::string base = real + ".unreadable";
    for (int attempt = 1; attempt <= 1000; ++attempt)
    {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        bool kept = false;
        struct stat existing;
        // lstat does not follow links, so even a dangling link counts as a taken name.
        if (::lstat(target.c_str(), &existing) == 0)
        {
            // Content kept at an earlier start (behind a link the file stays until a save
            // replaces it) is kept once: that copy is named again.
            if (!HoldsTheSameContent(real, info, target, existing))
                continue;
            // The content is already held under the target name, so the original name can go; if
            // both are one file, the data stays reachable through the target.
            if (!link)
                ::unlink(real.c_str());
            kept = true;
        }
        else
        {
            // A hard link never replaces what is there. Without a link the original name
            // goes once the copy is made; behind a link the file stays, and the save that
            // follows gives its name a new file while the kept name holds the old content.
            kept = ::link(real.c_str(), target.c_str()) == 0;
            if (kept && !link)
                ::unlink(real.c_str());
            // The name was taken between the lstat and the link, so the next one is tried.
            if (!kept && errno == EEXIST)
                continue;
            // A file system without hard links: a copy (behind a link) or a move (without).
            if (!kept)
                kept = link ? CopyToNewFile(real, target)
                            : ::rename(real.c_str(), target.c_str()) == 0;
        }
        // Taken inside the loop body, so the break releases it before the lock after the loop is
        // taken.
        Core::CAutoLock guard(m_SkinLock);
        if (kept)
        {
            m_UnreadableFile = target.c_str();
            return;
        }
        break;
    }
    // No copy could be made (a read-only folder, a full disk, every name taken): the file is
    // the only place the user's settings are, so nothing overwrites it in this session.
    Core::CAutoLock guard(m_SkinLock);
    m_UnreadableFile = real.c_str();
    m_UnreadableFileKept = false;
    m_SaveRefused = true;
}

// Hands out the pending notice once and returns false when there is none; an empty
// m_UnreadableFile stands for none. With keptAside false, keptAs names the original file, which
// could not be set aside. Taking the notice does not lift m_SaveRefused.
bool CAudioPluginDefaultSettings::TakeUnreadableFileNotice(Core::CCharString& keptAs,
                                                           bool* keptAside)
{
    Core::CAutoLock guard(m_SkinLock);
    if (m_UnreadableFile.GetString()[0] == '\0')
        return false;
    keptAs = m_UnreadableFile;
    if (keptAside != nullptr)
        *keptAside = m_UnreadableFileKept;
    m_UnreadableFile = "";
    m_UnreadableFileKept = true;
    return true;
}

bool CAudioPluginDefaultSettings::Save()
{
    const char* file = m_FilePaths->GetGlobalSettingsFile();
    if (file == nullptr || file[0] == '\0')
        return false;
    {
        // The block ends the lock before Serialize, which takes the same one for the skin path.
        Core::CAutoLock guard(m_SkinLock);
        if (m_SaveRefused)
            return false;
    }
    Serialization::CXmlDataObject document("GlobalSettings", 0);
    if (Serialize(document) && document.SaveToFile(file))
        return true;
    // A folder that cannot be written, a link that leads nowhere a file can be, a folder in the
    // file's place: the user hears of it once a session, not at every save.
    Core::CAutoLock guard(m_SkinLock);
    // This flag stays set after TakeSaveFailureNotice has emptied m_UnsavedFile, so later failures
    // return false without a new notice.
    if (!m_SaveFailureNoticed)
    {
        m_SaveFailureNoticed = true;
        m_UnsavedFile = file;
    }
    return false;
}

bool CAudioPluginDefaultSettings::TakeSaveFailureNotice(Core::CCharString& file)
{
    Core::CAutoLock guard(m_SkinLock);
    if (m_UnsavedFile.GetString()[0] == '\0')
        return false;
    file = m_UnsavedFile;
    m_UnsavedFile = "";
    return true;
}

// Each write stands before "&& result", so a failed field does not stop the ones after it. The
// locks are taken one after another and never together, so a change made by another thread between
// two sections may appear in the later one only.
bool CAudioPluginDefaultSettings::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt("version", kFileVersion);
    {
        Core::CAutoLock guard(m_SkinLock);
        System::CFilePath skin(m_SkinFile.GetString());
        skin.Normalize();
        // A skin below the data folder is stored relative to it, and DeSerialize makes it absolute
        // again, so the setting still holds after that folder has moved.
        if (m_DataFolder.GetLength() > 0)
            skin.MakeRelativeTo(m_DataFolder.GetString());
        result = stream.WriteString("skinFile", skin.GetString()) && result;
    }
    {
        Core::CAutoLock guard(m_InputCCLock);
        CMIDICCSettingsWriter writer(m_InputCCSettings.GetItems(), kItemName);
        result = stream.WriteObject("inputCCSettings", writer) && result;
    }
    {
        Core::CAutoLock guard(m_OutputCCLock);
        CMIDICCSettingsWriter writer(m_OutputCCSettings.GetItems(), kItemName);
        result = stream.WriteObject("outputCCSettings", writer) && result;
    }
    {
        Core::CAutoLock guard(m_AutomationLock);
        CAutomationWriter writer(m_AutomationSettings.GetItems(), kItemName);
        result = stream.WriteObject("outputAutomationSettings", writer) && result;
    }
    const double rate = m_OutputRefreshRate.load();
    result = stream.WriteDouble("outputRefreshRate", rate) && result;
    return result;
}

// Reads on after a missing field and reports it through the result. Fields that the file's version
// did not have yet take their defaults and do not count as failures.
bool CAudioPluginDefaultSettings::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // A file without a version stays at 0 and is treated as the oldest kind: its switches are
    // reset and its rate is the default.
    int version = 0;
    bool result = stream.ReadInt("version", version);

    char* skin = nullptr;
    if (stream.ReadString("skinFile", skin) && skin != nullptr)
    {
        System::CFilePath path(skin);
        if (m_DataFolder.GetLength() > 0)
            path.MakeAbsolute(m_DataFolder.GetString());
        Core::CAutoLock guard(m_SkinLock);
        m_SkinFile = path.GetString();
    }
    else
    {
        result = false;
    }
    // Runs on both paths, since a failed read may leave the pointer null, and delete[] on null
    // does nothing.
    delete[] skin;

    {
        Core::CAutoLock guard(m_InputCCLock);
        CMIDICCSettingsReader reader(m_InputCCSettings.GetItems(), kItemName);
        result = stream.ReadObject("inputCCSettings", reader) && result;
    }
    {
        Core::CAutoLock guard(m_OutputCCLock);
        CMIDICCSettingsReader reader(m_OutputCCSettings.GetItems(), kItemName);
        result = stream.ReadObject("outputCCSettings", reader) && result;
    }
    {
        Core::CAutoLock guard(m_AutomationLock);
        // The switches are read from version 2 on and the rate below from version 3 on. A version
        // 2 file therefore gives its own switches but the default rate.
        if (version < 2)
        {
            ResetAutomationSettings(m_AutomationSettings);
        }
        else
        {
            CAutomationReader reader(m_AutomationSettings.GetItems(), kItemName);
            result = stream.ReadObject("outputAutomationSettings", reader) && result;
        }
    }
    if (version < 3)
    {
        m_OutputRefreshRate = m_DefaultOutputRefreshRate.load();
    }
    else
    {
        double rate = 0.0;
        // A missing or invalid rate leaves the current one as it was, which after Load is the
        // default.
        if (stream.ReadDouble("outputRefreshRate", rate) && IsValidRate(rate))
            m_OutputRefreshRate = rate;
        else
            result = false;
    }
    return result;
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
