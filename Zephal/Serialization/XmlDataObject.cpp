#include "Zephal/Serialization/XmlDataObject.h"

#include "Platform/System/RegularFile.h"
#include "Platform/System/WholeFile.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Serialization/Base64.h"
#include "Zephal/Serialization/XmlInputGate.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Zephal
{
namespace Serialization
{
namespace
{
const char kNameAttribute[] = "name";

// Children walked in one look-up before the element is indexed by key.
const int kWalkedChildrenBeforeIndex = 16;

thread_local unsigned long long t_KeyComparisons = 0;

// TinyXML's white-space condensing is process-wide; values must keep their spaces, so it is
// switched off once, before any document is parsed.
void KeepWhiteSpace()
{
    static const bool once = (TiXmlBase::SetCondenseWhiteSpace(false), true);
    (void)once;
}

// ---------------------------------------------------------------------------------------
// Numbers, always in the C locale.

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipSpace(const char* p)
{
    while (IsSpace(*p))
        ++p;
    return p;
}

// Length of the longest integer prefix: an optional sign and at least one digit.
size_t IntegerPrefix(const char* p)
{
    size_t i = (*p == '+' || *p == '-') ? 1 : 0;
    const size_t digits = i;
    while (IsDigit(p[i]))
        ++i;
    return i > digits ? i : 0;
}

// Length of the longest decimal prefix (no words such as nan or inf, no hexadecimal).
size_t DecimalPrefix(const char* p)
{
    return static_cast<size_t>(Core::CCharString::DecimalPrefixLength(p));
}

bool ParseInt(const char* text, int& value)
{
    const char* p = SkipSpace(text);
    const size_t length = IntegerPrefix(p);
    if (length == 0)
        return false;
    if (*p == '+')
        ++p;
    const char* end = SkipSpace(text) + length;
    int parsed = 0;
    const std::from_chars_result result = std::from_chars(p, end, parsed);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

bool ParseDouble(const char* text, double& value)
{
    const char* p = SkipSpace(text);
    const size_t length = DecimalPrefix(p);
    if (length == 0)
        return false;
    const std::string prefix(p, length);
    const double parsed = strtod_l(prefix.c_str(), nullptr, CLocale());
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseFloat(const char* text, float& value)
{
    const char* p = SkipSpace(text);
    const size_t length = DecimalPrefix(p);
    if (length == 0)
        return false;
    const std::string prefix(p, length);
    // Straight to float: rounding through a double first could land on the wrong float.
    const float parsed = strtof_l(prefix.c_str(), nullptr, CLocale());
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Shortest of plain and exponential notation with the given significant digits, as the C
// library's g conversion writes it in the C locale.
bool FormatDouble(double value, int precision, char (&buffer)[64])
{
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value,
                                                      std::chars_format::general, precision);
    if (result.ec != std::errc())
        return false;
    *result.ptr = '\0';
    return true;
}

bool FormatInt(int value, char (&buffer)[64])
{
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
    if (result.ec != std::errc())
        return false;
    *result.ptr = '\0';
    return true;
}

// ---------------------------------------------------------------------------------------
// Names.

bool IsNameStartByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsNameByte(unsigned char c)
{
    return IsNameStartByte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

bool IsValidMode(int mode)
{
    return mode >= 0 && mode <= 2;
}

// ---------------------------------------------------------------------------------------
// Printing. The document is printed here rather than by TinyXML because TinyXML's encoder
// passes a text's "&#x" through as if it were a character reference, so a value holding those
// characters would not read back as written. Here every ampersand is escaped; the layout is
// TinyXML's own.

void AppendEncoded(std::string& out, const std::string& text)
{
    for (const char ch : text)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            if (c < 32)
            {
                static const char kHex[] = "0123456789ABCDEF";
                out += "&#x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
                out += ';';
            }
            else
                out += ch;
        }
    }
}

void AppendIndent(std::string& out, int depth)
{
    for (int i = 0; i < depth; ++i)
        out += "    ";
}

void AppendDeclaration(std::string& out, const TiXmlDeclaration& declaration)
{
    out += "<?xml ";
    const struct
    {
        const char* name;
        const char* value;
    } attributes[] = {{"version", declaration.Version()},
                      {"encoding", declaration.Encoding()},
                      {"standalone", declaration.Standalone()}};
    for (const auto& attribute : attributes)
    {
        if (attribute.value && *attribute.value)
        {
            // Read with its references resolved, so written with them again: a loaded
            // declaration can hold quotes, markup and control characters.
            out += attribute.name;
            out += "=\"";
            AppendEncoded(out, attribute.value);
            out += "\" ";
        }
    }
    out += "?>";
}

void AppendStartTag(std::string& out, const TiXmlElement& element)
{
    out += '<';
    out += element.ValueStr();
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute;
         attribute = attribute->Next())
    {
        out += ' ';
        AppendEncoded(out, attribute->NameTStr());
        const bool hasDoubleQuote = attribute->ValueStr().find('"') != std::string::npos;
        out += hasDoubleQuote ? "='" : "=\"";
        AppendEncoded(out, attribute->ValueStr());
        out += hasDoubleQuote ? '\'' : '"';
    }
}

void AppendText(std::string& out, const TiXmlText& text)
{
    if (text.CDATA())
    {
        out += "<![CDATA[";
        out += text.ValueStr();
        out += "]]>";
    }
    else
        AppendEncoded(out, text.ValueStr());
}

// Compact form: no white space added between nodes.
void AppendCompact(std::string& out, const TiXmlNode& node)
{
    if (const TiXmlElement* element = node.ToElement())
    {
        AppendStartTag(out, *element);
        if (!element->FirstChild())
        {
            out += " />";
            return;
        }
        out += '>';
        for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
            AppendCompact(out, *child);
        out += "</";
        out += element->ValueStr();
        out += '>';
    }
    else if (const TiXmlText* text = node.ToText())
        AppendText(out, *text);
    else if (const TiXmlDeclaration* declaration = node.ToDeclaration())
        AppendDeclaration(out, *declaration);
    else if (node.ToComment())
    {
        out += "<!--";
        out += node.ValueStr();
        out += "-->";
    }
    else if (node.ToUnknown())
    {
        out += '<';
        out += node.ValueStr();
        out += '>';
    }
}

// Whether the element's content is a value rather than a list of values: it has no child
// element, or a text among its children, or in the typed layout (mode 1) it is the element of
// a value (any but the root and an object). White space put into such content would be read
// back as part of the value.
bool HoldsValue(const TiXmlElement& element, int depth, bool typed)
{
    if (typed && depth > 0 && element.ValueStr() != "OBJECT")
        return true;
    if (!element.FirstChildElement())
        return true;
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling())
        if (child->ToText())
            return true;
    return false;
}

// File form: one node per line, four spaces per level; an element that holds a value stays on
// one line, its content as it stands.
void AppendIndented(std::string& out, const TiXmlNode& node, int depth, bool typed)
{
    if (const TiXmlElement* element = node.ToElement())
    {
        AppendIndent(out, depth);
        AppendStartTag(out, *element);
        const TiXmlNode* first = element->FirstChild();
        if (!first)
            out += " />";
        else if (HoldsValue(*element, depth, typed))
        {
            out += '>';
            for (const TiXmlNode* child = first; child; child = child->NextSibling())
                AppendCompact(out, *child);
            out += "</";
            out += element->ValueStr();
            out += '>';
        }
        else
        {
            out += '>';
            for (const TiXmlNode* child = first; child; child = child->NextSibling())
            {
                if (!child->ToText())
                    out += '\n';
                AppendIndented(out, *child, depth + 1, typed);
            }
            out += '\n';
            AppendIndent(out, depth);
            out += "</";
            out += element->ValueStr();
            out += '>';
        }
    }
    else if (const TiXmlText* text = node.ToText())
    {
        if (text->CDATA())
        {
            out += '\n';
            AppendIndent(out, depth);
        }
        AppendText(out, *text);
    }
    else if (const TiXmlDeclaration* declaration = node.ToDeclaration())
        AppendDeclaration(out, *declaration);
    else if (node.ToComment())
    {
        AppendIndent(out, depth);
        out += "<!--";
        out += node.ValueStr();
        out += "-->";
    }
    else if (node.ToUnknown())
    {
        AppendIndent(out, depth);
        out += '<';
        out += node.ValueStr();
        out += '>';
    }
}

// ---------------------------------------------------------------------------------------
// Files.

// A regular file over the limit fails before it is read; anything else is read up to limit + 1
// bytes, so that the gate sees it is too large without the whole of it in memory.
// Only a regular file is read, and opening it never blocks (a FIFO or a device is refused).
bool ReadWholeFile(const char* path, size_t limit, std::string& content)
{
    return ::Platform::System::ReadRegularFile(path, limit, content);
}

// Line ends become "\n", as TinyXML does when it reads a file itself.
void NormalizeLineEnds(std::string& text)
{
    std::string::size_type out = 0;
    for (std::string::size_type i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r')
        {
            text[out++] = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else
            text[out++] = text[i];
    }
    text.resize(out);
}

// Writes beside the target and renames over it, so that the target is either the old file
// or the whole new one.
// False with errno set.
bool ReplaceFile(const char* path, const std::string& content)
{
    if (!path || !*path)
    {
        errno = ENOENT;
        return false;
    }
    // Replace what a symbolic link points to (also a target not made yet), not the link; only a
    // regular file holds a document, anything else is refused.
    const std::string target = ::Platform::System::FollowLinks(path);
    if (target.empty())
    {
        errno = ELOOP;
        return false;
    }
    struct stat info;
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // The new file keeps the old one's mode, but its user may always read and write it: a
    // mode that shut the user out would make the next start find the file unreadable again.
    // Replaced by its name, as before: another hard link keeps the old content (the settings
    // keep an unreadable file so), and a file of the user's he may not write is saved over.
    ::Platform::System::SWholeFileOptions options;
    options.addedMode = S_IRUSR | S_IWUSR;
    options.byName = true;
    return ::Platform::System::WriteWholeFile(target.c_str(), content.data(), content.size(),
                                              options);
}
} // namespace

// ===========================================================================================

CXmlDocHolder::CXmlDocHolder(const char* rootName)
{
    m_Document.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    if (CXmlBaseDataObject::IsValidXmlName(rootName))
        m_Document.LinkEndChild(new TiXmlElement(rootName));
}

// ===========================================================================================

CXmlBaseDataObject::CXmlBaseDataObject(TiXmlElement* element, int mode)
    : m_Element(element), m_Mode(mode)
{
}

CXmlBaseDataObject::CXmlBaseDataObject(const CXmlBaseDataObject& other)
    : IReadDataStream(other), IWriteDataStream(other), IReadWriteDataStream(other),
      m_Element(other.m_Element), m_Mode(other.m_Mode)
{
}

CXmlBaseDataObject& CXmlBaseDataObject::operator=(const CXmlBaseDataObject& other)
{
    m_Element = other.m_Element;
    m_Mode = other.m_Mode;
    ForgetIndex();
    return *this;
}

CXmlBaseDataObject::~CXmlBaseDataObject() = default;

bool CXmlBaseDataObject::IsValidXmlName(const char* name)
{
    if (!name || !IsNameStartByte(static_cast<unsigned char>(*name)))
        return false;
    bool ascii = static_cast<unsigned char>(*name) < 0x80;
    for (const char* p = name + 1; *p; ++p)
    {
        if (!IsNameByte(static_cast<unsigned char>(*p)))
            return false;
        ascii = ascii && static_cast<unsigned char>(*p) < 0x80;
    }
    if (ascii)
        return true;
    // Which characters beyond ASCII may start or continue a name depends on the character:
    // the reader itself decides, so that no name is written that it would refuse.
    const std::string element = std::string("<") + name + "/>";
    return CXmlInputGate::Accepts(element.data(), element.size());
}

bool CXmlBaseDataObject::IsUsable() const
{
    return m_Element && IsValidMode(m_Mode);
}

unsigned long long CXmlBaseDataObject::GetKeyComparisonsCount()
{
    return t_KeyComparisons;
}

void CXmlBaseDataObject::ForgetIndex()
{
    m_Index.clear();
    m_Indexed.store(false, std::memory_order_relaxed);
}

const char* CXmlBaseDataObject::KeyOf(const TiXmlElement* child) const
{
    return m_Mode == 1 ? child->Attribute(kNameAttribute) : child->Value();
}

const TiXmlElement* CXmlBaseDataObject::FindChildFrom(const TiXmlElement* start,
                                                      const char* name) const
{
    for (const TiXmlElement* child = start; child; child = child->NextSiblingElement())
    {
        ++t_KeyComparisons;
        const char* key = KeyOf(child);
        if (key && std::strcmp(key, name) == 0)
            return child;
    }
    return nullptr;
}

void CXmlBaseDataObject::BuildIndex() const
{
    const std::lock_guard<std::mutex> lock(m_IndexLock);
    if (m_Indexed.load(std::memory_order_relaxed))
        return;
    m_Index.clear();
    for (const TiXmlElement* child = m_Element->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        if (const char* key = KeyOf(child))
        {
            SIndexEntry& entry = m_Index.emplace(key, SIndexEntry{child, 0}).first->second;
            ++entry.count;
        }
    }
    m_Indexed.store(true, std::memory_order_release);
}

const TiXmlElement* CXmlBaseDataObject::FindChild(const char* name) const
{
    if (m_Indexed.load(std::memory_order_acquire))
    {
        ++t_KeyComparisons;
        const auto found = m_Index.find(name);
        return found != m_Index.end() ? found->second.first : nullptr;
    }
    // A few children are walked; an element that turns out to have many is indexed, so that
    // the next look-ups there cost one step each.
    int walked = 0;
    for (const TiXmlElement* child = m_Element->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        if (++walked > kWalkedChildrenBeforeIndex)
        {
            BuildIndex();
            return FindChild(name);
        }
        ++t_KeyComparisons;
        const char* key = KeyOf(child);
        if (key && std::strcmp(key, name) == 0)
            return child;
    }
    return nullptr;
}

void CXmlBaseDataObject::LinkChild(TiXmlElement* child, const char* name)
{
    m_Element->LinkEndChild(child);
    if (m_Indexed)
    {
        SIndexEntry& entry = m_Index.emplace(name, SIndexEntry{child, 0}).first->second;
        ++entry.count;
    }
}

const char* CXmlBaseDataObject::FindText(const char* name) const
{
    if (m_Mode == 2)
        return m_Element->Attribute(name);
    const TiXmlElement* child = FindChild(name);
    if (!child)
        return nullptr;
    const TiXmlNode* first = child->FirstChild();
    if (!first || !first->ToText())
        return nullptr;
    return first->Value();
}

bool CXmlBaseDataObject::ReadBool(const char* name, bool& value) const
{
    if (!IsUsable() || !name)
        return false;
    const char* text = FindText(name);
    if (!text)
        return false;
    int number = 0;
    if (!ParseInt(text, number) || (number != 0 && number != 1))
        return false;
    value = number == 1;
    return true;
}

bool CXmlBaseDataObject::ReadInt(const char* name, int& value) const
{
    if (!IsUsable() || !name)
        return false;
    const char* text = FindText(name);
    if (!text)
        return false;
    return ParseInt(text, value);
}

bool CXmlBaseDataObject::ReadFloat(const char* name, float& value) const
{
    if (!IsUsable() || !name)
        return false;
    const char* text = FindText(name);
    if (!text)
        return false;
    return ParseFloat(text, value);
}

bool CXmlBaseDataObject::ReadDouble(const char* name, double& value) const
{
    if (!IsUsable() || !name)
        return false;
    const char* text = FindText(name);
    if (!text)
        return false;
    return ParseDouble(text, value);
}

bool CXmlBaseDataObject::ReadString(const char* name, char*& text) const
{
    if (!HasKey(name))
        return false;
    const char* found = FindText(name);
    if (!found)
        found = "";
    const size_t length = std::strlen(found);
    char* copy = new char[length + 1];
    std::memcpy(copy, found, length + 1);
    text = copy;
    return true;
}

bool CXmlBaseDataObject::ReadData(const char* name, void*& data, int& size) const
{
    if (!HasKey(name))
        return false;
    // No text or a text of the wrong length gives null and leaves size alone.
    data = DecodeBase64(FindText(name), size);
    return true;
}

bool CXmlBaseDataObject::ReadObject(const char* name, IDeSerialize& object) const
{
    if (!IsUsable() || !name)
        return false;
    CNestingGuard guard;
    if (!guard.IsAllowed())
        return false;
    const TiXmlElement* child = FindChild(name);
    if (!child)
        return false;
    // The nested stream is only read through; the document stays unchanged.
    const CXmlBaseDataObject nested(const_cast<TiXmlElement*>(child), m_Mode);
    return object.DeSerialize(nested);
}

const char* CXmlBaseDataObject::GetElementName() const
{
    return m_Element != nullptr ? m_Element->Value() : nullptr;
}

bool CXmlBaseDataObject::HasKey(const char* name) const
{
    if (!IsUsable() || !name)
        return false;
    if (m_Mode == 2 && m_Element->Attribute(name))
        return true;
    return FindChild(name) != nullptr;
}

void CXmlBaseDataObject::VisitChildren(IChildVisitor& visitor) const
{
    if (!IsUsable())
        return;
    for (const TiXmlElement* child = m_Element->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        const char* key = m_Mode == 1 ? child->Attribute(kNameAttribute) : child->Value();
        if (!key)
            continue;
        const CXmlBaseDataObject nested(const_cast<TiXmlElement*>(child), m_Mode);
        visitor.Visit(key, nested);
    }
}

namespace
{
// A nested stream written out as an object of the target.
class CXmlCopy : public ISerialize
{
public:
    explicit CXmlCopy(const CXmlBaseDataObject& source) : m_Source(source) {}
    bool Serialize(IWriteDataStream& stream) const override { return m_Source.CopyTo(stream); }

private:
    const CXmlBaseDataObject& m_Source;
};

// One value of a mode 1 element, written as the type its element names.
bool CopyTypedValue(IWriteDataStream& target, const char* key, const std::string& type,
                    const char* text)
{
    if (type == "BOOL")
    {
        int number = 0;
        if (ParseInt(text, number) && (number == 0 || number == 1))
            return target.WriteBool(key, number == 1);
    }
    else if (type == "INTEGER")
    {
        int number = 0;
        if (ParseInt(text, number))
            return target.WriteInt(key, number);
    }
    else if (type == "FLOAT")
    {
        float number = 0.0f;
        if (ParseFloat(text, number))
            return target.WriteFloat(key, number);
    }
    else if (type == "DOUBLE")
    {
        double number = 0.0;
        if (ParseDouble(text, number))
            return target.WriteDouble(key, number);
    }
    else if (type == "DATA")
    {
        // Text that does not decode (an empty one among them) is kept as it stands.
        int size = -1;
        unsigned char* data = DecodeBase64(text, size);
        if (data != nullptr && size >= 0)
        {
            const bool written = target.WriteData(key, data, size);
            delete[] data;
            return written;
        }
    }
    return target.WriteString(key, text);
}
} // namespace

bool CXmlBaseDataObject::CopyTo(IWriteDataStream& target) const
{
    if (!IsUsable())
        return false;
    bool result = true;
    if (m_Mode == 2)
    {
        for (const TiXmlAttribute* attribute = m_Element->FirstAttribute(); attribute;
             attribute = attribute->Next())
            result = target.WriteString(attribute->Name(), attribute->Value()) && result;
    }
    for (const TiXmlElement* child = m_Element->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        const char* key = m_Mode == 1 ? child->Attribute(kNameAttribute) : child->Value();
        if (!key)
            continue;
        const TiXmlNode* first = child->FirstChild();
        const char* text = first && first->ToText() ? first->Value() : "";
        bool isObject;
        if (m_Mode == 1)
            isObject = child->ValueStr() == "OBJECT";
        else
            isObject = m_Mode == 2 || !first || child->FirstChildElement() != nullptr;
        bool written;
        if (isObject)
        {
            const CXmlBaseDataObject nested(const_cast<TiXmlElement*>(child), m_Mode);
            written = target.WriteObject(key, CXmlCopy(nested));
        }
        else if (m_Mode == 1)
            written = CopyTypedValue(target, key, child->ValueStr(), text);
        else
            written = target.WriteString(key, text);
        result = written && result;
    }
    return result;
}

bool CXmlBaseDataObject::CanWriteName(const char* name) const
{
    if (!IsUsable() || !name)
        return false;
    // In mode 1 the name is an attribute value, which may hold any text.
    return m_Mode == 1 || IsValidXmlName(name);
}

TiXmlElement* CXmlBaseDataObject::AppendChild(const char* name, const char* typeName)
{
    if (!CanWriteName(name))
        return nullptr;
    Remove(name);
    TiXmlElement* child = new TiXmlElement(m_Mode == 1 ? typeName : name);
    if (m_Mode == 1)
        child->SetAttribute(kNameAttribute, name);
    LinkChild(child, name);
    return child;
}

bool CXmlBaseDataObject::WriteTyped(const char* name, const char* typeName, const char* text)
{
    if (!CanWriteName(name))
        return false;
    if (m_Mode == 2)
    {
        Remove(name);
        m_Element->SetAttribute(name, text);
        return true;
    }
    TiXmlElement* child = AppendChild(name, typeName);
    child->LinkEndChild(new TiXmlText(text));
    return true;
}

bool CXmlBaseDataObject::WriteBool(const char* name, const bool& value)
{
    return WriteTyped(name, "BOOL", value ? "1" : "0");
}

bool CXmlBaseDataObject::WriteInt(const char* name, const int& value)
{
    char text[64];
    return FormatInt(value, text) && WriteTyped(name, "INTEGER", text);
}

bool CXmlBaseDataObject::WriteFloat(const char* name, const float& value)
{
    char text[64];
    return FormatDouble(static_cast<double>(value), 11, text) && WriteTyped(name, "FLOAT", text);
}

bool CXmlBaseDataObject::WriteDouble(const char* name, const double& value)
{
    char text[64];
    return FormatDouble(value, 20, text) && WriteTyped(name, "DOUBLE", text);
}

bool CXmlBaseDataObject::WriteString(const char* name, const char* text)
{
    return WriteTyped(name, "STRING", text ? text : "");
}

bool CXmlBaseDataObject::WriteData(const char* name, const void* data, int size)
{
    if (size < 0 || (size > 0 && !data))
        return false;
    if (!CanWriteName(name))
        return false;
    char* text = EncodeBase64(static_cast<const unsigned char*>(data), static_cast<unsigned>(size));
    const bool written = WriteTyped(name, "DATA", text);
    delete[] text;
    return written;
}

bool CXmlBaseDataObject::WriteObject(const char* name, const ISerialize& object)
{
    if (!CanWriteName(name))
        return false;
    CNestingGuard guard;
    if (!guard.IsAllowed())
        return false;
    TiXmlElement* child = AppendChild(name, "OBJECT");
    CXmlBaseDataObject nested(child, m_Mode);
    return object.Serialize(nested);
}

bool CXmlBaseDataObject::Remove(const char* name)
{
    if (!IsUsable() || !name)
        return false;
    if (m_Mode == 2)
        m_Element->RemoveAttribute(name);
    const TiXmlElement* child = FindChild(name);
    if (!child)
        return true;
    if (m_Indexed)
    {
        // The next child of the same key, if any, becomes the one the key finds.
        const auto found = m_Index.find(name);
        if (--found->second.count == 0)
            m_Index.erase(found);
        else
            found->second.first = FindChildFrom(child->NextSiblingElement(), name);
    }
    m_Element->RemoveChild(const_cast<TiXmlElement*>(child));
    return true;
}

void CXmlBaseDataObject::Clear()
{
    if (!IsUsable())
        return;
    ForgetIndex();
    m_Element->Clear();
    if (m_Mode == 2)
    {
        while (const TiXmlAttribute* attribute = m_Element->FirstAttribute())
        {
            const std::string attributeName = attribute->NameTStr();
            m_Element->RemoveAttribute(attributeName.c_str());
        }
    }
}

// ===========================================================================================

CXmlDataObject::CXmlDataObject(const char* rootName, int mode)
    : CXmlDocHolder(rootName), CXmlBaseDataObject(nullptr, mode)
{
    m_Element = m_Document.FirstChildElement();
}

CXmlDataObject::~CXmlDataObject() = default;

bool CXmlDataObject::SaveToFile(const char* path, int* writeError)
{
    std::string content;
    for (const TiXmlNode* node = m_Document.FirstChild(); node; node = node->NextSibling())
    {
        AppendIndented(content, *node, 0, m_Mode == 1);
        content += '\n';
    }
    const bool saved = ReplaceFile(path, content);
    if (writeError != nullptr)
        *writeError = saved ? 0 : errno;
    return saved;
}

bool CXmlDataObject::LoadFromFile(const char* path, int* readError)
{
    Unload();
    if (readError != nullptr)
        *readError = 0;
    std::string content;
    if (!path || !ReadWholeFile(path, CXmlInputGate::kMaxDocumentSize, content))
    {
        // Too large is the gate's refusal, met before the whole text is read.
        if (readError != nullptr)
            *readError = !path ? ENOENT : errno == EFBIG ? 0 : errno;
        return false;
    }
    return LoadText(content);
}

bool CXmlDataObject::LoadFromMemory(const char* data, int size)
{
    Unload();
    if (!data || size <= 0)
        return false;
    std::string content(data, static_cast<size_t>(size));
    return LoadText(content);
}

void CXmlDataObject::Unload()
{
    ForgetIndex();
    m_Element = nullptr;
    m_Document.Clear();
    m_Document.ClearError();
}

bool CXmlDataObject::LoadText(std::string& content)
{
    // Nothing reaches the document model before the gate has accepted the whole text.
    if (!CXmlInputGate::Accepts(content.data(), content.size()))
        return false;
    NormalizeLineEnds(content);
    KeepWhiteSpace();
    // The gate has checked that the text is UTF-8, whatever its declaration names.
    m_Document.Parse(content.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (!m_Document.Error())
        m_Element = m_Document.FirstChildElement();
    if (!m_Element)
        Unload();
    return m_Element != nullptr;
}

bool CXmlDataObject::SaveToString(char*& text)
{
    std::string content;
    for (const TiXmlNode* node = m_Document.FirstChild(); node; node = node->NextSibling())
        AppendCompact(content, *node);
    char* copy = new char[content.size() + 1];
    std::memcpy(copy, content.c_str(), content.size() + 1);
    text = copy;
    return true;
}
} // namespace Serialization
} // namespace Zephal
