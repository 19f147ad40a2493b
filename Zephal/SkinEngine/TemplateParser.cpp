/*
 * Records element events as a tree of nodes and plays the tree back into a handler with parameter
 * values filled in. While a definition is open, a stack points at its open nodes and a new element
 * becomes a child of the top one; the template table owns the trees. Replay mirrors the tree with
 * instances: one that meets the marker stays alive as its parent's current child, so the chain
 * remembers where to go on. Resuming walks down that chain, ends the marker and continues with the
 * children after it.
 */
#include "Zephal/SkinEngine/TemplateParser.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Serialization/NamedAttributesSerializer.h"
#include "Zephal/Serialization/SerializableNamedValue.h"

#include <cstring>
#include <memory>

namespace Zephal
{
namespace SkinEngine
{
using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Core::CCharString;

namespace
{
// Nesting of node reads on this thread: a stored template cannot drive the reading recursion
// deeper than the nesting limit.
class CNodeReadDepth
{
public:
    CNodeReadDepth() { ++Depth(); }
    ~CNodeReadDepth() { --Depth(); }
    CNodeReadDepth(const CNodeReadDepth&) = delete;
    CNodeReadDepth& operator=(const CNodeReadDepth&) = delete;
    // The count includes the read that asks, so kMaxNesting levels pass and the next one is
    // refused.
    bool IsAllowed() const { return Depth() <= Core::Limits::kMaxNesting; }

private:
    static int& Depth()
    {
        static thread_local int depth = 0;
        return depth;
    }
};

CCharString IndexedKey(const char* prefix, int index)
{
    CCharString digits;
    CoreUtilities::IntToString(index, digits);
    CCharString key(prefix);
    key.AppendString(digits);
    return key;
}
} // namespace

// Builds the result in a separate string, so the source pointer stays valid during the scan. With
// b=X and a unknown, "$a$b$" gives "$aX": the second delimiter closes a, then opens b.
EExpansion ReplaceVariablesBounded(const IConstNamedAttributes& variables, CCharString& text,
                                   char delimiter, int maxLength)
{
    const int length = text.GetLength();
    int open = text.FindChar(delimiter, 0);
    if (open < 0 || open >= length)
        return EExpansion::kUnchanged;

    const char* source = text.GetString();
    CCharString output;
    CCharString name;
    int copied = 0;
    bool replaced = false;
    // Appends count chars, or as many as keep the output one char past the bound.
    auto append = [&output, maxLength](const char* chars, int count) -> bool
    {
        // Output is at most maxLength long on entry, so room is not negative. With a bound of 10,
        // 8 chars there and 5 to add, room is 2: 3 are taken, which makes 11, and the false answer
        // ends the expansion.
        const int room = maxLength - output.GetLength();
        if (count > room)
        {
            output.AppendChars(chars, room + 1);
            return false;
        }
        output.AppendChars(chars, count);
        return true;
    };
    while (open >= 0)
    {
        const int close = text.FindChar(delimiter, open + 1);
        if (close < 0 || close >= length)
            break;
        name.Clear();
        name.AppendChars(source + open + 1, close - open - 1);
        const char* value = variables.GetValue(name.GetString());
        if (value != nullptr)
        {
            if (!append(source + copied, open - copied) ||
                !append(value, CCharString::TextLength(value)))
            {
                text = std::move(output);
                return EExpansion::kTooLong;
            }
            copied = close + 1;
            replaced = true;
            // The closing delimiter of a replaced name opens nothing.
            open = text.FindChar(delimiter, close + 1);
            if (open >= length)
                open = -1;
        }
        else
            open = close;
    }
    // Text without a replacement is returned as it is, whatever its length; the bound applies to
    // rebuilt text.
    if (!replaced)
        return EExpansion::kUnchanged;
    if (!append(source + copied, length - copied))
    {
        text = std::move(output);
        return EExpansion::kTooLong;
    }
    text = std::move(output);
    return EExpansion::kReplaced;
}

// CTemplateNode -------------------------------------------------------------------------------

CTemplateNode::CTemplateNode(const char* name, const IConstNamedAttributes* attributes)
    : m_Name(name)
{
    if (attributes != nullptr)
        m_Attributes.CopyFrom(*attributes);
}

CTemplateNode::~CTemplateNode()
{
    for (CTemplateNode* child : m_Children)
        delete child;
}

bool CTemplateNode::Serialize(Serialization::IWriteDataStream& stream) const
{
    const bool nameWritten = stream.WriteString("name", m_Name.GetString());
    const Serialization::CNamedAttributesSerializer attributes(&m_Attributes);
    const bool attributesWritten = stream.WriteObject("attributes", attributes);
    const int count = GetChildrenCount();
    const bool countWritten = stream.WriteInt("childrenCount", count);
    for (int i = 0; i < count; ++i)
        stream.WriteObject(IndexedKey("child", i).GetString(), *m_Children[static_cast<size_t>(i)]);
    return nameWritten && attributesWritten && countWritten;
}

// Expects a freshly made node, since children are appended to those already there. The depth guard
// stays alive while the children are read, which is how nesting adds up.
bool CTemplateNode::DeSerialize(const Serialization::IReadDataStream& stream)
{
    CNodeReadDepth depth;
    if (!depth.IsAllowed())
        return false;
    char* name = nullptr;
    if (!stream.ReadString("name", name))
        return false;
    m_Name.Attach(name);
    Serialization::CNamedAttributesDeSerializer attributes(&m_Attributes);
    if (!stream.ReadObject("attributes", attributes))
        return false;
    int count = 0;
    if (!stream.ReadInt("childrenCount", count) || !Core::Limits::IsValidCount(count))
        return false;
    bool result = true;
    for (int i = 0; i < count; ++i)
    {
        // The unique_ptr frees a child that could not be read; the loop goes on, so readable
        // siblings after it are kept.
        std::unique_ptr<CTemplateNode> child(new CTemplateNode());
        if (stream.ReadObject(IndexedKey("child", i).GetString(), *child))
            m_Children.push_back(child.release());
        else
            result = false;
    }
    return result;
}

// An instance that ran to its end is freed here, so a non-null answer means a suspended one that
// the caller owns.
CParsedTemplateNodeInstance* CTemplateNode::NewInstance(const IConstNamedAttributes& parameters,
                                                        IParserElementHandler& handler)
{
    std::unique_ptr<CParsedTemplateNodeInstance> instance(
        new CParsedTemplateNodeInstance(handler, *this));
    if (instance->Run(parameters))
        return nullptr;
    return instance.release();
}

CParsedTemplateNodeInstance* CTemplateContentNode::NewInstance(const IConstNamedAttributes&,
                                                               IParserElementHandler& handler)
{
    // Leaving the marker unrun is what suspends the replay: RunChildren stops at a non-null child,
    // and so does each level above.
    return new CParsedTemplateContentNodeInstance(handler, *this);
}

// A suspended instance no longer counts once it is returned, nor do its later Resume calls. If the
// handler instantiates the same template from an element event, the count reads 2 in the inner
// run.
IParsedTemplateInstance* CTemplateRootNode::Instantiate(const IConstNamedAttributes& parameters,
                                                        IParserElementHandler& handler)
{
    std::unique_ptr<CParsedTemplateRootNodeInstance> instance(
        new CParsedTemplateRootNodeInstance(handler, *this, parameters));
    // The count says how deeply first runs of this template are nested right now; it drops
    // again even when an element command throws out of the replay.
    struct CActive
    {
        int& count;
        explicit CActive(int& c) : count(c) { ++count; }
        ~CActive() { --count; }
    } active(m_ActiveInstances);
    if (instance->Resume())
        return nullptr;
    return instance.release();
}

// Instances ------------------------------------------------------------------------------------

CParsedTemplateNodeInstance::CParsedTemplateNodeInstance(IParserElementHandler& handler,
                                                         const CTemplateNode& node)
    : m_Handler(&handler), m_Node(&node)
{
}

// Frees the chain of suspended children too. No end events are emitted, so elements opened by an
// abandoned replay stay open for the handler.
CParsedTemplateNodeInstance::~CParsedTemplateNodeInstance()
{
    delete m_CurrentChild;
}

void CParsedTemplateNodeInstance::RunChildren(const IConstNamedAttributes& parameters)
{
    const int count = m_Node->GetChildrenCount();
    // A stopped receiver takes nothing more: the children left are skipped.
    while (m_CurrentChild == nullptr && m_Cursor < count && !m_Handler->IsStopped())
    {
        CTemplateNode* child = m_Node->GetChild(m_Cursor);
        // Advanced before the child runs, so the next call goes on after it instead of starting it
        // again.
        ++m_Cursor;
        m_CurrentChild = child->NewInstance(parameters, *m_Handler);
    }
}

// For an element A with children B, marker and C, the first call emits A's start and B, then
// answers false at the marker. The second ends the marker, emits C and A's end, and answers true.
// The instance must not be run after that, as the end would be emitted again.
bool CParsedTemplateNodeInstance::Run(const IConstNamedAttributes& parameters)
{
    if (m_CurrentChild != nullptr)
    {
        if (m_CurrentChild->Run(parameters))
        {
            delete m_CurrentChild;
            m_CurrentChild = nullptr;
        }
    }
    else if (!m_Started)
    {
        // Nothing was emitted yet: a stopped receiver gets neither start nor end.
        if (m_Handler->IsStopped())
            return true;
        m_Started = true;
        CNamedAttributes attributes;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
            m_Node->GetAttributes().NewNamesIterator());
        CCharString value;
        for (names->First(); !names->IsDone(); names->Next())
        {
            const char* name = names->Get();
            // Works on a copy: the recorded text keeps its references for the next replay.
            value = m_Node->GetAttributes().GetValue(name);
            ReplaceVariablesBounded(parameters, value, '$', Core::Limits::kMaxExpandedValue);
            attributes.SetValue(name, value.GetString());
        }
        m_Handler->OnElementStart(m_Node->GetName(), attributes);
    }
    RunChildren(parameters);
    if (m_CurrentChild != nullptr)
        return false;
    // Also reached when the receiver stopped after the start, which keeps starts and ends paired.
    m_Handler->OnElementEnd(m_Node->GetName());
    return true;
}

CParsedTemplateRootNodeInstance::CParsedTemplateRootNodeInstance(
    IParserElementHandler& handler, const CTemplateRootNode& root,
    const IConstNamedAttributes& parameters)
    : CParsedTemplateNodeInstance(handler, root)
{
    // Defaults go in first so that given values replace them: size=10 with a given size=20 ends as
    // 20. The table is a copy, because a suspended replay may outlive the caller's parameters.
    m_Parameters.CopyFrom(root.GetAttributes());
    m_Parameters.CopyFrom(parameters);
}

CParsedTemplateRootNodeInstance::~CParsedTemplateRootNodeInstance() {}

// Stands in for Run, which would emit a start and end for the root itself. While a child stays
// suspended, RunChildren does nothing and the answer is false.
bool CParsedTemplateRootNodeInstance::Resume()
{
    if (m_CurrentChild != nullptr && m_CurrentChild->Run(m_Parameters))
    {
        delete m_CurrentChild;
        m_CurrentChild = nullptr;
    }
    RunChildren(m_Parameters);
    return m_CurrentChild == nullptr;
}

// The table ------------------------------------------------------------------------------------

CTemplateParser::CTemplatesMap::CTemplatesMap() {}

CTemplateParser::CTemplatesMap::~CTemplatesMap() {}

// Items are numbered in the map's name order. The count comes last and is not written after a
// failed item, and DeSerialize refuses a document without it.
bool CTemplateParser::CTemplatesMap::Serialize(Serialization::IWriteDataStream& stream) const
{
    int index = 0;
    for (const auto& entry : m_Templates)
    {
        const Serialization::TSerializableNamedPointer<CTemplateRootNode> item(entry.first.c_str(),
                                                                               entry.second);
        if (!stream.WriteObject(IndexedKey("item", index).GetString(), item))
            return false;
        ++index;
    }
    return stream.WriteInt("itemsCount", index);
}

// Fills the table as it reads: if item 1 of 3 cannot be read, item 0 stays and the answer is
// false.
bool CTemplateParser::CTemplatesMap::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int count = 0;
    if (!stream.ReadInt("itemsCount", count) || !Core::Limits::IsValidCount(count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<CTemplateRootNode> root(new CTemplateRootNode());
        Serialization::TSerializableNamedPointer<CTemplateRootNode> item(nullptr, root.get());
        if (!stream.ReadObject(IndexedKey("item", i).GetString(), item))
            return false;
        Insert(item.GetName(), root.release());
    }
    return true;
}

IParsedTemplate* CTemplateParser::CTemplatesMap::GetTemplate(const char* name) const
{
    return Find(name);
}

CTemplateRootNode* CTemplateParser::CTemplatesMap::Find(const char* name) const
{
    if (name == nullptr || m_Templates.empty())
        return nullptr;
    auto found = m_Templates.find(name);
    return found != m_Templates.end() ? found->second : nullptr;
}

IParsedTemplate* CTemplateParser::CTemplatesMap::DetachTemplate(const char* name)
{
    if (name == nullptr)
        return nullptr;
    auto found = m_Templates.find(name);
    if (found == m_Templates.end())
        return nullptr;
    CTemplateRootNode* root = found->second;
    m_Templates.erase(found);
    return root;
}

void CTemplateParser::CTemplatesMap::Insert(const char* name, CTemplateRootNode* root)
{
    // A new name starts with a null slot, which delete accepts. The comparison keeps a root
    // entered again under its own name from being deleted.
    CTemplateRootNode*& slot = m_Templates[name != nullptr ? name : ""];
    if (slot != root)
        delete slot;
    slot = root;
}

void CTemplateParser::CTemplatesMap::DeleteAll()
{
    for (auto& entry : m_Templates)
        delete entry.second;
    m_Templates.clear();
}

// The recorder ---------------------------------------------------------------------------------

CTemplateParser::CTemplateParser(const char* templateElementName,
                                 const char* innerContentElementName, Core::IMessageLog* log)
    : m_Log(log), m_TemplateElementName(templateElementName),
      m_InnerContentElementName(innerContentElementName)
{
}

CTemplateParser::~CTemplateParser()
{
    Reset();
}

bool CTemplateParser::BeginTemplate(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr)
    {
        if (m_Log == nullptr)
            return true;
        m_Log->AddMessage(Core::IMessageLog::kError, "id attribute missing in template definition.",
                          0);
        return false;
    }
    if (m_Templates.Find(id) != nullptr)
    {
        if (m_Log == nullptr)
            return true;
        CCharString message("'");
        message.Append(id);
        message.Append("': template already defined.");
        m_Log->AddMessage(Core::IMessageLog::kError, message.GetString(), 0);
        return false;
    }
    StartTemplate(id, attributes);
    return true;
}

