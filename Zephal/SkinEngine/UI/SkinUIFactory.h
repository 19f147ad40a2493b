#pragma once
// CSkinUIFactory: the element commands of one skin window. It owns the element handler that
// builds into the window's skin data and runs the two passes over a skin file.
//
// PreParse(file): sets the pre-parsed flag, resets the parser's handlers, requires the root
// "SKIN", logs "Pre-Parsing the model..." (information), registers the pre-parse table, passes
// the defines, parses; the flag becomes the parse's result, which is answered.
// Parse(file): pre-parses first unless a successful PreParse came just before (on failure:
// fatal); logs "Parsing the skin...", resets the parser's handlers, requires "SKIN", registers
// SKIN and the element table, passes the defines and parses. Success clears the flag and
// answers true; otherwise "Fatal error: skin parsing failed" (error), flag cleared, false.
// ResetHandlerState: a fresh handler state, applied, then the handler's stacks cleared; the
// window calls it after every load attempt (and the constructor and destructor do).
//
// SKIN (BuildSkin / EndSkin), as far as it stands without the native window:
// - BuildSkin runs the MODEL begin on the element's attributes, pushes the skin-wide text
//   style, stores the window texts and flags ("show_info", "show_warnings", "name", "author",
//   "comment", engine version "1.8", "language_version", then "refresh_priority" only when
//   present: "normal" 1, "high" 2, anything else 0), makes the root cell (see CreateRootCell),
//   pushes it and the window as host, registers the root cell with the skin data with its
//   layout off, installs a fresh state whose root cell it is (light mode off only for
//   "light_mode" "false"), and applies "window.opacity" (a real, or a percentage with "%",
//   clamped to 0..1) when present and not empty.
// - EndSkin pops the root host and the root level (and the background level when the root was
//   adapted) and answers the build stage.
// - The window paints the background: a colour drawer with "background_color" (black by
//   default). "width" / "height" fix the root cell's size on their axis (the other axis keeps
//   the window's current size); an axis not fixed sizes itself to the content.
// - "window.opacity" (real 0..1, "%.2f", read-write over the window's opacity) and
//   "window.loaded" (boolean, "Not loaded;Loaded", following the window's loaded event) join
//   the model when the skin refers to them; a refused registration fails the element.
// Not yet here: "background_image", the light root with its background widget (the root
// adapter flag stays false, so the window is always the root host) and the widget options on
// the window.
//
// Ownership: the message log, the parser, the window and the resources manager are not owned.
//
// Threads: the UI thread; no lock.

#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"
#include "Zephal/SkinEngine/UI/SkinWindow.h"

namespace Zephal
{
namespace SkinEngine
{

class CSkinUIFactory
{
public:
    CSkinUIFactory(CoreUtilities::CMemMessageLog* log, CSkinParser* parser, ISkinWindow& window,
                   GUI::CResourcesManager* resourcesManager);
    CSkinUIFactory(const CSkinUIFactory&) = delete;
    CSkinUIFactory& operator=(const CSkinUIFactory&) = delete;
    ~CSkinUIFactory();

    bool PreParse(const char* path);
    bool Parse(const char* path);
    void ResetHandlerState();
    void RegisterHandlers();

    bool BuildSkin(const Containers::IConstNamedAttributes& attributes);
    bool EndSkin();

    bool IsPreParsed() const { return m_PreParsed; }
    bool IsRootAdapter() const { return m_RootAdapter; }
    CSkinUIElementsHandler& GetElementsHandler() { return m_ElementsHandler; }
    // The define table of the model factory; every pass copies it into the parser.
    Containers::CNamedAttributes& GetSkinDefines() { return m_ElementsHandler.GetModelFactory().GetDefines(); }

private:
    // The root cell of the skin: the window's widget cell with the element's "layout_type",
    // margins and spacing; the window follows the cell's size and place.
    Layout::IGroupLayoutCell* CreateRootCell(const Containers::IConstNamedAttributes& attributes);
    void AddMessage(int32_t type, const char* text);

    CoreUtilities::CMemMessageLog* m_Log; // not owned
    CSkinParser* m_Parser;                // not owned
    bool m_PreParsed;
    ISkinWindow* m_Window;                // not owned
    bool m_RootAdapter;
    CSkinUIElementsHandler m_ElementsHandler;
};

} // namespace SkinEngine
} // namespace Zephal
