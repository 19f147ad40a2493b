/*
 * Gives an instance's MIDI CC and automation setting collections their sizes, clamping negative
 * counts to 0 first.
 */
#include "Zephal/Audio/Plugin/MIDIController.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

CMIDIController::CMIDIController(int inputCount, int outputCount)
{
    if (inputCount < 0)
        inputCount = 0;
    if (outputCount < 0)
        outputCount = 0;
    m_InputCCSettings.GetItems().SetSize(inputCount, true);
    m_OutputCCSettings.GetItems().SetSize(outputCount, true);
    // Sized by outputCount like the output CC settings: counts 9 and -2 give sizes 9, 0 and 0.
    m_AutomationSettings.GetItems().SetSize(outputCount, true);
}

CMIDIController::~CMIDIController() {}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
