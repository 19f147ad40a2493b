#pragma once
// Value objects computed by a formula of the formula language from other value objects: a
// parameter (FORMULA_PARAM), a curve (FORMULA_CURVE) or a surface (FORMULA_SURFACE).
//
// The object owns the parametrized formula and exposes the formula's function object as its
// value, read-only. Each free name of the formula may be bound to a value object of the model:
// a plain identifier to a parameter, a one-argument call to a curve, a two-argument call to a
// surface. For every binding a handler listens to the bound object, pushes each of its values
// into the formula (firing this object's value-changed event when the formula uses the name)
// and passes its edit gestures on.
//
// Gestures: the object is inside an edit gesture while at least one of its handlers is, so
// overlapping gestures of several bound objects give one begin and one end, and IsCaptured
// answers whether any handler is inside a gesture. Each handler counts its own gesture once: an
// end without a begin is ignored, an object already inside a gesture when it is bound joins at
// once, and a handler removed while inside a gesture (rebinding, Disconnect, destruction) ends
// its share, so the object's gesture is never left open.
//
// Bound objects are not owned and must stay alive while bound. No lock: handlers run on the
// thread that notifies the bound objects, and this object's events fire there.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include <map>
#include <memory>
#include <string>

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
#include "Zephal/DataModel/Objects/ConstantToCaptureParamAdapter.h"
#include "Zephal/Math/ParametrizedFunction.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

template <class I, class Base, class Wrapper>
class TParametrizedCaptureObject : public Base, public virtual Wrapper
{
public:
    typedef Math::TIParametrizedFunction<I> FormulaType;
    typedef TIConstCaptureObject<float, IConstParamInfo> ParamType;
    typedef TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo> CurveType;
    typedef TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo> SurfaceType;

    // Takes the formula (may be null: the object then shows its base's default value and binds
    // nothing). The creator fills the description record afterwards.
    explicit TParametrizedCaptureObject(FormulaType* formula)
        : Base(formula != nullptr ? formula->GetFunction() : nullptr, 0), m_Formula(formula),
          m_CaptureCount(0)
    {
    }
    TParametrizedCaptureObject(const TParametrizedCaptureObject&) = delete;
    TParametrizedCaptureObject& operator=(const TParametrizedCaptureObject&) = delete;

    // Unbinds, then deletes the formula (and the function it exposed).
    ~TParametrizedCaptureObject() override
    {
        Disconnect();
        delete m_Formula;
    }

    // Unbinds every name. The formula keeps the values pushed last; the object may be bound
    // again.
    void Disconnect() override
    {
        Unbind(m_Parameters);
        Unbind(m_Curves);
        Unbind(m_Surfaces);
    }

    // Binds name to the object (replacing any object bound under that name as the same kind)
    // and pushes its current value into the formula. False, binding nothing, for a null name or
    // an object without a formula.
    bool ConnectParameter(const char* name, ParamType& object)
    {
        return Bind(m_Parameters, name, object);
    }
    bool ConnectCurve(const char* name, CurveType& object) { return Bind(m_Curves, name, object); }
    bool ConnectSurface(const char* name, SurfaceType& object)
    {
        return Bind(m_Surfaces, name, object);
    }

    // Number of bound objects inside an edit gesture.
    int GetCaptureCount() const { return m_CaptureCount; }
    // Number of names bound, of all kinds.
    int GetBindingsCount() const
    {
        return static_cast<int>(m_Parameters.size() + m_Curves.size() + m_Surfaces.size());
    }
    FormulaType* GetFormula() const { return m_Formula; }

