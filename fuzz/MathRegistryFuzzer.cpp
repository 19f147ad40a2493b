// Stored math functions read through the runtime registry: the input is an XML document whose
// root holds a polymorphic member "function" (a function of one variable), "binaryFunction"
// and "constant". Each is read in each of the three layouts; what was read must evaluate bit for
// bit as its clone and as what its stored forms (memory, XML in the layout it was read in) read
// back as (MathProbe.h).

#include "FuzzSupport.h"
#include "MathProbe.h"

#include "Zephal/Math/Function.h"
#include "Zephal/Math/MemberReader.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <cstring>
#include <memory>

using namespace Zephal::Math;
using Zephal::Serialization::CXmlDataObject;
using Zephal::Serialization::IReadDataStream;

namespace
{
// Reads the member; what was read must evaluate as its clone and its stored copies do.
template <class I> void Check(const IReadDataStream& stream, const char* name, int mode)
{
    I* read = nullptr;
    if (!TMemberReader<I>::Read(stream, name, read) || read == nullptr)
        return;
    std::unique_ptr<I> object(read);
    Fuzz::ExpectCopiesEvaluateAlike(*object, mode);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(INT32_MAX))
        return 0;
    for (int mode = 0; mode < 3; ++mode)
    {
        CXmlDataObject document("Functions", mode);
        if (!document.LoadFromMemory(reinterpret_cast<const char*>(data), static_cast<int>(size)))
            return 0;
        Check<IFunction>(document, "function", mode);
        Check<IBinaryFunction>(document, "binaryFunction", mode);
        Check<IConstant>(document, "constant", mode);
    }
    return 0;
}
