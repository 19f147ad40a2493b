// Collections with a recording item factory: the order in which items are made, disconnected
// and deleted, the events, the FOREACH count and item attributes, and the count limits.

#include "Zephal/SkinEngine/SkinCollection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zephal
{
namespace
{

using SkinEngine::CForEachSkinCollection;
using SkinEngine::CSkinCollection;
using SkinEngine::ISkinCollectionItem;
using SkinEngine::ISkinCollectionItemFactory;

// An ordered list of calls as text. The tests compare it as a whole, so an extra, missing or
// misplaced call fails.
typedef std::vector<std::string> Journal;

// Deletion is journalled by the destructor, so it shows up however the item is destroyed. The
// journal is held by reference and must outlive the items, which is why the tests declare it
// before the collections.
class CRecordingItem : public virtual ISkinCollectionItem
{
public:
    CRecordingItem(Journal& journal, int index) : m_Journal(journal), m_Index(index) {}
    ~CRecordingItem() override { m_Journal.push_back("delete " + std::to_string(m_Index)); }
    void Disconnect() override { m_Journal.push_back("disconnect " + std::to_string(m_Index)); }

private:
    Journal& m_Journal;
    int m_Index;
};

// Keeps one slot per item and shows the calls a collection makes on its factory. Slots are added
// in BeginCountChange and removed in EndCountChange, so the indices passed in between are valid
// whether the count grows or shrinks.
class CRecordingFactory : public virtual ISkinCollectionItemFactory
{
public:
    explicit CRecordingFactory(Journal& journal) : m_Journal(journal) {}
    int GetCount() const override { return static_cast<int>(m_Items.size()); }
    void BeginCountChange(int delta) override
    {
        m_Journal.push_back("begin " + std::to_string(delta));
        // The slots must exist before CreateItem writes to them. A shrink changes nothing here,
        // because the items that leave are still to be fetched and deleted by index.
        if (delta > 0)
            m_Items.resize(m_Items.size() + delta);
    }
    void CreateItem(int index, Containers::CNamedAttributes& attributes) override
    {
        // Adds each watched attribute as name=value, with "-" for a missing one, so a test can
        // tell a missing attribute from an empty one.
        std::string text = "create " + std::to_string(index);
        for (const char* name : m_Watched)
        {
            const char* value = attributes.GetValue(name);
            text += std::string(" ") + name + "=" + (value != nullptr ? value : "-");
        }
        m_Journal.push_back(text);
        m_Items[index].reset(new CRecordingItem(m_Journal, index));
        // Runs after the item is stored, while the count change is still under way. That lets a
        // test call back into the collection at this point.
        if (m_OnCreate)
            m_OnCreate();
    }
    // Empties the slot without moving the others, so the indices of the remaining items do not
    // shift during a shrink.
    void DeleteItem(int index) override { m_Items[index].reset(); }
    ISkinCollectionItem* GetItem(int index) override { return m_Items[index].get(); }
    void EndCountChange(int delta) override
    {
        m_Journal.push_back("end " + std::to_string(delta));
        // The negative delta wraps in unsigned arithmetic and still gives the right size: 3 slots
        // and -2 leave 1.
        if (delta < 0)
            m_Items.resize(m_Items.size() + delta);
    }

    std::vector<const char*> m_Watched;
    std::function<void()> m_OnCreate;

private:
    Journal& m_Journal;
    std::vector<std::unique_ptr<CRecordingItem>> m_Items;
};

// Writes the collection's two events into the same journal as the factory, which makes their order
// relative to the item calls visible. It must be destroyed before the collection, as its
// destructor still unregisters from it.
struct SEventRecorder
{
    SEventRecorder(DataModel::IConstCollection& collection, Journal& journal)
        : changing(this, &SEventRecorder::OnChanging), changed(this, &SEventRecorder::OnChanged),
          m_Collection(collection), m_Journal(journal)
    {
        collection.GetCountChangingEvent().AddListener(changing);
        collection.GetCountChangedEvent().AddListener(changed);
    }
    ~SEventRecorder()
    {
        m_Collection.GetCountChangingEvent().RemoveListener(&changing);
        m_Collection.GetCountChangedEvent().RemoveListener(&changed);
    }
    void OnChanging(int count) { m_Journal.push_back("changing " + std::to_string(count)); }
    void OnChanged() { m_Journal.push_back("changed"); }
    Core::TArgCommand<SEventRecorder, int> changing;
    Core::TCommand<SEventRecorder> changed;
    DataModel::IConstCollection& m_Collection;
    Journal& m_Journal;
};

TEST(SkinCollectionTest, GrowingAndShrinkingFollowTheOrder)
{
    Journal journal;
    CSkinCollection voices("voices");
    SEventRecorder events(voices, journal);
    CRecordingFactory* factory = new CRecordingFactory(journal);
    factory->m_Watched = {"item_id"};
    voices.SetCount(1);
    EXPECT_TRUE(journal.empty()); // no factory: stored only
    // Setting a factory makes items for the count stored earlier, and the journal is cleared to
    // drop those entries.
    voices.SetItemFactory(factory);
    journal.clear();

    voices.SetCount(3);
    // The changing event carries the new count, 3, while the factory gets the difference, 2. The
    // existing item 0 is not made again.
    EXPECT_EQ((Journal{"changing 3", "begin 2", "create 1 item_id=voices[1]",
                       "create 2 item_id=voices[2]", "end 2", "changed"}),
              journal);
    journal.clear();
    voices.SetCount(3);
    EXPECT_TRUE(journal.empty());

    voices.SetCount(1);
    // Both leaving items are disconnected before either is deleted, so no item is deleted while
    // another leaving one is still connected.
    EXPECT_EQ((Journal{"changing 1", "begin -2", "disconnect 1", "disconnect 2", "delete 1",
                       "delete 2", "end -2", "changed"}),
              journal);
}

TEST(SkinCollectionTest, CountsAreClampedIntoTheLimits)
{
    Journal journal;
    CSkinCollection voices("voices");
    // No factory is set, so even the very large count below just changes the stored number and
    // makes no items.
    voices.SetCount(-1);
    EXPECT_EQ(0, voices.GetCount());
    voices.SetCount(1 << 30);
    EXPECT_EQ(CSkinCollection::kMaxCount, voices.GetCount());
}

TEST(SkinCollectionTest, CountSetDuringAChangeRunsAfterIt)
{
    Journal journal;
    CSkinCollection voices("voices");
    CRecordingFactory* factory = new CRecordingFactory(journal);
    voices.SetItemFactory(factory);
    // Called for each new item, so the count of 1 is requested twice during the change. Both
    // requests wait until "end 2" and lead to a single shrink by 1.
    factory->m_OnCreate = [&voices]() { voices.SetCount(1); };
    voices.SetCount(2);
    EXPECT_EQ((Journal{"begin 2", "create 0", "create 1", "end 2", "begin -1", "disconnect 1",
                       "delete 1", "end -1"}),
              journal);
    EXPECT_EQ(1, voices.GetCount());
    EXPECT_EQ(1, factory->GetCount());
}

TEST(SkinCollectionTest, ForEachFollowsTheSmallestSource)
{
    Journal journal;
    Journal sourceJournal;
    CSkinCollection a("a");
    CSkinCollection b("b");
    a.SetCount(3);
    b.SetCount(2);
    // Without a factory a collection fires nothing, so b gets one to report its shrinking.
    b.SetItemFactory(new CRecordingFactory(sourceJournal));
    CForEachSkinCollection f("f");
    f.SetItemAttributeName("x");
    f.AddSourceCollection("a", a);
    f.AddSourceCollection("b", b);
    // The smaller of the counts 3 and 2, so that each index exists in both sources.
    EXPECT_EQ(2, f.GetCount());
    CRecordingFactory* factory = new CRecordingFactory(journal);
    factory->m_Watched = {"x", "a_x", "b_x"};
    f.SetItemFactory(factory);
    // Each item gets its own identifier under "x" and one more per source under the source name,
    // an underscore and "x": item 1 sees f[1], a[1] and b[1].
    EXPECT_EQ((Journal{"begin 2", "create 0 x=f[0] a_x=a[0] b_x=b[0]",
                       "create 1 x=f[1] a_x=a[1] b_x=b[1]", "end 2"}),
              journal);

    b.SetCount(0);
    EXPECT_EQ(0, f.GetCount());
    // Without sources the count is 0.
    CForEachSkinCollection empty("e");
    EXPECT_EQ(0, empty.GetCount());
}

TEST(SkinCollectionTest, ForEachDisconnectsItsItemsBeforeTheSourceShrinks)
{
    Journal journal;
    Journal sourceJournal;
    CSkinCollection source("s");
    source.SetItemFactory(new CRecordingFactory(sourceJournal));
    source.SetCount(4);
    CForEachSkinCollection f("f");
    f.AddSourceCollection("s", source);
    f.SetItemFactory(new CRecordingFactory(journal));
    journal.clear();
    // The source's own items are journalled apart; the FOREACH's disconnects come first.
    struct SOrder
    {
        Journal* journal;
        void OnChanging(int) { journal->push_back("source changing"); }
    } order{&journal};
    Core::TArgCommand<SOrder, int> listener(&order, &SOrder::OnChanging);
    // Registered after the FOREACH was attached to the source, so the journal shows whether its
    // disconnects come ahead of a later listener.
    source.GetCountChangingEvent().AddListener(listener);
    source.SetCount(2);
    // Items 2 and 3 are disconnected twice: once before the source shrinks, while its items still
    // exist, and again in the FOREACH's own shrink. Disconnect therefore has to tolerate a second
    // call.
    EXPECT_EQ((Journal{"disconnect 2", "disconnect 3", "source changing", "begin -2",
                       "disconnect 2", "disconnect 3", "delete 2", "delete 3", "end -2"}),
              journal);
    EXPECT_EQ(2, f.GetCount());
    // The listener is destroyed before the source, so it must be unregistered while both exist.
    source.GetCountChangingEvent().RemoveListener(&listener);
}

} // namespace
} // namespace Zephal
