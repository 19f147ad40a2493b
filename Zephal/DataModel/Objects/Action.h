#pragma once
// Actions: named, enableable commands of the data model (load a preset, undo, open the
// manual). Widgets and menus bound to an action show its name and icon, follow its enabled
// state and run it when the user picks it.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/CoreUtilities/ObjectInfo.h"

namespace Zephal
{
namespace Graphics
{
class I2DGraphics;
} // namespace Graphics

namespace DataModel
{
namespace Objects
{

class IConstActionInfo : public virtual IConstObjectInfo
{
public:
    // The optional icon (null when none).
    virtual Zephal::Graphics::I2DGraphics* GetGraphics() const = 0;
};

class IActionInfo : public virtual IConstActionInfo, public virtual IObjectInfo
{
public:
    // With owned the record deletes the icon when it is replaced or destroyed.
    virtual void SetGraphics(Zephal::Graphics::I2DGraphics* graphics, bool owned) = 0;
};

// Name, description and icon of an action.
//
// The drawer interface is only declared at this level, so owned icons are deleted through a
// process-wide deleter that the graphics layer (which defines the interface) installs at
// start-up: a function that deletes the drawer through its virtual destructor. Without one an
// owned icon cannot be deleted: it is dropped, unreachable, so that the leak shows in every
// leak check (a test program checks that LeakSanitizer reports it) instead of being hidden.
//
// Threads: the UI thread; the deleter is installed once at start-up (an atomic).
class CActionInfo : public CObjectInfo, public virtual IActionInfo
{
public:
    typedef void (*GraphicsDeleter)(Zephal::Graphics::I2DGraphics* graphics);

    // Null texts are taken as "".
    explicit CActionInfo(const char* name = nullptr, const char* description = nullptr,
                         Zephal::Graphics::I2DGraphics* graphics = nullptr, bool owned = false);
    CActionInfo(const CActionInfo&) = delete;
    CActionInfo& operator=(const CActionInfo&) = delete;
    // Deletes the icon when owned.
    ~CActionInfo() override;

    Zephal::Graphics::I2DGraphics* GetGraphics() const override;
    // Deletes the current icon when owned (unless it is the icon given again), stores the new
    // one. Notifies nothing.
    void SetGraphics(Zephal::Graphics::I2DGraphics* graphics, bool owned) override;
    bool IsGraphicsOwned() const { return m_GraphicsOwned; }

    // Installs the deleter of owned icons (null removes it); answers the previous one.
    static GraphicsDeleter SetGraphicsDeleter(GraphicsDeleter deleter);

private:
    void ReleaseGraphics();

    Zephal::Graphics::I2DGraphics* m_Graphics;
    bool m_GraphicsOwned;
};

class IConstAction : public virtual Zephal::Core::IConstEnable,
                     public virtual Zephal::Core::ICommand
{
public:
    virtual const IConstActionInfo& GetActionInfo() const = 0;
};

class IAction : public virtual IConstAction, public virtual Zephal::Core::IEnable
{
public:
    virtual IActionInfo& GetActionInfo() = 0;
};

class CAction : public virtual IAction
{
public:
    // The command may be null (Execute then does nothing); with owned the action deletes it.
    // The action starts enabled with an empty info.
    explicit CAction(Zephal::Core::ICommand* command = nullptr, bool owned = false);
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;
    ~CAction() override;

    bool IsEnabled() const override;
    Zephal::Core::IEventProvider& GetEnableChangedEvent() override;
    // Notifies the enable-changed event when the state changes.
    void Enable(bool enable) override;
    void SetEnabled(bool enable) { Enable(enable); }

    // Runs the command when enabled and there is one; does nothing otherwise.
    void Execute() override;

    const CActionInfo& GetActionInfo() const override;
    CActionInfo& GetActionInfo() override;

private:
    CActionInfo m_Info;
    Zephal::Core::TOwnership<Zephal::Core::ICommand> m_Command;
    Zephal::Core::CEventProvider m_EnableChangedEvent;
    bool m_Enabled;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
