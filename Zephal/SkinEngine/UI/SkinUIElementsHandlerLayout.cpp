// The layout elements (COLUMN, ROW, CELL, LAYER_STACK, TABLE, TABLE_ROW), the readers that
// apply layout attributes to any cell, and the cells of widget elements. Cells with an "id"
// offer their layout properties to the skin model ("<id>.h_align", "<id>.spacing", ...), so
// that links and formulas can move, hide and resize parts of the layout while the skin runs.
//
// The exposed properties are bindings over the cell's (or its options') own accessors with no
// event: the binding reads the current value whenever asked and announces only the changes
// made through it. Enumerated properties are written as integers (1.7 writes 1).
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/LightWidgetLayoutCell.h"
#include "Zephal/GUI/WidgetLayoutCell.h"
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/Layout/TableLayoutCell.h"
#include "Zephal/SkinEngine/PropertyParams.h"

#include <cstring>

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;
using DataModel::Objects::CEnumToText;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::IConstParamInfo;

namespace
{

// "layout_type": "row" 0, "layer_stack" 2, anything else (or nothing) 1.
int ReadLayoutType(const IConstNamedAttributes& attributes)
{
    // The texts are compared one by one and a missing attribute matches neither, so a CELL without
    // "layout_type" stacks its children vertically, like a COLUMN.
    if (Containers::IsAttributeEqual(attributes, "layout_type", "row"))
    {
        return Layout::kHorizontalLayout;
    }
    if (Containers::IsAttributeEqual(attributes, "layout_type", "layer_stack"))
    {
        return Layout::kStackLayout;
    }
    return Layout::kVerticalLayout;
}

// A percentage: the text's last "%" is its last character and the text starts with a number.
bool ReadPercent(const char* text, float& fraction)
{
    // A missing attribute arrives here as null, so callers can pass the result of GetValue without
    // a check of their own.
    if (text == nullptr || text[0] == '\0')
    {
        return false;
    }
    // The search runs from the end: "50%" passes, "50" has no sign at all and "50%x" has text
    // after it, so both are refused.
    const char* last = std::strrchr(text, '%');
    if (last == nullptr || last[1] != '\0')
    {
        return false;
    }
    double number = 0.0;
    if (Core::CCharString::ParseDouble(text, &number) <= 0)
    {
        return false;
    }
    // "25%" gives 0.25. The output is written on success alone; on the refusals above the caller's
    // variable keeps its former value.
    fraction = static_cast<float>(number * 0.01);
    return true;
}

// The fixed size and auto flags of a group cell from "width" and "height" (-1: automatic).
void ApplyFixedSize(Layout::CBaseGroupLayoutCell& cell, const IConstNamedAttributes& attributes)
{
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    // Each direction is decided separately: width="200" without a height gives a fixed width, an
    // automatic height and the preferred size (200, -1).
    cell.SetAutoWidth(width == -1);
    cell.SetAutoHeight(height == -1);
    cell.SetPreferredSize(Core::C2DSize(width, height));
}

// Removes a top-level table row of a collection item from the outer table when the item goes.
class CRemoveRowCommand : public Core::ICommand
{
public:
    explicit CRemoveRowCommand(Layout::ITableLayoutRow* row) : m_Row(row) {}
    void Execute() override
    {
        // The pointer is cleared after the removal, so a second Execute does nothing instead of
        // touching a row that has already left its table.
        if (m_Row != nullptr)
        {
            m_Row->Remove();
            m_Row = nullptr;
        }
    }

private:
    Layout::ITableLayoutRow* m_Row; // owned by its table
};

} // namespace

// A function instead of a finished object, so that value texts are created when a record is really
// made and not for each property that is merely offered.
typedef DataModel::Objects::IParamValueToText* (*TextsMaker)();

// The exposure of one layout property: nothing made when the skin does not use the name. make
// returns the new binding (a TCaptureValueWrapper with its own record).
template <class Make>
static bool ExposeLayoutParam(CSkinUIElementsHandler& handler,
                              const IConstNamedAttributes& attributes, const char* property,
                              const char* infoName, int type, float min, float max,
                              TextsMaker texts, float defaultValue, Make make)
{
    // The maker of the texts is wrapped so that a property may pass null and get no texts. The
    // make callers hand over captures their locals by reference, so it must not be kept beyond
    // this call.
    return handler.ExposeDerived(
        attributes, property, infoName, type, min, max,
        [texts]() { return texts != nullptr ? texts() : nullptr; }, defaultValue, make,
        &CSkinUIElementsHandler::AddDerivedParam);
}

