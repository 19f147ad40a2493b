#pragma once
// A "needs recomputing" flag.
//
// Threads: an interface and a plain flag; nothing is locked, one thread at a time.

namespace Zephal
{
namespace Core
{

class IDirty
{
public:
    virtual bool IsDirty() const = 0;
    virtual void ClearDirty() = 0;
    virtual ~IDirty() {}
    virtual void SetDirty() = 0;
};

// A plain flag; a new one is clear.
class CDirty : public virtual IDirty
{
public:
    bool IsDirty() const override { return m_Dirty; }
    void ClearDirty() override { m_Dirty = false; }
    void SetDirty() override { m_Dirty = true; }

private:
    bool m_Dirty = false;
};

} // namespace Core
} // namespace Zephal
