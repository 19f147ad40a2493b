#pragma once
// The value factories belong to the foundation; the plug-in core keeps using them by their
// short names.

#include "Zephal/Core/ValueFactory.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

using Core::TIConstValueFactory;
using Core::TIValueFactory;
using Core::TValueFactory;
using Core::TValueFactoryTraits;

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
