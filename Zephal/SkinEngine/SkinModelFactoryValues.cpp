// The value object elements: PARAM, CURVE, STRING, the formula objects and the curve and
// surface value params, with the description readers they share.

#include "Zephal/SkinEngine/SkinModelFactory.h"

#include "Zephal/DataModel/Objects/CaptureCurveValueParam.h"
#include "Zephal/DataModel/Objects/CaptureSurfaceValueParam.h"
#include "Zephal/DataModel/Objects/ParamTextEnumValueBuilderString.h"
#include "Zephal/DataModel/Objects/ParametrizedCaptureObject.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/FormulaBuilder.h"
#include "Zephal/SkinEngine/BuildBudget.h"
#include "Zephal/SkinEngine/ConnectCommand.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace Zephal
{
namespace SkinEngine
{

using Containers::IConstNamedAttributes;
using Core::IMessageLog;
using DataModel::Objects::CCaptureCurveValueParam;
using DataModel::Objects::CCaptureSurfaceValueParam;
using DataModel::Objects::CFormulaCaptureCurve;
using DataModel::Objects::CFormulaCaptureParam;
using DataModel::Objects::CFormulaCaptureSurface;
using DataModel::Objects::CParamInfo;

// ---------------------------------------------------------------------------------------------
// Description readers.

bool CSkinModelFactory::ReadParamInfo(CParamInfo& info, const IConstNamedAttributes& attributes,
                                      const char* prefix)
{
    // The prefix lets one element describe several axes: with "x_" the names read are x_type,
    // x_max and so on, and with nullptr they are the plain type and max.
    const std::string typeName = Prefixed(prefix, "type");
    const int type = ParseParamType(attributes, typeName.c_str());
    info.SetType(type);
    // The boolean range is only a starting point. It is set before min and max are read, so
    // written limits still replace it.
    if (type == DataModel::Objects::IConstParamInfo::kBoolean)
    {
        info.SetMin(0.0f);
        info.SetMax(1.0f);
    }
    // Finite floats in the C locale; anything else leaves the record's value.
    const std::string maxName = Prefixed(prefix, "max");
    info.SetMax(Containers::GetFloatAttribute(attributes, maxName.c_str(), info.GetMax()));
    info.SetMin(
        Containers::GetFloatAttribute(attributes, Prefixed(prefix, "min").c_str(), info.GetMin()));
    info.SetDefault(Containers::GetFloatAttribute(attributes, Prefixed(prefix, "default").c_str(),
                                                  info.GetDefault()));
    info.SetUnit(attributes.GetValue(Prefixed(prefix, "unit").c_str()));
    ReadNameAndComment(info, attributes, prefix);

    const char* enumValues = attributes.GetValue(Prefixed(prefix, "enum_values").c_str());
    // The list counts only when the type attribute itself says enumeration; with another type it
    // is passed over without a message.
    if (enumValues == nullptr ||
        !Containers::IsAttributeEqual(attributes, typeName.c_str(), "enumeration"))
    {
        return true;
    }
    // The separators give the distance from the first value to the last, not the number of names:
    // "a;b;c" has two, which fits a range of 0 to 2.
    int separators = 0;
    for (const char* c = enumValues; *c != '\0'; ++c)
    {
        separators += *c == ';' ? 1 : 0;
    }
    const float count = static_cast<float>(separators);
    // The list starts at the lower end of the range, whichever end is written first (without a
    // maximum, at the minimum), and the record is written lower end first: an enumeration
    // written maximum first is the same enumeration, its first name on the lower end.
    const bool maxRead = !std::isnan(Containers::GetFloatAttribute(
        attributes, maxName.c_str(), std::numeric_limits<float>::quiet_NaN()));
    // With min 3, max 1 and "a;b;c", the lower end is 1 and the record becomes 1 to 3, with no
    // warning because the distance is 2. With min 5, no max and "a;b", it becomes 5 to 6.
    const float low =
        maxRead ? static_cast<float>(DataModel::Objects::GetLowerEnd(info)) : info.GetMin();
    // Only a warning, because the list decides the range: min 0 and max 5 with "a;b;c" end up as 0
    // to 2. The check asks whether max is written at all, so unreadable text is compared too,
    // through the maximum the record kept.
    if (attributes.GetValue(maxName.c_str()) != nullptr &&
        count != std::fabs(info.GetMax() - info.GetMin()))
    {
        AddMessage(IMessageLog::kWarning,
                   "the number of values in the enumeration list is different from specified "
                   "min/max range");
    }
    info.SetMin(low);
    info.SetMax(low + count);

    // Made only after the range above is final, since the builder works on this same record.
    DataModel::Objects::CParamTextEnumValueBuilderString* texts =
        new DataModel::Objects::CParamTextEnumValueBuilderString(info);
    texts->SetValue(enumValues);
    texts->GetInfo().SetName("Enum Values");
    const char* id = attributes.GetValue("id");
    // The id and the prefix are joined as they are: mode gives mode.enum_values, and the x axis of
    // env gives envx_.enum_values. A refusal of this string is the one way this reader returns
    // false.
    const std::string textsId =
        std::string(id != nullptr ? id : "") + (prefix != nullptr ? prefix : "") + ".enum_values";
    return m_Model->AddString(textsId.c_str(), static_cast<TICaptureString*>(texts), 7, 1);
}

bool CSkinModelFactory::ReadValueTextOptions(DataModel::Objects::CParamValueToText& valueToText,
                                             const IConstNamedAttributes& attributes)
{
    const char* format = attributes.GetValue("value_format");
    if (format != nullptr)
    {
        // The value is the middle of a printf float conversion; files may hold anything, so only
        // a conversion the converter accepts is taken.
        const std::string full = std::string("%") + format + "f";
        // The test for an empty text has to stay in front: strchr also finds the terminating zero,
        // so an empty format would pass the character test. ".2" becomes "%.2f" and is checked
        // further, while "s" is turned down at its first character.
        if (format[0] != '\0' && std::strchr(".+- 0123456789", format[0]) != nullptr &&
            DataModel::Objects::CParamValueToText::IsValidFormat(full.c_str()))
        {
            valueToText.SetFormat(full.c_str());
        }
        else
        {
            // A bad format costs a warning and nothing more. The converter keeps its own format,
            // the options below are still read, and this reader returns true.
            Core::CCharString message(m_Parser != nullptr ? m_Parser->GetCurrentElementName() : "");
            message.Append(", '");
            AppendQuotedValue(message, format);
            message.Append("' : Invalid value format. Using default.");
            AddMessage(IMessageLog::kWarning, message.GetString());
        }
    }
    const char* content = attributes.GetValue("content");
    if (content != nullptr)
    {
        valueToText.SetTemplate(content);
    }
    valueToText.SetUseUnitPrefixes(
        Containers::IsAttributeEqual(attributes, "value_suffix", "true"));
    // Unlike the format and the content, this is set even when the attribute is absent, and then
    // to -1.
    valueToText.SetSignificantDigits(
        Containers::GetIntAttribute(attributes, "significant_digits", -1));
    return true;
}

// ---------------------------------------------------------------------------------------------
// PARAM, CURVE, STRING.

bool CSkinModelFactory::CreateParam(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "parameter");
    if (id == nullptr)
    {
        return false;
    }
    const int mask = m_Exposure->GetParamExposure(id);
    if (mask == 0)
    {
        return true;
    }
    DataModel::Objects::CCaptureParam* param = new DataModel::Objects::CCaptureParam();
    // The description comes first because the starting value is taken from the default it reads. A
    // failed read is passed on only at the end, so the param is still added.
    const bool read = ReadParamInfo(param->GetInfo(), attributes, nullptr);
    param->SetValue(param->GetInfo().GetDefault());
    if (!m_Model->AddParam(id, param, mask, 1))
    {
        return false;
    }
    DeclareObjectFlags(id, attributes);
    return read;
}

bool CSkinModelFactory::CreateCurve(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "curve");
    if (id == nullptr)
    {
        return false;
    }
    const int mask = m_Exposure->GetCurveExposure(id);
    if (mask == 0)
    {
        return true;
    }
    DataModel::Objects::CCaptureCurve* curve = new DataModel::Objects::CCaptureCurve();
    DataModel::Objects::CCurveInfo& info = curve->GetInfo();
    // Both axes are read before the results are joined, so a failure on x does not leave y
    // undescribed.
    const bool x = ReadParamInfo(info.GetEditableXInfo(), attributes, "x_");
    const bool y = ReadParamInfo(info.GetEditableYInfo(), attributes, "y_");
    // A new curve is flat at the default of its y axis: with y_default 0.5 it gives 0.5 for every
    // x.
    curve->SetValue(Math::CConstantFunction(info.GetYInfo().GetDefault()));
    // No early return here: the flags are declared by identifier either way, and a refused curve
    // shows up in the returned value.
    const bool added = m_Model->AddCurve(id, static_cast<TICaptureCurve*>(curve), mask, 1);
    DeclareObjectFlags(id, attributes);
    return x && y && added;
}

