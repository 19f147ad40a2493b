#pragma once
// Test objects of the skin UI builder: native child widgets that record their creation,
// placement and deletion; a capture source whose gestures the test drives; and a skin window
// stand-in (CTestSkinWindow) that owns a skin data, a parser and a skin UI factory and runs the
// pre-parse and load steps of the skin window without a native view. Each step copies the
// message log (type, text) into the last report before clearing it.
//
// Threads: the test thread only.

#include "Support/ManualTimerProvider.h"
#include "Support/TempFolder.h"
#include "Zephal/GUI/GUITestObjects.h"

#include "Zephal/Core/CaptureInterface.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/GUI/ResourcesManager.h"
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/SkinEngine/UI/GUISkinData.h"
#include "Zephal/SkinEngine/UI/SkinUIFactory.h"
#include "Zephal/SkinEngine/UI/SkinWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace SkinUITest
{

using Zephal::Core::CCharString;

// Records "create <name>", "above <name>" (placement) and "delete <name>" into a shared log.
class CTestChildWidget : public GUITest::CTestWidget, public virtual Zephal::GUI::ICreatableWidget
{
public:
    CTestChildWidget(std::string name, std::vector<std::string>* log)
        : m_Name(std::move(name)), m_Log(log)
    {
    }
    ~CTestChildWidget() override { Record("delete " + m_Name); }

    bool Create(Zephal::GUI::ILightWidget& parent) override
    {
        lightParent = &parent;
        Record("create " + m_Name + " in light");
        return true;
    }
    bool Create(Zephal::GUI::IWidget& parent) override
    {
        parent_ = &parent;
        Record("create " + m_Name);
        return true;
    }
    bool Create(Zephal::GUI::IWindow&) override { return false; }
    // The key of the widget's open-list entries.
    Zephal::GUI::IChildCreate* Key() { return this; }
    void PlaceRelativeTo(Zephal::GUI::IWidget* sibling) override
    {
        CTestChildWidget* other = dynamic_cast<CTestChildWidget*>(sibling);
        Record("above " + m_Name + " " + (other != nullptr ? other->m_Name : std::string("?")));
    }

    Zephal::GUI::IWidget* parent_ = nullptr;
    Zephal::GUI::ILightWidget* lightParent = nullptr;

private:
    void Record(const std::string& text)
    {
        if (m_Log != nullptr)
        {
            m_Log->push_back(text);
        }
    }

    std::string m_Name;
    std::vector<std::string>* m_Log;
};

// A capture source driven by the test.
class CTestCapture : public Zephal::Core::ICapture
{
public:
    Zephal::Core::IEventProvider& GetBeginCaptureEvent() override { return m_Begin; }
    Zephal::Core::IEventProvider& GetEndCaptureEvent() override { return m_End; }
    bool IsCaptured() const override { return m_Captured; }
    void BeginCapture() override
    {
        m_Captured = true;
        m_Begin.Notify();
    }
    void EndCapture() override
    {
        m_Captured = false;
        m_End.Notify();
    }
    int Listeners() const { return m_Begin.GetListenersCount() + m_End.GetListenersCount(); }

private:
    Zephal::Core::CEventProvider m_Begin;
    Zephal::Core::CEventProvider m_End;
    bool m_Captured = false;
};

// A layout cell that records its deletion.
class CTestCell : public Zephal::Layout::CGroupLayoutCell
{
public:
    CTestCell(std::string name, std::vector<std::string>* log)
        : CGroupLayoutCell(0, 0, 0, 0, 0, 0), m_Name(std::move(name)), m_Log(log)
    {
    }
    ~CTestCell() override
    {
        if (m_Log != nullptr)
        {
            m_Log->push_back("delete " + m_Name);
        }
    }

private:
    std::string m_Name;
    std::vector<std::string>* m_Log;
};

struct CReportEntry
{
    int type;
    std::string text;
    bool operator==(const CReportEntry& other) const
    {
        return type == other.type && text == other.text;
    }
};
inline std::ostream& operator<<(std::ostream& out, const CReportEntry& entry)
{
    return out << entry.type << ": " << entry.text;
}
typedef std::vector<CReportEntry> Report;

// The skin window's loading steps over a skin data, a parser and a skin UI factory, without a
// native view.
class CTestSkinWindow : public GUITest::CTestWidget, public virtual Zephal::SkinEngine::ISkinWindow
{
public:
    CTestSkinWindow()
        : m_SkinData(&m_Timers, &m_Invoker, &m_Log), m_Parser(&m_Log),
          m_Factory(&m_Log, &m_Parser, *this, &Zephal::GUI::CResourcesManager::GetInstance())
    {
    }
    ~CTestSkinWindow() override
    {
        m_SkinData.Clear();
        delete m_Background;
    }

    // IChildCreate
    bool Create(Zephal::GUI::ILightWidget&) override { return false; }
    bool Create(Zephal::GUI::IWidget&) override { return false; }
    bool Create(Zephal::GUI::IWindow&) override { return false; }

    // ISkinWindow
    void SetSkinAuthor(const char* text) override { author = text != nullptr ? text : ""; }
    void SetSkinComment(const char* text) override { comment = text != nullptr ? text : ""; }
    void SetSkinName(const char* text) override { name = text != nullptr ? text : ""; }
    void SetSkinLanguageVersion(const char* text) override
    {
        languageVersion = text != nullptr ? text : "";
    }
    void SetSkinEngineVersion(const char* text) override
    {
        engineVersion = text != nullptr ? text : "";
    }
    void SetShowInfo(bool show) override { showInfo = show; }
    void SetShowWarnings(bool show) override { showWarnings = show; }
    Zephal::SkinEngine::ISkinUI& GetSkinUI() override { return m_SkinData; }
    void SetRefreshPriority(int priority) override
    {
        ++priorityCalls;
        m_SkinData.SetRefreshPriority(priority);
    }
    bool IsLoaded() const override { return loaded; }
    Zephal::Core::IEventProvider& GetLoadedEvents() override { return m_LoadedEvents; }
    void SetBackgroundGraphics(Zephal::Graphics::C2DGraphicsBase* graphics) override
    {
        delete m_Background;
        m_Background = graphics;
    }
    void SetOpacity(float value) override
    {
        ++opacityCalls;
        opacity = value;
    }
    float GetOpacity() const override { return opacity; }

    // The pre-parse step: the exposure, or null after errors.
    Zephal::SkinEngine::ISkinModelExposure* PreParseSkin(const std::string& path)
    {
        bool ok = m_Factory.PreParse(path.c_str());
        int errors = m_Log.GetMessagesCount(Zephal::Core::IMessageLog::kError);
        TakeReport();
        if (errors == 0 && ok)
        {
            return &m_SkinData.GetModel().GetExposure();
        }
        return nullptr;
    }
    // The load step (parse, report, resets); true when loaded.
    bool LoadSkin(const std::string& path)
    {
        bool parsed = m_Factory.Parse(path.c_str());
        int errors = m_Factory.GetSkinErrorsCount();
        TakeReport();
        loaded = errors == 0 && parsed;
        m_Parser.ResetElementHandlers();
        m_Parser.ClearStringTable();
        m_Factory.ResetHandlerState();
        return loaded;
    }
    void UnloadSkin()
    {
        m_SkinData.Clear();
        loaded = false;
    }

    const Report& GetLastReport() const { return m_LastReport; }
    bool Has(int type, const std::string& text) const
    {
        for (const CReportEntry& entry : m_LastReport)
            if (entry.type == type && entry.text == text)
                return true;
        return false;
    }
    std::string ReportText() const
    {
        std::string text;
        for (const CReportEntry& entry : m_LastReport)
            text += std::to_string(entry.type) + ": " + entry.text + "\n";
        return text;
    }

    Zephal::SkinEngine::CGUISkinData& GetSkinData() { return m_SkinData; }
    Zephal::SkinEngine::CSkinUIFactory& GetFactory() { return m_Factory; }
    Zephal::SkinEngine::CSkinParser& GetParser() { return m_Parser; }
    Zephal::CoreUtilities::CMemMessageLog& GetLog() { return m_Log; }

    std::string author, comment, name, languageVersion, engineVersion;
    bool showInfo = false;
    bool showWarnings = true;
    bool loaded = false;
    float opacity = 1.0f;
    int opacityCalls = 0;
    int priorityCalls = 0;

private:
    void TakeReport()
    {
        m_LastReport.clear();
        for (const Zephal::CoreUtilities::CMemMessageLog::CEntry& entry : m_Log)
            m_LastReport.push_back(CReportEntry{entry.type, entry.text.GetString()});
        m_Log.Clear();
    }

    Zephal::Testing::CManualTimerProvider m_Timers;
    GUITest::CNullThreadInvoker m_Invoker;
    Zephal::Core::CEventProvider m_LoadedEvents;
    Zephal::Graphics::C2DGraphicsBase* m_Background = nullptr;
    Report m_LastReport;
    Zephal::CoreUtilities::CMemMessageLog m_Log;
    Zephal::SkinEngine::CGUISkinData m_SkinData;
    Zephal::SkinEngine::CSkinParser m_Parser;
    Zephal::SkinEngine::CSkinUIFactory m_Factory;
};

// A skin window over a temporary folder of skin files.
class SkinWindowFixture : public ::testing::Test
{
protected:
    std::string Write(const std::string& fileName, const std::string& content)
    {
        EXPECT_TRUE(m_Folder.WriteFile(fileName, content));
        return m_Folder.Join(fileName);
    }
    // A skin file "skin.xml" with the given SKIN attributes and content.
    std::string WriteSkin(const std::string& content, const std::string& attributes = "")
    {
        return Write("skin.xml", "<SKIN" + (attributes.empty() ? "" : " " + attributes) + ">" +
                                     content + "</SKIN>");
    }

    Zephal::Testing::CTempFolder m_Folder{"skin-ui"};
    CTestSkinWindow m_Window;
};

} // namespace SkinUITest
