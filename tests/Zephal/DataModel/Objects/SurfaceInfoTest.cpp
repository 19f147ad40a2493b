/*
 * Follows the change events of a surface description and its three axis descriptions. A change of
 * an axis fires the axis's own event first and the surface's after it, while copying a whole
 * record fires the surface's event just once. A copy must listen to its own axes and not to those
 * of its source, so the tests change copies and check that the original's count stands still.
 */
#include "Zephal/DataModel/Objects/SurfaceInfo.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::CSurfaceInfo;
using Zephal::DataModel::Objects::IConstSurfaceInfo;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;

CParamInfo Axis(const char* unit)
{
    return CParamInfo(2, 0.0f, 1.0f, 0.0f, "axis", unit, "");
}

TEST(SurfaceInfoTest, AxisChangesFireTheAxisThenTheSurface)
{
    CSurfaceInfo info("Map", "Level over time and frequency");
    std::string order;
    CFunctionCommand onZ([&] { order += 'z'; });
    CFunctionCommand onSurface([&] { order += 's'; });
    info.GetZInfo().GetChangedEvent().AddListener(onZ);
    info.GetChangedEvent().AddListener(onSurface);

    info.SetZInfo(Axis("dB"));
    EXPECT_EQ("zs", order);
    // The listener on the z axis stays silent for x and y, so each of these two calls adds a
    // single s.
    info.SetXInfo(Axis("s"));
    info.SetYInfo(Axis("Hz"));
    EXPECT_EQ("zsss", order);
    EXPECT_STREQ("s", info.GetXInfo().GetUnit());
    EXPECT_STREQ("Hz", info.GetYInfo().GetUnit());
    EXPECT_STREQ("dB", info.GetZInfo().GetUnit());

    info.GetZInfo().GetChangedEvent().RemoveListener(&onZ);
    info.GetChangedEvent().RemoveListener(&onSurface);
}

TEST(SurfaceInfoTest, CopyFromFiresOnceAndCopiesListenToTheirOwnAxes)
{
    CSurfaceInfo source("S", "d");
    source.SetZInfo(Axis("dB"));
    CSurfaceInfo info;
    CCountingCommand events;
    info.GetChangedEvent().AddListener(events);

    // Copying brings in the name and the axes together, yet the count rises by one, so the axis
    // changes must not each be passed on.
    info.CopyFrom(source);
    EXPECT_EQ(1, events.GetCount());
    EXPECT_STREQ("S", info.GetName());
    EXPECT_STREQ("dB", info.GetZInfo().GetUnit());
    info.CopyFrom(info);
    EXPECT_EQ(2, events.GetCount());
    info = source;
    EXPECT_EQ(3, events.GetCount());
    // Unlike an empty name, a null name is kept and reads back as null.
    info.SetName(nullptr);
    EXPECT_EQ(4, events.GetCount());
    EXPECT_EQ(nullptr, info.GetName());

    CSurfaceInfo* copy = new CSurfaceInfo(info);
    const IConstSurfaceInfo& asInterface = info;
    CSurfaceInfo fromInterface(asInterface);
    // Both copies change an axis of their own, so the count of info stays at 4. After one copy is
    // deleted, info must still hear its own z axis, which brings the count to 5.
    copy->SetXInfo(Axis("m"));
    fromInterface.SetYInfo(Axis("m"));
    EXPECT_EQ(4, events.GetCount());
    EXPECT_STREQ("dB", copy->GetZInfo().GetUnit());
    delete copy;
    info.SetZInfo(Axis("V"));
    EXPECT_EQ(5, events.GetCount());
    info.GetChangedEvent().RemoveListener(&events);
}

} // namespace
