#pragma once
// The Kit's class runtime: named classes with a superclass, pointer-sized instance variables,
// methods registered per selector with one of a fixed set of type encodings, typed message
// sends (to the receiver's class or, for a super-send, from a given class upwards), class
// swapping and class queries.
//
// Objects: every Kit object derives from Platform::Quartz::CObject (see NSObject.h), so `id` is
// a Quartz object pointer. A Quartz object that is not a Kit object answers the class its type
// is bridged to (BridgeQuartzType), e.g. a Quartz string is an NSString; its instance variables
// are empty and it is released through the Quartz release path.
//
// Classes:
// - AllocateClassPair makes an unregistered class (null for a null or taken name, for a
//   superclass that is not registered, or for a disposed superclass). A null superclass means
//   NSObject. Methods may be added before and after RegisterClassPair; instance variables only
//   before it. LookUpClass finds registered classes only.
// - Every instance variable is a pointer-sized slot, whatever size is asked for (sizes up to 8
//   bytes are accepted; the design's 4-byte sizes are 32-bit pointer sizes). A new instance has
//   all of them 0.
// - CreateInstance makes an instance with the factory of the nearest built-in ancestor, its
//   class set to the given one, retain count 1. Refused (null) for an unregistered or disposed
//   class.
// - DisposeClassPair is refused while instances of the class are alive (fault "Kit: class
//   '<name>' disposed with <n> live instances"). A disposed class frees its name; its record is
//   kept (never freed), so pointers to it held by subclasses stay valid.
// - SetObjectClass is refused (null, fault) when the two classes have different numbers of
//   instance variables; otherwise it answers the previous class.
//
// Sends: one typed send per method encoding the native layer uses (EMethodEncoding). A send to
// nil does nothing and answers 0/NO/nil. A selector that the class chain does not answer, or a
// method registered with another encoding than the send's, is not called: the send answers the
// default and records a fault ("Kit: unrecognized selector <sel> sent to <class>", "Kit:
// encoding mismatch <sel>"). Each send to a non-nil receiver counts for its selector and enters
// the call log (Diagnostics.h).
//
// Built-in classes (NSObject, NSString, ...) register their base behaviour for overridable
// selectors as methods of their class, so a subclass's SendSuper reaches it; the Kit itself calls
// those selectors only through these sends.
//
// Threads: the class table, class queries, selector registration (also from static
// initialisers, before the Kit starts), CreateInstance, instance variables and sends are safe
// from any thread. Method implementations run on the sending thread.

#include "Platform/Kit/Geometry.h"
#include "Platform/Quartz/Object.h"

#include <cstddef>
#include <cstdint>

