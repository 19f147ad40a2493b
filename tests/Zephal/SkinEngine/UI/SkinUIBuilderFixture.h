#pragma once
// SkinUIHandlerTest: a skin UI handler over a skin data, its parser and message log, with a
// manual timer provider and a null thread invoker. SkinUIBuilderTest adds a root cell and a light
// root host, on which element builders run without a parse; Build answers the widget the builder
// placed.
//
// Threads: the test thread only.
#include "SkinUITestObjects.h"

#include "Zephal/GUI/LightWidgetTestObjects.h"
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace SkinUITest
{

using namespace Zephal;
using SkinEngine::CSkinUIElementsHandler;

typedef std::vector<std::pair<const char*, const char*>> Attributes;

inline std::string Text(const DataModel::Objects::IConstParamInfo& info, float value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(value, &text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

class SkinUIHandlerTest : public ::testing::Test
{
protected:
    SkinUIHandlerTest()
        : m_Data(&m_Timers, &m_Invoker, &m_Log), m_Parser(&m_Log),
          m_Handler(&m_Log, &m_Parser, m_Data, &GUI::CResourcesManager::GetInstance(), nullptr)
    {
    }

    void Use(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            m_Handler.GetModelFactory().GetExposure().DeclareUsed(name);
    }
    template <class I> I* Find(const char* id)
    {
        return SkinEngine::FindDynamicObject<I>(m_Data.GetModel().GetAllObjects(), id, false);
    }

    Testing::CManualTimerProvider m_Timers;
    GUITest::CNullThreadInvoker m_Invoker;
    CoreUtilities::CMemMessageLog m_Log;
    SkinEngine::CGUISkinData m_Data;
    SkinEngine::CSkinParser m_Parser;
    CSkinUIElementsHandler m_Handler;
};

class SkinUIBuilderTest : public SkinUIHandlerTest
{
protected:
    SkinUIBuilderTest()
    {
        Layout::CGroupLayoutCell* root = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, 1);
        m_Data.AddRootCell(root);
        CSkinUIElementsHandler::CHandlerState state;
        state.m_RootCell = root;
        state.m_RootHost.lightWidget = &m_Host;
        m_Handler.RestoreState(state);
    }
    ~SkinUIBuilderTest() override
    {
        m_Handler.ClearStacks();
        m_Data.Clear();
    }

    SkinEngine::TICaptureParam* Param(const char* id)
    {
        return Find<SkinEngine::TICaptureParam>(id);
    }
    SkinEngine::TIConstCaptureParam* ConstParam(const char* id)
    {
        return Find<SkinEngine::TIConstCaptureParam>(id);
    }

    // Runs the builder on the attributes and answers the widget it placed (the element's end
    // runs too); result takes the builder's answer.
    template <class Widget>
    Widget* Build(CSkinUIElementsHandler::StartMember member, const Attributes& list,
                  bool* result = nullptr)
    {
        Containers::CNamedAttributes attributes;
        for (const auto& a : list)
            attributes.SetValue(a.first, a.second);
        const size_t depth = m_Handler.GetWidgetStackSize();
        const bool ok = (m_Handler.*member)(attributes);
        if (result != nullptr)
            *result = ok;
        Widget* widget = nullptr;
        if (m_Handler.GetWidgetStackSize() == depth + 1)
        {
            widget = dynamic_cast<Widget*>(m_Handler.GetCurrentHost().lightWidget);
            m_Handler.EndWidget();
        }
        return widget;
    }
    int Warnings() const { return m_Log.GetMessagesCount(Core::IMessageLog::kWarning); }

    GUITest::CTestLightWidget m_Host{0, 0, 400, 300};
};

} // namespace SkinUITest
