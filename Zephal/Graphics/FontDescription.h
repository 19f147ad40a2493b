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
// Threads: the UI thread.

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

} // namespace Graphics
} // namespace Zephal
