#include "Zephal/DataModel/ReconnectCommand.h"

#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureString.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Zephal;
using DataModel::TICaptureObject;
using DataModel::TIConstCaptureObject;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CConstCaptureString;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;

namespace
{
typedef TICaptureObject<float, IConstParamInfo> IParam;
typedef TIConstCaptureObject<char const*, IConstStringInfo> IConstString;

// A widget that shows a parameter and a text, and takes a response from an info record.
class CViewer : public virtual Core::TIConnect<IParam>, public virtual Core::TIConnect<IConstString>
{
public:
    void Connect(IParam& param) override { this->param = &param; }
    void Connect(IConstString& text) override { this->text = &text; }
    void TakeResponse(IConstParamInfo const& info) { responseFrom = &info; }

    IParam* param = nullptr;
    IConstString* text = nullptr;
    IConstParamInfo const* responseFrom = nullptr;
};
} // namespace

TEST(ReconnectCommand, UnloadPointsWidgetsAtFallbacksInOrder)
{
    CViewer viewer;
    CCaptureParam fallbackParam;
    fallbackParam.GetInfo().SetName("Parameter not found");
    CConstCaptureString fallbackText("String not found");
    CCaptureParam otherParam;

    // Held as the skin keeps them: plain commands, run once in order and deleted.
    std::vector<std::unique_ptr<Core::ICommand>> atUnload;
    atUnload.emplace_back(DataModel::NewReconnectCommand<IParam>(viewer, otherParam));
    atUnload.emplace_back(DataModel::NewReconnectCommand<IParam>(viewer, fallbackParam));
    atUnload.emplace_back(DataModel::NewReconnectCommand<IConstString>(viewer, fallbackText));
    IConstParamInfo const& fallbackInfo = fallbackParam.GetInfo();
    atUnload.emplace_back(DataModel::NewDeferredCall(viewer, &CViewer::TakeResponse, fallbackInfo));
    EXPECT_EQ(viewer.param, nullptr); // nothing runs before the unload

    for (auto& command : atUnload)
    {
        command->Execute();
    }
    atUnload.clear(); // deleting the commands releases neither the widget nor the objects
    EXPECT_EQ(viewer.param, &fallbackParam);
    EXPECT_STREQ(viewer.text->GetValue(), "String not found");
    EXPECT_EQ(viewer.responseFrom, &fallbackInfo);
    EXPECT_STREQ(viewer.param->GetInfo().GetName(), "Parameter not found");
}

TEST(ReconnectCommand, StoresTheReferenceNotACopy)
{
    CViewer viewer;
    CCaptureParam fallback;
    DataModel::TReconnectCommand<IParam> command(
        DataModel::TConnectCommand<IParam>(&viewer, &Core::TIConnect<IParam>::Connect), fallback);
    EXPECT_EQ(&command.GetArg(), static_cast<IParam*>(&fallback));
    command.Execute();
    command.Execute(); // may run again: the same object
    EXPECT_EQ(viewer.param, &fallback);
}
