// Images of the skin UI builder: how an element finds the picture files it needs, and how the
// pictures reach the drawers of widgets.
//
// Naming convention (the parser's file-attribute searches, paths relative to the skin's root
// folder): an image attribute names the normal picture; the variants of a widget state, the
// mask and the hit-test picture add a suffix to the attribute name ("image_hover",
// "image_mask", "image_mouse") or, when that attribute is absent, to the file name before its
// extension (knob.png → knob_hover.png), the derived file being used only when it exists.
// The hit-test picture is looked for as "_mouse" first, then as "_mask".
//
// A picture is a pair from the shared cache: the shared image that is drawn and a bitmap for
// hit tests. A transparent picture without a hit-test file hits through its own alpha channel;
// an opaque one without such a file gets no bitmap and its drawer answers hit tests alone.
// Transparent pictures go to the drawers as alpha images of opacity 255.
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamMeterGraphics.h"
#include "Zephal/DataModel/GUIWidgets/ImageGroupBoxGraphics.h"
#include "Zephal/DataModel/GUIWidgets/ImageJoystickGraphics.h"
#include "Zephal/DataModel/GUIWidgets/ParamKnobGraphics.h"
#include "Zephal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageGroupBox.h"
#include "Zephal/GUI/LightWidgets/BitmapLightWidget.h"
#include "Zephal/GUI/ResourcesManager.h"
#include "Zephal/Graphics/ImageCatalog.h"

#include <memory>

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;
using DataModel::GUIWidgets::CGUIImageParamMeterGraphics;
using DataModel::GUIWidgets::CImageGroupBoxGraphics;
using DataModel::GUIWidgets::CImageJoystickGraphics;
using DataModel::GUIWidgets::CParamKnobGraphics;
using DataModel::GUIWidgets::CPushableImageWidgetGraphics;

namespace
{
const unsigned char kAlphaOpacity = 255;

struct CDeleteText
{
    void operator()(char* text) const { delete[] text; }
};
typedef std::unique_ptr<char[], CDeleteText> TextPtr;

CSkinParser::TextParts MakeParts(std::initializer_list<const char*> parts)
{
    CSkinParser::TextParts result;
    result.SetSize(static_cast<int>(parts.size()), false);
    int i = 0;
    for (const char* part : parts)
    {
        result[i++] = part;
    }
    return result;
}

// The common steps of the state loaders: the picture of the parts, handed to the target as an
// alpha image when it is transparent, else as a plain one; the shares are given back.
template <class TSetPlain, class TSetAlpha>
bool HandOverStateImage(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
                        std::initializer_list<const char*> parts, TSetPlain setPlain,
                        TSetAlpha setAlpha)
{
    Graphics::ISharedImage* image = nullptr;
    Graphics::ISharedBitmap* bitmap = nullptr;
    const bool transparent = handler.LoadSkinImage(attributes, parts, image, bitmap);
    std::unique_ptr<Graphics::ISharedImage> imageHolder(image);
    std::unique_ptr<Graphics::ISharedBitmap> bitmapHolder(bitmap);
    if (image == nullptr)
    {
        return false;
    }
    if (transparent)
    {
        setAlpha(image, bitmap);
    }
    else
    {
        setPlain(image, bitmap);
    }
    return true;
}

// The state loaders of the drawers whose setters are SetStateImage and SetStateImageWithAlpha.
template <class TTarget>
bool HandOverIndexedStateImage(CSkinUIElementsHandler& handler, TTarget& target,
                               const IConstNamedAttributes& attributes,
                               std::initializer_list<const char*> parts, int index)
{
    return HandOverStateImage(
        handler, attributes, parts,
        [&](Graphics::ISharedImage* image, Graphics::ISharedBitmap* bitmap)
        { target.SetStateImage(index, image, bitmap); },
        [&](Graphics::ISharedImage* image, Graphics::ISharedBitmap* bitmap)
        { target.SetStateImageWithAlpha(index, image, bitmap, kAlphaOpacity); });
}
} // namespace

