/*
 * Reads an XML skin file with Xerces and turns its tags into calls of registered start and end
 * commands, resolving variables, definitions, templates and recordings on the way. Parse resets
 * the state, ParseFile pulls one file token by token, and the nested reader passes tags to
 * OnReaderStart and OnReaderEnd, while replayed elements come in through OnElementStart and
 * OnElementEnd. Both ways meet in DispatchStart, which picks a route for the element and pushes it
 * on m_OpenElements, and in DispatchEnd, which pops the entry and undoes that route. Starts and
 * ends must therefore come in pairs, even for refused elements. Limits and the build budget are
 * checked before work is done, and a fatal limit stops the read.
 */
#include "Zephal/SkinEngine/SkinParser.h"

#include "Platform/System/RegularFile.h"
#include "Zephal/Core/DeferredDestruction.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/SkinEngine/XMLNamedAttributes.h"
#include "Zephal/SkinEngine/XercesText.h"
#include "Zephal/System/FilePath.h"

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>
#include <map>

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
// Xerces reads a skin file through a descriptor opened beforehand: only a regular file is read,
// and the open never blocks (a FIFO, a device or a folder is refused before Xerces sees it).
class CDescriptorInputStream : public xercesc::BinInputStream
{
public:
    // Takes over the descriptor: the destructor closes it, so the code that hands it in must give
    // up its own copy.
    explicit CDescriptorInputStream(int fd) : m_Fd(fd), m_Position(0) {}
    ~CDescriptorInputStream() override { ::close(m_Fd); }
    XMLFilePos curPos() const override { return m_Position; }
    // Zero means end of input to Xerces, and a failed read ends the input in the same way. A short
    // read is fine: Xerces asks again until it gets zero.
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        ssize_t n;
        // A signal can interrupt the read before a byte has arrived. Without the retry, that would
        // look like the end of the file.
        do
            n = ::read(m_Fd, toFill, maxToRead);
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return 0;
        m_Position += static_cast<XMLFilePos>(n);
        return static_cast<XMLSize_t>(n);
    }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    int m_Fd;
    XMLFilePos m_Position;
};

// Owns the descriptor until Xerces makes its one stream over it.
class CDescriptorInputSource : public xercesc::InputSource
{
public:
    CDescriptorInputSource(const XMLCh* systemId, int fd) : InputSource(systemId), m_Fd(fd) {}
    ~CDescriptorInputSource() override
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    // Hands the descriptor to the stream, so a second call finds -1 and returns null. The stream
    // is made before m_Fd is cleared: if the allocation throws, this source still owns the
    // descriptor and closes it.
    xercesc::BinInputStream* makeStream() const override
    {
        if (m_Fd < 0)
            return nullptr;
        xercesc::BinInputStream* stream = new CDescriptorInputStream(m_Fd);
        m_Fd = -1;
        return stream;
    }

private:
    // Mutable because makeStream is const in the Xerces interface, yet has to give the descriptor
    // away. -1 means it has been given away.
    mutable int m_Fd;
};

// The C locale, made once for the whole process; threads switch to it for a parse.
locale_t CLocale()
{
    // Initialisation of a local static is thread-safe in C++, so parses starting at once on
    // several threads share one locale. It is not freed, as threads may still be using it.
    static const locale_t s_Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return s_Locale;
}

// Counts a start in progress for as long as it runs.
class CCounterGuard
{
public:
    // Holds a reference, so the counter must outlive the guard. The destructor lowers it on every
    // way out, early returns and exceptions included.
    explicit CCounterGuard(int& counter) : m_Counter(counter) { ++m_Counter; }
    ~CCounterGuard() { --m_Counter; }
    CCounterGuard(const CCounterGuard&) = delete;
    CCounterGuard& operator=(const CCounterGuard&) = delete;

private:
    int& m_Counter;
};

// A value from a file as a message quotes it: a line's worth at most.
CCharString Quoted(const char* value)
{
    CCharString text;
    AppendQuotedValue(text, value);
    return text;
}

CCharString Joined(const char* a, const char* b, const char* c = nullptr)
{
    CCharString text(a);
    text.Append(b);
    text.Append(c);
    return text;
}

// System id given to the empty source that stands in for an external entity.
const XMLCh kEmptyEntityId[] = u"empty-entity";

// Names of the directives: elements the parser handles itself, which make no object.
bool IsDirective(const char* name)
{
    // The comparison is exact, case included, so "include" is not a directive. DispatchStart uses
    // this list to keep directives from being charged as objects.
    static const char* const s_Names[] = {"INCLUDE",  "INCLUDE_ONCE", "DEFINE",
                                          "UNDEFINE", "TEMPLATE",     "VARIABLE",
                                          "REPEAT",   "SCRIPT",       "LOCAL_VARIABLE"};
    for (const char* directive : s_Names)
        if (std::strcmp(name, directive) == 0)
            return true;
    return false;
}

// "xmlns" and "xmlns:<prefix>": namespace declarations, which a reader without namespaces
// reports as attributes.
bool IsNamespaceDeclaration(const XMLCh* name)
{
    // The loop leaves at the first difference, the terminator of a short name included, so it does
    // not read past the end. "xmlns" and "xmlns:a" match; "xmlnsfoo" has 'f' at index 5 and stays
    // an ordinary attribute.
    static const XMLCh s_Xmlns[] = u"xmlns";
    for (int i = 0; i < 5; ++i)
        if (name[i] != s_Xmlns[i])
            return false;
    return name[5] == 0 || name[5] == u':';
}

