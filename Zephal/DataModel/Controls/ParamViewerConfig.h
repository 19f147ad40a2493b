#pragma once
// The mapping between the value of one parameter and a normalised position in [0, 1] that a
// widget draws or drags (a knob angle, a slider travel, one axis of a graph).
//
// value -> position: normalise over the range (linear or logarithmic), shape with the inverse
// response curve, mirror when reversed, snap to the discrete positions, then zoom into the
// visible window (position x zoom - (zoom - 1) x offset), optionally clamped to [0, 1].
// position -> value runs the same steps backwards, and finally gives a parameter that is not
// real the step it would hold for the value (Objects::NearestStep: halfway the upper step, a
// two-state parameter on from the middle of its range).
//
// The config follows its parameter record: every change of the record's range or type
// recomputes the cached factors and may lower the positions count to the record's natural
// count (never raise a count set below it).
//
// A negative positions count means "the natural count" for a parameter that is not real, so a
// viewer of an integer parameter steps through its values by default. A viewer that must stay
// continuous over any type (a slider without a positions count) says so with
// SetContinuousForAnyType: then a negative count keeps it continuous, also across records.
//
// Threads: the thread of the objects they view and control (the UI thread in the editor); nothing
// is locked.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/Reverse.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

class IParamViewerConfig : public virtual IReverse
{
public:
    ~IParamViewerConfig() override {}

    virtual const Objects::IConstParamInfo& GetParamInfo() const = 0;
    // A response curve code 0..12 ("Log3" ... "Exp3"; 6 is linear); other codes: identity.
    virtual void SetResponseCurve(int code) = 0;
    // Both functions are borrowed: the caller keeps them alive while the config uses them.
    // function maps a normalised position to a normalised value, inverse does the opposite.
    virtual void SetResponseFunctions(const Math::IFunction& function,
                                      const Math::IFunction& inverse) = 0;
    virtual void SetLogScale(bool logScale) = 0;
    // Values below 1 are stored as 1; a non-finite zoom changes nothing.
    virtual void SetZoom(float zoom) = 0;
    virtual float GetZoom() const = 0;
    // Not clamped; a non-finite offset changes nothing.
    virtual void SetOffset(float offset) = 0;
    virtual float GetOffset() const = 0;
    // With zoom positions on (the default) the positions count holds over the visible window;
    // off, the count is spread over the whole range.
    virtual void SetZoomPositions(bool zoomPositions) = 0;
    virtual bool IsZoomPositions() const = 0;
    // -1: continuous. Non-real parameters are capped at their natural count, and a negative
    // request gives the natural count; 0 is stored as 1.
    virtual void SetPositionsCount(int count) = 0;
    virtual int GetPositionsCount() const = 0;
    // The number of positions inside the visible window; -1 when continuous.
    virtual float GetVisiblePositionsCount() const = 0;
    // Back to the natural count of the parameter's type.
    virtual void ResetPositionsCount() = 0;
    virtual float GetDefaultPosition(bool clamp) const = 0;
    // Position of the minimum (of the maximum when reversed), and of the other end.
    virtual float GetStartPosition(bool clamp) const = 0;
    virtual float GetEndPosition(bool clamp) const = 0;
    virtual float ValueToPosition(float value, bool clamp) const = 0;
    virtual float PositionToValue(float position) const = 0;
    // Any change of a setting or of the parameter record.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() = 0;
    virtual Core::IEventProvider& GetOffsetChangedEvent() = 0;
    // Another parameter record was bound.
    virtual Core::IEventProvider& GetParamInfoChangedEvent() = 0;
};

class CParamViewerConfig : public virtual IParamViewerConfig
{
public:
    // Binds info at once (so the positions count is the natural count of its type). The info
    // must outlive the config or be replaced first.
    explicit CParamViewerConfig(const Objects::IConstParamInfo& info);
    CParamViewerConfig(const CParamViewerConfig&) = delete;
    CParamViewerConfig& operator=(const CParamViewerConfig&) = delete;
    ~CParamViewerConfig() override;

    void SetReverse(bool reverse) override;
    bool IsReverse() const override;
    Core::IEventProvider& GetReverseChangedEvent() override;

    const Objects::IConstParamInfo& GetParamInfo() const override;
    void SetResponseCurve(int code) override;
    void SetResponseFunctions(const Math::IFunction& function,
                              const Math::IFunction& inverse) override;
    void SetLogScale(bool logScale) override;
    void SetZoom(float zoom) override;
    float GetZoom() const override;
    void SetOffset(float offset) override;
    float GetOffset() const override;
    void SetZoomPositions(bool zoomPositions) override;
    bool IsZoomPositions() const override;
    void SetPositionsCount(int count) override;
    int GetPositionsCount() const override;
    float GetVisiblePositionsCount() const override;
    void ResetPositionsCount() override;
    float GetDefaultPosition(bool clamp) const override;
    float GetStartPosition(bool clamp) const override;
    float GetEndPosition(bool clamp) const override;
    float ValueToPosition(float value, bool clamp) const override;
    float PositionToValue(float position) const override;
    Core::IEventProvider& GetChangedEvent() override;
    Core::IEventProvider& GetZoomChangedEvent() override;
    Core::IEventProvider& GetOffsetChangedEvent() override;
    Core::IEventProvider& GetParamInfoChangedEvent() override;

    // Follows another record: the listener moves, the cached factors and the positions count
    // are recomputed (changed fires), then info-changed fires.
    void SetParamInfo(const Objects::IConstParamInfo& info);

    // On: a negative positions count stores -1 (continuous) whatever the type, and a record
    // change keeps a continuous count continuous; positive counts are still capped at the
    // natural count. Off (the default): a negative count gives the natural count of a type
    // that is not real. Changing the flag does not change the stored count.
    void SetContinuousForAnyType(bool continuous);
    bool IsContinuousForAnyType() const { return m_ContinuousForAnyType; }

    // The count a parameter of the bound record's type has by nature: 2 for the two-state
    // types, max - min + 1 for integers, -1 (continuous) for reals and unknown types.
    int GetNaturalPositionsCount() const;

protected:
    // Stores a count under the type's rules without notifying anything.
    virtual void ApplyPositionsCount(int count);
    // The count as stored, before zoom positions are taken into account.
    int GetStoredPositionsCount() const { return m_PositionsCount; }

private:
    void UpdateFromParamInfo();

    int m_PositionsCount;
    bool m_Reverse;
    bool m_LogScale;
    const Objects::IConstParamInfo* m_Info;
    Core::CEventProvider m_ReverseChangedEvent;
    Core::CEventProvider m_ZoomChangedEvent;
    Core::CEventProvider m_OffsetChangedEvent;
    Core::CEventProvider m_ChangedEvent;
    Core::CEventProvider m_InfoChangedEvent;
    const Math::IFunction* m_Function;
    const Math::IFunction* m_Inverse;
    float m_Zoom;
    float m_Offset;
    float m_Min;
    float m_Max;
    float m_InverseRange;
    float m_InverseLogRatio;
    float m_Ratio;
    float m_ZoomOffset;
    float m_InverseZoom;
    Core::TCommand<CParamViewerConfig> m_InfoListener;
    bool m_ZoomPositions;
    bool m_ContinuousForAnyType;
};

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
