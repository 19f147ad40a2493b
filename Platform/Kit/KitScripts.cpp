#include "Platform/Kit/KitScripts.h"

#include "Platform/System/Utf8.h"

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

bool IsUTF8Text(const std::string& bytes)
{
    // A character cut short at the end stops at the string's terminating NUL; a NUL inside the
    // bytes is read as the character it is (code 0), never as the end of the text.
    for (size_t i = 0; i < bytes.size();)
    {
        uint32_t code = 0;
        const int length = System::DecodeUtf8Character(bytes.c_str() + i, code);
        if (length == 0)
            return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

std::string Latin1ToUTF8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string PasteboardText(const std::string& bytes)
{
    // A NUL would cut the text short for every reader of C strings, and dropping it would join
    // the words around it into one nobody wrote ("2", NUL, "3" is not 23): not text at all.
    if (bytes.find('\0') != std::string::npos)
        return std::string();
    return IsUTF8Text(bytes) ? bytes : Latin1ToUTF8(bytes);
}

const std::string& GetPasteboardString()
{
    SState& state = State();
    if (!state.Backend)
        return state.Pasteboard;
    // The desktop's clipboard is the whole pasteboard: what its owner holds now, or nothing.
    // The process's own text is answered only through the backend, while the process owns
    // the clipboard; a copy another program has since replaced is never pasted.
    static const std::string kNothing;
    std::string text;
    if (!state.Backend->ReadText(&text))
        return kNothing;
    state.Pasteboard = PasteboardText(text);
    return state.Pasteboard;
}

void SetPasteboardString(const std::string& text)
{
    SState& state = State();
    state.Pasteboard = PasteboardText(text);
    if (state.Backend)
        state.Backend->WriteText(state.Pasteboard);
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
