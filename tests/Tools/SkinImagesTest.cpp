// The factory skin's picture maker: sizes, transparent corners and the knob's mirror symmetry.
#include "Support/TempFolder.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct SPicture
{
    // Four bytes per pixel in rows without padding. At checks no bounds; in a picture 48 wide,
    // pixel (1, 2) starts at byte (2 * 48 + 1) * 4 = 388.
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(unsigned x, unsigned y) const { return &rgba[(y * width + x) * 4]; }
};

bool ReadPicture(const std::string& path, SPicture& picture)
{
    // libpng wants the structure zeroed and its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format must be set before PNG_IMAGE_SIZE, which derives the byte count from it; the
    // file's own pixel format is converted on reading.
    image.format = PNG_FORMAT_RGBA;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

class SkinImagesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = new Zephal::Testing::CTempFolder("skin-images");
        const std::string command =
            std::string("\"") + QUORVANE_SKIN_IMAGES + "\" \"" + s_Folder->Join("images") + "\"";
        // The tool runs once for the whole suite. Its status is only stored here and asserted by
        // the first test.
        s_Status = std::system(command.c_str());
    }
    static void TearDownTestSuite()
    {
        delete s_Folder;
        s_Folder = nullptr;
    }
    // A failed read is recorded but does not stop the test, and the picture may come back empty,
    // so callers check its size before they use At.
    static SPicture Read(const std::string& name)
    {
        SPicture picture;
        EXPECT_TRUE(ReadPicture(s_Folder->Join("images/" + name), picture)) << name;
        return picture;
    }
    static Zephal::Testing::CTempFolder* s_Folder;
    static int s_Status;
};

Zephal::Testing::CTempFolder* SkinImagesTest::s_Folder = nullptr;
// Non-zero until the tool has run, so that a run that never happened cannot pass for success.
int SkinImagesTest::s_Status = -1;

TEST_F(SkinImagesTest, EveryPictureIsWrittenWithItsSize)
{
    ASSERT_EQ(0, s_Status);
    // The knob is a vertical strip: 64 frames of 48 rows make 3072.
    const struct
    {
        const char* name;
        unsigned width, height;
    } expected[] = {{"knob.png", 48, 3072},
                    {"button.png", 64, 48},
                    {"switch.png", 24, 24},
                    {"switch_pushed.png", 24, 24}};
    for (const auto& file : expected)
    {
        const SPicture picture = Read(file.name);
        EXPECT_EQ(file.width, picture.width) << file.name;
        EXPECT_EQ(file.height, picture.height) << file.name;
    }
}

TEST_F(SkinImagesTest, KnobFramesAreMirrorPairsWithTransparentCorners)
{
    const SPicture knob = Read("knob.png");
    ASSERT_EQ(48u * 64u, knob.height);
    // Gathered in one flag, so a broken strip gives one failure instead of one per pixel.
    bool mirrored = true;
    for (unsigned frame = 0; frame < 64 && mirrored; ++frame)
    {
        // Frame 0 starts at row 0 and pairs with frame 63 at row 3024; column x is compared with
        // column 47 - x of the same row in the partner.
        const unsigned top = frame * 48, other = (63 - frame) * 48;
        for (unsigned y = 0; y < 48; ++y)
            for (unsigned x = 0; x < 48; ++x)
                if (std::memcmp(knob.At(x, top + y), knob.At(47 - x, other + y), 4) != 0)
                    mirrored = false;
        for (unsigned y : {0u, 47u})
            for (unsigned x : {0u, 47u})
                EXPECT_EQ(0, knob.At(x, top + y)[3]) << "frame " << frame;
    }
    EXPECT_TRUE(mirrored) << "frame i is frame 63 - i mirrored";
    // The indicator moves: the first and the middle frames differ.
    EXPECT_NE(0, std::memcmp(knob.At(0, 0), knob.At(0, 32 * 48), 48 * 48 * 4));
    EXPECT_EQ(255, knob.At(24, 24)[3]) << "the knob's body is opaque";
}

TEST_F(SkinImagesTest, AFolderThatCannotBeMadeFails)
{
    // A plain file stands where the parent folder should be, which stops even root, whom folder
    // permissions would not.
    const std::string file = s_Folder->Join("plain");
    ASSERT_TRUE(s_Folder->WriteFile("plain", "x"));
    const std::string command =
        std::string("\"") + QUORVANE_SKIN_IMAGES + "\" \"" + file + "/images\" 2>/dev/null";
    EXPECT_NE(0, std::system(command.c_str()));
}

} // namespace
