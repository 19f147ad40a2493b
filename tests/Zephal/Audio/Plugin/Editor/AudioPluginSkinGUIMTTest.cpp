// The editor called from a host thread: the call is carried out on the UI thread while the
// editor is open, and directly under the editor's lock while it is closed.
#include "EditorTestObjects.h"

#include "Support/WaitUntil.h"
#include "Zephal/Serialization/MemDataObject.h"

#include <thread>

namespace EditorTest
{
namespace
{

class AudioPluginSkinGUIThreadsTest : public EditorFixture
{
protected:
    // Runs work on a new thread while the UI thread pumps its run loop.
    template <class F> void OnWorker(F work)
    {
        std::atomic<bool> done{false};
        std::thread worker(
            [&]
            {
                work();
                done = true;
            });
        while (!done.load())
            m_Driver.PumpFor(1);
        worker.join();
    }

    static std::string SkinFileOf(const Serialization::CMemDataObject& data)
    {
        char* text = nullptr;
        data.ReadString("skinFile", text);
        std::string result = text ? text : "<none>";
        delete[] text;
        return result;
    }
};

TEST_F(AudioPluginSkinGUIThreadsTest, AWorkerThreadSerializeEqualsTheUIThreads)
{
    WriteSkin("Skins/default.xml", 120, 80);
    WriteSkin("Skins/own.xml", 60, 40);
    m_Editor->SetConnections(&m_Connections);
    Serialization::CMemDataObject state;
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", "Skins/own.xml");
    m_Editor->Deserialize(state);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    ASSERT_TRUE(m_Editor->GetSkinWindow().IsLoaded());

    Serialization::CMemDataObject onUI;
    ASSERT_TRUE(m_Editor->Serialize(onUI));
    Serialization::CMemDataObject onWorker;
    bool answer = false;
    OnWorker([&] { answer = m_Editor->Serialize(onWorker); });
    EXPECT_TRUE(answer);
    bool useDefaultUI = true, useDefaultWorker = true;
    EXPECT_TRUE(onWorker.ReadBool("useDefault", useDefaultWorker));
    onUI.ReadBool("useDefault", useDefaultUI);
    EXPECT_EQ(useDefaultUI, useDefaultWorker);
    EXPECT_EQ("Skins/own.xml", SkinFileOf(onWorker));
    EXPECT_EQ(SkinFileOf(onUI), SkinFileOf(onWorker));
    int versionUI = 0, versionWorker = 0;
    onUI.ReadInt("version", versionUI);
    onWorker.ReadInt("version", versionWorker);
    EXPECT_EQ(versionUI, versionWorker);

    // A restore from the worker reloads on the UI thread.
    Serialization::CMemDataObject global;
    global.WriteBool("useDefault", true);
    OnWorker([&] { m_Editor->Deserialize(global); });
    EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(Core::C2DSize(120, 80), m_Editor->GetSkinWindow().GetSize());

    // The other operations from the worker too.
    Core::C2DSize size;
    void* handle = nullptr;
    OnWorker(
        [&]
        {
            m_Editor->SetBounds(0, 0, 100, 70);
            size = m_Editor->GetSize();
            handle = m_Editor->GetSystemHandle();
        });
    EXPECT_EQ(Core::C2DSize(100, 70), size);
    EXPECT_EQ(m_Editor->GetIsolationWidget().GetSystemHandle(), handle);
}

TEST_F(AudioPluginSkinGUIThreadsTest, WhileClosedAWorkerSavesAndRestoresDirectly)
{
    m_Editor->SetConnections(&m_Connections);
    Serialization::CMemDataObject state;
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", "Skins/own.xml");
    // No pumping: a closed editor never waits for the UI thread.
    std::thread worker([&] { m_Editor->Deserialize(state); });
    worker.join();
    EXPECT_EQ(Path("Skins/own.xml"), m_Editor->GetSkinPath());
    Serialization::CMemDataObject out;
    std::thread saver([&] { m_Editor->Serialize(out); });
    saver.join();
    EXPECT_EQ("Skins/own.xml", SkinFileOf(out));
}

} // namespace
} // namespace EditorTest

namespace EditorTest
{
namespace
{

TEST_F(AudioPluginSkinGUIThreadsTest, AnOpenEditorDeletedOnAWorkerTearsItsViewsDownOnTheUIThread)
{
    WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    CAudioPluginSkinGUI* editor = m_Editor.release();
    OnWorker([editor] { delete editor; });
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(0u, m_Host->contentView->GetSubviewList().size());
}

} // namespace
} // namespace EditorTest
