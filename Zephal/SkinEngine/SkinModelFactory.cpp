// The model factory: construction, the two passes, handler registration, the pre-parse
// handlers and the identifier lists. The MODEL steps are in SkinModelFactoryModel.cpp, the value
// object elements in SkinModelFactoryValues.cpp.

#include "Zephal/SkinEngine/SkinModelFactory.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/Math/FormulaBuilder.h"

#include <cstring>
#include <string>

namespace Zephal
{
namespace SkinEngine
{

using Containers::IConstNamedAttributes;
using Core::IMessageLog;

namespace
{
// Shared by both failing exits of Parse, so a failed pre-parse and a failed parse end in the same
// log line.
const char* const kFatalError = "Fatal error: model parsing failed";

} // namespace

// The log may be null, but parser and model may not: the body registers handlers with the parser
// at once, and without a parent it takes dictionary and filter from the model. The handlers are
// built with this factory's address, so it has to live as long as the parser may call them.
CSkinModelFactory::CSkinModelFactory(CoreUtilities::CMemMessageLog* log, CSkinParser* parser,
                                     ISkinModel* model, ISkinModel* parentModel,
                                     ISkinScriptEngine* scriptEngine)
    : m_Log(log), m_Parser(parser), m_Model(model), m_ParentModel(nullptr),
      m_ScriptEngine(scriptEngine), m_LookupDictionary(nullptr), m_Exposure(nullptr),
      m_PreParsed(false), m_PendingForEach(nullptr), m_PendingCollection(nullptr)
{
    SetParentModel(parentModel);
    RegisterParseHandlers();
}

CSkinModelFactory::~CSkinModelFactory()
{
    Clean();
}

// Chooses whose dictionary and exposure filter are used: the parent's if there is one, else the
// model's own. Both addresses are cached here, so this has to run before PreParse; otherwise the
// declarations go into the filter of the previous choice. Null switches back to the own model.
void CSkinModelFactory::SetParentModel(ISkinModel* parentModel)
{
    m_ParentModel = parentModel;
    ISkinModel* source = parentModel != nullptr ? parentModel : m_Model;
    m_LookupDictionary = &source->GetAllObjects();
    m_Exposure = &source->GetExposure();
}

// Drops the text when there is no log, so callers need not test for one.
void CSkinModelFactory::AddMessage(int32_t type, const char* text)
{
    if (m_Log != nullptr)
    {
        m_Log->AddMessage(type, text, 0);
    }
}

// Called once a formula could not be created; it finds the reason by putting the text through the
// two limit tests. Length is tested first, so a formula that breaks both limits is reported as too
// long, and what passes both is called invalid.
void CSkinModelFactory::AddFormulaError(const char* what, const char* formula)
{
    Core::CCharString message;
    if (Math::IsFormulaTooLong(formula))
    {
        message.Format("Cannot create %s, the formula is longer than %d characters.", what,
                       Core::Limits::kMaxFormulaLength);
    }
    else if (Math::IsFormulaTooDeep(formula))
    {
        message.Format("Cannot create %s, the formula nests deeper than %d levels.", what,
                       Core::Limits::kMaxNesting);
    }
    else
    {
        message.Format("Cannot create %s, invalid formula.", what);
    }
    AddMessage(IMessageLog::kError, message.GetString());
}

// The texts passed in start with ": " because the element name goes in front, as in "PARAM_LINK:
// invalid link, missing to attribute." Without a parser the name is left empty.
void CSkinModelFactory::AddElementMessage(int32_t type, const char* text)
{
    Core::CCharString message(m_Parser != nullptr ? m_Parser->GetCurrentElementName() : "");
    message.Append(text);
    AddMessage(type, message.GetString());
}

// ---------------------------------------------------------------------------------------------
// The two passes.

bool CSkinModelFactory::PreParse(const char* path)
{
    // The constructor has already registered the parse handlers. They have to go first, or
    // OnModelBegin, which has no pre-parse counterpart to take its place, would still be
    // registered during this pass.
    m_Parser->ResetElementHandlers();
    m_Parser->SetRootElementName("MODEL");
    AddMessage(IMessageLog::kInformation, "Pre-Parsing the model...");
    RegisterPreParseHandlers();
    PassDefinesToParser();
    // Remembered for Parse, which does not run a second pre-parse after a successful one; Clean
    // resets it.
    m_PreParsed = m_Parser->Parse(path);
    return m_PreParsed;
}

// Runs the optional pre-parse and then the real pass over the same path. The filter must be filled
// before the second pass starts, since the objects made there are chosen by it. A failed pre-parse
// ends the call before any parse handler is put back.
bool CSkinModelFactory::Parse(const char* path, bool runPreParseFirst)
{
    if (m_PreParsed || !runPreParseFirst)
    {
        // When no pre-parse runs in this call, the "*" pattern makes each identifier count as
        // used, so no object is left out for want of a declaration.
        m_Exposure->DeclareUsed("*");
    }
    else if (!PreParse(path))
    {
        AddMessage(IMessageLog::kError, kFatalError);
        return false;
    }
    AddMessage(IMessageLog::kInformation, "Parsing the model...");
    // Swaps the pre-parse handlers for the creating ones; both sets share most element names, so
    // they cannot be active together.
    m_Parser->ResetElementHandlers();
    m_Parser->SetRootElementName("MODEL");
    RegisterParseHandlers();
    // Handed over again for this pass and before Parse, so that the variables are set when the
    // first element is read.
    PassDefinesToParser();
    if (!m_Parser->Parse(path))
    {
        AddMessage(IMessageLog::kError, kFatalError);
        return false;
    }
    return true;
}

void CSkinModelFactory::PassDefinesToParser()
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        m_Defines.NewNamesIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(
        m_Defines.NewValuesIterator());
    // Names and values are paired by position: both iterators step together and only the names
    // decide the end. This relies on the two running in the same order and over the same number of
    // entries.
    for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next())
    {
        m_Parser->SetVariable(names->Get(), values->Get());
    }
}

