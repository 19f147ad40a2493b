#pragma once
// ISkinWidgetOpenList: the list through which the skin builder defers the creation of native
// widgets and tooltips until the whole skin has been parsed. An entry is a key (the
// IChildCreate face of the object to open) and a command that opens it.
//
// Contract:
// - AddOpenWidget(key, command): appends the entry; the list owns the command from then on.
// - RemoveOpenWidget(key): the first entry with that key loses its command, deleted without
//   running, and leaves the list; a key without entry changes nothing.
//
// Threads: the thread that builds the skin (the UI thread); no lock.

namespace Zephal
{
namespace GUI
{
class IChildCreate;
} // namespace GUI
namespace Core
{
class ICommand;
} // namespace Core

namespace SkinEngine
{

class ISkinWidgetOpenList
{
public:
    virtual void AddOpenWidget(GUI::IChildCreate* widget, Core::ICommand* command) = 0;
    virtual void RemoveOpenWidget(GUI::IChildCreate* widget) = 0;
    virtual ~ISkinWidgetOpenList() {}
};

} // namespace SkinEngine
} // namespace Zephal
