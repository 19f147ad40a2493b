// The 3D view elements: VIEW_3D (an OpenGL viewer whose scene root collects the 3D objects
// nested in it) and the 3D objects XY_CURVES_3D, COLOR_SURFACE_3D and GRID_3D.
//
// VIEW_3D opens a text style scope, refuses to sit inside another 3D view, pushes its scene
// root on the 3D object stack, sets the ratios and the initial (reset) transform, and with a
// non-empty "id" offers the ratios, the rotation, the translation and the OpenGL texts to the
// model; its edit capture then counts as an edit gesture of the skin, and with
// "persistent_viewpoint" "true" the six transform values are saved with the skin's state. The
// viewer is placed as a native widget.
//
// A 3D object element needs a current 3D parent (the top of the 3D stack, else the state's
// 3D root for collection items); its object joins that parent, which owns it, and is pushed so
// that nested 3D objects become its children. An object that a collection item adds to the
// state's 3D root (a parent outside the item) is bound to the item's model: the item's unload
// takes it out of that parent and deletes it (with its children), so it never outlives the
// item. It goes as a delete command, after the item's unload commands: those let the bindings
// of the object and of its children go, and still reach the object.
//
// A VIEW_3D refused inside another one pushes copies of the current 3D parent, host and cell,
// so that its end handler leaves the enclosing view's entries in place.
//
// Budget: each 3D object takes the 3D samples it draws (its GetDrawCost once its attributes
// are read) from the build's budget, as widgets do: past the limit the build stops with one
// error and the object draws nothing. The object holds what it took and follows its size from
// then on (a positions count the model writes, a surface whose axes change): it gives back
// what it no longer draws and when it goes (with its item, or at unload), and a growth past
// what is left is held there, said once per load in an alert ("A 3D object grown to ...").
//
// Bounds: the positions count of XY_CURVES_3D, from the attribute or written through the
// model, is held to 0..1,024 so that a skin cannot make one paint walk the curves without end.
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/DataModel/GUIWidgets/3DColorSurface.h"
#include "Zephal/DataModel/GUIWidgets/3DGrid.h"
#include "Zephal/DataModel/GUIWidgets/3DXYZCurves.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/DataModel/Objects/StringInfo.h"
#include "Zephal/GUI/OpenGL/3DCompositeObject.h"
#include "Zephal/GUI/OpenGL/3DObjectBase.h"
#include "Zephal/GUI/OpenGL/GUI3DObjectViewer.h"
#include "Zephal/Graphics/ColorAttribute.h"
#include "Zephal/SkinEngine/PropertyParams.h"

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;
using DataModel::Objects::CEnumToText;
using DataModel::Objects::IConstParamInfo;
using GUI::OpenGL::COpenGLWidget;
using GUI::OpenGL::I3DObject;
namespace W = DataModel::GUIWidgets;

