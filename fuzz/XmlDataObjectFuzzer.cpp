// The XML data object over hostile text, from memory and from a file, in each of its three
// layouts: every kind of value is read under the names the text holds (objects recursively),
// and the document is read into a memory data object and written back. The oracle: a document
// that loaded, saved as text and loaded again, holds the same values (every name, type and
// value, in order: CopyTo lists them) and saves to the same text; saved as a file and loaded, it
// holds the same values; and its values written one by one into a new document make a document
// that passes the same checks with the same values.

#include "FuzzSupport.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::CXmlBaseDataObject;
using Zephal::Serialization::CXmlDataObject;
using Zephal::Serialization::IDeSerialize;
using Zephal::Serialization::IReadDataStream;
using Zephal::Serialization::ISerialize;
using Zephal::Serialization::IWriteDataStream;

namespace
{
// Names worth reading: those the stored documents use, and up to a few names found in the text
// (element names after "<", attribute names before "=", attribute values).
std::vector<std::string> NamesIn(const std::string& text)
{
    std::set<std::string> names = {"version", "progName", "param0", "PresetCount", "Preset0",
                                   "content", "type",     "isNull", "ItemsCount",  "value"};
    const auto isNameChar = [](char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == ':';
    };
    size_t found = 0;
    for (size_t i = 0; i < text.size() && found < 12; ++i)
    {
        if (text[i] != '<' && text[i] != ' ' && text[i] != '"')
            continue;
        size_t end = i + 1;
        while (end < text.size() && end - i < 64 && isNameChar(text[end]))
            ++end;
        if (end > i + 1 && names.insert(text.substr(i + 1, end - i - 1)).second)
            ++found;
    }
    return std::vector<std::string>(names.begin(), names.end());
}

// Reads every name as every kind of value, and as an object with itself inside, within a
// budget of reads per input.
class CReadEverything : public virtual IDeSerialize
{
public:
    explicit CReadEverything(const std::vector<std::string>& names) : m_Names(names) {}

    bool DeSerialize(const IReadDataStream& stream) override
    {
        for (const std::string& name : m_Names)
        {
            if (m_Budget <= 0)
                return true;
            --m_Budget;
            const char* key = name.c_str();
            bool flag = false;
            int integer = 0;
            float single = 0.0f;
            double real = 0.0;
            stream.ReadBool(key, flag);
            stream.ReadInt(key, integer);
            stream.ReadFloat(key, single);
            stream.ReadDouble(key, real);
            char* text = nullptr;
            if (stream.ReadString(key, text))
                delete[] text;
            void* data = nullptr;
            int size = 0;
            if (stream.ReadData(key, data, size))
                delete[] static_cast<unsigned char*>(data);
            stream.ReadObject(key, *this);
        }
        return true;
    }

private:
    const std::vector<std::string>& m_Names;
    int m_Budget = 2000;
};

void ReadAll(const CXmlDataObject& document, const std::vector<std::string>& names)
{
    CReadEverything reader(names);
    reader.DeSerialize(document);
}

// One value of a stream: its type, its name and its value (a float or double as its bits, text
// and data with every byte outside printable ASCII as \xHH), an object with its values.
struct SValue
{
    std::string type;
    std::string name;
    std::string value;
    std::vector<SValue> values;
};

// Every value of a stream, in document order, as CopyTo lists them. Mode 0 stores no type and
// an element with no text reads as an object, so there an empty text is taken as an empty object.
class CValueList : public virtual IWriteDataStream
{
public:
    CValueList(int mode, std::vector<SValue>& out) : m_Mode(mode), m_Out(out) {}

    static std::vector<SValue> Of(const CXmlBaseDataObject& stream, int mode)
    {
        std::vector<SValue> out;
        CValueList list(mode, out);
        stream.CopyTo(list);
        return out;
    }

