/*
 * Keeps one process-wide dialog factory, and lets each opener replace its last dialog with a newly
 * created one.
 */
#include "Zephal/DataModel/GUIWidgets/FineEditDialog.h"

#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

namespace
{
ParamFineEditDialogFactory& Factory()
{
    // Built on the first call, so even a static initialiser elsewhere finds it constructed.
    static ParamFineEditDialogFactory factory;
    return factory;
}
} // namespace

void SetParamFineEditDialogFactory(ParamFineEditDialogFactory factory)
{
    Factory() = std::move(factory);
}

IFineEditDialog* CreateParamFineEditDialog(Controls::IParamControl& control)
{
    ParamFineEditDialogFactory& factory = Factory();
    return factory ? factory(control) : nullptr;
}

CFineEditOpener::~CFineEditOpener()
{
    delete m_Dialog;
    m_Dialog = nullptr;
}

void CFineEditOpener::Open(GUI::CLightWidget& widget, const Core::C2DPoint& screenPoint,
                           const std::function<IFineEditDialog*()>& create)
{
    GUI::NativeWindowHandle parent = widget.GetParentSystemWindow();
    IFineEditDialog* old = m_Dialog;
    // Cleared before the delete, so GetDialog answers null, not a half-destroyed dialog, if the
    // destructor or create calls back.
    m_Dialog = nullptr;
    delete old;
    m_Dialog = create ? create() : nullptr;
    if (m_Dialog != nullptr)
        m_Dialog->Open(parent, screenPoint);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
