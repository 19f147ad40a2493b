#pragma once
// Writes down a drawer's redraw and size events in the order they come: "redraw x,y,w,h" and
// "size w,h" (the size after the event).
//
// Threads: the test's own thread only.

#include "Zephal/Graphics/2DGraphicsBase.h"

#include "Support/FunctionCommand.h"

#include <string>
#include <vector>

namespace Zephal
{
namespace Testing
{

class CDrawerEvents : public Core::TIArgCommand<const Core::C2DRectangle&>
{
public:
    explicit CDrawerEvents(Graphics::I2DGraphics& graphics)
        : m_Graphics(graphics), m_Size(
                                    [this]
                                    {
                                        Core::C2DSize s = m_Graphics.GetSize();
                                        m_Events.push_back("size " + std::to_string(s.width) + "," +
                                                           std::to_string(s.height));
                                    })
    {
        m_Graphics.GetSizeEvents().AddListener(&m_Size);
        m_Graphics.GetRedrawEvents().AddListener(this);
    }
    ~CDrawerEvents() override
    {
        m_Graphics.GetSizeEvents().RemoveListener(&m_Size);
        m_Graphics.GetRedrawEvents().RemoveListener(this);
    }
    void Execute(const Core::C2DRectangle& r) override
    {
        m_Events.push_back("redraw " + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                           std::to_string(r.width) + "," + std::to_string(r.height));
    }
    int Count(const char* prefix) const
    {
        int n = 0;
        for (const std::string& e : m_Events)
            n += e.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
        return n;
    }

    std::vector<std::string> m_Events;

private:
    Graphics::I2DGraphics& m_Graphics;
    CFunctionCommand m_Size;
};

} // namespace Testing
} // namespace Zephal
