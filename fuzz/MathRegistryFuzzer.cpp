// Stored math functions read through the runtime registry: the input is an XML document whose
// root holds a polymorphic member "function" (a function of one variable), "binaryFunction"
// and "constant". Each is read in each of the three layouts, evaluated, cloned, written back
// through its member form, and what was written must read again.

#include "FuzzSupport.h"
#include "MathProbe.h"

#include "Zephal/Math/Function.h"
#include "Zephal/Math/MemberReader.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <cstring>
#include <memory>

using namespace Zephal::Math;
using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::CXmlDataObject;
using Zephal::Serialization::IReadDataStream;

namespace
{
using Fuzz::Probe;

// Reads the member, uses it, writes it (XML in the same layout and the memory data object),
// and reads what was written.
template <class I> void Check(const IReadDataStream& stream, const char* name, int mode)
{
    I* read = nullptr;
    if (!TMemberReader<I>::Read(stream, name, read) || read == nullptr)
        return;
    std::unique_ptr<I> object(read);
    Probe(*object);
    std::unique_ptr<I> copy(object->Clone());
    if (copy != nullptr)
        Probe(*copy);

    CXmlDataObject written("Functions", mode);
    if (!WriteMember(written, name, object.get()))
        return;
    char* text = nullptr;
    if (!written.SaveToString(text))
        return;
    CXmlDataObject again("Functions", mode);
    const bool loaded = again.LoadFromMemory(text, static_cast<int>(std::strlen(text)));
    delete[] text;
    I* reread = nullptr;
    if (!loaded || !TMemberReader<I>::Read(again, name, reread) || reread == nullptr)
        __builtin_trap();
    Probe(*reread);
    delete reread;

    CMemDataObject memory;
    if (WriteMember(memory, name, object.get()))
    {
        I* fromMemory = nullptr;
        if (!TMemberReader<I>::Read(memory, name, fromMemory) || fromMemory == nullptr)
            __builtin_trap();
        delete fromMemory;
    }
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
