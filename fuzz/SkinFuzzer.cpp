// A whole skin from hostile bytes, loaded as the editor loads it: the mono analyzer's editor,
// open in a headless Kit window, takes the input as its skin file (plug-in defines, pre-parse,
// the plug-in's objects, parse, model, UI factory and widget build), the run loop settles and
// the window draws once. A skin that cannot be loaded leaves an empty editor; the next input
// loads into the same editor.

#include "EditorFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::CFuzzEditor& editor = Fuzz::CFuzzEditor::Get();
    Fuzz::CTempFolder::WriteFile("data/Skins/default.xml", data, size);
    Platform::Kit::Scripts::ResetScripts();
    editor.Editor().LoadSkin();
    editor.Settle();
    return 0;
}
