// The preprocessor directives of CSkinParser: INCLUDE, INCLUDE_ONCE, DEFINE, UNDEFINE,
// TEMPLATE, VARIABLE, LOCAL_VARIABLE, REPEAT and SCRIPT, and the readers they use.
#include "Zephal/SkinEngine/SkinParser.h"

#include "Zephal/Core/CharStringTokenizer.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Math/FormulaBuilder.h"
#include "Zephal/System/FilePath.h"

#include <cmath>
#include <cstring>
#include <locale>
#include <memory>
#include <sstream>

namespace Zephal
{
namespace SkinEngine
{
using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Core::CCharString;
using Core::IMessageLog;

namespace
{
// Both adapters bind a member function to an element name. An end handler receives no attributes,
// so whatever a closing tag needs must have been stored in members by the matching start handler.
typedef Core::TArgReturnCommand<CSkinParser, bool, const IConstNamedAttributes&> DirectiveStart;
typedef Core::TReturnCommand<CSkinParser, bool> DirectiveEnd;

// The value of a formula as an int, or false when it is not finite or outside the int range.
bool ToInt(float value, int& result)
{
    // The upper bound is exclusive because 2147483647 has no exact float: the nearest one is
    // 2147483648.0f, which no longer fits an int. The lower bound is exact and allowed. The test
    // must come before the cast, since casting an out-of-range float is undefined behaviour.
    if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f)
        return false;
    result = static_cast<int>(value); // truncation toward zero
    return true;
}

// The value of a formula, or false when it is not valid.
bool EvaluateFormula(const char* formula, float& value)
{
    std::unique_ptr<Math::IConstant> constant(Math::CreateConstantFromFormula(formula));
    if (constant == nullptr)
        return false;
    value = constant->GetValue();
    return true;
}
} // namespace

void FloatToString(float value, CCharString& out)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.precision(11);
    stream << static_cast<double>(value);
    out = stream.str().c_str();
}

void CSkinParser::RegisterDirectives()
{
    // Directives that act at once have only a start handler. Those that enclose a body have a
    // pair, where the start opens a mode and the end closes it.
    RegisterElementStartHandler("INCLUDE", new DirectiveStart(this, &CSkinParser::OnInclude));
    RegisterElementStartHandler("INCLUDE_ONCE",
                                new DirectiveStart(this, &CSkinParser::OnIncludeOnce));
    RegisterElementStartHandler("DEFINE", new DirectiveStart(this, &CSkinParser::OnDefineBegin));
    RegisterElementEndHandler("DEFINE", new DirectiveEnd(this, &CSkinParser::OnDefineEnd));
    RegisterElementStartHandler("UNDEFINE",
                                new DirectiveStart(this, &CSkinParser::OnUndefineBegin));
    RegisterElementEndHandler("UNDEFINE", new DirectiveEnd(this, &CSkinParser::OnUndefineEnd));
    RegisterElementStartHandler("TEMPLATE",
                                new DirectiveStart(this, &CSkinParser::OnTemplateBegin));
    RegisterElementEndHandler("TEMPLATE", new DirectiveEnd(this, &CSkinParser::OnTemplateEnd));
    RegisterElementStartHandler("VARIABLE", new DirectiveStart(this, &CSkinParser::OnVariable));
    RegisterElementStartHandler("LOCAL_VARIABLE",
                                new DirectiveStart(this, &CSkinParser::OnLocalVariable));
    RegisterElementStartHandler("REPEAT", new DirectiveStart(this, &CSkinParser::OnRepeatBegin));
    RegisterElementEndHandler("REPEAT", new DirectiveEnd(this, &CSkinParser::OnRepeatEnd));
    RegisterElementStartHandler("SCRIPT", new DirectiveStart(this, &CSkinParser::OnScript));
}

// INCLUDE, INCLUDE_ONCE ------------------------------------------------------------------------

bool CSkinParser::IncludeFile(const char* path)
{
    // The two limits compare differently: an include at a depth equal to kMaxIncludeDepth still
    // goes through, while the file count stops once kMaxIncludedFiles files have been taken.
    if (m_FileDepth > Core::Limits::kMaxIncludeDepth)
        return RefuseLimit(kLimitInclude, "include depth", Core::Limits::kMaxIncludeDepth);
    if (m_IncludedFiles >= Core::Limits::kMaxIncludedFiles)
        return RefuseLimit(kLimitIncludedFiles, "included files", Core::Limits::kMaxIncludedFiles);
    // Counted before the parse, so that includes nested in this file see the new total, and a file
    // that fails to parse still uses up its place.
    ++m_IncludedFiles;
    return ParseFile(path);
}

