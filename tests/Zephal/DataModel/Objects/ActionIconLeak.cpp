// An action whose info owns its icon, destroyed while no icon deleter is installed (as in a
// process without the graphics layer). The icon cannot be deleted through the declared-only
// drawer interface, so it leaks, and that leak must be reported: under LeakSanitizer this
// program ends with a leak report (the test that runs it expects one).

#include "Zephal/DataModel/Objects/Action.h"

#include <cstdio>

int main()
{
    {
        Zephal::DataModel::Objects::CAction action;
        action.GetActionInfo().SetGraphics(
            reinterpret_cast<Zephal::Graphics::I2DGraphics*>(new char[48]), true);
    }
    std::printf("action destroyed\n");
    return 0;
}
