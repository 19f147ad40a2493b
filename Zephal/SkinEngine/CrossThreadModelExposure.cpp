#include "Zephal/SkinEngine/CrossThreadModelExposure.h"

#include "Zephal/DataModel/CaptureValueMTProxy.h"
#include "Zephal/DataModel/ObjectMTProxy.h"
#include "Zephal/DataModel/Objects/ParamFloatValueHolder.h"
#include "Zephal/DataModel/Objects/StringValueHolder.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/PluginSkinModelLoading.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

namespace
{

using DataModel::Objects::CParamFloatValueHolder;
using DataModel::Objects::CStringValueHolder;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;
using DataModel::Objects::IConstSurfaceInfo;

typedef DataModel::TObjectMTProxy<TICaptureSurface, TIConstCaptureSurface, IConstSurfaceInfo,
                                  Math::IBinaryFunction>
    CSurfaceMTProxy;
typedef DataModel::TConstObjectMTProxy<TIConstCaptureSurface, IConstSurfaceInfo,
                                       Math::IBinaryFunction>
    CConstSurfaceMTProxy;
typedef DataModel::TObjectMTProxy<TICaptureCurve, TIConstCaptureCurve, IConstCurveInfo,
                                  Math::IFunction>
    CCurveMTProxy;
typedef DataModel::TConstObjectMTProxy<TIConstCaptureCurve, IConstCurveInfo, Math::IFunction>
    CConstCurveMTProxy;
typedef DataModel::TCaptureValueMTProxy<TICaptureParam, TIConstCaptureParam, IConstParamInfo, float,
                                        CParamFloatValueHolder>
    CParamMTProxy;
typedef DataModel::TConstCaptureValueMTProxy<TIConstCaptureParam, IConstParamInfo, float,
                                             CParamFloatValueHolder>
    CConstParamMTProxy;
typedef DataModel::TCaptureValueMTProxy<TICaptureString, TIConstCaptureString, IConstStringInfo,
                                        const char*, CStringValueHolder>
    CStringMTProxy;
typedef DataModel::TConstCaptureValueMTProxy<TIConstCaptureString, IConstStringInfo, const char*,
                                             CStringValueHolder>
    CConstStringMTProxy;

// The kinds in the order they are tested.
enum EKind
{
    kSurface,
    kConstSurface,
    kCurve,
    kConstCurve,
    kParam,
    kConstParam,
    kString,
    kConstString
};

// One exposed object of the source as seen on the source's thread: the name it gets in the
// target, its kind and the face of that kind (an object of the source's thread, touched only
// by the proxy's attach, which runs there).
struct SExposedEntry
{
    std::string name;
    std::string sourceId; // the identifier in the source
    EKind kind;
    void* face;
};

template <class I> I* FaceOf(Runtime::IDynamicObject& object)
{
    return Runtime::GetObjectAs<I>(object, TDynamicObjectKind<I>::GetInterfaceId());
}

// Source's thread: the kind and face of an object; false when it has none of the kinds.
bool FindKind(Runtime::IDynamicObject& object, EKind& kind, void*& face)
{
    struct SProbe
    {
        EKind kind;
        void* (*find)(Runtime::IDynamicObject&);
    };
    static const SProbe probes[] = {
        {kSurface, [](Runtime::IDynamicObject& o) -> void* { return FaceOf<TICaptureSurface>(o); }},
        {kConstSurface,
         [](Runtime::IDynamicObject& o) -> void* { return FaceOf<TIConstCaptureSurface>(o); }},
        {kCurve, [](Runtime::IDynamicObject& o) -> void* { return FaceOf<TICaptureCurve>(o); }},
        {kConstCurve,
         [](Runtime::IDynamicObject& o) -> void* { return FaceOf<TIConstCaptureCurve>(o); }},
        {kParam, [](Runtime::IDynamicObject& o) -> void* { return FaceOf<TICaptureParam>(o); }},
        {kConstParam,
         [](Runtime::IDynamicObject& o) -> void* { return FaceOf<TIConstCaptureParam>(o); }},
        {kString, [](Runtime::IDynamicObject& o) -> void* { return FaceOf<TICaptureString>(o); }},
        {kConstString,
         [](Runtime::IDynamicObject& o) -> void* { return FaceOf<TIConstCaptureString>(o); }},
    };
    for (const SProbe& probe : probes)
    {
        if (void* found = probe.find(object))
        {
            kind = probe.kind;
            face = found;
            return true;
        }
    }
    return false;
}

// Source's thread: the exposed objects in the dictionary's order, with their target names.
void TakeSnapshot(ISkinModel& source, std::vector<SExposedEntry>& entries)
{
    const char* sourceName = source.GetName();
    const size_t prefix =
        sourceName != nullptr && *sourceName != '\0' ? std::string(sourceName).size() + 1 : 0;
    ForEachExposedObject(
        source,
        [&entries, prefix](const std::string& name, Runtime::IDynamicObject& object)
        {
            SExposedEntry entry{name, name.substr(prefix), kSurface, nullptr};
            if (FindKind(object, entry.kind, entry.face))
                entries.push_back(entry);
        });
}

// Source's thread, when the source model removes an exposed object (its collection item
// goes): the object's proxy follows the source model's fallback object of its kind.
template <class Proxy, class Fallback> class TProxyLink : public virtual Core::IDisconnect
{
public:
    TProxyLink(Proxy& proxy, Fallback& fallback) : m_Proxy(&proxy), m_Fallback(&fallback) {}
    void Disconnect() override { m_Proxy->FollowSource(m_Fallback); }

private:
    Proxy* m_Proxy;       // not owned
    Fallback* m_Fallback; // not owned
};

// The links of one exposure, owned by the target (added after its proxies, so it goes before
// them): recorded with the source model under each exposed object's identifier, on the source's
// thread, and forgotten there when the target's objects go.
class CExposureLinks : public virtual Core::IDestroy
{
public:
    CExposureLinks(ISkinModel& source, const ISkinModel& target)
        : m_Source(&source), m_Target(&target)
    {
    }
    ~CExposureLinks() override
    {
        auto forget = [this] { m_Source->ForgetObjectLinks(m_Target); };
        if (!DataModel::Detail::InvokeAndWait(m_Source->GetThreadInvoker(), forget))
            forget();
    }
    template <class Proxy, class Fallback>
    void Add(const std::string& sourceId, Proxy* proxy, Fallback& fallback)
    {
        m_Links.emplace_back(sourceId, std::unique_ptr<Core::IDisconnect>(
                                           new TProxyLink<Proxy, Fallback>(*proxy, fallback)));
    }
    // Source's thread.
    void Record()
    {
        for (const auto& link : m_Links)
            m_Source->AddObjectLink(link.first.c_str(), link.second.get(), m_Target);
    }
    bool IsEmpty() const { return m_Links.empty(); }

private:
    ISkinModel* m_Source;       // not owned
    const ISkinModel* m_Target; // not owned; the owner key of the records
    std::vector<std::pair<std::string, std::unique_ptr<Core::IDisconnect>>> m_Links;
};

int ExposureOf(const ISkinModelExposure* filter, EKind kind, const char* name)
{
    if (filter == nullptr)
        return 7;
    switch (kind)
    {
    case kSurface:
    case kConstSurface:
        return filter->GetSurfaceExposure(name);
    case kCurve:
    case kConstCurve:
        return filter->GetCurveExposure(name);
    case kParam:
    case kConstParam:
        return filter->GetParamExposure(name);
    case kString:
    case kConstString:
        return filter->GetStringExposure(name);
    }
    return 0;
}

// Target's thread: makes the entry's proxy (attaching on the source's thread) and hands it to
// the target with ownership; the proxy's link to the source's fallback goes to links.
bool AddProxy(ISkinModel& target, ISkinModel& source, const SExposedEntry& entry, int exposure,
              System::IThreadInvoker* reader, System::IThreadInvoker* sourceInvoker,
              CExposureLinks& links)
{
    const char* id = entry.name.c_str();
    const std::string& sourceId = entry.sourceId;
    switch (entry.kind)
    {
    case kSurface:
    {
        CSurfaceMTProxy* proxy =
            new CSurfaceMTProxy(static_cast<TICaptureSurface*>(entry.face), reader, sourceInvoker);
        links.Add(sourceId, proxy, source.GetFallbackSurface());
        return target.AddSurface(id, proxy, exposure, 1);
    }
    case kConstSurface:
    {
        CConstSurfaceMTProxy* proxy = new CConstSurfaceMTProxy(
            static_cast<TIConstCaptureSurface*>(entry.face), reader, sourceInvoker);
        links.Add(sourceId, proxy, source.GetFallbackSurface());
        return target.AddConstSurface(id, proxy, exposure, 1);
    }
    case kCurve:
    {
        CCurveMTProxy* proxy =
            new CCurveMTProxy(static_cast<TICaptureCurve*>(entry.face), reader, sourceInvoker);
        links.Add(sourceId, proxy, source.GetFallbackCurve());
        return target.AddCurve(id, proxy, exposure, 1);
    }
    case kConstCurve:
    {
        CConstCurveMTProxy* proxy = new CConstCurveMTProxy(
            static_cast<TIConstCaptureCurve*>(entry.face), reader, sourceInvoker);
        links.Add(sourceId, proxy, source.GetFallbackCurve());
        return target.AddConstCurve(id, proxy, exposure, 1);
    }
    case kParam:
    {
        CParamMTProxy* proxy =
            new CParamMTProxy(static_cast<TICaptureParam*>(entry.face), reader, sourceInvoker);
        links.Add(sourceId, proxy, source.GetFallbackParam());
        return target.AddParam(id, proxy, exposure, 1);
    }
    case kConstParam:
    {
        CConstParamMTProxy* proxy = new CConstParamMTProxy(
            static_cast<TIConstCaptureParam*>(entry.face), reader, sourceInvoker);
        links.Add(sourceId, proxy, source.GetFallbackParam());
        return target.AddConstParam(id, proxy, exposure, 1);
    }
    case kString:
    {
        CStringMTProxy* proxy =
            new CStringMTProxy(static_cast<TICaptureString*>(entry.face), reader, sourceInvoker);
        links.Add(sourceId, proxy, source.GetFallbackString());
        return target.AddString(id, proxy, 7, 1);
    }
    case kConstString:
    {
        CConstStringMTProxy* proxy = new CConstStringMTProxy(
            static_cast<TIConstCaptureString*>(entry.face), reader, sourceInvoker);
        links.Add(sourceId, proxy, source.GetFallbackString());
        return target.AddConstString(id, proxy, 7, 1);
    }
    }
    return false;
}

} // namespace

