#pragma once
// IFont: a font description together with the native font of the drawing layer made from it.
//
// Contract:
// - Clone: a new font of the same kind with an equal description, owned by the caller.
// - GetNativeFont (both forms): the native font, which stays owned by the font (or by the font
//   manager that lends it); null when the description gives none. It may be made on this call.
//
// CFont: a description with a native font of its own, made lazily (GetNativeFont after the
// description changed) with CreateNativeFont (NativeFont.h) and released when replaced,
// detached or at destruction.
// - CFont(native): adopts the reference and reads the description from it.
// - CFont(description) and the copy: no native font until one is asked for.
// - Attach(f): releases the held font (attaching the font already held does nothing), keeps
//   f and reads the description from it (defaults for null). Detach: the native font (made
//   now if out of date), forgotten by the font; the caller releases it.
//
// Threads: the UI thread.

#include "Platform/Quartz/QuartzFont.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Graphics/FontDescription.h"

namespace Zephal
{
namespace Graphics
{

class IFont : public virtual IFontDescription
{
public:
    virtual IFont* Clone() const = 0;
    virtual Platform::Quartz::FontRef GetNativeFont() = 0;
    virtual Platform::Quartz::FontRef GetNativeFont() const = 0;
};

class CFont : public CFontDescription, public IFont
{
public:
    explicit CFont(Platform::Quartz::FontRef native);
    explicit CFont(const IFontDescription& description);
    CFont(const CFont& other);
    CFont& operator=(const CFont&) = delete;
    ~CFont() override;

    virtual void Assign(const IFont& other);
    virtual void Assign(const CFont& other);
    IFont* Clone() const override;
    Platform::Quartz::FontRef GetNativeFont() override;
    Platform::Quartz::FontRef GetNativeFont() const override;
    virtual void Attach(Platform::Quartz::FontRef native);
    virtual Platform::Quartz::FontRef Detach();

    bool IsOutOfDate() const { return m_OutOfDate; }

private:
    void OnDescriptionChanged();
    Platform::Quartz::FontRef Update() const;

    mutable Platform::Quartz::FontRef m_Native;
    mutable bool m_OutOfDate;
    Core::TCommand<CFont> m_Listener;
};

} // namespace Graphics
} // namespace Zephal
