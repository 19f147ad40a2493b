// The plug-in module's own handler of a call to a pure virtual function (compiled into this
// test program as into each module): a base class calling its own pure function while the
// object is being made reaches it, and the process ends as the C++ runtime's handler ends it,
// saying why, never returning into the caller.

#include <gtest/gtest.h>

#include <csignal>

namespace
{

class CShape
{
public:
    CShape() { Describe(); }
    virtual ~CShape() = default;
    virtual int Corners() const = 0;

private:
    // The call goes through the vtable, which while CShape is being made is CShape's, whose
    // slot for Corners is the handler (through a pointer the compiler cannot see through, so
    // that it does not resolve the call itself).
    void Describe()
    {
        CShape* volatile self = this;
        m_Corners = self->Corners();
    }
    int m_Corners = 0;
};

class CSquare : public CShape
{
public:
    int Corners() const override { return 4; }
};

TEST(PureVirtualCallTest, ACallDuringConstructionSaysSoAndEndsTheProcess)
{
    EXPECT_EXIT({ CSquare square; }, testing::KilledBySignal(SIGABRT),
                "pure virtual method called");
}

} // namespace