namespace Platform
{
namespace Kit
{

class CNSObject;
struct SClass;
struct SSelector;

typedef Platform::Quartz::CObject* id;
typedef SClass* Class;
typedef const SSelector* SEL;
typedef signed char BOOL;

constexpr BOOL YES = 1;
constexpr BOOL NO = 0;

// The method shapes, one per type encoding.
enum EMethodEncoding
{
    kEncodingNone = 0,
    kEncodingBOOL,                       // "c@:"
    kEncodingVoid,                       // "v@:"
    kEncodingVoidObject,                 // "v@:@"
    kEncodingVoidBOOL,                   // "v@:c"
    kEncodingVoidBool,                   // "v@:B"
    kEncodingBOOLObject,                 // "c@:@"
    kEncodingObjectPoint,                // "@@:{_NSPoint=ff}"
    kEncodingVoidRect,                   // "v@:{_NSRect={_NSPoint=ff}{_NSSize=ff}}"
    kEncodingVoidObjectObject,           // "v@:@@"
    kEncodingObjectObjectIntPointPointer // "@@:@i{_NSPoint=ff}^v"
};

typedef BOOL (*ImpBOOL)(id, SEL);
typedef void (*ImpVoid)(id, SEL);
typedef void (*ImpVoidObject)(id, SEL, id);
typedef void (*ImpVoidBOOL)(id, SEL, BOOL);
typedef void (*ImpVoidBool)(id, SEL, bool);
typedef BOOL (*ImpBOOLObject)(id, SEL, id);
typedef id (*ImpObjectPoint)(id, SEL, NSPoint);
typedef void (*ImpVoidRect)(id, SEL, NSRect);
typedef void (*ImpVoidObjectObject)(id, SEL, id, id);
typedef id (*ImpObjectObjectIntPointPointer)(id, SEL, id, int, NSPoint, void*);

// The encoding's text ("c@:" ...), "" for kEncodingNone.
const char* GetEncodingText(EMethodEncoding encoding);

// --- Selectors ---------------------------------------------------------------------------------
// Interns a selector name: the same name always answers the same SEL. Null for a null name.
SEL RegisterSelector(const char* name);
// The selector's name ("" for null).
const char* GetSelectorName(SEL selector);

// --- Classes -----------------------------------------------------------------------------------
Class LookUpClass(const char* name);
Class AllocateClassPair(Class superclass, const char* name, size_t extraBytes = 0);
void RegisterClassPair(Class cls);
bool DisposeClassPair(Class cls);
// "nil" for a null class.
const char* GetClassName(Class cls);
Class GetSuperclass(Class cls);
bool IsClassRegistered(Class cls);
// True when cls is ancestor or cls itself.
bool IsSubclassOfClass(Class cls, Class ancestor);

// Method adding: false for a null class or selector, or when the class has a method of its own
// for the selector already (an inherited one may be overridden).
bool AddMethod(Class cls, SEL selector, ImpBOOL imp);
bool AddMethod(Class cls, SEL selector, ImpVoid imp);
bool AddMethod(Class cls, SEL selector, ImpVoidObject imp);
bool AddMethod(Class cls, SEL selector, ImpVoidBOOL imp);
bool AddMethod(Class cls, SEL selector, ImpVoidBool imp);
bool AddMethod(Class cls, SEL selector, ImpBOOLObject imp);
bool AddMethod(Class cls, SEL selector, ImpObjectPoint imp);
bool AddMethod(Class cls, SEL selector, ImpVoidRect imp);
bool AddMethod(Class cls, SEL selector, ImpVoidObjectObject imp);
bool AddMethod(Class cls, SEL selector, ImpObjectObjectIntPointPointer imp);
// The encoding of the method the class chain answers for the selector (kEncodingNone if none).
EMethodEncoding GetMethodEncoding(Class cls, SEL selector);

// Adds a named instance variable (a pointer-sized slot). False after registration, for a name
// the class chain has already, for a size above 8 bytes or a null class or name. The alignment
// and type text are accepted for the design's sake and not used.
bool AddIvar(Class cls, const char* name, size_t size, uint8_t alignmentLog2, const char* types);
size_t GetIvarCount(Class cls);

bool ClassRespondsToSelector(Class cls, SEL selector);

// Instances currently alive whose class is exactly cls.
long GetLiveInstanceCount(Class cls);

// --- Objects -----------------------------------------------------------------------------------
id CreateInstance(Class cls, size_t extraBytes = 0);
// A Kit object's class, a bridged Quartz object's class, else null.
Class GetObjectClass(id object);
Class SetObjectClass(id object, Class cls);
// The Kit object behind an id, or null for nil and for objects that are not Kit objects.
CNSObject* AsKitObject(id object);

bool GetInstanceVariable(id object, const char* name, void** value);
bool SetInstanceVariable(id object, const char* name, void* value);

bool RespondsToSelector(id object, SEL selector);
bool IsKindOfClass(id object, Class cls);

// --- Built-in classes and bridging -------------------------------------------------------------
// Builds the C++ object of a built-in class for an instance whose class is cls.
typedef CNSObject* (*FInstanceFactory)(Class cls);

// Defines and registers a class that instances of which the Kit builds with factory (null:
// the nearest built-in ancestor's). Null when the name is taken. Used by the Kit's own classes.
Class DefineBuiltInClass(const char* name, Class superclass, FInstanceFactory factory);
// Makes Quartz objects of a type answer cls as their class.
void BridgeQuartzType(Platform::Quartz::TypeID type, Class cls);

// --- Sends -------------------------------------------------------------------------------------
BOOL SendBOOL(id receiver, SEL selector);
void SendVoid(id receiver, SEL selector);
void SendVoidObject(id receiver, SEL selector, id argument);
void SendVoidBOOL(id receiver, SEL selector, BOOL argument);
void SendVoidBool(id receiver, SEL selector, bool argument);
BOOL SendBOOLObject(id receiver, SEL selector, id argument);
id SendObjectPoint(id receiver, SEL selector, NSPoint point);
void SendVoidRect(id receiver, SEL selector, NSRect rect);
void SendVoidObjectObject(id receiver, SEL selector, id first, id second);
id SendObjectObjectIntPointPointer(id receiver, SEL selector, id object, int value, NSPoint point,
                                   void* pointer);

// Super-sends: the method is looked up from superclass upwards (the class whose implementation
// the caller wants, usually GetSuperclass of the caller's own class), the receiver is unchanged.
BOOL SendSuperBOOL(Class superclass, id receiver, SEL selector);
void SendSuperVoid(Class superclass, id receiver, SEL selector);
void SendSuperVoidObject(Class superclass, id receiver, SEL selector, id argument);
void SendSuperVoidBOOL(Class superclass, id receiver, SEL selector, BOOL argument);
void SendSuperVoidBool(Class superclass, id receiver, SEL selector, bool argument);
BOOL SendSuperBOOLObject(Class superclass, id receiver, SEL selector, id argument);
id SendSuperObjectPoint(Class superclass, id receiver, SEL selector, NSPoint point);
void SendSuperVoidRect(Class superclass, id receiver, SEL selector, NSRect rect);
void SendSuperVoidObjectObject(Class superclass, id receiver, SEL selector, id first, id second);
id SendSuperObjectObjectIntPointPointer(Class superclass, id receiver, SEL selector, id object,
                                        int value, NSPoint point, void* pointer);

} // namespace Kit
} // namespace Platform
