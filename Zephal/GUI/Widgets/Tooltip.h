#pragma once
// CTooltip: a system tooltip that shows a fixed text, for a widget that has no model object to
// take its text from. It holds its own text value (initially empty) and hands it to
// CTooltipBase as the text source; attaching to a widget, the font and the colours are the
// base's business.
//
// - SetText copies the text (null empties it) and notifies the text's value-changed event; the
//   system reads the new text the next time it asks, so the caller may free its string at once.
// - The balloon style is accepted and not applied: the system draws its one tooltip style.
// - The text holder is the first base, so it is built before the tooltip base is handed a
//   pointer to it and destroyed after the base has detached from its widget: a request that
//   reaches the tooltip while it goes never reads a dead text.
//
// Ownership: the tooltip owns its text value; see CTooltipBase for the rest.
//
// Threads: the UI thread only.

#include "Zephal/Core/Holder.h"
#include "Zephal/DataModel/Objects/CaptureText.h"
#include "Zephal/GUI/Widgets/TooltipBase.h"

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

class CTooltip : public Core::THolder<DataModel::CCaptureText, 0>, public CTooltipBase
{
public:
    explicit CTooltip(bool balloon = false);
    CTooltip(const CTooltip&) = delete;
    CTooltip& operator=(const CTooltip&) = delete;
    ~CTooltip() override;

    void SetText(const char* text);
    // The held text ("" when none was set).
    const char* GetText() const { return GetHeld().GetValue(); }
};

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
