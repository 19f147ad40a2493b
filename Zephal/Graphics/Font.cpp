/*
 * Keeps a native font in step with an editable description. A change notification only sets a
 * flag, and Update rebuilds the font when it is next asked for, so several setter calls in a row
 * cost one rebuild. Taking over a native font changes the description too, so those paths clear
 * the flag as their last step.
 */
#include "Zephal/Graphics/Font.h"

#include "Zephal/Graphics/NativeFont.h"

namespace Quartz = Platform::Quartz;

namespace Zephal
{
namespace Graphics
{

CFont::CFont(Quartz::FontRef native)
    : m_Native(native), m_OutOfDate(false), m_Listener(this, &CFont::OnDescriptionChanged)
{
    GetChangedEvent().AddListener(m_Listener);
    if (native != nullptr)
        ReadFontDescription(native, *this);
    // Reading the description can notify the listener and set the flag; left set, the next Update
    // would replace the adopted font.
    m_OutOfDate = false;
}

CFont::CFont(const IFontDescription& description)
    : CFontDescription(description), m_Native(nullptr), m_OutOfDate(true),
      m_Listener(this, &CFont::OnDescriptionChanged)
{
    GetChangedEvent().AddListener(m_Listener);
}

CFont::CFont(const CFont& other)
    : IFontDescription(), CFontDescription(other), IFont(), m_Native(nullptr), m_OutOfDate(true),
      m_Listener(this, &CFont::OnDescriptionChanged)
{
    GetChangedEvent().AddListener(m_Listener);
}

CFont::~CFont()
{
    Quartz::Release(m_Native);
    GetChangedEvent().RemoveListener(&m_Listener);
}

void CFont::OnDescriptionChanged()
{
    m_OutOfDate = true;
}

void CFont::Assign(const IFont& other)
{
    CopyFrom(static_cast<const IFontDescription&>(other));
}

void CFont::Assign(const CFont& other)
{
    CopyFrom(static_cast<const CFontDescription&>(other));
}

IFont* CFont::Clone() const
{
    return new CFont(*this);
}

Quartz::FontRef CFont::Update() const
{
    if (m_OutOfDate)
    {
        Quartz::Release(m_Native);
        m_Native = CreateNativeFont(*this);
        m_OutOfDate = false;
    }
    return m_Native;
}

Quartz::FontRef CFont::GetNativeFont()
{
    return Update();
}

Quartz::FontRef CFont::GetNativeFont() const
{
    return Update();
}

void CFont::Attach(Quartz::FontRef native)
{
    if (native != nullptr && native == m_Native)
        return; // its own font: releasing it first would free what is being attached
    Quartz::Release(m_Native);
    m_Native = native;
    if (native != nullptr)
        ReadFontDescription(native, *this);
    else
        ResetToDefaults();
    // For null as well: GetNativeFont then answers null instead of building a font from the
    // defaults.
    m_OutOfDate = false;
}

Quartz::FontRef CFont::Detach()
{
    // Update runs first so that the caller gets a font matching the latest description.
    Quartz::FontRef native = Update();
    m_Native = nullptr;
    // GetNativeFont now answers null until the description changes or a font is attached.
    m_OutOfDate = false;
    return native;
}

} // namespace Graphics
} // namespace Zephal
