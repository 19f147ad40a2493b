#include "Zephal/Audio/Plugin/MTCaptureObjectFactory.h"

#include <gtest/gtest.h>

#include <memory>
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
    explicit CTexts(std::vector<const char*> texts) : m_Texts(std::move(texts)) {}
    int GetCount() const override { return static_cast<int>(m_Texts.size()); }
    const char* Get(int index) const override { return m_Texts[index]; }

private:
    std::vector<const char*> m_Texts;
};

// A lock that counts how often it was taken.
class CCountingLock : public Core::ILock
{
public:
    void Lock() override
    {
        ++m_Locks;
        m_Lock.Lock();
    }
    void Unlock() override { m_Lock.Unlock(); }
    int m_Locks = 0;

private:
    System::CCriticalSection m_Lock;
};
} // namespace

TEST(MTCaptureObjectFactoryTest, CurveReadsAreDistinctCopies)
{
    CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo> infos(2);
    Math::CConstantFunction first(1.0f);
    Math::CConstantFunction second(2.0f);
    Containers::TPointersValueVector<Math::IFunction> values(2);
    values.SetPointer(0, &first);
    values.SetPointer(1, &second);
    CCountingLock lock;
    CCurves curves(infos, values, &lock);
    ASSERT_EQ(2, curves.GetCount());
    EXPECT_EQ(0, lock.m_Locks); // the first copies are taken before the lock is set
    EXPECT_EQ(infos.Get(1), curves.Get(1)->GetInfo());

    // The holder keeps its own copy: changing the filter's object changes nothing.
    first.SetValue(5.0f);
    DataModel::TIConstCaptureObjectFactory<const Math::IFunction&, IConstCurveInfo>* reader =
        curves.Get(0);
    Math::IFunction* a = reader->GetValue();
    Math::IFunction* b = reader->GetValue();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a, b);
    EXPECT_EQ(1.0f, a->Evaluate(0.0f));
    delete a;
    EXPECT_EQ(1.0f, b->Evaluate(3.0f));
    delete b;
    EXPECT_EQ(2, lock.m_Locks);

    // SetValue stores a copy and always notifies, outside the lock.
    int fired = 0;
    Testing::CFunctionCommand listener([&fired] { ++fired; });
    reader->GetValueChangedEvent().AddListener(listener);
    curves.GetHolder(0).SetValue(first);
    curves.GetHolder(0).SetValue(first);
    EXPECT_EQ(2, fired);
    Math::IFunction* c = reader->GetValue();
    EXPECT_EQ(5.0f, c->Evaluate(0.0f));
    delete c;
    reader->GetValueChangedEvent().RemoveListener(&listener);
}

TEST(MTCaptureObjectFactoryTest, StringHolders)
{
    CoreUtilities::TCollection<CStringInfo, IConstStringInfo> infos(2);
    CTexts texts({nullptr, "peak"});
    System::CCriticalSection lock;
    CStrings strings(infos, texts, &lock);
    EXPECT_EQ(nullptr, strings.Get(0)->GetValue());
    char* peak = strings.Get(1)->GetValue();
    char* again = strings.Get(1)->GetValue();
    EXPECT_STREQ("peak", peak);
    EXPECT_NE(peak, again);
    delete[] peak;
    delete[] again;

    int fired = 0;
    Testing::CFunctionCommand listener([&fired] { ++fired; });
    strings.Get(1)->GetValueChangedEvent().AddListener(listener);
    CStrings::Holder& holder = strings.GetHolder(1);
    // An equal text keeps the stored one but SetValue still notifies.
    holder.SetValue("peak");
    EXPECT_EQ(1, fired);
    // The publication path stores only a different text.
    {
        Core::CAutoLock guard(lock);
        EXPECT_TRUE(holder.IsStoredEqual("peak"));
        EXPECT_FALSE(holder.Store("peak"));
        EXPECT_TRUE(holder.Store(nullptr));
        EXPECT_FALSE(holder.Store(nullptr));
        holder.NotifyValueChanged();
    }
    EXPECT_EQ(2, fired);
    EXPECT_EQ(nullptr, strings.Get(1)->GetValue());
    strings.Get(1)->GetValueChangedEvent().RemoveListener(&listener);
}