bool CSkinUIElementsHandler::LoadSkinImage(const IConstNamedAttributes& attributes,
                                           std::initializer_list<const char*> nameParts,
                                           Graphics::ISharedImage*& image,
                                           Graphics::ISharedBitmap*& bitmap)
{
    image = nullptr;
    bitmap = nullptr;
    if (m_Parser == nullptr || m_ResourcesManager == nullptr)
    {
        return false;
    }
    const CSkinParser::TextParts parts = MakeParts(nameParts);
    TextPtr imagePath(m_Parser->GetFileAttributeFromList(attributes, parts));
    if (imagePath == nullptr || imagePath[0] == '\0')
    {
        return false;
    }
    TextPtr maskPath(m_Parser->GetStateFileAttribute(attributes, parts, MakeParts({"_mask"})));

    Graphics::CGraphicResourcesManager& cache = m_ResourcesManager->GetGraphicResourcesManager();
    bool transparent = false;
    image = cache.LoadMaskedImage(Core::CCharString(imagePath.get()), maskPath.get(), &transparent);
    if (image == nullptr)
    {
        Core::CCharString message(imagePath.get());
        message.AppendFormat(
            ": the picture cannot be read, or it is larger than %d pixels on an edge "
            "or %lld pixels in all",
            Core::Limits::kMaxImageEdge, static_cast<long long>(Core::Limits::kMaxImagePixels));
        AddMessage(Core::IMessageLog::kWarning, message.GetString());
        return false;
    }

    // The hit-test picture: a "_mouse" variant, else the mask.
    TextPtr hitPath(m_Parser->GetStateFileAttribute(attributes, parts, MakeParts({"_mouse"})));
    if (hitPath == nullptr)
    {
        hitPath = std::move(maskPath);
    }
    if (transparent && hitPath == nullptr)
    {
        bitmap = cache.GetAlphaBitmap(Core::CCharString(imagePath.get()));
    }
    else if (hitPath != nullptr)
    {
        bitmap = cache.GetBitmap(Core::CCharString(hitPath.get()));
    }
    return transparent;
}

bool CSkinUIElementsHandler::LoadNamedImage(const IConstNamedAttributes& attributes,
                                            const char* name, Graphics::ISharedImage*& image,
                                            Graphics::ISharedBitmap*& bitmap)
{
    return LoadSkinImage(attributes, {name}, image, bitmap);
}

bool CSkinUIElementsHandler::LoadStateImage(CPushableImageWidgetGraphics& target,
                                            const IConstNamedAttributes& attributes,
                                            std::initializer_list<const char*> nameParts, int index)
{
    return HandOverIndexedStateImage(*this, target, attributes, nameParts, index);
}

bool CSkinUIElementsHandler::LoadStateImage(CParamKnobGraphics& target,
                                            const IConstNamedAttributes& attributes,
                                            std::initializer_list<const char*> nameParts, int index)
{
    return HandOverIndexedStateImage(*this, target, attributes, nameParts, index);
}

bool CSkinUIElementsHandler::LoadStateImage(CGUIImageParamMeterGraphics& target,
                                            const IConstNamedAttributes& attributes,
                                            std::initializer_list<const char*> nameParts, int index)
{
    return HandOverIndexedStateImage(*this, target, attributes, nameParts, index);
}

bool CSkinUIElementsHandler::LoadStateImage(Graphics::CImageCatalog& target,
                                            const IConstNamedAttributes& attributes,
                                            std::initializer_list<const char*> nameParts, int index)
{
    return HandOverStateImage(
        *this, attributes, nameParts,
        [&](Graphics::ISharedImage* image, Graphics::ISharedBitmap* bitmap)
        { target.SetImage(index, image, bitmap); },
        [&](Graphics::ISharedImage* image, Graphics::ISharedBitmap* bitmap)
        { target.SetAlphaImage(index, image, bitmap, kAlphaOpacity); });
}

