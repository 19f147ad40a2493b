#pragma once
// The budget of one build of a skin or model file: the parse and every collection item built
// from what it recorded, nested items included, draw from one budget of elements replayed,
// attribute bytes expanded, formula text read, objects made (elements handed to element
// commands), widgets placed, collection items made and 3D samples drawn (limits in
// Core/Limits.h).
//
// Work and live totals: replayed elements, expanded bytes and formula text count the work of
// one build and
// start from zero when an outermost build begins (BeginBuild with no build running: the parse,
// or a count change of a collection made later, outside any parse). Objects, widgets, items and
// 3D samples are live totals (3D samples are held by the 3D objects themselves, which give them
// back when they go or shrink, and Take more as they grow): an item keeps a share (CShare) of what
// its build made and gives it back when it goes, so a count change made later may build what the
// same limits allow on top of what lives.
//
// Spend: an amount that would take a kind past its limit is not taken; the build is spent (the
// parser stops reading and replaying) and the error "Line <n>: <what> exceeds <limit>" is logged
// once per build, to the log of the outermost build or, when it has none, to the log given.
// Take: up to the amount, what is left of a kind, outside any build's accounting (no build is
// spent, no message); TakeHeldReport answers true once per budget, for the one message of a
// later growth held short.
// GrantItems: items are granted up to what is left; a cut count is not fatal (the build goes
// on) and logs one error per build. A model file is kept with the cut count ("... items cut to
// ..."); a file that any error refuses (a skin: SetRefusedFile) is not, and the error says so
// ("... : the skin is refused") rather than tell of a cut that never shows.
//
// Ownership: shared (std::shared_ptr) by the root parser, the parsers of item builds and the
// item factories, so that it lives as long as items can be built. Logs are not owned: the
// outermost build's log is forgotten when the build ends.
//
// Threads: one thread at a time (the thread of the model or skin it builds); no lock.

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/MessageLog.h"

#include <cstdint>
#include <memory>

namespace Zephal
{
namespace SkinEngine
{

// Appends a value for a message: at most a line's worth of it (Limits::kMaxQuotedValue bytes,
// cut on a character boundary), then an ellipsis when it was longer. A null value appends
// nothing.
void AppendQuotedValue(Core::CCharString& text, const char* value);

class CBuildBudget
{
public:
    enum EKind : int
    {
        kReplayedElements = 0,
        kExpandedBytes,
        kFormulaBytes,
        kObjects,
        kWidgets,
        kItems,
        k3DSamples,
        kKindCount
    };

    // What an item build made, given back to the budget when the share goes.
    class CShare
    {
    public:
        CShare() = default;
        CShare(std::shared_ptr<CBuildBudget> budget, int64_t objects, int64_t widgets,
               int64_t items)
            : m_Budget(std::move(budget)), m_Objects(objects), m_Widgets(widgets), m_Items(items)
        {
        }
        CShare(const CShare&) = delete;
        CShare& operator=(const CShare&) = delete;
        CShare(CShare&& other) noexcept { *this = std::move(other); }
        CShare& operator=(CShare&& other) noexcept;
        ~CShare() { Release(); }
        void Release();

    private:
        std::shared_ptr<CBuildBudget> m_Budget;
        int64_t m_Objects = 0;
        int64_t m_Widgets = 0;
        int64_t m_Items = 0;
    };

    // Keeps a build open for its lifetime.
    class CScope
    {
    public:
        CScope(CBuildBudget* budget, Core::IMessageLog* log) : m_Budget(budget)
        {
            if (m_Budget != nullptr)
                m_Budget->BeginBuild(log);
        }
        ~CScope()
        {
            if (m_Budget != nullptr)
                m_Budget->EndBuild();
        }
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CBuildBudget* m_Budget;
    };

    // The limits of Core/Limits.h.
    CBuildBudget();
    CBuildBudget(const CBuildBudget&) = delete;
    CBuildBudget& operator=(const CBuildBudget&) = delete;

    void SetLimit(EKind kind, int64_t limit) { m_Limits[kind] = limit; }
    int64_t GetLimit(EKind kind) const { return m_Limits[kind]; }
    int64_t GetSpent(EKind kind) const { return m_Spent[kind]; }

    // Builds nest; the outermost one starts the work counters afresh and keeps the log for its
    // messages.
    void BeginBuild(Core::IMessageLog* log);
    void EndBuild();
    bool IsBuilding() const { return m_Builds > 0; }

    // Takes the amount, or (when it would go past the limit) spends the build: see above.
    bool Spend(EKind kind, int64_t amount, int line, Core::IMessageLog* log);
    // At most wanted items (never negative): the rest is cut, with one error per build naming
    // the collection.
    int GrantItems(int wanted, const char* collection, Core::IMessageLog* log);
    // The kind of file the builds read when an error refuses it whole ("skin"), or null (the
    // default) when a cut count is kept: the cut's error tells which happened.
    void SetRefusedFile(const char* kind) { m_RefusedFile = kind; }
    // Gives back live amounts (objects, widgets, items, 3D samples).
    void Release(EKind kind, int64_t amount);
    // Takes up to amount of what is left (see above); answers what it took.
    int64_t Take(EKind kind, int64_t amount);
    bool TakeHeldReport();
    // True once a kind ran out in the running build: the build stops.
    bool IsSpent() const { return m_Stopped; }

private:
    void Report(const char* text, Core::IMessageLog* log);

    int64_t m_Limits[kKindCount];
    int64_t m_Spent[kKindCount] = {};
    int m_Builds = 0;
    bool m_Stopped = false;
    bool m_Reported = false;
    bool m_CutReported = false;
    bool m_HeldReported = false;
    Core::IMessageLog* m_Log = nullptr;  // the outermost build's, not owned
    const char* m_RefusedFile = nullptr; // static text
};

} // namespace SkinEngine
} // namespace Zephal
