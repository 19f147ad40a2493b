/*
 * Checks a table that maps identifiers to dynamic objects and stores with each entry a flag saying
 * whether the table owns the object. Objects that count their deletions show when ownership is
 * acted on, and listeners on the added and removed events show when the table notifies and what it
 * contains at that moment. The cases cover refused offers, lookup, detaching, removal, clearing,
 * destruction and iteration, including a listener that changes the table during a removal. A last
 * test looks at the hash of the table alone, without any entries.
 */
#include "Zephal/SkinEngine/DynamicObjectsDictionary.h"

#include "Zephal/Core/Command.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Zephal;
using SkinEngine::CDynamicObjectsDictionary;
using SkinEngine::ISkinDynamicObjectsDictionary;

namespace
{

// A dynamic object that counts its deletions.
class CTracked : public Runtime::CDynamicObject
{
public:
    // The counter is borrowed and may be null for tests that do not count. It has to outlive the
    // object, because the destructor writes to it.
    explicit CTracked(int* deletions = nullptr) : m_Deletions(deletions) {}
    ~CTracked() override
    {
        if (m_Deletions != nullptr)
            ++*m_Deletions;
    }

private:
    int* m_Deletions;
};

// A listener of the added or removed event that runs a function.
class CEntryListener
    : public virtual Core::TIArgCommand<const ISkinDynamicObjectsDictionary::Entry&>
{
public:
    // The lambdas passed in capture locals of the test by reference, so a listener must not run
    // once those locals are gone.
    explicit CEntryListener(std::function<void(const ISkinDynamicObjectsDictionary::Entry&)> f)
        : m_Function(std::move(f))
    {
    }
    void Execute(const ISkinDynamicObjectsDictionary::Entry& entry) override { m_Function(entry); }

private:
    std::function<void(const ISkinDynamicObjectsDictionary::Entry&)> m_Function;
};

// Returns the texts of all types, so the size of the result also shows that nothing else was
// logged.
std::vector<std::string> DictionaryTexts(const CoreUtilities::CMemMessageLog& log)
{
    std::vector<std::string> texts;
    for (const auto& entry : log)
        texts.push_back(entry.text.GetString());
    return texts;
}

TEST(DynamicObjectsDictionaryTest, DuplicateIdentifierIsRefusedLoggedOnceAndOwnedOfferDeleted)
{
    CoreUtilities::CMemMessageLog log;
    int firstDeleted = 0;
    int secondDeleted = 0;
    {
        // The inner scope destroys the dictionary before the final check, so firstDeleted going
        // from 0 to 1 shows that the destructor deletes owned objects.
        CDynamicObjectsDictionary dictionary(&log);
        CTracked* first = new CTracked(&firstDeleted);
        ASSERT_TRUE(dictionary.Add("gain", first, 1));
        // With flag 1 the object is handed over even when the offer is refused: it is deleted
        // within this call, and the caller must not use it afterwards.
        EXPECT_FALSE(dictionary.Add("gain", new CTracked(&secondDeleted), 1));
        EXPECT_EQ(1, secondDeleted);
        EXPECT_EQ(0, firstDeleted);
        EXPECT_EQ(first, dictionary.Find("gain"));
        ASSERT_EQ(1u, DictionaryTexts(log).size());
        EXPECT_EQ("'gain' : this object identifier already exists, use another identifier.",
                  DictionaryTexts(log)[0]);
        EXPECT_EQ(Core::IMessageLog::kError, log.begin()->type);
    }
    EXPECT_EQ(1, firstDeleted);
}

TEST(DynamicObjectsDictionaryTest, DuplicateWithoutLogIsSilentAndOfferWithFlagZeroSurvives)
{
    CDynamicObjectsDictionary dictionary;
    int deleted = 0;
    ASSERT_TRUE(dictionary.Add("gain", new CTracked, 1));
    EXPECT_FALSE(dictionary.Add("gain", new CTracked(&deleted), 1));
    EXPECT_EQ(1, deleted);

    // Lives on the stack and is offered with flag 0, so the table must not delete it. Its own
    // destructor raises the counter only after the checks, and the counter, declared earlier,
    // still exists then.
    CTracked kept(&deleted);
    EXPECT_FALSE(dictionary.Add("gain", &kept, 0));
    EXPECT_EQ(1, deleted);
    EXPECT_EQ(nullptr, dictionary.GetMessageLog());
}

TEST(DynamicObjectsDictionaryTest, NullIdentifierIsRefusedAndOwnedObjectDeleted)
{
    CoreUtilities::CMemMessageLog log;
    CDynamicObjectsDictionary dictionary(&log);
    int deleted = 0;
    // Ownership passes here too: the refused object is deleted although there is no identifier to
    // store it under.
    EXPECT_FALSE(dictionary.Add(nullptr, new CTracked(&deleted), 1));
    EXPECT_EQ(1, deleted);
    EXPECT_FALSE(dictionary.Add("x", nullptr, 1));
    EXPECT_EQ(0, dictionary.GetCount());
    // Null arguments are refused silently; a duplicate identifier, in contrast, is logged as an
    // error.
    EXPECT_EQ(0, log.GetMessagesCount());
}

TEST(DynamicObjectsDictionaryTest, FindIsExactAndCaseSensitive)
{
    CDynamicObjectsDictionary dictionary;
    CTracked lower;
    CTracked upper;
    ASSERT_TRUE(dictionary.Add("gain", &lower, 0));
    ASSERT_TRUE(dictionary.Add("Gain", &upper, 0));
    EXPECT_EQ(&lower, dictionary.Find("gain"));
    EXPECT_EQ(&upper, dictionary.Find("Gain"));
    // The trailing blank counts as part of the identifier; nothing is trimmed before the
    // comparison.
    EXPECT_EQ(nullptr, dictionary.Find("gain "));
    EXPECT_EQ(nullptr, dictionary.Find("absent"));
    EXPECT_EQ(nullptr, dictionary.Find(nullptr));
}

TEST(DynamicObjectsDictionaryTest, DetachHandsOwnershipBackWithoutDeleting)
{
    int deleted = 0;
    CTracked* object = new CTracked(&deleted);
    CDynamicObjectsDictionary dictionary;
    ASSERT_TRUE(dictionary.Add("a", object, 1));
    // 7 is neither of the flag values used here, so reading 1 afterwards proves that Detach wrote
    // the flag. The same value below shows that a failed Detach leaves the variable alone.
    int ownership = 7;
    EXPECT_EQ(object, dictionary.Detach("a", ownership));
    EXPECT_EQ(1, ownership);
    EXPECT_EQ(nullptr, dictionary.Find("a"));
    // The detached object is out of the reach of Clear, so the counter stays at 0 and the test has
    // to delete the object itself at the end.
    dictionary.Clear();
    EXPECT_EQ(0, deleted);

    ownership = 7;
    EXPECT_EQ(nullptr, dictionary.Detach("a", ownership));
    EXPECT_EQ(nullptr, dictionary.Detach(nullptr, ownership));
    EXPECT_EQ(7, ownership);
    delete object;
}

TEST(DynamicObjectsDictionaryTest, RemoveDeletesOnlyOwnedObjects)
{
    int deleted = 0;
    CTracked borrowed(&deleted);
    CDynamicObjectsDictionary dictionary;
    ASSERT_TRUE(dictionary.Add("borrowed", &borrowed, 0));
    ASSERT_TRUE(dictionary.Add("owned", new CTracked(&deleted), 1));
    dictionary.Remove("borrowed");
    EXPECT_EQ(0, deleted);
    dictionary.Remove("owned");
    EXPECT_EQ(1, deleted);
    // The name is already gone; removing it again, or removing null, is accepted and changes
    // nothing.
    dictionary.Remove("owned");
    dictionary.Remove(nullptr);
    EXPECT_EQ(0, dictionary.GetCount());
}

TEST(DynamicObjectsDictionaryTest, ListenersSeeTheEntryInTheTable)
{
    CDynamicObjectsDictionary dictionary;
    CTracked object;
    std::vector<std::string> seen;
    // Both listeners look the entry up while the event is running. " found" therefore means that
    // an added entry is already in the table and that a removed one has not yet been taken out.
    CEntryListener added(
        [&](const ISkinDynamicObjectsDictionary::Entry& entry)
        {
            seen.push_back(
                std::string("added ") + entry.identifier +
                (dictionary.Find(entry.identifier) == entry.object ? " found" : " missing"));
        });
    CEntryListener removed(
        [&](const ISkinDynamicObjectsDictionary::Entry& entry)
        {
            seen.push_back(
                std::string("removed ") + entry.identifier +
                (dictionary.Find(entry.identifier) == entry.object ? " found" : " missing"));
        });
    dictionary.GetAddedEvent().AddListener(added);
    dictionary.GetRemovedEvent().AddListener(removed);

    ASSERT_TRUE(dictionary.Add("a", &object, 0));
    // Entries are told apart by identifier alone, so one object can stand under two names.
    ASSERT_TRUE(dictionary.Add("b", &object, 0));
    // A refused offer raises no added event, so "a" appears only once as added in the expected
    // list.
    EXPECT_FALSE(dictionary.Add("a", &object, 0));
    int ownership = 0;
    dictionary.Detach("a", ownership);
    dictionary.Remove("b");
    ASSERT_TRUE(dictionary.Add("c", &object, 0));
    // Clear takes "c" out without a removed event, which is why the expected list ends with the
    // adding of "c".
    dictionary.Clear();

    const std::vector<std::string> expected = {"added a found", "added b found", "removed a found",
                                               "removed b found", "added c found"};
    EXPECT_EQ(expected, seen);
}

TEST(DynamicObjectsDictionaryTest, DestructionNotifiesNothing)
{
    int removals = 0;
    CEntryListener removed([&](const ISkinDynamicObjectsDictionary::Entry&) { ++removals; });
    {
        CDynamicObjectsDictionary dictionary;
        dictionary.GetRemovedEvent().AddListener(removed);
        // Still in the table when the scope ends. Code that relies on the removed event has to
        // take entries out before the dictionary is destroyed.
        dictionary.Add("a", new CTracked, 1);
    }
    EXPECT_EQ(0, removals);
}

// A removed-event listener that takes the entry out itself: the removal that notified must not
// take it out (or delete its object) a second time, even when the identifier it was given is
// the table's own key.
TEST(DynamicObjectsDictionaryTest, RemovedListenerMayTakeTheEntryOutItself)
{
    CDynamicObjectsDictionary dictionary;
    int deleted = 0;
    // The entry is still in the table while the event runs, so the nested Remove raises the event
    // again. Without this flag the listener would keep calling itself.
    bool busy = false;
    CEntryListener removed(
        [&](const ISkinDynamicObjectsDictionary::Entry& entry)
        {
            if (busy)
                return;
            busy = true;
            // Once this returns, the entry and its identifier may be freed, so the listener
            // touches nothing but its flag afterwards.
            dictionary.Remove(entry.identifier);
            busy = false;
        });
    dictionary.GetRemovedEvent().AddListener(removed);

    ASSERT_TRUE(dictionary.Add("a", new CTracked(&deleted), 1));
    {
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
            dictionary.NewNamesIterator());
        names->First();
        const char* key = names->Get(); // the table's own copy, freed by the nested removal
        dictionary.Remove(key);
    }
    EXPECT_EQ(1, deleted);
    EXPECT_EQ(0, dictionary.GetCount());

