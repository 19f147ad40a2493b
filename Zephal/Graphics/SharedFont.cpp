/*
 * A native font is fetched only when asked for: the description's change event merely sets a flag,
 * and the next GetNativeFont trades the old acquisition for a new one. The members involved are
 * mutable, so both getters share this path. Each constructor hooks the listener to the object's
 * own event, and the destructor unhooks it.
 */
#include "Zephal/Graphics/SharedFont.h"

#include "Zephal/Graphics/FontManager.h"

namespace Quartz = Platform::Quartz;

namespace Zephal
{
namespace Graphics
{

CSharedFont::CSharedFont(CFontManager& manager)
    : m_Manager(&manager), m_Native(nullptr), m_OutOfDate(true),
      m_Listener(this, &CSharedFont::OnDescriptionChanged)
{
    GetChangedEvent().AddListener(m_Listener);
}

CSharedFont::CSharedFont(CFontManager& manager, const IFontDescription& description)
    : CFontDescription(description), m_Manager(&manager), m_Native(nullptr), m_OutOfDate(true),
      m_Listener(this, &CSharedFont::OnDescriptionChanged)
{
    GetChangedEvent().AddListener(m_Listener);
}

// Takes the description and the manager but not the acquisition, so each copy gives back only what
// it acquired itself.
CSharedFont::CSharedFont(const CSharedFont& other)
    : IFontDescription(), CFontDescription(other), IFont(), m_Manager(other.m_Manager),
      m_Native(nullptr), m_OutOfDate(true), m_Listener(this, &CSharedFont::OnDescriptionChanged)
{
    GetChangedEvent().AddListener(m_Listener);
}

CSharedFont::~CSharedFont()
{
    GiveBack();
    GetChangedEvent().RemoveListener(&m_Listener);
}

void CSharedFont::OnDescriptionChanged()
{
    m_OutOfDate = true;
}

void CSharedFont::Assign(const CSharedFont& other)
{
    CopyFrom(static_cast<const CFontDescription&>(other));
}

IFont* CSharedFont::Clone() const
{
    return new CSharedFont(*this);
}

void CSharedFont::GiveBack() const
{
    // The kept description marks a held acquisition, not m_Native, so one that yielded a null font
    // is released too.
    if (m_Acquired)
    {
        m_Manager->Release(*m_Acquired);
        m_Acquired.reset();
    }
    m_Native = nullptr;
}

Quartz::FontRef CSharedFont::Update() const
{
    if (!m_OutOfDate)
        return m_Native;
    GiveBack();
    m_Acquired.reset(new CFontDescription(static_cast<const CFontDescription&>(*this)));
    m_Native = m_Manager->Acquire(*m_Acquired);
    // Cleared even when Acquire gave null: that null is then the answer until the description
    // changes again.
    m_OutOfDate = false;
    return m_Native;
}

Quartz::FontRef CSharedFont::GetNativeFont()
{
    return Update();
}

Quartz::FontRef CSharedFont::GetNativeFont() const
{
    return Update();
}

} // namespace Graphics
} // namespace Zephal
