#pragma once
// The skin parser: reads skin files (root element "SKIN") and model files (root "MODEL") with
// the XML library's SAX2 reader, runs every element through the preprocessor (INCLUDE,
// INCLUDE_ONCE, DEFINE, UNDEFINE, TEMPLATE, VARIABLE, LOCAL_VARIABLE, REPEAT, SCRIPT and "$"
// references in attribute values) and hands each element that remains, with its attributes
// expanded, to the command registered for its name. The skin window and the model factory
// register their commands, set the root element name and the variables of the parse, call
// Parse and show the log with ShowReport.
//
// Calling order for one pass: ResetElementHandlers; SetRootElementName; Register... for each
// element built; SetVariable for each define; Parse. Handlers, the root element name and the
// file-existence cache survive a parse; variables, definitions and templates do not.
//
// Dispatch (OnElementStart), first rule that applies: REPEAT body being recorded; DEFINE child
// (a registered name is refused); TEMPLATE body being recorded; UNDEFINE child; root checks;
// defined names (handled as their base type, missing attributes filled in); "$" expansion;
// template use; collection content being recorded; the registered command (unknown names are
// skipped with an information message, their children still dispatched). Each open element
// keeps the route its start took, and its end follows that route: an element refused by the
// parser itself runs no end command and leaves the depth counter and local variables alone; a
// start whose command ran (even returning false) keeps its end command.
//
// Bounds on untrusted files (Core/Limits.h), each refused with one error "Line <n>: <what>
// exceeds <limit>" (once per parse for each kind), the element answering false and the parse
// going on: include depth, files included by one parse, define chain (cycles included), REPEAT
// count (and start + count beyond the int range), length of an expanded attribute value.
// Fatal limits stop the parse (IsStopped: the reader reads no further, replays start nothing
// more, open elements are discarded without their end commands): element nesting in files,
// elements open at once through the dispatch, entity text, and the build's budget
// (CBuildBudget: elements replayed from templates and repeats, attribute bytes expanded,
// formula text read (an element's "formula" attribute, formulas of VARIABLE and of counts),
// objects made by element commands other than the directives). Each Parse makes a budget of
// its own unless one was handed in (SetBudget: the parser of a collection item draws from the
// budget of the build that recorded the item). The reader loads no external DTD or entity
// (nothing goes to the network), reads names without namespaces (a prefix is part of the name;
// xmlns attributes are dropped), and bounds entity expansion in count, nesting and text.
//
// Failures go to the message log (not owned; errors level 0, warnings 1, information 2);
// Parse answers false when any dispatch failed or the reader reported an error.
//
// Ownership: commands handed to Register... belong to the parser. File paths handed out by the
// file-attribute lookups are new[] texts the caller frees. EndContentRecording hands the
// recorded template to the caller.
//
// Threads: a parser is used by one thread at a time and takes no locks; several parsers may
// parse at once on different threads. During Parse the calling thread (only it) reads and
// writes numbers in the C locale; its own locale is restored at the end.

#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Core/MessageLog.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/SkinEngine/BuildBudget.h"
#include "Zephal/SkinEngine/DefineParser.h"
#include "Zephal/SkinEngine/ParserElementHandler.h"
#include "Zephal/SkinEngine/TemplateParser.h"

