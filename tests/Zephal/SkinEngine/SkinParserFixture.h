/*
 * Gives parser tests a way to feed skin text in and read plain strings back. A test registers
 * recording commands with Record, then calls ParseText, which writes the text into the temporary
 * folder and runs m_Parser on it. During the parse the commands append to m_Events in dispatch
 * order, while the parser reports to m_Log, which Errors, Warnings and Infos read back by message
 * type. Both lists keep growing from one parse to the next, so a test that parses twice either
 * clears them or expects the sum.
 */
#pragma once
// A skin parser over a temporary folder, with commands that record what reaches them:
// "+NAME a=1 b=2" for a start (attributes sorted by name) and "-NAME" for an end.
//
// Threads: the test's own thread only.

#include "Support/TempFolder.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/SkinParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zephal
{
namespace Testing
{

// "+NAME a=1 b=2": the element and its attributes sorted by name.
inline std::string DescribeStart(const char* name,
                                 const Containers::IConstNamedAttributes& attributes)
{
    // Sorting makes the text independent of the order in which the iterator hands out the names:
    // size="3" id="k" on KNOB gives "+KNOB id=k size=3".
    std::vector<std::string> pairs;
    // The iterator is a new object that belongs to the caller, hence the unique_ptr.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        attributes.NewNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
        pairs.push_back(std::string(names->Get()) + "=" + attributes.GetValue(names->Get()));
    std::sort(pairs.begin(), pairs.end());
    std::string text = std::string("+") + name;
    for (const std::string& pair : pairs)
        text += " " + pair;
    return text;
}

// Adapts a lambda to the parser's start command. The lambda's answer is handed back unchanged, and
// a false one makes the whole Parse return false without stopping it.
class CStartFunction : public virtual SkinEngine::CSkinParser::StartCommand
{
public:
    explicit CStartFunction(std::function<bool(const Containers::IConstNamedAttributes&)> function)
        : m_Function(std::move(function))
    {
    }
    bool Execute(const Containers::IConstNamedAttributes& attributes) override
    {
        return m_Function(attributes);
    }

private:
    std::function<bool(const Containers::IConstNamedAttributes&)> m_Function;
};

class CEndFunction : public virtual SkinEngine::CSkinParser::EndCommand
{
public:
    explicit CEndFunction(std::function<bool()> function) : m_Function(std::move(function)) {}
    bool Execute() override { return m_Function(); }

private:
    std::function<bool()> m_Function;
};

// Records element events of a replay.
class CRecordingHandler : public SkinEngine::IParserElementHandler
{
public:
    bool OnElementStart(const char* name,
                        const Containers::IConstNamedAttributes& attributes) override
    {
        m_Events.push_back(DescribeStart(name, attributes));
        return true;
    }
    bool OnElementEnd(const char* name) override
    {
        m_Events.push_back(std::string("-") + name);
        return true;
    }
    std::vector<std::string> m_Events;
};

class SkinParserFixture : public ::testing::Test
{
protected:
    SkinParserFixture() : m_Parser(&m_Log) {}

    // Records the starts and ends of the element; the commands answer the given results.
    void Record(const char* name, bool startResult = true, bool endResult = true)
    {
        // The lambdas are run long after this call, so they keep their own copy of the name
        // instead of the caller's pointer.
        const std::string element(name);
        m_Parser.RegisterElementStartHandler(
            name,
            new CStartFunction(
                [this, element, startResult](const Containers::IConstNamedAttributes& attributes)
                {
                    m_Events.push_back(DescribeStart(element.c_str(), attributes));
                    return startResult;
                }));
        m_Parser.RegisterElementEndHandler(name, new CEndFunction(
                                                     [this, element, endResult]()
                                                     {
                                                         m_Events.push_back("-" + element);
                                                         return endResult;
                                                     }));
    }
    void Record(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            Record(name);
    }

    bool Write(const std::string& name, const std::string& content)
    {
        // Creates the folders a nested name needs before the file is written: "sub/bad.xml" first
        // makes sub. For a plain "root.xml" the part before the last slash is the temporary folder
        // itself, which exists, and create_directories then does nothing.
        const std::string path = m_Folder.Join(name);
        const size_t slash = path.rfind('/');
        std::string folder = path.substr(0, slash);
        std::filesystem::create_directories(folder);
        return m_Folder.WriteFile(name, content);
    }

    // Writes root.xml (or the given file) and parses it.
    bool ParseText(const std::string& content, const std::string& name = "root.xml")
    {
        // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be
        // used in a function that returns bool.
        EXPECT_TRUE(Write(name, content));
        return m_Parser.Parse(m_Folder.Join(name).c_str());
    }

    // Keeps the log's order, so tests can compare the whole list and thereby also prove that
    // nothing else of that type was logged.
    std::vector<std::string> Messages(int type) const
    {
        std::vector<std::string> texts;
        for (const CoreUtilities::CMemMessageLog::CEntry& entry : m_Log)
            if (entry.type == type)
                texts.push_back(entry.text.GetString());
        return texts;
    }
    std::vector<std::string> Errors() const { return Messages(Core::IMessageLog::kError); }
    std::vector<std::string> Warnings() const { return Messages(Core::IMessageLog::kWarning); }
    std::vector<std::string> Infos() const { return Messages(Core::IMessageLog::kInformation); }
    // Every message, for failure output.
    std::string Log() const
    {
        std::string text;
        for (const CoreUtilities::CMemMessageLog::CEntry& entry : m_Log)
            text += std::to_string(entry.type) + ": " + entry.text.GetString() + "\n";
        return text;
    }

    CTempFolder m_Folder{"skin-parser"};
    // Must stay declared before m_Parser: the parser is constructed with this log's address, and
    // members are destroyed in reverse order, so the log outlives it.
    CoreUtilities::CMemMessageLog m_Log;
    SkinEngine::CSkinParser m_Parser;
    std::vector<std::string> m_Events;
};

using Events = std::vector<std::string>;

} // namespace Testing
} // namespace Zephal
