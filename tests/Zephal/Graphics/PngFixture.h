#pragma once
// PNG fixtures written by the tests themselves with libpng: any colour type, depth and
// interlacing, with an optional palette and transparency chunk, plus readers of the decoded
// contexts of the graphics library.
//
// Threads: the test's own thread only.

#include "Zephal/Graphics/BitmapContext.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Zephal
{
namespace Testing
{

struct CPngPicture
{
    int m_Width = 1;
    int m_Height = 1;
    int m_ColorType = PNG_COLOR_TYPE_RGBA;
    int m_BitDepth = 8;
    bool m_Interlaced = false;
    std::vector<uint8_t> m_Rows; // packed rows as libpng writes them (16-bit samples big-endian)
    std::vector<png_color> m_Palette;
    std::vector<uint8_t> m_Trns; // palette alphas
};

inline bool WritePng(const std::string& path, const CPngPicture& picture)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    std::vector<png_bytep> rows(picture.m_Height);
    if (!setjmp(png_jmpbuf(png)))
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, picture.m_Width, picture.m_Height, picture.m_BitDepth,
                     picture.m_ColorType,
                     picture.m_Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!picture.m_Palette.empty())
            png_set_PLTE(png, info, picture.m_Palette.data(),
                         static_cast<int>(picture.m_Palette.size()));
        if (!picture.m_Trns.empty())
            png_set_tRNS(png, info, picture.m_Trns.data(), static_cast<int>(picture.m_Trns.size()),
                         nullptr);
        png_write_info(png, info);
        size_t stride = picture.m_Rows.size() / picture.m_Height;
        for (int i = 0; i < picture.m_Height; ++i)
            rows[i] = const_cast<png_bytep>(picture.m_Rows.data()) + i * stride;
        png_write_image(png, rows.data());
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

// RGBA fixture from 32-bit words 0xAARRGGBB.
inline CPngPicture RgbaPicture(int width, int height, const std::vector<uint32_t>& argb)
{
    CPngPicture picture;
    picture.m_Width = width;
    picture.m_Height = height;
    for (uint32_t w : argb)
    {
        picture.m_Rows.push_back(static_cast<uint8_t>(w >> 16));
        picture.m_Rows.push_back(static_cast<uint8_t>(w >> 8));
        picture.m_Rows.push_back(static_cast<uint8_t>(w));
        picture.m_Rows.push_back(static_cast<uint8_t>(w >> 24));
    }
    return picture;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The premultiplied words of a decoded 32-bit context, top row first.
inline std::vector<uint32_t> ContextWords(Platform::Quartz::ContextRef context)
{
    Core::C2DSize size = Graphics::GetBitmapSize(context);
    std::vector<uint32_t> words(static_cast<size_t>(size.width) * size.height);
    if (!words.empty())
        std::memcpy(words.data(), Graphics::GetBitmapData(context), words.size() * 4);
    return words;
}

// Frees a context made by the bitmap layer together with its pixel memory.
inline void FreeContext(Platform::Quartz::ContextRef context)
{
    void* pixels = Graphics::GetBitmapData(context);
    Platform::Quartz::Release(context);
    Graphics::DeletePixelMemory(nullptr, pixels, 0);
}

} // namespace Testing
} // namespace Zephal
