#pragma once
// IProxyValueUpdate lives with the data model's value objects.
#include "Zephal/DataModel/Objects/ProxyValueUpdate.h"
