#pragma once
// Notifications ("NSNotification": a name and an object) and the default notification center.
//
// Contract:
// - AddObserver registers (observer, selector, name, object); a null name matches every name and
//   a null object every object. Observers and objects are not retained. The selector is sent
//   through the runtime with shape "v@:@" and the notification as argument.
// - PostNotificationName makes a notification (which retains its object for its life) and sends
//   it to every matching registration in the order they were added. Registrations removed while
//   a post runs (by an observer, or by an observer's death) are not called afterwards.
// - RemoveObserver(observer, name, object) removes the observer's registrations matching name
//   and object (null: any); a null observer does nothing.
// - An object that dies is dropped from the center: its registrations as observer, and the
//   registrations that name it as the observed object (so a later object at the same address
//   does not inherit them).
// - The notification names the Kit posts: NSViewFrameDidChangeNotification,
//   NSWindowDidResizeNotification, NSWindowWillCloseNotification.
//
// Threads: the UI thread's (off-thread use records a fault); the center's list is locked, so a
// death on another thread is handled safely.

#include "Platform/Kit/NSObject.h"

#include <string>

namespace Platform
{
namespace Kit
{

extern const char* const NSViewFrameDidChangeNotification;
extern const char* const NSWindowDidResizeNotification;
extern const char* const NSWindowWillCloseNotification;

class CNSNotification : public CNSObject
{
public:
    static Class GetNSNotificationClass();
    // A new notification (retain count 1); it retains the object.
    static CNSNotification* New(const char* name, id object);
    const char* GetName() const { return m_Name.c_str(); }
    id GetObject() const { return m_Object; }

    static CNSObject* Create(Class cls);

protected:
    ~CNSNotification() override;

private:
    explicit CNSNotification(Class cls) : CNSObject(cls), m_Object(nullptr) {}

    std::string m_Name;
    id m_Object;
};

class CNSNotificationCenter : public CNSObject
{
public:
    static Class GetNSNotificationCenterClass();
    static CNSNotificationCenter* DefaultCenter();

    void AddObserver(id observer, SEL selector, const char* name, id object);
    void RemoveObserver(id observer, const char* name, id object);
    void PostNotificationName(const char* name, id object);
    // Registrations in the center (for tests).
    size_t GetObserverCount() const;
    // Drops every registration (Kit shutdown).
    void RemoveAllObservers();

    // Drops every registration of the object, as observer or as observed object (its death).
    void Forget(id object);

    static CNSObject* Create(Class cls);

private:
    explicit CNSNotificationCenter(Class cls);

    struct SImpl;
    SImpl* m_Impl;

protected:
    ~CNSNotificationCenter() override;
};

} // namespace Kit
} // namespace Platform
