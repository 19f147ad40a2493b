// quorvane_skin_images <folder>: draws the factory skin's pictures into the folder (created when
// missing) as RGBA PNG files:
// - knob.png: 64 frames of 48 x 48 stacked top to bottom (48 x 3072); frame i points its
//   indicator at -135 + 270 * i / 63 degrees from straight up, clockwise. Every frame is drawn
//   from integer coverage counts of a sub-pixel grid that is symmetric about the vertical axis,
//   so frame 63 - i is exactly frame i mirrored, and the corners are fully transparent.
// - button.png: 2 frames of 64 x 24 (off, on) stacked top to bottom.
// - switch.png, switch_pushed.png: one 24 x 24 frame each, the switch at rest and held down.
// Answers 0 when every file was written, 1 otherwise (with a line on standard error).
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

const int kSub = 4; // sub-samples per pixel and axis

struct CImage
{
    CImage(int width, int height) : width(width), height(height), pixels(width * height * 4, 0) {}
    void Set(int x, int y, int r, int g, int b, int a)
    {
        uint8_t* p = &pixels[(y * width + x) * 4];
        p[0] = static_cast<uint8_t>(r);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(b);
        p[3] = static_cast<uint8_t>(a);
    }
    int width;
    int height;
    std::vector<uint8_t> pixels;
};

bool WritePng(const std::string& path, const CImage& image)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, &image.pixels[y * image.width * 4]);
        png_write_end(png, nullptr);
    }
    else
    {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

// Sub-sample offset k of a pixel, symmetric about the pixel centre.
double SubOffset(int k)
{
    return (k + 0.5) / kSub - 0.5;
}

// One knob frame at the given indicator angle (radians, clockwise from up) into rows
// top .. top + 47.
void DrawKnobFrame(CImage& image, int top, double angle)
{
    const int size = 48;
    const double centre = size / 2.0;
    const double body = 20.0, ring = 22.0;
    // The indicator's direction; sin taken of the magnitude so mirrored angles give exactly
    // opposite values.
    const double s = (angle < 0 ? -1.0 : 1.0) * std::sin(std::fabs(angle));
    const double c = std::cos(std::fabs(angle));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            int ringCount = 0, bodyCount = 0, markCount = 0;
            double shade = 0;
            for (int j = 0; j < kSub; ++j)
                for (int i = 0; i < kSub; ++i)
                {
                    const double dx = x + 0.5 + SubOffset(i) - centre;
                    const double dy = y + 0.5 + SubOffset(j) - centre;
                    const double r = std::sqrt(dx * dx + dy * dy);
                    if (r > ring)
                        continue;
                    if (r > body)
                    {
                        ++ringCount;
                        continue;
                    }
                    ++bodyCount;
                    shade += dy;
                    // Along the indicator (up is -y) and across it.
                    const double along = dx * s - dy * c;
                    const double across = std::fabs(dx * c + dy * s);
                    if (along > 6.0 && along < 18.0 && across < 1.6)
                        ++markCount;
                }
            const int total = kSub * kSub;
            const int covered = ringCount + bodyCount;
            if (covered == 0)
                continue;
            // Body from light (top) to dark (bottom), a dark ring, a bright indicator.
            const double bodyLevel = bodyCount > 0 ? 96.0 - 1.5 * (shade / bodyCount) : 0.0;
            const double level =
                (ringCount * 40.0 + (bodyCount - markCount) * bodyLevel + markCount * 0.0) /
                covered;
            const double r = (level + markCount * 250.0 / covered);
            const double g = (level + markCount * 190.0 / covered);
            const double b = (level + markCount * 60.0 / covered);
            auto clamp = [](double v)
            { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(std::lround(v))); };
            image.Set(x, top + y, clamp(r), clamp(g), clamp(b), covered * 255 / total);
        }
}

// A rounded rectangle frame with the given fill.
void DrawPlate(CImage& image, int top, int width, int height, int r, int g, int b)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const bool corner = (x == 0 || x == width - 1) && (y == 0 || y == height - 1);
            if (corner)
                continue;
            if (edge)
                image.Set(x, top + y, 20, 20, 24, 255);
            else
                image.Set(x, top + y, r, g, b, 255);
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: quorvane_skin_images <folder>\n");
        return 1;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const int frames = 64;
    const double pi = std::acos(-1.0);
    CImage knob(48, 48 * frames);
    for (int i = 0; i < frames; ++i)
    {
        // Symmetric angles: frame i and frame 63 - i are exact negatives.
        const double degrees = 135.0 * (2 * i - (frames - 1)) / (frames - 1);
        DrawKnobFrame(knob, 48 * i, degrees * pi / 180.0);
    }
    CImage button(64, 48);
    DrawPlate(button, 0, 64, 24, 60, 62, 70);
    DrawPlate(button, 24, 64, 24, 230, 170, 50);
    CImage switchUp(24, 24);
    DrawPlate(switchUp, 0, 24, 24, 80, 84, 92);
    CImage switchDown(24, 24);
    DrawPlate(switchDown, 0, 24, 24, 230, 170, 50);

    bool ok = true;
    const struct
    {
        const char* name;
        const CImage& image;
    } files[] = {{"knob.png", knob},
                 {"button.png", button},
                 {"switch.png", switchUp},
                 {"switch_pushed.png", switchDown}};
    for (const auto& file : files)
        if (!WritePng(folder + "/" + file.name, file.image))
        {
            std::fprintf(stderr, "quorvane_skin_images: cannot write %s/%s\n", folder.c_str(),
                         file.name);
            ok = false;
        }
    return ok ? 0 : 1;
}