bool CSkinModelFactory::CreateString(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "string");
    if (id == nullptr)
    {
        return false;
    }
    // The exposure only decides whether the string is made; it is then added with a fixed 1
    // instead of the mask.
    if (m_Exposure->GetStringExposure(id) == 0)
    {
        return true;
    }
    DataModel::Objects::CCaptureString* text = new DataModel::Objects::CCaptureString();
    const char* defaultText = attributes.GetValue("default");
    // The default is stored first and the value taken from it below, so a missing attribute gives
    // an empty text in both places.
    text->GetInfo().SetDefault(defaultText != nullptr ? defaultText : "");
    ReadNameAndComment(text->GetInfo(), attributes, nullptr);
    text->SetValue(text->GetInfo().GetDefault());
    // A taken identifier is reported by the model's dictionary; it does not fail the element.
    m_Model->AddString(id, static_cast<TICaptureString*>(text), 1, 1);
    DeclareObjectFlags(id, attributes);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Formula objects.

template <class Object> void CSkinModelFactory::QueueFormulaBindings(Object& object)
{
    // Shared by the three formula kinds: the formula itself lists the names it uses, and each name
    // is taken as the identifier of a model object. A formula that names a param a is thus
    // connected to the object a, through one binding per name.
    typename Object::FormulaType* formula = object.GetFormula();
    if (formula == nullptr)
    {
        return;
    }
    std::unique_ptr<Containers::IConstValueIterator<const char*>> params(
        formula->NewConstantParametersIterator());
    for (params->First(); !params->IsDone(); params->Next())
    {
        // The identifier goes along with the object, since a formula may use several params and
        // ConnectParameter has to know which one it is given. The curves and surfaces below work
        // the same way.
        BindObjectWithFallback<TConnectByRefWithIdCommand, TIConstCaptureParam>(
            params->Get(), object, &Object::ConnectParameter, m_Model->GetFallbackParam());
    }
    std::unique_ptr<Containers::IConstValueIterator<const char*>> curves(
        formula->NewFunctionParametersIterator());
    for (curves->First(); !curves->IsDone(); curves->Next())
    {
        BindObjectWithFallback<TConnectByRefWithIdCommand, TIConstCaptureCurve>(
            curves->Get(), object, &Object::ConnectCurve, m_Model->GetFallbackCurve());
    }
    std::unique_ptr<Containers::IConstValueIterator<const char*>> surfaces(
        formula->NewBinaryFunctionParametersIterator());
    for (surfaces->First(); !surfaces->IsDone(); surfaces->Next())
    {
        BindObjectWithFallback<TConnectByRefWithIdCommand, TIConstCaptureSurface>(
            surfaces->Get(), object, &Object::ConnectSurface, m_Model->GetFallbackSurface());
    }
}