// ---------------------------------------------------------------------------------------------
// Registration.

void CSkinModelFactory::RegisterStart(const char* element, StartMember member)
{
    // Ties an element name to a member function of this factory, so that the two tables below need
    // to state only the name and the method.
    m_Parser->RegisterElementStartHandler(element, new StartHandler(this, member));
}

void CSkinModelFactory::RegisterEnd(const char* element, EndMember member)
{
    m_Parser->RegisterElementEndHandler(element, new EndHandler(this, member));
}

// An element that refers to other objects needs an entry here as well as in RegisterParseHandlers.
// Without it the identifiers it names are not declared, and the objects behind them may be
// filtered out of the parse. MODEL has no entry because this pass only collects names. COLLECTION
// and FOREACH start recording in the same way and differ only at their end.
void CSkinModelFactory::RegisterPreParseHandlers()
{
    RegisterStart("PARAM_LINK", &CSkinModelFactory::PreParseSingleLink);
    RegisterStart("PARAM_TO_STRING_LINK", &CSkinModelFactory::PreParseSingleLink);
    RegisterStart("PARAM_MULTI_LINK", &CSkinModelFactory::PreParseMultiLink);
    RegisterStart("PARAM_CONNECTION", &CSkinModelFactory::PreParseConnection);
    RegisterStart("CURVE_LINK", &CSkinModelFactory::PreParseSingleLink);
    RegisterStart("CURVE_MULTI_LINK", &CSkinModelFactory::PreParseMultiLink);
    RegisterStart("STRING_LINK", &CSkinModelFactory::PreParseSingleLink);
    RegisterStart("STRING_MULTI_LINK", &CSkinModelFactory::PreParseMultiLink);
    RegisterStart("PARAM_ANIMATED_LINK", &CSkinModelFactory::PreParseSingleLink);
    RegisterStart("PARAM", &CSkinModelFactory::PreParseValueObject);
    RegisterStart("CURVE", &CSkinModelFactory::PreParseValueObject);
    RegisterStart("STRING", &CSkinModelFactory::PreParseValueObject);
    RegisterStart("FUNCTION_INVOKE_ACTION", &CSkinModelFactory::PreParseFunctionInvokeAction);
    RegisterStart("PARAM_ANIMATOR", &CSkinModelFactory::PreParseParamReference);
    RegisterStart("CURVE_FROM_PARAM_OVER_TIME", &CSkinModelFactory::PreParseParamReference);
    RegisterStart("CURVE_VALUE_PARAM", &CSkinModelFactory::PreParseCurveValueParam);
    RegisterStart("SURFACE_FROM_CURVE_OVER_TIME", &CSkinModelFactory::PreParseCurveReference);
    RegisterStart("SURFACE_VALUE_PARAM", &CSkinModelFactory::PreParseSurfaceValueParam);
    RegisterStart("FORMULA_PARAM", &CSkinModelFactory::PreParseFormulaParam);
    RegisterStart("FORMULA_CURVE", &CSkinModelFactory::PreParseFormulaCurve);
    RegisterStart("FORMULA_SURFACE", &CSkinModelFactory::PreParseFormulaSurface);
    RegisterStart("PERSISTENT_PARAMS", &CSkinModelFactory::PreParseIdLists);
    RegisterStart("PERSISTENT_OBJECTS", &CSkinModelFactory::PreParseIdLists);
    RegisterStart("EXPOSED_OBJECTS", &CSkinModelFactory::PreParseIdLists);
    RegisterStart("COLLECTION", &CSkinModelFactory::PreParseCollectionBegin);
    RegisterEnd("COLLECTION", &CSkinModelFactory::PreParseCollectionEnd);
    RegisterStart("FOREACH", &CSkinModelFactory::PreParseCollectionBegin);
    RegisterEnd("FOREACH", &CSkinModelFactory::PreParseForEachEnd);
}

