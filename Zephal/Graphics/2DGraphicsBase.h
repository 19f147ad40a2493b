#pragma once
// 2D graphics objects: everything the GUI toolkit paints draws itself into a draw surface in
// its own coordinates ((0, 0) top-left, area (0, 0, width, height)), answers hit tests, has a
// size that others set and observe, and announces every change of its look on its redraw event.
//
// Interfaces:
// - IConst2DSize: GetSize, GetSizeEvents (notified without argument after the size changed).
// - I2DSize: adds SetSize.
// - I2DDrawer: Draw(surface, dirty region or null for the whole area), HitTest(point).
// - I2DGraphics: adds GetRedrawEvents (the rectangle to draw again, in the object's own
//   coordinates) and IsTransparent (what lies beneath may show through).
//
// C2DGraphicsBase: the size and event half of every drawer.
// - SetSize(s) compares s with the stored size first: equal → nothing. Otherwise it stores s,
//   replaces a component of 0 or less by 0 and notifies the size event. So a negative component
//   always notifies, even when the stored size does not change (0 x 5, set (−3, 5): 0 x 5 again,
//   one notification). Setting the size never notifies the redraw event.
// - RequestRedraw (for drawers): notifies the redraw event with (0, 0, width, height).
// - GetPaintArea (for drawers): the dirty region's bounding rectangle when one is given, else
//   the whole area; not cut to the area (the host has clipped the surface already).
// Drawer setters compare the new value with the stored one and only on a change store it and
// call RequestRedraw. Listeners run synchronously in the order they were added; a listener
// already running is skipped. The destructor deletes no listener: subscribers remove their
// listeners before the object goes.
//
// Threads: the UI thread only; both events notify on the thread that changed the object.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Graphics/DrawSurface.h"
#include "Zephal/Graphics/Simple2DRegion.h"

namespace Zephal
{
namespace Graphics
{

class IConst2DSize
{
public:
    virtual Core::C2DSize GetSize() const = 0;
    virtual Core::IEventProvider& GetSizeEvents() = 0;
    virtual ~IConst2DSize() {}
};

class I2DSize : public virtual IConst2DSize
{
public:
    virtual void SetSize(const Core::C2DSize& size) = 0;
};

class I2DDrawer
{
public:
    virtual void Draw(IDrawSurface& surface, const ISimple2DRegion* dirty) = 0;
    virtual bool HitTest(const Core::C2DPoint& point) const = 0;
    virtual ~I2DDrawer() {}
};

class I2DGraphics : public I2DDrawer, public virtual I2DSize
{
public:
    virtual Core::TArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvents() = 0;
    virtual bool IsTransparent() const = 0;
};

class C2DGraphicsBase : public I2DGraphics
{
public:
    C2DGraphicsBase() {}
    C2DGraphicsBase(const C2DGraphicsBase&) = delete;
    C2DGraphicsBase& operator=(const C2DGraphicsBase&) = delete;
    ~C2DGraphicsBase() override {}

    Core::TArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvents() override { return m_RedrawEvents; }
    void SetSize(const Core::C2DSize& size) override;
    Core::C2DSize GetSize() const override { return m_Size; }
    Core::IEventProvider& GetSizeEvents() override { return m_SizeEvents; }

protected:
    void RequestRedraw();
    Core::C2DRectangle GetPaintArea(const ISimple2DRegion* dirty) const;

private:
    Core::C2DSize m_Size;
    Core::CEventProvider m_SizeEvents;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawEvents;
};

} // namespace Graphics
} // namespace Zephal