bool CSkinModelFactory::CreateFormulaParam(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "param");
    if (id == nullptr)
    {
        return false;
    }
    // Parsed before the exposure is looked at, so a broken formula is reported even for an object
    // that would not be made. On the unexposed path the unique_ptr frees the parsed formula.
    std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> formula(
        Math::CreateParametrizedConstantFromFormula(attributes.GetValue("formula")));
    if (formula == nullptr)
    {
        AddFormulaError("param", attributes.GetValue("formula"));
        return false;
    }
    const int mask = m_Exposure->GetParamExposure(id);
    if (mask == 0)
    {
        return true;
    }
    // From here the param holds the formula; after release() the unique_ptr is empty and no longer
    // frees it.
    CFormulaCaptureParam* param = new CFormulaCaptureParam(formula.release());
    const bool read = ReadParamInfo(param->GetInfo(), attributes, nullptr);
    // The bindings refer to the param itself, so they are queued only once the model has accepted
    // it. The curve and surface versions keep the same order.
    if (!m_Model->AddConstParam(id, static_cast<TIConstCaptureParamWrapper*>(param), mask, 1))
    {
        return false;
    }
    DeclareObjectFlags(id, attributes);
    QueueFormulaBindings(*param);
    return read;
}

bool CSkinModelFactory::CreateFormulaCurve(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "curve");
    if (id == nullptr)
    {
        return false;
    }
    // Without the attribute the formula is written in x; with variable set to t it is written in
    // t.
    const char* variable = attributes.GetValue("variable");
    std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> formula(
        Math::CreateParametrizedFunctionFromFormula(attributes.GetValue("formula"),
                                                    variable != nullptr ? variable : "x"));
    if (formula == nullptr)
    {
        AddFormulaError("curve", attributes.GetValue("formula"));
        return false;
    }
    const int mask = m_Exposure->GetCurveExposure(id);
    if (mask == 0)
    {
        return true;
    }
    CFormulaCaptureCurve* curve = new CFormulaCaptureCurve(formula.release());
    DataModel::Objects::CCurveInfo& info = curve->GetInfo();
    // The prefixes are those of a plain CURVE element, so both kinds describe their axes with the
    // same attributes.
    const bool x = ReadParamInfo(info.GetEditableXInfo(), attributes, "x_");
    const bool y = ReadParamInfo(info.GetEditableYInfo(), attributes, "y_");
    if (!m_Model->AddConstCurve(id, static_cast<TIConstCaptureCurveWrapper*>(curve), mask, 1))
    {
        return false;
    }
    DeclareObjectFlags(id, attributes);
    QueueFormulaBindings(*curve);
    return x && y;
}

