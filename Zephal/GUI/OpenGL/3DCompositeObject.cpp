#include "Zephal/GUI/OpenGL/3DCompositeObject.h"

namespace Zephal
{
namespace GUI
{
namespace OpenGL
{

C3DCompositeObject::C3DCompositeObject() {}

C3DCompositeObject::~C3DCompositeObject() {}

void C3DCompositeObject::DrawObject() {}

} // namespace OpenGL
} // namespace GUI
} // namespace Zephal