namespace
{

const float kMaxPositionsRange = 2147483648.0f; // 2^31, the published upper bound
const int kMax3DPositions = 1024;

// An item's delete command: the item's object leaves the parent outside the item and goes.
class CDelete3DObjectCommand : public Core::ICommand
{
public:
    CDelete3DObjectCommand(GUI::OpenGL::C3DObjectBase* parent, I3DObject* object)
        : m_Parent(parent), m_Object(object)
    {
    }
    void Execute() override
    {
        if (m_Parent != nullptr)
        {
            m_Parent->DeleteChild(m_Object);
            m_Parent = nullptr;
        }
    }

private:
    GUI::OpenGL::C3DObjectBase* m_Parent; // a node of the enclosing view
    I3DObject* m_Object;                  // owned by m_Parent until the command runs
};

// The build's 3D samples as the objects see them (one per object; the budget is shared).
class C3DSampleBudget : public GUI::OpenGL::I3DDrawBudget
{
public:
    explicit C3DSampleBudget(std::shared_ptr<CBuildBudget> budget) : m_Budget(std::move(budget)) {}
    int64_t Take(int64_t wanted) override
    {
        return m_Budget->Take(CBuildBudget::k3DSamples, wanted);
    }
    void GiveBack(int64_t amount) override { m_Budget->Release(CBuildBudget::k3DSamples, amount); }
    void ReportHeld(int64_t wanted, int64_t held) override
    {
        if (!m_Budget->TakeHeldReport())
            return;
        Core::CCharString text;
        text.Format(
            "A 3D object grown to %lld samples draws %lld of them (3D samples exceeds %lld)",
            static_cast<long long>(wanted), static_cast<long long>(held),
            static_cast<long long>(m_Budget->GetLimit(CBuildBudget::k3DSamples)));
        CoreUtilities::CMemMessageLog log;
        log.AddMessage(Core::IMessageLog::kError, text.GetString(), 0);
        CSkinParser::ShowReport(log, nullptr, true, true);
    }

private:
    std::shared_ptr<CBuildBudget> m_Budget;
};

int Bound3DPositions(int count)
{
    return count < 0 ? 0 : (count > kMax3DPositions ? kMax3DPositions : count);
}

// A float property of an object; changed, begin and end events may be null.
template <class Object>
bool ExposeFloat(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
                 const char* property, Object& object, float (Object::*getter)() const,
                 void (Object::*setter)(float), float min, float max, Core::IEventProvider* changed,
                 Core::IEventProvider* begin, Core::IEventProvider* end)
{
    return handler.ExposeDerived(
        attributes, property, nullptr, IConstParamInfo::kReal, min, max,
        []() -> DataModel::Objects::IParamValueToText* { return nullptr; }, (object.*getter)(),
        [&]
        {
            return new TPropertyParam<Object, float>(&object, getter, setter, nullptr, nullptr,
                                                     ObjectEvent(changed), ObjectEvent(begin),
                                                     ObjectEvent(end));
        },
        &CSkinUIElementsHandler::AddDerivedParam);
}

// An int property of an object (Value int, or an enumeration written as an int).
template <class Object, class Value>
bool ExposeInt(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
               const char* property, Object& object, Value (Object::*getter)() const,
               void (Object::*setter)(Value), float min, float max, const char* texts,
               int firstTextValue)
{
    return handler.ExposeDerived(
        attributes, property, nullptr, IConstParamInfo::kInteger, min, max,
        [=]() -> DataModel::Objects::IParamValueToText*
        { return texts != nullptr ? new CEnumToText(texts, firstTextValue) : nullptr; },
        static_cast<float>((object.*getter)()),
        [&]
        {
            return new TEnumPropertyParam<Object, Value>(&object, getter, setter, nullptr, nullptr,
                                                         nullptr, nullptr, nullptr);
        },
        &CSkinUIElementsHandler::AddDerivedParam);
}

typedef DataModel::TConstCaptureValueWrapper<
    GUI::OpenGL::CGUI3DObjectViewer, DataModel::Objects::IConstStringInfo,
    DataModel::Objects::CStringInfo, const char*, Core::CEventProvider>
    COpenGLTextWrapper;

// A read-only OpenGL text of the view, offered when the skin uses its name at all.
bool ExposeOpenGLText(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
                      const char* property, GUI::OpenGL::CGUI3DObjectViewer& widget,
                      const char* (GUI::COpenGLWidgetBase::*getter)() const)
{
    const char* id = attributes.GetValue("id");
    Core::CCharString name(id != nullptr ? id : "");
    name.Append(".");
    name.Append(property);
    if (!handler.GetModelFactory().GetExposure().IsUsed(name.GetString()))
    {
        return true;
    }
    COpenGLTextWrapper* wrapper =
        new COpenGLTextWrapper(&widget, getter, nullptr, nullptr, nullptr);
    wrapper->GetInfo().CopyFrom(DataModel::Objects::CStringInfo(name.GetString(), nullptr, ""));
    const int kNameInfoDefault = ISkinModelExposure::kUsed | ISkinModelExposure::kInfoUsed |
                                 ISkinModelExposure::kDefaultUsed;
    return handler.GetSkinData().GetModel().AddConstString(name.GetString(), wrapper,
                                                           kNameInfoDefault, 1);
}

} // namespace

