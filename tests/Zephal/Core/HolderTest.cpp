/*
 * Checks that a holder placed as the first base builds its object before a second base uses it and
 * destroys it after that base is gone. The parts write to one global log, which each scenario
 * clears first.
 */
#include "Zephal/Core/Holder.h"

#include <gtest/gtest.h>

#include <string>

using Zephal::Core::THolder;
using Zephal::Core::TRefHolder;

namespace
{
std::string g_Log;

struct CPart
{
    explicit CPart(const char* name = "default") : m_Name(name) { g_Log += "+" + m_Name; }
    ~CPart() { g_Log += "-" + m_Name; }
    std::string m_Name;
};

// A working base that is given the held object by the deriving class.
struct CUser
{
    explicit CUser(CPart& part) : m_Part(part) { g_Log += "+user(" + part.m_Name + ")"; }
    ~CUser() { g_Log += "-user"; }
    CPart& m_Part;
};

// Bases are built in the order listed here, so the holder must come first: GetHeld() then gives
// CUser a finished CPart. Destruction runs in reverse.
struct CDerived : public TRefHolder<CPart, 0>, public CUser
{
    explicit CDerived(const char* name) : TRefHolder<CPart, 0>(name), CUser(GetHeld()) {}
};

struct CDefaultDerived : public THolder<CPart, 0>, public CUser
{
    CDefaultDerived() : CUser(GetHeld()) {}
};
} // namespace

TEST(Holder, HeldObjectIsBuiltFirstAndDestroyedLast)
{
    g_Log.clear();
    {
        CDerived derived("text");
        EXPECT_EQ(&derived.GetHeld(), &derived.m_Part);
        EXPECT_EQ("text", derived.GetHeld().m_Name);
    }
    EXPECT_EQ("+text+user(text)-user-text", g_Log);

    g_Log.clear();
    {
        CDefaultDerived derived;
        EXPECT_EQ("default", derived.GetHeld().m_Name);
    }
    EXPECT_EQ("+default+user(default)-user-default", g_Log);
}
