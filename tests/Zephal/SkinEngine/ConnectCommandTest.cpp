/*
 * Checks commands that look up an object by identifier in a model's dictionary and pass it to a
 * member function of a receiver. Making a command only stores what it needs; the lookup and the
 * call come with Execute, whose result tells whether they worked. The fixture supplies a model
 * holding one writable and one read-only parameter, plus a log that collects failures. Tests cover
 * both ends of a parameter link, failed lookups, and receivers taking a reference with or without
 * the identifier.
 */
#include "Zephal/SkinEngine/ConnectCommand.h"

#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/DataModel/Objects/CaptureParamLink.h"
#include "Zephal/SkinEngine/SkinModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Zephal;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureParamLink;
using SkinEngine::CSkinModel;
using SkinEngine::TConnectByRefCommand;
using SkinEngine::TConnectByRefWithIdCommand;
using SkinEngine::TConnectCommand;
using SkinEngine::TICaptureParam;
using SkinEngine::TIConstCaptureCurve;
using SkinEngine::TIConstCaptureParam;

namespace
{

// Copies the texts in log order, so comparing the whole vector also catches an extra or misplaced
// message.
std::vector<std::string> Texts(const CoreUtilities::CMemMessageLog& log)
{
    std::vector<std::string> texts;
    for (const auto& entry : log)
        texts.push_back(entry.text.GetString());
    return texts;
}

// Records what it was connected to, through members of every signature the commands take.
class CReceiver
{
public:
    void SetParam(TIConstCaptureParam& param) { m_Param = &param; }
    // Copies the identifier but keeps only the curve's address, so the curve must outlive any use
    // of m_Curve.
    bool BindCurve(const char* id, TIConstCaptureCurve& curve)
    {
        m_Id = id;
        m_Curve = &curve;
        return true;
    }

    TIConstCaptureParam* m_Param = nullptr;
    TIConstCaptureCurve* m_Curve = nullptr;
    std::string m_Id;
};

class CConnectCommandTest : public ::testing::Test
{
protected:
    // The model gets the log's address, so m_Log is declared before m_Model: it is built first and
    // destroyed last.
    CConnectCommandTest() : m_Model(nullptr, nullptr, &m_Log)
    {
        m_Source = new CCaptureParam;
        m_Source->GetInfo().SetMax(10.0f);
        m_Destination = new CCaptureParam;
        m_Destination->GetInfo().SetMax(10.0f);
        EXPECT_TRUE(m_Model.AddParam("source", m_Source, 1, 1));
        // Registered as const, this parameter can be found for reading, but a lookup for
        // TICaptureParam fails.
        EXPECT_TRUE(m_Model.AddConstParam("readonly", m_Destination, 1, 1));
    }

