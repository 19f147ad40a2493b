#pragma once
// The receiver of element events: the start of an element with its attributes, and its end.
// The skin parser implements it for the elements it reads from files, and the template engine
// replays recorded elements into it. Starts and ends arrive well nested for each emitter.
//
// Threads: an implementation is used by one thread at a time.

#include "Zephal/Containers/NamedAttributes.h"

namespace Zephal
{
namespace SkinEngine
{

class IParserElementHandler
{
public:
    // The attributes are read during the call only. Answers whether the element was handled.
    virtual bool OnElementStart(const char* name,
                                const Containers::IConstNamedAttributes& attributes) = 0;
    virtual bool OnElementEnd(const char* name) = 0;
    // True once the receiver takes nothing more (its build stopped at a fatal limit): an
    // emitter starts no further element, and closes those it opened.
    virtual bool IsStopped() const { return false; }
    virtual ~IParserElementHandler() {}
};

} // namespace SkinEngine
} // namespace Zephal