// The internal general entities of a document (name: replacement text as declared, other
// entities' references unexpanded) and what each expands to: its text and nesting, computed
// once the DTD is read.
class CEntityTable
{
public:
    void Declare(const XMLCh* name, const XMLCh* value)
    {
        if (name == nullptr || name[0] == u'%') // parameter entities expand in the DTD only
            return;
        // emplace keeps the entry that is already there, which follows the XML rule that the first
        // declaration of an entity is the binding one. A null value is stored as empty text.
        m_Entities.emplace(std::u16string(reinterpret_cast<const char16_t*>(name)),
                           SEntity{std::u16string(
                               value != nullptr ? reinterpret_cast<const char16_t*>(value) : u"")});
    }
    // False when an entity expands to more text, or nests deeper, than the limits allow (or
    // refers to itself).
    bool Check()
    {
        // Each entity is measured as if the document used it directly, at level 1. Sizes are kept
        // in the entries, so text shared by many entities is scanned once and the check stays
        // quick even when the expansion would be huge.
        for (auto& entry : m_Entities)
            if (!Measure(entry.second, 1))
                return false;
        return true;
    }

private:
    struct SEntity
    {
        std::u16string value;
        int64_t size = -1; // -1: not measured yet
        // 1 for text that refers to no declared entity, otherwise one more than the deepest entity
        // it refers to.
        int depth = 0;
        // Set while the entity's own text is being scanned, so that meeting it again reveals a
        // cycle.
        bool measuring = false;
    };

    // Computes the expanded size without building the text. With b = "12" and a = "x&b;y", a gets
    // size 1 + 2 + 1 = 4 and depth 2. The level is how deep the current use lies below the entity
    // that Check started from.
    bool Measure(SEntity& entity, int level)
    {
        // A measured entity can still be too deep for this use: depth 3 met at level 2 reaches
        // level 3 + 2 - 1 = 4, and that is what the limit is compared with.
        if (entity.size >= 0)
            return entity.size <= Core::Limits::kMaxXmlEntityBytes &&
                   entity.depth + level - 1 <= Core::Limits::kMaxXmlEntityDepth;
        // The first test catches an entity that leads back to itself, directly or through others.
        // The second also bounds the recursion of this function.
        if (entity.measuring || level > Core::Limits::kMaxXmlEntityDepth)
            return false;
        entity.measuring = true;
        int64_t size = 0;
        int depth = 1;
        const std::u16string& text = entity.value;
        for (size_t i = 0; i < text.size(); ++i)
        {
            // A character reference such as "&#65;" is not looked up: its characters are counted
            // as written, here 5 for one resulting character, so the size errs on the high side.
            if (text[i] == u'&' && i + 1 < text.size() && text[i + 1] != u'#')
            {
                // An '&' with no ';' after it names no entity and is counted as a plain character
                // below.
                const size_t end = text.find(u';', i + 1);
                if (end != std::u16string::npos)
                {
                    auto found = m_Entities.find(text.substr(i + 1, end - i - 1));
                    if (found != m_Entities.end())
                    {
                        if (!Measure(found->second, level + 1))
                        {
                            entity.measuring = false;
                            return false;
                        }
                        size += found->second.size;
                        depth = std::max(depth, found->second.depth + 1);
                    }
                    else
                    {
                        size += 1; // a predefined entity, or one the library refuses
                    }
                    // Moves to the ';', and the loop's increment then steps past it, so the name
                    // inside the reference is not counted as text.
                    i = end;
                    // Leaving at the first excess keeps the sum small: it is at most the limit
                    // plus one entity that is itself within the limit, so it cannot overflow. The
                    // excessive size is still stored, and later uses fail by it.
                    if (size > Core::Limits::kMaxXmlEntityBytes)
                        break;
                    continue;
                }
            }
            ++size;
        }
        entity.measuring = false;
        entity.size = size;
        entity.depth = depth;
        return size <= Core::Limits::kMaxXmlEntityBytes &&
               depth + level - 1 <= Core::Limits::kMaxXmlEntityDepth;
    }

    std::map<std::u16string, SEntity> m_Entities;
};
} // namespace

// The reader side of a file: receives the XML library's SAX callbacks for one file and passes
// them to the parser. Every external entity, the external DTD subset included, resolves to an
// empty text: nothing is ever fetched.
class CSkinParser::CReader : public xercesc::DefaultHandler
{
public:
    explicit CReader(CSkinParser& parser) : m_Parser(parser) {}

    // Text between tags is dropped; the parser works on elements and their attributes alone.
    void characters(const XMLCh* const, const XMLSize_t) override {}
    void resetDocument() override {}
    void resetErrors() override {}
    void setDocumentLocator(const xercesc::Locator* const locator) override { m_Locator = locator; }

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const xercesc::Attributes& attributes) override
    {
        // Does nothing if endDTD has already run the check. Without a DTD the table is empty and
        // passes.
        CheckEntities();
        // The name is passed as a copy: an included file read by this element changes the
        // parser's current element name while the element is still being dispatched.
        const CCharString name = XercesText::ToUtf8(qname);
        m_Parser.m_CurrentElementName = name;
        CXMLNamedAttributes table;
        const XMLSize_t count = attributes.getLength();
        // Counts the values in UTF-16 units as read from the file, before variables are expanded.
        // OnReaderStart charges this sum to the budget; namespace declarations are left out
        // because they go no further.
        int64_t bytes = 0;
        for (XMLSize_t i = 0; i < count; ++i)
        {
            if (IsNamespaceDeclaration(attributes.getQName(i)))
                continue;
            const XMLCh* value = attributes.getValue(i);
            bytes += static_cast<int64_t>(xercesc::XMLString::stringLen(value));
            table.SetValue(attributes.getQName(i), value);
        }
        m_Parser.OnReaderStart(name.GetString(), table, bytes);
    }

    void internalEntityDecl(const XMLCh* const name, const XMLCh* const value) override
    {
        m_Entities.Declare(name, value);
    }
    // The entities are measured once the DTD is read, before any of them is used.
    void endDTD() override { CheckEntities(); }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        m_Parser.OnReaderEnd();
    }

    void warning(const xercesc::SAXParseException& exception) override
    {
        // A warning leaves m_Success alone, unlike the two kinds of error below, so a file with
        // warnings can still parse successfully.
        Report(exception, "%d: ", IMessageLog::kWarning);
    }
    void error(const xercesc::SAXParseException& exception) override
    {
        Report(exception, "line %d: ", IMessageLog::kError);
        m_Parser.m_Success = false;
    }
    void fatalError(const xercesc::SAXParseException& exception) override
    {
        // This override does not throw, so it is m_Success that makes ParseFile return false after
        // the library has ended the read.
        Report(exception, "Fatal error line %d: ", IMessageLog::kError);
        m_Parser.m_Success = false;
    }

    xercesc::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
    {
        static const XMLByte s_Nothing[1] = {0};
        // Xerces takes ownership of the returned source. The last argument keeps it from freeing
        // the buffer, which is static, and the length of 0 means the byte is not read.
        return new xercesc::MemBufInputSource(s_Nothing, 0, kEmptyEntityId, false);
    }

    int GetLineNumber() const
    {
        // Zero stands for "no line known"; the parser's own GetLineNumber then falls back to
        // m_OriginLine.
        if (m_Locator == nullptr)
            return 0;
        const XMLFileLoc line = m_Locator->getLineNumber();
        // The library counts lines in a wider type. The clamp keeps the conversion to int from
        // overflowing.
        return line > static_cast<XMLFileLoc>(INT_MAX) ? INT_MAX : static_cast<int>(line);
    }

