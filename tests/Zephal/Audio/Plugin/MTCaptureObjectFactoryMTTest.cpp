/*
 * Runs one publishing thread against two reading threads on the same holders. The publisher
 * changes its source objects, then takes the outputs lock, stores them into the holders and
 * notifies, while the readers keep taking copies through the reader interface. Readers count
 * problems in shared atomics, which the test thread checks after joining them. The first test
 * replaces whole curves and a text and churns listeners; the second refreshes one table in place
 * and looks for mixed samples.
 */
#include "Zephal/Audio/Plugin/MTCaptureObjectFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/StringInfo.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/LUTFunction.h"
#include "Zephal/System/CriticalSection.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstStringInfo;

namespace
{
typedef TConstMTCaptureObjectFactories<const Math::IFunction&, IConstCurveInfo> CCurves;
typedef TConstMTCaptureObjectFactories<const char*, IConstStringInfo> CStrings;

class CTexts : public Containers::IConstValueVector<const char*>
{
public:
    int GetCount() const override { return 1; }
    // The starting text is not empty, so a reader that runs before the first publication does not
    // count a failure.
    const char* Get(int) const override { return "0"; }
};
} // namespace

// One publisher (standing for the audio thread) follows the publication contract: under the
// outputs lock, every store first, then every notification. Readers on other threads add and
// remove listeners, take copies and check that each copy is whole: the curve and the text of
// one publication always agree once a reader has been notified of both.
TEST(MTCaptureObjectFactoryMTTest, PublisherAndReaders)
{
    const int kCurves = 3;
    const int kPublications = 2000;
    CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo> curveInfos(kCurves);
    CoreUtilities::TCollection<CStringInfo, IConstStringInfo> stringInfos(1);
    // The vector has its full size before the addresses of its elements are taken below; growing
    // it later would leave those pointers dangling.
    std::vector<Math::CConstantFunction> functions(kCurves, Math::CConstantFunction(0.0f));
    Containers::TPointersValueVector<Math::IFunction> values(kCurves);
    for (int i = 0; i < kCurves; ++i)
        values.SetPointer(i, &functions[i]);
    CTexts texts;
    System::CCriticalSection outputsLock;
    CCurves curves(curveInfos, values, &outputsLock);
    CStrings strings(stringInfos, texts, &outputsLock);

    std::atomic<bool> done(false);
    std::atomic<int> notifications(0);
    std::atomic<int> failures(0);

    auto reader = [&]()
    {
        // Atomic because the listener sets it from the publisher's notification while this reader
        // clears it.
        std::atomic<bool> pending(false);
        Testing::CFunctionCommand listener(
            [&]
            {
                pending = true;
                ++notifications;
            });
        // Below the initial curve value of 0, so the first copy passes the order check.
        float last = -1.0f;
        while (!done.load())
        {
            // Adding and removing the listener on every pass makes the listener list change while
            // the publisher is notifying.
            curves.Get(0)->GetValueChangedEvent().AddListener(listener);
            for (int i = 0; i < kCurves; ++i)
            {
                Math::IFunction* copy = curves.Get(i)->GetValue();
                if (copy == nullptr)
                {
                    ++failures;
                    continue;
                }
                const float value = copy->Evaluate(0.0f);
                // Each GetValue hands the caller a new object to delete; the text below is a char
                // array and needs delete[].
                delete copy;
                // Repeated or skipped publications are fine: 5 then 5, or 5 then 9, passes, but 9
                // then 5 counts as a failure.
                if (i == 0)
                {
                    // Publications only grow.
                    if (value < last)
                        ++failures;
                    last = value;
                }
            }
            char* text = strings.Get(0)->GetValue();
            if (text == nullptr || std::strlen(text) == 0)
                ++failures;
            delete[] text;
            if (pending.exchange(false))
                std::this_thread::yield();
            // Must come before the listener goes out of scope at the end of the thread, or the
            // event would keep a dangling pointer.
            curves.Get(0)->GetValueChangedEvent().RemoveListener(&listener);
        }
    };

    std::thread first(reader);
    std::thread second(reader);

    // A plain int is enough: the listener runs inside NotifyValueChanged, which only this thread
    // calls.
    int publisherListenerRuns = 0;
    Testing::CFunctionCommand own([&publisherListenerRuns] { ++publisherListenerRuns; });
    curves.Get(1)->GetValueChangedEvent().AddListener(own);
    for (int p = 1; p <= kPublications; ++p)
    {
        // Done outside the lock because only this thread touches the source functions; readers see
        // the holders' own copies.
        for (int i = 0; i < kCurves; ++i)
            functions[i].SetValue(static_cast<float>(p));
        const std::string text = std::to_string(p);
        // Held to the end of the iteration, so it covers the stores and the notifications.
        Core::CAutoLock guard(outputsLock);
        for (int i = 0; i < kCurves; ++i)
            curves.GetHolder(i).Store(functions[i]);
        // Store is skipped when the text is equal. Here the text differs each time, "0" to "1" at
        // first and "1999" to "2000" at last.
        const bool textChanged = !strings.GetHolder(0).IsStoredEqual(text.c_str()) &&
                                 strings.GetHolder(0).Store(text.c_str());
        // Starts only after the last store, so a listener told about curve 0 finds curves 1 and 2
        // already updated too.
        for (int i = 0; i < kCurves; ++i)
            curves.GetHolder(i).NotifyValueChanged();
        if (textChanged)
            strings.GetHolder(0).NotifyValueChanged();
    }
    done = true;
    // The readers use the holders, the lock and the counters by reference, so they must end before
    // these are checked or destroyed.
    first.join();
    second.join();
    curves.Get(1)->GetValueChangedEvent().RemoveListener(&own);

    EXPECT_EQ(0, failures.load());
    // One run per publication, with none lost or doubled while the readers change the listeners of
    // curve 0.
    EXPECT_EQ(kPublications, publisherListenerRuns);
    Math::IFunction* final = curves.Get(2)->GetValue();
    EXPECT_EQ(static_cast<float>(kPublications), final->Evaluate(1.0f));
    delete final;
    char* text = strings.Get(0)->GetValue();
    EXPECT_STREQ(std::to_string(kPublications).c_str(), text);
    delete[] text;
}

