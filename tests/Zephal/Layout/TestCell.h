#pragma once
// A leaf layout cell for the tests: it measures to a natural size (changeable), counts its
// Layout, Place, Clear and destruction, and reports SetLayoutEnabled to an optional hook. Aligned
// builds layout options that set only the two alignments.
//
// Threads: the test's own thread only.

#include "Zephal/Layout/LayoutCell.h"
#include "Zephal/Layout/LayoutOptions.h"

#include <functional>

namespace Zephal
{
namespace Testing
{

class CTestCell : public Layout::CLayoutCell
{
public:
    explicit CTestCell(Core::C2DSize natural = Core::C2DSize(), bool* destroyed = nullptr)
        : m_Natural(natural), m_Destroyed(destroyed)
    {
    }
    ~CTestCell() override
    {
        if (m_Destroyed != nullptr)
        {
            *m_Destroyed = true;
        }
    }

    void Clear() override { ++m_Clears; }
    void Layout() override
    {
        ++m_Layouts;
        if (IsDirty())
        {
            SetSize(m_Natural);
            ClearDirty();
        }
    }
    void Place(const Core::C2DPoint& position) override
    {
        ++m_Places;
        SetPosition(position);
    }
    void SetLayoutEnabled(bool enabled) override
    {
        if (m_OnEnable)
        {
            m_OnEnable(enabled);
        }
        CLayoutCell::SetLayoutEnabled(enabled);
    }

    // A new natural size, announced as a change of the cell's content.
    void SetNatural(Core::C2DSize natural)
    {
        m_Natural = natural;
        Invalidate();
    }

    int m_Layouts = 0;
    int m_Places = 0;
    int m_Clears = 0;
    std::function<void(bool)> m_OnEnable;

private:
    Core::C2DSize m_Natural;
    bool* m_Destroyed;
};

inline Layout::CLayoutOptions Aligned(Core::Align::EHAlign h, Core::Align::EVAlign v)
{
    Layout::CLayoutOptions options;
    options.SetHAlign(h);
    options.SetVAlign(v);
    return options;
}

} // namespace Testing
} // namespace Zephal
