#include "Zephal/DataModel/GUIWidgets/GUIRuler.h"
#include "Zephal/DataModel/GUIWidgets/GUIXCurveRuler.h"
#include "Zephal/DataModel/GUIWidgets/GUIYCurveRuler.h"

#include "GraphTestSupport.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/Graphics/DrawerEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace Zephal;
using DataModel::GUIWidgets::CGUIRuler;
using DataModel::GUIWidgets::CGUIRulerGraphics;
using DataModel::GUIWidgets::CGUIXCurveRuler;
using DataModel::GUIWidgets::CGUIYCurveRuler;
using DataModel::Objects::CParamInfo;
using Testing::CGraphRecordingSurface;

namespace
{
struct CRulerFixture
{
    CRulerFixture(int width, int height, float defaultValue = 0.0f, int count = 5)
        : info(2, 0, 100, defaultValue, "f", "Hz", "",
               new DataModel::Objects::CParamValueToText("%.1f", false, "{value}")),
          ruler(info)
    {
        Graphics().SetSize(Core::C2DSize(width, height));
        ruler.GetConfig().SetPositionsCount(count);
    }
    CGUIRulerGraphics& Graphics() { return ruler.GetRulerGraphics(); }
    void Draw() { Graphics().Draw(surface, nullptr); }
    std::vector<int> Lefts() const
    {
        std::vector<int> values;
        for (const Core::C2DPoint& p : surface.m_TextOrigins)
            values.push_back(p.x);
        return values;
    }
    std::vector<int> Tops() const
    {
        std::vector<int> values;
        for (const Core::C2DPoint& p : surface.m_TextOrigins)
            values.push_back(p.y);
        return values;
    }

    CParamInfo info;
    CGUIRuler ruler;
    CGraphRecordingSurface surface;
};
} // namespace

TEST(CGUIRulerGraphicsTest, HorizontalLabelsStepFromTheDefault)
{
    CRulerFixture fixture(501, 20);
    fixture.Graphics().SetCenter(false);
    fixture.Draw();
    EXPECT_EQ((std::vector<std::string>{"0.0 Hz", "25.0 Hz", "50.0 Hz", "75.0 Hz", "100.0 Hz"}),
              fixture.surface.m_Texts);
    // The last label, which would run off the right end, is pulled in whole.
    ASSERT_EQ(5u, fixture.surface.m_TextSizes.size());
    EXPECT_EQ((std::vector<int>{0, 125, 250, 375, 501 - fixture.surface.m_TextSizes[4].width}),
              fixture.Lefts());
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0}), fixture.Tops());
    // The surface state is given back: whatever comes after the ruler is not shifted.
    EXPECT_EQ("save", fixture.surface.m_Calls.front());
    EXPECT_EQ("restore", fixture.surface.m_Calls.back());
    EXPECT_EQ(Core::C2DPoint(0, 0), fixture.surface.m_Origin);
}

TEST(CGUIRulerGraphicsTest, CentredLabelsUseTheirOwnWidth)
{
    CRulerFixture fixture(401, 20);
    fixture.Draw();
    ASSERT_EQ(5u, fixture.surface.m_TextSizes.size());
    const int centres[] = {0, 100, 200, 300, 400};
    for (int i = 0; i < 5; ++i)
    {
        const int width = fixture.surface.m_TextSizes[i].width;
        EXPECT_GT(width, 0) << i;
        // The labels at the ends are pulled in whole: the first starts at 0, the last ends at
        // the ruler's width.
        const int left = i == 0 ? 0 : i == 4 ? 401 - width : centres[i] - width / 2;
        EXPECT_EQ(left, fixture.surface.m_TextOrigins[i].x) << i;
    }
}

TEST(CGUIRulerGraphicsTest, MarginShrinksTheRuler)
{
    CRulerFixture fixture(401, 20);
    fixture.Graphics().SetCenter(false);
    fixture.Graphics().SetMargin(10);
    fixture.Draw();
    ASSERT_EQ(5u, fixture.surface.m_TextSizes.size());
    EXPECT_EQ((std::vector<int>{10, 105, 200, 295,
                                std::min(390, 401 - fixture.surface.m_TextSizes[4].width)}),
              fixture.Lefts());
}

