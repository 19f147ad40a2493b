/*
 * Records which identifiers a skin names and answers, for an object about to be registered, which
 * parts of it are wanted. DeclareUsed sorts texts into exact names and patterns; IsUsed looks in
 * both, and the exposure methods ask it about the identifier and its suffixed forms to build a
 * mask. An answer reflects only what was declared before the call, so declarations must come
 * first. Two stateless readers turn attribute texts into type and curve codes.
 */
#include "Zephal/SkinEngine/SkinModelExposure.h"

#include <cstring>

namespace Zephal
{
namespace SkinEngine
{

CSkinModelExposure::CSkinModelExposure() {}

CSkinModelExposure::~CSkinModelExposure() {}

void CSkinModelExposure::DeclareUsed(const char* identifier)
{
    if (identifier == nullptr)
    {
        return;
    }
    // Kept apart so that plain names get a hash lookup and only patterns are tried one by one.
    if (std::strchr(identifier, '*') != nullptr)
    {
        m_UsedPatterns.insert(Core::CCharString(identifier));
    }
    else
    {
        m_UsedIdentifiers.insert(Core::CCharString(identifier));
    }
}

bool CSkinModelExposure::IsUsed(const char* identifier) const
{
    if (identifier == nullptr)
    {
        return false;
    }
    if (m_UsedIdentifiers.find(Core::CCharString(identifier)) != m_UsedIdentifiers.end())
    {
        return true;
    }
    for (const Core::CCharString& pattern : m_UsedPatterns)
    {
        if (Core::CCharString::MatchWildcard(identifier, pattern.GetString(), true))
        {
            return true;
        }
    }
    return false;
}

bool CSkinModelExposure::IsSuffixUsed(const char* identifier, const char* suffix) const
{
    if (identifier == nullptr)
    {
        return false;
    }
    Core::CCharString name(identifier);
    name.Append(suffix);
    return IsUsed(name.GetString());
}

// Each bit is tested by itself: with "gain" and "gain.max" declared, "gain" gives 1 + 16 = 17;
// with only "gain.min" it gives 8, without the used bit. The pattern "gain*" sets all five bits,
// 31.
int CSkinModelExposure::GetParamExposure(const char* identifier) const
{
    int mask = 0;
    if (IsUsed(identifier))
        mask |= kUsed;
    if (IsSuffixUsed(identifier, ".info"))
        mask |= kInfoUsed;
    if (IsSuffixUsed(identifier, ".default"))
        mask |= kDefaultUsed;
    if (IsSuffixUsed(identifier, ".min"))
        mask |= kMinUsed;
    if (IsSuffixUsed(identifier, ".max"))
        mask |= kMaxUsed;
    return mask;
}

int CSkinModelExposure::GetStringExposure(const char* identifier) const
{
    return IsUsed(identifier) ? kUsed : 0;
}

int CSkinModelExposure::GetCurveExposure(const char* identifier) const
{
    int mask = IsUsed(identifier) ? kUsed : 0;
    // One bit stands for both axes: declaring only "wave.y_info" gives 2 for "wave".
    if (IsSuffixUsed(identifier, ".x_info") || IsSuffixUsed(identifier, ".y_info"))
        mask |= kInfoUsed;
    return mask;
}

int CSkinModelExposure::GetSurfaceExposure(const char* identifier) const
{
    int mask = IsUsed(identifier) ? kUsed : 0;
    if (IsSuffixUsed(identifier, ".x_info") || IsSuffixUsed(identifier, ".y_info") ||
        IsSuffixUsed(identifier, ".z_info"))
        mask |= kInfoUsed;
    return mask;
}

int ParseParamType(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    // A null name skips the lookup and counts as a missing attribute.
    const char* text = name != nullptr ? attributes.GetValue(name) : nullptr;
    if (text == nullptr)
    {
        return 2;
    }
    if (std::strcmp(text, "boolean") == 0)
    {
        return 0;
    }
    if (std::strcmp(text, "integer") == 0 || std::strcmp(text, "enumeration") == 0)
    {
        return 1;
    }
    return 2;
}

int ParseResponseCurve(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    static const struct
    {
        const char* name;
        int code;
    } kCurves[] = {{"exp", 7},  {"log", 5},   {"exp1", 10}, {"log1", 2},   {"exp2", 11},
                   {"log2", 1}, {"exp3", 12}, {"log3", 0},  {"square", 8}, {"square_root", 4}};
    const char* text = name != nullptr ? attributes.GetValue(name) : nullptr;
    if (text == nullptr)
    {
        return 6;
    }
    for (const auto& curve : kCurves)
    {
        if (std::strcmp(text, curve.name) == 0)
        {
            return curve.code;
        }
    }
    return 6;
}

} // namespace SkinEngine
} // namespace Zephal