private:
    void CheckEntities()
    {
        if (m_EntitiesChecked)
            return;
        // Set before the check, so the entities are measured, and a refusal is reported, once per
        // file.
        m_EntitiesChecked = true;
        if (!m_Entities.Check())
            m_Parser.StopAtLimit(kLimitEntity, "entity expansion",
                                 Core::Limits::kMaxXmlEntityBytes);
    }

    void Report(const xercesc::SAXParseException& exception, const char* format, int32_t type)
    {
        const XMLFileLoc line = exception.getLineNumber();
        CCharString text;
        text.Reserve(50);
        text.Format(format,
                    line > static_cast<XMLFileLoc>(INT_MAX) ? INT_MAX : static_cast<int>(line));
        text.AppendString(XercesText::ToUtf8(exception.getMessage()));
        System::CFilePath file(m_Parser.m_CurrentFile.GetString());
        file.MakeRelativeTo(m_Parser.m_RootFolder.GetString());
        text.Append(" (");
        text.Append(file.GetString());
        text.Append(")");
        m_Parser.AddMessage(type, text.GetString());
    }

    CSkinParser& m_Parser;
    const xercesc::Locator* m_Locator = nullptr; // the library's, valid while the file is read
    CEntityTable m_Entities;
    bool m_EntitiesChecked = false;
};

// Construction ---------------------------------------------------------------------------------

CSkinParser::CSkinParser(IMessageLog* log)
    : m_PublicState(this), m_Log(log), m_Definitions(log),
      m_TemplateRecorder("TEMPLATE", "TEMPLATE_INNER_CONTENT", log),
      m_RepeatRecorder("REPEAT", nullptr, log), m_Budget(std::make_shared<CBuildBudget>())
{
    // Puts the directives in place at once, so the caller need only add its own elements.
    ResetElementHandlers();
}

void CSkinParser::SetBudget(std::shared_ptr<CBuildBudget> budget)
{
    // Tested before the move below empties the pointer. A budget handed in stays in use for later
    // parses; passing null goes back to a fresh budget for each Parse.
    m_BudgetHandedIn = budget != nullptr;
    m_Budget = m_BudgetHandedIn ? std::move(budget) : std::make_shared<CBuildBudget>();
}

CSkinParser::~CSkinParser()
{
    // Suspended replays go before the templates they walk.
    m_OpenElements.clear();
    m_FileExists.clear();
    ClearElementHandlers();
    m_ContentRecorder.reset();
}

// Takes ownership of the command in every case: it is deleted here when the name is null, and a
// second registration of a name replaces and deletes the first. The command must not be null,
// since DispatchStart runs the entry it finds. A registered name is also reserved: DEFINE refuses
// it.
bool CSkinParser::RegisterElementStartHandler(const char* name, StartCommand* command)
{
    if (name == nullptr)
    {
        delete command;
        return false;
    }
    m_StartHandlers[name].reset(command);
    return true;
}

// Ownership works as for start commands. An end command is optional: DispatchEnd takes a name
// without one as a success.
bool CSkinParser::RegisterElementEndHandler(const char* name, EndCommand* command)
{
    if (name == nullptr)
    {
        delete command;
        return false;
    }
    m_EndHandlers[name].reset(command);
    return true;
}

// This removes the directives too, so INCLUDE or DEFINE would then be reported as unknown tags.
// ResetElementHandlers brings them back.
void CSkinParser::ClearElementHandlers()
{
    m_StartHandlers.clear();
    m_EndHandlers.clear();
}

void CSkinParser::ResetElementHandlers()
{
    ClearElementHandlers();
    RegisterDirectives();
}

void CSkinParser::SetRootElementName(const char* name)
{
    // While this name is empty, DispatchStart makes no check of the root element.
    m_RootElementName = name;
}

void CSkinParser::SetVariable(const char* name, const char* value)
{
    // Variables have to be set before each Parse: BeginParse keeps them, but EndParse clears them.
    m_Variables.SetValue(name, value);
}

void CSkinParser::ClearStringTable()
{
    // The answers of FileExists outlive a parse, so a file created or deleted since then is
    // noticed only after this call.
    m_FileExists.clear();
}

CCharString CSkinParser::UnreadableLine(const char* path, int openError)
{
    // Zero means that no open was tried because no regular file was found. Other values are errno
    // codes and become text, so a permission problem is not mistaken for a missing file.
    if (openError != 0)
    {
        const std::string reason =
            std::string(": cannot be opened (") + std::strerror(openError) + ")";
        return Joined(Quoted(path).GetString(), reason.c_str());
    }
    return Joined(Quoted(path).GetString(), ": file does not exist");
}

// Opens the file for real instead of asking the cache of FileExists, so the answer reflects the
// present state and covers permissions. On success, why is left empty.
bool CSkinParser::CanReadFile(const char* path, CCharString& why)
{
    why.Clear();
    const bool exists =
        path != nullptr && path[0] != '\0' && ::Platform::System::IsRegularFile(path);
    const int fd = exists ? ::Platform::System::OpenRegularFile(path) : -1;
    if (fd >= 0)
    {
        ::close(fd);
        return true;
    }
    // errno still belongs to the failed open here, since no other call has come in between.
    why = UnreadableLine(path != nullptr ? path : "", exists ? errno : 0);
    return false;
}

