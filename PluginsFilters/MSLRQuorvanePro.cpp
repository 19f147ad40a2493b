/*
 * Compiles the wrapper templates in full for this analyzer and defines the filter built on them.
 */
#include "PluginsFilters/MSLRQuorvanePro.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{
template class TMidSideFromStereoFilterBase<PluginsFilters::CStereoQuorvanePro>;
template class TMSLRFromStereoFilter<PluginsFilters::CStereoQuorvanePro>;
template class TStereoFromMonoFilter<PluginsFilters::CQuorvanePro>;
} // namespace DSP
} // namespace Audio
} // namespace Zephal

namespace PluginsFilters
{

// Passing true puts the mode at index 20, after the other 20 input parameters, which keep indices
// 0 to 19.
CMSLRQuorvanePro::CMSLRQuorvanePro() : TMSLRFromStereoFilter<CStereoQuorvanePro>(true) {}

CMSLRQuorvanePro::~CMSLRQuorvanePro() {}

} // namespace PluginsFilters