    ASSERT_TRUE(dictionary.Add("b", new CTracked(&deleted), 1));
    int ownership = 5;
    // The listener has already removed "b" and, as the entry was owned, deleted its object. Detach
    // must then answer null, not a dangling pointer, and leave ownership at 5; the counter goes
    // from 1 to 2.
    EXPECT_EQ(nullptr, dictionary.Detach("b", ownership));
    EXPECT_EQ(5, ownership);
    EXPECT_EQ(2, deleted);
    EXPECT_EQ(0, dictionary.GetCount());
}

TEST(DynamicObjectsDictionaryTest, IteratorsWalkTheTableInOneOrder)
{
    CDynamicObjectsDictionary dictionary;
    // Owns the objects; they are added with flag 0 so that the table does not delete them as well.
    std::vector<std::unique_ptr<CTracked>> objects;
    std::set<std::string> added;
    for (int i = 0; i < 200; ++i)
    {
        objects.emplace_back(new CTracked);
        const std::string id = "object" + std::to_string(i);
        ASSERT_TRUE(dictionary.Add(id.c_str(), objects.back().get(), 0));
        added.insert(id);
    }
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        dictionary.NewNamesIterator());
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> writable(
        dictionary.NewIterator());
    std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> readOnly(
        dictionary.NewConstIterator());
    // A new iterator reports being done until First is called, so First has to come before any
    // Get.
    EXPECT_TRUE(names->IsDone());
    std::set<std::string> walked;
    // The three iterators move in step. Looking up the current name must give the object at which
    // both others stand, which ties the three orders together.
    for (names->First(), writable->First(), readOnly->First(); !names->IsDone();
         names->Next(), writable->Next(), readOnly->Next())
    {
        ASSERT_FALSE(writable->IsDone());
        ASSERT_FALSE(readOnly->IsDone());
        EXPECT_EQ(dictionary.Find(names->Get()), &writable->Get());
        EXPECT_EQ(dictionary.Find(names->Get()), &readOnly->Get());
        walked.insert(names->Get());
    }
    // The loop stops when the names run out; the object iterators have to end at the same step.
    EXPECT_TRUE(writable->IsDone());
    EXPECT_TRUE(readOnly->IsDone());
    // Compared as sets, because the walk need not follow the order of adding.
    EXPECT_EQ(added, walked);
}

