/*
 * Checks the iterator adapters over standard containers: lists of owning holders, vectors of
 * pointers, lists of plain values and maps. A converter or access type turns the stored element
 * into what Get returns, so the same loop of First, IsDone and Next serves each of them. An
 * iterator must be positioned with First or Last before Get, because a new one starts out done.
 */
#include "Zephal/Containers/Iterator.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

using namespace Zephal::Containers;
using Zephal::Core::TOwnership;

namespace
{
struct IWidgetLike
{
    virtual int GetId() const = 0;
    // Virtual because the holders delete widgets through this interface.
    virtual ~IWidgetLike() {}
};

// Counts living objects in an int supplied by the test, so a leak or a double deletion leaves it
// different from 0.
struct CWidgetLike : IWidgetLike
{
    CWidgetLike(int id, int* live) : m_Id(id), m_Live(live) { ++*m_Live; }
    ~CWidgetLike() override { --*m_Live; }
    int GetId() const override { return m_Id; }
    int m_Id;
    int* m_Live;
};

// The list stores pointers to holders; the converter goes through both levels to give a reference
// to the widget.
typedef std::list<TOwnership<IWidgetLike>*> HolderList;
typedef TStd2WaysIterator<IWidgetLike, HolderList, TOwnershipToRefConverter<IWidgetLike>>
    ChildIterator;

// Takes the read-only interface, so writable and const iterators can both be passed. It leaves the
// iterator at the end.
std::vector<int> Forward(IConstIterator<IWidgetLike>& it)
{
    std::vector<int> ids;
    for (it.First(); !it.IsDone(); it.Next())
        ids.push_back(it.Get().GetId());
    return ids;
}
} // namespace

TEST(TStd2WaysIterator, WalksHoldersBothWaysAndStopsAtTheEnd)
{
    int live = 0;
    HolderList children;
    for (int id = 1; id <= 3; ++id)
        children.push_back(new TOwnership<IWidgetLike>(new CWidgetLike(id, &live), 1));

    I2WaysIterator<IWidgetLike>* it = new ChildIterator(children);
    EXPECT_TRUE(it->IsDone()); // a new iterator is reset
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Forward(*it));

    it->Next(); // at the end it stays there
    EXPECT_TRUE(it->IsDone());

    std::vector<int> backward;
    // Stepping back from the first element also ends in the done state, so the backward loop uses
    // the same condition as the forward one.
    for (it->Last(); !it->IsDone(); it->Previous())
        backward.push_back(it->Get().GetId());
    EXPECT_EQ((std::vector<int>{3, 2, 1}), backward);

    it->First();
    it->Previous(); // from the first element to the end
    EXPECT_TRUE(it->IsDone());
    it->Previous();
    EXPECT_TRUE(it->IsDone());

    it->First();
    it->Next();
    EXPECT_EQ(2, it->Get().GetId());
    it->Reset();
    EXPECT_TRUE(it->IsDone());

    // The writable Get hands out the held object itself.
    it->Last();
    EXPECT_EQ(children.back()->Get(), &it->Get());
    delete it; // through the interface

    // The list holds raw pointers and the iterator owns nothing, so the holders are freed here,
    // and each deletes its widget.
    for (TOwnership<IWidgetLike>* holder : children)
        delete holder;
    EXPECT_EQ(0, live);
}

TEST(TStd2WaysIterator, EmptyListIsDoneEverywhere)
{
    HolderList children;
    ChildIterator it(children);
    it.First();
    EXPECT_TRUE(it.IsDone());
    // Last has no element to step back to here and must land in the done state; decrementing the
    // begin of an empty std::list is undefined.
    it.Last();
    EXPECT_TRUE(it.IsDone());
}

TEST(TStdConstIterator, PointerAndObjectElements)
{
    int live = 0;
    CWidgetLike a(4, &live), b(5, &live);
    std::vector<const IWidgetLike*> pointers{&a, &b};
    TStdConstIterator<IWidgetLike, std::vector<const IWidgetLike*>,
                      TPointerToRefConverter<const IWidgetLike>>
        it(pointers);
    EXPECT_EQ((std::vector<int>{4, 5}), Forward(it));

    std::list<int> numbers{7, 8, 9};
    TStdConst2WaysIterator<int, std::list<int>, TIdentityConverter<int>> numberIt(numbers);
    // Last stands on 9, and one step back gives 8.
    numberIt.Last();
    numberIt.Previous();
    EXPECT_EQ(8, numberIt.Get());

    TStdIterator<int, std::list<int>, TIdentityConverter<int>> writable(numbers);
    writable.First();
    // Get returns a reference into the list, so the assignment changes the first number from 7 to
    // 70.
    writable.Get() = 70;
    EXPECT_EQ(70, numbers.front());
}

TEST(TStdConstValueIterator, KeysAndValuesOfAMapInStep)
{
    std::map<std::string, std::string> table{{"a", "1"}, {"b", "2"}};
    typedef std::map<std::string, std::string> Table;
    // Both iterators walk the same map in key order, so equal numbers of steps keep each key
    // beside its own value.
    IConstValueIterator<std::string>* names =
        new TStdConstValueIterator<std::string, Table, TStdPairFirstValueAccess>(table);
    IConstValueIterator<std::string>* values =
        new TStdConstValueIterator<std::string, Table, TStdPairSecondValueAccess>(table);
    EXPECT_TRUE(names->IsDone());
    std::string pairs;
    names->First();
    values->First();
    while (!names->IsDone() && !values->IsDone())
    {
        pairs += names->Get() + "=" + values->Get() + ";";
        names->Next();
        values->Next();
    }
    EXPECT_EQ("a=1;b=2;", pairs);
    delete names;
    delete values;

    std::vector<const char*> empty;
    // With no access type given, the default one is used on plain elements.
    TStdConstValueIterator<const char*, std::vector<const char*>> none(empty);
    none.First();
    EXPECT_TRUE(none.IsDone());
}
