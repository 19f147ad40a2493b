/*
 * Keeps one native font per object, built on the first request and dropped when a setter changes
 * something it was built from. The object owns that font and hands it out without an extra
 * reference, so a caller's pointer is good until the next such setter or the end of the object.
 * Copies build their own native font but report to the same counters.
 */
#pragma once
// A font for the graphics tests: a plain description with a native font of the drawing layer
// made on demand from the face name at three quarters of the height (in points), bold for
// weight 700 and italic when asked. Counts its native-font requests and clones.
//
// Threads: the test's own thread only.

#include "Platform/Quartz/QuartzFont.h"
#include "Platform/Quartz/QuartzString.h"
#include "Zephal/Graphics/Font.h"

#include <string>

namespace Zephal
{
namespace Testing
{

class CTestFont : public Graphics::IFont
{
public:
    explicit CTestFont(const char* face = "DejaVu Sans", int height = 16)
        : m_Face(face), m_Height(height)
    {
    }
    // The native font is left out, so each object releases just the one it made. IFontDescription
    // is a virtual base, which the most derived class has to construct itself.
    CTestFont(const CTestFont& other)
        : Graphics::IFontDescription(), Graphics::IFont(), m_Face(other.m_Face),
          m_Width(other.m_Width), m_Height(other.m_Height), m_Quality(other.m_Quality),
          m_Weight(other.m_Weight), m_Italic(other.m_Italic), m_Underline(other.m_Underline),
          m_Reserved(other.m_Reserved), m_Escapement(other.m_Escapement)
    {
        // The pointers are copied, not the counts, so the integers must outlive all clones that
        // may still count.
        m_Clones = other.m_Clones;
        m_NativeRequests = other.m_NativeRequests;
    }
    // A memberwise assignment would leave two objects releasing the same native font.
    CTestFont& operator=(const CTestFont&) = delete;
    ~CTestFont() override { Platform::Quartz::Release(m_Native); }

    void SetFaceName(const char* name) override { Reset(), m_Face = name ? name : ""; }
    const char* GetFaceName() const override { return m_Face.c_str(); }
    // Width, quality, underline, the reserved flag and escapement play no part in building the
    // native font, so their setters keep the cached one.
    void SetWidth(int width) override { m_Width = width; }
    int GetWidth() const override { return m_Width; }
    void SetHeight(int height) override { Reset(), m_Height = height; }
    int GetHeight() const override { return m_Height; }
    void SetQuality(int quality) override { m_Quality = quality; }
    int GetQuality() const override { return m_Quality; }
    void SetWeight(int weight) override { Reset(), m_Weight = weight; }
    int GetWeight() const override { return m_Weight; }
    void SetItalic(bool italic) override { Reset(), m_Italic = italic; }
    bool IsItalic() const override { return m_Italic; }
    void SetUnderline(bool underline) override { m_Underline = underline; }
    bool IsUnderline() const override { return m_Underline; }
    void SetReservedFlag(bool flag) override { m_Reserved = flag; }
    bool GetReservedFlag() const override { return m_Reserved; }
    void SetEscapement(float degrees) override { m_Escapement = degrees; }
    float GetEscapement() const override { return m_Escapement; }

    Graphics::IFont* Clone() const override
    {
        // Counted here and not in the copy constructor, so a direct copy is not taken for a clone.
        // The caller owns the result.
        if (m_Clones)
            ++*m_Clones;
        return new CTestFont(*this);
    }
    Platform::Quartz::FontRef GetNativeFont() override { return Make(); }
    Platform::Quartz::FontRef GetNativeFont() const override { return Make(); }

    // Counters shared with every clone (may be null).
    int* m_Clones = nullptr;
    int* m_NativeRequests = nullptr;

private:
    void Reset()
    {
        Platform::Quartz::Release(m_Native);
        m_Native = nullptr;
    }
    Platform::Quartz::FontRef Make() const
    {
        // Counts requests, not fonts built: a request answered from the cache counts as well.
        if (m_NativeRequests)
            ++*m_NativeRequests;
        if (!m_Native)
        {
            namespace Quartz = Platform::Quartz;
            Quartz::StringRef name =
                Quartz::StringCreateWithCString(m_Face.c_str(), Quartz::kStringEncodingUTF8);
            // The default height of 16 gives 12 points.
            Quartz::FontRef font = Quartz::FontCreateWithName(name, m_Height * 0.75, nullptr);
            Quartz::Release(name);
            uint32_t traits = (m_Weight >= 700 ? Quartz::kFontBoldTrait : 0u) |
                              (m_Italic ? Quartz::kFontItalicTrait : 0u);
            if (traits)
            {
                // Size 0 keeps the size of the font. The traits serve as both value and mask, so
                // just the requested ones are changed. The styled copy then takes the place of the
                // plain font, whose reference is dropped.
                Quartz::FontRef styled =
                    Quartz::FontCreateCopyWithSymbolicTraits(font, 0, nullptr, traits, traits);
                Quartz::Release(font);
                font = styled;
            }
            m_Native = font;
        }
        return m_Native;
    }

    std::string m_Face;
    int m_Width = 0;
    int m_Height;
    int m_Quality = 0;
    int m_Weight = 400;
    bool m_Italic = false;
    bool m_Underline = false;
    bool m_Reserved = false;
    float m_Escapement = 0;
    // Mutable so that the const GetNativeFont can fill the cache too.
    mutable Platform::Quartz::FontRef m_Native = nullptr;
};

} // namespace Testing
} // namespace Zephal