#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zephal
{
namespace GUI
{
class IWidget;
} // namespace GUI

namespace SkinEngine
{

// The text of a non-integral formula result: the value widened to double, at most 11
// significant digits, general notation, a point as decimal separator (0.1f gives
// "0.10000000149"), whatever the locale.
void FloatToString(float value, Core::CCharString& out);

class CSkinParser : public virtual IParserElementHandler
{
public:
    typedef Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&> StartCommand;
    typedef Core::TIReturnCommand<bool> EndCommand;
    // Name or state parts of the file-attribute lookups; a null part counts as empty.
    typedef Core::TDynamicVector<const char*, Core::CExpGrowthStrategy> TextParts;

    // What ComposeReport asks to show.
    enum class EReportStyle
    {
        kNone,
        kError,
        kWarning,
        kInfo
    };

    // The parser's file context, stored with recorded collection content so that a parser
    // made for an item resolves file attributes against the same root folder:
    //     "rootFilePath"  string  the root folder (the folder of the root file)
    //     "currentFile"   string  the file being read
    //     "line"          int     the line of the element whose content was last recorded
    //                             (read when present): a parser restored from it, which reads
    //                             no file of its own, gives that line to its messages, so that
    //                             an item's message names where its collection is written
    class CPublicState : public virtual Serialization::ISerializable
    {
    public:
        explicit CPublicState(CSkinParser* parser) : m_Parser(parser) {}
        ~CPublicState() override {}
        // True when both writes succeeded.
        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        // True when both reads succeeded; each read sets its text.
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;
        // The budget of the parser's build, for the item factories of what it records.
        const std::shared_ptr<CBuildBudget>& GetBudget() const { return m_Parser->GetBudget(); }

    private:
        CSkinParser* m_Parser; // not owned: the parser that holds this state
    };

    explicit CSkinParser(Core::IMessageLog* log);
    ~CSkinParser() override;
    CSkinParser(const CSkinParser&) = delete;
    CSkinParser& operator=(const CSkinParser&) = delete;

    // Takes the command. A name replaces (deletes) the command registered under it; true. A
    // null name deletes the command; false.
    bool RegisterElementStartHandler(const char* name, StartCommand* command);
    bool RegisterElementEndHandler(const char* name, EndCommand* command);
    // Deletes every command, then registers the directives again.
    void ResetElementHandlers();
    // The name the first element of the root file must have; empty switches the checks off.
    void SetRootElementName(const char* name);
    // A preprocessor variable for the next parse.
    void SetVariable(const char* name, const char* value);
    // Parses the file and everything it includes; true when no dispatch failed and the reader
    // reported no error.
    bool Parse(const char* path);
    // Empties the file-existence cache.
    void ClearStringTable();
    // The qualified name of the last element whose start the reader reported; in a parser that
    // reads no file (an item's), the last element its replay dispatched.
    const char* GetCurrentElementName() const { return m_CurrentElementName.GetString(); }
    // The line the reader is at; outside a file read (recorded content replaying into an item's
    // parser) the line of the element whose content it is (see CPublicState), else 0.
    int GetCurrentLineNumber() const { return GetLineNumber(); }

    // Records the children of a COLLECTION or FOREACH element (nothing when already
    // recording); the attributes pointer is kept, not owned, and handed back at the end.
    void StartContentRecording(const Containers::IConstNamedAttributes* attributes);
    // The recorded content (the caller owns it), or null when nothing was recorded.
    IParsedTemplate* EndContentRecording(const Containers::IConstNamedAttributes** attributes);

    // The dispatch. Calls that do not come from the reader (template replays) count towards
    // the parse's replay bound. An end closes the element opened last that is still open (the
    // name is not looked at), so every emitter must send its ends well nested.
    bool OnElementStart(const char* name,
                        const Containers::IConstNamedAttributes& attributes) override;
    bool OnElementEnd(const char* name) override;
    // True once a fatal limit stopped this parser or its build's budget is spent.
    bool IsStopped() const override { return m_Stopped || m_Budget->IsSpent(); }

    // The budget the parse draws from (shared with the item factories of what it records).
    const std::shared_ptr<CBuildBudget>& GetBudget() const { return m_Budget; }
    // Draws from that budget from now on, Parse included (null: a budget of its own again).
    void SetBudget(std::shared_ptr<CBuildBudget> budget);
    // Elements this parser handed to element commands other than the directives.
    int64_t GetObjectsMade() const { return m_ObjectsMade; }
    // Takes a widget about to be placed from the budget (false: the build is spent and stops,
    // the widget is not placed); widgets taken count in GetWidgetsMade.
    bool SpendWidget();
    int64_t GetWidgetsMade() const { return m_WidgetsMade; }
    // Takes the 3D samples a 3D object about to be built draws (false: the build is spent and
    // stops). The object holds them and gives them back itself.
    bool Spend3DSamples(int64_t amount) { return Spend(CBuildBudget::k3DSamples, amount); }

    // An integer attribute written as a decimal integer or as a formula (truncated toward
    // zero); an empty or absent attribute reads 0. A text that is neither, or a formula whose
    // value is not finite or not inside the int range, logs "Line <n>:'<text>' is an invalid
    // formula." and answers false (value untouched).
    bool ReadIntAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                          int& value);
    // Whether the file exists; answers are cached per exact path text (null or empty: false).
    bool FileExists(const char* path);
    // Whether a skin file can be read at all (a regular file that opens), asked afresh; when it
    // cannot, `why` is the line a parse of it would log ("<path>": file does not exist, or
    // cannot be opened (<the system's reason>)).
    static bool CanReadFile(const char* path, Core::CCharString& why);
    // The alert of a skin file that cannot be read (CanReadFile's line), owned by the native
    // window given (null: none): it names no parse, since none could begin.
    static void ShowUnreadableFile(const char* why, void* owner);

    // File attributes resolved against the root folder (new[] texts, or null).
    char* GetFileAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                           const char* attributeSuffix, const char* fileSuffix);
    char* GetFileAttributeFromList(const Containers::IConstNamedAttributes& attributes,
                                   const TextParts& nameParts);
    char* GetStateFileAttribute(const Containers::IConstNamedAttributes& attributes,
                                const TextParts& nameParts, const TextParts& stateParts);

    // Shows the log of a parse in one modal alert (errors always; warnings and information
    // when asked), or logs "Skin parsing successful" when there is nothing to show. owner is
    // the native view that owns the alert, or null. Messages keep their log order; an alert
    // lists at most 100 of them and says how many more there are, and an error alert cut so
    // lists the file's own errors (level 0, those that refuse it) first.
    static void ShowReport(CoreUtilities::CMemMessageLog& log, void* owner, bool showWarnings,
                           bool showInformation);
    // The same, owned by the native view of a widget (none when the widget has no view yet).
    static void ShowReport(CoreUtilities::CMemMessageLog& log, GUI::IWidget* owner,
                           bool showWarnings, bool showInformation);
    // The same without owner.
    static void ShowReport(CoreUtilities::CMemMessageLog& log, std::nullptr_t, bool showWarnings,
                           bool showInformation)
    {
        ShowReport(log, static_cast<void*>(nullptr), showWarnings, showInformation);
    }
    // The body and headline ShowReport shows, and the alert style (kNone: no alert). Adds
    // "Skin parsing successful" to the log when there is no error or shown warning.
    static EReportStyle ComposeReport(CoreUtilities::CMemMessageLog& log, bool showWarnings,
                                      bool showInformation, Core::CCharString& body,
                                      Core::CCharString& headline);

    Core::IMessageLog* GetMessageLog() const { return m_Log; }
    const char* GetRootFolder() const { return m_RootFolder.GetString(); }
    const char* GetCurrentFile() const { return m_CurrentFile.GetString(); }
    const Containers::IConstNamedAttributes& GetVariables() const { return m_Variables; }
    CPublicState& GetPublicState() { return m_PublicState; }

    // The file context (see CPublicState).
    CPublicState m_PublicState;

private:
    class CReader;
    friend class CReader;
    friend class CPublicState;

    // How an open element's start was handled; its end follows the same route.
    enum class ERoute : uint8_t
    {
        kRefused,          // refused by the parser: the end does nothing
        kRepeatRecorded,   // recorded into the REPEAT body
        kTemplateRecorded, // recorded into a TEMPLATE definition
        kDefinitionChild,  // a DEFINE child
        kUndefineChild,    // an UNDEFINE child
        kDefined,          // a defined name: the base type's entry lies just below
        kTemplateUse,      // a template use, with its suspended replay (or none)
        kContentRecorded,  // recorded into collection content
        kHandler           // dispatched to the registered command (or skipped)
    };

    struct COpenElement
    {
        ERoute route;
        const std::string* name; // in m_ElementNames
        std::unique_ptr<IParsedTemplateInstance> instance;
    };

    // Limits reported at most once per parse.
    enum ELimit : uint32_t
    {
        kLimitInclude = 1,
        kLimitDefineChain = 2,
        kLimitRepeat = 4,
        kLimitReplay = 8,
        kLimitFileNesting = 16,
        kLimitDispatch = 32,
        kLimitExpansion = 64,
        kLimitIncludedFiles = 128,
        kLimitEntity = 256,
        kLimitFormula = 512
    };

    struct CLocalVariable
    {
        int depth;
        Core::CCharString name;
    };

    // Parse steps.
    bool BeginParse();
    void EndParse();
    bool ParseFile(const char* path);
    // Discards the open elements above the given count without running end commands (a file
    // whose read stopped with elements open), undoing the modes their directives set.
    void DiscardOpenElements(size_t count);

    // The reader's events.
    // bytes: the length of the attribute values as read (entities expanded).
    void OnReaderStart(const char* name, const Containers::IConstNamedAttributes& attributes,
                       int64_t bytes);
    void OnReaderEnd();

    bool DispatchStart(const char* name, const Containers::IConstNamedAttributes& attributes,
                       int defineChain);
    bool DispatchEnd();
    // Records the route of an element whose start is done; ANDs the result into the parse.
    bool FinishStart(ERoute route, const char* name, IParsedTemplateInstance* instance,
                     bool result);
    // One error for a limit (once per parse); answers false.
    bool RefuseLimit(ELimit limit, const char* what, int64_t bound);
    // The same for a limit that stops the parse.
    bool StopAtLimit(ELimit limit, const char* what, int64_t bound);
    // A formula text longer than the formula limit, or one the build's formula text budget
    // cannot take, stops the parse (true: it did).
    bool StopAtLongFormula(const char* formula);
    // Charges the text of a formula about to be read to the build's budget (false: the build
    // is spent and stops). A text over the formula length limit costs nothing here: the
    // reader refuses it unread.
    bool ChargeFormula(const char* formula);
    // Takes an amount from the budget (false: the build is spent and stops).
    bool Spend(CBuildBudget::EKind kind, int64_t amount);
    // "$" expansion of every value with the variables; false when a value grows over the
    // limit (then reported).
    bool ExpandVariables(Containers::CNamedAttributes& attributes);
    // The length of every value.
    static int64_t ValueBytes(const Containers::IConstNamedAttributes& attributes);
    // Whether any value holds a "$" or is longer than an expanded value may be.
    static bool NeedsExpansion(const Containers::IConstNamedAttributes& attributes);
    // The line logged for a file that cannot be read (openError 0: it is not there).
    static Core::CCharString UnreadableLine(const char* path, int openError);
    const std::string* InternName(const char* name);
    int GetLineNumber() const;
    void AddMessage(int32_t type, const char* text);

    void ClearElementHandlers();
    void RegisterDirectives();
    void PopLocalVariables();
    void ResetRepeatSettings();

    // Directives.
    bool OnInclude(const Containers::IConstNamedAttributes& attributes);
    bool OnIncludeOnce(const Containers::IConstNamedAttributes& attributes);
    bool IncludeFile(const char* path);
    bool OnDefineBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnDefineEnd();
    bool OnUndefineBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnUndefineEnd();
    bool OnTemplateBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnTemplateEnd();
    bool OnVariable(const Containers::IConstNamedAttributes& attributes);
    bool OnLocalVariable(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeatBegin(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeatEnd();
    bool OnScript(const Containers::IConstNamedAttributes& attributes);

    // File attributes.
    char* GetFileAttributeFromParts(const Containers::IConstNamedAttributes& attributes,
                                    const TextParts& parts);
    char* GetExistingFileAttribute(const Containers::IConstNamedAttributes& attributes,
                                   const TextParts& parts);
    static void JoinStrings(const TextParts& parts, int first, int last, Core::CCharString& out);
    static void ConcatStrings(const char* first, const char* second, Core::CCharString& out);

    Core::IMessageLog* m_Log; // not owned
    std::map<std::string, bool, std::less<>> m_FileExists;
    std::map<std::string, std::unique_ptr<StartCommand>, std::less<>> m_StartHandlers;
    std::map<std::string, std::unique_ptr<EndCommand>, std::less<>> m_EndHandlers;
    // Names of the elements met, kept once each for the open-element records (emptied when no
    // element is open).
    std::set<std::string, std::less<>> m_ElementNames;
    bool m_Success = true;
    Core::CCharString m_CurrentElementName;
    bool m_RootSeen = false;
    CDefineParser m_Definitions;
    CTemplateParser m_TemplateRecorder;
    CTemplateParser m_RepeatRecorder;
    int m_RepeatCount = 0;
    int m_RepeatStart = 0;
    Core::CCharString m_RepeatIndexList;
    Core::CCharString m_RepeatIndexName;
    bool m_RepeatRecording = false;
    std::unique_ptr<CTemplateParser> m_ContentRecorder;
    // The line at which the last content recording began, and the line a parser that reads no
    // file (an item's) gives its messages (see CPublicState).
    int m_ContentLine = 0;
    int m_OriginLine = 0;
    const Containers::IConstNamedAttributes* m_ContentAttributes = nullptr; // not owned
    int m_RecordingDepth = 0;
    bool m_DefineMode = false;
    bool m_UndefineMode = false;
    bool m_TemplateRecording = false;
    CReader* m_Reader = nullptr; // the reader of the file being read (owned by ParseFile)
    Containers::CNamedAttributes m_Variables;
    Core::CCharString m_RootElementName;
    Core::CCharString m_CurrentFile;
    Core::CCharString m_RootFolder;
    locale_t m_SavedLocale = static_cast<locale_t>(0);
    std::set<std::string> m_IncludedOnce;
    std::vector<COpenElement> m_OpenElements;
    std::vector<CLocalVariable> m_LocalVariables;
    int m_Depth = 0;
    // Bounds of the parse.
    int m_FileDepth = 0;        // files being read (1: the root file)
    int m_IncludedFiles = 0;    // files included so far
    int m_FileNesting = 0;      // elements open in the readers
    int m_StartsInProgress = 0; // dispatch starts not yet finished (with the open elements:
                                // the dispatch depth)
    uint32_t m_LimitsReported = 0;
    bool m_Stopped = false;
    std::shared_ptr<CBuildBudget> m_Budget;
    bool m_BudgetHandedIn = false;
    int64_t m_ObjectsMade = 0;
    int64_t m_WidgetsMade = 0;
};

} // namespace SkinEngine
} // namespace Zephal
