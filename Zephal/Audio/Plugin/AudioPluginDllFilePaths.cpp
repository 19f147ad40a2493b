/*
 * Works out the data and preferences folders that belong to a module file and derives the
 * plug-in's file paths from them. A constructor takes a module path, asks for the two folders,
 * hands them to Build and frees them. Folder texts travel between the functions as new[] arrays;
 * an unknown folder arrives as an empty or null text, which Join turns into an empty file path.
 */
#include "Zephal/Audio/Plugin/AudioPluginDllFilePaths.h"

#include <string>

#include "Platform/System/PreferencesFolder.h"
#include "Zephal/System/FilePath.h"
#include "Zephal/System/ModuleInfo.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

const char* const kVendorFolderName = "Velmora Audio";

namespace
{
// The module name (file name without extension); empty when unknown.
Core::CCharString ModuleName(const char* modulePath)
{
    System::CFilePath path(modulePath);
    char* name = path.GetFileNameWithoutExtension();
    Core::CCharString result(name);
    delete[] name;
    return result;
}

// folder + component (+ component); empty when folder is empty.
Core::CCharString Join(const char* folder, const char* first, const char* second = nullptr)
{
    // Both forms of "no folder" occur: the data folder comes back as an empty text, the
    // preferences folder as null.
    if (folder == nullptr || folder[0] == '\0')
        return Core::CCharString();
    System::CFilePath path(folder);
    path.AppendComponent(first);
    if (second != nullptr)
        path.AppendComponent(second);
    return Core::CCharString(path.GetString());
}
} // namespace

void GetDataFolderPathOf(const char* modulePath, char*& path)
{
    Core::CCharString name = ModuleName(modulePath);
    if (name.GetLength() == 0)
    {
        // Still a new[] text, so the caller frees it like a real path.
        path = Core::CCharString().NewTextCopy();
        return;
    }
    System::CFilePath module(modulePath);
    char* folder = module.GetFolder();
    System::CFilePath result(folder);
    delete[] folder;
    // For a module /plugins/Echo.so the name Echo becomes "Echo data" and the result is
    // "/plugins/Echo data".
    name.Append(" data");
    result.AppendComponent(name.GetString());
    path = Core::CCharString(result.GetString()).NewTextCopy();
}

void GetDataFolderPath(char*& path)
{
    System::CModuleInfo module = System::CModuleInfo::FromAddress(nullptr);
    GetDataFolderPathOf(module.GetPath(), path);
}

void BuildFolderPath(const char* base, const char* first, const char* second, char*& path)
{
    // Each level is created before the next component is appended, so a parent has been asked for
    // before its child.
    System::CFilePath result(base);
    System::CFilePath::CreateFolder(result.GetString());
    result.AppendComponent(first);
    System::CFilePath::CreateFolder(result.GetString());
    result.AppendComponent(second);
    System::CFilePath::CreateFolder(result.GetString());
    path = Core::CCharString(result.GetString()).NewTextCopy();
}

bool GetPreferencesFolderPathOf(const char* modulePath, const char* vendorFolderName, char*& path)
{
    // Cleared first, so that each false return leaves a null that the constructors can pass to
    // Build and to delete[].
    path = nullptr;
    Core::CCharString name = ModuleName(modulePath);
    if (name.GetLength() == 0 || vendorFolderName == nullptr || vendorFolderName[0] == '\0')
        return false;
    std::string preferences;
    // An empty base must stop here, since BuildFolderPath would otherwise create folders relative
    // to the current directory.
    if (!Platform::System::GetPreferencesFolder(preferences) || preferences.empty())
        return false;
    BuildFolderPath(preferences.c_str(), vendorFolderName, name.GetString(), path);
    return true;
}

bool GetPreferencesFolderPath(const char* vendorFolderName, char*& path)
{
    System::CModuleInfo module = System::CModuleInfo::FromAddress(nullptr);
    return GetPreferencesFolderPathOf(module.GetPath(), vendorFolderName, path);
}

CAudioPluginDllFilePaths::CAudioPluginDllFilePaths()
{
    System::CModuleInfo module = System::CModuleInfo::FromAddress(nullptr);
    char* data = nullptr;
    GetDataFolderPathOf(module.GetPath(), data);
    char* preferences = nullptr;
    // The answer is not needed: on failure preferences stays null and the global settings path
    // becomes empty.
    GetPreferencesFolderPathOf(module.GetPath(), kVendorFolderName, preferences);
    Build(data, preferences);
    delete[] data;
    delete[] preferences;
}

CAudioPluginDllFilePaths::CAudioPluginDllFilePaths(const char* modulePath)
{
    char* data = nullptr;
    GetDataFolderPathOf(modulePath, data);
    char* preferences = nullptr;
    GetPreferencesFolderPathOf(modulePath, kVendorFolderName, preferences);
    Build(data, preferences);
    delete[] data;
    delete[] preferences;
}

void CAudioPluginDllFilePaths::Build(const char* data, const char* preferences)
{
    m_ModelFile = Join(data, "Model", "model.model");
    m_SharedModelFile = Join(data, "Model", "shared.model");
    m_ManualFile = Join(data, "manual.pdf");
    m_LegalFolder = Join(data, "Legal");
    m_DefaultSkinFile = Join(data, "Skins", "default.xml");
    m_FactoryPresetsFile = Join(data, "Presets", "factory.presets");
    m_GlobalSettingsFile = Join(preferences, "global.pref");
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