bool CSkinParser::FileExists(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    // Both answers are cached, "missing" included, so a file included many times costs one look at
    // the disk.
    auto found = m_FileExists.find(path);
    if (found != m_FileExists.end())
        return found->second;
    // Only a regular file counts: a FIFO, a device or a folder would block or mislead the read.
    const bool exists = ::Platform::System::IsRegularFile(path);
    m_FileExists.emplace(path, exists);
    return exists;
}

void CSkinParser::AddMessage(int32_t type, const char* text)
{
    if (m_Log != nullptr)
        m_Log->AddMessage(type, text, 0);
}

int CSkinParser::GetLineNumber() const
{
    // With no file being read, as in a parser that replays recorded content, the line is the one
    // DeSerialize restored.
    const int line = m_Reader != nullptr ? m_Reader->GetLineNumber() : 0;
    return line > 0 ? line : m_OriginLine;
}

// Refuses one element while the parse goes on, unlike StopAtLimit. Each limit has a bit in
// m_LimitsReported, cleared by BeginParse, so a limit hit by 500 elements is logged once per
// parse. It returns false so that callers can return its result directly.
bool CSkinParser::RefuseLimit(ELimit limit, const char* what, int64_t bound)
{
    if ((m_LimitsReported & limit) == 0)
    {
        m_LimitsReported |= limit;
        CCharString text;
        text.Format("Line %d: %s exceeds %lld", GetLineNumber(), what,
                    static_cast<long long>(bound));
        AddMessage(IMessageLog::kError, text.GetString());
    }
    return false;
}

bool CSkinParser::StopAtLimit(ELimit limit, const char* what, int64_t bound)
{
    // Set before the report and whether or not the limit was reported earlier. The loop in
    // ParseFile sees it and reads no further tokens.
    m_Stopped = true;
    return RefuseLimit(limit, what, bound);
}

bool CSkinParser::Spend(CBuildBudget::EKind kind, int64_t amount)
{
    return m_Budget->Spend(kind, amount, GetLineNumber(), m_Log);
}

bool CSkinParser::SpendWidget()
{
    // The budget is asked first, so m_WidgetsMade counts just the widgets that were paid for.
    if (!Spend(CBuildBudget::kWidgets, 1))
        return false;
    ++m_WidgetsMade;
    return true;
}

// Parse ----------------------------------------------------------------------------------------

bool CSkinParser::Parse(const char* path)
{
    // Items a link of the file removes while it loads go once the whole load has returned.
    const Core::CDeferredDestruction::CScope deferred;
    bool result = false;
    // A parse is one build, or part of the build that handed its budget in.
    if (!m_BudgetHandedIn)
        m_Budget = std::make_shared<CBuildBudget>();
    // Has to come after the budget is chosen, as the scope works on that object until Parse
    // returns.
    const CBuildBudget::CScope build(m_Budget.get(), m_Log);
    if (BeginParse())
    {
        System::CFilePath normalized(path);
        normalized.Normalize();
        const CCharString text(normalized.GetString());
        // The root folder is what stands before the last slash: for "skins/main.xml" the slash is
        // at index 5 and the folder is "skins". Messages name files relative to it.
        const int slash = text.ReverseFindChar('/');
        m_RootFolder.Clear();
        if (slash > 0)
            m_RootFolder.AssignLeft(text, slash);
        else if (slash == 0)
            m_RootFolder = "";
        result = ParseFile(path);
    }
    // Runs even when BeginParse has failed, because the thread's locale has been switched by then
    // and must be put back.
    EndParse();
    return result;
}

// Clears what an earlier parse may have left, so that each parse starts alike. Variables are left
// alone, because callers set them before Parse.
bool CSkinParser::BeginParse()
{
    const bool ready = XercesText::EnsureInitialised();
    if (!ready)
        AddMessage(IMessageLog::kError, "Unknown internal error");
    m_OpenElements.clear();
    m_LocalVariables.clear();
    m_ContentRecorder.reset();
    m_ContentAttributes = nullptr;
    m_RecordingDepth = 0;
    m_RepeatRecorder.Reset();
    ResetRepeatSettings();
    m_RepeatRecording = false;
    m_IncludedOnce.clear();
    m_RootSeen = false;
    m_DefineMode = false;
    m_UndefineMode = false;
    m_TemplateRecording = false;
    m_Depth = 0;
    m_Success = true;
    m_FileDepth = 0;
    m_IncludedFiles = 0;
    m_FileNesting = 0;
    m_StartsInProgress = 0;
    m_LimitsReported = 0;
    m_Stopped = false;
    // Numbers of this thread read with a point while the parse runs; other threads keep theirs.
    m_SavedLocale = uselocale(CLocale());
    return ready;
}

void CSkinParser::EndParse()
{
    // Suspended replays go before the templates they walk.
    m_OpenElements.clear();
    // Open elements point at these strings, so the stack above has to be emptied first.
    m_ElementNames.clear();
    m_LocalVariables.clear();
    m_ContentRecorder.reset();
    m_ContentAttributes = nullptr;
    m_RecordingDepth = 0;
    m_Definitions.Clear();
    m_TemplateRecorder.Reset();
    m_RepeatRecorder.Reset();
    ResetRepeatSettings();
    m_RepeatRecording = false;
    // Both the variables of the caller and those the skin defined go, so nothing carries over into
    // the next parse.
    m_Variables.Clear();
    m_IncludedOnce.clear();
    m_RootSeen = false;
    m_DefineMode = false;
    m_UndefineMode = false;
    m_TemplateRecording = false;
    m_RootFolder.Clear();
    m_Depth = 0;
    // Passing a null locale to uselocale would merely query the current one, so there is something
    // to restore only when a value was saved.
    if (m_SavedLocale != static_cast<locale_t>(0))
        uselocale(m_SavedLocale);
    m_SavedLocale = static_cast<locale_t>(0);
}