bool CSkinUIElementsHandler::BuildView3D(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    if (GetCurrent3DObject() != nullptr)
    {
        AddMessage(Core::IMessageLog::kError, "Cannot instantiate a 3D viewer within another");
        // The end handler still runs and pops a 3D object, a widget and a cell: give it copies
        // of the current tops so the enclosing view keeps its own.
        Push3DObject(GetCurrent3DObject());
        PushWidget(GetCurrentHost());
        PushCell(GetCurrentCell());
        return false;
    }
    GUI::OpenGL::C3DCompositeObject* root = new GUI::OpenGL::C3DCompositeObject();
    GUI::OpenGL::CGUI3DObjectViewer* viewer = new GUI::OpenGL::CGUI3DObjectViewer(root);
    Push3DObject(root);

    viewer->SetXRatio(Containers::GetFloatAttribute(attributes, "x_ratio", 1.0f));
    viewer->SetYRatio(Containers::GetFloatAttribute(attributes, "y_ratio", 1.0f));
    viewer->SetZRatio(Containers::GetFloatAttribute(attributes, "z_ratio", 1.0f));
    viewer->SetDefaultTranslationX(Containers::GetFloatAttribute(attributes, "transform.tx", 0.0f));
    viewer->SetDefaultTranslationY(Containers::GetFloatAttribute(attributes, "transform.ty", 0.0f));
    viewer->SetDefaultTranslationZ(
        Containers::GetFloatAttribute(attributes, "transform.tz", -2.0f));
    viewer->SetDefaultRotationX(Containers::GetFloatAttribute(attributes, "transform.rx", 0.0f));
    viewer->SetDefaultRotationY(Containers::GetFloatAttribute(attributes, "transform.ry", 0.0f));
    viewer->SetDefaultRotationZ(Containers::GetFloatAttribute(attributes, "transform.rz", 0.0f));
    viewer->ResetView();

    const char* id = attributes.GetValue("id");
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    const Core::C2DSize size(width != -1 ? width : 0, height != -1 ? height : 0);
    viewer->SetSize(size);
    const bool persistent =
        Containers::IsAttributeEqual(attributes, "persistent_viewpoint", "true");

    bool exposed = true;
    if (id != nullptr && id[0] != '\0')
    {
        static const struct
        {
            const char* property;
            float (COpenGLWidget::*getter)() const;
            void (COpenGLWidget::*setter)(float);
        } kRatios[] = {
            {"x_ratio", &COpenGLWidget::GetXRatio, &COpenGLWidget::SetXRatio},
            {"y_ratio", &COpenGLWidget::GetYRatio, &COpenGLWidget::SetYRatio},
            {"z_ratio", &COpenGLWidget::GetZRatio, &COpenGLWidget::SetZRatio},
        };
        for (const auto& ratio : kRatios)
        {
            exposed =
                ExposeFloat<COpenGLWidget>(*this, attributes, ratio.property, *viewer, ratio.getter,
                                           ratio.setter, 0.0f, 1.0f, nullptr, nullptr, nullptr) &&
                exposed;
        }

        Core::ICapture& capture = viewer->GetEditCapture();
        m_SkinData->AddCaptureSource(&capture);
        const struct
        {
            const char* property;
            float (COpenGLWidget::*getter)() const;
            void (COpenGLWidget::*setter)(float);
            Core::IEventProvider* changed;
            float min;
            float max;
        } kTransform[] = {
            {"transform.rx", &COpenGLWidget::GetRotationX, &COpenGLWidget::SetRotationX,
             &viewer->GetRotationXChangedEvent(), -180.0f, 180.0f},
            {"transform.ry", &COpenGLWidget::GetRotationY, &COpenGLWidget::SetRotationY,
             &viewer->GetRotationYChangedEvent(), -180.0f, 180.0f},
            {"transform.rz", &COpenGLWidget::GetRotationZ, &COpenGLWidget::SetRotationZ,
             &viewer->GetRotationZChangedEvent(), -180.0f, 180.0f},
            {"transform.tx", &COpenGLWidget::GetTranslationX, &COpenGLWidget::SetTranslationX,
             &viewer->GetTranslationXChangedEvent(), -10.0f, 10.0f},
            {"transform.ty", &COpenGLWidget::GetTranslationY, &COpenGLWidget::SetTranslationY,
             &viewer->GetTranslationYChangedEvent(), -10.0f, 10.0f},
            {"transform.tz", &COpenGLWidget::GetTranslationZ, &COpenGLWidget::SetTranslationZ,
             &viewer->GetTranslationZChangedEvent(), -20.0f, 0.0f},
        };
        for (const auto& entry : kTransform)
        {
            exposed = ExposeFloat<COpenGLWidget>(*this, attributes, entry.property, *viewer,
                                                 entry.getter, entry.setter, entry.min, entry.max,
                                                 entry.changed, &capture.GetBeginCaptureEvent(),
                                                 &capture.GetEndCaptureEvent()) &&
                      exposed;
            if (persistent)
            {
                Core::CCharString name(id);
                name.Append(".");
                name.Append(entry.property);
                m_ModelFactory.AddPersistentId(name.GetString());
            }
        }

        exposed = ExposeOpenGLText(*this, attributes, "vendor", *viewer,
                                   &GUI::COpenGLWidgetBase::GetVendor) &&
                  exposed;
        exposed = ExposeOpenGLText(*this, attributes, "renderer", *viewer,
                                   &GUI::COpenGLWidgetBase::GetRenderer) &&
                  exposed;
        exposed = ExposeOpenGLText(*this, attributes, "version", *viewer,
                                   &GUI::COpenGLWidgetBase::GetVersion) &&
                  exposed;
    }

    const bool options = ApplyWidgetOptions(*viewer, attributes);
    const bool placed =
        PlaceNativeWidget(viewer, attributes, size, width == -1, height == -1, true);
    return exposed && options && placed;
}