// Runs from the constructor and again from Parse, after PreParse may have replaced the set. Both
// persistent lists share one handler, which tells them apart by their attributes.
void CSkinModelFactory::RegisterParseHandlers()
{
    RegisterStart("MODEL", &CSkinModelFactory::OnModelBegin);
    RegisterEnd("MODEL", &CSkinModelFactory::OnModelEndHandler);
    RegisterStart("PARAM_LINK", &CSkinModelFactory::CreateParamLink);
    RegisterStart("PARAM_TO_STRING_LINK", &CSkinModelFactory::CreateParamToStringLink);
    RegisterStart("PARAM_MULTI_LINK", &CSkinModelFactory::CreateParamMultiLink);
    RegisterStart("PARAM_CONNECTION", &CSkinModelFactory::CreateParamConnection);
    RegisterStart("CURVE_LINK", &CSkinModelFactory::CreateCurveLink);
    RegisterStart("CURVE_MULTI_LINK", &CSkinModelFactory::CreateCurveMultiLink);
    RegisterStart("STRING_LINK", &CSkinModelFactory::CreateStringLink);
    RegisterStart("STRING_MULTI_LINK", &CSkinModelFactory::CreateStringMultiLink);
    RegisterStart("PARAM_ANIMATED_LINK", &CSkinModelFactory::CreateParamAnimatedLink);
    RegisterStart("PARAM", &CSkinModelFactory::CreateParam);
    RegisterStart("FORMULA_PARAM", &CSkinModelFactory::CreateFormulaParam);
    RegisterStart("PARAM_ANIMATOR", &CSkinModelFactory::CreateParamAnimator);
    RegisterStart("CURVE", &CSkinModelFactory::CreateCurve);
    RegisterStart("FORMULA_CURVE", &CSkinModelFactory::CreateFormulaCurve);
    RegisterStart("CURVE_FROM_PARAM_OVER_TIME", &CSkinModelFactory::CreateCurveFromParamOverTime);
    RegisterStart("CURVE_VALUE_PARAM", &CSkinModelFactory::CreateCurveValueParam);
    RegisterStart("FORMULA_SURFACE", &CSkinModelFactory::CreateFormulaSurface);
    RegisterStart("SURFACE_FROM_CURVE_OVER_TIME",
                  &CSkinModelFactory::CreateSurfaceFromCurveOverTime);
    RegisterStart("SURFACE_VALUE_PARAM", &CSkinModelFactory::CreateSurfaceValueParam);
    RegisterStart("STRING", &CSkinModelFactory::CreateString);
    RegisterStart("FUNCTION_INVOKE_ACTION", &CSkinModelFactory::CreateFunctionInvokeAction);
    RegisterStart("PERSISTENT_PARAMS", &CSkinModelFactory::OnPersistentIds);
    RegisterStart("PERSISTENT_OBJECTS", &CSkinModelFactory::OnPersistentIds);
    RegisterStart("EXPOSED_OBJECTS", &CSkinModelFactory::OnExposedIds);
    RegisterStart("COLLECTION", &CSkinModelFactory::OnCollectionBegin);
    RegisterEnd("COLLECTION", &CSkinModelFactory::OnCollectionEnd);
    RegisterStart("FOREACH", &CSkinModelFactory::OnForEachBegin);
    RegisterEnd("FOREACH", &CSkinModelFactory::OnForEachEnd);
}

