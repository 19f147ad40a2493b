#pragma once
// C3DCompositeObject: a 3D object that only groups children (the root of a viewer's scene is
// one). It draws nothing of its own; visibility, opacity, position and notification are those
// of C3DObjectBase.
//
// Ownership: as C3DObjectBase (it owns its children).
//
// Threads: the UI thread only.

#include "Zephal/GUI/OpenGL/3DObjectBase.h"

namespace Zephal
{
namespace GUI
{
namespace OpenGL
{

class C3DCompositeObject : public C3DObjectBase
{
public:
    C3DCompositeObject();
    ~C3DCompositeObject() override;

protected:
    void DrawObject() override;
};

} // namespace OpenGL
} // namespace GUI
} // namespace Zephal
