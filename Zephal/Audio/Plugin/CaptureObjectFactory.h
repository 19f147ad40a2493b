#pragma once
// The capture value factories belong to the data model; the plug-in core keeps using them by
// their short names.

#include "Zephal/Audio/Plugin/ValueFactory.h"
#include "Zephal/DataModel/Objects/CaptureObjectFactory.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

using DataModel::TICaptureObjectFactory;
using DataModel::TICaptureValueFactory;
using DataModel::TIConstCaptureObjectFactory;
using DataModel::TIConstCaptureValueFactory;

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
