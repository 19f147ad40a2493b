#pragma once
// The user's preferences folder: $XDG_CONFIG_HOME, else $HOME/.config. When neither variable
// gives an absolute folder there is none, and global settings are neither read nor written.
// Tests put a folder of their own (or none) in place.
//
// Threads: any thread; a test's folder is put in place before other threads ask.

#include <string>

namespace Platform
{
namespace System
{

// The folder (without a trailing "/"), or false when there is none; folder is untouched then.
bool GetPreferencesFolder(std::string& folder);

// The rule applied to the two variables' values (null: not set). A value that is empty or not
// an absolute path is ignored, as the base-directory convention asks.
bool PreferencesFolderFromEnvironment(const char* xdgConfigHome, const char* home,
                                      std::string& folder);

// Replaces the environment's answer: a folder, or null (or "") for "no preferences folder".
void OverridePreferencesFolder(const char* folder);
// Goes back to the environment's answer.
void ClearPreferencesFolderOverride();

// Overrides the folder for the lifetime of the object (null: none), then clears the override.
class CScopedPreferencesFolder
{
public:
    explicit CScopedPreferencesFolder(const char* folder) { OverridePreferencesFolder(folder); }
    ~CScopedPreferencesFolder() { ClearPreferencesFolderOverride(); }
    CScopedPreferencesFolder(const CScopedPreferencesFolder&) = delete;
    CScopedPreferencesFolder& operator=(const CScopedPreferencesFolder&) = delete;
};

} // namespace System
} // namespace Platform
