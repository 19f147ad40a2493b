/*
 * Both entry points share one template that reads the source through its interface into concrete
 * copies, then resizes the destination and fills its slots, so the destination stays untouched
 * until the whole source has been read.
 */
#include "Zephal/Audio/Plugin/AudioPluginSkinGUISettings.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

namespace
{
template <class C, class I, class Collection>
void AssignSettings(Collection& destination, const Containers::IConstVector<I>& source)
{
    const int count = source.GetCount();
    // A copy of each source item first: the source may be the destination itself.
    std::vector<C> copies;
    // A negative count cast to size_t would wrap to a huge reservation.
    copies.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i)
        copies.emplace_back(*source.Get(i));
    // Nothing may read source after this: when it is the destination, its old items may be gone.
    destination.GetItems().SetSize(count, true);
    for (int i = 0; i < count; ++i)
        destination.GetItems()[i] = copies[static_cast<size_t>(i)];
}
} // namespace

void AssignMIDICCSettings(CMIDICCSettings& destination,
                          const Containers::IConstVector<IMIDICCSetting>& source)
{
    AssignSettings<CMIDICCSetting, IMIDICCSetting>(destination, source);
}

void AssignAutomationSettings(CAutomationSettings& destination,
                              const Containers::IConstVector<IAutomationSetting>& source)
{
    AssignSettings<CAutomationSetting, IAutomationSetting>(destination, source);
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