bool CSkinParser::OnInclude(const IConstNamedAttributes& attributes)
{
    // Files are named from the folder of the root file, whichever file includes them.
    std::unique_ptr<char[]> path(
        Containers::GetPathAttribute(attributes, "file", m_RootFolder.GetString()));
    return IncludeFile(path != nullptr ? path.get() : "");
}

bool CSkinParser::OnIncludeOnce(const IConstNamedAttributes& attributes)
{
    std::unique_ptr<char[]> path(
        Containers::GetPathAttribute(attributes, "file", m_RootFolder.GetString()));
    const char* text = path != nullptr ? path.get() : "";
    // The path is entered before the file is parsed, so a file that includes itself this way is
    // not parsed again. A repeated path succeeds silently and does not add to m_IncludedFiles.
    // OnInclude enters nothing here, so a file first read by INCLUDE is still read by a later
    // INCLUDE_ONCE.
    if (!m_IncludedOnce.insert(text).second)
        return true;
    return IncludeFile(text);
}

// DEFINE, UNDEFINE, TEMPLATE -------------------------------------------------------------------

bool CSkinParser::OnDefineBegin(const IConstNamedAttributes&)
{
    m_DefineMode = true;
    return true;
}

bool CSkinParser::OnDefineEnd()
{
    m_DefineMode = false;
    return true;
}

bool CSkinParser::OnUndefineBegin(const IConstNamedAttributes&)
{
    m_UndefineMode = true;
    return true;
}

bool CSkinParser::OnUndefineEnd()
{
    m_UndefineMode = false;
    return true;
}

bool CSkinParser::OnTemplateBegin(const IConstNamedAttributes& attributes)
{
    // Set before BeginTemplate and kept even when that fails, so the recording mode lasts until
    // the end tag in both cases.
    m_TemplateRecording = true;
    return m_TemplateRecorder.BeginTemplate(attributes);
}

bool CSkinParser::OnTemplateEnd()
{
    const bool result = m_TemplateRecorder.EndTemplate();
    m_TemplateRecording = false;
    return result;
}

// VARIABLE, LOCAL_VARIABLE ---------------------------------------------------------------------

bool CSkinParser::OnVariable(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr || id[0] == '\0')
    {
        AddMessage(IMessageLog::kError, "mandatory id for VARIABLE attribute empty or missing");
        return false;
    }
    // A redefinition is allowed and only warned about; override="true" silences the warning but
    // changes nothing else.
    if (m_Variables.GetValue(id) != nullptr &&
        !Containers::IsAttributeEqual(attributes, "override", "true"))
    {
        CCharString text;
        AppendQuotedValue(text, id);
        text.Append(" variable already in use. New definition will overwrite previous one.");
        AddMessage(IMessageLog::kWarning, text.GetString());
    }
    const char* formula = attributes.GetValue("formula");
    if (formula != nullptr)
    {
        float value = 0.0f;
        // Must come before the evaluation: it checks the length and charges the formula to the
        // build budget. A true result means stop.
        if (StopAtLongFormula(formula))
            return false;
        // Nothing has been stored yet, so after a bad formula an existing variable keeps its
        // earlier value.
        if (!EvaluateFormula(formula, value))
        {
            CCharString text;
            AppendQuotedValue(text, id);
            text.Append(":'");
            AppendQuotedValue(text, formula);
            text.Append("' is an invalid formula.");
            AddMessage(IMessageLog::kError, text.GetString());
            return false;
        }
        // Integral values inside the int range read as integers; every other value, infinities
        // and NaN included, as the general notation.
        CCharString text;
        // For 3.0f the cast gives 3, which compares equal, so the text is "3". For 2.5f it gives
        // 2, which differs, so the text is "2.5". Negative zero compares equal to 0 and becomes
        // "0".
        int integer = 0;
        if (ToInt(value, integer) && static_cast<float>(integer) == value)
            CoreUtilities::IntToString(integer, text);
        else
            FloatToString(value, text);
        m_Variables.SetValue(id, text.GetString());
        return true;
    }
    // Reached only without a formula attribute, so formula wins when both are given. A missing
    // value still defines the variable, as an empty text.
    const char* value = attributes.GetValue("value");
    m_Variables.SetValue(id, value != nullptr ? value : "");
    return true;
}