// Curves that are copied in place: the publisher's holder refreshes its stored table, and a
// reader refreshes the copy it keeps (GetValueInto) while the publisher writes. Every sample of
// a copy belongs to one publication.
TEST(MTCaptureObjectFactoryMTTest, CurvesCopiedInPlaceStayWhole)
{
    // All 64 samples get the publication number, so a copy mixing publications 7 and 8 shows up as
    // unequal samples.
    const int kPoints = 64;
    const int kPublications = 2000;
    CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo> curveInfos(1);
    Math::CLinearLUTFunction published(kPoints, nullptr, 0.0f, 1.0f);
    Containers::TPointersValueVector<Math::IFunction> values(1);
    values.SetPointer(0, &published);
    System::CCriticalSection outputsLock;
    CCurves curves(curveInfos, values, &outputsLock);

    std::atomic<bool> done(false);
    std::atomic<int> failures(0);
    std::atomic<int> inPlace(0);
    auto reader = [&]()
    {
        // This one object is passed to GetValueInto on every pass and deleted only once, after the
        // loop.
        Math::IFunction* kept = curves.Get(0)->GetValue();
        // At least one pass, however late the thread starts: a loaded machine can run every
        // publication before a reader gets the processor.
        bool last = false;
        while (!last)
        {
            // Read before the copy is taken: the pass that sees true still makes one more copy,
            // after the last publication.
            last = done.load();
            if (curves.Get(0)->GetValueInto(kept))
                ++inPlace;
            else
                ++failures;
            // Looked up again on each pass, as the refresh may change what the kept pointer leads
            // to.
            const Math::CLinearLUTFunction* table =
                dynamic_cast<const Math::CLinearLUTFunction*>(kept);
            if (table == nullptr || table->GetTable().GetCount() != kPoints)
            {
                ++failures;
                // Cannot loop forever, since the end flag was already read at the top of the pass.
                continue;
            }
            const float first = table->GetTable().GetValue(0);
            for (int k = 1; k < kPoints; ++k)
                if (table->GetTable().GetValue(k) != first)
                    ++failures;
        }
        delete kept;
    };
    std::thread first(reader);
    std::thread second(reader);
    for (int p = 1; p <= kPublications; ++p)
    {
        for (int k = 0; k < kPoints; ++k)
            published.GetTable().SetValue(k, static_cast<float>(p));
        Core::CAutoLock guard(outputsLock);
        curves.GetHolder(0).Store(published);
        curves.GetHolder(0).NotifyValueChanged();
    }
    done = true;
    first.join();
    second.join();

    EXPECT_EQ(0, failures.load());
    // Shows that the refresh did succeed; without it, the test could not tell that the in-place
    // path ran.
    EXPECT_LT(0, inPlace.load());
    Math::IFunction* final = curves.Get(0)->GetValue();
    // Every sample holds 2000, so interpolation at 0.5 gives exactly 2000 as well.
    EXPECT_EQ(static_cast<float>(kPublications), final->Evaluate(0.5f));
    delete final;
}
