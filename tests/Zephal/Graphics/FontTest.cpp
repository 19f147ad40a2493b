/*
 * Checks the way from a font description to a native font and back, and the two kinds of font
 * built on it: CFont, which has a native font of its own, and CSharedFont, which gets one from a
 * manager that counts users per description. A change to a description makes the font fetch
 * another native font at the next GetNativeFont call. Heights and point sizes are related by 0.75,
 * so height 16 means 12 points. Tests that create and drop fonts compare the number of live
 * platform objects before and after, which shows both leaks and double releases.
 */
#include "Zephal/Graphics/Font.h"
#include "Zephal/Graphics/FontManager.h"
#include "Zephal/Graphics/NativeFont.h"
#include "Zephal/Graphics/SharedFont.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace Zephal
{
namespace Graphics
{
namespace
{

namespace Quartz = Platform::Quartz;

// Counts the change events of a description.
class CChanges
{
public:
    // The command captures this and the event is given the command's address, so a CChanges must
    // stay where it was made and must not be copied.
    explicit CChanges(CFontDescription& d) : m_Description(d), m_Command([this] { ++m_Count; })
    {
        m_Description.GetChangedEvent().AddListener(&m_Command);
    }
    // Unsubscribes while m_Command still exists, or the event would keep a dangling pointer. The
    // description has to outlive this object.
    ~CChanges() { m_Description.GetChangedEvent().RemoveListener(&m_Command); }
    // Reading resets the counter, so each check sees only the events since the check before it.
    int Take()
    {
        int n = m_Count;
        m_Count = 0;
        return n;
    }

private:
    CFontDescription& m_Description;
    Testing::CFunctionCommand m_Command;
    int m_Count = 0;
};

// Fields that are not passed in, such as underline and quality, keep the defaults of a new
// description.
CFontDescription Describe(const char* face, int height, int weight = 400, bool italic = false)
{
    CFontDescription d;
    d.SetFaceName(face);
    d.SetHeight(height);
    d.SetWeight(weight);
    d.SetItalic(italic);
    return d;
}

TEST(FontDescription, SettersNotifyOnlyOnChanges)
{
    CFontDescription d;
    EXPECT_STREQ("", d.GetFaceName());
    EXPECT_EQ(1, d.GetQuality());
    EXPECT_EQ(400, d.GetWeight());
    CChanges changes(d);
    d.SetHeight(0);
    // A null face name counts as the empty one, which is already set, so neither this call nor the
    // next one notifies.
    d.SetFaceName(nullptr);
    d.SetFaceName("");
    d.SetEscapement(0.0f);
    // NaN is unequal even to itself, so a plain "differs from the old value" test would notify
    // here. The setter ignores it and the angle stays 0.
    d.SetEscapement(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0, changes.Take());
    EXPECT_EQ(0.0f, d.GetEscapement());
    d.SetHeight(16);
    EXPECT_EQ(1, changes.Take());
    d.SetFaceName("DejaVu Sans");
    // The same text at another address: names are compared by content, not by pointer.
    d.SetFaceName(std::string("DejaVu Sans").c_str());
    d.SetWidth(3);
    d.SetQuality(3);
    d.SetWeight(700);
    d.SetItalic(true);
    d.SetUnderline(true);
    d.SetReservedFlag(true);
    d.SetEscapement(90.0f);
    // Nine setter calls since the last check, less the repeated face name, give eight events.
    EXPECT_EQ(8, changes.Take());
}

TEST(FontDescription, CopyFromSkipsEqualDescriptions)
{
    CFontDescription target = Describe("DejaVu Sans", 16);
    CChanges changes(target);
    CFontDescription underlined = Describe("DejaVu Sans", 16);
    underlined.SetUnderline(true);
    underlined.SetQuality(3);
    // Underline and quality do not count when descriptions are compared. The two are therefore
    // equal, and the copy is skipped as a whole, so the target does not even take over the
    // underline.
    target.CopyFrom(underlined);
    EXPECT_EQ(0, changes.Take());
    EXPECT_FALSE(target.IsUnderline());

    CFontDescription taller = underlined;
    taller.SetHeight(20);
    taller.SetWidth(5);
    taller.SetReservedFlag(true);
    taller.SetEscapement(45.0f);
    target.CopyFrom(taller);
    // The height differs, so every field is copied, this time with underline and quality. Six
    // fields change, but listeners hear of it once.
    EXPECT_EQ(1, changes.Take());
    EXPECT_EQ(20, target.GetHeight());
    EXPECT_TRUE(target.IsUnderline());
    EXPECT_EQ(3, target.GetQuality());
    EXPECT_EQ(5, target.GetWidth());
    EXPECT_TRUE(target.GetReservedFlag());
    EXPECT_EQ(45.0f, target.GetEscapement());

    // Made from a description equal to the defaults: the defaults stay, underline included.
    CFontDescription plain;
    plain.SetUnderline(true);
    // The cast selects the constructor that takes the interface. Without it the ordinary copy
    // constructor would run, and that one keeps the underline, as the copy of underlined above
    // shows.
    CFontDescription copy(static_cast<const IFontDescription&>(plain));
    EXPECT_FALSE(copy.IsUnderline());
    copy.ResetToDefaults();
    EXPECT_EQ(1, copy.GetQuality());
}

TEST(NativeFont, DescriptionsAndNativeFontsConvert)
{
    // Each case gives a description and the native size and traits expected from it. Points are
    // height · 0.75, so 20 gives 15. Of the weights tried only 700 turns on the bold trait; 600
    // and 800 do not.
    struct CCase
    {
        int m_Height;
        int m_Weight;
        bool m_Italic;
        double m_Points;
        uint32_t m_Traits;
    } cases[] = {
        {16, 400, false, 12.0, 0},
        {16, 600, false, 12.0, 0},
        {16, 800, false, 12.0, 0},
        {16, 700, false, 12.0, Quartz::kFontBoldTrait},
        {20, 400, true, 15.0, Quartz::kFontItalicTrait},
        {0, 400, false, 12.0, 0}, // no height: the layer's default size
        {-5, 400, false, 12.0, 0},
        {1 << 30, 400, false, 16384 * 0.75, 0}, // held at the largest height
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.m_Height);
        CFontDescription d = Describe("DejaVu Sans", c.m_Height, c.m_Weight, c.m_Italic);
        Quartz::FontRef font = CreateNativeFont(d);
        ASSERT_NE(nullptr, font);
        EXPECT_DOUBLE_EQ(c.m_Points, Quartz::FontGetSize(font));
        EXPECT_EQ(c.m_Traits, Quartz::FontGetSymbolicTraits(font) &
                                  (Quartz::kFontBoldTrait | Quartz::kFontItalicTrait));

        // Underline and escapement are set beforehand to show that reading a native font clears
        // them and does not leave old values behind.
        CFontDescription back;
        back.SetUnderline(true);
        back.SetEscapement(10);
        ReadFontDescription(font, back);
        EXPECT_STREQ("DejaVu Sans", back.GetFaceName());
        // The factor is a little above 4 / 3, so the cut to int gives 16 for 12 points and 20 for
        // 15. A factor a little below could turn 12 points into 15. The case of height 0 comes
        // back as 16.
        EXPECT_EQ(static_cast<int>(static_cast<float>(c.m_Points) * 1.3333334f), back.GetHeight());
        // The way back knows only two weights, so a description made with 600 or 800 returns as
        // 400.
        EXPECT_EQ(c.m_Traits & Quartz::kFontBoldTrait ? 700 : 400, back.GetWeight());
        EXPECT_EQ((c.m_Traits & Quartz::kFontItalicTrait) != 0, back.IsItalic());
        EXPECT_FALSE(back.IsUnderline());
        // Fonts read back get quality 2, not the 1 of a new description.
        EXPECT_EQ(2, back.GetQuality());
        EXPECT_EQ(0.0f, back.GetEscapement());
        // The test owns what CreateNativeFont returns and has to release it.
        Quartz::Release(font);
    }
    // An underlined upright regular description asks for a copy with no traits.
    CFontDescription underlined = Describe("DejaVu Sans", 16);
    underlined.SetUnderline(true);
    Quartz::FontRef font = CreateNativeFont(underlined);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(0u, Quartz::FontGetSymbolicTraits(font) & Quartz::kFontBoldTrait);
    Quartz::Release(font);
}

TEST(Font, MakesItsNativeFontLazilyAndAttachesSafely)
{
    // Taken before any font exists and compared after the block, when all fonts in it are gone.
    size_t live = Quartz::GetLiveObjectCount();
    {
        CFont font(Describe("DejaVu Sans", 16));
        EXPECT_TRUE(font.IsOutOfDate());
        Quartz::FontRef native = font.GetNativeFont();
        ASSERT_NE(nullptr, native);
        // A second call without a change in between returns the same font and builds nothing.
        EXPECT_EQ(native, font.GetNativeFont());
        font.SetHeight(20);
        Quartz::FontRef taller = font.GetNativeFont();
        // The new height takes effect at the next GetNativeFont call: 20 · 0.75 = 15 points.
        EXPECT_DOUBLE_EQ(15.0, Quartz::FontGetSize(taller));

        // Attaching the font it holds changes nothing and frees nothing.
        font.Attach(taller);
        EXPECT_EQ(taller, font.GetNativeFont());
        EXPECT_DOUBLE_EQ(15.0, Quartz::FontGetSize(taller));

        std::unique_ptr<IFont> clone(font.Clone());
        EXPECT_EQ(20, clone->GetHeight());
        // The clone copies the description but makes a native font of its own.
        EXPECT_NE(taller, clone->GetNativeFont());

        // Detach passes ownership to the caller, and the Attach below passes it back. That is why
        // no Release appears here.
        Quartz::FontRef detached = font.Detach();
        EXPECT_EQ(taller, detached);
        font.Attach(detached); // adopted again
        EXPECT_EQ(20, font.GetHeight());
        EXPECT_FALSE(font.IsOutOfDate());
        // Attaching null also clears the description, to an empty name and height 0.
        font.Attach(nullptr);
        EXPECT_STREQ("", font.GetFaceName());
        EXPECT_EQ(0, font.GetHeight());

        CFont adopted(Quartz::FontCreateWithName(nullptr, 9, nullptr));
        // The description is read from the adopted font: 9 points become height 12. The font
        // already matches it, so it is not out of date.
        EXPECT_EQ(12, adopted.GetHeight());
        EXPECT_FALSE(adopted.IsOutOfDate());
    }
    EXPECT_EQ(live, Quartz::GetLiveObjectCount());
}

TEST(FontManager, SharedFontsWithEqualDescriptionsShareOneNativeFont)
{
    size_t live = Quartz::GetLiveObjectCount();
    {
        // Declared before the shared fonts so that it is destroyed after them, as they give their
        // counts back to it.
        CFontManager manager;
        CFontDescription plain = Describe("DejaVu Sans", 16);
        CSharedFont a(manager, plain);
        CFontDescription underlined = plain;
        underlined.SetUnderline(true);
        CSharedFont b(manager, underlined);
        Quartz::FontRef native = a.GetNativeFont();
        ASSERT_NE(nullptr, native);
        // The underline is no part of the manager's key, so both fonts fall under one entry with a
        // count of 2.
        EXPECT_EQ(native, b.GetNativeFont());
        EXPECT_EQ(2, manager.GetCount(plain));
        EXPECT_EQ(1u, manager.GetEntryCount());

        // A height change moves exactly one count.
        b.SetHeight(20);
        Quartz::FontRef taller = b.GetNativeFont();
        EXPECT_NE(native, taller);
        EXPECT_EQ(1, manager.GetCount(plain));
        EXPECT_EQ(1, manager.GetCount(b));
        {
            std::unique_ptr<IFont> clone(b.Clone());
            EXPECT_EQ(taller, clone->GetNativeFont());
            // The clone holds a count of its own on the entry of height 20 and returns it at the
            // end of the block.
            EXPECT_EQ(2, manager.GetCount(b));
        }
        EXPECT_EQ(1, manager.GetCount(b));

        // A font whose description changed since it acquired gives back what it acquired,
        // not the entry of its new description.
        {
            CSharedFont c(manager, plain);
            c.GetNativeFont();
            EXPECT_EQ(2, manager.GetCount(plain));
            // From here on c describes height 20 but still holds a count on height 16. If its
            // destructor released by the current description, b's entry would fall to 0 and lose
            // its font, while the entry of height 16 would stay at 2.
            c.SetHeight(20);
        }
        EXPECT_EQ(1, manager.GetCount(plain));
        EXPECT_EQ(1, manager.GetCount(b));
        EXPECT_EQ(taller, b.GetNativeFont());
        EXPECT_DOUBLE_EQ(15.0, Quartz::FontGetSize(taller));

        // Releasing what the manager does not hold does nothing.
        manager.Release(Describe("Nothing", 3));
        // The entries are those of heights 16 and 20.
        EXPECT_EQ(2u, manager.GetEntryCount());
    }
    EXPECT_EQ(live, Quartz::GetLiveObjectCount());
}

TEST(FontManager, TheLastReleaseDropsTheEntry)
{
    CFontManager manager;
    CFontDescription d = Describe("DejaVu Sans", 12);
    {
        CSharedFont font(manager, d);
        font.GetNativeFont();
        EXPECT_EQ(1u, manager.GetEntryCount());
    }
    EXPECT_EQ(0u, manager.GetEntryCount());
    EXPECT_EQ(0, manager.GetCount(d));
    // The entry is gone, so Acquire has to start a new one at count 1. A direct Acquire must be
    // paired with a Release of an equal description.
    Quartz::FontRef again = manager.Acquire(d);
    EXPECT_NE(nullptr, again);
    EXPECT_EQ(1, manager.GetCount(d));
    manager.Release(d);
    EXPECT_EQ(0u, manager.GetEntryCount());
}

TEST(FontManager, HashesTheFaceNameWithSignedBytes)
{
    EXPECT_EQ(0u, CFontManager::Hash(""));
    EXPECT_EQ(0u, CFontManager::Hash(nullptr));
    // For two characters the hash is five times the first plus the second: 5 · 97 + 98 = 583.
    EXPECT_EQ(5u * 'a' + 'b', CFontManager::Hash("ab"));
    // The byte 0xC3 is 195 unsigned but -61 signed, which wraps to 4294967235. Where plain char is
    // unsigned, a hash over plain char would give 195.
    EXPECT_EQ(static_cast<uint32_t>(-61), CFontManager::Hash("\xC3"));
}

// Made before the process-wide manager exists and destroyed after every function-local static:
// the shared font it holds at exit must still find its manager.
std::unique_ptr<CSharedFont> g_HeldUntilExit;

TEST(FontManager, OutlivesSharedFontsHeldUntilExit)
{
    // Left in place when the test ends, so its destructor runs at process exit. A manager already
    // gone by then would show up there and not in an expectation here.
    g_HeldUntilExit.reset(new CSharedFont(GetFontManager(), Describe("DejaVu Sans", 23)));
    ASSERT_NE(nullptr, g_HeldUntilExit->GetNativeFont());
    // The count is exactly 1 because no other test in this program section asks the process-wide
    // manager for height 23.
    EXPECT_EQ(1, GetFontManager().GetCount(*g_HeldUntilExit));
}

TEST(FontManager, DefaultAndSystemFonts)
{
    IFont& font = GetDefaultFont();
    // The default font is itself the default description. The cast turns the pointer into one to
    // its base, so that both addresses can be compared.
    EXPECT_EQ(static_cast<IFontDescription*>(&font), &GetDefaultFontDescription());
    EXPECT_STREQ("DejaVu Sans", font.GetFaceName());
    EXPECT_EQ(17, font.GetHeight());
    EXPECT_EQ(2, font.GetQuality());
    EXPECT_EQ(400, font.GetWeight());
    EXPECT_FALSE(font.IsItalic());
    ASSERT_NE(nullptr, font.GetNativeFont());
    // 17 · 0.75 = 12.75: point sizes are not rounded to whole numbers.
    EXPECT_DOUBLE_EQ(12.75, Quartz::FontGetSize(font.GetNativeFont()));
    // Only a lower bound, since the manager is shared by the whole process and others may hold an
    // equal description.
    EXPECT_GE(GetFontManager().GetCount(font), 1);
    EXPECT_EQ(&GetFontManager(), &GetFontManager());

    Quartz::FontRef system = GetSystemUIFont();
    long count = Quartz::GetRetainCount(system);
    Quartz::FontRef again = GetSystemUIFont();
    EXPECT_EQ(system, again);
    // Each call returns the same font with one more reference for the caller, so the two calls
    // need the two releases below.
    EXPECT_EQ(count + 1, Quartz::GetRetainCount(system));
    EXPECT_DOUBLE_EQ(13.0, Quartz::FontGetSize(system));
    Quartz::Release(again);
    Quartz::Release(system);

    EXPECT_FALSE(LoadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    UnloadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

} // namespace
} // namespace Graphics
} // namespace Zephal
