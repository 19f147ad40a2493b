/*
 * Runs the Quartz objects from several threads at once: bare reference counting, the shared colour
 * spaces, and text laid out and drawn. The worker threads make no test assertions themselves; they
 * add to atomic counters, which the main thread checks after joining them. The first two tests
 * also compare the live object count before and after, so a lost or doubled release shows up
 * there.
 */
#include "Platform/Quartz/QuartzFont.h"
#include "Platform/Quartz/QuartzImageSource.h"
#include "Platform/Quartz/QuartzLine.h"
#include "Platform/Quartz/QuartzDictionary.h"
#include "Platform/Quartz/QuartzImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Platform
{
namespace Quartz
{
namespace
{

// Objects made on one thread are retained and released on others; the last release (and a
// provider's callback) runs exactly once, on whichever thread drops the last reference.
TEST(QuartzThreads, RetainAndReleaseAcrossThreads)
{
    const size_t live = GetLiveObjectCount();
    // Static, so that the lambda below can reach it without a capture and still convert to a plain
    // function pointer. It is set to zero separately because a static keeps its value if the test
    // is repeated in one process.
    static std::atomic<int> s_Callbacks;
    s_Callbacks = 0;
    std::vector<DataProviderRef> providers;
    for (int i = 0; i < 64; ++i)
        providers.push_back(DataProviderCreateWithData(
            nullptr, "x", 1, [](void*, const void*, size_t) { ++s_Callbacks; }));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&providers]
            {
                // Each retain comes before its release and the vector holds a reference
                // throughout, so no provider's count falls below one. With four threads each
                // holding at most one extra, it peaks at five.
                for (int round = 0; round < 100; ++round)
                    for (DataProviderRef p : providers)
                    {
                        Retain(p);
                        Release(p);
                    }
                for (DataProviderRef p : providers)
                    Retain(p);
                for (DataProviderRef p : providers)
                    Release(p);
            });
    for (std::thread& t : threads)
        t.join();
    // Only the vector's own references remain, so no callback may have run yet.
    EXPECT_EQ(0, s_Callbacks.load());
    std::vector<std::thread> finishers;
    for (int t = 0; t < 2; ++t)
        finishers.emplace_back(
            [&providers, t]
            {
                // Thread 0 takes the even indexes and thread 1 the odd ones, so each of the 64
                // providers gets exactly one final release.
                for (size_t i = size_t(t); i < providers.size(); i += 2)
                    Release(providers[i]);
            });
    for (std::thread& t : finishers)
        t.join();
    EXPECT_EQ(64, s_Callbacks.load());
    EXPECT_EQ(live, GetLiveObjectCount());
}

// The shared device colour spaces are asked for, used and released on several threads at once
// (images and colours are made on the audio-side threads as well as the UI thread): every
// thread gets the one space of its model, and it outlives them all.
TEST(QuartzThreads, SharedColourSpacesAcrossThreads)
{
    const size_t live = GetLiveObjectCount();
    ColorSpaceRef expected = ColorSpaceCreateDeviceRGB();
    // Compared with its later value rather than a fixed number, since the count of a shared space
    // need not start at one.
    const long references = GetRetainCount(expected);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&mismatches, expected]
            {
                for (int round = 0; round < 200; ++round)
                {
                    ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
                    ColorSpaceRef grey = ColorSpaceCreateDeviceGray();
                    // The RGB space is compared by pointer, to prove it is the same object; the
                    // grey one is checked by its model.
                    if (space != expected || ColorSpaceGetModel(grey) != kColorSpaceModelMonochrome)
                        ++mismatches;
                    // Three colour components followed by alpha, so the alpha read back below must
                    // be exactly 1.
                    const double components[] = {0.25, 0.5, 0.75, 1};
                    ColorRef colour = ColorCreate(space, components);
                    // The spaces are released before the colour is queried, so the colour can't
                    // lean on this thread's references.
                    Release(space);
                    Release(grey);
                    if (ColorGetAlpha(colour) != 1)
                        ++mismatches;
                    Release(colour);
                }
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, mismatches.load());
    // 800 requests across the threads, each matched by a release, must bring the count back to
    // where it began.
    EXPECT_EQ(references, GetRetainCount(expected));
    Release(expected);
    EXPECT_EQ(live, GetLiveObjectCount());
}

// Fonts and lines may be made and measured on several threads at once.
TEST(QuartzThreads, FontsAndLinesFromSeveralThreads)
{
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&failures, t]
            {
                StringRef name = StringCreateWithCString("DejaVu Sans", kStringEncodingUTF8);
                for (int i = 0; i < 5; ++i)
                {
                    // Thread t uses size 10 + t, so sizes 10 to 13 are in use at the same time.
                    FontRef font = FontCreateWithName(name, 10 + t, nullptr);
                    StringRef text = StringCreateWithCString("Spectrum", kStringEncodingUTF8);
                    const CObject* keys[] = {kFontAttributeName};
                    const CObject* values[] = {font};
                    DictionaryRef attributes = DictionaryCreate(keys, values, 1, true);
                    AttributedStringRef attributed = AttributedStringCreate(text, attributes);
                    LineRef line = LineCreateWithAttributedString(attributed);
                    const double width = LineGetTypographicBounds(line, nullptr, nullptr, nullptr);
                    // Written as a negated comparison so that a NaN width also counts as a
                    // failure.
                    if (!(width > 0) || LineGetImageBounds(line, nullptr).size.width <= 0)
                        ++failures;
                    // Laid out again in place, and drawn: each thread converts glyphs in its own
                    // list.
                    if (!LineReplaceText(line, "Spectrum Spectrum") ||
                        !(LineGetTypographicBounds(line, nullptr, nullptr, nullptr) > width))
                        ++failures;
                    // Starts fully zero, so any nonzero pixel after drawing is ink. A row is 64
                    // pixels of 4 bytes, which gives the 256 passed to the context.
                    std::vector<uint32_t> pixels(64 * 16, 0);
                    ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
                    ContextRef context = BitmapContextCreate(pixels.data(), 64, 16, 8, 256, space,
                                                             kImageAlphaPremultipliedFirst |
                                                                 kBitmapByteOrder32Little);
                    ContextSetTextPosition(context, 0, 12);
                    LineDraw(line, context);
                    bool ink = false;
                    for (uint32_t p : pixels)
                        ink = ink || p != 0;
                    if (!ink)
                        ++failures;
                    // The context draws into the vector's memory, so it is released before pixels
                    // goes out of scope at the end of the round.
                    Release(context);
                    Release(space);
                    // Released in the reverse of their creation order, so each object goes before
                    // the ones it was built from.
                    for (CObject* o :
                         std::initializer_list<CObject*>{line, attributed, attributes, text, font})
                        Release(o);
                }
                // One name serves all five rounds of its thread, so it is released only after the
                // loop.
                Release(name);
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, failures.load());
}

} // namespace
} // namespace Quartz
} // namespace Platform
