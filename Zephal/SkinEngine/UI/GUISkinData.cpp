#include "Zephal/SkinEngine/UI/GUISkinData.h"

#include "Zephal/Core/DeferredDestruction.h"
#include "Zephal/GUI/ChildCreate.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/Graphics/FontManager.h"
#include "Zephal/Layout/LayoutCell.h"
#include "Zephal/SkinEngine/UI/SkinWidgetOpenList.h"

#include <algorithm>
#include <memory>

namespace Zephal
{
namespace SkinEngine
{

// Ends the share of the skin's gesture of a source that went while its gesture was open, when
// destroyed: once the call that removed the source (the change its own gesture made) returns.
class CGUISkinData::CGestureShareEnd
{
public:
    explicit CGestureShareEnd(CGUISkinData& data)
        : m_Data(data), m_Generation(data.m_GestureGeneration)
    {
    }
    ~CGestureShareEnd()
    {
        if (m_Generation == m_Data.m_GestureGeneration)
        {
            m_Data.OnSourceCaptureEnd();
        }
    }
    CGestureShareEnd(const CGestureShareEnd&) = delete;
    CGestureShareEnd& operator=(const CGestureShareEnd&) = delete;

private:
    CGUISkinData& m_Data;
    const unsigned m_Generation;
};

CGUISkinData::CGUISkinData(System::ITimerProvider* timerProvider,
                           System::IThreadInvoker* threadInvoker, Core::IMessageLog* log)
    : m_Model(timerProvider, threadInvoker, log), m_RefreshPriority(0), m_OpenGestures(0),
      m_GestureGeneration(0), m_SourceBeginCommand(this, &CGUISkinData::OnSourceCaptureBegin),
      m_SourceEndCommand(this, &CGUISkinData::OnSourceCaptureEnd)
{
}

CGUISkinData::~CGUISkinData()
{
    Clear();
    Core::CDeferredDestruction::DestroyQueued(this);
}

bool CGUISkinData::Register(const void* object)
{
    return object != nullptr && m_Registered.insert(object).second;
}

void CGUISkinData::AddFontFile(const char* path)
{
    m_FontFiles.emplace_back(path != nullptr ? path : "");
}

void CGUISkinData::AddWidget(GUI::IChildCreate* widget)
{
    if (Register(widget))
    {
        m_Widgets.push_back(widget);
    }
}

void CGUISkinData::AddLightWidget(GUI::ILightWidget* widget)
{
    if (Register(widget))
    {
        m_LightWidgets.push_back(widget);
    }
}

void CGUISkinData::AddRootCell(Layout::ILayoutCell* cell)
{
    if (Register(cell))
    {
        m_RootCells.push_back(cell);
    }
}

void CGUISkinData::AddClearCommand(Core::ICommand* command)
{
    if (command != nullptr)
    {
        m_ClearCommands.push_back(command);
    }
}

void CGUISkinData::AddUnloadCommand(Core::ICommand* command)
{
    if (Register(command))
    {
        m_UnloadCommands.push_back(command);
    }
}

void CGUISkinData::AddDeleteCommand(Core::ICommand* command)
{
    if (Register(command))
    {
        m_DeleteCommands.push_back(command);
    }
}

void CGUISkinData::AddCaptureSource(Core::IConstCapture* source)
{
    if (source == nullptr || std::find(m_CaptureSources.begin(), m_CaptureSources.end(), source) !=
                                 m_CaptureSources.end())
    {
        // A second subscription would count each of the source's gestures twice, so that
        // the skin's gesture never ended.
        return;
    }
    m_CaptureSources.push_back(source);
    source->GetBeginCaptureEvent().AddListener(m_SourceBeginCommand);
    source->GetEndCaptureEvent().AddListener(m_SourceEndCommand);
}

void CGUISkinData::RemoveCaptureSource(Core::IConstCapture* source)
{
    if (source == nullptr)
    {
        return;
    }
    const auto gone = std::remove(m_CaptureSources.begin(), m_CaptureSources.end(), source);
    const bool subscribed = gone != m_CaptureSources.end();
    m_CaptureSources.erase(gone, m_CaptureSources.end());
    source->GetBeginCaptureEvent().RemoveListener(&m_SourceBeginCommand);
    source->GetEndCaptureEvent().RemoveListener(&m_SourceEndCommand);
    if (subscribed && source->IsCaptured() && m_OpenGestures > 0)
    {
        // A collection item that its own gesture removes never tells its end here: its share
        // ends once the change that removed it is over, so that the change is in the step.
        Core::CDeferredDestruction::Destroy(
            std::unique_ptr<CGestureShareEnd>(new CGestureShareEnd(*this)), this);
    }
}

void CGUISkinData::OnSourceCaptureBegin()
{
    ++m_OpenGestures;
    if (m_OpenGestures == 1)
    {
        m_BeginCaptureEvent.Notify();
    }
}

void CGUISkinData::OnSourceCaptureEnd()
{
    if (m_OpenGestures <= 0)
    {
        return;
    }
    --m_OpenGestures;
    if (m_OpenGestures == 0)
    {
        m_EndCaptureEvent.Notify();
    }
}

void CGUISkinData::Unload()
{
    // Layout goes off first: disconnecting the model takes collection items out of their
    // cells, and each removal would otherwise lay out every sibling left.
    for (auto cell = m_RootCells.rbegin(); cell != m_RootCells.rend(); ++cell)
    {
        (*cell)->SetLayoutEnabled(false);
    }
    m_Model.Disconnect();
    for (auto cell = m_RootCells.rbegin(); cell != m_RootCells.rend(); ++cell)
    {
        (*cell)->RemoveFromParent();
    }
    for (auto widget = m_LightWidgets.rbegin(); widget != m_LightWidgets.rend(); ++widget)
    {
        (*widget)->SetParent(nullptr, 0);
    }
    // A command may register further unload commands: take the list first.
    std::vector<Core::ICommand*> commands;
    commands.swap(m_UnloadCommands);
    for (Core::ICommand* command : commands)
    {
        command->Execute();
        m_Registered.erase(command);
        delete command;
    }
    // The unload commands above let go of what the delete commands take away; objects
    // registered later may lie inside earlier ones, so they go first.
    commands.clear();
    commands.swap(m_DeleteCommands);
    for (auto command = commands.rbegin(); command != commands.rend(); ++command)
    {
        (*command)->Execute();
        m_Registered.erase(*command);
        delete *command;
    }
}

void CGUISkinData::Clear()
{
    for (Core::IConstCapture* source : m_CaptureSources)
    {
        source->GetBeginCaptureEvent().RemoveListener(&m_SourceBeginCommand);
        source->GetEndCaptureEvent().RemoveListener(&m_SourceEndCommand);
    }
    m_CaptureSources.clear();
    m_OpenGestures = 0;
    // The shares of removed sources still to end belong to the gesture that ends here.
    ++m_GestureGeneration;

    Unload();
    m_Model.Clear();

    std::vector<Layout::ILayoutCell*> cells;
    cells.swap(m_RootCells);
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell)
    {
        delete *cell;
    }
    std::vector<Core::ICommand*> clearCommands;
    clearCommands.swap(m_ClearCommands);
    for (auto command = clearCommands.rbegin(); command != clearCommands.rend(); ++command)
    {
        (*command)->Execute();
    }
    std::vector<GUI::IChildCreate*> widgets;
    widgets.swap(m_Widgets);
    for (auto widget = widgets.rbegin(); widget != widgets.rend(); ++widget)
    {
        delete *widget;
    }
    std::vector<GUI::ILightWidget*> lightWidgets;
    lightWidgets.swap(m_LightWidgets);
    for (auto widget = lightWidgets.rbegin(); widget != lightWidgets.rend(); ++widget)
    {
        delete *widget;
    }
    m_Registered.clear();
    for (const Core::CCharString& path : m_FontFiles)
    {
        Graphics::UnloadFontFile(path.GetString());
    }
    m_FontFiles.clear();
}

void CGUISkinData::ForEachWidget(ISkinWidgetOpenList& list)
{
    for (GUI::IChildCreate* widget : m_Widgets)
    {
        list.RemoveOpenWidget(widget);
    }
}

} // namespace SkinEngine
} // namespace Zephal