TEST(MTCaptureObjectFactoryTest, CaptureOnTransitionsAndNoLock)
{
    CStrings::Holder holder; // no lock yet: stores and copies without locking
    holder.SetValue("a");
    char* text = holder.GetValue();
    EXPECT_STREQ("a", text);
    delete[] text;

    int begins = 0;
    int ends = 0;
    Testing::CFunctionCommand onBegin([&begins] { ++begins; });
    Testing::CFunctionCommand onEnd([&ends] { ++ends; });
    holder.GetBeginCaptureEvent().AddListener(onBegin);
    holder.GetEndCaptureEvent().AddListener(onEnd);
    holder.EndCapture();
    EXPECT_EQ(0, ends);
    holder.BeginCapture();
    holder.BeginCapture();
    EXPECT_EQ(1, begins);
    EXPECT_TRUE(holder.IsCaptured());
    holder.EndCapture();
    EXPECT_EQ(1, ends);
    EXPECT_FALSE(holder.IsCaptured());
    holder.GetBeginCaptureEvent().RemoveListener(&onBegin);
    holder.GetEndCaptureEvent().RemoveListener(&onEnd);

    // A copy holds its own copy of the value.
    CStrings::Holder copy(holder);
    holder.SetValue("b");
    char* copied = copy.GetValue();
    EXPECT_STREQ("a", copied);
    delete[] copied;
}

TEST(MTCaptureObjectFactoryTest, NoOutputsGiveAnEmptyCollection)
{
    CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo> infos(0);
    Containers::TPointersValueVector<Math::IFunction> values(0);
    CCurves curves(infos, values, nullptr);
    EXPECT_EQ(0, curves.GetCount());
}

// Reserve, off the audio thread, sizes the stored copy after the filter's own curve and leaves
// the readers' value alone: what was stored stays (a holder that had nothing takes the curve),
// nobody is told, and the lock is taken once.
TEST(MTCaptureObjectFactoryTest, ReserveKeepsTheStoredValue)
{
    struct SCase
    {
        const char* name;
        int storedPoints; // 0: the holder starts empty
        int likePoints;
        float expected; // the curve read afterwards, at x = 0
        int expectedPoints;
    };
    const SCase cases[] = {
        {"smaller stored, larger curve", 3, 4096, 1.0f, 3},
        {"larger stored, smaller curve", 4096, 3, 1.0f, 4096},
        {"empty holder takes the curve", 0, 4096, 7.0f, 4096},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo> infos(1);
        Math::CLinearLUTFunction stored(c.storedPoints, nullptr, 0.0f, 1.0f);
        for (int k = 0; k < c.storedPoints; ++k)
            stored.GetTable().SetValue(k, 1.0f);
        // No value for the holder: it starts empty.
        Containers::TPointersValueVector<Math::IFunction> values(c.storedPoints > 0 ? 1 : 0);
        if (c.storedPoints > 0)
            values.SetPointer(0, &stored);
        CCountingLock lock;
        CCurves curves(infos, values, &lock);
        Math::CLinearLUTFunction like(c.likePoints, nullptr, 0.0f, 1.0f);
        for (int k = 0; k < c.likePoints; ++k)
            like.GetTable().SetValue(k, 7.0f);
        int fired = 0;
        Testing::CFunctionCommand listener([&fired] { ++fired; });
        curves.Get(0)->GetValueChangedEvent().AddListener(listener);

        curves.GetHolder(0).Reserve(like);
        EXPECT_EQ(1, lock.m_Locks);
        EXPECT_EQ(0, fired);
        std::unique_ptr<Math::IFunction> read(curves.Get(0)->GetValue());
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(c.expected, read->Evaluate(0.0f));
        const auto* table = dynamic_cast<const Math::CLinearLUTFunction*>(read.get());
        ASSERT_NE(nullptr, table);
        EXPECT_EQ(c.expectedPoints, table->GetTable().GetCount());
        // Storing the curve afterwards takes it as a publication does.
        EXPECT_TRUE(curves.GetHolder(0).Store(like));
        read.reset(curves.Get(0)->GetValue());
        EXPECT_EQ(7.0f, read->Evaluate(0.5f));
        curves.Get(0)->GetValueChangedEvent().RemoveListener(&listener);
    }
}
