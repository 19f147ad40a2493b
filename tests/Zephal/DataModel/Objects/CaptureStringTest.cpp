/*
 * Checks how a text parameter stores and compares its text and when it notifies. SetValue compares
 * the new text with the stored one, and if they differ it hands the text to the virtual StoreValue
 * and then fires the value-changed event, so listeners read the new text. Null counts as the empty
 * text both in construction and in writing. The string keeps its own copy, which leaves callers
 * free to change or release their buffer afterwards.
 */
#include "Zephal/DataModel/Objects/CaptureString.h"

#include "EventCounts.h"
#include "GestureChecks.h"
#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zephal;
using Zephal::DataModel::Objects::CCaptureString;
using Zephal::DataModel::Objects::CConstCaptureString;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CValueChangedCounter;

namespace
{

// Stores its text in upper case, as derived strings may store something else than they are
// given.
class CUpperCaseString : public CCaptureString
{
public:
    // Null is turned into an empty text first, because a std::string must not be built from a null
    // pointer. The upper-case buffer lives just until this call returns, so the base class has to
    // copy it.
    void StoreValue(const char* text) override
    {
        std::string upper = text != nullptr ? text : "";
        for (char& c : upper)
        {
            if (c >= 'a' && c <= 'z')
            {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        // Counts how often SetValue gets as far as storing, which shows that an equal text is
        // dropped before this method is called.
        ++stores;
        CCaptureString::StoreValue(upper.c_str());
    }
    int stores = 0;
};
} // namespace

TEST(CCaptureStringTest, NewStringIsEmptyAndNotCaptured)
{
    CCaptureString string;
    // An empty string is still a valid pointer, so callers can read it without a null check. The
    // assertion stops the test before the text is read.
    ASSERT_NE(nullptr, string.GetValue());
    EXPECT_STREQ("", string.GetValue());
    EXPECT_FALSE(string.IsCaptured());
    EXPECT_STREQ("", string.GetInfo().GetName());
    EXPECT_STREQ("", string.GetInfo().GetDefault());
}

TEST(CCaptureStringTest, ConstStringCopiesItsText)
{
    std::string text = "Left";
    CConstCaptureString string(text.c_str());
    // Changes the caller's buffer after construction; the string must still read "Left".
    text[0] = 'X';
    EXPECT_STREQ("Left", string.GetValue());
    CConstCaptureString empty(nullptr);
    EXPECT_STREQ("", empty.GetValue());
}

TEST(CCaptureStringTest, FiresOnlyWhenTheTextDiffers)
{
    struct Step
    {
        const char* text;
        const char* stored;
        int events; // total after the step
    };
    // Null and "" are the same value: after "a", writing null stores "" and fires, and the "" that
    // follows does not. The "µs" rows do the same with a text that is not plain ASCII.
    Step const steps[] = {
        {nullptr, "", 0}, {"", "", 0},      {"a", "a", 1}, {"a", "a", 1},   {"ab", "ab", 2},
        {"a", "a", 3},    {nullptr, "", 4}, {"", "", 4},   {"µs", "µs", 5}, {"µs", "µs", 5},
    };
    CCaptureString string;
    CValueChangedCounter changed(string);
    for (Step const& step : steps)
    {
        string.SetValue(step.text);
        // A null pointer must not be streamed as text, so the failure message puts a word in its
        // place.
        EXPECT_STREQ(step.stored, string.GetValue()) << (step.text ? step.text : "(null)");
        EXPECT_EQ(step.events, changed.GetCount()) << (step.text ? step.text : "(null)");
    }
}

TEST(CCaptureStringTest, ListenersReadTheNewText)
{
    CCaptureString string;
    std::string seen;
    Testing::CFunctionCommand read([&] { seen = string.GetValue(); });
    string.GetValueChangedEvent().AddListener(read);
    string.SetValue("440.00 Hz");
    EXPECT_EQ("440.00 Hz", seen);
    string.GetValueChangedEvent().RemoveListener(&read);
}

TEST(CCaptureStringTest, TextMayComeFromTheStringItself)
{
    CCaptureString string;
    string.SetValue("prefix-value");
    CValueChangedCounter changed(string);
    // The argument points into the string's own buffer. It is equal to the stored text, so nothing
    // is stored or fired.
    string.SetValue(string.GetValue());
    EXPECT_EQ(0, changed.GetCount());
    // "prefix-" has 7 characters, so this pointer refers to "value" inside the buffer that is
    // about to be replaced. The text has to be copied out before the old buffer is released or
    // overwritten.
    string.SetValue(string.GetValue() + 7);
    EXPECT_STREQ("value", string.GetValue());
    EXPECT_EQ(1, changed.GetCount());
}

TEST(CCaptureStringTest, DerivedStoreValueStillNotifiesOncePerDifferingWrite)
{
    CUpperCaseString string;
    CValueChangedCounter changed(string);
    string.SetValue("on");
    EXPECT_STREQ("ON", string.GetValue());
    EXPECT_EQ(1, changed.GetCount());
    EXPECT_EQ(1, string.stores);
    // "on" differs from the stored "ON": stored again (as "ON") and notified again.
    string.SetValue("on");
    // The comparison uses the text as passed in and not as StoreValue will change it. A derived
    // class that alters its text therefore notifies again for an input that ends up as the same
    // stored text.
    EXPECT_EQ(2, changed.GetCount());
    // The stored text itself is equal: nothing.
    string.SetValue("ON");
    EXPECT_EQ(2, changed.GetCount());
    EXPECT_EQ(2, string.stores);
}

TEST(CCaptureStringTest, InfoIsWritableInPlaceAndHasItsOwnEvent)
{
    CCaptureString string;
    CValueChangedCounter changed(string);
    CCountingCommand infoChanged;
    string.GetInfo().GetChangedEvent().AddListener(infoChanged);
    // The record is edited in place and reports through its own event, so the counter on the value
    // stays at 0.
    string.GetInfo().SetDefault("x");
    EXPECT_STREQ("x", string.GetInfo().GetDefault());
    EXPECT_EQ(1, infoChanged.GetCount());
    EXPECT_EQ(0, changed.GetCount());
    // The default text is a description, not the value.
    EXPECT_STREQ("", string.GetValue());
    string.GetInfo().GetChangedEvent().RemoveListener(&infoChanged);
}

TEST(CCaptureStringTest, WorksThroughTheValueObjectInterface)
{
    CCaptureString string;
    // The text has to be reachable through the generic interface too, and the address check makes
    // sure that both ways lead to the same record.
    DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>& object = string;
    object.SetValue("text");
    EXPECT_STREQ("text", object.GetValue());
    EXPECT_EQ(&string.GetInfo(), &object.GetInfo());
}

TEST(CCaptureStringTest, GestureActsOnTransitionsOnly)
{
    CCaptureString string;
    Zephal::Testing::ExpectGestureOnTransitionsOnly(string);
}