TEST(CGUIRulerGraphicsTest, VerticalLabelsAreRightAligned)
{
    {
        CRulerFixture fixture(60, 101, 0.0f, 3);
        fixture.Graphics().SetVertical(1);
        fixture.Graphics().SetCenter(false);
        fixture.Draw();
        ASSERT_EQ(3u, fixture.surface.m_TextSizes.size());
        // The lowest label would lie below the ruler: it is pulled up whole.
        EXPECT_EQ((std::vector<int>{101 - fixture.surface.m_TextSizes[0].height, 51, 1}),
                  fixture.Tops());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(59 - fixture.surface.m_TextSizes[i].width,
                      fixture.surface.m_TextOrigins[i].x);
        EXPECT_EQ(Core::C2DPoint(0, 0), fixture.surface.m_Origin);
    }
    {
        // Centred: each label up by half its height; those at the ends pulled in whole.
        CRulerFixture fixture(60, 101, 0.0f, 3);
        fixture.Graphics().SetVertical(1);
        fixture.Draw();
        ASSERT_EQ(3u, fixture.surface.m_TextSizes.size());
        const int height = fixture.surface.m_TextSizes[0].height;
        EXPECT_EQ((std::vector<int>{101 - height, 51 - height / 2, 0}), fixture.Tops());
    }
}

TEST(CGUIRulerGraphicsTest, LabelsGoUpThenDownFromTheDefault)
{
    CRulerFixture fixture(501, 20, 50.0f);
    fixture.Graphics().SetCenter(false);
    fixture.Draw();
    EXPECT_EQ((std::vector<std::string>{"50.0 Hz", "75.0 Hz", "100.0 Hz", "25.0 Hz", "0.0 Hz"}),
              fixture.surface.m_Texts);
    ASSERT_EQ(5u, fixture.surface.m_TextSizes.size());
    EXPECT_EQ((std::vector<int>{250, 375, 501 - fixture.surface.m_TextSizes[2].width, 125, 0}),
              fixture.Lefts());
}

TEST(CGUIRulerGraphicsTest, FewPositionsAndFarDefaults)
{
    {
        CRulerFixture fixture(201, 20, 0.0f, 1);
        fixture.Draw();
        EXPECT_TRUE(fixture.surface.m_Texts.empty());
        EXPECT_EQ(Core::C2DPoint(0, 0), fixture.surface.m_Origin);
    }
    for (float offset : {1.0f, 0.0f})
    {
        // The default lies a million widths away: only the labels near the ruler are walked.
        CRulerFixture fixture(201, 20, offset == 1.0f ? 0.0f : 100.0f, 5);
        fixture.ruler.GetConfig().SetZoom(1e6f);
        fixture.ruler.GetConfig().SetOffset(offset);
        fixture.Draw();
        EXPECT_LE(fixture.surface.m_Texts.size(), 5u);
        EXPECT_EQ(Core::C2DPoint(0, 0), fixture.surface.m_Origin);
    }
    {
        // A continuous axis counts the width (one step per pixel); the labels that would
        // overlap are skipped.
        CRulerFixture fixture(1001, 20, 0.0f, -1);
        fixture.ruler.GetConfig().SetPositionsCount(-1);
        fixture.Graphics().SetCenter(false);
        fixture.Draw();
        ASSERT_GE(fixture.surface.m_Texts.size(), 2u);
        EXPECT_EQ("0.0 Hz", fixture.surface.m_Texts.front());
        EXPECT_LE(fixture.surface.m_Texts.size(),
                  size_t(2 * 1001 / fixture.surface.m_TextSizes[0].width + 2));
    }
}