// ---------------------------------------------------------------------------------------------
// Declarations and identifier lists.

void CSkinModelFactory::DeclareUsedObject(const IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetValue(name);
    // A missing attribute declares nothing. A value with "*" in it becomes a pattern in the
    // filter.
    if (value != nullptr)
    {
        m_Exposure->DeclareUsed(value);
    }
}

// Takes a list separated by semicolons: "a;b" declares a and b. The null test is needed here
// because SplitList reads its text without one.
void CSkinModelFactory::DeclareUsedIds(const char* text)
{
    if (text == nullptr)
    {
        return;
    }
    for (const std::string& piece : SplitList(text))
    {
        m_Exposure->DeclareUsed(piece.c_str());
    }
}

// The separator goes in only between entries: adding "a" and then "b;c" gives "a;b;c". A null
// identifier is added as empty text, but still gets its separator when the list is not empty.
void CSkinModelFactory::AppendId(Core::CCharString& list, const char* identifier)
{
    if (list.GetLength() > 0)
    {
        list.Append(";");
    }
    list.Append(identifier != nullptr ? identifier : "");
}

// Takes a single identifier or a whole list, since both are joined by the same semicolon;
// DeclareObjectFlags passes the former, OnPersistentIds the latter.
void CSkinModelFactory::AddPersistentId(const char* identifier)
{
    AppendId(m_PersistentIds, identifier);
}

void CSkinModelFactory::AddExposedId(const char* identifier)
{
    AppendId(m_ExposedIds, identifier);
}

// The two flags are independent: an object with both enters both lists.
void CSkinModelFactory::DeclareObjectFlags(const char* identifier,
                                           const IConstNamedAttributes& attributes)
{
    if (Containers::IsAttributeEqual(attributes, "persistent", "true"))
    {
        AddPersistentId(identifier);
    }
    if (Containers::IsAttributeEqual(attributes, "exposed", "true"))
    {
        AddExposedId(identifier);
    }
}

// Forgets the results of a run: identifier lists, commands and the pre-parse mark, so that the
// next Parse can pre-parse again. Defines, registered handlers and the declarations in the
// exposure filter stay as they are.
void CSkinModelFactory::Clean()
{
    m_PersistentIds.Clear();
    m_ExposedIds.Clear();
    m_PreParsed = false;
    m_PreLinkCommands.clear();
    m_CountCommands.clear();
    m_LinkCommands.clear();
}

