/*
 * Gives Quartz fonts the NSFont class without a wrapper object: the first use registers the class
 * and bridges the Quartz font type to it.
 */
#include "Platform/Kit/NSFont.h"

#include "Platform/Kit/Diagnostics.h"

namespace Platform
{
namespace Kit
{

Class CNSFont::GetNSFontClass()
{
    static const Class cls = []
    {
        // No creator function is given, because the instances are made by Quartz.
        Class c = DefineBuiltInClass("NSFont", CNSObject::GetNSObjectClass(), nullptr);
        BridgeQuartzType(Platform::Quartz::FontGetTypeID(), c);
        return c;
    }();
    return cls;
}

Platform::Quartz::FontRef CNSFont::SystemFontOfSize(double size)
{
    NoteOperation(GetNSFontClass(), RegisterSelector("systemFontOfSize:"), true);
    Platform::Quartz::FontRef font = Platform::Quartz::FontCreateUIFontForLanguage(
        Platform::Quartz::kUIFontSystem, size, nullptr);
    Autorelease(font);
    return font;
}

Platform::Quartz::FontRef CNSFont::AsFont(id object)
{
    // Nil is tested first, so GetTypeID is asked only about real objects.
    if (!object || Platform::Quartz::GetTypeID(object) != Platform::Quartz::FontGetTypeID())
        return nullptr;
    return static_cast<Platform::Quartz::FontRef>(object);
}

} // namespace Kit
} // namespace Platform