bool CSkinParser::OnLocalVariable(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    // Must be looked up before OnVariable runs, because afterwards the name exists in either case.
    const bool existed = id != nullptr && m_Variables.GetValue(id) != nullptr;
    const CCharString name(id); // the attributes stay valid, but keep our own copy
    const bool result = OnVariable(attributes);
    // Only a name that was new is recorded as local, so a variable that existed before is not
    // listed for removal. The last test covers an OnVariable that failed and stored nothing.
    if (!existed && name.GetLength() > 0 && m_Variables.GetValue(name.GetString()) != nullptr)
        m_LocalVariables.push_back(CLocalVariable{m_Depth - 1, name});
    return result;
}

// REPEAT ---------------------------------------------------------------------------------------

bool CSkinParser::StopAtLongFormula(const char* formula)
{
    // Reading a formula costs far more per byte than any other attribute: a hostile one stops
    // the build at once rather than at each of its uses.
    if (std::strlen(formula) <= static_cast<size_t>(Core::Limits::kMaxFormulaLength))
        return !ChargeFormula(formula);
    // An over-long text is neither evaluated nor charged to the budget.
    StopAtLimit(kLimitFormula, "formula length", Core::Limits::kMaxFormulaLength);
    return true;
}

// True means the formula may go on, the reverse of StopAtLongFormula, which negates this result.
bool CSkinParser::ChargeFormula(const char* formula)
{
    // A text over the length limit is refused before it is read: only what a read costs is
    // charged.
    const size_t length = strnlen(formula != nullptr ? formula : "",
                                  static_cast<size_t>(Core::Limits::kMaxFormulaLength) + 1);
    // The scan above ends one byte past the limit, which is enough to tell that a text is too long
    // without walking all of it.
    if (length > static_cast<size_t>(Core::Limits::kMaxFormulaLength))
        return true;
    return Spend(CBuildBudget::kFormulaBytes, static_cast<int64_t>(length));
}

bool CSkinParser::ReadIntAttribute(const IConstNamedAttributes& attributes, const char* name,
                                   int& value)
{
    const char* attribute = attributes.GetValue(name);
    const char* text = attribute != nullptr ? attribute : "";
    const int length = CCharString::TextLength(text);
    int parsed = 0;
    // The text counts as a plain integer only if ParseInt accounts for its full length: "12" does,
    // while "12+3" goes on to the formula reader. An empty or missing attribute has length 0 and
    // reads as 0.
    if (CCharString::ParseInt(text, &parsed, 10) == length)
    {
        value = length == 0 ? 0 : parsed;
        return true;
    }
    if (StopAtLongFormula(text))
        return false;
    float result = 0.0f;
    int integer = 0;
    // Fractions are cut, so a result of 3.5 gives 3. A result that is not finite or does not fit
    // an int ends in the same error as an unreadable formula.
    if (EvaluateFormula(text, result) && ToInt(result, integer))
    {
        value = integer;
        return true;
    }
    CCharString message;
    message.Format("Line %d:'", GetLineNumber());
    AppendQuotedValue(message, text);
    message.Append("' is an invalid formula.");
    AddMessage(IMessageLog::kError, message.GetString());
    return false;
}

