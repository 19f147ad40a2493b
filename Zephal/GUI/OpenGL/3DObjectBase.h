#pragma once
// C3DObjectBase: what every 3D object shares: visibility (shown at first), opacity (1 at
// first), position ((0, 0, 0) at first), owned children, the changed events and the drawing
// frame. Derived objects add their own geometry with DrawObject.
//
// Notification rules (they differ on purpose, tests hold them):
// - SetVisible notifies when the flag changes, whichever way (a hidden object appearing or
//   vanishing changes the picture).
// - SetOpacity stores a different value (floating-point inequality, no clamping; a NaN always
//   differs) and notifies only while visible.
// - SetPosition stores without comparing and notifies only while visible.
// - AddChild always notifies, visible or not (the parent's listeners learn about the new node).
// - A child's changed events reach OnChildChanged, which passes them on only while this object
//   is visible. Derived objects run OnChildChanged for their own data changes too, so an
//   invisible object never asks for a redraw.
//
// Draw: glPushMatrix, glTranslatef (position), DrawObject, the visible children in the order
// they were added, glPopMatrix.
//
// Draw budget: an object made by a build draws from the build's 3D samples (I3DDrawBudget).
// SetDrawBudget hands it the grant the build charged for its GetDrawCost; from then on, whenever
// the object or a child changes (before the changed events are passed on), the grant follows
// the cost: what it no longer draws goes back, growth is taken from what is left, and a growth
// held short is reported once per object. DrawObject then draws no more than
// GetDrawAllowance, widening its steps over the same span (a null budget holds the object to
// its grant for good: a build that ran out gives 0, and the object draws nothing). An object
// never handed a budget is held only by its own limits (allowance -1). The grant goes back when
// the object is deleted.
//
// Edge cases: AddChild ignores a null child, the object itself, a child it already holds and an
// object whose own subtree holds this one (each would draw forever or be deleted twice).
//
// Ownership: children belong to this object and are deleted with it (after the child listener
// left their events). The listeners of the changed events are not owned.
//
// Threads: the UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/GUI/OpenGL/3DDrawBudget.h"
#include "Zephal/GUI/OpenGL/3DObject.h"

#include <cstdint>

#include <memory>
#include <vector>

namespace Zephal
{
namespace GUI
{
namespace OpenGL
{

class C3DObjectBase : public virtual I3DObject
{
public:
    C3DObjectBase();
    C3DObjectBase(const C3DObjectBase&) = delete;
    C3DObjectBase& operator=(const C3DObjectBase&) = delete;
    ~C3DObjectBase() override;

    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_Visible; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_Opacity; }
    void SetPosition(const VMath::Vector3<float>& position) override;
    const VMath::Vector3<float>& GetPosition() const { return m_Position; }
    void Draw() override;
    void AddChild(I3DObject* child) override;
    Core::IEventProvider& GetChangedEvents() override { return m_ChangedEvents; }

    // Takes a direct child out (its listener leaves its events), deletes it and notifies;
    // false, with nothing deleted, when child is not a direct child.
    bool DeleteChild(I3DObject* child);

    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    // True when object is this one or lies anywhere below it.
    bool Holds(const I3DObject* object) const;

    // What the object's own geometry draws as it is set now, in 3D samples (0: nothing).
    virtual int64_t GetDrawCost() const { return 0; }
    // Hands the object its budget and the grant already taken from it for this object (see
    // above). Any earlier grant goes back first.
    void SetDrawBudget(std::shared_ptr<I3DDrawBudget> budget, int64_t granted);
    // The most the object's own geometry may draw, in 3D samples; -1 when it has no budget.
    int64_t GetDrawAllowance() const { return m_Budgeted ? m_Granted : -1; }

protected:
    // The object's own geometry, drawn inside its translated frame before the children.
    virtual void DrawObject() = 0;
    // Lets the grant follow the cost, then notifies the changed events while visible (the child
    // listener runs it).
    void OnChildChanged();
    // Sends an RGB byte colour with the object's opacity as alpha (glColor4f).
    void SendColor(unsigned char r, unsigned char g, unsigned char b) const;

    // Bound to OnChildChanged; derived objects subscribe it to the data they show.
    Core::TCommand<C3DObjectBase> m_ChildListener;

private:
    float m_Opacity;
    bool m_Visible;
    VMath::Vector3<float> m_Position;
    Core::CEventProvider m_ChangedEvents;
    std::vector<std::unique_ptr<I3DObject>> m_Children;
    std::shared_ptr<I3DDrawBudget> m_Budget;
    int64_t m_Granted = 0;
    bool m_Budgeted = false;
    bool m_HeldReported = false;

    void UpdateDrawGrant();
};

} // namespace OpenGL
} // namespace GUI
} // namespace Zephal
