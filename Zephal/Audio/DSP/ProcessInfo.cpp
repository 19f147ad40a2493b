/*
 * Builds a process information either from counts with optional arrays or as an item-by-item copy
 * of another one. Both ways size the two lists first and then fill them by index.
 */
#include "Zephal/Audio/DSP/ProcessInfo.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

CProcessInfo::CProcessInfo(int inputsCount, int outputsCount, const CInputInfo* inputs,
                           const COutputInfo* outputs)
{
    m_Inputs.GetItems().SetSize(inputsCount, true);
    m_Outputs.GetItems().SetSize(outputsCount, true);
    // A null array leaves that side's items as SetSize made them, whatever was given for the other
    // side.
    if (inputs != nullptr)
        for (int i = 0; i < m_Inputs.GetCount(); ++i)
            m_Inputs.GetItems()[i].CopyFrom(inputs[i]);
    if (outputs != nullptr)
        for (int i = 0; i < m_Outputs.GetCount(); ++i)
            m_Outputs.GetItems()[i].CopyFrom(outputs[i]);
}

CProcessInfo::CProcessInfo(const CProcessInfo& other) : IProcessInfo()
{
    CopyFrom(other);
}

CProcessInfo::CProcessInfo(const IProcessInfo& other)
{
    CopyFrom(other);
}

CProcessInfo::~CProcessInfo() {}

void CProcessInfo::CopyFrom(const IProcessInfo& other)
{
    const Containers::IConstVector<IInputInfo>& inputs = other.GetInputs();
    const Containers::IConstVector<IOutputInfo>& outputs = other.GetOutputs();
    // The sizes are set before the loops because these run over the new counts and write into
    // items that must already exist.
    m_Inputs.GetItems().SetSize(inputs.GetCount(), true);
    m_Outputs.GetItems().SetSize(outputs.GetCount(), true);
    for (int i = 0; i < m_Inputs.GetCount(); ++i)
        m_Inputs.GetItems()[i].CopyFrom(*inputs.Get(i));
    for (int i = 0; i < m_Outputs.GetCount(); ++i)
        m_Outputs.GetItems()[i].CopyFrom(*outputs.Get(i));
}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
