#include "Zephal/SkinEngine/SkinCollectionItemFactory.h"

#include <string>

namespace Zephal
{
namespace SkinEngine
{

void RemoveModelObjects(ISkinModel& parent, ISkinModel& item)
{
    // Copy the names first: removing from the parent must not disturb the walk. Only the
    // parent's entries that are the item's own objects go: a name the parent already had when
    // the item was built (a refused duplicate) stays the parent's.
    std::vector<std::pair<std::string, const Runtime::IDynamicObject*>> entries;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        item.GetAllObjects().NewNamesIterator());
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(
        item.GetAllObjects().NewIterator());
    if (names && objects)
    {
        for (names->First(), objects->First(); !names->IsDone() && !objects->IsDone();
             names->Next(), objects->Next())
        {
            entries.emplace_back(names->Get() != nullptr ? names->Get() : "", &objects->Get());
        }
    }
    for (const auto& entry : entries)
    {
        if (parent.GetAllObjects().Find(entry.first.c_str()) == entry.second)
        {
            parent.RemoveObject(entry.first.c_str());
        }
    }
}

void CSkinCollectionItem::RemoveFromParent(ISkinModel& parent, ISkinModel& item)
{
    if (!m_Removed)
    {
        RemoveModelObjects(parent, item);
        parent.ForgetObjectLinks(&item);
        m_Removed = true;
    }
}

} // namespace SkinEngine
} // namespace Zephal
