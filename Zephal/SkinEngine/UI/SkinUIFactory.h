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
// GetSkinErrorsCount: the errors of the log that refuse the skin, that is every error but those
// the collection items of the last Parse reported (shown in the report, items kept).
// ResetHandlerState: a fresh handler state, applied, then the handler's stacks cleared; the
// window calls it after every load attempt (and the constructor and destructor do).
//
// SKIN (BuildSkin / EndSkin):
// - BuildSkin runs the MODEL begin on the element's attributes, pushes the skin-wide text
//   style, stores the window texts and flags ("show_info", "show_warnings", "name", "author",
//   "comment", engine version "1.8", "language_version", then "refresh_priority" only when
//   present: "normal" 1, "high" 2, anything else 0).
// - Background: "background_image" (found as IMAGE finds "image") drawn by an image drawer,
//   tiled with "repeat" "true", stretched with "stretch" "true" (which wins); without
//   "repeat" the picture's size is the skin's size. Without a picture, a colour drawer with
//   "background_color" (black). A tiling background (a colour, or a repeated picture) lets
//   each axis not fixed by "width" / "height" follow the content; a given width or height
//   replaces the picture's size on both axes, the other axis keeping the window's size.
// - Size: "width" and "height" are whole numbers of pixels above 0 (as ReadWholeNumber reads
//   them); any other text ("-5", "0", "abc", "5.5", "1e3", "") is warned about with the
//   attribute and its text and read as not given, so a skin that names a size no window can
//   have opens as the same skin without it (the window's own fallback covers an empty one).
//   A size above Limits::kMaxImageEdge is clamped to it with a warning.
// - Roots: with "light_mode" "false" or "system_widget" "true" the window paints the
//   background, takes SKIN's widget options and its cell is the root cell with SKIN's layout
//   attributes. Otherwise (the default) the window's cell is a plain automatic root cell and
//   the background is a light widget placed natively under it, in an adapter whose cell takes
//   SKIN's layout and widget attributes and which hosts the skin's content (the root adapter
//   flag is then set).
// - The root cell is registered with the skin data with its layout off (the build stage turns
//   it on) and a fresh state whose root cell it is (light mode off only for "light_mode"
//   "false") is installed. "window.opacity" (a real, or a percentage with "%", held to 0..1;
//   NaN reads as 1) goes to the window when present and not empty.
// - "window.opacity" (real 0..1, "%.2f", read-write over the window's opacity) and
//   "window.loaded" (boolean, "Not loaded;Loaded", following the window's loaded event) join
//   the model when the skin refers to them; a refused registration fails the element.
// - EndSkin pops the root host (and the background adapter's level when the root was adapted)
//   and the root level, and answers the build stage.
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

    int GetSkinErrorsCount() const;
    bool IsPreParsed() const { return m_PreParsed; }
    bool IsRootAdapter() const { return m_RootAdapter; }
    CSkinUIElementsHandler& GetElementsHandler() { return m_ElementsHandler; }
    // The define table of the model factory; every pass copies it into the parser.
    Containers::CNamedAttributes& GetSkinDefines()
    {
        return m_ElementsHandler.GetModelFactory().GetDefines();
    }

private:
    // The background drawer (the caller owns it), the size it asks for and whether it tiles.
    Graphics::C2DGraphicsBase* CreateBackground(const Containers::IConstNamedAttributes& attributes,
                                                Core::C2DSize& defaultSize, bool& tiling);
    void AddMessage(int32_t type, const char* text);
    // SKIN's "width" or "height": the whole number of pixels it gives (above 0; the size's
    // clamp holds it to the edge limit), or -1 when it is absent or no such number, the latter
    // warned about with its text.
    int ReadSkinEdge(const Containers::IConstNamedAttributes& attributes, const char* axis);

    CoreUtilities::CMemMessageLog* m_Log; // not owned
    CSkinParser* m_Parser;                // not owned
    bool m_PreParsed;
    ISkinWindow* m_Window; // not owned
    bool m_RootAdapter;
    CSkinUIElementsHandler m_ElementsHandler;
};

} // namespace SkinEngine
} // namespace Zephal