// The value texts of the exposed properties (each record takes its own).
static DataModel::Objects::IParamValueToText* MakeHAlignTexts()
{
    // The position in the list is the value of the property, so the order must follow EHAlign and
    // the count must fit the range 0 to 2 given at the exposure: value 2 reads "right".
    return new CEnumToText("left;center;right", 0);
}
static DataModel::Objects::IParamValueToText* MakeVAlignTexts()
{
    return new CEnumToText("top;center;bottom", 0);
}
static DataModel::Objects::IParamValueToText* MakeNumberTexts()
{
    // No decimals are shown. That suits the whole-number margins and spacings; flex is a real
    // number and uses the same texts, so a flex of 2.6 is displayed as 3 while the property keeps
    // 2.6.
    return new CParamValueToText("%.0f", false, "{value}");
}
static DataModel::Objects::IParamValueToText* MakeLayoutTexts()
{
    // Same order as the layout types: 0 for a row, 1 for a column, 2 for a layer stack.
    return new CEnumToText("horizontal;vertical;stack", 0);
}
static DataModel::Objects::IParamValueToText* MakeDisplayTexts()
{
    return new CEnumToText("false;true", 0);
}
static DataModel::Objects::IParamValueToText* MakeVisibleTexts()
{
    return new CEnumToText("Hide;Show", 0);
}

// ---------------------------------------------------------------------------------------------
// Readers

bool CSkinUIElementsHandler::ApplyChildLayoutOptions(Layout::ILayoutOptions* options,
                                                     const IConstNamedAttributes& attributes)
{
    // Without an options record there is nothing to set or expose, which counts as success and
    // does not fail the element.
    if (options == nullptr)
    {
        return true;
    }
    // "left" and "right" are the texts acted on. With "center", an unknown text or no attribute,
    // the alignment already in the options stays. The vertical alignment below works the same way.
    if (Containers::IsAttributeEqual(attributes, "h_align", "left"))
    {
        options->SetHAlign(Core::Align::kLeft);
    }
    else if (Containers::IsAttributeEqual(attributes, "h_align", "right"))
    {
        options->SetHAlign(Core::Align::kRight);
    }
    if (Containers::IsAttributeEqual(attributes, "v_align", "top"))
    {
        options->SetVAlign(Core::Align::kTop);
    }
    else if (Containers::IsAttributeEqual(attributes, "v_align", "bottom"))
    {
        options->SetVAlign(Core::Align::kBottom);
    }
    // Presence is tested first because the fallback of 0 is itself a position: without the test, a
    // cell that names no position would be given position 0.
    if (attributes.GetValue("h_position") != nullptr)
    {
        options->SetHPosition(Containers::GetIntAttribute(attributes, "h_position", 0));
    }
    if (attributes.GetValue("v_position") != nullptr)
    {
        options->SetVPosition(Containers::GetIntAttribute(attributes, "v_position", 0));
    }
    // One variable serves both directions. This works because it is used only after a successful
    // read, so a width can't leak into the height.
    float fraction = 0.0f;
    // Only percentages are handled here, as a share stored in the parent's options: "50%" sets
    // 0.5. Sizes in pixels belong to the cell itself and are applied by the builders.
    if (ReadPercent(attributes.GetValue("width"), fraction))
    {
        options->SetWidth(fraction);
    }
    if (ReadPercent(attributes.GetValue("height"), fraction))
    {
        options->SetHeight(fraction);
    }
    // Unlike the positions, flex is written even when the attribute is missing, and is then 0.
    options->SetFlex(Containers::GetFloatAttribute(attributes, "flex", 0.0f));

    typedef Layout::ILayoutOptions Options;
    // The exposures come after all attributes have been applied, because each takes its default
    // value from the options' getter. Exposed earlier, a property would start from a value the
    // skin has since replaced.
    if (!ExposeLayoutParam(*this, attributes, "h_align", "H Align", IConstParamInfo::kInteger, 0.0f,
                           2.0f, &MakeHAlignTexts, static_cast<float>(options->GetHAlign()),
                           [&]()
                           {
                               // The binding keeps a plain pointer to the options, so the options,
                               // and with them the cell's place in its parent, must live as long
                               // as the binding is used.
                               return new TEnumPropertyParam<Options, Core::Align::EHAlign>(
                                   options, &Options::GetHAlign, &Options::SetHAlign, nullptr,
                                   nullptr, nullptr, nullptr, nullptr);
                           }))
    {
        return false;
    }
    if (!ExposeLayoutParam(*this, attributes, "v_align", "V Align", IConstParamInfo::kInteger, 0.0f,
                           2.0f, &MakeVAlignTexts, static_cast<float>(options->GetVAlign()),
                           [&]()
                           {
                               return new TEnumPropertyParam<Options, Core::Align::EVAlign>(
                                   options, &Options::GetVAlign, &Options::SetVAlign, nullptr,
                                   nullptr, nullptr, nullptr, nullptr);
                           }))
    {
        return false;
    }
    return ExposeLayoutParam(*this, attributes, "flex", "Flex", IConstParamInfo::kReal, 0.0f,
                             100.0f, &MakeNumberTexts, options->GetFlex(),
                             [&]()
                             {
                                 return new TPropertyParam<Options, float>(
                                     options, &Options::GetFlex, &Options::SetFlex, nullptr,
                                     nullptr, nullptr, nullptr, nullptr);
                             });
}

