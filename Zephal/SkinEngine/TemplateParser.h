#pragma once
// The template engine: records a subtree of a skin or model file as a tree of element nodes
// and replays it later as element events into an IParserElementHandler, with the values of
// named parameters put into the recorded attribute texts ($name$ references).
//
// A recorder (CTemplateParser) is made with a template element name (the directive that
// defines templates, "TEMPLATE" or "REPEAT"; empty for content recording), an inner-content
// element name (the marker where a using element's own children go; empty: none) and an
// optional message log. BeginTemplate starts a definition named by the "id" attribute; every
// element inside goes to RecordElementStart / RecordElementEnd as written in the file (before
// any expansion); EndTemplate closes it. Elements named like the template element name nested
// inside a definition are recorded as ordinary elements (the nesting depth counts them).
//
// Replaying: IParsedTemplate::Instantiate (parameters, handler) emits the recorded elements.
// The parameters are the template's defaults (the other attributes of its definition)
// overridden and extended by the given table. A replay that reaches an inner-content marker
// suspends and hands back an instance; IParsedTemplateInstance::Resume continues it. Elements
// recorded inside the marker are never replayed; the element name itself is never expanded.
// GetActiveInstancesCount says how many first runs of the template are in progress (how
// deeply its instantiations are nested at the moment).
//
// Ownership: the recorder's table owns its templates (Reset and the destructor delete them);
// DetachTemplate hands one to the caller. Instantiate hands a suspended instance to the caller,
// who deletes it; a template must outlive its instances.
//
// Persistence: the table and its nodes write and read themselves ("itemsCount", "item<i>" with
// "name"/"value"; a node: "name", "attributes", "childrenCount", "child<i>"). Counts above
// Limits::kMaxStoredItems and nodes nested deeper than Limits::kMaxNesting are refused.
//
// A receiver that reports itself stopped (IParserElementHandler::IsStopped) gets no further
// element: the replay ends the elements it opened and starts none (nor expands its values).
//
// Expansion: a replayed attribute value never grows beyond Limits::kMaxExpandedValue; a value
// that would is cut one character past the limit, so the receiver sees it is over the limit.
//
// Threads: no locks. A recorder, its templates and their instances are used by one thread at a
// time (the thread that runs the parse).

#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/MessageLog.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/SkinEngine/ParserElementHandler.h"

#include <map>
#include <string>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

// Outcome of a bounded "$" expansion.
enum class EExpansion
{
    kUnchanged, // no reference was replaced; the text is untouched
    kReplaced,  // at least one reference was replaced
    kTooLong    // the result would exceed the bound; the text holds its first maxLength + 1 chars
};

// The framework's variable replacement (Containers::ReplaceVariables: unknown names stay with
// their delimiters, the closing delimiter of an unknown name may open the next reference,
// inserted values are not scanned again) with the result bounded to maxLength characters.
EExpansion ReplaceVariablesBounded(const Containers::IConstNamedAttributes& variables,
                                   Core::CCharString& text, char delimiter, int maxLength);

class IParsedTemplateInstance
{
public:
    // Continues a suspended replay; true when it reached its end.
    virtual bool Resume() = 0;
    virtual ~IParsedTemplateInstance() {}
};

class IParsedTemplate
{
public:
    // Replays the template into the handler. Null when the replay ran to its end; otherwise a
    // replay suspended at the inner-content marker, owned by the caller.
    virtual IParsedTemplateInstance*
    Instantiate(const Containers::IConstNamedAttributes& parameters,
                IParserElementHandler& handler) = 0;
    virtual int GetActiveInstancesCount() const = 0;
    virtual ~IParsedTemplate() {}
};

class IParsedTemplatesMap : public virtual Serialization::ISerializable
{
public:
    // The template of that name (the table keeps it), or null.
    virtual IParsedTemplate* GetTemplate(const char* name) const = 0;
    // Removes the template of that name from the table and hands it to the caller; null when
    // there is none.
    virtual IParsedTemplate* DetachTemplate(const char* name) = 0;
};

class CParsedTemplateNodeInstance;

// One recorded element: its name, its attributes as written and its children (owned).
class CTemplateNode : public virtual Serialization::ISerializable
{
public:
    // A null attributes table gives none.
    CTemplateNode(const char* name = nullptr,
                  const Containers::IConstNamedAttributes* attributes = nullptr);
    ~CTemplateNode() override;
    CTemplateNode(const CTemplateNode&) = delete;
    CTemplateNode& operator=(const CTemplateNode&) = delete;

    // "name", "attributes", "childrenCount" and one "child<i>" per child. True when the first
    // three writes succeeded; failures of child writes are not reported.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // The replay state of this element: an ordinary node runs at once and answers null when it
    // ran to its end; the marker answers a suspended instance without running.
    virtual CParsedTemplateNodeInstance*
    NewInstance(const Containers::IConstNamedAttributes& parameters,
                IParserElementHandler& handler);
    // Reads "name", "attributes" and "childrenCount" (false, no children read, when one fails,
    // or when the count is negative or above the stored-items limit), then each child as an
    // ordinary node, appending those read; true when every child was read.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const char* GetName() const { return m_Name.GetString(); }
    const Containers::CNamedAttributes& GetAttributes() const { return m_Attributes; }
    Containers::CNamedAttributes& GetAttributes() { return m_Attributes; }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    CTemplateNode* GetChild(int index) const { return m_Children[static_cast<size_t>(index)]; }
    // Takes ownership of the child.
    void AppendChild(CTemplateNode* child) { m_Children.push_back(child); }

protected:
    Core::CCharString m_Name;
    Containers::CNamedAttributes m_Attributes;
    std::vector<CTemplateNode*> m_Children;
};

