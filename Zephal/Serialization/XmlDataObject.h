#pragma once
// The keyed, typed data stream laid over an XML document: every stored document of the system
// (instance state, presets, preset banks, global settings) takes its text form through it.
//
// Three layouts (modes) map a named value N written by the stream of element E:
//   mode 0: child element N holding the value's text (a nested object: child element N);
//   mode 1: child element named after the type ("BOOL", "INTEGER", "FLOAT", "DOUBLE",
//           "STRING", "DATA", "OBJECT") with the attribute "name" = N;
//   mode 2: attribute N of E (a nested object: child element N).
// Numbers are written and read in the C locale whatever the process locale is; data blocks
// are stored as Base64 text.
//
// Threads: nothing is locked; a document is used by one thread at a time. Xerces is started once
// for the process before the first document.

#include "Zephal/Serialization/Serialize.h"

#include <tinyxml.h>

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Zephal
{
namespace Serialization
{
// Owns the document: a declaration (version "1.0", encoding "utf-8") and one root element.
class CXmlDocHolder
{
public:
    // A null root name, or one that is not a valid XML element name, gives a document without
    // a root element (every stream operation over it then fails).
    explicit CXmlDocHolder(const char* rootName);
    CXmlDocHolder(const CXmlDocHolder&) = delete;
    CXmlDocHolder& operator=(const CXmlDocHolder&) = delete;

protected:
    TiXmlDocument m_Document;
};

// The stream over one element. It owns nothing: the element belongs to its document. Without
// an element (or with a mode other than 0, 1 or 2) every read, write, HasKey and Remove answers
// false and Clear does nothing.
//
// Keys: an element with many children is indexed by key the first time the stream looks one up
// there, so that reading or writing n keys costs O(n). The stream keeps its index in step with
// its own writes and removals; while it is in use, the element's children are changed through
// it only (a copy of a stream starts without an index and makes its own). Reading only, as
// before, is safe from several threads at once: the index is made under a lock.
class CXmlBaseDataObject : public virtual IReadWriteDataStream
{
public:
    CXmlBaseDataObject(TiXmlElement* element, int mode);
    CXmlBaseDataObject(const CXmlBaseDataObject& other);
    CXmlBaseDataObject& operator=(const CXmlBaseDataObject& other);

    // Numbers: the longest valid prefix of the text (leading white space skipped) is taken;
    // when no finite number can be read (no digits, "nan", out of range) the read answers false
    // and the destination keeps its value, so that the reader keeps its own or its default. A
    // bool is read as an integer: 0 false, 1 true, anything else answers false.
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadDouble(const char* name, double& value) const override;
    // True when the key exists: a new copy of its text, or a new empty text when it has none.
    bool ReadString(const char* name, char*& text) const override;
    // True when the key exists. The text is Base64-decoded into a new array; with no text, or
    // a text whose length is not a multiple of 4, data becomes null and size is left as it was.
    bool ReadData(const char* name, void*& data, int& size) const override;
    bool ReadObject(const char* name, IDeSerialize& object) const override;
    ~CXmlBaseDataObject() override;

    virtual bool HasKey(const char* name) const;
    // The name of the element the stream works on (a loaded document's root element), or
    // null without one.
    const char* GetElementName() const;

    // Every nested object of this stream in one pass, in document order: the visitor gets the
    // key (mode 1: the "name" attribute; a child without one is skipped) and a stream over the
    // child, which it may copy. Such a stream reads the document in place and stays valid
    // while its element does (until the document is changed, reloaded or destroyed). A reader
    // that looks up many keys indexes them this way once instead of asking key by key.
    class IChildVisitor
    {
    public:
        virtual void Visit(const char* key, const CXmlBaseDataObject& child) = 0;
        virtual ~IChildVisitor() {}
    };
    void VisitChildren(IChildVisitor& visitor) const;

    // Writes every value of this stream into target, in document order, so that an owner can
    // keep a stored entry it does not understand and write it back unchanged. Mode 1 names
    // each value's type: the value is written as that type (a number that does not read as
    // one is written as its text). Modes 0 and 2 store no types: a child element holding
    // elements, or holding nothing at all, is written as a nested object, and every other
    // value as its text (which the stream reads back as any type). Answers false without an
    // element, and when target refused a write (the other values are still written).
    bool CopyTo(IWriteDataStream& target) const;

    // Every write removes the old value of the name first, so a name written again moves to
    // the end. In modes 0 and 2 a name that is not a valid XML name is refused (false), since
    // the document could not be read back.
    bool WriteBool(const char* name, const bool& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteDouble(const char* name, const double& value) override;
    // A null text is stored as the empty text.
    bool WriteString(const char* name, const char* text) override;
    bool WriteData(const char* name, const void* data, int size) override;
    // The element stays in the document whatever the object's Serialize answers.
    bool WriteObject(const char* name, const ISerialize& object) override;

    // Removes the first child for the name (and in mode 2 the attribute). True whether or not
    // anything was there.
    virtual bool Remove(const char* name);
    // Removes every child node (and in mode 2 every attribute) of the element.
    virtual void Clear();

    // True when name can be read back as an element or attribute name (names beyond ASCII
    // are put to the reader's own test).
    static bool IsValidXmlName(const char* name);

    // Stored keys compared with a sought one by this thread's streams since the thread began
    // (index look-ups count one each): what tests and diagnostics read to see that a look-up
    // does not walk the element.
    static unsigned long long GetKeyComparisonsCount();

protected:
    // Drops the index, for an owner that replaces the element or its children.
    void ForgetIndex();

    TiXmlElement* m_Element;
    int m_Mode;

private:
    // The first child of each key and how many children have it.
    struct SIndexEntry
    {
        const TiXmlElement* first;
        int count;
    };

    bool IsUsable() const;
    // The key a child is stored under in this mode (null: it has none).
    const char* KeyOf(const TiXmlElement* child) const;
    const TiXmlElement* FindChild(const char* name) const;
    // The first child from start on with the key, by walking.
    const TiXmlElement* FindChildFrom(const TiXmlElement* start, const char* name) const;
    // Makes the index unless another reader made it meanwhile.
    void BuildIndex() const;
    // Links a new child at the end and records it.
    void LinkChild(TiXmlElement* child, const char* name);
    // The text stored under the name (attribute in mode 2, else the child's first child when
    // it is a text node), or null.
    const char* FindText(const char* name) const;
    bool CanWriteName(const char* name) const;
    // Removes the old value and appends a new child for the name in this mode; null on refusal.
    TiXmlElement* AppendChild(const char* name, const char* typeName);
    bool WriteTyped(const char* name, const char* typeName, const char* text);

    mutable std::unordered_map<std::string, SIndexEntry> m_Index;
    mutable std::atomic<bool> m_Indexed{false};
    mutable std::mutex m_IndexLock; // held while the index is made
};

// A whole document with its root stream.
class CXmlDataObject : private CXmlDocHolder, public CXmlBaseDataObject
{
public:
    CXmlDataObject(const char* rootName, int mode);
    ~CXmlDataObject() override;

    // Writes the indented text form (an element that holds a value, such as a text, stays on
    // one line as it stands, so that the file reads back with the same values) to a temporary
    // file beside path and renames it over path
    // (Platform::System::WriteWholeFile: another user's file or one in a folder the user
    // cannot write is written in place, the room taken first; other hard links keep the old
    // content). False
    // (with any previous file left as it was) when anything fails, and for a path that names
    // no regular file (a FIFO, a device, a folder). Behind a symbolic link the file it points
    // to is replaced and the link stays. The new file has the old one's mode, owner and group
    // (a new one the process's), with read and write for its user added. writeError, when
    // given, receives why it failed, as the system's error number (EISDIR or EINVAL for a path
    // that names no regular file, ELOOP for a loop of links), and 0 when it is saved.
    bool SaveToFile(const char* path, int* writeError = nullptr);
    // Replaces the whole document with the file's; the stream then works on its first element,
    // whatever its name. The text must pass CXmlInputGate whole (well-formed, UTF-8, no NUL,
    // no document type, bounded size and nesting) before the document is built from it.
    // False, with an empty document and no element, when the file cannot be read, the gate
    // refuses it or the document has no element; nothing of a refused text is kept. readError,
    // when given, tells a file that could not be read (the system's error number: ENOENT, EACCES,
    // EISDIR, EIO...) from one that was read: it is 0 when the text was read, whether taken or
    // refused, and for a file larger than the gate takes (refused unread, as the gate would).
    bool LoadFromFile(const char* path, int* readError = nullptr);
    // The same from exactly size bytes at data, just as strict: a text cut short, or with
    // anything after its root element, is refused whole.
    bool LoadFromMemory(const char* data, int size);
    // The compact text form, as a new NUL-terminated array that the caller frees with array
    // delete.
    bool SaveToString(char*& text);

private:
    // Empties the document and leaves no element.
    void Unload();
    // Gate, then document; the text's line ends are normalised in place.
    bool LoadText(std::string& content);
};
} // namespace Serialization
} // namespace Zephal