TEST(DynamicObjectsDictionaryTest, SetMessageLogAnswersThePreviousLog)
{
    CoreUtilities::CMemMessageLog first;
    CoreUtilities::CMemMessageLog second;
    CDynamicObjectsDictionary dictionary(&first);
    EXPECT_EQ(&first, dictionary.SetMessageLog(&second));
    EXPECT_EQ(&second, dictionary.GetMessageLog());
    // Null takes the log away and still answers the one that was set before.
    EXPECT_EQ(&second, dictionary.SetMessageLog(nullptr));
}

} // namespace

// The names of a large collection's items ("c[0].q" to "c[8191].q", and the collections' own
// "c[n]") differ only in their numbers: the table's hash keeps them apart, so that a lookup does
// not walk a chain that grows with the collection.
TEST(DynamicObjectsDictionaryTest, ItemNamesOfALargeCollectionHashApart)
{
    // Takes the hasher from the table's own type, so the test follows the table if its hash is
    // changed.
    const CDynamicObjectsDictionary::Table::hasher hash;
    for (const char* pattern : {"c[%d].q", "c[%d]", "items[%d].gain"})
    {
        // A fresh set for each pattern: all 8192 hashes within a pattern must differ, while
        // clashes between patterns are not looked at.
        std::set<size_t> values;
        constexpr int kItems = 8192;
        for (int i = 0; i < kItems; ++i)
        {
            // The longest name, "items[8191].gain", has 16 characters, so 32 bytes hold it with
            // its terminator.
            char name[32];
            std::snprintf(name, sizeof(name), pattern, i);
            values.insert(hash(name));
        }
        EXPECT_EQ(values.size(), static_cast<size_t>(kItems)) << pattern;
    }
}