// The inner-content marker: where a using element's own children take place.
class CTemplateContentNode : public CTemplateNode
{
public:
    using CTemplateNode::CTemplateNode;
    CParsedTemplateNodeInstance* NewInstance(const Containers::IConstNamedAttributes& parameters,
                                             IParserElementHandler& handler) override;
};

// The root of a template: named by the template id; its attributes are the defaults.
class CTemplateRootNode : public CTemplateNode, public virtual IParsedTemplate
{
public:
    using CTemplateNode::CTemplateNode;
    IParsedTemplateInstance* Instantiate(const Containers::IConstNamedAttributes& parameters,
                                         IParserElementHandler& handler) override;
    int GetActiveInstancesCount() const override { return m_ActiveInstances; }

private:
    int m_ActiveInstances = 0;
};

// The replay state of one recorded element.
class CParsedTemplateNodeInstance
{
public:
    CParsedTemplateNodeInstance(IParserElementHandler& handler, const CTemplateNode& node);
    virtual ~CParsedTemplateNodeInstance();
    CParsedTemplateNodeInstance(const CParsedTemplateNodeInstance&) = delete;
    CParsedTemplateNodeInstance& operator=(const CParsedTemplateNodeInstance&) = delete;

    // First call: emits the start (attributes expanded with the parameters), then the children
    // until one suspends. Later calls continue the suspended child. True once the end has been
    // emitted.
    virtual bool Run(const Containers::IConstNamedAttributes& parameters);

protected:
    // Creates instances of the children from the cursor on until one suspends (kept as the
    // current child) or none is left.
    void RunChildren(const Containers::IConstNamedAttributes& parameters);

    IParserElementHandler* m_Handler;                      // not owned
    const CTemplateNode* m_Node;                           // not owned
    int m_Cursor = 0;                                      // next child to start
    CParsedTemplateNodeInstance* m_CurrentChild = nullptr; // owned
    bool m_Started = false;
};

// The marker's replay state: running it ends it.
class CParsedTemplateContentNodeInstance : public CParsedTemplateNodeInstance
{
public:
    using CParsedTemplateNodeInstance::CParsedTemplateNodeInstance;
    bool Run(const Containers::IConstNamedAttributes&) override { return true; }
};

// The replay state of a whole template; owns its parameter table. The root emits no events.
class CParsedTemplateRootNodeInstance : public CParsedTemplateNodeInstance,
                                        public virtual IParsedTemplateInstance
{
public:
    CParsedTemplateRootNodeInstance(IParserElementHandler& handler, const CTemplateRootNode& root,
                                    const Containers::IConstNamedAttributes& parameters);
    ~CParsedTemplateRootNodeInstance() override;

    bool Resume() override;

private:
    Containers::CNamedAttributes m_Parameters;
};

// The recorder.
class CTemplateParser
{
public:
    // Template table: name (case-sensitive) to root. Iterates in byte order of the names.
    class CTemplatesMap : public virtual IParsedTemplatesMap
    {
    public:
        CTemplatesMap();
        // Frees the entries only: the recorder deletes the templates (DeleteAll).
        ~CTemplatesMap() override;

        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;
        IParsedTemplate* GetTemplate(const char* name) const override;
        IParsedTemplate* DetachTemplate(const char* name) override;

        CTemplateRootNode* Find(const char* name) const;
        // Enters the root under the name; a root already there is deleted.
        void Insert(const char* name, CTemplateRootNode* root);
        void DeleteAll();
        int GetCount() const { return static_cast<int>(m_Templates.size()); }

    private:
        std::map<std::string, CTemplateRootNode*, std::less<>> m_Templates;
    };

    // Null names give empty ones; the log is not owned and may be null.
    CTemplateParser(const char* templateElementName, const char* innerContentElementName,
                    Core::IMessageLog* log);
    virtual ~CTemplateParser();
    CTemplateParser(const CTemplateParser&) = delete;
    CTemplateParser& operator=(const CTemplateParser&) = delete;

    // Starts a definition named by "id" (the other attributes are its defaults). A missing id
    // or one already defined is an error (false; nothing is recorded). Without a log nothing
    // is reported and the answer is true.
    virtual bool BeginTemplate(const Containers::IConstNamedAttributes& attributes);
    // Ends the definition being recorded; always true.
    virtual bool EndTemplate();
    virtual void RecordElementStart(const char* name,
                                    const Containers::IConstNamedAttributes& attributes);
    // True when the name is the template element name.
    virtual bool RecordElementEnd(const char* name);
    virtual void StartTemplate(const char* id, const Containers::IConstNamedAttributes& attributes);

    // Deletes every template and forgets any recording in progress.
    void Reset();
    // Drops a definition left open (its root is removed from the table and deleted) and
    // returns to idle; the other templates stay.
    void AbandonTemplate();
    IParsedTemplatesMap& GetTemplates() { return m_Templates; }
    const IParsedTemplatesMap& GetTemplates() const { return m_Templates; }

    bool IsRecording() const { return !m_Stack.empty(); }
    int GetRecordingStackSize() const { return static_cast<int>(m_Stack.size()); }
    int GetNestingDepth() const { return m_NestingDepth; }

private:
    CTemplatesMap m_Templates;
    Core::IMessageLog* m_Log;            // not owned
    std::vector<CTemplateNode*> m_Stack; // not owned: nodes of the table's templates
    Core::CCharString m_TemplateElementName;
    Core::CCharString m_InnerContentElementName;
    bool m_InnerContentUsed = false;
    int m_NestingDepth = 0;
};

} // namespace SkinEngine
} // namespace Zephal
