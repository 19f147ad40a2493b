// A preset file from hostile bytes, loaded through the editor's menu command (the file panel
// answers with the input's path): a file the editor refuses (it shows its load error) leaves
// the instance state as it was; a file it accepts leaves a state whose saved text loads again
// and saves to the same text.

#include "EditorFuzzSupport.h"

#include "Platform/Kit/KitScripts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::CFuzzEditor& editor = Fuzz::CFuzzEditor::Get();
    const std::string path = Fuzz::CTempFolder::WriteFile("input.preset", data, size);
    Platform::Kit::Scripts::ResetScripts();
    const std::string before = editor.StateText();

    editor.Driver().ScriptPanel(true, path);
    editor.Driver().ScriptAlert();
    editor.Editor().LoadPreset();
    bool refused = false;
    for (const Platform::Kit::SAlertRecord& alert : Platform::Kit::Scripts::GetAlertRecords())
        refused = refused || alert.MessageText == "Load Preset Error";
    Platform::Kit::Scripts::ResetScripts();
    editor.Settle();

    const std::string after = editor.StateText();
    if (refused)
    {
        if (after != before)
            __builtin_trap();
        return 0;
    }
    if (!editor.LoadStateText(after))
        __builtin_trap();
    if (editor.StateText() != after)
        __builtin_trap();
    return 0;
}
