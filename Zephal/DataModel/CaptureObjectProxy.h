#pragma once
// The proxy faces live with the data model's value objects.
#include "Zephal/DataModel/Objects/CaptureObjectProxy.h"
