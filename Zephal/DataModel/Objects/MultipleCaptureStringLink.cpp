/*
 * Joins the texts of the sources and writes the result to the destinations; SetSeparator runs the
 * same path again when the separator changes.
 */
#include "Zephal/DataModel/Objects/MultipleCaptureStringLink.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CMultipleCaptureStringLink::CMultipleCaptureStringLink() {}

CMultipleCaptureStringLink::~CMultipleCaptureStringLink() {}

void CMultipleCaptureStringLink::Update(TIConstCaptureStringObject*)
{
    Core::CCharString text;
    const size_t count = m_Sources.size();
    for (size_t i = 0; i < count; ++i)
    {
        text.Append(m_Sources[i].source->GetValue());
        // Decided by position, not by content: "a", "" and "b" with the separator "-" give "a--b".
        if (i + 1 < count)
        {
            text.AppendString(m_Separator);
        }
    }
    for (TICaptureStringObject* destination : CopyDestinations())
    {
        destination->SetValue(text.GetString());
    }
}

void CMultipleCaptureStringLink::SetSeparator(const char* separator)
{
    if (!m_Separator.NotEqualsText(separator))
    {
        return;
    }
    // Stored before the push, because Update reads m_Separator.
    m_Separator.Assign(separator);
    PushSettings();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