bool CSkinUIElementsHandler::Read3DObjectOptions(I3DObject& object,
                                                 const IConstNamedAttributes& attributes)
{
    object.SetOpacity(Containers::GetFloatAttribute(attributes, "opacity", 1.0f));
    object.SetVisible(!Containers::IsAttributeEqual(attributes, "visible", "false"));
    object.SetPosition(
        VMath::Vector3<float>(Containers::GetFloatAttribute(attributes, "x_position", 0.0f),
                              Containers::GetFloatAttribute(attributes, "y_position", 0.0f),
                              Containers::GetFloatAttribute(attributes, "z_position", 0.0f)));

    const char* id = attributes.GetValue("id");
    if (id == nullptr || id[0] == '\0')
    {
        return true;
    }
    const bool opacity =
        ExposeFloat<I3DObject>(*this, attributes, "opacity", object, &I3DObject::GetOpacity,
                               &I3DObject::SetOpacity, 0.0f, 1.0f, nullptr, nullptr, nullptr);
    bool visible = true;
    Core::CCharString name;
    int mask = 0;
    if (GetDerivedName(attributes, nullptr, "visible", name, mask))
    {
        TPropertyParam<I3DObject, bool>* param = new TPropertyParam<I3DObject, bool>(
            &object, &I3DObject::IsVisible, &I3DObject::SetVisible, nullptr, nullptr, nullptr,
            nullptr, nullptr);
        FillDerivedInfo(param->GetInfo(), name.GetString(), IConstParamInfo::kBoolean, 0.0f, 1.0f,
                        new CEnumToText("false;true", 0), object.IsVisible() ? 1.0f : 0.0f);
        visible = AddDerivedParam(name.GetString(), mask, param);
    }
    return opacity && visible;
}

