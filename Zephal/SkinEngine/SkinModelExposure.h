#pragma once
// The exposure filter of a skin model: which object identifiers a skin refers to. The skin's
// pre-parse declares every identifier that its widgets and model elements name; when an object
// is about to be registered, the filter answers an exposure mask that tells the model whether
// to register the object at all and which companions to make:
//
//     1   the identifier itself is used
//     2   an info companion is used: id.info (params), id.x_info / id.y_info (curves),
//         id.x_info / id.y_info / id.z_info (surfaces)
//     4   id.default is used (params)
//     8   id.min is used (params)
//     16  id.max is used (params)
//
// A declared text that contains "*" is a pattern: "*" matches any run of characters (none
// included), every other character only itself ("[" and "]" too), with case. So "*" alone
// makes every identifier used, and "voices[*].gain" matches "voices[12].gain" but not
// "voices.gain". Plain identifiers compare exactly, with case. Nothing is ever undeclared.
//
// Also here: the two attribute readers of model and skin elements, for a param's type and a
// response curve. They never fail: a missing or unknown text gives real (2), respectively
// linear (6). Names compare exactly ("Boolean" is not "boolean").
//
// Threads: no lock; a filter is filled and read on the thread of its model.

#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/CoreUtilities/CharStringHash.h"

#include <set>
#include <unordered_set>

namespace Zephal
{
namespace SkinEngine
{

class ISkinModelExposure
{
public:
    // Mask bits.
    enum
    {
        kUsed = 1,
        kInfoUsed = 2,
        kDefaultUsed = 4,
        kMinUsed = 8,
        kMaxUsed = 16
    };

    // Records the identifier or pattern as used (null changes nothing).
    virtual void DeclareUsed(const char* identifier) = 0;
    // Bits 1, 2, 4, 8 and 16.
    virtual int GetParamExposure(const char* identifier) const = 0;
    // 1 or 0.
    virtual int GetStringExposure(const char* identifier) const = 0;
    // Bits 1 and 2.
    virtual int GetCurveExposure(const char* identifier) const = 0;
    virtual int GetSurfaceExposure(const char* identifier) const = 0;
    virtual bool IsUsed(const char* identifier) const = 0;
    virtual ~ISkinModelExposure() {}
};

class CSkinModelExposure : public virtual ISkinModelExposure
{
public:
    CSkinModelExposure();
    ~CSkinModelExposure() override;

    void DeclareUsed(const char* identifier) override;
    int GetParamExposure(const char* identifier) const override;
    int GetStringExposure(const char* identifier) const override;
    int GetCurveExposure(const char* identifier) const override;
    int GetSurfaceExposure(const char* identifier) const override;
    // A null identifier is never used.
    bool IsUsed(const char* identifier) const override;

private:
    // IsUsed of identifier + suffix.
    bool IsSuffixUsed(const char* identifier, const char* suffix) const;

    std::unordered_set<Core::CCharString, CoreUtilities::CCharStringHash,
                       CoreUtilities::CCharStringEquals>
        m_UsedIdentifiers;
    std::set<Core::CCharString> m_UsedPatterns;
};

// The param type code of the attribute: "boolean" 0, "integer" or "enumeration" 1, anything
// else or missing 2 (real).
int ParseParamType(const Containers::IConstNamedAttributes& attributes, const char* name);

// The response curve code of the attribute: "log3" 0, "log2" 1, "log1" 2, "square_root" 4,
// "log" 5, "exp" 7, "square" 8, "exp1" 10, "exp2" 11, "exp3" 12; anything else or missing 6
// (linear). Codes 3 and 9 have no name here.
int ParseResponseCurve(const Containers::IConstNamedAttributes& attributes, const char* name);

} // namespace SkinEngine
} // namespace Zephal