void CSkinParser::ResetRepeatSettings()
{
    m_RepeatCount = 0;
    m_RepeatStart = 0;
    m_RepeatIndexList.Clear();
    m_RepeatIndexName.Clear();
}

bool CSkinParser::ParseFile(const char* path)
{
    // An element's start command can include another file while this one is still being read, so
    // this function can run inside itself. The outer file's name and reader are put back at the
    // end, or later messages would name the wrong file and line.
    const CCharString savedFile(m_CurrentFile);
    CReader* const savedReader = m_Reader;
    System::CFilePath normalized(path);
    normalized.Normalize();
    m_CurrentFile = normalized.GetString();

    bool result = false;
    const bool exists = FileExists(path);
    int fd = exists ? ::Platform::System::OpenRegularFile(path) : -1;
    // A file that is there and cannot be opened says why (no descriptor left, no memory, no
    // permission): it is not missing, and reinstalling would not bring it.
    const int openError = fd < 0 && exists ? errno : 0;
    // Closes the descriptor unless the input source took it.
    struct SDescriptor
    {
        // A reference, so setting the outer fd to -1 disarms the destructor. Until then, an
        // exception thrown while the reader is being set up still closes the file.
        int& fd;
        ~SDescriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } descriptor{fd};
    if (fd < 0)
        AddMessage(IMessageLog::kError, UnreadableLine(path, openError).GetString());
    else
    {
        // These three values record where the including file stood. The clean-up after the read
        // goes back to exactly this point.
        const size_t openBefore = m_OpenElements.size();
        const int nestingBefore = m_FileNesting;
        const bool recordingBefore = m_ContentRecorder != nullptr;
        ++m_FileDepth;
        // Declared outside the try block, so it outlives the Xerces reader that holds pointers to
        // it.
        CReader reader(*this);
        m_Reader = &reader;
        try
        {
            // Declared before the Xerces reader, which keeps a pointer to it and is destroyed
            // first. This limit bounds the number of expansions, while CEntityTable bounds their
            // size and nesting.
            xercesc::SecurityManager security;
            security.setEntityExpansionLimit(Core::Limits::kMaxXmlEntityExpansions);
            std::unique_ptr<xercesc::SAX2XMLReader> xml(xercesc::XMLReaderFactory::createXMLReader(
                xercesc::XMLPlatformUtils::fgMemoryManager, nullptr));
            xml->setContentHandler(&reader);
            xml->setErrorHandler(&reader);
            xml->setEntityResolver(&reader);
            xml->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
            xml->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
            // Skins carry no schemas: a schema location is an ordinary attribute, never fetched.
            xml->setFeature(xercesc::XMLUni::fgXercesSchema, false);
            xml->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
            // Names are read as written: the library's namespace look-up costs time in
            // proportion to the nesting on every tag, and skins use no namespaces.
            xml->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, false);
            // With namespaces off, the local name passed to startElement is of no use, which is
            // why the reader takes the qualified name.
            xml->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpacePrefixes, false);
            xml->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &security);
            // These two handlers deliver internalEntityDecl and endDTD. Without them the entity
            // table would stay empty and its check would pass for each document.
            xml->setDeclarationHandler(&reader);
            xml->setLexicalHandler(&reader);
            // The path serves just as the system id; the bytes come from the descriptor.
            const xercesc::TranscodeFromStr utf16(
                reinterpret_cast<const XMLByte*>(path),
                static_cast<XMLSize_t>(CCharString::TextLength(path)), "UTF-8");
            const CDescriptorInputSource source(utf16.str(), fd);
            // The input source owns the descriptor from here on. Keeping the value would close it
            // twice.
            fd = -1;
            // Read token by token, so that a fatal limit stops the read at once.
            xercesc::XMLPScanToken token;
            // parseFirst reads the prolog, DTD included, so a refused entity stops the loop before
            // the root element is read.
            bool more = xml->parseFirst(source, token);
            while (more && !IsStopped())
                more = xml->parseNext(token);
            // True here means that a limit ended the loop in the middle of the document. The
            // library needs the reset to let go of a scan that has not finished.
            if (more)
                xml->parseReset(token);
            // m_Success covers the whole parse, not this file alone, so an earlier error in an
            // including file makes this false as well.
            result = m_Success && !IsStopped();
        }
        catch (const xercesc::OutOfMemoryException&)
        {
            AddMessage(IMessageLog::kError, "Out of memory");
        }
        catch (...)
        {
            // Exceptions end here, so the clean-up below still runs and the including file finds
            // its state restored. The result stays false.
            AddMessage(IMessageLog::kError, "Internal error");
        }
        // A file whose read stopped early leaves its elements open: close them here, so that
        // the including file goes on with its own elements.
        DiscardOpenElements(openBefore);
        // The end tags that would have lowered the count did not come if the read was cut short.
        m_FileNesting = nestingBefore;
        // A content recording begun in this file and left open is dropped, while one begun by an
        // including file goes on.
        if (!recordingBefore && m_ContentRecorder != nullptr)
        {
            m_ContentRecorder.reset();
            m_ContentAttributes = nullptr;
            m_RecordingDepth = 0;
        }
        --m_FileDepth;
        m_Reader = savedReader;
    }
    m_CurrentFile = savedFile;
    return result;
}

// Unwinds the stack from the top down to count entries, lowering the same counters as DispatchEnd
// but running no end command, since the elements were not completed.
void CSkinParser::DiscardOpenElements(size_t count)
{
    while (m_OpenElements.size() > count)
    {
        COpenElement element = std::move(m_OpenElements.back());
        m_OpenElements.pop_back();
        switch (element.route)
        {
        case ERoute::kHandler:
            --m_Depth;
            // The modes a directive left set would swallow the rest of the including file.
            if (*element.name == "DEFINE")
                m_DefineMode = false;
            else if (*element.name == "UNDEFINE")
                m_UndefineMode = false;
            else if (*element.name == "TEMPLATE" && m_TemplateRecording)
            {
                m_TemplateRecorder.AbandonTemplate();
                m_TemplateRecording = false;
            }
            else if (*element.name == "REPEAT" && m_RepeatRecording)
            {
                m_RepeatRecorder.Reset();
                ResetRepeatSettings();
                m_RepeatRecording = false;
            }
            break;
        case ERoute::kDefinitionChild:
        case ERoute::kUndefineChild:
            --m_Depth;
            break;
        case ERoute::kContentRecorded:
            --m_RecordingDepth;
            break;
        default:
            break; // a suspended replay is deleted with the entry
        }
    }
    // Comes last, when m_Depth is down to its former value, so that locals of the discarded
    // elements go and those of the including file stay.
    PopLocalVariables();
}

