/*
 * Fixes, as compile-time data, the texts by which polymorphic objects are named and created again,
 * together with the table that says which classes can be created and under which keys. Each table
 * row joins a class identifier with an interface identifier or null, so the identifiers have to be
 * declared before the table. The interfaces of dynamic objects and the two run-time type
 * identifiers take no part in the table. The row count is computed from the table, while the
 * expected number of rows and the number of registry keys are written by hand. A new class
 * therefore needs an identifier, a row and both of those numbers brought up to date.
 */
#pragma once
// The identifiers of the runtime object registry and of dynamic objects.
//
// A class identifier names a creatable class: documents store it for every polymorphic member,
// and the registry creates the class from it. An interface identifier names the interface
// through which an object is created or looked up. Both are GUID texts in mixed letter case and
// are compared byte for byte, with case: the same digits in lower case are another identifier.
//
// The texts are compile-time constants with one address in the whole program, so they are
// readable from any static initialiser, whatever the order in which the units start.
//
// Threads: constants; any thread, from static initialisers too.

namespace Zephal
{
namespace Runtime
{

namespace InterfaceIds
{
// Interfaces through which the registry creates objects.
inline constexpr char kIFunction[] = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
// Named by 25 rows of the table: the 20 TBinaryFunction instantiations, the composition, the
// proxy, the combination, the constant binary function and CSweptCurvesFunction. The registration
// object of CSweptCurvesFunction names IBinaryFunction too, and the row and the registration have
// to agree. The lower-case b in the third group belongs to the key: 413B in place of 413b would
// compare as a different identifier.
inline constexpr char kIBinaryFunction[] = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";
// Named by three rows only: CConstant, CConstantComposition and CConstantsCombination.
// CConstantFunction and CConstantBinaryFunction do not belong here in spite of their names; their
// rows use kIFunction and kIBinaryFunction. This is the last of the three interface identifiers
// that the table uses, and the ones declared below it appear in no row.
inline constexpr char kIConstant[] = "{EAD44198-7EE3-4880-BC12-476597EF40AA}";

// Interfaces that dynamic objects offer (they live in memory only, never in a file).
inline constexpr char kIRefreshTime[] = "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}";
// As with the other interfaces of dynamic objects, no table row uses this text, so it adds nothing
// to the count of registry keys. Its letters are all upper case, while some neighbours mix both
// cases; each text has to be kept exactly as written, not brought to one style.
inline constexpr char kIConstAction[] = "{4C631B07-8FDD-4987-9124-736B79C0F3E0}";
// The same interface is also the second template argument of two capture interfaces below, yet all
// three have texts of their own, so a request for one does not match another. The eight capture
// identifiers that follow come from two templates, TICaptureObject and TIConstCaptureObject, each
// with four captured types: float, curve, surface and string, 2 x 4 = 8. Each instantiation is a
// distinct C++ type and therefore needs its own identifier.
inline constexpr char kIConstParamInfo[] = "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}";
// TICaptureObject<float, IConstParamInfo>
inline constexpr char kTICaptureObjectParam[] = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";
// TICaptureObject<const IFunction&, IConstCurveInfo>
inline constexpr char kTICaptureObjectCurve[] = "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}";
// TICaptureObject<const IBinaryFunction&, IConstSurfaceInfo>
inline constexpr char kTICaptureObjectSurface[] = "{98B642F9-935C-4f63-94FD-66A23E6E11B2}";
// TICaptureObject<const char*, IConstStringInfo>
inline constexpr char kTICaptureObjectString[] = "{1D41C51D-D802-4836-BFC9-14D33EDE6974}";
// TIConstCaptureObject<float, IConstParamInfo>
inline constexpr char kTIConstCaptureObjectParam[] = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
// TIConstCaptureObject<const IFunction&, IConstCurveInfo>
inline constexpr char kTIConstCaptureObjectCurve[] = "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";
// TIConstCaptureObject<const IBinaryFunction&, IConstSurfaceInfo>
inline constexpr char kTIConstCaptureObjectSurface[] = "{72BCFC64-1048-4321-BA13-3A56808BD2F3}";
// TIConstCaptureObject<const char*, IConstStringInfo>
inline constexpr char kTIConstCaptureObjectString[] = "{30196F3F-B5D5-4571-930A-83D3F0E32D16}";
// Like the other identifiers here, this is an array of 39 characters: 32 hexadecimal digits, four
// hyphens, two braces and the terminating zero. Once it is passed as a const char pointer the
// length is no longer known, so a comparison relies on that zero. Comparing the pointers alone is
// not enough when one of the texts was read from a document, because the same text then lies at
// another address.
inline constexpr char kIValueChangedEventProvider[] = "{DC3A7CEB-F679-4717-9E05-43AA308C0208}";
// Separate from kICollection below, with an unrelated text: nothing in the identifiers expresses a
// relation between the two interfaces. An object that offers both has to compare a requested
// identifier with both texts.
inline constexpr char kIConstCollection[] = "{678763D0-382C-4946-A1B9-5F13ACD72127}";
// The f in the third group is lower case and has to stay so. An interface added to this list needs
// a text that differs from all the others, since the text is all that tells two interfaces apart;
// no check at compile time would notice a duplicate.
inline constexpr char kICollection[] = "{933F7F5A-E9E7-41f1-BD26-D139A3175F33}";
} // namespace InterfaceIds

namespace TypeIds
{
// The run-time type of every dynamic object.
inline constexpr char kCDynamicObject[] = "{333790A5-1B99-4191-9302-B44A3503D4E4}";
// The identifier that the plug-in's global settings object answers.
inline constexpr char kCAudioPluginDefaultSettings[] = "{E3E4C470-BBE8-4383-BC84-49C4C2313F9E}";
} // namespace TypeIds

// The class identifiers of every creatable class, in registration order.
namespace ClassIds
{
// Zephal::Math::CBinaryFunctionComposition
inline constexpr char kCBinaryFunctionComposition[] = "{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Average>
inline constexpr char kTBinaryFunctionAverage[] = "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Max>
inline constexpr char kTBinaryFunctionMax[] = "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Min>
inline constexpr char kTBinaryFunctionMin[] = "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Sum>
inline constexpr char kTBinaryFunctionSum[] = "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Difference>
inline constexpr char kTBinaryFunctionDifference[] = "{B32E9916-D75D-4a9f-B240-C07B49A87E16}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Product>
inline constexpr char kTBinaryFunctionProduct[] = "{6CD1764A-CCA1-4872-B522-E5D286388A08}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Power>
inline constexpr char kTBinaryFunctionPower[] = "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Division>
inline constexpr char kTBinaryFunctionDivision[] = "{B5669294-5F80-4c67-B405-5D4B61363532}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Module>
inline constexpr char kTBinaryFunctionModule[] = "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Distance>
inline constexpr char kTBinaryFunctionDistance[] = "{9704DD1D-629D-45ea-AB62-D54657D47EC9}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Equality>
inline constexpr char kTBinaryFunctionEquality[] = "{63B8D979-D152-438a-87B6-B48231AA2B6E}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::NotEqual>
inline constexpr char kTBinaryFunctionNotEqual[] = "{BA4B3571-18B4-41af-90BE-C43889CFB186}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::LowerThan>
inline constexpr char kTBinaryFunctionLowerThan[] = "{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::LowerThanEqual>
inline constexpr char kTBinaryFunctionLowerThanEqual[] = "{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::GreaterThan>
inline constexpr char kTBinaryFunctionGreaterThan[] = "{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::GreaterThanEqual>
inline constexpr char kTBinaryFunctionGreaterThanEqual[] = "{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::And>
inline constexpr char kTBinaryFunctionAnd[] = "{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Or>
inline constexpr char kTBinaryFunctionOr[] = "{31547569-62DE-4f2d-817B-E272ACD7E188}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::X>
inline constexpr char kTBinaryFunctionX[] = "{665E9CCB-3130-40d1-A010-CF45501EF826}";
// Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Y>
inline constexpr char kTBinaryFunctionY[] = "{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}";
// Zephal::Math::CBinaryFunctionProxy
inline constexpr char kCBinaryFunctionProxy[] = "{3F409A8F-20F5-4531-80DA-99441215C125}";
// Zephal::Math::CBinaryFunctionsCombination
inline constexpr char kCBinaryFunctionsCombination[] = "{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}";
// Zephal::Math::CConstant
inline constexpr char kCConstant[] = "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}";
// Zephal::Math::CConstantBinaryFunction
inline constexpr char kCConstantBinaryFunction[] = "{D21815E0-885C-4996-B493-90E08E953055}";
// Zephal::Math::CConstantComposition
inline constexpr char kCConstantComposition[] = "{83F37E7C-0ABF-4083-9F35-DD6310CC0951}";
// Zephal::Math::CConstantFunction
inline constexpr char kCConstantFunction[] = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";
// Zephal::Math::CConstantsCombination
inline constexpr char kCConstantsCombination[] = "{5145420A-1DCF-449e-8AC4-0006CF96D0F2}";
// Zephal::Serialization::CDataBuffer
inline constexpr char kCDataBuffer[] = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";
// Zephal::Audio::DSP::Algorithm::CEnvelopeTransformFunction
inline constexpr char kCEnvelopeTransformFunction[] = "{04B682F9-E95D-4c47-846E-E9E4EA5C3BF9}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Identity>
inline constexpr char kTFunctionIdentity[] = "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Negate>
inline constexpr char kTFunctionNegate[] = "{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Square>
inline constexpr char kTFunctionSquare[] = "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::SquareRoot>
inline constexpr char kTFunctionSquareRoot[] = "{9BA5267D-D300-4315-8C25-BDF46423F139}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Exp>
inline constexpr char kTFunctionExp[] = "{40211AEA-B310-4254-BE94-B7E5B99CE707}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Log>
inline constexpr char kTFunctionLog[] = "{7367BBAB-A156-48b9-A512-4F1912C56839}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp>
inline constexpr char kTFunctionNormExp[] = "{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog>
inline constexpr char kTFunctionNormLog[] = "{94E073D9-BACD-49be-B08C-A70980F5E84E}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp1>
inline constexpr char kTFunctionNormExp1[] = "{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog1>
inline constexpr char kTFunctionNormLog1[] = "{10DF14BD-357A-4458-905B-369AD2FD8B21}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp2>
inline constexpr char kTFunctionNormExp2[] = "{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog2>
inline constexpr char kTFunctionNormLog2[] = "{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp3>
inline constexpr char kTFunctionNormExp3[] = "{F9CA1474-22AE-400b-AFC8-D9A077738A81}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog3>
inline constexpr char kTFunctionNormLog3[] = "{7F4CF089-3DF2-40e4-83F3-736603B40160}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::TodB>
inline constexpr char kTFunctionTodB[] = "{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::FromdB>
inline constexpr char kTFunctionFromdB[] = "{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Not>
inline constexpr char kTFunctionNot[] = "{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Cos>
inline constexpr char kTFunctionCos[] = "{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Sin>
inline constexpr char kTFunctionSin[] = "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Tan>
inline constexpr char kTFunctionTan[] = "{4E0F4888-B561-4e5a-9563-315B667D1E18}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Cosh>
inline constexpr char kTFunctionCosh[] = "{83C7C189-D7BB-4b92-899F-892D82545E44}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Sinh>
inline constexpr char kTFunctionSinh[] = "{07429AE8-D018-4df8-B2F3-C9534773818F}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Tanh>
inline constexpr char kTFunctionTanh[] = "{37350F24-0D6A-43ac-BAF2-EC78838DA237}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Floor>
inline constexpr char kTFunctionFloor[] = "{D40F8690-718C-4618-8C0F-0557C0DE4093}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Ceil>
inline constexpr char kTFunctionCeil[] = "{BC7532AE-67AC-4498-9173-B49FBADBBCD8}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Round>
inline constexpr char kTFunctionRound[] = "{D5FB4F0A-614D-422e-877F-87FB9894ADCB}";
// Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Abs>
inline constexpr char kTFunctionAbs[] = "{7D162F87-5903-4052-9DE6-1A40211A5812}";
// Zephal::Math::CFunctionProxy
inline constexpr char kCFunctionProxy[] = "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}";
// Zephal::Math::CFunctionsCombination
inline constexpr char kCFunctionsCombination[] = "{FA439331-DF20-4e00-8922-1FEEE83F9B39}";
// Zephal::Math::CFunctionsComposition
inline constexpr char kCFunctionsComposition[] = "{C6B18AB7-10C4-46c3-975E-91255060ECA9}";
// Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Difference>
inline constexpr char kTFunctionsOperationDifference[] = "{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}";
// Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Product>
inline constexpr char kTFunctionsOperationProduct[] = "{3D5E106B-C306-476c-8817-24E755168A5C}";
// Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Division>
inline constexpr char kTFunctionsOperationDivision[] = "{41B8F3B2-540C-4c85-B874-FFA435C71129}";
// Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Sum>
inline constexpr char kTFunctionsOperationSum[] = "{B8280134-87FF-44ae-809E-1B645160B214}";
// Zephal::Math::TLUTFunction<Zephal::Core::TLookupTable<float,
// Zephal::Core::TNearestInterpolator<float, float> > >
inline constexpr char kTLUTFunctionNearest[] = "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}";
// Zephal::Math::TLUTFunction<Zephal::Core::TLookupTable<float,
// Zephal::Core::TLinearInterpolator<float, float> > >
inline constexpr char kTLUTFunctionLinear[] = "{1AB22102-22F5-45b9-BDAF-54B85C61968F}";
// Zephal::Math::TLUTFunction<Zephal::Core::TLookupTable<float,
// Zephal::Core::TConstrainedSplineInterpolator<float, float> > >
inline constexpr char kTLUTFunctionConstrainedSpline[] = "{CBE364D9-829B-4dd4-91B0-69DE39D28923}";
// Zephal::Math::TCircularLUTFunction<Zephal::Core::TLookupTable<float,
// Zephal::Core::TConstrainedSplineInterpolator<float, float> > >
inline constexpr char kTCircularLUTFunctionConstrainedSpline[] =
    "{AAC13163-0B6E-4a60-A1BE-257878A0B336}";
// Zephal::Math::TDeprecatedCircularLUTFunction<Zephal::Core::TLookupTable<float,
// Zephal::Core::TConstrainedSplineInterpolator<float, float> > >
inline constexpr char kTDeprecatedCircularLUTFunctionConstrainedSpline[] =
    "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}";
// Zephal::Audio::Plugin::CMIDICCSetting
inline constexpr char kCMIDICCSetting[] = "{F6541269-6409-4db8-B203-22D1BA7AD106}";
// Zephal::Math::CSweptCurvesFunction
inline constexpr char kCSweptCurvesFunction[] = "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}";
// Zephal::Math::CSweptValues
inline constexpr char kCSweptValues[] = "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}";
} // namespace ClassIds

// One creatable class: its name (for messages and tests), its class identifier and the
// identifier of the interface it is also registered for (null: registered under its class
// identifier only).
struct SCreatableClass
{
    // Holds the C++ spelling with its template arguments, which keeps the instantiations of one
    // template apart: 20 rows start with TBinaryFunction and 27 with TFunction followed by an
    // angle bracket. It is no part of a registry key, so changing it does not change which class a
    // document finds. Long names are written as two literals that the compiler joins; the first
    // ends with a comma and a space, so the joined text reads as one name. The pointer refers to a
    // string literal, which lives as long as the program and is not to be freed.
    const char* name;
    // Points at one of the ClassIds arrays and not at a copy, so the row and the class answer the
    // same text: the row of CSweptValues and CSweptValues::GetClassId both give kCSweptValues. It
    // forms the first half of each key of the row, so it must differ from that of every other row;
    // a repeated identifier would give the same key twice, and the key count at the end would no
    // longer hold. Because documents store this text, it has to stay the same when the C++ class
    // is renamed or moved to another namespace.
    const char* classId;
    // Null in two rows, CDataBuffer and CMIDICCSetting, so code that walks the table has to test
    // it before reading it as text. The other 70 rows name one of three interfaces: 42 use
    // kIFunction, 25 kIBinaryFunction and 3 kIConstant. It decides how many keys a row stands for:
    // CSweptValues has (kCSweptValues, kCSweptValues) and (kCSweptValues, kIFunction), while
    // CDataBuffer has only the first kind. A row written with just two entries still compiles and
    // gets null here, which turns the class into one without an interface key.
    const char* interfaceId;
};

// Every creatable class, in registration order. Each is registered under (class identifier,
// class identifier) and, when it names one, under (class identifier, interface identifier).
inline constexpr SCreatableClass kCreatableClasses[] = {
    {"Zephal::Math::CBinaryFunctionComposition", ClassIds::kCBinaryFunctionComposition,
     InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Average>",
     ClassIds::kTBinaryFunctionAverage, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Max>",
     ClassIds::kTBinaryFunctionMax, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Min>",
     ClassIds::kTBinaryFunctionMin, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Sum>",
     ClassIds::kTBinaryFunctionSum, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Difference>",
     ClassIds::kTBinaryFunctionDifference, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Product>",
     ClassIds::kTBinaryFunctionProduct, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Power>",
     ClassIds::kTBinaryFunctionPower, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Division>",
     ClassIds::kTBinaryFunctionDivision, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Module>",
     ClassIds::kTBinaryFunctionModule, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Distance>",
     ClassIds::kTBinaryFunctionDistance, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Equality>",
     ClassIds::kTBinaryFunctionEquality, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::NotEqual>",
     ClassIds::kTBinaryFunctionNotEqual, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::LowerThan>",
     ClassIds::kTBinaryFunctionLowerThan, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::LowerThanEqual>",
     ClassIds::kTBinaryFunctionLowerThanEqual, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::GreaterThan>",
     ClassIds::kTBinaryFunctionGreaterThan, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::GreaterThanEqual>",
     ClassIds::kTBinaryFunctionGreaterThanEqual, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::And>",
     ClassIds::kTBinaryFunctionAnd, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Or>",
     ClassIds::kTBinaryFunctionOr, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::X>",
     ClassIds::kTBinaryFunctionX, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Y>",
     ClassIds::kTBinaryFunctionY, InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::CBinaryFunctionProxy", ClassIds::kCBinaryFunctionProxy,
     InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::CBinaryFunctionsCombination", ClassIds::kCBinaryFunctionsCombination,
     InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::CConstant", ClassIds::kCConstant, InterfaceIds::kIConstant},
    {"Zephal::Math::CConstantBinaryFunction", ClassIds::kCConstantBinaryFunction,
     InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::CConstantComposition", ClassIds::kCConstantComposition,
     InterfaceIds::kIConstant},
    {"Zephal::Math::CConstantFunction", ClassIds::kCConstantFunction, InterfaceIds::kIFunction},
    {"Zephal::Math::CConstantsCombination", ClassIds::kCConstantsCombination,
     InterfaceIds::kIConstant},
    {"Zephal::Serialization::CDataBuffer", ClassIds::kCDataBuffer, nullptr},
    {"Zephal::Audio::DSP::Algorithm::CEnvelopeTransformFunction",
     ClassIds::kCEnvelopeTransformFunction, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Identity>",
     ClassIds::kTFunctionIdentity, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Negate>", ClassIds::kTFunctionNegate,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Square>", ClassIds::kTFunctionSquare,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::SquareRoot>",
     ClassIds::kTFunctionSquareRoot, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Exp>", ClassIds::kTFunctionExp,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Log>", ClassIds::kTFunctionLog,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp>",
     ClassIds::kTFunctionNormExp, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog>",
     ClassIds::kTFunctionNormLog, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp1>",
     ClassIds::kTFunctionNormExp1, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog1>",
     ClassIds::kTFunctionNormLog1, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp2>",
     ClassIds::kTFunctionNormExp2, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog2>",
     ClassIds::kTFunctionNormLog2, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormExp3>",
     ClassIds::kTFunctionNormExp3, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::NormLog3>",
     ClassIds::kTFunctionNormLog3, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::TodB>", ClassIds::kTFunctionTodB,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::FromdB>", ClassIds::kTFunctionFromdB,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Not>", ClassIds::kTFunctionNot,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Cos>", ClassIds::kTFunctionCos,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Sin>", ClassIds::kTFunctionSin,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Tan>", ClassIds::kTFunctionTan,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Cosh>", ClassIds::kTFunctionCosh,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Sinh>", ClassIds::kTFunctionSinh,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Tanh>", ClassIds::kTFunctionTanh,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Floor>", ClassIds::kTFunctionFloor,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Ceil>", ClassIds::kTFunctionCeil,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Round>", ClassIds::kTFunctionRound,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Abs>", ClassIds::kTFunctionAbs,
     InterfaceIds::kIFunction},
    {"Zephal::Math::CFunctionProxy", ClassIds::kCFunctionProxy, InterfaceIds::kIFunction},
    {"Zephal::Math::CFunctionsCombination", ClassIds::kCFunctionsCombination,
     InterfaceIds::kIFunction},
    {"Zephal::Math::CFunctionsComposition", ClassIds::kCFunctionsComposition,
     InterfaceIds::kIFunction},
    {"Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Difference>",
     ClassIds::kTFunctionsOperationDifference, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Product>",
     ClassIds::kTFunctionsOperationProduct, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Division>",
     ClassIds::kTFunctionsOperationDivision, InterfaceIds::kIFunction},
    {"Zephal::Math::TFunctionsOperation<&Zephal::Math::FunctionsLibrary::Sum>",
     ClassIds::kTFunctionsOperationSum, InterfaceIds::kIFunction},
    {"Zephal::Math::TLUTFunction<Zephal::Core::TLookupTable<float, "
     "Zephal::Core::TNearestInterpolator<float, float> > >",
     ClassIds::kTLUTFunctionNearest, InterfaceIds::kIFunction},
    {"Zephal::Math::TLUTFunction<Zephal::Core::TLookupTable<float, "
     "Zephal::Core::TLinearInterpolator<float, float> > >",
     ClassIds::kTLUTFunctionLinear, InterfaceIds::kIFunction},
    {"Zephal::Math::TLUTFunction<Zephal::Core::TLookupTable<float, "
     "Zephal::Core::TConstrainedSplineInterpolator<float, float> > >",
     ClassIds::kTLUTFunctionConstrainedSpline, InterfaceIds::kIFunction},
    {"Zephal::Math::TCircularLUTFunction<Zephal::Core::TLookupTable<float, "
     "Zephal::Core::TConstrainedSplineInterpolator<float, float> > >",
     ClassIds::kTCircularLUTFunctionConstrainedSpline, InterfaceIds::kIFunction},
    {"Zephal::Math::TDeprecatedCircularLUTFunction<Zephal::Core::TLookupTable<float, "
     "Zephal::Core::TConstrainedSplineInterpolator<float, float> > >",
     ClassIds::kTDeprecatedCircularLUTFunctionConstrainedSpline, InterfaceIds::kIFunction},
    {"Zephal::Audio::Plugin::CMIDICCSetting", ClassIds::kCMIDICCSetting, nullptr},
    {"Zephal::Math::CSweptCurvesFunction", ClassIds::kCSweptCurvesFunction,
     InterfaceIds::kIBinaryFunction},
    {"Zephal::Math::CSweptValues", ClassIds::kCSweptValues, InterfaceIds::kIFunction},
};

// The size of the table divided by the size of one row. With 8-byte pointers a row of three takes
// 24 bytes, so 1728 bytes / 24 = 72 rows; the result is the same for any pointer size. This works
// because kCreatableClasses is visible here as an array: through a pointer, sizeof would give the
// size of the pointer. The line has to follow the table, whose length comes from its initialiser.
// The cast turns the unsigned size into an int, so that int loop counters compare with it without
// mixing signedness.
inline constexpr int kCreatableClassCount =
    static_cast<int>(sizeof(kCreatableClasses) / sizeof(kCreatableClasses[0]));
// Stops the build when a row is added or removed and this number is left as it was. It compares
// the count only: a class listed twice in place of another, or a row with the identifier of a
// different class, would still pass. The key count below is not covered by it and has to be worked
// out by hand: 72 keys from the class identifiers plus 70 from the rows that name an interface
// make 142. One more class with an interface changes the numbers to 73 and 144, one without to 73
// and 143.
static_assert(kCreatableClassCount == 72, "one row per creatable class");

// The number of registry keys once every class has registered itself.
inline constexpr int kRegistryKeyCount = 142;

} // namespace Runtime
} // namespace Zephal
