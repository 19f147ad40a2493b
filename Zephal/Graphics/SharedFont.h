#pragma once
// CSharedFont: a font description whose native font comes from a font manager
// (FontManager.h), so that all shared fonts with equal descriptions (face, height, weight,
// italic, escapement) use one native font.
//
// Contract:
// - Made without native font. GetNativeFont, after the description changed, gives the held
//   acquisition back and acquires one for the current description.
// - An acquisition is given back under the description it was acquired with (a kept copy), so
//   a font whose description changed since never releases another font's entry.
// - Destruction gives a held acquisition back.
// - The manager is not owned and must outlive the font (the process-wide one does).
//
// Threads: the UI thread.

#include "Zephal/Core/Command.h"
#include "Zephal/Graphics/Font.h"

#include <memory>

namespace Zephal
{
namespace Graphics
{

class CFontManager;

class CSharedFont : public CFontDescription, public IFont
{
public:
    explicit CSharedFont(CFontManager& manager);
    CSharedFont(CFontManager& manager, const IFontDescription& description);
    CSharedFont(const CSharedFont& other);
    CSharedFont& operator=(const CSharedFont&) = delete;
    ~CSharedFont() override;

    virtual void Assign(const CSharedFont& other);
    IFont* Clone() const override;
    Platform::Quartz::FontRef GetNativeFont() override;
    Platform::Quartz::FontRef GetNativeFont() const override;

    CFontManager& GetManager() const { return *m_Manager; }

private:
    void OnDescriptionChanged();
    Platform::Quartz::FontRef Update() const;
    void GiveBack() const;

    CFontManager* m_Manager;
    mutable Platform::Quartz::FontRef m_Native;
    mutable std::unique_ptr<CFontDescription> m_Acquired; // the description acquired under
    mutable bool m_OutOfDate;
    Core::TCommand<CSharedFont> m_Listener;
};

} // namespace Graphics
} // namespace Zephal
