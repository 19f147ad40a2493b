/*
 * Checks the registry that creates objects from a class identifier and an interface identifier.
 * Register stores a factory under the two texts joined by MakeKey; Create finds it by that key,
 * and a TObjectFactory then builds an object only for its own pair. The answer is an untyped
 * pointer already adjusted to the type asked for, so the caller must cast to exactly that type.
 * Several tests fill a local CObjectsFactory, while one goes through the process-wide instance.
 * The last test checks the identifier tables that list the creatable classes.
 */
#include "Zephal/Runtime/ObjectsFactory.h"

#include "Zephal/Runtime/ClassIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace Zephal::Runtime;

namespace
{
// Each of these identifiers contains an upper-case letter. Without one, Lowered would return the
// same text and the letter-case checks would find the class after all.
const char kShapeInterfaceId[] = "{0A1B2C3D-4E5F-4a6b-8c7d-9E0F1A2B3C4D}";
const char kCircleClassId[] = "{11111111-2222-4333-A444-55555555555B}";
const char kSquareClassId[] = "{66666666-7777-4888-b999-AAAAAAAAAAAA}";
const char kCellClassId[] = "{BBBBBBBB-CCCC-4ddd-8eee-FFFFFFFFFFFF}";

class IShape
{
public:
    // TObjectFactory<CCircle, IShape> reports this identifier as its interface.
    static const char* GetInterfaceId() { return kShapeInterfaceId; }
    virtual int Corners() const = 0;
    virtual ~IShape() {}
};

// A second base first in the layout, so that a pointer seen as IShape differs from the object.
class CPadding
{
public:
    virtual ~CPadding() {}
    int padding[4] = {};
};

// Counts over the whole process and is not reset between tests, so a test has to compare it with a
// value taken at its own start.
int g_circlesBuilt = 0;

// With CPadding first, the IShape part lies at an offset inside the object. A factory that
// returned the plain object address for IShape would therefore be caught.
class CCircle : public CPadding, public IShape
{
public:
    static const char* GetClassId() { return kCircleClassId; }
    CCircle() { ++g_circlesBuilt; }
    int Corners() const override { return 0; }
};

class CSquare : public IShape
{
public:
    static const char* GetClassId() { return kSquareClassId; }
    int Corners() const override { return 4; }
};

// Registered under its class identifier only.
class CCell
{
public:
    static const char* GetClassId() { return kCellClassId; }
    int value = 7;
};

// Answers a fixed object whatever it is asked, to see which factory a registry reaches.
class CMarkerFactory : public IObjectFactory
{
public:
    explicit CMarkerFactory(int marker) : m_Marker(marker) {}
    void* Create(const char*, const char*) override { return &m_Marker; }
    // A single identifier stands for the class seen as itself, which is the pair (id, id).
    void* Create(const char* id) override { return Create(id, id); }

private:
    // Handed out by address: the answer is valid only while the factory lives and must not be
    // deleted.
    int m_Marker;
};

// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string Lowered(const char* text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// Fills five keys: circle and square under their own identifier and under the shape interface, the
// cell under its own only. A failed ASSERT leaves just this function, so the calling test carries
// on.
void RegisterTestClasses(CObjectsFactory& registry)
{
    ASSERT_TRUE(
        registry.Register(kCircleClassId, kCircleClassId, &TObjectFactory<CCircle>::Instance()));
    ASSERT_TRUE(registry.Register(kCircleClassId, kShapeInterfaceId,
                                  &TObjectFactory<CCircle, IShape>::Instance()));
    ASSERT_TRUE(
        registry.Register(kSquareClassId, kSquareClassId, &TObjectFactory<CSquare>::Instance()));
    ASSERT_TRUE(registry.Register(kSquareClassId, kShapeInterfaceId,
                                  &TObjectFactory<CSquare, IShape>::Instance()));
    ASSERT_TRUE(registry.Register(kCellClassId, kCellClassId, &TObjectFactory<CCell>::Instance()));
}
} // namespace

