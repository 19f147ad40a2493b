#pragma once
// Per-child layout options: how a group places one of its children. A group never keeps the
// caller's options object; it stores its own copy with each child, listens to that copy's
// changed events and hands the copy back, so later changes go through the returned object.
//
// Values of a new object: h align center, v align center, positions 0 and not set, width and
// height -1 (the child keeps its own size), flex 0.
// - SetHAlign, SetVAlign: store and notify when the value differs.
// - SetHPosition, SetVPosition: store, mark the position as set and notify, unless the value is
//   equal and the position was set already (so the first call with 0 notifies). Never unset.
// - SetWidth, SetHeight, SetFlex: store and notify only when the new value is less than or
//   greater than the stored one; an unordered value (NaN) changes nothing.
// Width and height 0 or more are fractions of the group's inner size; flex is a share of the
// leftover room along a row or column. Values are not range-checked here: the groups saturate
// what they compute from them.
//
// Copying copies the nine values but no listeners.
//
// Threads: the UI thread only; listeners run synchronously inside the setter.

#include "Zephal/Core/Align.h"
#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Layout
{

class ILayoutOptions
{
public:
    virtual void SetVAlign(Core::Align::EVAlign align) = 0;
    virtual void SetHAlign(Core::Align::EHAlign align) = 0;
    virtual void SetHPosition(int position) = 0;
    virtual void SetVPosition(int position) = 0;
    virtual void SetWidth(float width) = 0;
    virtual void SetHeight(float height) = 0;
    virtual void SetFlex(float flex) = 0;
    virtual Core::Align::EVAlign GetVAlign() const = 0;
    virtual Core::Align::EHAlign GetHAlign() const = 0;
    virtual int GetHPosition() const = 0;
    virtual int GetVPosition() const = 0;
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    virtual float GetFlex() const = 0;
    virtual Core::IEventProvider& GetChangedEvents() = 0;
    virtual ~ILayoutOptions() {}
};

class CLayoutOptions : public virtual ILayoutOptions
{
public:
    CLayoutOptions() {}
    CLayoutOptions(const CLayoutOptions&) = default;
    CLayoutOptions& operator=(const CLayoutOptions&) = default;
    ~CLayoutOptions() override {}

    void SetVAlign(Core::Align::EVAlign align) override;
    void SetHAlign(Core::Align::EHAlign align) override;
    void SetHPosition(int position) override;
    void SetVPosition(int position) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    void SetFlex(float flex) override;
    Core::Align::EVAlign GetVAlign() const override { return m_VAlign; }
    Core::Align::EHAlign GetHAlign() const override { return m_HAlign; }
    int GetHPosition() const override { return m_HPosition; }
    int GetVPosition() const override { return m_VPosition; }
    float GetWidth() const override { return m_Width; }
    float GetHeight() const override { return m_Height; }
    float GetFlex() const override { return m_Flex; }
    Core::IEventProvider& GetChangedEvents() override { return m_ChangedEvents; }

    bool IsHPositionSet() const { return m_HPositionSet; }
    bool IsVPositionSet() const { return m_VPositionSet; }

private:
    // Stores value and notifies when it is less than or greater than the stored one.
    void SetOrdered(float& stored, float value);

    Core::Align::EHAlign m_HAlign = Core::Align::kHCenter;
    Core::Align::EVAlign m_VAlign = Core::Align::kVCenter;
    int m_HPosition = 0;
    int m_VPosition = 0;
    bool m_HPositionSet = false;
    bool m_VPositionSet = false;
    float m_Width = -1.0f;
    float m_Height = -1.0f;
    float m_Flex = 0.0f;
    Core::CEventProvider m_ChangedEvents;
};

} // namespace Layout
} // namespace Zephal
