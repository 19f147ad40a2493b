/*
 * Keeps the running totals that bound what building a skin may consume, and shortens long values
 * quoted in messages. Each kind has a limit and a spent count, and there are three ways to charge:
 * Spend is all or nothing and a refusal stops the build, while GrantItems and Take hand out what
 * still fits. Amounts held through a CShare flow back through Release when the share lets go.
 * BeginBuild and EndBuild nest, and the outermost pair sets the log and the span of the stop flag.
 */
#include "Zephal/SkinEngine/BuildBudget.h"

#include "Platform/System/Utf8.h"
#include "Zephal/Core/Limits.h"

#include <algorithm>
#include <cstring>

namespace Zephal
{
namespace SkinEngine
{

void AppendQuotedValue(Core::CCharString& text, const char* value)
{
    if (value == nullptr)
        return;
    const size_t limit = static_cast<size_t>(Core::Limits::kMaxQuotedValue);
    // Looks at no more than limit + 1 bytes, enough to tell a value of exactly limit bytes, kept
    // whole, from a longer one.
    if (strnlen(value, limit + 1) <= limit)
    {
        text.Append(value);
        return;
    }
    const size_t cut = Platform::System::Utf8CutBefore(value, limit);
    text.AppendChars(value, static_cast<int>(cut));
    text.Append("\xE2\x80\xA6"); // …
}

// ---------------------------------------------------------------------------------------------

CBuildBudget::CShare& CBuildBudget::CShare::operator=(CShare&& other) noexcept
{
    if (this != &other)
    {
        // Gives back what this share held before taking over the other's amounts; the self-move
        // test above keeps a share from releasing itself here.
        Release();
        m_Budget = std::move(other.m_Budget);
        m_Objects = other.m_Objects;
        m_Widgets = other.m_Widgets;
        m_Items = other.m_Items;
        // The source is left empty, so its own Release cannot return the same amounts a second
        // time.
        other.m_Budget.reset();
        other.m_Objects = 0;
        other.m_Widgets = 0;
        other.m_Items = 0;
    }
    return *this;
}

void CBuildBudget::CShare::Release()
{
    if (m_Budget)
    {
        m_Budget->Release(kObjects, m_Objects);
        m_Budget->Release(kWidgets, m_Widgets);
        m_Budget->Release(kItems, m_Items);
        m_Budget.reset();
    }
    m_Objects = 0;
    m_Widgets = 0;
    m_Items = 0;
}

// ---------------------------------------------------------------------------------------------

CBuildBudget::CBuildBudget()
{
    m_Limits[kReplayedElements] = Core::Limits::kMaxBuildReplayedElements;
    m_Limits[kExpandedBytes] = Core::Limits::kMaxBuildExpandedBytes;
    m_Limits[kFormulaBytes] = Core::Limits::kMaxBuildFormulaBytes;
    m_Limits[kObjects] = Core::Limits::kMaxBuildObjects;
    m_Limits[kWidgets] = Core::Limits::kMaxSkinWidgets;
    m_Limits[kItems] = Core::Limits::kMaxBuildItems;
    m_Limits[k3DSamples] = Core::Limits::kMaxBuild3DSamples;
}

void CBuildBudget::BeginBuild(Core::IMessageLog* log)
{
    // A nested build goes on with the outer one's totals, stop flag and log. Objects, widgets,
    // items and 3D samples are not reset here, so their counts carry over from build to build.
    if (m_Builds++ == 0)
    {
        m_Spent[kReplayedElements] = 0;
        m_Spent[kExpandedBytes] = 0;
        m_Spent[kFormulaBytes] = 0;
        m_Stopped = false;
        m_Reported = false;
        m_CutReported = false;
        m_Log = log;
    }
}

void CBuildBudget::EndBuild()
{
    if (m_Builds > 0 && --m_Builds == 0)
        m_Log = nullptr;
}

void CBuildBudget::Report(const char* text, Core::IMessageLog* log)
{
    // The log of the running build wins over the caller's.
    Core::IMessageLog* target = m_Log != nullptr ? m_Log : log;
    if (target != nullptr)
        target->AddMessage(Core::IMessageLog::kError, text, 0);
}

bool CBuildBudget::Spend(EKind kind, int64_t amount, int line, Core::IMessageLog* log)
{
    if (m_Stopped)
        return false;
    // Subtracting from the limit avoids overflow in a sum. With limit 100 and 90 spent, 10 passes;
    // 11 is refused uncharged, and after that even 1 is refused, whatever the kind.
    if (amount <= m_Limits[kind] - m_Spent[kind])
    {
        m_Spent[kind] += amount;
        return true;
    }
    m_Stopped = true;
    if (!m_Reported)
    {
        m_Reported = true;
        // Indexed by kind, so the order must follow EKind.
        static const char* const s_What[kKindCount] = {
            "element replay", "expanded bytes",   "formula text", "objects",
            "widgets",        "collection items", "3D samples"};
        Core::CCharString text;
        text.Format("Line %d: %s exceeds %lld", line, s_What[kind],
                    static_cast<long long>(m_Limits[kind]));
        Report(text.GetString(), log);
    }
    return false;
}

// Grants part of a request: 50 wanted with 20 left gives 20 and one message per build. The stop
// flag counts only while a build is open.
int CBuildBudget::GrantItems(int wanted, const char* collection, Core::IMessageLog* log)
{
    // A spent build makes nothing more (no further message).
    if (wanted <= 0 || (m_Stopped && m_Builds > 0))
        return 0;
    const int64_t left = std::max<int64_t>(0, m_Limits[kItems] - m_Spent[kItems]);
    const int granted = static_cast<int>(std::min<int64_t>(wanted, left));
    m_Spent[kItems] += granted;
    if (granted < wanted && !m_CutReported)
    {
        m_CutReported = true;
        Core::CCharString text("Collection '");
        AppendQuotedValue(text, collection);
        Core::CCharString rest;
        // Only the wording differs here; the granted items stay charged either way.
        if (m_RefusedFile != nullptr)
            rest.Format("': %d items exceed the collection items one build makes (%lld, of which "
                        "%d were left): the %s is refused",
                        wanted, static_cast<long long>(m_Limits[kItems]), granted, m_RefusedFile);
        else
            rest.Format("': %d items cut to %d (collection items exceeds %lld)", wanted, granted,
                        static_cast<long long>(m_Limits[kItems]));
        text.AppendString(rest);
        Report(text.GetString(), log);
    }
    return granted;
}

void CBuildBudget::Release(EKind kind, int64_t amount)
{
    m_Spent[kind] = std::max<int64_t>(0, m_Spent[kind] - amount);
}

// Like GrantItems but silent: a shortfall neither reports nor stops the build, so the caller must
// compare the result with its request.
int64_t CBuildBudget::Take(EKind kind, int64_t amount)
{
    const int64_t taken =
        std::max<int64_t>(0, std::min<int64_t>(amount, m_Limits[kind] - m_Spent[kind]));
    m_Spent[kind] += taken;
    return taken;
}

bool CBuildBudget::TakeHeldReport()
{
    if (m_HeldReported)
        return false;
    m_HeldReported = true;
    return true;
}

} // namespace SkinEngine
} // namespace Zephal