TEST(ObjectsFactory, CreatesByClassAndInterfaceIdentifier)
{
    CObjectsFactory registry;
    RegisterTestClasses(registry);

    // This pair asks for IShape, so the pointer addresses the IShape part. Casting it straight to
    // CCircle would be off by that part's offset, whereas dynamic_cast below finds the way back to
    // the whole object.
    std::unique_ptr<IShape> circle(
        static_cast<IShape*>(registry.Create(kCircleClassId, kShapeInterfaceId)));
    ASSERT_NE(nullptr, circle);
    EXPECT_EQ(0, circle->Corners());
    EXPECT_NE(nullptr, dynamic_cast<CCircle*>(circle.get()));

    std::unique_ptr<IShape> square(
        static_cast<IShape*>(registry.Create(kSquareClassId, kShapeInterfaceId)));
    ASSERT_NE(nullptr, square);
    EXPECT_EQ(4, square->Corners());

    // The one-identifier form creates the class seen as itself.
    std::unique_ptr<CCircle> asItself(static_cast<CCircle*>(registry.Create(kCircleClassId)));
    ASSERT_NE(nullptr, asItself);
    EXPECT_EQ(0, asItself->Corners());
}

TEST(ObjectsFactory, UnregisteredPairsGiveNull)
{
    CObjectsFactory registry;
    RegisterTestClasses(registry);
    // Named strings keep the texts alive, because the table below stores only their c_str()
    // pointers.
    const std::string lowerClass = Lowered(kCircleClassId);
    const std::string lowerInterface = Lowered(kShapeInterfaceId);
    // Joined to "{11111111" by a hyphen, this gives exactly the text of the registered circle and
    // shape key. The key text alone cannot tell the two pairs apart; what can is a factory that
    // compares both identifiers with its own.
    const std::string splitInterface =
        std::string("2222-4333-A444-55555555555B}-") + kShapeInterfaceId;
    const struct
    {
        const char* classId;
        const char* interfaceId;
    } cases[] = {
        {kCircleClassId, kCellClassId},           // an interface it was not registered for
        {lowerClass.c_str(), kShapeInterfaceId},  // differs only in letter case
        {kCircleClassId, lowerInterface.c_str()}, // interface differs only in case
        {kShapeInterfaceId, kShapeInterfaceId},   // an interface identifier alone
        {kCellClassId, kShapeInterfaceId},        // a class registered without interface
        {"", ""},
        {nullptr, nullptr},
        {nullptr, kShapeInterfaceId},
        {kCircleClassId, nullptr},
        {"{11111111", splitInterface.c_str()}, // the same key text, split elsewhere
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(nullptr, registry.Create(c.classId, c.interfaceId))
            << (c.classId ? c.classId : "null") << " / "
            << (c.interfaceId ? c.interfaceId : "null");
    }
    // The one-identifier form looks for the pair (id, id), and no class was registered under the
    // interface identifier on both sides.
    EXPECT_EQ(nullptr, registry.Create(kShapeInterfaceId));
    EXPECT_EQ(nullptr, registry.Create(nullptr));
}

TEST(ObjectsFactory, ClassRegisteredUnderItsIdentifierOnly)
{
    CObjectsFactory registry;
    RegisterTestClasses(registry);
    // CCell has no base class and no virtual destructor, so it has to be held and deleted as
    // CCell.
    std::unique_ptr<CCell> cell(static_cast<CCell*>(registry.Create(kCellClassId, kCellClassId)));
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(7, cell->value);
    EXPECT_EQ(nullptr, registry.Create(kCellClassId, InterfaceIds::kIFunction));
    EXPECT_EQ(nullptr, registry.Create(kCellClassId, InterfaceIds::kIConstant));
    EXPECT_EQ(nullptr, registry.Create(kCellClassId, kShapeInterfaceId));
}

TEST(ObjectsFactory, FactoryAskedForAnotherPairAllocatesNothing)
{
    TObjectFactory<CCircle, IShape>& factory = TObjectFactory<CCircle, IShape>::Instance();
    // Baseline for the shared counter, since earlier tests may have built circles.
    const int built = g_circlesBuilt;
    // The factory checks both identifiers before it constructs anything: a wrong interface, a
    // wrong class or a null leaves the counter unmoved.
    EXPECT_EQ(nullptr, factory.Create(kCircleClassId, kCircleClassId));
    EXPECT_EQ(nullptr, factory.Create(kCircleClassId));
    EXPECT_EQ(nullptr, factory.Create(kSquareClassId, kShapeInterfaceId));
    EXPECT_EQ(nullptr, factory.Create(nullptr, kShapeInterfaceId));
    EXPECT_EQ(built, g_circlesBuilt);

    std::unique_ptr<IShape> shape(
        static_cast<IShape*>(factory.Create(kCircleClassId, kShapeInterfaceId)));
    EXPECT_NE(nullptr, shape);
    EXPECT_EQ(built + 1, g_circlesBuilt);
    EXPECT_STREQ(kShapeInterfaceId, (TObjectFactory<CCircle, IShape>::GetInterfaceId()));
    // Without an interface argument the factory reports the class identifier, which is why it is
    // registered under the class identifier twice.
    EXPECT_STREQ(kCircleClassId, TObjectFactory<CCircle>::GetInterfaceId());
}

