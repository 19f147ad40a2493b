#pragma once
// CWidgetIterator: walks the child widgets of a native widget, one per subview of its view in
// the platform's order (back to front). A subview that no framework widget made is handed out
// as its adapter (CWidgetAdapter::GetOrCreate), the same one each time.
//
// - Starts with no current child and index -1 (done). First: index 0; Next: +1; Previous: -1;
//   Last: the last subview (-1 without a view); each step reads the subviews afresh.
// - Reset only forgets the current child.
// - A widget without a view gives no child; an index outside the subviews ends the walk.
//
// Ownership: the iterator holds no reference on the widget or the children; the caller owns
// the iterator. Threads: the UI thread.

#include "Zephal/Containers/Iterator.h"
#include "Zephal/GUI/Widget.h"

namespace Zephal
{
namespace GUI
{

class CWidgetIterator : public virtual Containers::I2WaysIterator<IWidget>
{
public:
    explicit CWidgetIterator(IWidget& widget) : m_Widget(&widget), m_Current(nullptr), m_Index(-1)
    {
    }

    bool IsDone() const override { return m_Current == nullptr; }
    void Reset() override { m_Current = nullptr; }
    void First() override { Step(0); }
    void Next() override { Step(m_Index + 1); }
    const IWidget& Get() const override { return *m_Current; }
    IWidget& Get() override { return *m_Current; }
    void Last() override;
    void Previous() override { Step(m_Index - 1); }

    int GetIndex() const { return m_Index; }

private:
    void Step(int index);

    IWidget* m_Widget;
    IWidget* m_Current;
    int m_Index;
};

} // namespace GUI
} // namespace Zephal