    CoreUtilities::CMemMessageLog m_Log;
    CSkinModel m_Model;
    CCaptureParam* m_Source;
    CCaptureParam* m_Destination;
};

// A link's source end needs only read access, while its destination must be writable; the second
// type therefore refuses "readonly".
typedef TConnectCommand<CCaptureParamLink, TIConstCaptureParam> CSourceCommand;
typedef TConnectCommand<CCaptureParamLink, TICaptureParam> CDestinationCommand;

TEST_F(CConnectCommandTest, LinkEndsConnectWhenTheQueueRuns)
{
    CCaptureParamLink link(nullptr, nullptr);
    // A writable array lets the test overwrite the identifier later; the six replacement letters
    // plus the terminator fit its seven bytes exactly.
    char id[] = "source";
    std::unique_ptr<CSourceCommand> from(
        new CSourceCommand(m_Model.GetAllObjects(), &link, &CCaptureParamLink::SetSource, id));
    std::unique_ptr<CDestinationCommand> to(new CDestinationCommand(
        m_Model.GetAllObjects(), &link, &CCaptureParamLink::SetDestination, "later"));
    std::strcpy(id, "xxxxxx"); // the command keeps its own copy
    EXPECT_STREQ("source", from->GetId());

    // "later" is defined after the command was made: the lookup happens when it runs.
    CCaptureParam* later = new CCaptureParam;
    later->GetInfo().SetMax(10.0f);
    ASSERT_TRUE(m_Model.AddParam("later", later, 1, 1));

    EXPECT_TRUE(from->Execute());
    EXPECT_TRUE(to->Execute());
    link.Enable(true);
    m_Source->SetValue(4.0f);
    EXPECT_EQ(4.0f, later->GetValue());
    EXPECT_EQ(0, m_Log.GetMessagesCount());
    link.Disconnect();
}

TEST_F(CConnectCommandTest, WrongKindAndMissingIdentifiersAreReportedAndLeaveTheLinkAlone)
{
    CCaptureParamLink link(nullptr, nullptr);
    CDestinationCommand readOnly(m_Model.GetAllObjects(), &link, &CCaptureParamLink::SetDestination,
                                 "readonly");
    // Differs from the registered "source" only in case, so the exact match fails and the object
    // counts as missing.
    CSourceCommand missing(m_Model.GetAllObjects(), &link, &CCaptureParamLink::SetSource, "Source");
    EXPECT_FALSE(readOnly.Execute());
    EXPECT_FALSE(missing.Execute());
    // Both ends still being null shows that a failed lookup never reaches the setter.
    EXPECT_EQ(nullptr, link.GetDestination());
    EXPECT_EQ(nullptr, link.GetSource());
    const std::vector<std::string> expected = {
        "readonly: Unknown parameter identifier (wrong object type).",
        "Source: Unknown identifier (object does not exist)."};
    EXPECT_EQ(expected, Texts(m_Log));

    // With no log, Execute must still fail cleanly by returning false; the count stays at the two
    // messages from before.
    m_Model.SetMessageLog(nullptr);
    CSourceCommand silent(m_Model.GetAllObjects(), &link, &CCaptureParamLink::SetSource, "none");
    EXPECT_FALSE(silent.Execute());
    EXPECT_EQ(2, m_Log.GetMessagesCount());
}

TEST_F(CConnectCommandTest, ByReferenceCommandsPassTheObjectAndTheIdentifier)
{
    DataModel::Objects::CCaptureCurve* curve = new DataModel::Objects::CCaptureCurve;
    ASSERT_TRUE(m_Model.AddCurve("spectrum", curve, 1, 1));
    CReceiver receiver;
    TConnectByRefCommand<CReceiver, TIConstCaptureParam> param(m_Model.GetAllObjects(), &receiver,
                                                               &CReceiver::SetParam, "readonly");
    TConnectByRefWithIdCommand<CReceiver, TIConstCaptureCurve> bind(
        m_Model.GetAllObjects(), &receiver, &CReceiver::BindCurve, "spectrum");
    // "source" exists but is a parameter, so the lookup fails on the type, not on the name.
    TConnectByRefWithIdCommand<CReceiver, TIConstCaptureCurve> wrong(
        m_Model.GetAllObjects(), &receiver, &CReceiver::BindCurve, "source");
    EXPECT_TRUE(param.Execute());
    EXPECT_TRUE(bind.Execute());
    // Casting to the interface gives the pointer type the receiver stored, whose address may
    // differ from that of the whole object.
    EXPECT_EQ(static_cast<TIConstCaptureParam*>(m_Destination), receiver.m_Param);
    EXPECT_EQ(static_cast<TIConstCaptureCurve*>(curve), receiver.m_Curve);
    EXPECT_EQ("spectrum", receiver.m_Id);
    EXPECT_FALSE(wrong.Execute());
    // The unchanged identifier proves BindCurve was not called for the wrong object.
    EXPECT_EQ("spectrum", receiver.m_Id);
    EXPECT_EQ(std::vector<std::string>{"source: Unknown read only curve identifier (wrong object "
                                       "type)."},
              Texts(m_Log));
}

} // namespace
