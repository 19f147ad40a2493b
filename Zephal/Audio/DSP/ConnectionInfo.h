#pragma once
// The description record shared by the audio connections of a filter (inputs, outputs): a name,
// a description and a changed event. I is the connection's own interface, which only tells one
// kind of connection apart from the others.
//
// Threads: description records, written once at initialisation and read afterwards from any thread.

#include "Zephal/CoreUtilities/ObjectInfo.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

template <class I> class TConnectionInfo : public DataModel::CObjectInfo, public virtual I
{
public:
    TConnectionInfo(const char* name, const char* description)
        : DataModel::CObjectInfo(name, description)
    {
    }
    // The copy has its own, empty, changed event.
    TConnectionInfo(const TConnectionInfo& other)
        : DataModel::IConstObjectInfo(), DataModel::IObjectInfo(),
          I(), DataModel::CObjectInfo(other)
    {
    }
    ~TConnectionInfo() override {}

    // Takes both texts through CopyFrom (one changed notification).
    TConnectionInfo& operator=(const TConnectionInfo& other)
    {
        if (this != &other)
            this->CopyFrom(other);
        return *this;
    }
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
