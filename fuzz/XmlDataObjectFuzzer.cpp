// The XML data object over hostile text, from memory and from a file, in each of its three
// layouts: every kind of value is read under the names the text holds (objects recursively),
// the document is read into a memory data object and written back, and a document that loaded
// is saved and must load again.

#include "FuzzSupport.h"

#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::CXmlDataObject;
using Zephal::Serialization::IDeSerialize;
using Zephal::Serialization::IReadDataStream;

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

// A document that loaded is saved and loaded again: what the project writes, it must read.
void SaveAndReload(CXmlDataObject& document, int mode)
{
    char* saved = nullptr;
    if (!document.SaveToString(saved))
        return;
    CXmlDataObject again("root", mode);
    const bool reloaded = again.LoadFromMemory(saved, static_cast<int>(std::strlen(saved)));
    delete[] saved;
    if (!reloaded)
        __builtin_trap();

    // Through the memory data object's stored form and back to XML.
    CMemDataObject memory;
    memory.DeSerialize(again);
    CXmlDataObject written("root", mode);
    memory.Serialize(written);
    char* text = nullptr;
    if (written.SaveToString(text))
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
            SaveAndReload(fromMemory, mode);
        }
        CXmlDataObject fromFile("root", mode);
        if (fromFile.LoadFromFile(file.c_str()))
        {
            ReadAll(fromFile, names);
            SaveAndReload(fromFile, mode);
        }
    }
    return 0;
}