// Applies what group cells and tables have in common: alignment of the content, display state and,
// for a cell with an id, the bindings of those values and of the margins. It works on the cell
// alone, so it can run before the cell has a parent; what depends on the parent is left to
// ApplyChildLayoutOptions.
bool CSkinUIElementsHandler::ApplyGroupCellOptions(Layout::IGroupLayoutCell& cell,
                                                   const IConstNamedAttributes& attributes)
{
    typedef Layout::IGroupLayoutCell Cell;
    // Centre is the fallback in both directions and is written to the cell even when no attribute
    // is given, so an alignment set on the cell beforehand does not survive this call.
    Core::Align::EHAlign h = Core::Align::kHCenter;
    Core::Align::EVAlign v = Core::Align::kVCenter;
    if (Containers::IsAttributeEqual(attributes, "internal_v_align", "top"))
    {
        v = Core::Align::kTop;
    }
    else if (Containers::IsAttributeEqual(attributes, "internal_v_align", "bottom"))
    {
        v = Core::Align::kBottom;
    }
    if (Containers::IsAttributeEqual(attributes, "internal_h_align", "left"))
    {
        h = Core::Align::kLeft;
    }
    else if (Containers::IsAttributeEqual(attributes, "internal_h_align", "right"))
    {
        h = Core::Align::kRight;
    }
    cell.SetInternalAlign(Layout::CAlignPair(h, v));
    // Just the text "false" hides the cell; a missing attribute or another text leaves it
    // displayed.
    cell.SetDisplayed(!Containers::IsAttributeEqual(attributes, "display", "false"));

    const char* id = attributes.GetValue("id");
    // The exposed names are built from the id, so for a cell without one the work ends here, and
    // successfully.
    if (id == nullptr || id[0] == '\0')
    {
        return true;
    }
    Cell* object = &cell;
    // These limits become the range of the exposed property. The margin the cell was built with is
    // not checked against them here.
    const float minH =
        static_cast<float>(Containers::GetIntAttribute(attributes, "min_h_margin", -100));
    const float maxH =
        static_cast<float>(Containers::GetIntAttribute(attributes, "max_h_margin", 100));
    // A failed exposure ends the method at once: the properties after it are not offered, while
    // the alignment and display state set above remain in force.
    if (!ExposeLayoutParam(*this, attributes, "h_margin", "H Margin", IConstParamInfo::kInteger,
                           minH, maxH, &MakeNumberTexts, static_cast<float>(cell.GetHMargin()),
                           [&]()
                           {
                               return new TPropertyParam<Cell, int>(
                                   object, &Cell::GetHMargin, &Cell::SetHMargin, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
                           }))
    {
        return false;
    }
    const float minV =
        static_cast<float>(Containers::GetIntAttribute(attributes, "min_v_margin", -100));
    const float maxV =
        static_cast<float>(Containers::GetIntAttribute(attributes, "max_v_margin", 100));
    if (!ExposeLayoutParam(*this, attributes, "v_margin", "V Margin", IConstParamInfo::kInteger,
                           minV, maxV, &MakeNumberTexts, static_cast<float>(cell.GetVMargin()),
                           [&]()
                           {
                               return new TPropertyParam<Cell, int>(
                                   object, &Cell::GetVMargin, &Cell::SetVMargin, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
                           }))
    {
        return false;
    }
    if (!ExposeLayoutParam(*this, attributes, "internal_h_align", "Internal H-Align",
                           IConstParamInfo::kInteger, 0.0f, 2.0f, &MakeHAlignTexts,
                           static_cast<float>(cell.GetInternalHAlign()),
                           [&]()
                           {
                               return new TEnumPropertyParam<Cell, Core::Align::EHAlign>(
                                   object, &Cell::GetInternalHAlign, &Cell::SetInternalHAlign,
                                   nullptr, nullptr, nullptr, nullptr, nullptr);
                           }))
    {
        return false;
    }
    if (!ExposeLayoutParam(*this, attributes, "internal_v_align", "Internal V-Align",
                           IConstParamInfo::kInteger, 0.0f, 2.0f, &MakeVAlignTexts,
                           static_cast<float>(cell.GetInternalVAlign()),
                           [&]()
                           {
                               return new TEnumPropertyParam<Cell, Core::Align::EVAlign>(
                                   object, &Cell::GetInternalVAlign, &Cell::SetInternalVAlign,
                                   nullptr, nullptr, nullptr, nullptr, nullptr);
                           }))
    {
        return false;
    }
    // The display accessors are bound through the base interface, unlike the margins and
    // alignments above, so the binding needs a pointer of that type.
    Layout::ILayoutCell* layoutCell = &cell;
    return ExposeLayoutParam(*this, attributes, "display", "Display", IConstParamInfo::kBoolean,
                             0.0f, 1.0f, &MakeDisplayTexts, cell.IsDisplayed() ? 1.0f : 0.0f,
                             [&]()
                             {
                                 return new TPropertyParam<Layout::ILayoutCell, bool>(
                                     layoutCell, &Layout::ILayoutCell::IsDisplayed,
                                     &Layout::ILayoutCell::SetDisplayed, nullptr, nullptr, nullptr,
                                     nullptr, nullptr);
                             });
}

// Adds to the common options the two properties a CGroupLayoutCell has beyond them: layout type
// and a single spacing. Tables skip this method and call ApplyGroupCellOptions directly, since
// they keep separate horizontal and vertical spacings.
bool CSkinUIElementsHandler::ApplyGroupLayoutOptions(Layout::CGroupLayoutCell& cell,
                                                     const IConstNamedAttributes& attributes)
{
    typedef Layout::CGroupLayoutCell Cell;
    const bool r = ApplyGroupCellOptions(cell, attributes);
    const char* id = attributes.GetValue("id");
    // The common result is passed on unchanged here: without an id there is nothing more to
    // expose.
    if (id == nullptr || id[0] == '\0')
    {
        return r;
    }
    if (!r)
    {
        return false;
    }
    Cell* object = &cell;
    // The default is the type the cell was constructed with, for instance 0 for a ROW. Through
    // this binding a link can turn the row into a column while the skin runs.
    if (!ExposeLayoutParam(*this, attributes, "layout_type", "Layout", IConstParamInfo::kInteger,
                           0.0f, 2.0f, &MakeLayoutTexts, static_cast<float>(cell.GetLayoutType()),
                           [&]()
                           {
                               return new TEnumPropertyParam<Cell, Layout::ELayoutType>(
                                   object, &Cell::GetLayoutType, &Cell::SetLayoutType, nullptr,
                                   nullptr, nullptr, nullptr, nullptr);
                           }))
    {
        return false;
    }
    const float minSpacing =
        static_cast<float>(Containers::GetIntAttribute(attributes, "min_spacing", -100));
    const float maxSpacing =
        static_cast<float>(Containers::GetIntAttribute(attributes, "max_spacing", 100));
    return ExposeLayoutParam(
        *this, attributes, "spacing", "Spacing", IConstParamInfo::kInteger, minSpacing, maxSpacing,
        &MakeNumberTexts, static_cast<float>(cell.GetSpacing()),
        [&]()
        {
            return new TPropertyParam<Cell, int>(object, &Cell::GetSpacing, &Cell::SetSpacing,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
        });
}

// ---------------------------------------------------------------------------------------------
// Cells

bool CSkinUIElementsHandler::AddLayoutCell(Layout::IGroupLayoutCell* cell,
                                           const IConstNamedAttributes& attributes)
{
    if (cell == nullptr)
    {
        return false;
    }
    // The parent has to be read before the new cell is pushed, because after the push the new cell
    // itself is the current one.
    Layout::IGroupLayoutCell* parent = GetCurrentCell();
    if (parent == nullptr)
    {
        // Nothing else would ever delete a cell without parent.
        m_SkinData->AddRootCell(cell);
        // From here on the cell is the current one, so that the elements nested in it find it as
        // their parent.
        PushCell(cell);
        return true;
    }
    // The parent's answer carries two things: null means that it refused the cell, otherwise it is
    // the record holding this child's alignment, position, share and flex inside the parent.
    Layout::ILayoutOptions* options = parent->AddCell(cell, Layout::CLayoutOptions(), 1);
    if (options == nullptr)
    {
        // A TABLE takes cells only inside a TABLE_ROW. The refused cell is reported and handed
        // to the skin data, which deletes it (with whatever is built into it) when the skin
        // goes: properties the element exposed to the model are bound to it until then. It is
        // pushed all the same, for the element's end and its children.
        Core::CCharString text;
        text.Format("Line %d: %s: a cell of a TABLE must lie inside a TABLE_ROW.",
                    m_Parser != nullptr ? m_Parser->GetCurrentLineNumber() : 0,
                    m_Parser != nullptr ? m_Parser->GetCurrentElementName() : "");
        AddMessage(Core::IMessageLog::kError, text.GetString());
        m_SkinData->AddRootCell(cell);
        PushCell(cell);
        return false;
    }
    // This can't happen earlier, since the options come into being when the parent accepts the
    // cell. A failure here is remembered but does not undo the insertion.
    const bool result = ApplyChildLayoutOptions(options, attributes);
    // A cell placed directly in the root cell is also registered with the skin data. Deeper cells
    // are not: they are reached through their parents.
    if (parent == m_State.m_RootCell)
    {
        m_SkinData->AddRootCell(cell);
    }
    // Pushed even when an option failed, as in the two branches above, so that the end of the
    // element finds its own cell on the stack and not its parent's.
    PushCell(cell);
    return result;
}

bool CSkinUIElementsHandler::BuildGroupCell(const IConstNamedAttributes& attributes, int layoutType)
{
    PushTextStyle(attributes);
    // A missing size is 0 for the constructor, but ApplyFixedSize reads the same attributes again
    // with -1 as fallback. It can thereby tell "absent" from an explicit 0, and its values are the
    // ones that remain.
    const int width = Containers::GetIntAttribute(attributes, "width", 0);
    const int height = Containers::GetIntAttribute(attributes, "height", 0);
    const int margin = Containers::GetIntAttribute(attributes, "margin", 0);
    // The general margin is the fallback of the two specific ones: margin="5" with h_margin="2"
    // gives 2 horizontally and 5 vertically.
    const int hMargin = Containers::GetIntAttribute(attributes, "h_margin", margin);
    const int vMargin = Containers::GetIntAttribute(attributes, "v_margin", margin);
    const int spacing = Containers::GetIntAttribute(attributes, "spacing", 0);
    Layout::CGroupLayoutCell* cell =
        new Layout::CGroupLayoutCell(width, height, hMargin, vMargin, spacing, layoutType);
    // The result is kept instead of returned at once: the cell must still reach AddLayoutCell,
    // which gives it an owner and pushes it. Leaving here would lose the cell and put its children
    // into the wrong parent.
    const bool r1 = ApplyGroupLayoutOptions(*cell, attributes);
    ApplyFixedSize(*cell, attributes);
    const bool r2 = AddLayoutCell(cell, attributes);
    return r1 && r2;
}

bool CSkinUIElementsHandler::BuildColumn(const IConstNamedAttributes& attributes)
{
    // The type is fixed by the element, so a "layout_type" attribute does not influence how a
    // COLUMN, ROW or LAYER_STACK is built.
    return BuildGroupCell(attributes, Layout::kVerticalLayout);
}

bool CSkinUIElementsHandler::BuildRow(const IConstNamedAttributes& attributes)
{
    return BuildGroupCell(attributes, Layout::kHorizontalLayout);
}

bool CSkinUIElementsHandler::BuildLayerStack(const IConstNamedAttributes& attributes)
{
    return BuildGroupCell(attributes, Layout::kStackLayout);
}

bool CSkinUIElementsHandler::BuildCell(const IConstNamedAttributes& attributes)
{
    // CELL is the one group element whose direction comes from its attribute.
    return BuildGroupCell(attributes, ReadLayoutType(attributes));
}

bool CSkinUIElementsHandler::BuildTable(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    const int margin = Containers::GetIntAttribute(attributes, "margin", 0);
    const int hMargin = Containers::GetIntAttribute(attributes, "h_margin", margin);
    const int vMargin = Containers::GetIntAttribute(attributes, "v_margin", margin);
    const int spacing = Containers::GetIntAttribute(attributes, "spacing", 0);
    // Here -1 stands for "not given" and falls back to the common spacing: spacing="4" with
    // h_spacing="10" gives 10 between columns and 4 between rows. An explicit -1 is therefore
    // treated like a missing attribute.
    int hSpacing = Containers::GetIntAttribute(attributes, "h_spacing", -1);
    int vSpacing = Containers::GetIntAttribute(attributes, "v_spacing", -1);
    if (hSpacing == -1)
    {
        hSpacing = spacing;
    }
    if (vSpacing == -1)
    {
        vSpacing = spacing;
    }
    Layout::CTableLayoutCell* table =
        new Layout::CTableLayoutCell(0, 0, hMargin, vMargin, hSpacing, vSpacing);
    // The table goes on a stack of its own besides the one for cells, as TABLE_ROW needs the table
    // type to add rows. This happens before AddLayoutCell can fail, so rows inside a refused table
    // still find it.
    PushTable(table);
    // Only adding the table to its parent decides the element's success.
    ApplyGroupCellOptions(*table, attributes);
    ApplyFixedSize(*table, attributes);
    return AddLayoutCell(table, attributes);
}

bool CSkinUIElementsHandler::BuildTableRow(const IConstNamedAttributes& attributes)
{
    // The style is pushed before the check for a table, so it is on its stack even when the row is
    // refused.
    PushTextStyle(attributes);
    Layout::CTableLayoutCell* table = GetCurrentTable();
    if (table == nullptr)
    {
        AddMessage(Core::IMessageLog::kError, "Cannot TABLE_ROW element outside a TABLE element.");
        return false;
    }
    // The first member is a share of the height, the second a number of pixels, and -1 marks the
    // one not given: "25%" gives (0.25, -1), "40" gives (-1, 40), and a missing or unreadable
    // height leaves (-1, -1).
    Layout::CTableLayoutCell::CRowHeight row(-1.0f, -1);
    const char* height = attributes.GetValue("height");
    float fraction = 0.0f;
    int pixels = 0;
    // The percentage is tried first, so that a text such as "25%" is settled before the reading in
    // pixels gets to see it.
    if (ReadPercent(height, fraction))
    {
        row.first = fraction;
    }
    else if (height != nullptr && Core::CCharString::ParseInt(height, &pixels) > 0)
    {
        row.second = pixels;
    }
    table->AddRow(row);
    // The current row is the one just added, so this must follow AddRow. Rows of the root table
    // need the command because that table can outlive what is being built; rows of inner tables go
    // with their table.
    if (table == m_State.m_RootTable && table->GetCurrentRow() != nullptr)
    {
        m_SkinData->AddUnloadCommand(new CRemoveRowCommand(table->GetCurrentRow()));
    }
    return true;
}

// Common path for both kinds of widget cell: build the cell around the widget, apply its options,
// hang it into the tree, then expose its visibility. A null result reports a failed step and does
// not mean that no cell exists, so callers must not delete the widget or try again because of it.
template <class Cell, class Widget>
static Cell* CreateCellOfWidget(CSkinUIElementsHandler& handler, Widget* widget,
                                const IConstNamedAttributes& attributes, const Core::C2DSize& size,
                                bool autoWidth, bool autoHeight, bool useSize)
{
    const int margin = Containers::GetIntAttribute(attributes, "margin", 0);
    const int hMargin = Containers::GetIntAttribute(attributes, "h_margin", margin);
    const int vMargin = Containers::GetIntAttribute(attributes, "v_margin", margin);
    const int spacing = Containers::GetIntAttribute(attributes, "spacing", 0);
    // A widget's cell is a group cell too, so the elements nested in the widget are arranged by
    // the "layout_type" and spacing read here.
    Cell* cell = new Cell(widget, hMargin, vMargin, spacing, ReadLayoutType(attributes));
    cell->SetAutoWidth(autoWidth);
    cell->SetAutoHeight(autoHeight);
    // One fixed direction is enough to hand over the size. An image with a width of 100 that
    // repeats vertically has an automatic height but still needs the 100. With both directions
    // automatic the size is left out.
    if ((!autoWidth || !autoHeight) && useSize)
    {
        cell->SetPreferredSize(size);
    }
    bool ok = handler.ApplyGroupLayoutOptions(*cell, attributes);
    // The call stands to the left of the && on purpose: the cell must be added even if its options
    // failed. With the operands swapped, a failure would skip the insertion and leave the cell
    // without owner.
    ok = handler.AddLayoutCell(cell, attributes) && ok;
    if (!ok)
    {
        return nullptr; // it stays in the tree
    }
    // Visibility is offered separately from the "display" property exposed with the common
    // options. It comes last, so it is missing when an earlier step failed.
    if (!ExposeLayoutParam(handler, attributes, "visible", nullptr, IConstParamInfo::kBoolean, 0.0f,
                           1.0f, &MakeVisibleTexts, cell->IsVisible() ? 1.0f : 0.0f,
                           [&]()
                           {
                               return new TPropertyParam<Cell, bool>(
                                   cell, &Cell::IsVisible, &Cell::SetVisible, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
                           }))
    {
        return nullptr;
    }
    return cell;
}

GUI::CLightWidgetLayoutCell* CSkinUIElementsHandler::CreateLightWidgetCell(
    GUI::ILightWidget* widget, const IConstNamedAttributes& attributes, const Core::C2DSize& size,
    bool autoWidth, bool autoHeight, bool useSize)
{
    return CreateCellOfWidget<GUI::CLightWidgetLayoutCell>(*this, widget, attributes, size,
                                                           autoWidth, autoHeight, useSize);
}

GUI::CWidgetLayoutCell* CSkinUIElementsHandler::CreateWidgetCell(
    GUI::IWidget* widget, const IConstNamedAttributes& attributes, const Core::C2DSize& size,
    bool autoWidth, bool autoHeight, bool useSize)
{
    return CreateCellOfWidget<GUI::CWidgetLayoutCell>(*this, widget, attributes, size, autoWidth,
                                                      autoHeight, useSize);
}

bool CSkinUIElementsHandler::PlaceHostedLightWidget(GUI::CLightWidgetAdapter* adapter,
                                                    const IConstNamedAttributes& attributes,
                                                    const Core::C2DSize& size, bool autoWidth,
                                                    bool autoHeight, bool useSize)
{
    if (adapter == nullptr)
    {
        return false;
    }
    GUI::CWidgetLayoutCell* cell =
        CreateWidgetCell(adapter, attributes, size, autoWidth, autoHeight, useSize);
    // With a null result the cell may well be in the tree, but it can't be reached from here and
    // stays without an enclosing light widget. The host is read before this widget is itself
    // pushed.
    if (cell != nullptr)
    {
        cell->SetEnclosingLightWidget(GetCurrentHost().lightWidget);
    }
    // Queued and pushed whatever became of the cell, so that the widget stack stays in step with
    // the elements and the children of a failed element still find a host.
    QueueOpenWidget(*adapter);
    CWidgetPair pair;
    pair.widget = adapter;
    // Both halves of the pair are filled: the adapter as the real widget, and the light widget it
    // carries.
    pair.lightWidget = adapter->GetLightWidget();
    PushWidget(pair);
    return cell != nullptr;
}

bool CSkinUIElementsHandler::PlaceNativeWidget(GUI::ICreatableWidget* widget,
                                               const IConstNamedAttributes& attributes,
                                               const Core::C2DSize& size, bool autoWidth,
                                               bool autoHeight, bool useSize)
{
    if (widget == nullptr)
    {
        return false;
    }
    GUI::CWidgetLayoutCell* cell =
        CreateWidgetCell(widget, attributes, size, autoWidth, autoHeight, useSize);
    if (cell != nullptr)
    {
        cell->SetEnclosingLightWidget(GetCurrentHost().lightWidget);
    }
    QueueOpenWidget(*widget);
    // Native widgets are registered with the skin data here, a step that PlaceHostedLightWidget
    // does not take for its adapter. It does not depend on the cell, so a widget whose cell failed
    // is registered as well.
    m_SkinData->AddWidget(widget);
    CWidgetPair pair;
    // Only this half is set, since a native widget carries no light widget.
    pair.widget = widget;
    PushWidget(pair);
    return cell != nullptr;
}

} // namespace SkinEngine
} // namespace Zephal
