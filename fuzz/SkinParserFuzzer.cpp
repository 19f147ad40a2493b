// A skin file from hostile bytes through the skin parser alone: the XML reader and the
// preprocessor (variables and their expansion, DEFINE, TEMPLATE, REPEAT, INCLUDE, SCRIPT)
// without any element handler, so that what the directives make is read and dropped.

#include "FuzzSupport.h"

#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/SkinParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::CTempFolder::WriteFile("skin.xml", data, size);
    Zephal::CoreUtilities::CMemMessageLog log;
    Zephal::SkinEngine::CSkinParser parser(&log);
    parser.Parse(path.c_str());
    return 0;
}
