// The Kit's built-in classes, made together on first use of the class table so that their names
// are taken before any caller allocates a class of its own.
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSNumber.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSThread.h"

namespace Platform
{
namespace Kit
{
namespace Internal
{

void DefineFoundationClasses()
{
    CNSObject::GetNSObjectClass();
    CNSAutoreleasePool::GetNSAutoreleasePoolClass();
    CNSString::GetNSStringClass();
    CNSNumber::GetNSNumberClass();
    CNSArray::GetNSArrayClass();
    CNSArray::GetNSMutableArrayClass();
    CNSNotification::GetNSNotificationClass();
    CNSNotificationCenter::GetNSNotificationCenterClass();
    CNSThread::GetNSThreadClass();
    CNSScreen::GetNSScreenClass();
    DefineAppKitClasses();
}

} // namespace Internal
} // namespace Kit
} // namespace Platform
