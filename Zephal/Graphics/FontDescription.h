#pragma once
// IFontDescription: the nine properties that describe a font in the terms of skins and dialogs.
//
// Properties (set and get pairs, in this order):
// - face name (C string; null reads as empty), the family;
// - width (int): character width, 0 lets the height decide;
// - height (int): in pixels; the native font's size in points is three quarters of it;
// - quality (int): 0 "default", 1 "anti_alias", 2 "cleartype", 3 "no_anti_alias"; only 3
//   changes drawing (no antialiasing);
// - weight (int): 400 normal, 700 bold (only 700 is bold);
// - italic, underline (bool);
// - a reserved flag (bool), stored and copied like the others and read by nothing that draws;
// - escapement (float): the text angle in degrees.
// Implementations notify their change event only when a value changes.
//
// CFontDescription: the stored implementation with a change event. Defaults: empty face, width
// 0, height 0, quality 1, weight 400, no italic, underline or reserved flag, escapement 0.
// - Setters compare first and notify once on a change; a null face reads as empty; an
//   escapement that is neither smaller nor greater than the stored one (equal, or either one
//   NaN) changes nothing.
// - IsEqual compares face (as text), height, weight, italic and escapement only.
// - CopyFrom does nothing when IsEqual holds (width, quality, underline and the reserved flag
//   are then not copied either); otherwise copies all nine and notifies once.
// - A copy has its own change event without listeners; construction from an interface is the
//   defaults, then CopyFrom.
//
// Threads: the UI thread.

#include "Zephal/Core/EventProvider.h"

#include <string>

namespace Zephal
{
namespace Graphics
{

class IFontDescription
{
public:
    virtual void SetFaceName(const char* name) = 0;
    virtual const char* GetFaceName() const = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetQuality(int quality) = 0;
    virtual int GetQuality() const = 0;
    virtual void SetWeight(int weight) = 0;
    virtual int GetWeight() const = 0;
    virtual void SetItalic(bool italic) = 0;
    virtual bool IsItalic() const = 0;
    virtual void SetUnderline(bool underline) = 0;
    virtual bool IsUnderline() const = 0;
    virtual void SetReservedFlag(bool flag) = 0;
    virtual bool GetReservedFlag() const = 0;
    virtual void SetEscapement(float degrees) = 0;
    virtual float GetEscapement() const = 0;
    virtual ~IFontDescription() {}
};

class CFontDescription : public virtual IFontDescription
{
public:
    CFontDescription();
    CFontDescription(const CFontDescription& other);
    explicit CFontDescription(const IFontDescription& other);
    CFontDescription& operator=(const CFontDescription&) = delete;
    ~CFontDescription() override;

    virtual void CopyFrom(const IFontDescription& other);
    virtual void CopyFrom(const CFontDescription& other);

    void SetFaceName(const char* name) override;
    const char* GetFaceName() const override { return m_FaceName.c_str(); }
    void SetWidth(int width) override;
    int GetWidth() const override { return m_Width; }
    void SetHeight(int height) override;
    int GetHeight() const override { return m_Height; }
    void SetQuality(int quality) override;
    int GetQuality() const override { return m_Quality; }
    void SetWeight(int weight) override;
    int GetWeight() const override { return m_Weight; }
    void SetItalic(bool italic) override;
    bool IsItalic() const override { return m_Italic; }
    void SetUnderline(bool underline) override;
    bool IsUnderline() const override { return m_Underline; }
    void SetReservedFlag(bool flag) override;
    bool GetReservedFlag() const override { return m_ReservedFlag; }
    void SetEscapement(float degrees) override;
    float GetEscapement() const override { return m_Escapement; }

    bool IsEqual(const IFontDescription& other) const;
    void ResetToDefaults();
    Core::IEventProvider& GetChangedEvent() { return m_ChangedEvent; }

private:
    std::string m_FaceName;
    int m_Width;
    int m_Height;
    int m_Quality;
    int m_Weight;
    bool m_Italic;
    bool m_Underline;
    bool m_ReservedFlag;
    float m_Escapement;
    Core::CEventProvider m_ChangedEvent;
};

} // namespace Graphics
} // namespace Zephal
