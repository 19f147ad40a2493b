#pragma once
// What every group cell shares (rows, columns, layer stacks and tables): margins, a preferred
// size used on an axis whose auto flag is off, the internal alignment of the content block,
// the content size and the listener that re-lays the group out when a child's stored options
// change.
//
// Setters compare first: an equal value changes nothing; a new one is stored and the group
// invalidates. SetInternalAlign and SetAutoSize set two values and do nothing only when both
// are already equal.
//
// Layout: when dirty, ComputeContentSize(true), then the size becomes the content size on an
// axis whose auto flag is on and the preferred size on the other, and the dirty flag is
// cleared. ComputeContentSize(relayout) is the concrete group's: with relayout the children are
// laid out first and a relatively sized child counts as 0 on that axis; without, the children's
// current sizes are used.
//
// New group: auto width and height on, internal alignment left and top, content size (0, 0).
// Skins are untrusted: sizes derived from fractions and flex shares saturate to the int range
// (NaN counts as 0) and running sums are taken in 64 bits and clamped, never overflowed.
//
// Threads: the UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/IntConversion.h"
#include "Zephal/Layout/LayoutCell.h"

#include <cstdint>

namespace Zephal
{
namespace Layout
{

class CBaseGroupLayoutCell : public CLayoutCell, public virtual IGroupLayoutCell
{
public:
    CBaseGroupLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin);
    ~CBaseGroupLayoutCell() override {}

    void Layout() override;

    virtual void SetInternalAlign(const CAlignPair& align) override;
    virtual void SetInternalHAlign(Core::Align::EHAlign align) override;
    virtual Core::Align::EHAlign GetInternalHAlign() const override { return m_InternalHAlign; }
    virtual void SetInternalVAlign(Core::Align::EVAlign align) override;
    virtual Core::Align::EVAlign GetInternalVAlign() const override { return m_InternalVAlign; }
    virtual void SetAutoWidth(bool autoWidth) override;
    virtual void SetAutoSize(bool autoSize);
    virtual void SetAutoHeight(bool autoHeight) override;
    virtual void SetPreferredSize(const Core::C2DSize& size) override;
    virtual void SetHMargin(int margin) override;
    virtual int GetHMargin() const override { return m_HMargin; }
    virtual void SetVMargin(int margin) override;
    virtual int GetVMargin() const override { return m_VMargin; }
    virtual void ComputeContentSize(bool relayout) = 0;

    bool IsAutoWidth() const { return m_AutoWidth; }
    bool IsAutoHeight() const { return m_AutoHeight; }
    Core::C2DSize GetPreferredSize() const { return m_PreferredSize; }
    Core::C2DSize GetContentSize() const { return m_ContentSize; }

protected:
    // Where a child of width w (height h) sits when aligned in a group of width W (height H) at
    // px (py) with margin hm (vm); 0 for an alignment outside the enumeration.
    static int64_t AlignedX(Core::Align::EHAlign align, int64_t px, int64_t W, int64_t hm,
                            int64_t w);
    static int64_t AlignedY(Core::Align::EVAlign align, int64_t py, int64_t H, int64_t vm,
                            int64_t h);
    // Where content of width cw (height ch) starts inside the group of width W (height H) at px
    // (py) with margin hm (vm), after the group's internal alignment.
    int64_t ContentStartX(int64_t px, int64_t W, int64_t hm, int64_t cw) const;
    int64_t ContentStartY(int64_t py, int64_t H, int64_t vm, int64_t ch) const;
    // Stores a preferred size and marks the group dirty without invalidating: for a group that
    // takes its preferred size while it is laying itself out already.
    void StorePreferredSize(const Core::C2DSize& size);
    void SetContentSize(const Core::C2DSize& size) { m_ContentSize = size; }
    void SetContentSize(int64_t width, int64_t height)
    {
        m_ContentSize = Core::C2DSize(Core::ClampToInt(width), Core::ClampToInt(height));
    }
    // Subscribed to the changed events of every stored child options object.
    Core::ICommand& GetOptionsListener() { return m_OptionsListener; }

private:
    Core::TCommand<CBaseGroupLayoutCell> m_OptionsListener;
    int m_HMargin;
    int m_VMargin;
    Core::C2DSize m_PreferredSize;
    Core::Align::EHAlign m_InternalHAlign = Core::Align::kLeft;
    Core::Align::EVAlign m_InternalVAlign = Core::Align::kTop;
    bool m_AutoWidth = true;
    bool m_AutoHeight = true;
    Core::C2DSize m_ContentSize;
};

} // namespace Layout
} // namespace Zephal
