// The run-time class registry of a program linked like the plug-in modules (every library
// linked whole): every creatable class is registered under its class identifier and, but for
// the data buffer and the MIDI CC setting, under the identifier of its main interface, so that
// stored documents can name any of them.
#include "Zephal/Audio/Plugin/MIDICCSetting.h"
#include "Zephal/Math/BinaryFunctionComposition.h"
#include "Zephal/Math/CircularLUTFunction.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/ConstantComposition.h"
#include "Zephal/Math/ConstantsCombination.h"
#include "Zephal/Math/DeprecatedCircularLUTFunction.h"
#include "Zephal/Math/EnvelopeTransformFunction.h"
#include "Zephal/Math/FunctionProxy.h"
#include "Zephal/Math/FunctionsCombination.h"
#include "Zephal/Math/FunctionsComposition.h"
#include "Zephal/Math/FunctionsOperation.h"
#include "Zephal/Math/LUTFunction.h"
#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Math/SweptCurvesFunction.h"
#include "Zephal/Math/SweptValues.h"
#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/DataBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <type_traits>

namespace
{

using Zephal::Runtime::CObjectsFactory;

// Creates the class under each of its keys and deletes what it got through the type it asked
// for; reports what failed. I is T for a class registered under its class identifier only.
template <class T, class I = T> void Check(const char* classId)
{
    // Taken by reference, so both creations below go to the object GetInstance hands out, the same
    // one whose keys are counted in the first test.
    CObjectsFactory& registry = CObjectsFactory::GetInstance();
    // Ties the text in the row to T itself: the static_cast below checks nothing at run time, so a
    // row pairing one class's identifier with another class has to be caught here. The comparison
    // is by characters and minds case, so the mixed case of the table, as in "46c7" beside "C530",
    // has to match exactly.
    EXPECT_STREQ(Zephal::Runtime::TClassIdOf<T>::Get(), classId);
    // The one-argument Create looks the class up by its identifier alone. The cast is right only
    // if the object made is exactly a T, which the line above vouches for. The unique_ptr takes
    // ownership, so the object is deleted as a T when Check returns, after the interface part has
    // run.
    std::unique_ptr<T> self(static_cast<T*>(registry.Create(classId)));
    // An EXPECT rather than an ASSERT: a null here is reported and the interface key below is
    // still tried, so one run shows which of the two keys is absent. Deleting a null unique_ptr
    // does nothing.
    EXPECT_NE(self, nullptr) << classId << " as itself";
    if constexpr (!std::is_same<T, I>::value)
    {
        // The identifier comes from the interface type, not from the row, so a row can't name one
        // interface and be checked against another.
        const char* interfaceId = Zephal::Runtime::TInterfaceIdOf<I>::Get();
        std::unique_ptr<I> seen(static_cast<I*>(registry.Create(classId, interfaceId)));
        // Fails when the pair of class and interface is not registered, even if the class
        // identifier alone is; the message names both halves of the key.
        EXPECT_NE(seen, nullptr) << classId << " as " << interfaceId;
        EXPECT_NE(dynamic_cast<T*>(seen.get()), nullptr) << classId;
    }
}

// One line of the table below. Each instantiation of Check has the same signature whatever its T
// and I, so classes of unrelated types fit in one plain array, and the type is fixed where the row
// names its Check.
struct CRow
{
    // Points at a string literal, which lives as long as the program, so the row owns nothing.
    const char* classId;
    // Takes the identifier as an argument because a row's function knows its types but not the
    // text written beside it; the caller has to pass the same row's classId.
    void (*check)(const char*);
};

// In registration order.
const CRow kRows[] = {
    {"{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}",
     &Check<Zephal::Math::CBinaryFunctionComposition, Zephal::Math::IBinaryFunction>},
    {"{9038848C-7E52-4f6e-AE4A-ED90434DA85A}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Average>,
            Zephal::Math::IBinaryFunction>},
    {"{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Max>,
            Zephal::Math::IBinaryFunction>},
    {"{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Min>,
            Zephal::Math::IBinaryFunction>},
    {"{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Sum>,
            Zephal::Math::IBinaryFunction>},
    {"{B32E9916-D75D-4a9f-B240-C07B49A87E16}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Difference>,
            Zephal::Math::IBinaryFunction>},
    {"{6CD1764A-CCA1-4872-B522-E5D286388A08}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Product>,
            Zephal::Math::IBinaryFunction>},
    {"{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Power>,
            Zephal::Math::IBinaryFunction>},
    {"{B5669294-5F80-4c67-B405-5D4B61363532}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Division>,
            Zephal::Math::IBinaryFunction>},
    {"{5300A115-1DD0-4694-B21A-6D6E1232AF8A}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Module>,
            Zephal::Math::IBinaryFunction>},
    {"{9704DD1D-629D-45ea-AB62-D54657D47EC9}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Distance>,
            Zephal::Math::IBinaryFunction>},
    {"{63B8D979-D152-438a-87B6-B48231AA2B6E}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Equality>,
            Zephal::Math::IBinaryFunction>},
    {"{BA4B3571-18B4-41af-90BE-C43889CFB186}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::NotEqual>,
            Zephal::Math::IBinaryFunction>},
    {"{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::LowerThan>,
            Zephal::Math::IBinaryFunction>},
    {"{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::LowerThanEqual>,
            Zephal::Math::IBinaryFunction>},
    {"{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::GreaterThan>,
            Zephal::Math::IBinaryFunction>},
    {"{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::GreaterThanEqual>,
            Zephal::Math::IBinaryFunction>},
    {"{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::And>,
            Zephal::Math::IBinaryFunction>},
    {"{31547569-62DE-4f2d-817B-E272ACD7E188}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Or>,
            Zephal::Math::IBinaryFunction>},
    {"{665E9CCB-3130-40d1-A010-CF45501EF826}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::X>,
            Zephal::Math::IBinaryFunction>},
    {"{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}",
     &Check<Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Y>,
            Zephal::Math::IBinaryFunction>},
    {"{3F409A8F-20F5-4531-80DA-99441215C125}",
     &Check<Zephal::Math::CBinaryFunctionProxy, Zephal::Math::IBinaryFunction>},
    {"{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}",
     &Check<Zephal::Math::CBinaryFunctionsCombination, Zephal::Math::IBinaryFunction>},
    {"{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}",
     &Check<Zephal::Math::CConstant, Zephal::Math::IConstant>},
    {"{D21815E0-885C-4996-B493-90E08E953055}",
     &Check<Zephal::Math::CConstantBinaryFunction, Zephal::Math::IBinaryFunction>},
    {"{83F37E7C-0ABF-4083-9F35-DD6310CC0951}",
     &Check<Zephal::Math::CConstantComposition, Zephal::Math::IConstant>},
    {"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}",
     &Check<Zephal::Math::CConstantFunction, Zephal::Math::IFunction>},
    {"{5145420A-1DCF-449e-8AC4-0006CF96D0F2}",
     &Check<Zephal::Math::CConstantsCombination, Zephal::Math::IConstant>},
    {"{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}", &Check<Zephal::Serialization::CDataBuffer>},
    {"{04B682F9-E95D-4c47-846E-E9E4EA5C3BF9}",
     &Check<Zephal::Audio::DSP::Algorithm::CEnvelopeTransformFunction, Zephal::Math::IFunction>},
    {"{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Identity>,
            Zephal::Math::IFunction>},
    {"{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Negate>,
            Zephal::Math::IFunction>},
    {"{F31A0DDB-1670-420a-AA0B-4AED41271DBC}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Square>,
            Zephal::Math::IFunction>},
    {"{9BA5267D-D300-4315-8C25-BDF46423F139}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::SquareRoot>,
            Zephal::Math::IFunction>},
    {"{40211AEA-B310-4254-BE94-B7E5B99CE707}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Exp>,
            Zephal::Math::IFunction>},
    {"{7367BBAB-A156-48b9-A512-4F1912C56839}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Log>,
            Zephal::Math::IFunction>},
    {"{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp>,
            Zephal::Math::IFunction>},
    {"{94E073D9-BACD-49be-B08C-A70980F5E84E}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog>,
            Zephal::Math::IFunction>},
    {"{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp1>,
            Zephal::Math::IFunction>},
    {"{10DF14BD-357A-4458-905B-369AD2FD8B21}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog1>,
            Zephal::Math::IFunction>},
    {"{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp2>,
            Zephal::Math::IFunction>},
    {"{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog2>,
            Zephal::Math::IFunction>},
    {"{F9CA1474-22AE-400b-AFC8-D9A077738A81}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp3>,
            Zephal::Math::IFunction>},
    {"{7F4CF089-3DF2-40e4-83F3-736603B40160}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog3>,
            Zephal::Math::IFunction>},
    {"{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::TodB>,
            Zephal::Math::IFunction>},
    {"{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::FromdB>,
            Zephal::Math::IFunction>},
    {"{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Not>,
            Zephal::Math::IFunction>},
    {"{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Cos>,
            Zephal::Math::IFunction>},
    {"{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Sin>,
            Zephal::Math::IFunction>},
    {"{4E0F4888-B561-4e5a-9563-315B667D1E18}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Tan>,
            Zephal::Math::IFunction>},
    {"{83C7C189-D7BB-4b92-899F-892D82545E44}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Cosh>,
            Zephal::Math::IFunction>},
    {"{07429AE8-D018-4df8-B2F3-C9534773818F}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Sinh>,
            Zephal::Math::IFunction>},
    {"{37350F24-0D6A-43ac-BAF2-EC78838DA237}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Tanh>,
            Zephal::Math::IFunction>},
    {"{D40F8690-718C-4618-8C0F-0557C0DE4093}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Floor>,
            Zephal::Math::IFunction>},
    {"{BC7532AE-67AC-4498-9173-B49FBADBBCD8}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Ceil>,
            Zephal::Math::IFunction>},
    {"{D5FB4F0A-614D-422e-877F-87FB9894ADCB}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Round>,
            Zephal::Math::IFunction>},
    {"{7D162F87-5903-4052-9DE6-1A40211A5812}",
     &Check<Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Abs>,
            Zephal::Math::IFunction>},
    {"{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}",
     &Check<Zephal::Math::CFunctionProxy, Zephal::Math::IFunction>},
    {"{FA439331-DF20-4e00-8922-1FEEE83F9B39}",
     &Check<Zephal::Math::CFunctionsCombination, Zephal::Math::IFunction>},
    {"{C6B18AB7-10C4-46c3-975E-91255060ECA9}",
     &Check<Zephal::Math::CFunctionsComposition, Zephal::Math::IFunction>},
    {"{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}",
     &Check<Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Difference>,
            Zephal::Math::IFunction>},
    {"{3D5E106B-C306-476c-8817-24E755168A5C}",
     &Check<Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Product>,
            Zephal::Math::IFunction>},
    {"{41B8F3B2-540C-4c85-B874-FFA435C71129}",
     &Check<Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Division>,
            Zephal::Math::IFunction>},
    {"{B8280134-87FF-44ae-809E-1B645160B214}",
     &Check<Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Sum>,
            Zephal::Math::IFunction>},
    {"{231C870E-FE12-41c6-8C0D-922CA68AD4F4}",
     &Check<Zephal::Math::CNearestLUTFunction, Zephal::Math::IFunction>},
    {"{1AB22102-22F5-45b9-BDAF-54B85C61968F}",
     &Check<Zephal::Math::CLinearLUTFunction, Zephal::Math::IFunction>},
    {"{CBE364D9-829B-4dd4-91B0-69DE39D28923}",
     &Check<Zephal::Math::CConstrainedSplineLUTFunction, Zephal::Math::IFunction>},
    {"{AAC13163-0B6E-4a60-A1BE-257878A0B336}",
     &Check<Zephal::Math::CCircularLUTFunction, Zephal::Math::IFunction>},
    {"{C2D27847-1FD3-461e-9E92-922EAE3D07E2}",
     &Check<Zephal::Math::CDeprecatedCircularLUTFunction, Zephal::Math::IFunction>},
    {"{F6541269-6409-4db8-B203-22D1BA7AD106}", &Check<Zephal::Audio::Plugin::CMIDICCSetting>},
    {"{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}",
     &Check<Zephal::Math::CSweptCurvesFunction, Zephal::Math::IBinaryFunction>},
    {"{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}",
     &Check<Zephal::Math::CSweptValues, Zephal::Math::IFunction>},
};

} // namespace

