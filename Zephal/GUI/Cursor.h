#pragma once
// Mouse cursors. An ICursor wraps one native cursor handle; a widget shows it while the pointer
// is over the widget.
//
// CCursor: copies made by Clone share one record {native handle, holders}. The native handle is
// released (NativeCursor::Release) exactly once, when the last holder goes; a null handle is
// valid and shows nothing of its own.
// - CCursor(handle) takes over one reference of the handle.
// - GetSystemHandle: the record's handle (null without record).
// - Clone: a new CCursor on the same record (holders + 1), owned by the caller.
// - SetSystemHandle(handle): lets go of the current record (releasing the handle when this was
//   its last holder) and starts a record of its own: the former copies keep the old handle.
// - CreateSystemCursor(id): the native layer's cursor for a system cursor id (retained once for
//   the new cursor), or null when the native layer gives none. CreateFromName: always null on
//   this platform (no cursors are loaded by name); callers fall back on a system cursor.
//
// System cursor ids, with the names skins use after "system::": SystemCursor:: below. The
// native layer gives the arrow for any id it does not know.
//
// Ownership: widgets keep clones of the cursors they are given, so the giver may delete its own
// at once.
//
// Threads: the UI thread only; the holder count is a plain counter.

#include "Zephal/GUI/Object.h"

namespace Zephal
{
namespace GUI
{

namespace SystemCursor
{
constexpr int kNormal = 0;      // "normal"
constexpr int kHand = 1;        // "hand"
constexpr int kCross = 2;       // "cross"
constexpr int kWait = 3;        // "wait"
constexpr int kUp = 4;          // "up"
constexpr int kSize = 5;        // "size"
constexpr int kSizeH = 6;       // "size_h"
constexpr int kSizeV = 7;       // "size_v"
constexpr int kSizeUpLeft = 8;  // "size_up_left"
constexpr int kSizeUpRight = 9; // "size_up_right"
constexpr int kNo = 10;         // "no"
constexpr int kWorking = 11;    // "working"
constexpr int kIBeam = 12;      // "Ibeam"
constexpr int kOpenHand = 13;   // "open_hand"
} // namespace SystemCursor

class ICursor
{
public:
    virtual NativeCursorHandle GetSystemHandle() const = 0;
    virtual NativeCursorHandle GetSystemHandle() = 0;
    virtual ICursor* Clone() const = 0;
    virtual ICursor* Clone() = 0;
    virtual ~ICursor() {}
};

class CCursor : public ICursor
{
public:
    explicit CCursor(NativeCursorHandle handle);
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;
    ~CCursor() override;

    NativeCursorHandle GetSystemHandle() const override;
    NativeCursorHandle GetSystemHandle() override;
    ICursor* Clone() const override;
    ICursor* Clone() override;

    virtual void SetSystemHandle(NativeCursorHandle handle);

    static CCursor* CreateSystemCursor(int id);
    static CCursor* CreateFromName(const char* name);

private:
    struct CShared
    {
        NativeCursorHandle handle;
        int holders;
    };

    explicit CCursor(CShared& shared);
    void ReleaseShared();

    CShared* m_Shared;
};

} // namespace GUI
} // namespace Zephal
