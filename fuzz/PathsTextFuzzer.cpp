// Paths and text helpers over hostile text (nothing here touches the disk). The input is split at
// its first two line feeds into a text, a second text (pattern, base folder, replacement) and a
// third; every helper is run over them, with the invariants that must hold whatever the text:
// Base64 gives back what it was given, a path made relative and then absolute against the same
// folder is the same normalised path, and a shortened name is never longer than asked.

#include "FuzzSupport.h"

#include "Platform/System/PreferencesFolder.h"
#include "Zephal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/CharStringTokenizer.h"
#include "Zephal/Serialization/Base64.h"
#include "Zephal/System/FilePath.h"
#include "ZephalExt/RTASPlugin/AbbreviateName.h"

#include <cstring>
#include <memory>
#include <string>

using Zephal::Core::CCharString;
using Zephal::System::CFilePath;

namespace
{
void TakeText(char* text)
{
    if (text != nullptr)
        (void)std::strlen(text);
    delete[] text;
}

void Paths(const std::string& path, const std::string& base)
{
    CFilePath file(path.c_str());
    TakeText(file.GetFileName());
    TakeText(file.GetFileNameWithoutExtension());
    TakeText(file.GetExtension());
    TakeText(file.GetFolder());

    CFilePath normalised(path.c_str());
    normalised.Normalize();
    CFilePath relative(path.c_str());
    if (!base.empty() && base[0] == '/' && relative.MakeRelativeTo(base.c_str()))
    {
        // Back against the same folder: the normalised path again.
        CFilePath absolute(relative.GetString());
        if (!absolute.MakeAbsolute(base.c_str()))
            __builtin_trap();
        if (std::strcmp(absolute.GetString(), normalised.GetString()) != 0)
            __builtin_trap();
    }
    CFilePath joined(base.c_str());
    joined.AppendComponent(path.c_str());
    joined.InsertBeforeExtension("_1");
    joined.Normalize();
    CFilePath made(path.c_str());
    made.MakeAbsolute(base.c_str());

    // The plug-in's folders derived from a module path and the environment (nothing is created
    // on disk by these two).
    char* data = nullptr;
    Zephal::Audio::Plugin::GetDataFolderPathOf(path.c_str(), data);
    TakeText(data);
    std::string preferences;
    Platform::System::PreferencesFolderFromEnvironment(path.c_str(), base.c_str(), preferences);
}

void Texts(const std::string& text, const std::string& pattern, const std::string& third)
{
    CCharString string(text.c_str());
    string.Find(pattern.c_str());
    string.Find(pattern.c_str(), string.GetLength() / 2);
    if (!pattern.empty())
    {
        string.FindChar(pattern[0]);
        string.ReverseFindChar(pattern[0]);
        string.CountOccurrences(pattern.c_str());
    }
    double value = 0.0;
    string.ToDouble(&value);
    CCharString::ParseDouble(text.c_str(), &value);
    int integer = 0;
    CCharString::ParseInt(text.c_str(), &integer);
    CCharString::ParseInt(text.c_str(), &integer, 16);
    CCharString::HasWildcard(pattern.c_str());
    CCharString::MatchWildcard(text.c_str(), pattern.c_str());
    CCharString::MatchWildcard(text.c_str(), pattern.c_str(), false, '/');

    CCharString edited(text.c_str());
    if (!pattern.empty())
        edited.Replace(pattern.c_str(), third.c_str());
    edited.Insert(third.c_str(), edited.GetLength() / 3);
    edited.ToLower();
    CCharString part;
    edited.GetSubString(1, edited.GetLength() - 2, part);
    edited.AssignMid(string, string.GetLength() / 4, string.GetLength() / 2);
    edited.Truncate(edited.GetLength() / 2);
    CCharString formatted;
    formatted.Format("%s|%d|%g", text.c_str(), integer, value);

    if (!pattern.empty())
    {
        Zephal::Core::CCharStringTokenizer tokens(string, pattern[0]);
        int count = 0;
        for (tokens.First(); !tokens.IsEnd() && count < 10000; tokens.Next(), ++count)
            (void)tokens.GetToken().GetLength();
        for (tokens.Last(); !tokens.IsEnd() && count > 0; tokens.Previous(), --count)
            (void)tokens.GetToken().GetLength();
    }

    const int maximum = pattern.empty() ? 7 : static_cast<unsigned char>(pattern[0]) % 40;
    const CCharString shortened = ZephalExt::RTASPlugin::AbbreviateName(string, maximum);
    if (shortened.GetLength() > maximum && string.GetLength() > maximum)
        __builtin_trap();
}

void Base64(const uint8_t* data, size_t size, const std::string& text)
{
    char* encoded = Zephal::Serialization::EncodeBase64(data, static_cast<unsigned int>(size));
    int decodedSize = -1;
    unsigned char* decoded = Zephal::Serialization::DecodeBase64(encoded, decodedSize);
    if (decoded == nullptr || decodedSize != static_cast<int>(size) ||
        (size > 0 && std::memcmp(decoded, data, size) != 0))
        __builtin_trap();
    delete[] decoded;
    delete[] encoded;
    int any = 0;
    delete[] Zephal::Serialization::DecodeBase64(text.c_str(), any);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const std::string text = Fuzz::TextOf(data, size);
    const size_t first = text.find('\n');
    const std::string a = text.substr(0, first);
    const size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    const std::string b =
        first == std::string::npos ? "" : text.substr(first + 1, second - first - 1);
    const std::string c = second == std::string::npos ? "" : text.substr(second + 1);

    Paths(a.c_str(), b.c_str());
    Texts(a.c_str(), b.c_str(), c.c_str());
    Base64(data, size, a.c_str());
    return 0;
}