bool CSkinParser::OnRepeatBegin(const IConstNamedAttributes& attributes)
{
    bool result = true;
    int count = 0;
    int start = 0;
    // A failed count does not end the method: start is still read, so that its errors are reported
    // too, and the body must be recorded in any case.
    if (!ReadIntAttribute(attributes, "count", count))
    {
        count = 0;
        result = false;
    }
    if (!ReadIntAttribute(attributes, "start", start))
    {
        start = 0;
        result = false;
    }
    const char* indexList = attributes.GetValue("index_list");
    if (indexList != nullptr && attributes.GetValue("count") != nullptr)
        AddMessage(IMessageLog::kWarning, "REPEAT: index_list attribute overrides count attribute");

    // Refused repeats still record their body, and replay nothing.
    if (count > Core::Limits::kMaxRepeatCount)
    {
        // Clearing the bit makes RefuseLimit treat this limit as not yet reported, so a second
        // refused REPEAT is reported like the first.
        m_LimitsReported &= ~static_cast<uint32_t>(kLimitRepeat);
        result = RefuseLimit(kLimitRepeat, "REPEAT count", Core::Limits::kMaxRepeatCount);
        count = 0;
    }
    else if (count > 0 && static_cast<int64_t>(start) + count - 1 > INT32_MAX)
    {
        // The last index is start + count - 1, summed in 64 bits so that the check itself cannot
        // overflow. With start 2147483600 and count 100 it would be 2147483699, above INT32_MAX,
        // so the repeat is refused.
        m_LimitsReported &= ~static_cast<uint32_t>(kLimitRepeat);
        result = RefuseLimit(kLimitRepeat, "REPEAT start + count", INT32_MAX);
        count = 0;
    }
    CCharString list(indexList);
    if (indexList != nullptr)
    {
        // Counting separators gives the number of pieces without splitting the text: "a;b;c" has
        // two, so three pieces.
        const int pieces = list.CountOccurrences(";") + 1;
        if (pieces > Core::Limits::kMaxRepeatCount)
        {
            m_LimitsReported &= ~static_cast<uint32_t>(kLimitRepeat);
            result = RefuseLimit(kLimitRepeat, "REPEAT index_list", Core::Limits::kMaxRepeatCount);
            list.Clear();
            // The count has to go as well, because OnRepeatEnd falls back to it when the list is
            // empty.
            count = 0;
        }
    }

    m_RepeatRecording = true;
    CNamedAttributes id;
    // OnRepeatEnd detaches the body under this same id, so the two texts must match.
    id.SetValue("id", "RepeatTemplate");
    m_RepeatRecorder.BeginTemplate(id);
    m_RepeatCount = count;
    m_RepeatStart = start;
    m_RepeatIndexList = std::move(list);
    const char* indexName = attributes.GetValue("index_name");
    m_RepeatIndexName = indexName != nullptr ? indexName : "index";
    return result;
}

bool CSkinParser::OnRepeatEnd()
{
    m_RepeatRecorder.EndTemplate();
    m_RepeatRecording = false;
    // Detaching hands the body to this method, so it outlives the Reset of the recorder below.
    std::unique_ptr<IParsedTemplate> body(
        m_RepeatRecorder.GetTemplates().DetachTemplate("RepeatTemplate"));
    // Copied to locals because the members are reset before the replay, and a REPEAT started
    // during the replay would overwrite them.
    const int count = m_RepeatCount;
    const int start = m_RepeatStart;
    const CCharString indexList(m_RepeatIndexList);
    const CCharString indexName(m_RepeatIndexName);
    ResetRepeatSettings();
    m_RepeatRecording = false;
    m_RepeatRecorder.Reset();
    if (body == nullptr)
        return true;

    CNamedAttributes parameters;
    auto replay = [this, &body, &parameters, &indexName](const char* index) -> bool
    {
        // Once the build stopped, the rest of the repeat would only be refused.
        if (IsStopped())
            return false;
        parameters.SetValue(indexName.GetString(), index);
        // Each pass runs one level deeper, and PopLocalVariables follows once the level is
        // restored, so local variables of one pass are cleared before the next.
        ++m_Depth;
        std::unique_ptr<IParsedTemplateInstance> instance(body->Instantiate(parameters, *this));
        --m_Depth;
        PopLocalVariables();
        return true;
    };
    // An empty index_list counts as none, and the count applies. Pieces are passed on as text and
    // need not be numbers.
    if (indexList.GetLength() > 0)
    {
        Core::CCharStringTokenizer pieces(indexList, ';');
        for (pieces.First(); !pieces.IsEnd(); pieces.Next())
            if (!replay(pieces.GetToken().GetString()))
                break;
    }
    else
    {
        CCharString index;
        for (int i = 0; i < count; ++i)
        {
            // The sum cannot overflow, as OnRepeatBegin has checked the last index. Start 5 and
            // count 3 give 5, 6 and 7; a zero or negative count gives no pass.
            CoreUtilities::IntToString(start + i, index);
            if (!replay(index.GetString()))
                break;
        }
    }
    return true;
}

// SCRIPT ---------------------------------------------------------------------------------------

bool CSkinParser::OnScript(const IConstNamedAttributes& attributes)
{
    // Only the missing src makes the directive fail; with one, the script is skipped with a
    // warning and the directive succeeds.
    if (attributes.GetValue("src") == nullptr)
    {
        AddMessage(IMessageLog::kError, "SCRIPT: missing mandatory src attribute.");
        return false;
    }
    AddMessage(IMessageLog::kWarning, "SCRIPT: current engine does not supports scripts.");
    return true;
}

} // namespace SkinEngine
} // namespace Zephal