    bool WriteBool(const char* name, const bool& value) override
    {
        return Add("bool", name, value ? "1" : "0");
    }
    bool WriteInt(const char* name, const int& value) override
    {
        return Add("int", name, std::to_string(value));
    }
    bool WriteFloat(const char* name, const float& value) override
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return Add("float", name, Hex(bits));
    }
    bool WriteDouble(const char* name, const double& value) override
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return Add("double", name, Hex(bits));
    }
    bool WriteString(const char* name, const char* text) override
    {
        if (m_Mode == 0 && (text == nullptr || *text == '\0'))
            return Add("object", name, "");
        return Add("string", name, Escaped(text, text ? std::strlen(text) : 0));
    }
    bool WriteData(const char* name, const void* data, int size) override
    {
        return Add(
            "data", name,
            Escaped(static_cast<const char*>(data), size > 0 ? static_cast<size_t>(size) : 0));
    }
    bool WriteObject(const char* name, const ISerialize& object) override
    {
        Add("object", name, "");
        CValueList nested(m_Mode, m_Out.back().values);
        return object.Serialize(nested);
    }

    static std::string Escaped(const char* bytes, size_t size)
    {
        std::string out;
        for (size_t i = 0; i < size; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c >= 32 && c < 127 && c != '\\')
                out += static_cast<char>(c);
            else
            {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\x%02X", c);
                out += escape;
            }
        }
        return out;
    }

private:
    static std::string Hex(uint64_t bits)
    {
        char text[24];
        std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(bits));
        return text;
    }
    bool Add(const char* type, const char* name, const std::string& value)
    {
        m_Out.push_back({type, name ? name : "", value, {}});
        return true;
    }

    const int m_Mode;
    std::vector<SValue>& m_Out;
};

// The values as text, one line each, objects' values indented below them.
std::string Listed(const std::vector<SValue>& values, int depth = 0)
{
    std::string out;
    for (const SValue& value : values)
    {
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += value.type + " " + CValueList::Escaped(value.name.data(), value.name.size()) +
               " = " + value.value + "\n";
        out += Listed(value.values, depth + 1);
    }
    return out;
}

std::string ValuesOf(const CXmlBaseDataObject& stream, int mode)
{
    return Listed(CValueList::Of(stream, mode));
}

// The values as a stream holds them once they are written into it one by one: a write
// replaces the name's earlier value and goes to the end, and in modes 0 and 2 a name that is
// not an XML name is refused, as is an object nested deeper than the nesting limit; in mode 2
// the values that are not objects are attributes, which the stream lists first.
std::vector<SValue> AsWritten(const std::vector<SValue>& values, int mode, int depth = 1)
{
    std::vector<SValue> out;
    for (const SValue& value : values)
    {
        if (mode != 1 && !CXmlBaseDataObject::IsValidXmlName(value.name.c_str()))
            continue;
        if (value.type == "object" && depth > Zephal::Core::Limits::kMaxNesting)
            continue;
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [&](const SValue& earlier) { return earlier.name == value.name; }),
                  out.end());
        out.push_back(value);
        out.back().values = AsWritten(value.values, mode, depth + 1);
    }
    if (mode == 2)
        std::stable_partition(out.begin(), out.end(),
                              [](const SValue& value) { return value.type != "object"; });
    return out;
}

[[noreturn]] void Fault(const char* what, int mode, const std::string& expected,
                        const std::string& found)
{
    std::fprintf(stderr,
                 "xml_data_object oracle (layout %d): %s\n--- expected:\n%.4000s\n--- found:\n"
                 "%.4000s\n",
                 mode, what, expected.c_str(), found.c_str());
    __builtin_trap();
}

std::string SavedText(CXmlDataObject& document)
{
    char* text = nullptr;
    if (!document.SaveToString(text))
        return std::string();
    const std::string saved(text);
    delete[] text;
    return saved;
}

// The text with every element written with an empty text ("<a></a>", which a written empty value
// holds until the document is loaded again) as an element without one ("<a />"), as it is once
// loaded. Both texts compared are normalised alike, so markup inside comments may change too.
std::string WithoutEmptyTexts(const std::string& text)
{
    const auto isNameChar = [](char c)
    { return c != ' ' && c != '>' && c != '/' && c != '=' && c != '<' && c != '\t' && c != '\n'; };
    std::string out;
    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] != '<' || i + 1 >= text.size() || !isNameChar(text[i + 1]) ||
            text[i + 1] == '!' || text[i + 1] == '?')
        {
            out += text[i++];
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        const std::string name = text.substr(i + 1, end - i - 1);
        // The attributes: name="value" or name='value', values without their quote inside.
        size_t close = end;
        while (close < text.size() && text[close] != '>')
        {
            if (text[close] == '"' || text[close] == '\'')
            {
                const size_t quote = text.find(text[close], close + 1);
                close = quote == std::string::npos ? text.size() : quote + 1;
            }
            else
                ++close;
        }
        const std::string endTag = "</" + name + ">";
        if (close < text.size() && text[close - 1] != '/' &&
            text.compare(close + 1, endTag.size(), endTag) == 0)
        {
            out.append(text, i, close - i);
            out += " />";
            i = close + 1 + endTag.size();
        }
        else
            out += text[i++];
    }
    return out;
}