bool CSkinModelFactory::CreateFormulaSurface(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "surface");
    if (id == nullptr)
    {
        return false;
    }
    // Each name has its own default: an element that gives only x_variable as u is written in u
    // and y.
    const char* xVariable = attributes.GetValue("x_variable");
    const char* yVariable = attributes.GetValue("y_variable");
    std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> formula(
        Math::CreateParametrizedBinaryFunctionFromFormula(attributes.GetValue("formula"),
                                                          xVariable != nullptr ? xVariable : "x",
                                                          yVariable != nullptr ? yVariable : "y"));
    if (formula == nullptr)
    {
        AddFormulaError("surface", attributes.GetValue("formula"));
        return false;
    }
    const int mask = m_Exposure->GetSurfaceExposure(id);
    if (mask == 0)
    {
        return true;
    }
    CFormulaCaptureSurface* surface = new CFormulaCaptureSurface(formula.release());
    DataModel::Objects::CSurfaceInfo& info = surface->GetInfo();
    // All three axes are read before any result is judged, and the surface is added even if one of
    // them failed.
    const bool x = ReadParamInfo(info.GetEditableXInfo(), attributes, "x_");
    const bool y = ReadParamInfo(info.GetEditableYInfo(), attributes, "y_");
    const bool z = ReadParamInfo(info.GetEditableZInfo(), attributes, "z_");
    if (!m_Model->AddConstSurface(id, static_cast<TIConstCaptureSurfaceWrapper*>(surface), mask, 1))
    {
        return false;
    }
    DeclareObjectFlags(id, attributes);
    QueueFormulaBindings(*surface);
    return x && y && z;
}

