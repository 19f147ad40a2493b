#pragma once
// The open commands of the skin builder's open-widget list (SkinWidgetOpenList.h), each over
// the parent's type P: Zephal::GUI::IWidget (a native host) or Zephal::GUI::ILightWidget (a
// light host, the widget being created in the light widget's native host).
//
// TOpenWidgetCommand<P> (widget, parent, widget to stay above or null): Execute creates the
// widget's native object under the parent through its IChildCreate face (the form for P), and
// then, whatever the creation answered, places the widget's view just above the given sibling
// when there is one. A failed creation is not reported and stops nothing.
//
// TOpenWindowCommand<P> (object, parent): Execute creates the object (a tooltip) under the
// parent; no placement.
//
// Ownership: a command owns nothing it points to; destroying it releases only itself.
//
// Threads: created, executed and deleted on the thread that builds the skin (the UI thread).

#include "Zephal/Core/Command.h"
#include "Zephal/GUI/ChildCreate.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/Widget.h"

template <class P> class TOpenWidgetCommand : public virtual Zephal::Core::ICommand
{
public:
    TOpenWidgetCommand(Zephal::GUI::ICreatableWidget* widget, P* parent,
                       Zephal::GUI::IWidget* stayAbove)
        : m_Widget(widget), m_Parent(parent), m_StayAbove(stayAbove)
    {
    }

    void Execute() override
    {
        if (m_Widget == nullptr || m_Parent == nullptr)
        {
            return;
        }
        static_cast<Zephal::GUI::IChildCreate*>(m_Widget)->Create(*m_Parent);
        if (m_StayAbove != nullptr)
        {
            m_Widget->PlaceRelativeTo(m_StayAbove);
        }
    }

    Zephal::GUI::ICreatableWidget* GetWidget() const { return m_Widget; }
    P* GetParent() const { return m_Parent; }
    Zephal::GUI::IWidget* GetStayAbove() const { return m_StayAbove; }

private:
    Zephal::GUI::ICreatableWidget* m_Widget; // not owned
    P* m_Parent;                             // not owned
    Zephal::GUI::IWidget* m_StayAbove;       // not owned; null: none
};

template <class P> class TOpenWindowCommand : public virtual Zephal::Core::ICommand
{
public:
    TOpenWindowCommand(Zephal::GUI::IChildCreate* object, P* parent)
        : m_Object(object), m_Parent(parent)
    {
    }

    void Execute() override
    {
        if (m_Object != nullptr && m_Parent != nullptr)
        {
            m_Object->Create(*m_Parent);
        }
    }

    Zephal::GUI::IChildCreate* GetObject() const { return m_Object; }
    P* GetParent() const { return m_Parent; }

private:
    Zephal::GUI::IChildCreate* m_Object; // not owned
    P* m_Parent;                         // not owned
};
