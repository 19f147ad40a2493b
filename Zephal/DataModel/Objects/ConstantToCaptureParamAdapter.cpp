/*
 * Wraps a constant as a readable parameter value, substituting 0 for null.
 */
#include "Zephal/DataModel/Objects/ConstantToCaptureParamAdapter.h"

#include "Zephal/Math/Constant.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CConstantToCaptureParamAdapter::CConstantToCaptureParamAdapter(Math::IConstant* constant,
                                                               bool owned)
{
    // The substitute is held with flag 1 even if owned is false, since no caller has a pointer to
    // delete it.
    GetStore().Set(constant != nullptr ? constant : new Math::CConstant(0.0f),
                   (constant == nullptr || owned) ? 1 : 0);
}

CConstantToCaptureParamAdapter::~CConstantToCaptureParamAdapter() {}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