void CTemplateParser::StartTemplate(const char* id, const IConstNamedAttributes& attributes)
{
    CCharString name(id); // the attributes may own the id's text
    std::unique_ptr<CTemplateRootNode> root(new CTemplateRootNode(name.GetString(), &attributes));
    // Left in, the id would become a default parameter and replace $id$ in the recorded texts.
    root->GetAttributes().RemoveValue("id");
    CTemplateRootNode* raw = root.release();
    // The table owns the root from here on. A template already under this name is replaced;
    // BeginTemplate refuses that case beforehand.
    m_Templates.Insert(name.GetString(), raw);
    m_Stack.push_back(raw);
}

bool CTemplateParser::EndTemplate()
{
    // Pops a single node, which is the root provided the starts and ends inside were balanced.
    if (!m_Stack.empty())
        m_Stack.pop_back();
    m_InnerContentUsed = false;
    return true;
}

void CTemplateParser::RecordElementStart(const char* name, const IConstNamedAttributes& attributes)
{
    // Counted even when nothing is recorded, as RecordElementEnd counts down then too. An empty
    // template element name matches nothing, so the depth stays 0.
    if (m_TemplateElementName.EqualsText(name) && m_TemplateElementName.GetLength() > 0)
        ++m_NestingDepth;
    if (m_Stack.empty())
        return;
    CTemplateNode* node = nullptr;
    // Inside a nested template element the marker belongs to that inner definition, so it is
    // recorded as an ordinary element and does not use up the outer one's marker.
    if (m_InnerContentElementName.GetLength() > 0 && m_InnerContentElementName.EqualsText(name) &&
        m_NestingDepth == 0)
    {
        // A second marker becomes an ordinary element when there is a log to warn in; without one
        // it is a marker again, and a replay suspends there as well.
        if (m_InnerContentUsed && m_Log != nullptr)
        {
            CCharString message(m_InnerContentElementName);
            message.Append(": cannot be used multiple times within a TEMPLATE");
            m_Log->AddMessage(Core::IMessageLog::kWarning, message.GetString(), 0);
            node = new CTemplateNode(name, &attributes);
        }
        else
        {
            node = new CTemplateContentNode(name, &attributes);
            m_InnerContentUsed = true;
        }
    }
    else
        node = new CTemplateNode(name, &attributes);
    m_Stack.back()->AppendChild(node);
    m_Stack.push_back(node);
}

bool CTemplateParser::RecordElementEnd(const char* name)
{
    // The name is not compared with the node on top, so ends have to arrive in the reverse order
    // of the starts.
    if (!m_Stack.empty())
        m_Stack.pop_back();
    if (m_TemplateElementName.GetLength() > 0 && m_TemplateElementName.EqualsText(name))
    {
        --m_NestingDepth;
        return true;
    }
    return false;
}

// Suspended instances point into these templates, so they must be gone before this call.
void CTemplateParser::Reset()
{
    m_Stack.clear();
    m_Templates.DeleteAll();
    m_NestingDepth = 0;
    m_InnerContentUsed = false;
}

void CTemplateParser::AbandonTemplate()
{
    if (!m_Stack.empty())
    {
        // The bottom of the stack is the root that StartTemplate pushed. The table entry is found
        // by the root's own name, so the root has to live until it is detached.
        CTemplateNode* root = m_Stack.front();
        m_Stack.clear();
        delete m_Templates.DetachTemplate(root->GetName());
    }
    m_NestingDepth = 0;
    m_InnerContentUsed = false;
}

} // namespace SkinEngine
} // namespace Zephal
