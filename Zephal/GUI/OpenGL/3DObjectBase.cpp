/*
 * Keeps a tree of owned scene nodes, draws it with nested OpenGL matrices and passes change
 * notices upwards. Each parent listens to its children through m_ChildListener, so a notice climbs
 * one parent at a time until a hidden node stops it. Beside this, a node may hold a grant from a
 * shared draw budget, which UpdateDrawGrant settles against GetDrawCost.
 */
#include "Zephal/GUI/OpenGL/3DObjectBase.h"

#include "Platform/GL/GLFunctions.h"

#include <algorithm>

namespace Zephal
{
namespace GUI
{
namespace OpenGL
{

namespace
{
// 1/255 in single precision.
constexpr float kByteToUnit = 0.003921569f;
} // namespace

C3DObjectBase::C3DObjectBase()
    : m_ChildListener(this, &C3DObjectBase::OnChildChanged), m_Opacity(1.0f), m_Visible(true)
{
}

C3DObjectBase::~C3DObjectBase()
{
    if (m_Budget && m_Granted > 0)
        m_Budget->GiveBack(m_Granted);
    for (std::unique_ptr<I3DObject>& child : m_Children)
    {
        // Unhooked before the deletion, so that nothing the child does while it dies calls back
        // into this half-destroyed parent.
        child->GetChangedEvents().RemoveListener(&m_ChildListener);
        child.reset();
    }
    m_Children.clear();
}

void C3DObjectBase::SetVisible(bool visible)
{
    if (visible == m_Visible)
        return;
    m_Visible = visible;
    // Sent for hiding too, since the picture then changes as well; opacity and position changes of
    // a hidden node stay silent.
    m_ChangedEvents.Notify();
}

void C3DObjectBase::SetOpacity(float opacity)
{
    if (!(opacity != m_Opacity))
        return;
    m_Opacity = opacity;
    if (m_Visible)
        m_ChangedEvents.Notify();
}

void C3DObjectBase::SetPosition(const VMath::Vector3<float>& position)
{
    m_Position = position;
    if (m_Visible)
        m_ChangedEvents.Notify();
}

void C3DObjectBase::Draw()
{
    // Translations add up down the tree: a child at x = 3 under a parent at x = 2 is drawn at x =
    // 5. The matching pop keeps this offset from the node's siblings.
    glPushMatrix();
    glTranslatef(m_Position.x, m_Position.y, m_Position.z);
    DrawObject();
    for (const std::unique_ptr<I3DObject>& child : m_Children)
    {
        if (child->IsVisible())
            child->Draw();
    }
    glPopMatrix();
}

bool C3DObjectBase::Holds(const I3DObject* object) const
{
    if (object == static_cast<const I3DObject*>(this))
        return true;
    for (const std::unique_ptr<I3DObject>& child : m_Children)
    {
        if (child.get() == object)
            return true;
        // A child of another I3DObject implementation is compared itself, but its own children are
        // not searched.
        const C3DObjectBase* base = dynamic_cast<const C3DObjectBase*>(child.get());
        if (base && base->Holds(object))
            return true;
    }
    return false;
}

void C3DObjectBase::AddChild(I3DObject* child)
{
    // Taking in a node that this tree already holds would give it two owners, each deleting it.
    if (!child || Holds(child))
        return;
    // A child whose own subtree holds this object would make a cycle.
    const C3DObjectBase* base = dynamic_cast<const C3DObjectBase*>(child);
    if (base && base->Holds(this))
        return;
    child->GetChangedEvents().AddListener(&m_ChildListener);
    m_Children.emplace_back(child);
    m_ChangedEvents.Notify();
}

bool C3DObjectBase::DeleteChild(I3DObject* child)
{
    for (auto it = m_Children.begin(); it != m_Children.end(); ++it)
    {
        if (it->get() == child)
        {
            // The child leaves the list before it is deleted, so the tree never holds a dead node.
            // Only direct children are looked at.
            std::unique_ptr<I3DObject> gone = std::move(*it);
            m_Children.erase(it);
            gone->GetChangedEvents().RemoveListener(&m_ChildListener);
            gone.reset();
            m_ChangedEvents.Notify();
            return true;
        }
    }
    return false;
}

void C3DObjectBase::SetDrawBudget(std::shared_ptr<I3DDrawBudget> budget, int64_t granted)
{
    if (m_Budget && m_Granted > 0)
        m_Budget->GiveBack(m_Granted);
    m_Budget = std::move(budget);
    m_Granted = std::max<int64_t>(0, granted);
    // Set even for a null budget: the grant then can never grow.
    m_Budgeted = true;
}

void C3DObjectBase::UpdateDrawGrant()
{
    if (!m_Budgeted)
        return;
    const int64_t wanted = GetDrawCost();
    if (wanted <= m_Granted)
    {
        if (wanted < m_Granted && m_Budget)
        {
            m_Budget->GiveBack(m_Granted - wanted);
            m_Granted = wanted;
        }
        return;
    }
    // With 100 granted, 150 wanted and 30 left in the budget, Take(50) answers 30, the grant
    // becomes 130 and ReportHeld(150, 130) is sent, once per object. If the cost later falls to
    // 80, 50 go back.
    if (m_Budget)
        m_Granted += m_Budget->Take(wanted - m_Granted);
    if (m_Granted < wanted && m_Budget && !m_HeldReported)
    {
        m_HeldReported = true;
        m_Budget->ReportHeld(wanted, m_Granted);
    }
}

void C3DObjectBase::OnChildChanged()
{
    // Settled before the notice, and for hidden nodes too, so that a redraw finds the grant up to
    // date.
    UpdateDrawGrant();
    if (m_Visible)
        m_ChangedEvents.Notify();
}

void C3DObjectBase::SendColor(unsigned char r, unsigned char g, unsigned char b) const
{
    // The alpha is this node's own opacity; a parent's is not multiplied in.
    glColor4f(r * kByteToUnit, g * kByteToUnit, b * kByteToUnit, m_Opacity);
}

} // namespace OpenGL
} // namespace GUI
} // namespace Zephal
