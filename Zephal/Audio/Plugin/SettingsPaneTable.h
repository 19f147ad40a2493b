#pragma once
// The table frame the MIDI CC and automation settings panes share: labels (transparent text
// light widgets sized to their text, inserted with ownership into the background's light tree)
// in light-widget cells, native controls in widget cells, empty cells, two-line column headers
// and the "Use global setting" row; and the frame a table pane's Build works in.
//
// Ownership: every cell returned is new and goes to the caller (normally a table or group that
// owns it); labels belong to the light tree.
//
// Threads: the UI thread that builds the pane.

#include "Zephal/Audio/Plugin/SettingsPaneSupport.h"
#include "Zephal/Containers/Iterator.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamCheckBox.h"
#include "Zephal/GUI/LightWidgetLayoutCell.h"
#include "Zephal/GUI/LightWidgets/TextLightWidget.h"
#include "Zephal/GUI/WidgetLayoutCell.h"
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/Layout/TableLayoutCell.h"

#include <memory>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{
namespace SettingsPanes
{

inline Layout::CLayoutOptions LeftOptions()
{
    Layout::CLayoutOptions options;
    options.SetHAlign(Core::Align::kLeft);
    return options;
}

inline Layout::CLayoutOptions TopOptions()
{
    Layout::CLayoutOptions options;
    options.SetVAlign(Core::Align::kTop);
    return options;
}

inline Layout::CGroupLayoutCell* EmptyCell()
{
    return new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kVerticalLayout);
}

inline GUI::CWidgetLayoutCell* WidgetCell(GUI::IWidget& widget)
{
    return new GUI::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kVerticalLayout);
}

inline GUI::CLightWidgetLayoutCell* LabelCell(GUI::ILightWidget& widget)
{
    return new GUI::CLightWidgetLayoutCell(&widget, 0, 0, 0, Layout::kVerticalLayout);
}

inline int CountChildren(GUI::ILightWidget& widget)
{
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> it(widget.CreateChildIterator());
    int count = 0;
    if (it)
    {
        for (it->First(); !it->IsDone(); it->Next())
            ++count;
    }
    return count;
}

class CTableBuilder
{
public:
    CTableBuilder(GUI::ILightWidget& root, GUI::CLightWidgetAdapter& background)
        : m_Root(root), m_Background(background)
    {
    }

    // A label in the given font (null: the default font).
    GUI::CLightWidgetLayoutCell* Label(const char* text, const Graphics::IFont* font)
    {
        GUI::LightWidgets::CTextLightWidget* label = new GUI::LightWidgets::CTextLightWidget(true);
        label->text.SetValue(text);
        if (font)
            label->drawer.SetFont(*font);
        label->drawer.SetAutoSizeBoth(true);
        m_Root.InsertChild(label, 1);
        return LabelCell(*label);
    }
    GUI::CLightWidgetLayoutCell* Label(const char* text, const Graphics::IFont& font)
    {
        return Label(text, &font);
    }

    // Two labels one above the other.
    Layout::CGroupLayoutCell* Group(const char* top, const Graphics::IFont& topFont,
                                    const char* bottom, const Graphics::IFont& bottomFont)
    {
        Layout::CGroupLayoutCell* group = EmptyCell();
        group->SetLayoutType(Layout::kVerticalLayout);
        group->AddCell(Label(top, topFont), Layout::CLayoutOptions(), 1);
        group->AddCell(Label(bottom, bottomFont), Layout::CLayoutOptions(), 1);
        return group;
    }

    // The check box (created here) and its "Use global setting" label in a row.
    Layout::CGroupLayoutCell* UseGlobalRow(DataModel::GUIWidgets::CGUISysParamCheckBox& box)
    {
        Layout::CGroupLayoutCell* row =
            new Layout::CGroupLayoutCell(0, 0, 0, 0, 5, Layout::kHorizontalLayout);
        box.Create(m_Background);
        box.Invalidate();
        row->AddCell(WidgetCell(box), Layout::CLayoutOptions(), 1);
        row->AddCell(Label("Use global setting", nullptr), Layout::CLayoutOptions(), 1);
        return row;
    }

private:
    GUI::ILightWidget& m_Root;
    GUI::CLightWidgetAdapter& m_Background;
};

struct CTableFrame
{
    explicit CTableFrame(CPaneBackground& background)
        : builder(background.GetRoot(), background.GetAdapter()), enableLink(nullptr)
    {
    }

    CTableBuilder builder;
    std::unique_ptr<Layout::CGroupLayoutCell> root;
    std::unique_ptr<Layout::CTableLayoutCell> table;
    CPaneFonts fonts;
    DataModel::Objects::CMultipleCaptureParamLink* enableLink; // held by the pane
};

} // namespace SettingsPanes
} // namespace Plugin
} // namespace Audio
} // namespace Zephal