// Commands keep the order in which they are added. Null is skipped here and in the two methods
// below, so a caller may pass on a failed creation untested and no list holds a null. Pre-link and
// link commands report success as a bool; count commands have no result.
void CSkinModelFactory::AddPreLinkCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
    {
        m_PreLinkCommands.emplace_back(command);
    }
}

void CSkinModelFactory::AddCountCommand(Core::ICommand* command)
{
    if (command != nullptr)
    {
        m_CountCommands.emplace_back(command);
    }
}

void CSkinModelFactory::AddLinkCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
    {
        m_LinkCommands.emplace_back(command);
    }
}

int CSkinModelFactory::ParseParamType(const IConstNamedAttributes& attributes, const char* name)
{
    // The namespace is needed: the plain name would find this member first and call itself without
    // end.
    return SkinEngine::ParseParamType(attributes, name);
}

// Both outputs are set even when the answer is false. Missing and empty attributes count the same,
// hence the tests on the length of the copies rather than on the pointers.
bool CSkinModelFactory::ReadLinkEnds(const IConstNamedAttributes& attributes,
                                     Core::CCharString& from, Core::CCharString& to)
{
    const char* fromText = attributes.GetValue("from");
    const char* toText = attributes.GetValue("to");
    from = fromText != nullptr ? fromText : "";
    to = toText != nullptr ? toText : "";
    if (from.GetLength() > 0 && to.GetLength() > 0)
    {
        return true;
    }
    // Only one message is given: when both ends are missing, the one about "to" wins.
    AddElementMessage(IMessageLog::kError, to.GetLength() == 0
                                               ? ": invalid link, missing to attribute."
                                               : ": invalid link, missing from attribute.");
    return false;
}

// The counterpart of ReadLinkEnds for id1 and id2, with the same treatment of empty text; when
// both are missing, id2 is the one reported.
bool CSkinModelFactory::ReadConnectionEnds(const IConstNamedAttributes& attributes,
                                           Core::CCharString& id1, Core::CCharString& id2)
{
    const char* first = attributes.GetValue("id1");
    const char* second = attributes.GetValue("id2");
    id1 = first != nullptr ? first : "";
    id2 = second != nullptr ? second : "";
    if (id1.GetLength() > 0 && id2.GetLength() > 0)
    {
        return true;
    }
    AddElementMessage(IMessageLog::kError, id2.GetLength() == 0
                                               ? ": invalid connection, missing id2 attribute."
                                               : ": invalid connection, missing id1 attribute.");
    return false;
}

bool CSkinModelFactory::IsPersistentOrExposed(const IConstNamedAttributes& attributes)
{
    return Containers::IsAttributeEqual(attributes, "persistent", "true") ||
           Containers::IsAttributeEqual(attributes, "exposed", "true");
}

// ---------------------------------------------------------------------------------------------
// Pre-parse handlers. They declare what the file uses; a missing link end is reported, but only
// a formula that does not parse makes the pre-parse fail.

bool CSkinModelFactory::PreParseSingleLink(const IConstNamedAttributes& attributes)
{
    // Each end is one identifier here, so "a;b" would be declared as a single name;
    // PreParseMultiLink splits it. With one end missing, the other is not declared either.
    Core::CCharString from, to;
    if (ReadLinkEnds(attributes, from, to))
    {
        m_Exposure->DeclareUsed(from.GetString());
        m_Exposure->DeclareUsed(to.GetString());
    }
    return true;
}

bool CSkinModelFactory::PreParseMultiLink(const IConstNamedAttributes& attributes)
{
    Core::CCharString from, to;
    if (ReadLinkEnds(attributes, from, to))
    {
        DeclareUsedIds(from.GetString());
        DeclareUsedIds(to.GetString());
    }
    return true;
}

bool CSkinModelFactory::PreParseConnection(const IConstNamedAttributes& attributes)
{
    Core::CCharString id1, id2;
    if (ReadConnectionEnds(attributes, id1, id2))
    {
        m_Exposure->DeclareUsed(id1.GetString());
        m_Exposure->DeclareUsed(id2.GetString());
    }
    return true;
}