TEST(CGUIRulerGraphicsTest, OverlappingLabelsAreSkippedBeforeTheyAreFormatted)
{
    // (orientation, positions count, default value, centred) on a 401 x 401 ruler: the labels
    // of a walk never cover half of the one drawn before them, every label drawn is one formatted,
    // and the walks take about one step per label whatever the count.
    struct SCase
    {
        bool vertical;
        int count;
        float defaultValue;
        bool center;
    };
    const SCase cases[] = {
        {false, 1000000, 0.0f, false},     {false, 1000000, 50.0f, true},
        {false, 65536, 100.0f, false},     {true, 1000000, 0.0f, false},
        {true, 65536, 50.0f, true},        {false, -1, 30.0f, false},
        {false, 2000000000, 50.0f, false},
    };
    for (const SCase& c : cases)
    {
        CRulerFixture fixture(401, 401, c.defaultValue, c.count);
        fixture.Graphics().SetVertical(c.vertical ? 1 : 0);
        fixture.Graphics().SetCenter(c.center);
        fixture.Draw();
        const std::vector<Core::C2DSize>& sizes = fixture.surface.m_TextSizes;
        const std::vector<Core::C2DPoint>& origins = fixture.surface.m_TextOrigins;
        ASSERT_GE(sizes.size(), 3u) << c.count;
        const int extent = c.vertical ? sizes[0].height : sizes[0].width;
        ASSERT_GT(extent, 0);
        EXPECT_LE(sizes.size(), size_t(2 * 401 / extent + 3)) << c.count;
        EXPECT_EQ(int(sizes.size()), fixture.Graphics().GetLastLabelsDrawn());
        EXPECT_LE(fixture.Graphics().GetLastWalkSteps(), 4 * int(sizes.size()) + 8) << c.count;
        // Along each walk (up from the first label, then down from it again) the labels keep
        // at least half the extent of the one before them apart (centred labels by their anchors).
        auto at = [&](size_t i)
        {
            const Core::C2DPoint& o = origins[i];
            if (c.vertical)
                return o.y;
            return c.center ? o.x + sizes[i].width / 2 : o.x;
        };
        const int sign = c.vertical ? -1 : 1;
        size_t previous = 0;
        bool up = true;
        for (size_t i = 1; i < sizes.size(); ++i)
        {
            const int step = sign * (at(i) - at(previous));
            if (up && step < 0)
            {
                up = false;
                previous = 0; // the walk down starts again from the first label
            }
            const int gap = std::abs(at(i) - at(previous));
            const int before = c.vertical ? sizes[previous].height : sizes[previous].width;
            EXPECT_GE(gap, before / 2) << c.count << " label " << i;
            previous = i;
        }
    }
    // Labels that fit are all drawn: 5 positions 125 pixels apart (the last pulled in whole).
    CRulerFixture fixture(501, 20);
    fixture.Graphics().SetCenter(false);
    fixture.Draw();
    ASSERT_EQ(5u, fixture.surface.m_TextSizes.size());
    EXPECT_EQ((std::vector<int>{0, 125, 250, 375, 501 - fixture.surface.m_TextSizes[4].width}),
              fixture.Lefts());
}

TEST(CGUIRulerGraphicsTest, SettersAndFitHeight)
{
    CRulerFixture fixture(201, 3);
    Testing::CDrawerEvents events(fixture.Graphics());
    fixture.Graphics().SetCenter(true);
    fixture.Graphics().SetMargin(0);
    fixture.Graphics().SetVertical(0);
    fixture.Graphics().SetColor(Graphics::CColor());
    EXPECT_EQ(0, events.Count("redraw"));
    fixture.Graphics().SetCenter(false);
    fixture.Graphics().SetMargin(2);
    fixture.Graphics().SetVertical(1);
    fixture.Graphics().SetColor(Graphics::CColor(1, 2, 3));
    EXPECT_EQ(4, events.Count("redraw 0,0,201,3"));
    fixture.Graphics().SetFont(fixture.Graphics().GetTextDrawer().GetFont());
    EXPECT_EQ(5, events.Count("redraw"));
    fixture.ruler.GetConfig().SetReverse(true);
    EXPECT_EQ(6, events.Count("redraw"));
    fixture.Graphics().FitHeightToText();
    const int height = fixture.Graphics().GetTextDrawer().GetSize().height;
    EXPECT_GT(height, 0);
    EXPECT_EQ(Core::C2DSize(201, height), fixture.Graphics().GetSize());
    EXPECT_FALSE(fixture.ruler.IsMouseSensitive());
}

TEST(CGUICurveRulersTest, FollowTheirCurveAxis)
{
    DataModel::Objects::CCaptureCurve curve;
    curve.GetInfo().SetXInfo(CParamInfo(2, 0, 10, 0, "x", "s", ""));
    curve.GetInfo().SetYInfo(CParamInfo(2, -1, 1, 0, "y", "V", ""));
    CGUIXCurveRuler xRuler(curve);
    CGUIYCurveRuler yRuler(curve);
    EXPECT_EQ(0, xRuler.GetRulerGraphics().GetVertical());
    EXPECT_EQ(1, yRuler.GetRulerGraphics().GetVertical());
    xRuler.GetRulerGraphics().SetSize(Core::C2DSize(201, 20));
    yRuler.GetRulerGraphics().SetSize(Core::C2DSize(40, 101));
    xRuler.GetViewer().GetXConfig().SetPositionsCount(3);
    yRuler.GetViewer().GetYConfig().SetPositionsCount(3);
    CGraphRecordingSurface xSurface;
    xRuler.GetRulerGraphics().Draw(xSurface, nullptr);
    // The labels use the axis record's own converter ("%.2f" by default).
    EXPECT_EQ((std::vector<std::string>{"0.00 s", "5.00 s", "10.00 s"}), xSurface.m_Texts);
    CGraphRecordingSurface ySurface;
    yRuler.GetRulerGraphics().Draw(ySurface, nullptr);
    EXPECT_EQ((std::vector<std::string>{"0.00 V", "1.00 V", "-1.00 V"}), ySurface.m_Texts);
    EXPECT_FALSE(xRuler.IsMouseSensitive());
    EXPECT_FALSE(yRuler.IsMouseSensitive());
}

