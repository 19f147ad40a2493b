#pragma once
// Drawing contexts of the layer: bitmap contexts over program memory, display contexts that
// draw into another context's memory (a window's backing store) and layers.
//
// Coordinates. Device space has its origin at the bottom-left corner of the pixels and y growing
// upwards; the first row of the memory is the top row. A caller that wants the top-left origin
// sets the transformation (1, 0, 0, −1, 0, height) itself (TranslateCTM(0, h), ScaleCTM(1, −1))
// and, for upright text in that space, the text matrix (1, 0, 0, −1, 0, 0). An image drawn into
// a rectangle has its top row at the rectangle's maximum y.
//
// Layouts of bitmap contexts (QuartzImage.h): 32-bit premultiplied ARGB (bytes B, G, R, A),
// 8-bit grey without alpha, and 16-bit x1r5g5b5 kept in memory only (every drawing call into a
// 16-bit context does nothing; its state calls still work). Every other layout, a zero size, a
// size above 32,767, a colour space that does not match, or rows shorter than the pixels give
// null. With data null the context allocates zeroed memory that it owns; otherwise the memory
// stays the caller's and must outlive the context.
//
// Grey contexts draw in colour and store (R + 2·G + B) >> 2, so (v, v, v) becomes exactly v.
//
// State. Save/RestoreGState save and restore the transformation, clip, alpha, antialiasing and
// the fill and stroke colours. The text matrix and text position are not part of that state.
// A restore without a matching save does nothing. Contexts start with the identity
// transformation, no clip, alpha 1, antialiasing on, black fill and stroke, identity text
// matrix, text position (0, 0), and an empty path.
//
// Bad input never reaches the rasteriser and never spoils a context: a scale by 0, a
// transformation with a non-finite value, non-finite points, rectangles of zero size or with a
// non-finite component and an image rectangle of zero size are skipped; the next call draws as
// if they had not been made.
//
// Program-written memory: every drawing call reads the memory as it is at the call (the program
// may write pixels between calls) and has written all its pixels when it returns.
//
// Lines are 1 unit wide (in user space) with butt caps; images are stretched bilinearly with
// their edge pixels repeated outwards; text is grey-antialiased (QuartzLine.h).
//
// Threads: a context belongs to one thread at a time; retain and release are safe anywhere.

#include "Platform/Quartz/Object.h"
#include "Platform/Quartz/QuartzGeometry.h"
#include "Platform/Quartz/QuartzImage.h"

#include <cstddef>
#include <cstdint>

namespace Platform
{
namespace Quartz
{

class CQuartzDictionary;

class CQuartzContext : public CObject
{
public:
    // The context's own state and pixels; defined where it is used (not part of the interface).
    struct CState;

    explicit CQuartzContext(CState* state);
    CState* GetState() const { return m_State; }

protected:
    ~CQuartzContext() override;

private:
    CState* m_State;
};

class CQuartzLayer : public CObject
{
public:
    CQuartzLayer(CQuartzContext* context, Size size);

    CQuartzContext* GetContext() const { return m_Context; }
    Size GetSize() const { return m_Size; }

protected:
    ~CQuartzLayer() override;

private:
    CQuartzContext* m_Context;
    Size m_Size;
};

typedef CQuartzContext* ContextRef;
typedef CQuartzLayer* LayerRef;

TypeID ContextGetTypeID();

ContextRef BitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                               size_t bytesPerRow, ColorSpaceRef space, uint32_t bitmapInfo);
// Null, 0 for a context that is not a bitmap context (display and layer contexts).
void* BitmapContextGetData(ContextRef context);
size_t BitmapContextGetWidth(ContextRef context);
size_t BitmapContextGetHeight(ContextRef context);
size_t BitmapContextGetBitsPerPixel(ContextRef context);
size_t BitmapContextGetBitsPerComponent(ContextRef context);
size_t BitmapContextGetBytesPerRow(ContextRef context);
uint32_t BitmapContextGetBitmapInfo(ContextRef context);
// An image of the pixels as they are now (a copy); null for a context that is not a bitmap
// context.
ImageRef BitmapContextCreateImage(ContextRef context);

// A context that draws into the memory of a 32-bit bitmap context (it retains it) and answers
// no bitmap data, as a window's context does. Null for any other target.
ContextRef DisplayContextCreate(ContextRef target);
// The bitmap context a display context draws into (not retained), or null.
ContextRef DisplayContextGetTarget(ContextRef context);

void ContextSaveGState(ContextRef context);
void ContextRestoreGState(ContextRef context);
void ContextTranslateCTM(ContextRef context, double tx, double ty);
void ContextScaleCTM(ContextRef context, double sx, double sy);
void ContextRotateCTM(ContextRef context, double angle);
void ContextConcatCTM(ContextRef context, AffineTransform transform);
// Identity for null.
AffineTransform ContextGetCTM(ContextRef context);
void ContextClipToRect(ContextRef context, Rect rect);
// The clip's bounding box in user space; (0, 0, 0, 0) when the clip is empty or for null.
Rect ContextGetClipBoundingBox(ContextRef context);
void ContextSetAlpha(ContextRef context, double alpha);
void ContextSetShouldAntialias(ContextRef context, bool antialias);
void ContextSetRGBStrokeColor(ContextRef context, double red, double green, double blue,
                              double alpha);
void ContextSetRGBFillColor(ContextRef context, double red, double green, double blue,
                            double alpha);
void ContextBeginPath(ContextRef context);
void ContextMoveToPoint(ContextRef context, double x, double y);
void ContextAddLineToPoint(ContextRef context, double x, double y);
// Strokes the path and empties it.
void ContextStrokePath(ContextRef context);
void ContextFillRect(ContextRef context, Rect rect);
void ContextDrawImage(ContextRef context, Rect rect, ImageRef image);
// Draws the part of the image inside source as ContextDrawImage draws the image that
// ImageCreateWithImageInRect(image, source) makes, without making it: nothing when that would
// be null.
void ContextDrawImagePart(ContextRef context, Rect rect, ImageRef image, Rect source);
void ContextSetTextMatrix(ContextRef context, AffineTransform matrix);
AffineTransform ContextGetTextMatrix(ContextRef context);
void ContextSetTextPosition(ContextRef context, double x, double y);
Point ContextGetTextPosition(ContextRef context);
// Nothing to do: every call has written its pixels when it returns.
void ContextFlush(ContextRef context);

TypeID LayerGetTypeID();
// A transparent layer of the size (rounded up to whole pixels; null for a size below 1 or above
// 32,767). Its context draws in y-up space of that size and answers no bitmap data.
LayerRef LayerCreateWithContext(ContextRef context, Size size, CQuartzDictionary* auxiliaryInfo);
Size LayerGetSize(LayerRef layer);
ContextRef LayerGetContext(LayerRef layer);
// The layer's pixels, bottom-left corner at the point, unscaled.
void ContextDrawLayerAtPoint(ContextRef context, Point point, LayerRef layer);
// The layer's pixels stretched into the rectangle.
void ContextDrawLayerInRect(ContextRef context, Rect rect, LayerRef layer);

// Window levels by key. Only the keys below are known; others answer the normal level 0.
enum WindowLevelKey : int
{
    kNormalWindowLevelKey = 4,
    kFloatingWindowLevelKey = 5,
    kModalPanelWindowLevelKey = 10,
    kPopUpMenuWindowLevelKey = 11,
    kScreenSaverWindowLevelKey = 13,
};
int WindowLevelForKey(int key);

} // namespace Quartz
} // namespace Platform
