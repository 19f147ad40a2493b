/*
 * Tests a text edit box bound to a string value, using simulated clicks and keys in a hosted
 * window. Typing flows from the native field through the box into the value, and changes to the
 * value flow back into the field. The value logs each write and each begin or end of a capture, so
 * the tests can check the exact order of an edit. The fixture makes two boxes because an edit ends
 * when the focus moves, and a click into the second box does that. Tests that need a box
 * configured before creation build their own instead.
 */
#include "../KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSTextField.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/Widgets/TextEditBoxBase.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using namespace Zephal::GUI::Widgets;
using Core::C2DPoint;
using Core::C2DSize;

// A text value that logs its writes and captures.
class CLoggedString : public DataModel::Objects::CCaptureString
{
public:
    void SetValue(const char* text) override
    {
        // Logged before forwarding, so an entry precedes whatever the base call sets off. The null
        // check is needed because a null pointer cannot be appended to a std::string.
        log.push_back(std::string("set ") + (text ? text : "(null)"));
        CCaptureString::SetValue(text);
    }
    void BeginCapture() override
    {
        log.push_back("begin");
        CCaptureString::BeginCapture();
    }
    void EndCapture() override
    {
        log.push_back("end");
        CCaptureString::EndCapture();
    }
    std::vector<std::string> log;
};

class CCounter
{
public:
    void Count() { ++count; }
    int count = 0;
};

class TextEditBoxTest : public GUITest::CKitHostTest
{
protected:
    void TearDown() override
    {
        // The boxes hold pointers to the values and live under the host's parent, so they go
        // first.
        box.reset();
        other.reset();
        CKitHostTest::TearDown();
    }
    void Make()
    {
        box.reset(new CTextEditBoxBase(&value));
        box->SetPosition(C2DPoint(10, 10));
        ASSERT_TRUE(box->Create(*parent));
        other.reset(new CTextEditBoxBase(&otherValue));
        other->SetPosition(C2DPoint(10, 50));
        ASSERT_TRUE(other->Create(*parent));
        // Drops whatever creation logged, so each test sees only its own writes.
        value.log.clear();
    }
    Kit::CNSTextField* Field(CTextEditBoxBase& b)
    {
        return dynamic_cast<Kit::CNSTextField*>(
            Kit::AsKitObject(static_cast<Kit::id>(b.GetSystemHandle())));
    }
    // Sends a separate key down and key up for each character, as the box handles both kinds of
    // event.
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            driver.KeyDown(host->window, std::string(1, c));
            driver.KeyUp(host->window, std::string(1, c));
        }
    }
    // A box is 75 x 23 by default, so x 20 lies in both; y 20 hits the first one (10 to 33) and y
    // 60 the second (50 to 73).
    void ClickInto(int y) { driver.Click(host->window, 20, y); }

    // The values are declared before the boxes, so they are destroyed after them.
    CLoggedString value;
    CLoggedString otherValue;
    std::unique_ptr<CTextEditBoxBase> box;
    std::unique_ptr<CTextEditBoxBase> other;
};

TEST_F(TextEditBoxTest, TypingWritesBetweenOneCaptureOrOnceAtTheEnd)
{
    Make();
    ClickInto(20);
    Type("xyz");
    ClickInto(60); // the other box takes the focus: the edit ends
    // Each key writes the whole text so far. Losing the focus commits the text once more, hence
    // the second "set xyz" before the capture ends.
    EXPECT_EQ((std::vector<std::string>{"begin", "set x", "set xy", "set xyz", "set xyz", "end"}),
              value.log);
    EXPECT_STREQ("xyz", value.GetValue());

    value.log.clear();
    box->SetChangeOnType(false);
    ClickInto(20);
    Type("abc");
    ClickInto(60);
    ASSERT_FALSE(value.log.empty());
    EXPECT_EQ("begin", value.log.front());
    EXPECT_EQ("end", value.log.back());
    // Without change on type the same edit gives three entries: the begin, a single write and the
    // end.
    EXPECT_EQ(3u, value.log.size()) << ::testing::PrintToString(value.log);
}

TEST_F(TextEditBoxTest, FocusPassingThroughWritesNothing)
{
    Make();
    value.SetValue("1.5");
    value.log.clear();
    ClickInto(20);
    ClickInto(60);
    // Gaining the focus does not open a capture by itself; without a keystroke there is neither a
    // begin nor a final write.
    EXPECT_TRUE(value.log.empty()) << ::testing::PrintToString(value.log);
}

TEST_F(TextEditBoxTest, ValueChangesReachTheFieldOnlyWhenTheTextDiffers)
{
    Make();
    Kit::CNSTextField* field = Field(*box);
    value.SetValue("abc");
    EXPECT_EQ("abc", field->GetStringValueText());
    const uint64_t before = GUITest::Count("setStringValue:");
    // Invalidate compares the field with the value and sends nothing when they agree, so the count
    // of native setter calls stays the same.
    box->Invalidate();
    EXPECT_EQ(before, GUITest::Count("setStringValue:"));
    // Also while the field is being edited.
    ClickInto(20);
    Type("q");
    // A value set from outside wins over the unfinished edit: the typed "q" is replaced by
    // "other".
    value.SetValue("other");
    EXPECT_EQ("other", field->GetStringValueText());
}