// Dispatch -------------------------------------------------------------------------------------

void CSkinParser::OnReaderStart(const char* name, const IConstNamedAttributes& attributes,
                                int64_t bytes)
{
    // Raised before the checks, as OnReaderEnd lowers it for refused elements too. Leaving early
    // without FinishStart would likewise make the end tag pop the entry of another element.
    ++m_FileNesting;
    if (IsStopped())
    {
        FinishStart(ERoute::kRefused, name, nullptr, false);
        return;
    }
    if (m_FileNesting > Core::Limits::kMaxNesting)
    {
        StopAtLimit(kLimitFileNesting, "element nesting", Core::Limits::kMaxNesting);
        FinishStart(ERoute::kRefused, name, nullptr, false);
        return;
    }
    if (!Spend(CBuildBudget::kExpandedBytes, bytes))
    {
        FinishStart(ERoute::kRefused, name, nullptr, false);
        return;
    }
    // A chain of 0 means the name comes from the file and not from resolving a definition.
    DispatchStart(name, attributes, 0);
}

void CSkinParser::OnReaderEnd()
{
    --m_FileNesting;
    DispatchEnd();
}

bool CSkinParser::OnElementStart(const char* name, const IConstNamedAttributes& attributes)
{
    // A parser that reads no file (an item's, replaying recorded content) names the element it
    // replays, for the messages; while a file is read, the name stays the reader's.
    if (m_Reader == nullptr)
        m_CurrentElementName = name != nullptr ? name : "";
    // Replayed elements are charged once more on each replay, both as an element and for the
    // length of their values. A short file that repeats or nests templates thus still pays for
    // what it grows into.
    if (IsStopped() || !Spend(CBuildBudget::kReplayedElements, 1) ||
        !Spend(CBuildBudget::kExpandedBytes, ValueBytes(attributes)))
        return FinishStart(ERoute::kRefused, name, nullptr, false);
    return DispatchStart(name, attributes, 0);
}

bool CSkinParser::OnElementEnd(const char*)
{
    return DispatchEnd();
}

// Each way out of DispatchStart passes through here and pushes one entry, refused elements
// included, so the matching end finds its own. The entry owns the instance. One false result
// leaves m_Success false for the rest of the parse.
bool CSkinParser::FinishStart(ERoute route, const char* name, IParsedTemplateInstance* instance,
                              bool result)
{
    m_OpenElements.push_back(
        COpenElement{route, InternName(name), std::unique_ptr<IParsedTemplateInstance>(instance)});
    m_Success = m_Success && result;
    return result;
}

// Keeps one string per distinct name, and open elements hold pointers to it. The container must
// therefore keep its strings in place while elements are open.
const std::string* CSkinParser::InternName(const char* name)
{
    const char* text = name != nullptr ? name : "";
    auto found = m_ElementNames.find(text);
    if (found == m_ElementNames.end())
        found = m_ElementNames.emplace(text).first;
    return &*found;
}

bool CSkinParser::NeedsExpansion(const IConstNamedAttributes& attributes)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(
        attributes.NewValuesIterator());
    for (values->First(); !values->IsDone(); values->Next())
    {
        const char* value = values->Get();
        // An overlong value counts as needing expansion even without a '$', because the length
        // limit is applied in ExpandVariables, which elements passed on uncopied do not reach.
        if (std::strchr(value, '$') != nullptr ||
            std::strlen(value) > static_cast<size_t>(Core::Limits::kMaxExpandedValue))
            return true;
    }
    return false;
}

int64_t CSkinParser::ValueBytes(const IConstNamedAttributes& attributes)
{
    int64_t bytes = 0;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(
        attributes.NewValuesIterator());
    for (values->First(); !values->IsDone(); values->Next())
        bytes += static_cast<int64_t>(std::strlen(values->Get()));
    return bytes;
}

bool CSkinParser::ExpandVariables(CNamedAttributes& attributes)
{
    // New values are collected first and written after the loop, so the attributes do not change
    // while their names are being walked. A refusal part way also leaves them untouched.
    std::vector<std::pair<CCharString, CCharString>> changed;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        attributes.NewNamesIterator());
    CCharString value;
    for (names->First(); !names->IsDone(); names->Next())
    {
        const char* name = names->Get();
        value = attributes.GetValue(name);
        const EExpansion expansion =
            ReplaceVariablesBounded(m_Variables, value, '$', Core::Limits::kMaxExpandedValue);
        if (expansion == EExpansion::kTooLong ||
            value.GetLength() > Core::Limits::kMaxExpandedValue)
            return RefuseLimit(kLimitExpansion, "expanded value", Core::Limits::kMaxExpandedValue);
        if (expansion == EExpansion::kReplaced)
        {
            // Only replaced values are charged, at their new length; the text as written was
            // charged when the element came in.
            if (!Spend(CBuildBudget::kExpandedBytes, value.GetLength()))
                return false;
            changed.emplace_back(CCharString(name), std::move(value));
        }
    }
    for (auto& entry : changed)
        attributes.SetValue(entry.first.GetString(), entry.second.GetString());
    return true;
}