// The key count follows from the table: 72 classes give 72 keys by class identifier, and 70 of
// them give one more by interface, the two rows with a one-argument Check giving none, so 72 + 70
// = 142. A new class with an interface moves the figures to 73 and 144, and they stand in the
// test's name too.
TEST(ModuleRegistry, HoldsThe142KeysOfThe72Classes)
{
    // Counts the rows at compile time, which works because kRows is an array and not a pointer. It
    // has to hold before the set's size below can tell anything about duplicates.
    EXPECT_EQ(sizeof kRows / sizeof kRows[0], 72u);
    // Holds std::string so that identifiers are compared by their text; a set of const char* would
    // compare addresses and could take two equal literals for different ones.
    std::set<std::string> ids;
    // Inserting an identifier a second time leaves the set as it is, so a repeated row shows up as
    // a smaller set.
    for (const CRow& row : kRows)
        ids.insert(row.classId);
    // With 72 rows, one repeated identifier would leave 71 here. Such a copy could otherwise hide
    // a class dropped from the table, as the row count would still be right.
    EXPECT_EQ(ids.size(), 72u) << "a class identifier is listed twice";
    // Looks the other way from the table's checks: a key registered for a class that has no row
    // passes every Check unseen, but raises this count. The count covers whatever is linked into
    // the program, so it depends on the libraries being linked whole.
    EXPECT_EQ(CObjectsFactory::GetInstance().GetCount(), 142);
}