bool CSkinUIElementsHandler::LoadStateImage(CImageJoystickGraphics& target,
                                            const IConstNamedAttributes& attributes,
                                            std::initializer_list<const char*> nameParts, int index)
{
    return HandOverIndexedStateImage(*this, target, attributes, nameParts, index);
}

bool CSkinUIElementsHandler::LoadStateImage(CImageGroupBoxGraphics& target,
                                            const IConstNamedAttributes& attributes,
                                            std::initializer_list<const char*> nameParts, int index)
{
    // The box's piece setters redraw the whole box.
    return HandOverStateImage(
        *this, attributes, nameParts,
        [&](Graphics::ISharedImage* image, Graphics::ISharedBitmap* bitmap)
        { target.SetPieceImage(index, image, bitmap); },
        [&](Graphics::ISharedImage* image, Graphics::ISharedBitmap* bitmap)
        { target.SetPieceImageWithAlpha(index, image, bitmap, kAlphaOpacity); });
}

// ---------------------------------------------------------------------------------------------
// IMAGE and IMAGE_GROUP_BOX

bool CSkinUIElementsHandler::BuildImage(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    GUI::LightWidgets::CBitmapLightWidget* widget = new GUI::LightWidgets::CBitmapLightWidget;
    Graphics::CImageGraphics& drawer = widget->GetImageGraphics();
    HandOverStateImage(
        *this, attributes, {"image"},
        [&](Graphics::ISharedImage* image, Graphics::ISharedBitmap* bitmap)
        { drawer.SetImage(image, bitmap); },
        [&](Graphics::ISharedImage* image, Graphics::ISharedBitmap* bitmap)
        { drawer.SetAlphaImage(image, bitmap, kAlphaOpacity); });
    const bool repeat = Containers::IsAttributeEqual(attributes, "repeat", "true");
    if (repeat)
    {
        drawer.SetMode(Graphics::CImageGraphics::kModeRepeat);
    }
    if (Containers::IsAttributeEqual(attributes, "stretch", "true"))
    {
        drawer.SetMode(Graphics::CImageGraphics::kModeStretch);
    }
    drawer.FitSizeToImage();

    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    const Core::C2DSize natural = drawer.GetSize();
    const Core::C2DSize size(width != -1 ? width : natural.width,
                             height != -1 ? height : natural.height);
    return PlaceWidget(widget, attributes, false, size, width == -1 && repeat,
                       height == -1 && repeat, true);
}

bool CSkinUIElementsHandler::BuildImageGroupBox(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes);
    DataModel::GUIWidgets::CGUIImageGroupBox* box = new DataModel::GUIWidgets::CGUIImageGroupBox;
    CImageGroupBoxGraphics& graphics = box->GetBoxGraphics();
    // The pieces are read row by row; their indexes follow the box's own order.
    static const struct
    {
        const char* suffix;
        int index;
    } kPieces[] = {
        {"_top_left", CImageGroupBoxGraphics::kTopLeft},
        {"_top", CImageGroupBoxGraphics::kTop},
        {"_top_right", CImageGroupBoxGraphics::kTopRight},
        {"_left", CImageGroupBoxGraphics::kLeft},
        {"_center", CImageGroupBoxGraphics::kCenter},
        {"_right", CImageGroupBoxGraphics::kRight},
        {"_bottom_left", CImageGroupBoxGraphics::kBottomLeft},
        {"_bottom", CImageGroupBoxGraphics::kBottom},
        {"_bottom_right", CImageGroupBoxGraphics::kBottomRight},
    };
    for (const auto& piece : kPieces)
    {
        LoadStateImage(graphics, attributes, {"image", piece.suffix}, piece.index);
    }
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    const Core::C2DSize size(width < 0 ? 0 : width, height < 0 ? 0 : height);
    const bool ok = PlaceWidget(box, attributes, false, size, width == -1, height == -1, true);
    if (width != -1 && height != -1)
    {
        graphics.SetSize(Core::C2DSize(width, height));
    }
    return ok;
}

} // namespace SkinEngine
} // namespace Zephal
