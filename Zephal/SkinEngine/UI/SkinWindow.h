#pragma once
// ISkinWindow: the face of the skin window that the SKIN element and the skin UI factory use:
// the skin's texts, the report flags, the refresh priority, the background drawer, the
// opacity, the loaded flag with its event, and the skin data the builders fill.
//
// Contract:
// - Text setters store a copy; null is stored as the empty text.
// - SetRefreshPriority(0, 1 or 2): the skin data stores it and the window moves its model's
//   timers onto its own thread for 1 and 2 (the thread runs only while a skin is loaded).
// - SetBackgroundGraphics takes the drawer (not null) and deletes the previous one.
// - SetOpacity stores the value unclamped (SKIN clamps) and applies it to the host window when
//   the window has one; GetOpacity answers 1 for an opaque host window.
// - GetLoadedEvents fires whenever IsLoaded changes.
//
// Threads: the UI thread only.

#include "Zephal/Core/EventProvider.h"
#include "Zephal/GUI/Widget.h"

namespace Zephal
{
namespace Graphics
{
class C2DGraphicsBase;
} // namespace Graphics

namespace SkinEngine
{

class ISkinUI;

class ISkinWindow : public virtual GUI::ICreatableWidget
{
public:
    virtual void SetSkinAuthor(const char* text) = 0;
    virtual void SetSkinComment(const char* text) = 0;
    virtual void SetSkinName(const char* text) = 0;
    virtual void SetSkinLanguageVersion(const char* text) = 0;
    virtual void SetSkinEngineVersion(const char* text) = 0;
    virtual void SetShowInfo(bool show) = 0;
    virtual void SetShowWarnings(bool show) = 0;
    virtual ISkinUI& GetSkinUI() = 0;
    virtual void SetRefreshPriority(int priority) = 0;
    virtual bool IsLoaded() const = 0;
    virtual Core::IEventProvider& GetLoadedEvents() = 0;
    virtual void SetBackgroundGraphics(Graphics::C2DGraphicsBase* graphics) = 0;
    // The same operations as IObject's: the skin window's opacity is its host window's.
    void SetOpacity(float opacity) override = 0;
    float GetOpacity() const override = 0;
};

} // namespace SkinEngine
} // namespace Zephal