TEST(CGUIRulerGraphicsTest, LabelsStayOnTheRulerAndNeverOverlap)
{
    // (orientation, centred, margin, positions count, default, zoom, offset) on a ruler of
    // 201 x 101 pixels (vertical: 60 x 101): every label lies whole inside the ruler, no two
    // labels share a pixel along it, and no label names a value beyond the visible range.
    struct SCase
    {
        bool vertical;
        bool center;
        int margin;
        int count;
        float defaultValue;
        float zoom;
        float offset;
    };
    const SCase cases[] = {
        {false, true, 0, 5, 0.0f, 1.0f, 0.0f},              // centred end labels half outside
        {false, false, 0, 5, 0.0f, 1.0f, 0.0f},             // the last label runs off the right end
        {false, false, 0, 21, 0.0f, 1.0f, 0.0f},            // labels wider than their step
        {false, true, 0, 11, 100.0f, 100.0f / 95.0f, 1.0f}, // 5..100 shown: no label for 0
        {true, false, 0, 3, 0.0f, 1.0f, 0.0f},              // the lowest label below the ruler
        {true, true, 0, 3, 0.0f, 1.0f, 0.0f},               // centred end labels half outside
        {true, true, 2, 41, 0.0f, 1.0f, 0.0f},              // labels taller than their step
        {true, true, 6, 11, 100.0f, 100.0f / 96.0f, 1.0f},  // 4..100 shown: no label for 0
        {true, true, 6, 11, 0.0f, 100.0f / 96.0f, 0.0f},    // 0..96 shown: no label for 100
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "vertical " << c.vertical << " centred " << c.center
                                          << " count " << c.count << " zoom " << c.zoom);
        const int width = c.vertical ? 60 : 201;
        const int height = c.vertical ? 101 : 20;
        CRulerFixture fixture(width, height, c.defaultValue, c.count);
        fixture.Graphics().SetVertical(c.vertical ? 1 : 0);
        fixture.Graphics().SetCenter(c.center);
        fixture.Graphics().SetMargin(c.margin);
        fixture.ruler.GetConfig().SetZoom(c.zoom);
        fixture.ruler.GetConfig().SetOffset(c.offset);
        fixture.Draw();
        const std::vector<Core::C2DSize>& sizes = fixture.surface.m_TextSizes;
        const std::vector<Core::C2DPoint>& origins = fixture.surface.m_TextOrigins;
        ASSERT_GE(sizes.size(), 2u);
        const float low = fixture.ruler.GetConfig().PositionToValue(0.0f);
        const float high = fixture.ruler.GetConfig().PositionToValue(1.0f);
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            EXPECT_GE(origins[i].x, 0) << fixture.surface.m_Texts[i];
            EXPECT_GE(origins[i].y, 0) << fixture.surface.m_Texts[i];
            EXPECT_LE(origins[i].x + sizes[i].width, width) << fixture.surface.m_Texts[i];
            EXPECT_LE(origins[i].y + sizes[i].height, height) << fixture.surface.m_Texts[i];
            const float value = std::strtof(fixture.surface.m_Texts[i].c_str(), nullptr);
            EXPECT_GE(value, std::min(low, high) - 0.01f) << fixture.surface.m_Texts[i];
            EXPECT_LE(value, std::max(low, high) + 0.01f) << fixture.surface.m_Texts[i];
            for (size_t j = 0; j < i; ++j)
            {
                const int a0 = c.vertical ? origins[i].y : origins[i].x;
                const int a1 = a0 + (c.vertical ? sizes[i].height : sizes[i].width);
                const int b0 = c.vertical ? origins[j].y : origins[j].x;
                const int b1 = b0 + (c.vertical ? sizes[j].height : sizes[j].width);
                EXPECT_TRUE(a1 <= b0 || b1 <= a0)
                    << fixture.surface.m_Texts[i] << " over " << fixture.surface.m_Texts[j];
            }
        }
    }
}