bool CSkinUIElementsHandler::Add3DObject(I3DObject* object)
{
    I3DObject* parent = GetCurrent3DObject();
    if (parent == nullptr)
    {
        delete object;
        return false;
    }
    parent->AddChild(object);
    if (parent == m_State.m_Root3DObject)
    {
        if (auto* base = dynamic_cast<GUI::OpenGL::C3DObjectBase*>(parent))
        {
            m_SkinData->AddDeleteCommand(new CDelete3DObjectCommand(base, object));
        }
    }
    Push3DObject(object);
    return true;
}

bool CSkinUIElementsHandler::Charge3DObject(GUI::OpenGL::C3DObjectBase& object, bool holdDefault)
{
    if (m_Parser == nullptr)
    {
        return true;
    }
    const int64_t cost = object.GetDrawCost();
    if (holdDefault)
    {
        auto budget = std::make_shared<C3DSampleBudget>(m_Parser->GetBudget());
        const int64_t granted = budget->Take(cost);
        object.SetDrawBudget(budget, granted);
        if (granted < cost && m_Log != nullptr)
        {
            Core::CCharString message;
            message.Format(
                "%s: its default %lld samples are drawn as %lld (3D samples exceeds "
                "%lld); x_positions_count and y_positions_count choose its size",
                m_Parser->GetCurrentElementName(), static_cast<long long>(cost),
                static_cast<long long>(granted),
                static_cast<long long>(m_Parser->GetBudget()->GetLimit(CBuildBudget::k3DSamples)));
            m_Log->AddMessage(Core::IMessageLog::kWarning, message.GetString(), 0);
        }
        return true;
    }
    if (!m_Parser->Spend3DSamples(cost))
    {
        object.SetDrawBudget(nullptr, 0);
        return false;
    }
    object.SetDrawBudget(std::make_shared<C3DSampleBudget>(m_Parser->GetBudget()), cost);
    return true;
}

bool CSkinUIElementsHandler::BuildXYCurves3D(const IConstNamedAttributes& attributes)
{
    if (GetCurrent3DObject() == nullptr)
    {
        AddMessage(Core::IMessageLog::kError, "Cannot create 3D Object outside of a 3D Viewer");
        return false;
    }
    ISkinModel& model = m_SkinData->GetModel();
    W::C3DXYZCurves* curves =
        new W::C3DXYZCurves(model.GetFallbackCurve(), model.GetFallbackCurve());
    Add3DObject(curves);
    const bool object = Read3DObjectOptions(*curves, attributes);
    BindCurveId(curves->GetFirstViewer(), attributes, "x_");
    BindCurveId(curves->GetSecondViewer(), attributes, "y_");
    const bool readerX = ReadCurveViewerOptions(attributes, curves->GetFirstViewer(), "x_curve.");
    const bool readerY = ReadCurveViewerOptions(attributes, curves->GetSecondViewer(), "y_curve.");
    curves->SetColor(
        Containers::GetColorAttribute(attributes, "color", UnpackColor(GetCurrentTextColor())));
    curves->SetSamplesCount(
        Bound3DPositions(Containers::GetIntAttribute(attributes, "positions_count", 1024)));
    const bool positions =
        ExposeInt(*this, attributes, "positions_count", *curves, &W::C3DXYZCurves::GetSamplesCount,
                  &W::C3DXYZCurves::HoldSamplesCount, 0.0f, kMaxPositionsRange, nullptr, 0);
    const bool charged = Charge3DObject(*curves);
    return object && readerX && readerY && positions && charged;
}