// Being defined does not make an object used. Its own id is declared only when it is persistent or
// exposed; otherwise another element has to name it. The handlers of derived elements end with
// this call, after declaring what they refer to.
bool CSkinModelFactory::PreParseValueObject(const IConstNamedAttributes& attributes)
{
    if (IsPersistentOrExposed(attributes))
    {
        DeclareUsedObject(attributes, "id");
    }
    return true;
}

// Only the OpenUrl function is looked at, since its arg_url may name an object instead of giving
// the text itself.
bool CSkinModelFactory::PreParseFunctionInvokeAction(const IConstNamedAttributes& attributes)
{
    if (!Containers::IsAttributeEqual(attributes, "function", "OpenUrl"))
    {
        return true;
    }
    const char* url = attributes.GetValue("arg_url");
    if (url == nullptr)
    {
        return true;
    }
    const size_t length = std::strlen(url);
    // Text in single quotes is a literal: 'abc' is left alone, while abc is declared as an
    // identifier. The length test keeps a lone quote from serving as both the opening and the
    // closing one.
    const bool literal = length >= 2 && url[0] == '\'' && url[length - 1] == '\'';
    if (!literal)
    {
        m_Exposure->DeclareUsed(url);
    }
    return true;
}

bool CSkinModelFactory::PreParseParamReference(const IConstNamedAttributes& attributes)
{
    DeclareUsedObject(attributes, "param_id");
    return PreParseValueObject(attributes);
}

bool CSkinModelFactory::PreParseCurveReference(const IConstNamedAttributes& attributes)
{
    DeclareUsedObject(attributes, "curve_id");
    return PreParseValueObject(attributes);
}

// Evaluating a curve at a point needs two objects, the curve and the param that gives x, so both
// have to be declared.
bool CSkinModelFactory::PreParseCurveValueParam(const IConstNamedAttributes& attributes)
{
    DeclareUsedObject(attributes, "curve_id");
    DeclareUsedObject(attributes, "x_param_id");
    return PreParseValueObject(attributes);
}

bool CSkinModelFactory::PreParseSurfaceValueParam(const IConstNamedAttributes& attributes)
{
    DeclareUsedObject(attributes, "surface_id");
    DeclareUsedObject(attributes, "x_param_id");
    DeclareUsedObject(attributes, "y_param_id");
    return PreParseValueObject(attributes);
}

// Walks the three kinds of parameters a formula can name: constants, functions and binary
// functions. One template serves param, curve and surface formulas, whose types differ but which
// offer the same three iterators.
template <class Formula> void CSkinModelFactory::DeclareFormulaIdentifiers(const Formula& formula)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> lists[3] = {
        std::unique_ptr<Containers::IConstValueIterator<const char*>>(
            formula.NewConstantParametersIterator()),
        std::unique_ptr<Containers::IConstValueIterator<const char*>>(
            formula.NewFunctionParametersIterator()),
        std::unique_ptr<Containers::IConstValueIterator<const char*>>(
            formula.NewBinaryFunctionParametersIterator())};
    for (auto& names : lists)
    {
        // A formula may have no iterator for one of the kinds; the other lists are still read.
        if (names == nullptr)
        {
            continue;
        }
        for (names->First(); !names->IsDone(); names->Next())
        {
            m_Exposure->DeclareUsed(names->Get());
        }
    }
}

// Gives one piece more than there are semicolons: "a;b" gives a and b, "a;" gives a and an empty
// piece, and empty text gives one empty piece. Spaces are kept. The text must not be null.
std::vector<std::string> CSkinModelFactory::SplitList(const char* text)
{
    std::vector<std::string> pieces;
    std::string current;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c == ';')
        {
            pieces.push_back(current);
            current.clear();
        }
        else
        {
            current.push_back(*c);
        }
    }
    // No semicolon follows the last piece, so it is added after the loop.
    pieces.push_back(current);
    return pieces;
}