    // The listener of one bound name.
    template <class V> class THandler
    {
    public:
        THandler(TParametrizedCaptureObject& owner, const char* name, V& object)
            : m_Owner(owner), m_Name(name), m_Object(&object), m_Captured(false),
              m_BeginListener(this, &THandler::OnBeginCapture),
              m_EndListener(this, &THandler::OnEndCapture),
              m_ValueListener(this, &THandler::OnValueChanged)
        {
            m_Object->GetBeginCaptureEvent().AddListener(&m_BeginListener);
            m_Object->GetEndCaptureEvent().AddListener(&m_EndListener);
            m_Object->GetValueChangedEvent().AddListener(&m_ValueListener);
        }
        THandler(const THandler&) = delete;
        THandler& operator=(const THandler&) = delete;

        // Stops listening; a gesture still open ends its share of the owner's gesture.
        ~THandler()
        {
            m_Object->GetBeginCaptureEvent().RemoveListener(&m_BeginListener);
            m_Object->GetEndCaptureEvent().RemoveListener(&m_EndListener);
            m_Object->GetValueChangedEvent().RemoveListener(&m_ValueListener);
            OnEndCapture();
        }

        void OnBeginCapture()
        {
            if (m_Captured)
                return;
            m_Captured = true;
            m_Owner.AddCapture(1);
        }

        void OnEndCapture()
        {
            if (!m_Captured)
                return;
            m_Captured = false;
            m_Owner.AddCapture(-1);
        }

        void OnValueChanged()
        {
            if (m_Owner.Push(m_Name.GetString(), m_Object->GetValue()))
                m_Owner.NotifyValueChanged();
        }

        V& GetObject() const { return *m_Object; }
        bool IsCaptured() const { return m_Captured; }

    private:
        TParametrizedCaptureObject& m_Owner;
        Core::CCharString m_Name;
        V* m_Object;
        bool m_Captured;
        Core::TCommand<THandler> m_BeginListener;
        Core::TCommand<THandler> m_EndListener;
        Core::TCommand<THandler> m_ValueListener;
    };

private:
    template <class V> using TTable = std::map<std::string, std::unique_ptr<THandler<V>>>;

    template <class V> bool Bind(TTable<V>& table, const char* name, V& object)
    {
        if (name == nullptr || m_Formula == nullptr)
            return false;
        const std::string key(name);
        auto found = table.find(key);
        if (found != table.end())
        {
            // Taken out of the table first: ending its gesture may notify listeners.
            std::unique_ptr<THandler<V>> old(std::move(found->second));
            table.erase(found);
        }
        std::unique_ptr<THandler<V>> handler(new THandler<V>(*this, name, object));
        THandler<V>* raw = handler.get();
        table[key] = std::move(handler);
        if (object.IsCaptured())
        {
            raw->OnBeginCapture();
            // A listener of the begin event may have unbound the name again.
            auto again = table.find(key);
            if (again == table.end() || again->second.get() != raw)
                return true;
        }
        raw->OnValueChanged();
        return true;
    }

    template <class V> void Unbind(TTable<V>& table)
    {
        TTable<V> handlers;
        handlers.swap(table);
        handlers.clear();
    }

    void AddCapture(int delta)
    {
        const int before = m_CaptureCount;
        m_CaptureCount += delta;
        if (before == 0 && m_CaptureCount > 0)
            this->SetCaptured(true);
        else if (before > 0 && m_CaptureCount == 0)
            this->SetCaptured(false);
    }

    bool Push(const char* name, float value)
    {
        return m_Formula->SetConstantParameter(name, value);
    }
    bool Push(const char* name, const Math::IFunction& value)
    {
        return m_Formula->SetFunctionParameter(name, value);
    }
    bool Push(const char* name, const Math::IBinaryFunction& value)
    {
        return m_Formula->SetBinaryFunctionParameter(name, value);
    }

    FormulaType* m_Formula;
    TTable<ParamType> m_Parameters;
    TTable<CurveType> m_Curves;
    TTable<SurfaceType> m_Surfaces;
    int m_CaptureCount;
};

// The formula parameter, curve and surface of skins.
typedef TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter,
                                   TIConstCaptureObjectWrapper<float, IConstParamInfo>>
    CFormulaCaptureParam;
typedef TParametrizedCaptureObject<
    Math::IFunction, CConstCaptureCurve,
    TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>
    CFormulaCaptureCurve;
typedef TParametrizedCaptureObject<
    Math::IBinaryFunction, CConstCaptureSurface,
    TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>>
    CFormulaCaptureSurface;

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