TEST_F(TextEditBoxTest, ReturnUpNotifiesOnceAndTabUpNot)
{
    Make();
    CCounter counter;
    Core::TCommand<CCounter> listener(&counter, &CCounter::Count);
    box->GetReturnEvent().AddListener(listener);
    ClickInto(20);
    driver.KeyDown(host->window, "\r");
    driver.KeyUp(host->window, "\r");
    // The key down and key up of Return together count as one notification.
    EXPECT_EQ(1, counter.count);
    ClickInto(20);
    // Key ups alone are enough here, since the box would notify on the release; neither Tab nor an
    // ordinary letter raises the count.
    driver.KeyUp(host->window, "\t");
    driver.KeyUp(host->window, "a");
    EXPECT_EQ(1, counter.count);
    box->GetReturnEvent().RemoveListener(&listener);
}

TEST_F(TextEditBoxTest, CommandAloneGivesTheEditingShortcuts)
{
    Make();
    ClickInto(20);
    Kit::CNSTextField* field = Field(*box);
    Type("w");
    ASSERT_EQ("w", field->GetStringValueText());
    // Command-A selects the whole text, which is the single character "w", so the selection runs
    // from 0 to 1.
    driver.KeyDown(host->window, "a", 0x100000);
    EXPECT_EQ(0u, field->GetSelectionStart());
    EXPECT_EQ(1u, field->GetSelectionEnd());
    driver.KeyDown(host->window, "c", 0x100000);
    // Command-Shift-V is no paste for the box.
    driver.KeyDown(host->window, "v", 0x100000 | 0x20000, 0, "v");
    EXPECT_EQ("w", field->GetStringValueText());
    driver.KeyDown(host->window, "v", 0x100000);
    EXPECT_EQ("w", field->GetStringValueText()) << "the selection replaced by the same text";
    // The previous paste replaced the selection and left the caret behind the "w", so this one
    // appends and gives "ww".
    driver.KeyDown(host->window, "v", 0x100000);
    EXPECT_EQ("ww", field->GetStringValueText());
}

TEST_F(TextEditBoxTest, ColoursFontAndBorderGivenBeforeCreationAreApplied)
{
    CTextEditBoxBase early(&value);
    EXPECT_EQ(C2DSize(75, 23), early.GetSize());
    EXPECT_NE(nullptr, early.GetCursor());
    early.SetBordered(false);
    early.SetTextColor(Graphics::CColor(10, 20, 30));
    ASSERT_TRUE(early.Create(*parent));
    EXPECT_FALSE(Field(early)->IsBordered());
    const uint64_t before = GUITest::Count("setBackgroundColor:");
    // Setting the colour the box already has sends nothing to the native field, while a different
    // colour sends exactly one call.
    early.SetBackgroundColor(early.GetBackgroundColor());
    EXPECT_EQ(before, GUITest::Count("setBackgroundColor:"));
    early.SetBackgroundColor(Graphics::CColor(1, 2, 3));
    EXPECT_EQ(before + 1, GUITest::Count("setBackgroundColor:"));
    early.DestroySystemObject();
}

TEST_F(TextEditBoxTest, ABoxDisabledOrHiddenBeforeCreationComesUpSo)
{
    CTextEditBoxBase disabled(&value);
    disabled.SetPosition(C2DPoint(10, 10));
    // The state is set before the native field exists, so Create has to carry it over. The click
    // and the typing then confirm that the field takes no input.
    disabled.Enable(false);
    ASSERT_TRUE(disabled.Create(*parent));
    EXPECT_FALSE(disabled.IsEnabled());
    EXPECT_FALSE(Field(disabled)->IsEnabled());
    ClickInto(20);
    Type("42");
    EXPECT_TRUE(value.log.empty()) << ::testing::PrintToString(value.log);
    EXPECT_EQ("", Field(disabled)->GetStringValueText());

    CTextEditBoxBase hidden(&otherValue);
    hidden.SetPosition(C2DPoint(10, 50));
    hidden.Show(false);
    ASSERT_TRUE(hidden.Create(*parent));
    EXPECT_FALSE(hidden.IsShown());
    EXPECT_TRUE(Field(hidden)->IsHidden());
    // A hidden box must not take the focus from a click on its area, so the typed "7" reaches no
    // value.
    ClickInto(60);
    Type("7");
    EXPECT_TRUE(otherValue.log.empty()) << ::testing::PrintToString(otherValue.log);
    hidden.DestroySystemObject();
    disabled.DestroySystemObject();
}

TEST_F(TextEditBoxTest, ABoxDeletedDuringAnEditCommitsAndEndsItsCapture)
{
    for (bool changeOnType : {false, true})
    {
        SCOPED_TRACE(changeOnType ? "change on type" : "change at the end");
        // Each pass needs a fresh window, so the fixture is torn down and set up again by hand.
        // The framework's own SetUp and TearDown still pair up around the loop.
        TearDown();
        SetUp();
        // The value is a fixture member that survives the rebuild, so the "42" left by the first
        // pass is cleared.
        value.SetValue("");
        Make();
        box->SetChangeOnType(changeOnType);
        ClickInto(20);
        Type("42");
        box.reset(); // a skin reload while the field has the focus
        // A begin, at least one write and the end must be there; this also guards the index below,
        // which reads the entry just before the end.
        ASSERT_GE(value.log.size(), 3u) << ::testing::PrintToString(value.log);
        EXPECT_EQ("begin", value.log.front());
        EXPECT_EQ("end", value.log.back()) << ::testing::PrintToString(value.log);
        EXPECT_EQ("set 42", value.log[value.log.size() - 2]);
        EXPECT_STREQ("42", value.GetValue());
        // The field's own end of editing, when the focus moves on, reaches nobody.
        value.log.clear();
        // The focus leaves the orphaned field only now. Its end of editing must not write to the
        // value again, as the box committed the text when it was deleted.
        ClickInto(60);
        driver.PumpUntilIdle();
        EXPECT_TRUE(value.log.empty()) << ::testing::PrintToString(value.log);
    }
}

} // namespace
