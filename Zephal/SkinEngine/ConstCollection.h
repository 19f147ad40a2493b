#pragma once
// The faces of a collection of a skin model: a block of skin or model elements built once per
// item, whose item count the skin can read (IConstCollection) and, for a plain collection,
// change (ICollection). The skin model registers collections under these faces, follows the
// count of a persistent collection through its count-changed event and stores the count with
// the model's state.
//
// Contract of an implementation:
// - GetCount is never negative.
// - When the count changes, the count-changing event is notified with the new count before any
//   item is built or removed, and the count-changed event after the items changed.
// - SetCount with the current count changes nothing and notifies nothing.
// - Disconnect makes the collection and its items stop following other objects; the model
//   calls it before anything it owns is destroyed.
//
// Threads: a collection lives on the thread of its model; nothing here takes a lock.

#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/Disconnect.h"
#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace DataModel
{

class IConstCollection : public virtual Containers::IConstCount, public virtual Core::IDisconnect
{
public:
    ~IConstCollection() override {}
    // Listeners get the new count before any item changes.
    virtual Core::TIArgEventProvider<int>& GetCountChangingEvent() = 0;
    // Notified after the items changed.
    virtual Core::IEventProvider& GetCountChangedEvent() = 0;
};

class ICollection : public virtual IConstCollection, public virtual Containers::ICount
{
public:
    ~ICollection() override {}
};

} // namespace DataModel
} // namespace Zephal