TEST(ObjectsFactory, SecondRegistrationOfAKeyKeepsTheFirstFactory)
{
    CObjectsFactory registry;
    // Both factories are on the stack and are destroyed before the registry, which was declared
    // first. The registry must therefore neither delete them nor use them in its destructor.
    CMarkerFactory first(1), second(2);
    EXPECT_TRUE(registry.Register(kCircleClassId, kShapeInterfaceId, &first));
    EXPECT_FALSE(registry.Register(kCircleClassId, kShapeInterfaceId, &second));
    // A null factory is refused even under a free key and is not counted.
    EXPECT_FALSE(registry.Register(kSquareClassId, kShapeInterfaceId, nullptr));
    EXPECT_EQ(1, registry.GetCount());
    // Marker 1 shows that the refused registration did not replace the first factory.
    EXPECT_EQ(1, *static_cast<int*>(registry.Create(kCircleClassId, kShapeInterfaceId)));
}

TEST(ObjectsFactory, TableGrowsPastItsBucketCountAndKeepsEveryKey)
{
    CObjectsFactory registry;
    EXPECT_EQ(193, registry.GetBucketCount());
    // The vector owns the factories and the registry only borrows them. Because each is held by
    // pointer, their addresses stay the same when the vector reallocates.
    std::vector<std::unique_ptr<CMarkerFactory>> factories;
    char classId[64];
    for (int i = 0; i < 194; ++i)
    {
        snprintf(classId, sizeof(classId), "{%08X-0000-4000-8000-000000000000}", i);
        factories.emplace_back(new CMarkerFactory(i));
        ASSERT_TRUE(registry.Register(classId, classId, factories.back().get()));
        // Key number 193 still fits 193 buckets; the table grows to 389 only when the 194th key, i
        // = 193, goes in.
        EXPECT_EQ(i < 193 ? 193 : 389, registry.GetBucketCount()) << i;
    }
    EXPECT_EQ(194, registry.GetCount());
    for (int i = 0; i < 194; ++i)
    {
        snprintf(classId, sizeof(classId), "{%08X-0000-4000-8000-000000000000}", i);
        // Reading back i from the marker proves that growth kept each key with its own factory,
        // not merely that some factory answers.
        void* answer = registry.Create(classId);
        ASSERT_NE(nullptr, answer) << i;
        EXPECT_EQ(i, *static_cast<int*>(answer));
    }
}

TEST(ObjectsFactory, KeyJoinsTheTwoIdentifiersWithAHyphen)
{
    const Zephal::Core::CCharString key = CObjectsFactory::MakeKey(
        ClassIds::kCBinaryFunctionComposition, InterfaceIds::kIBinaryFunction);
    // Each identifier has 38 characters with its braces, so the key has 38 + 1 + 38 = 77.
    EXPECT_EQ(77, key.GetLength());
    EXPECT_STREQ("{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}-{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}",
                 key.GetString());
    // A null identifier joins as empty text, which leaves the bare hyphen.
    EXPECT_STREQ("-", CObjectsFactory::MakeKey(nullptr, nullptr).GetString());
}

TEST(ObjectsFactory, ProcessRegistryRegistersAClassOnce)
{
    EXPECT_EQ(&CObjectsFactory::GetInstance(), &CObjectsFactory::GetInstance());
    TClassRegistration<CSquare, IShape> registration;
    // RegisterClassFactories answers true even for a class that is already registered, while
    // RegisterObjectFactory below answers false for a key that is taken.
    EXPECT_TRUE(registration.IsRegistered());
    // Another registration of the same class, as a second unit would make, changes nothing.
    EXPECT_TRUE((RegisterClassFactories<CSquare, IShape>()));
    EXPECT_TRUE(CObjectsFactory::GetInstance().IsRegistered(kSquareClassId, kSquareClassId));
    EXPECT_FALSE(RegisterObjectFactory(kSquareClassId, kShapeInterfaceId,
                                       &TObjectFactory<CSquare, IShape>::Instance()));

    // CreateObjectAs<IShape> needs only the class identifier, as the interface follows from the
    // template argument. The plain CreateObject takes both.
    std::unique_ptr<IShape> square(CreateObjectAs<IShape>(kSquareClassId));
    ASSERT_NE(nullptr, square);
    EXPECT_EQ(4, square->Corners());
    std::unique_ptr<CSquare> itself(
        static_cast<CSquare*>(CreateObject(kSquareClassId, kSquareClassId)));
    EXPECT_NE(nullptr, itself);
    EXPECT_EQ(nullptr, CreateObject(Lowered(kSquareClassId).c_str(), kShapeInterfaceId));
}

