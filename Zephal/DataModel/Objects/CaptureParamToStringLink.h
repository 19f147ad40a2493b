#pragma once
// CCaptureParamToStringLink: shows a parameter as text. Every push formats the source's value
// with the link's own converter (by default "%.1f", no unit prefixes, template
// "{text_value} {unit}": the source record's own text of the value, a blank and the unit) and
// writes it into the destination string. The converter keeps a copy of the source's record
// taken when the source was bound; any change of the converter rewrites the destination at
// once (unless the link triggers on modification only), also while the link is disabled or
// paused.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureParamLink.h"
#include "Zephal/DataModel/Objects/CaptureStringLink.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

typedef TBaseCaptureObjectLink<TIConstCaptureParamObject, TICaptureStringObject>
    TCaptureParamToStringLinkBase;

class CCaptureParamToStringLink : public TCaptureParamToStringLinkBase
{
public:
    // Either may be null; the new link is disabled.
    CCaptureParamToStringLink(TIConstCaptureParamObject* source,
                              TICaptureStringObject* destination);
    ~CCaptureParamToStringLink() override;

    void Update() override;

    // The converter; its owner changes format, template, unit prefixes and significant digits
    // through its own setters.
    CParamDataToText& GetValueToText() { return m_ValueToText; }

protected:
    // Takes the new source's record into the converter (a fresh real record without source).
    void OnSourceChanged() override;

private:
    CParamDataToText m_ValueToText;
    Core::TCommand<CCaptureParamToStringLink> m_RefreshListener;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