// Folds an empty id into a missing one, so callers have only null to test. The pointer is the one
// the attributes gave, not a copy.
const char* CSkinModelFactory::GetId(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    return id != nullptr && id[0] != '\0' ? id : nullptr;
}

// As GetId, but a missing id is logged: with what = "param" the text is "Cannot create param, id
// field is empty." The caller has to stop on null.
const char* CSkinModelFactory::RequireId(const IConstNamedAttributes& attributes, const char* what)
{
    const char* id = GetId(attributes);
    if (id == nullptr)
    {
        AddMessage(IMessageLog::kError,
                   (std::string("Cannot create ") + what + ", id field is empty.").c_str());
    }
    return id;
}

System::ITimerProvider* CSkinModelFactory::RequireTimer()
{
    // Asked of the own model, even when a parent supplies the dictionary and the filter.
    System::ITimerProvider* timer = m_Model->GetTimerProvider();
    if (timer == nullptr)
    {
        AddElementMessage(IMessageLog::kError, ": the model has no timer.");
    }
    return timer;
}

// Prefix "x_" and name "min" give "x_min"; a null prefix leaves the name alone. The name itself
// must not be null.
std::string CSkinModelFactory::Prefixed(const char* prefix, const char* name)
{
    return std::string(prefix != nullptr ? prefix : "") + name;
}

// The pre-parse always reads formulas with the variable names "x" and "y", whatever the element
// says: a name that the parse will take as a variable is at worst declared for nothing.
bool CSkinModelFactory::PreParseFormulaParam(const IConstNamedAttributes& attributes)
{
    // Without an id the formula is not read at all, so a bad one cannot fail the pre-parse here.
    if ((GetId(attributes) != nullptr))
    {
        std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> formula(
            Math::CreateParametrizedConstantFromFormula(attributes.GetValue("formula")));
        if (formula == nullptr)
        {
            AddFormulaError("param", attributes.GetValue("formula"));
            // False makes the whole pre-parse fail, unlike a missing link end, which is only
            // logged.
            return false;
        }
        DeclareFormulaIdentifiers(*formula);
    }
    return PreParseValueObject(attributes);
}

bool CSkinModelFactory::PreParseFormulaCurve(const IConstNamedAttributes& attributes)
{
    if ((GetId(attributes) != nullptr))
    {
        // With "x" as the variable, the formula "x * gain" declares gain but not x.
        std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> formula(
            Math::CreateParametrizedFunctionFromFormula(attributes.GetValue("formula"), "x"));
        if (formula == nullptr)
        {
            AddFormulaError("curve", attributes.GetValue("formula"));
            return false;
        }
        DeclareFormulaIdentifiers(*formula);
    }
    return PreParseValueObject(attributes);
}

bool CSkinModelFactory::PreParseFormulaSurface(const IConstNamedAttributes& attributes)
{
    if ((GetId(attributes) != nullptr))
    {
        // Both axis names are variables here, so "x * y + gain" declares only gain.
        std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> formula(
            Math::CreateParametrizedBinaryFunctionFromFormula(attributes.GetValue("formula"), "x",
                                                              "y"));
        if (formula == nullptr)
        {
            AddFormulaError("surface", attributes.GetValue("formula"));
            return false;
        }
        DeclareFormulaIdentifiers(*formula);
    }
    return PreParseValueObject(attributes);
}

// Serves three elements and reads both attributes, so identifiers in either are declared. Empty
// lists are skipped because SplitList would turn them into one empty identifier.
bool CSkinModelFactory::PreParseIdLists(const IConstNamedAttributes& attributes)
{
    const char* objects = attributes.GetValue("object_ids");
    const char* params = attributes.GetValue("param_ids");
    if (objects != nullptr && objects[0] != '\0')
    {
        DeclareUsedIds(objects);
    }
    if (params != nullptr && params[0] != '\0')
    {
        DeclareUsedIds(params);
    }
    return true;
}