// ---------------------------------------------------------------------------------------------
// Curve and surface value params. They start on the model's fallback objects, are bound to the
// named ones at link time and go back to the fallback objects when a named one goes.

bool CSkinModelFactory::CreateCurveValueParam(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "curve");
    if (id == nullptr)
    {
        return false;
    }
    // The object made here is a param, so the param exposure is asked, although the identifier is
    // reported as that of a curve.
    const int mask = m_Exposure->GetParamExposure(id);
    if (mask == 0)
    {
        return true;
    }
    CCaptureCurveValueParam* param =
        new CCaptureCurveValueParam(&m_Model->GetFallbackCurve(), &m_Model->GetFallbackParam());
    if (!m_Model->AddConstParam(id, static_cast<TIConstCaptureParamWrapper*>(param), mask, 1))
    {
        return false;
    }
    // The curve is bound before x_param_id is checked, so with only curve_id given the param stays
    // in the model, set up to read the named curve at the fallback x, while the element fails.
    const char* curveId = attributes.GetValue("curve_id");
    if (curveId != nullptr)
    {
        BindObjectWithFallback<TConnectCommand, TIConstCaptureCurve>(
            curveId, *param, &CCaptureCurveValueParam::SetCurve, m_Model->GetFallbackCurve());
    }
    const char* xId = attributes.GetValue("x_param_id");
    // One message covers both identifiers, so it does not tell which of the two is missing.
    if (curveId == nullptr || xId == nullptr)
    {
        AddMessage(IMessageLog::kError, "Cannot create curve, an id field is missing.");
        return false;
    }
    BindObjectWithFallback<TConnectCommand, TIConstCaptureParam>(
        xId, *param, &CCaptureCurveValueParam::SetXParam, m_Model->GetFallbackParam());
    return true;
}

bool CSkinModelFactory::CreateSurfaceValueParam(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "surface");
    if (id == nullptr)
    {
        return false;
    }
    const int mask = m_Exposure->GetParamExposure(id);
    if (mask == 0)
    {
        return true;
    }
    // The single fallback param stands in for both x and y until the named ones are bound.
    CCaptureSurfaceValueParam* param = new CCaptureSurfaceValueParam(
        &m_Model->GetFallbackSurface(), &m_Model->GetFallbackParam(), &m_Model->GetFallbackParam());
    if (!m_Model->AddConstParam(id, static_cast<TIConstCaptureParamWrapper*>(param), mask, 1))
    {
        return false;
    }
    const char* surfaceId = attributes.GetValue("surface_id");
    // The three identifiers are taken in the order surface, x, y, and the first missing one ends
    // the element. What was bound before it stays bound, and the other inputs remain on their
    // fallback objects.
    if (surfaceId == nullptr)
    {
        AddMessage(IMessageLog::kError, "Cannot create surface, an id field is missing.");
        return false;
    }
    BindObjectWithFallback<TConnectCommand, TIConstCaptureSurface>(
        surfaceId, *param, &CCaptureSurfaceValueParam::SetSurface, m_Model->GetFallbackSurface());
    const char* xId = attributes.GetValue("x_param_id");
    if (xId == nullptr)
    {
        AddMessage(IMessageLog::kError, "Cannot create surface, an id field is missing.");
        return false;
    }
    BindObjectWithFallback<TConnectCommand, TIConstCaptureParam>(
        xId, *param, &CCaptureSurfaceValueParam::SetXParam, m_Model->GetFallbackParam());
    const char* yId = attributes.GetValue("y_param_id");
    if (yId == nullptr)
    {
        AddMessage(IMessageLog::kError, "Cannot create surface, an id field is missing.");
        return false;
    }
    // x and y go through separate setters, so either can fall back on its own when its param goes,
    // without touching the other.
    BindObjectWithFallback<TConnectCommand, TIConstCaptureParam>(
        yId, *param, &CCaptureSurfaceValueParam::SetYParam, m_Model->GetFallbackParam());
    return true;
}

} // namespace SkinEngine
} // namespace Zephal
