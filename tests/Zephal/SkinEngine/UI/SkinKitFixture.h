#pragma once
// A real skin window in a Kit host window for the skin window and element tests: skins and
// pictures are written into a temporary folder, loaded as the editor loads them (pre-parse, then
// create), and the built widgets are found by type among everything the skin data holds (light
// widgets placed in a host, native adapters and the light trees they host). A test chooses the
// host window's size and the folder's prefix through the constructor.
//
// Threads: the test thread (the Kit's UI thread).

#include "SkinUITestObjects.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/System/MessageBox.h"
#include "Zephal/GUI/KitHost.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/Graphics/PngFixture.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/UI/GUISkinWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SkinUITest
{

class SkinKitTest : public ::Platform::Kit::Testing::CKitTest
{
protected:
    explicit SkinKitTest(Zephal::Core::C2DSize hostSize = Zephal::Core::C2DSize(600, 400),
                         const char* folderPrefix = "skin-elements")
        : m_Folder(folderPrefix), m_HostSize(hostSize)
    {
    }

    void SetUp() override
    {
        CKitTest::SetUp();
        m_Host.reset(new GUITest::CKitHost(m_HostSize));
        m_Parent.reset(new Zephal::GUI::CWidgetAdapter(m_Host->contentView));
        m_Window.reset(new Zephal::SkinEngine::CGUISkinWindow);
    }
    void TearDown() override
    {
        m_Window.reset();
        m_Parent.reset();
        m_Host.reset();
        m_Driver.PumpUntilIdle();
        Zephal::GUI::CResourcesManager::GetInstance().Reset(true);
        CKitTest::TearDown();
    }

    std::string Write(const std::string& fileName, const std::string& content)
    {
        EXPECT_TRUE(m_Folder.WriteFile(fileName, content));
        return m_Folder.Join(fileName);
    }
    std::string WriteSkin(const std::string& content, const std::string& attributes = "")
    {
        return Write("skin.xml", "<SKIN" + (attributes.empty() ? "" : " " + attributes) + ">" +
                                     content + "</SKIN>");
    }
    // A picture of one colour (0xAARRGGBB).
    void WritePicture(const std::string& name, int width, int height, uint32_t argb = 0xFF00FF00u)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height), argb);
        ASSERT_TRUE(Zephal::Testing::WritePng(m_Folder.Join(name),
                                              Zephal::Testing::RgbaPicture(width, height, pixels)));
    }
    // Pre-parse and create, as the editor does, leaving the run loop alone.
    bool Create(const std::string& path)
    {
        if (m_Window->PreParseSkin(path.c_str()) == nullptr)
            return false;
        return m_Window->CreateSkin(*m_Parent, path.c_str(), true);
    }
    // Create, then let the run loop settle.
    bool Load(const std::string& path)
    {
        const bool ok = Create(path);
        m_Driver.PumpUntilIdle();
        return ok;
    }
    void Unload()
    {
        m_Window->DestroySystemObject();
        m_Driver.PumpUntilIdle();
    }
    std::string Report() const
    {
        std::string text;
        for (const auto& entry : m_Window->GetLastReport())
            text += std::to_string(entry.first) + ": " + entry.second + "\n";
        return text;
    }

    // Every light widget of the loaded skin, parents before children.
    std::vector<Zephal::GUI::ILightWidget*> LightWidgets()
    {
        std::vector<Zephal::GUI::ILightWidget*> roots;
        Zephal::SkinEngine::CGUISkinData& data = m_Window->GetSkinData();
        for (Zephal::GUI::IChildCreate* widget : data.GetWidgets())
            if (auto* adapter = dynamic_cast<Zephal::GUI::CLightWidgetAdapter*>(widget))
                roots.push_back(adapter->GetLightWidget());
        for (Zephal::GUI::ILightWidget* widget : data.GetLightWidgets())
            if (widget->GetParent() == nullptr)
                roots.push_back(widget);
        std::vector<Zephal::GUI::ILightWidget*> all;
        for (Zephal::GUI::ILightWidget* root : roots)
            Collect(root, all);
        return all;
    }
    template <class T> std::vector<T*> Find()
    {
        std::vector<T*> found;
        for (Zephal::GUI::ILightWidget* widget : LightWidgets())
            if (T* typed = dynamic_cast<T*>(widget))
                if (std::find(found.begin(), found.end(), typed) == found.end())
                    found.push_back(typed);
        return found;
    }
    template <class T> T* FindFirst()
    {
        std::vector<T*> found = Find<T>();
        return found.empty() ? nullptr : found.front();
    }
    Zephal::SkinEngine::TICaptureParam* Param(const char* id)
    {
        return Zephal::SkinEngine::FindDynamicObject<Zephal::SkinEngine::TICaptureParam>(
            m_Window->GetSkinData().GetModel().GetAllObjects(), id, false);
    }
    uint32_t Pixel(int x, int y) { return m_Driver.PixelAt(m_Host->window, x, y); }

    Zephal::Testing::CTempFolder m_Folder;
    ::Platform::CRecordingMessageBoxHook m_Boxes;
    ::Platform::CScopedMessageBoxHook m_BoxScope{m_Boxes};
    std::unique_ptr<GUITest::CKitHost> m_Host;
    std::unique_ptr<Zephal::GUI::CWidgetAdapter> m_Parent;
    std::unique_ptr<Zephal::SkinEngine::CGUISkinWindow> m_Window;
    ::Platform::Kit::CKitDriver m_Driver;

private:
    Zephal::Core::C2DSize m_HostSize;

    static void Collect(Zephal::GUI::ILightWidget* widget,
                        std::vector<Zephal::GUI::ILightWidget*>& all)
    {
        if (widget == nullptr)
            return;
        all.push_back(widget);
        std::unique_ptr<Zephal::Containers::I2WaysIterator<Zephal::GUI::ILightWidget>> children(
            widget->CreateChildIterator());
        if (children == nullptr)
            return;
        for (children->First(); !children->IsDone(); children->Next())
            Collect(&children->Get(), all);
    }
};

} // namespace SkinUITest