// Keeps a copy of the attributes, since they are needed again at the end of the element. The
// factory owns the copy and the parser gets only its address, by which ReplayRecordedContent finds
// it again.
bool CSkinModelFactory::PreParseCollectionBegin(const IConstNamedAttributes& attributes)
{
    Containers::CNamedAttributes* copy = new Containers::CNamedAttributes();
    copy->CopyFrom(attributes);
    m_RecordingAttributes.emplace_back(copy);
    m_Parser->StartContentRecording(copy);
    return true;
}

bool CSkinModelFactory::PreParseCollectionEnd()
{
    return ReplayRecordedContent(false);
}

bool CSkinModelFactory::PreParseForEachEnd()
{
    return ReplayRecordedContent(true);
}

// Replays the content once with a wildcard in place of the items, as their number is not known in
// this pass. A COLLECTION with id "voices" and no item_name sets item_id to "voices[*]"; a name
// built from it, such as "voices[*].gain", reaches the filter as a pattern that matches
// "voices[12].gain".
bool CSkinModelFactory::ReplayRecordedContent(bool forEach)
{
    const IConstNamedAttributes* recorded = nullptr;
    std::unique_ptr<IParsedTemplate> content(m_Parser->EndContentRecording(&recorded));
    // Take back the copy handed to the parser (kept here so that a parse stopped inside the
    // element does not leak it).
    std::unique_ptr<Containers::CNamedAttributes> copy;
    for (auto it = m_RecordingAttributes.begin(); it != m_RecordingAttributes.end(); ++it)
    {
        // Found by address, not by content, because several elements may carry equal attributes.
        if (it->get() == recorded)
        {
            copy = std::move(*it);
            m_RecordingAttributes.erase(it);
            break;
        }
    }
    // Nothing to replay is not an error, so the pre-parse goes on.
    if (content == nullptr || copy == nullptr)
    {
        return true;
    }
    const char* itemName = copy->GetValue("item_name");
    const std::string itemVariable = itemName != nullptr ? itemName : "item_id";
    const char* id = copy->GetValue("id");
    Containers::CNamedAttributes variables;
    variables.SetValue(itemVariable.c_str(),
                       (std::string(id != nullptr ? id : "") + "[*]").c_str());
    if (forEach)
    {
        const char* collections = copy->GetValue("collection_id");
        if (collections != nullptr)
        {
            for (const std::string& piece : SplitList(collections))
            {
                // A FOREACH may run over several collections, each with its own variable:
                // collection_id "voices;fx" and item_name "it" set voices_it to "voices[*]" and
                // fx_it to "fx[*]".
                variables.SetValue((piece + "_" + itemVariable).c_str(), (piece + "[*]").c_str());
            }
        }
    }
    // Released only now, because itemName, id and collections were read from it; the variables
    // hold what the replay needs.
    copy.reset();
    std::unique_ptr<IParsedTemplateInstance> suspended(content->Instantiate(variables, *m_Parser));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parse handlers of the identifier lists.

bool CSkinModelFactory::OnPersistentIds(const IConstNamedAttributes& attributes)
{
    const char* params = attributes.GetValue("param_ids");
    // object_ids is read only when param_ids is missing altogether; an empty param_ids still takes
    // precedence, and then nothing is added.
    const char* list = params != nullptr ? params : attributes.GetValue("object_ids");
    if (list != nullptr && list[0] != '\0')
    {
        AddPersistentId(list);
    }
    return true;
}

// Only object_ids counts here. The list is appended whole, without splitting, because the stored
// list uses the same separator.
bool CSkinModelFactory::OnExposedIds(const IConstNamedAttributes& attributes)
{
    const char* list = attributes.GetValue("object_ids");
    if (list != nullptr && list[0] != '\0')
    {
        AddExposedId(list);
    }
    return true;
}

} // namespace SkinEngine
} // namespace Zephal
