/*
 * Answers from a process-wide override while one is active, otherwise by applying the folder rule
 * to the environment. The override lives in one mutex-guarded state, and every access to it takes
 * the lock. Folders from either source lose their trailing slashes before they are handed out.
 */
#include "Platform/System/PreferencesFolder.h"

#include <cstdlib>
#include <mutex>

namespace Platform
{
namespace System
{
namespace
{
struct SOverride
{
    std::mutex lock;
    // Kept apart from hasFolder: active without a folder means "there is none", not "ask the
    // environment".
    bool active = false;
    bool hasFolder = false;
    std::string folder;
};

SOverride& Override()
{
    static SOverride instance;
    return instance;
}

bool IsAbsolute(const char* path)
{
    return path && path[0] == '/';
}

std::string WithoutTrailingSlashes(std::string path)
{
    // The size test keeps the root: "/a//" becomes "/a", but "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
} // namespace

bool PreferencesFolderFromEnvironment(const char* xdgConfigHome, const char* home,
                                      std::string& folder)
{
    if (IsAbsolute(xdgConfigHome))
    {
        folder = WithoutTrailingSlashes(xdgConfigHome);
        return true;
    }
    if (IsAbsolute(home))
    {
        std::string base = WithoutTrailingSlashes(home);
        // "/home/u/" gives "/home/u/.config"; the root already ends in a slash, so it gives
        // "/.config".
        if (base != "/")
            base += '/';
        folder = base + ".config";
        return true;
    }
    return false;
}

bool GetPreferencesFolder(std::string& folder)
{
    {
        SOverride& state = Override();
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.active)
        {
            if (!state.hasFolder)
                return false;
            folder = state.folder;
            return true;
        }
    }
    return PreferencesFolderFromEnvironment(getenv("XDG_CONFIG_HOME"), getenv("HOME"), folder);
}

void OverridePreferencesFolder(const char* folder)
{
    SOverride& state = Override();
    std::lock_guard<std::mutex> guard(state.lock);
    state.active = true;
    state.hasFolder = folder && *folder;
    state.folder = state.hasFolder ? WithoutTrailingSlashes(folder) : std::string();
}

void ClearPreferencesFolderOverride()
{
    SOverride& state = Override();
    std::lock_guard<std::mutex> guard(state.lock);
    state.active = false;
    state.hasFolder = false;
    state.folder.clear();
}

} // namespace System
} // namespace Platform