TEST(ClassIds, TableHoldsEveryCreatableClassOnce)
{
    // Accepts a braced identifier with hex groups of 8, 4, 4, 4 and 12 digits. The terminating
    // null is not a hex digit, so a text that is too short stops the scan before it passes the
    // end.
    auto isGuid = [](const char* id)
    {
        static const int groups[] = {8, 4, 4, 4, 12};
        if (!id || id[0] != '{')
            return false;
        int at = 1;
        for (int g = 0; g < 5; ++g)
        {
            for (int i = 0; i < groups[g]; ++i, ++at)
                if (!isxdigit(static_cast<unsigned char>(id[at])))
                    return false;
            // The first four groups end in a hyphen and the last in the closing brace. After that
            // at is 1 + 32 + 5 = 38, where the text must end.
            if (id[at++] != (g < 4 ? '-' : '}'))
                return false;
        }
        return id[at] == '\0' && at == 38;
    };

    std::set<std::string> classIds;
    int keys = 0;
    for (const SCreatableClass& entry : kCreatableClasses)
    {
        EXPECT_TRUE(isGuid(entry.classId)) << entry.name;
        EXPECT_TRUE(classIds.insert(entry.classId).second) << entry.name;
        // A class with an interface takes two registry keys, one under itself and one under the
        // interface; a class without takes one. The total must equal kRegistryKeyCount.
        keys += entry.interfaceId ? 2 : 1;
        if (entry.interfaceId)
        {
            // These are comparisons of addresses, not of text, so a table entry has to use the
            // InterfaceIds constant itself and not repeat its letters.
            EXPECT_TRUE(entry.interfaceId == InterfaceIds::kIFunction ||
                        entry.interfaceId == InterfaceIds::kIBinaryFunction ||
                        entry.interfaceId == InterfaceIds::kIConstant)
                << entry.name;
        }
    }
    EXPECT_EQ(72, kCreatableClassCount);
    EXPECT_EQ(kRegistryKeyCount, keys);
    // These checks fix table positions: inserting or moving an entry before index 69 shifts what
    // they look at, and the indices must then be changed too.
    EXPECT_STREQ("{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}", kCreatableClasses[28].classId);
    EXPECT_EQ(nullptr, kCreatableClasses[28].interfaceId);
    EXPECT_EQ(nullptr, kCreatableClasses[69].interfaceId);
    EXPECT_STREQ(ClassIds::kTFunctionSin, "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}");

    const char* others[] = {InterfaceIds::kIFunction,
                            InterfaceIds::kIBinaryFunction,
                            InterfaceIds::kIConstant,
                            InterfaceIds::kIRefreshTime,
                            InterfaceIds::kIConstAction,
                            InterfaceIds::kIConstParamInfo,
                            InterfaceIds::kTICaptureObjectParam,
                            InterfaceIds::kTICaptureObjectCurve,
                            InterfaceIds::kTICaptureObjectSurface,
                            InterfaceIds::kTICaptureObjectString,
                            InterfaceIds::kTIConstCaptureObjectParam,
                            InterfaceIds::kTIConstCaptureObjectCurve,
                            InterfaceIds::kTIConstCaptureObjectSurface,
                            InterfaceIds::kTIConstCaptureObjectString,
                            InterfaceIds::kIValueChangedEventProvider,
                            InterfaceIds::kIConstCollection,
                            InterfaceIds::kICollection,
                            TypeIds::kCDynamicObject,
                            TypeIds::kCAudioPluginDefaultSettings};
    // The set already holds the class identifiers, so an insertion fails both for a repeat within
    // this list and for an identifier that also names a class.
    for (const char* id : others)
    {
        EXPECT_TRUE(isGuid(id)) << id;
        EXPECT_TRUE(classIds.insert(id).second) << id;
    }
}