// Saved as text and loaded, the document holds the same values (every name, type and value, in
// order) and saves to the same text; saved as a file and loaded, it holds the same values.
void ExpectSavedCopy(CXmlDataObject& document, int mode, const std::string& values,
                     const char* what)
{
    std::string saved = SavedText(document);
    Fuzz::AsFaultyWriterWrote(saved);
    CXmlDataObject again("root", mode);
    if (!again.LoadFromMemory(saved.data(), static_cast<int>(saved.size())))
        Fault((std::string(what) + ": its saved text does not load").c_str(), mode, values, saved);
    const std::string reloaded = ValuesOf(again, mode);
    if (reloaded != values)
        Fault((std::string(what) + ": loaded from its saved text, it holds other values").c_str(),
              mode, values, reloaded + "--- from the text:\n" + saved);
    // The same text, but for the empty texts of values written as "" (a loaded document has
    // none); saved once more, exactly the same text.
    const std::string resaved = SavedText(again);
    if (WithoutEmptyTexts(resaved) != WithoutEmptyTexts(saved))
        Fault((std::string(what) + ": loaded from its saved text, it saves another text").c_str(),
              mode, saved, resaved);
    CXmlDataObject third("root", mode);
    if (!third.LoadFromMemory(resaved.data(), static_cast<int>(resaved.size())) ||
        SavedText(third) != resaved)
        Fault(
            (std::string(what) + ": saved, loaded and saved twice, it saves another text").c_str(),
            mode, resaved, SavedText(third));

    const std::string path = Fuzz::CTempFolder::Get() + "/saved.xml";
    if (!document.SaveToFile(path.c_str()))
    {
        // A disk that cannot hold the file either ends the run as the harness's failure.
        Fuzz::CTempFolder::ExpectRoom(std::string(what) + " was not saved to " + path,
                                      Fuzz::XmlFileSizeBound(saved));
        Fault((std::string(what) + ": it does not save to a file").c_str(), mode, values, "");
    }
    CXmlDataObject fromFile("root", mode);
    if (!fromFile.LoadFromFile(path.c_str()))
        Fault((std::string(what) + ": its saved file does not load").c_str(), mode, values, "");
    const std::string fileValues = ValuesOf(fromFile, mode);
    if (fileValues != values)
        Fault((std::string(what) + ": loaded from its saved file, it holds other values").c_str(),
              mode, values, fileValues);
}

// A document that loaded: saved and loaded again, it is the same document; its values written
// one by one into a new document (the writers every stored document goes through) make the same
// document too. The memory data object reads it and writes its own stored form back to XML.
void ExpectRoundTrips(CXmlDataObject& document, int mode)
{
    const std::vector<SValue> loaded = CValueList::Of(document, mode);
    const std::string values = Listed(loaded);
    ExpectSavedCopy(document, mode, values, "the loaded document");

    CXmlDataObject written("root", mode);
    document.CopyTo(written);
    const std::string expected = Listed(AsWritten(loaded, mode));
    const std::string writtenValues = ValuesOf(written, mode);
    if (writtenValues != expected)
        Fault("its values written into a new document are other values", mode, expected,
              writtenValues);
    ExpectSavedCopy(written, mode, expected, "its values written into a new document");

    CMemDataObject memory;
    memory.DeSerialize(document);
    CXmlDataObject fromMemory("root", mode);
    memory.Serialize(fromMemory);
    char* text = nullptr;
    if (fromMemory.SaveToString(text))
        delete[] text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(INT32_MAX))
        return 0;
    const std::string text = Fuzz::TextOf(data, size);
    const std::vector<std::string> names = NamesIn(text);
    const std::string file = Fuzz::CTempFolder::WriteFile("document.xml", data, size);

    for (int mode = 0; mode < 3; ++mode)
    {
        CXmlDataObject fromMemory("root", mode);
        if (fromMemory.LoadFromMemory(text.data(), static_cast<int>(size)))
        {
            ReadAll(fromMemory, names);
            ExpectRoundTrips(fromMemory, mode);
        }
        CXmlDataObject fromFile("root", mode);
        if (fromFile.LoadFromFile(file.c_str()))
        {
            ReadAll(fromFile, names);
            ExpectRoundTrips(fromFile, mode);
        }
    }
    return 0;
}
