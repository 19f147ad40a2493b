/*
 * Keeps an action's record, which may own its icon, and runs the action's command while it is
 * enabled. Replacing an icon and destroying the record both end in ReleaseGraphics, which looks up
 * the process-wide deleter at that moment, so the deleter must be installed before the first owned
 * icon is released.
 */
#include "Zephal/DataModel/Objects/Action.h"

#include <atomic>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

namespace
{

// The local static is built on first use, so the deleter can be reached even while other globals
// are still being constructed.
std::atomic<CActionInfo::GraphicsDeleter>& Deleter()
{
    static std::atomic<CActionInfo::GraphicsDeleter> deleter(nullptr);
    return deleter;
}

} // namespace

// ------------------------------------------------------------------------------------------
// CActionInfo

CActionInfo::CActionInfo(const char* name, const char* description,
                         Zephal::Graphics::I2DGraphics* graphics, bool owned)
    : CObjectInfo(name, description), m_Graphics(graphics), m_GraphicsOwned(owned)
{
}

CActionInfo::~CActionInfo()
{
    ReleaseGraphics();
}

Zephal::Graphics::I2DGraphics* CActionInfo::GetGraphics() const
{
    return m_Graphics;
}

void CActionInfo::SetGraphics(Zephal::Graphics::I2DGraphics* graphics, bool owned)
{
    // The icon already held, given again, only changes its ownership flag.
    if (graphics != m_Graphics)
        ReleaseGraphics();
    // With icon A held and owned, SetGraphics(A, false) skips the release and clears the flag, so
    // the destructor later leaves A alone.
    m_Graphics = graphics;
    m_GraphicsOwned = owned;
}

CActionInfo::GraphicsDeleter CActionInfo::SetGraphicsDeleter(GraphicsDeleter deleter)
{
    return Deleter().exchange(deleter);
}

void CActionInfo::ReleaseGraphics()
{
    // The fields are cleared before the deleter runs, so a second call finds null and cannot
    // delete the icon twice.
    Zephal::Graphics::I2DGraphics* graphics = m_Graphics;
    bool owned = m_GraphicsOwned;
    m_Graphics = nullptr;
    m_GraphicsOwned = false;
    if (graphics == nullptr || !owned)
        return;
    GraphicsDeleter deleter = Deleter().load();
    if (deleter != nullptr)
        deleter(graphics);
}

// ------------------------------------------------------------------------------------------
// CAction

CAction::CAction(Zephal::Core::ICommand* command, bool owned)
    : m_Info(), m_Command(command, owned ? 1 : 0), m_EnableChangedEvent(), m_Enabled(true)
{
}

CAction::~CAction() {}

bool CAction::IsEnabled() const
{
    return m_Enabled;
}

Zephal::Core::IEventProvider& CAction::GetEnableChangedEvent()
{
    return m_EnableChangedEvent;
}

void CAction::Enable(bool enable)
{
    if (enable == m_Enabled)
        return;
    // Stored before notifying, so listeners read the new state.
    m_Enabled = enable;
    m_EnableChangedEvent.Notify();
}

void CAction::Execute()
{
    Zephal::Core::ICommand* command = m_Command.Get();
    if (m_Enabled && command != nullptr)
        command->Execute();
}

const CActionInfo& CAction::GetActionInfo() const
{
    return m_Info;
}

CActionInfo& CAction::GetActionInfo()
{
    return m_Info;
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
