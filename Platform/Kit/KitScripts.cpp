#include "Platform/Kit/KitScripts.h"

#include <deque>

namespace Platform
{
namespace Kit
{
namespace Scripts
{
namespace
{

struct SState
{
    std::deque<SMenuScript> MenuScripts;
    std::vector<SMenuRecord> Menus;
    std::deque<long> AlertScripts;
    std::vector<SAlertRecord> Alerts;
    std::deque<SPanelScript> PanelScripts;
    std::vector<SPanelRecord> Panels;
    std::string Pasteboard;
    IPasteboardBackend* Backend = nullptr;
};

SState& State()
{
    static SState s_State;
    return s_State;
}

template <typename T> bool TakeFront(std::deque<T>& queue, T* out)
{
    if (queue.empty())
        return false;
    if (out)
        *out = queue.front();
    queue.pop_front();
    return true;
}

} // namespace

void AddMenuScript(const SMenuScript& script)
{
    State().MenuScripts.push_back(script);
}

bool TakeMenuScript(SMenuScript* script)
{
    return TakeFront(State().MenuScripts, script);
}

size_t GetPendingMenuScriptCount()
{
    return State().MenuScripts.size();
}

void RecordMenu(const SMenuRecord& record)
{
    State().Menus.push_back(record);
}

const std::vector<SMenuRecord>& GetMenuRecords()
{
    return State().Menus;
}

void AddAlertScript(long response)
{
    State().AlertScripts.push_back(response);
}

bool TakeAlertScript(long* response)
{
    return TakeFront(State().AlertScripts, response);
}

void RecordAlert(const SAlertRecord& record)
{
    State().Alerts.push_back(record);
}

const std::vector<SAlertRecord>& GetAlertRecords()
{
    return State().Alerts;
}

void AddPanelScript(const SPanelScript& script)
{
    State().PanelScripts.push_back(script);
}

bool TakePanelScript(SPanelScript* script)
{
    return TakeFront(State().PanelScripts, script);
}

void RecordPanel(const SPanelRecord& record)
{
    State().Panels.push_back(record);
}

const std::vector<SPanelRecord>& GetPanelRecords()
{
    return State().Panels;
}

const std::string& GetPasteboardString()
{
    SState& state = State();
    std::string text;
    if (state.Backend && state.Backend->ReadText(&text))
        state.Pasteboard = text;
    return state.Pasteboard;
}

void SetPasteboardString(const std::string& text)
{
    SState& state = State();
    state.Pasteboard = text;
    if (state.Backend)
        state.Backend->WriteText(text);
}

void SetPasteboardBackend(IPasteboardBackend* backend)
{
    State().Backend = backend;
}

IPasteboardBackend* GetPasteboardBackend()
{
    return State().Backend;
}

void ResetScripts()
{
    SState& state = State();
    state.MenuScripts.clear();
    state.Menus.clear();
    state.AlertScripts.clear();
    state.Alerts.clear();
    state.PanelScripts.clear();
    state.Panels.clear();
    state.Pasteboard.clear();
}

} // namespace Scripts
} // namespace Kit
} // namespace Platform