bool ExposeModelObjectsAcrossThreads(ISkinModel& target, ISkinModel& source,
                                     const ISkinModelExposure* filter)
{
    System::IThreadInvoker* reader = target.GetThreadInvoker();
    System::IThreadInvoker* sourceInvoker = source.GetThreadInvoker();
    // The source's dictionary belongs to its thread: read it there, never from here.
    std::vector<SExposedEntry> entries;
    if (!DataModel::Detail::InvokeAndWait(sourceInvoker, [&] { TakeSnapshot(source, entries); }))
        return false;
    bool result = true;
    std::unique_ptr<CExposureLinks> links(new CExposureLinks(source, target));
    for (const SExposedEntry& entry : entries)
    {
        const int exposure = ExposureOf(filter, entry.kind, entry.name.c_str());
        if (exposure == 0)
            continue;
        result = AddProxy(target, source, entry, exposure, reader, sourceInvoker, *links) && result;
    }
    // An exposed object of a collection item can go with its item: its proxy then lets go of it
    // (the same record as a binding by identifier).
    if (!links->IsEmpty())
    {
        CExposureLinks* recorded = links.get();
        if (DataModel::Detail::InvokeAndWait(sourceInvoker, [recorded] { recorded->Record(); }))
            target.Own(links.release());
    }
    return result;
}

} // namespace SkinEngine
} // namespace Zephal