// The order of the tests matters. Recording modes come first, so what lies inside a REPEAT or
// TEMPLATE is stored as written and not run; definitions resolve before templates, templates
// before content recording, and commands come last.
bool CSkinParser::DispatchStart(const char* name, const IConstNamedAttributes& attributes,
                                int defineChain)
{
    if (IsStopped())
        return FinishStart(ERoute::kRefused, name, nullptr, false);
    // A start that is still running has no entry yet, for example while it replays a template, so
    // it is counted separately. The sum bounds how deeply these calls can nest on the stack.
    if (static_cast<int>(m_OpenElements.size()) + m_StartsInProgress >=
        Core::Limits::kMaxDispatchDepth)
    {
        StopAtLimit(kLimitDispatch, "dispatch depth", Core::Limits::kMaxDispatchDepth);
        return FinishStart(ERoute::kRefused, name, nullptr, false);
    }
    CCounterGuard inProgress(m_StartsInProgress);

    if (m_RepeatRecording)
    {
        m_RepeatRecorder.RecordElementStart(name, attributes);
        return FinishStart(ERoute::kRepeatRecorded, name, nullptr, true);
    }
    if (m_DefineMode)
    {
        // A definition takes precedence over a command of the same name further down, so allowing
        // one here would put the built-in element out of reach.
        if (m_StartHandlers.count(name) != 0)
        {
            AddMessage(IMessageLog::kError,
                       Joined(Quoted(name).GetString(),
                              ": you cannot redefine reserved elements. Please choose "
                              "another name for your definition")
                           .GetString());
            return FinishStart(ERoute::kRefused, name, nullptr, false);
        }
        CNamedAttributes expanded;
        expanded.CopyFrom(attributes);
        // References are resolved when the definition is made, so it keeps the values the
        // variables have now, even if they change before it is used.
        if (!ExpandVariables(expanded))
            return FinishStart(ERoute::kRefused, name, nullptr, false);
        // DispatchEnd lowers the depth again for this route, as for the others that raise it; the
        // two must be kept in step.
        ++m_Depth;
        m_Definitions.Define(name, expanded);
        return FinishStart(ERoute::kDefinitionChild, name, nullptr, true);
    }
    if (m_TemplateRecording)
    {
        // The attributes are stored unexpanded, so the references resolve at each use of the
        // template, with the variables of that moment.
        m_TemplateRecorder.RecordElementStart(name, attributes);
        return FinishStart(ERoute::kTemplateRecorded, name, nullptr, true);
    }
    if (m_UndefineMode)
    {
        ++m_Depth;
        m_Definitions.Undefine(name);
        return FinishStart(ERoute::kUndefineChild, name, nullptr, true);
    }
    if (m_RootElementName.GetLength() > 0)
    {
        if (!m_RootSeen)
        {
            // The flag lasts for the whole parse, so the first element to get this far must be the
            // root, and its name is refused afterwards, in included files too.
            m_RootSeen = true;
            if (!m_RootElementName.EqualsText(name))
            {
                AddMessage(IMessageLog::kError, Joined("Invalid file: root element must be '",
                                                       m_RootElementName.GetString(), "'")
                                                    .GetString());
                return FinishStart(ERoute::kRefused, name, nullptr, false);
            }
        }
        else if (m_RootElementName.EqualsText(name))
        {
            AddMessage(IMessageLog::kError, Joined("Invalid file: '", m_RootElementName.GetString(),
                                                   "' is reserved for root element")
                                                .GetString());
            return FinishStart(ERoute::kRefused, name, nullptr, false);
        }
    }

    // Most elements name no definition and hold no reference: they go on with their own
    // attributes, uncopied.
    CNamedAttributes copy;
    const IConstNamedAttributes* current = &attributes;
    const bool defined = m_Definitions.GetBaseType(name) != nullptr;
    if (defined || NeedsExpansion(attributes))
    {
        copy.CopyFrom(attributes);
        current = &copy;
    }
    if (defined)
    {
        const char* base = m_Definitions.ApplyDefinition(name, copy);
        // Definitions can build on one another: with A based on B and B on C, the chain is 0 for
        // A, 1 for B and 2 for C. The bound ends definitions that lead back to themselves.
        if (defineChain >= Core::Limits::kMaxDefineChain)
        {
            RefuseLimit(kLimitDefineChain, "define chain", Core::Limits::kMaxDefineChain);
            return FinishStart(ERoute::kRefused, name, nullptr, false);
        }
        const CCharString baseName(base); // the definition may change while the base runs
        // The merged attributes go on unexpanded and are expanded once a name without a definition
        // is reached. The result can be ignored because FinishStart has already noted a failure in
        // m_Success.
        DispatchStart(baseName.GetString(), copy, defineChain + 1);
        return FinishStart(ERoute::kDefined, name, nullptr, true);
    }

    // Attributes that were not copied hold no '$' and no overlong value, so there is nothing to
    // expand or refuse.
    if (current == &copy && !ExpandVariables(copy))
        return FinishStart(ERoute::kRefused, name, nullptr, false);
    const IConstNamedAttributes& expanded = *current;

    if (IParsedTemplate* found = m_TemplateRecorder.GetTemplates().GetTemplate(name))
    {
        // A template that uses itself would replay without end. With 256 instances active the next
        // use is refused, with no instance, and DispatchEnd then has nothing to resume.
        if (found->GetActiveInstancesCount() > 255)
        {
            AddMessage(IMessageLog::kWarning,
                       Joined("Recursion detected: '", Quoted(name).GetString(),
                              " has been recursively instantiated more than 256 times.")
                           .GetString());
            return FinishStart(ERoute::kTemplateUse, name, nullptr, false);
        }
        // The replay runs one level deeper. Once the level drops back, PopLocalVariables removes
        // the locals that were recorded with a greater depth.
        ++m_Depth;
        IParsedTemplateInstance* instance = found->Instantiate(expanded, *this);
        --m_Depth;
        PopLocalVariables();
        return FinishStart(ERoute::kTemplateUse, name, instance, true);
    }

    if (m_ContentRecorder != nullptr && m_RecordingDepth >= 0)
    {
        // By now definitions, variables and templates have been resolved, so the recording holds
        // the resulting elements with their final values and can be replayed without them.
        ++m_RecordingDepth;
        m_ContentRecorder->RecordElementStart(name, expanded);
        return FinishStart(ERoute::kContentRecorded, name, nullptr, true);
    }

    auto handler = m_StartHandlers.find(name);
    if (handler != m_StartHandlers.end() && !IsDirective(name))
    {
        // Charged before the command runs, so an element over budget makes nothing. Directives and
        // unknown tags are not charged as objects.
        if (!Spend(CBuildBudget::kObjects, 1))
            return FinishStart(ERoute::kRefused, name, nullptr, false);
        // The element's formula is read by its command: its text is charged first.
        const char* formula = expanded.GetValue("formula");
        if (formula != nullptr && !ChargeFormula(formula))
            return FinishStart(ERoute::kRefused, name, nullptr, false);
        ++m_ObjectsMade;
    }
    ++m_Depth;
    bool result = true;
    // An unknown tag is no failure: it is logged, its entry takes the normal route, and its
    // children are still dispatched.
    if (handler != m_StartHandlers.end())
        result = handler->second->Execute(expanded);
    else
        AddMessage(IMessageLog::kInformation,
                   Joined("Skipping '", Quoted(name).GetString(), "': unknown tag").GetString());
    return FinishStart(ERoute::kHandler, name, nullptr, result);
}