// Runs each row's Check, which covers the class identifier and, where the row names one, the
// interface. Together with the count of 142 it shows that the registry holds the table's keys and
// no others.
TEST(ModuleRegistry, EveryClassIdCreatesItsClassUnderEachOfItsKeys)
{
    // The checks use EXPECT, so a failing row does not end the loop and the remaining classes are
    // still tried.
    for (const CRow& row : kRows)
    {
        // Adds the identifier to failures reported during this turn of the loop. All rows share
        // the lines of one template, and the EXPECT_STREQ there has no message of its own, so the
        // line number alone would not tell which row failed.
        SCOPED_TRACE(row.classId);
        row.check(row.classId);
    }
}

// The opposite case to the rows' checks: these two classes can be created by their identifier, as
// the test above shows, so a refusal here comes from the interface half of the key and not from an
// unknown class.
TEST(ModuleRegistry, ClassesRegisteredUnderTheirIdentifierOnlyRefuseEveryInterface)
{
    CObjectsFactory& registry = CObjectsFactory::GetInstance();
    // The two classes whose rows give Check no interface. A class that gains an interface key has
    // to leave this list, get the interface in its row and raise the key count by one.
    for (const char* classId :
         {Zephal::Runtime::ClassIds::kCDataBuffer, Zephal::Runtime::ClassIds::kCMIDICCSetting})
    {
        // These are the three interfaces that the table's rows use, so the loops try 2 x 3 = 6
        // pairs of class and interface.
        for (const char* interfaceId : {Zephal::Math::IFunction::GetInterfaceId(),
                                        Zephal::Math::IBinaryFunction::GetInterfaceId(),
                                        Zephal::Math::IConstant::GetInterfaceId()})
        {
            // Asks about the pair without creating anything, so the lookup is tested apart from
            // the creation on the next line.
            EXPECT_FALSE(registry.IsRegistered(classId, interfaceId)) << classId;
            // An unregistered pair must come back as null, not as the object found under the class
            // identifier alone, since a caller would cast that pointer to an interface the class
            // was not registered for. With null there is nothing to delete.
            EXPECT_EQ(registry.Create(classId, interfaceId), nullptr) << classId;
        }
    }
}
