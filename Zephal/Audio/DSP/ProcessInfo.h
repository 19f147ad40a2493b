#pragma once
// The audio connections of a filter: the input channels it reads and the output channels it
// writes, each with a name and a description. A process information does not change after
// construction.
//
// Threads: a value filled and read on the audio thread.

#include "Zephal/Audio/DSP/InputInfo.h"
#include "Zephal/Audio/DSP/OutputInfo.h"
#include "Zephal/Containers/Vector.h"
#include "Zephal/CoreUtilities/Collection.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

class IProcessInfo
{
public:
    virtual const Containers::IConstVector<IInputInfo>& GetInputs() const = 0;
    virtual const Containers::IConstVector<IOutputInfo>& GetOutputs() const = 0;
    virtual ~IProcessInfo() {}
};

class CProcessInfo : public IProcessInfo
{
public:
    typedef CoreUtilities::TDynamicCollection<
        CInputInfo, IInputInfo, Containers::IVector<IInputInfo>,
        Core::TDynamicVector<CInputInfo, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>
        CInputs;
    typedef CoreUtilities::TDynamicCollection<
        COutputInfo, IOutputInfo, Containers::IVector<IOutputInfo>,
        Core::TDynamicVector<COutputInfo, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>
        COutputs;

    // inputsCount default inputs ("In") and outputsCount default outputs ("Out"); given arrays
    // (at least as long as the counts) then lend each item its name and description. Negative
    // counts count as 0.
    CProcessInfo(int inputsCount, int outputsCount, const CInputInfo* inputs = nullptr,
                 const COutputInfo* outputs = nullptr);
    CProcessInfo(const CProcessInfo& other);
    explicit CProcessInfo(const IProcessInfo& other);
    CProcessInfo& operator=(const CProcessInfo&) = delete;
    ~CProcessInfo() override;

    const Containers::IConstVector<IInputInfo>& GetInputs() const override { return m_Inputs; }
    const Containers::IConstVector<IOutputInfo>& GetOutputs() const override { return m_Outputs; }

private:
    void CopyFrom(const IProcessInfo& other);

    CInputs m_Inputs;
    COutputs m_Outputs;
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