bool CSkinParser::DispatchEnd()
{
    if (m_OpenElements.empty())
        return true;
    // Taken off the stack before it is handled, since Resume or an end command can push and pop
    // elements of its own. The local keeps the template instance alive until this function
    // returns.
    COpenElement element = std::move(m_OpenElements.back());
    m_OpenElements.pop_back();
    // The route was fixed at the start, so the current modes are not asked. That is how the end of
    // a REPEAT reaches its command while the recording is still on, and the ends inside it reach
    // the recorder.
    switch (element.route)
    {
    case ERoute::kRefused:
        return true;
    case ERoute::kRepeatRecorded:
        m_RepeatRecorder.RecordElementEnd(element.name->c_str());
        return true;
    case ERoute::kTemplateRecorded:
        m_TemplateRecorder.RecordElementEnd(element.name->c_str());
        return true;
    case ERoute::kDefinitionChild:
    case ERoute::kUndefineChild:
        --m_Depth;
        PopLocalVariables();
        return true;
    case ERoute::kDefined:
        // The base's entry was pushed first and lies just below. For A based on B based on C, the
        // end of A pops A, then B, then C, whose end command runs.
        DispatchEnd(); // the base type's entry
        return true;
    case ERoute::kTemplateUse:
        if (element.instance != nullptr)
            element.instance->Resume();
        return true;
    case ERoute::kContentRecorded:
        --m_RecordingDepth;
        // The recording may have been ended since this element started; the depth has to be
        // lowered all the same.
        if (m_ContentRecorder != nullptr)
            m_ContentRecorder->RecordElementEnd(element.name->c_str());
        return true;
    case ERoute::kHandler:
        break;
    }
    bool result = true;
    auto handler = m_EndHandlers.find(element.name->c_str());
    if (handler != m_EndHandlers.end())
        result = handler->second->Execute();
    // Lowered after the end command, which thus still sees the depth and the local variables its
    // element had.
    --m_Depth;
    PopLocalVariables();
    m_Success = m_Success && result;
    return result;
}

void CSkinParser::PopLocalVariables()
{
    // Entries are stacked in order of declaration. When m_Depth falls to 2, a local of depth 3
    // goes and one of depth 2 stays; the loop ends at the first that stays.
    while (!m_LocalVariables.empty() && m_Depth < m_LocalVariables.back().depth)
    {
        m_Variables.RemoveValue(m_LocalVariables.back().name.GetString());
        m_LocalVariables.pop_back();
    }
}

// Content recording ----------------------------------------------------------------------------

void CSkinParser::StartContentRecording(const IConstNamedAttributes* attributes)
{
    // A recording in progress goes on unchanged, with the attributes and line of the first call.
    if (m_ContentRecorder != nullptr)
        return;
    m_ContentLine = GetLineNumber();
    m_ContentRecorder.reset(new CTemplateParser("", "", nullptr));
    CNamedAttributes id;
    id.SetValue("id", "RecordedContent");
    m_ContentRecorder->BeginTemplate(id);
    // Not copied: the caller's attributes must live until EndContentRecording hands this pointer
    // back.
    m_ContentAttributes = attributes;
}

IParsedTemplate* CSkinParser::EndContentRecording(const IConstNamedAttributes** attributes)
{
    if (m_ContentRecorder == nullptr)
    {
        if (attributes != nullptr)
            *attributes = nullptr;
        return nullptr;
    }
    m_ContentRecorder->EndTemplate();
    // Detached before the recorder is destroyed, or the content would go with it. The caller
    // receives it, along with the pointer given at the start; with no recording, both are null.
    IParsedTemplate* content = m_ContentRecorder->GetTemplates().DetachTemplate("RecordedContent");
    m_ContentRecorder.reset();
    if (attributes != nullptr)
        *attributes = m_ContentAttributes;
    m_ContentAttributes = nullptr;
    return content;
}

// Public state ---------------------------------------------------------------------------------

bool CSkinParser::CPublicState::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Each write is made on its own line, so a failed one does not keep the others from being
    // tried.
    const bool rootWritten = stream.WriteString("rootFilePath", m_Parser->m_RootFolder.GetString());
    const bool fileWritten = stream.WriteString("currentFile", m_Parser->m_CurrentFile.GetString());
    const bool lineWritten = stream.WriteInt("line", m_Parser->m_ContentLine);
    return rootWritten && fileWritten && lineWritten;
}

bool CSkinParser::CPublicState::DeSerialize(const Serialization::IReadDataStream& stream)
{
    char* root = nullptr;
    const bool rootRead = stream.ReadString("rootFilePath", root);
    // Attach takes over the string that was read. If the read fails, the parser keeps its present
    // value.
    if (rootRead)
        m_Parser->m_RootFolder.Attach(root);
    char* file = nullptr;
    const bool fileRead = stream.ReadString("currentFile", file);
    if (fileRead)
        m_Parser->m_CurrentFile.Attach(file);
    int line = 0;
    if (stream.ReadInt("line", line) && line > 0)
        m_Parser->m_OriginLine = line;
    return rootRead && fileRead;
}

} // namespace SkinEngine
} // namespace Zephal