bool CSkinUIElementsHandler::BuildColorSurface3D(const IConstNamedAttributes& attributes)
{
    if (GetCurrent3DObject() == nullptr)
    {
        AddMessage(Core::IMessageLog::kError, "Cannot create 3D Object outside of a 3D Viewer");
        return false;
    }
    W::C3DColorSurface* surface =
        new W::C3DColorSurface(m_SkinData->GetModel().GetFallbackSurface());
    Add3DObject(surface);
    const bool object = Read3DObjectOptions(*surface, attributes);
    BindSurfaceId(surface->GetViewer(), attributes);
    const bool reader = ReadSurfaceViewerOptions(attributes, surface->GetViewer(), nullptr);
    surface->SetLowColor(
        Containers::GetColorAttribute(attributes, "low_color", Graphics::CColor(0, 0, 0)));
    surface->SetHighColor(
        Containers::GetColorAttribute(attributes, "high_color", Graphics::CColor(255, 255, 255)));
    surface->SetDrawStyle(static_cast<W::E3DDrawStyle>(ReadDrawStyle(attributes, nullptr)));
    const bool style =
        ExposeInt(*this, attributes, "draw_style", *surface, &W::C3DColorSurface::GetDrawStyle,
                  &W::C3DColorSurface::SetDrawStyle, 1.0f, 2.0f, "wireframe;solid", 1);
    // A surface left at its viewer's default sampling is held, not refused (see Charge3DObject).
    const bool sized = attributes.GetValue("x_positions_count") != nullptr ||
                       attributes.GetValue("y_positions_count") != nullptr;
    const bool charged = Charge3DObject(*surface, !sized);
    return object && reader && style && charged;
}

bool CSkinUIElementsHandler::BuildGrid3D(const IConstNamedAttributes& attributes)
{
    if (GetCurrent3DObject() == nullptr)
    {
        AddMessage(Core::IMessageLog::kError, "Cannot create 3D Object outside of a 3D Viewer");
        return false;
    }
    ISkinModel& model = m_SkinData->GetModel();
    const IConstParamInfo& fallback = model.GetFallbackParam().GetInfo();
    W::C3DGrid* grid = new W::C3DGrid(fallback, fallback, fallback);
    Add3DObject(grid);
    bool ok = Read3DObjectOptions(*grid, attributes);
    const struct
    {
        const char* prefix;
        DataModel::Controls::CParamViewerConfig* config;
    } kAxes[] = {
        {"x_", &grid->GetXConfig()}, {"y_", &grid->GetYConfig()}, {"z_", &grid->GetZConfig()}};
    for (const auto& axis : kAxes)
    {
        ok = ReadParamViewerOptions(attributes, *axis.config, axis.prefix) && ok;
        BindParamInfoId(*axis.config, attributes, axis.prefix);
    }
    return Charge3DObject(*grid) && ok;
}

void CSkinUIElementsHandler::Register3DElements(CSkinParser& parser)
{
    RegisterElementStartMember(parser, "VIEW_3D", this, &CSkinUIElementsHandler::BuildView3D);
    RegisterElementEndMember(parser, "VIEW_3D", this, &CSkinUIElementsHandler::EndView3D);
    static const struct
    {
        const char* element;
        StartMember member;
    } kObjects[] = {
        {"XY_CURVES_3D", &CSkinUIElementsHandler::BuildXYCurves3D},
        {"COLOR_SURFACE_3D", &CSkinUIElementsHandler::BuildColorSurface3D},
        {"GRID_3D", &CSkinUIElementsHandler::BuildGrid3D},
    };
    for (const auto& entry : kObjects)
    {
        RegisterElementStartMember(parser, entry.element, this, entry.member);
        RegisterElementEndMember(parser, entry.element, this, &CSkinUIElementsHandler::End3DObject);
    }
}

} // namespace SkinEngine
} // namespace Zephal
