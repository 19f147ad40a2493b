#pragma once
// The loaded module (the program or a shared object loaded into it) that contains an address:
// its load address and the path of its file. The plug-in finds its data folder beside its own
// file through it.
//
// Threads: any thread; nothing is kept between calls.

namespace Zephal
{
namespace System
{

class CModuleInfo
{
public:
    // The module that contains the address; the module of this framework code when the
    // address is null.
    static CModuleInfo FromAddress(const void* address);

    // The module whose image starts at (or contains) imageBase. When no module contains it,
    // the base stays as given and the path is the running program's executable file.
    explicit CModuleInfo(const void* imageBase);
    CModuleInfo(const CModuleInfo& other);
    CModuleInfo(CModuleInfo&& other) noexcept;
    CModuleInfo& operator=(const CModuleInfo& other);
    CModuleInfo& operator=(CModuleInfo&& other) noexcept;
    ~CModuleInfo();

    // The module file's absolute path; the empty text when the system gave none.
    const char* GetPath() const;
    // The module's load address; null when no module was found.
    const void* GetBase() const { return m_Base; }
    // The part of the path after its last "/" (a pointer into the path); the empty text when
    // there is no path.
    const char* GetFileName() const;

private:
    const void* m_Base;
    char* m_Path;
};

} // namespace System
} // namespace Zephal
