#pragma once
// The paths of a plug-in living in a loaded module (a shared object or the program):
//   data folder  = the module file's folder, then the file name without extension + " data"
//   preferences  = the user's preferences folder, then "Velmora Audio", then the file name
//                  without extension (both levels created on disk when missing)
// and the files inside them. Without a user preferences folder the global settings file is
// empty (never a path relative to the current directory).
//
// Threads: made once on the thread that creates the first instance; read from any thread
// afterwards.

#include "Zephal/Audio/Plugin/AudioPluginDataPath.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

// The vendor folder inside the user's preferences folder.
extern const char* const kVendorFolderName;

// The data folder of the module that holds this code, as a new[] text the caller frees
// (empty when the module's path is unknown).
void GetDataFolderPath(char*& path);
// The same for a module file at modulePath.
void GetDataFolderPathOf(const char* modulePath, char*& path);

// The preferences folder of the module that holds this code (vendor folder, then module name),
// created on disk when missing. False, with path null, when the user has no preferences folder
// or the module's name is unknown; otherwise path is a new[] text the caller frees.
bool GetPreferencesFolderPath(const char* vendorFolderName, char*& path);
// The same for a module file at modulePath.
bool GetPreferencesFolderPathOf(const char* modulePath, const char* vendorFolderName, char*& path);

// base, first and second joined, each of the three levels created when missing (failures are
// ignored); a new[] text the caller frees.
void BuildFolderPath(const char* base, const char* first, const char* second, char*& path);

class CAudioPluginDllFilePaths : public CAudioPluginFilePathsBase
{
public:
    // The paths of the module that holds this code.
    CAudioPluginDllFilePaths();
    // The paths of a module file at modulePath.
    explicit CAudioPluginDllFilePaths(const char* modulePath);
    ~CAudioPluginDllFilePaths() override {}

private:
    void Build(const char* dataFolder, const char* preferencesFolder);
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
