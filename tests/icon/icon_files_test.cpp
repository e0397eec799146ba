// The committed icon files: well-formed, showing the TV where it should be, the same picture in both files,
// and what the generator makes today.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#ifdef KELVARIN_HAVE_ZLIB
#include <zlib.h>
#endif

#include "tests/icon/icon_files.h"

namespace kelvarin::icon {
namespace {

const std::string kIconDir = KELVARIN_ICON_DIR;

// Each test gets both files read and parsed afresh before its body runs. The order of the members
// matters: png is built from pngFile, so pngFile has to be declared first. A missing file makes
// ReadFile throw while the fixture is built, and the body is not reached.
class IconFilesTest : public ::testing::Test {
protected:
    std::string pngFile = ReadFile(kIconDir + "/kelvarin.png");
    Png png = ParsePng(pngFile);
    Ico ico = ParseIco(ReadFile(kIconDir + "/kelvarin.ico"));
};

TEST_F(IconFilesTest, PngIsA32By32RgbaImage) {
    EXPECT_TRUE(png.signatureMatches);
    // Asserted, not just expected, because front(), back() and index 1 are used below; IHDR, IDAT
    // and IEND need at least three chunks.
    ASSERT_GE(png.chunks.size(), 3U);
    for (const PngChunk& chunk : png.chunks) EXPECT_TRUE(chunk.crcMatches) << chunk.type;
    // Zero means that the chunk walk ended exactly at the end of the file, with no cut-off chunk
    // left over.
    EXPECT_EQ(png.trailingBytes, 0U);
    ASSERT_EQ(png.chunks.front().type, "IHDR");
    // Width 32, height 32, 8 bits, colour type 6 (RGBA), deflate, filter set 0, no interlace.
    EXPECT_EQ(png.chunks.front().data, std::string("\0\0\0\x20\0\0\0\x20\x08\x06\0\0\0", 13));
    EXPECT_EQ(png.chunks.back().type, "IEND");
    EXPECT_TRUE(png.chunks.back().data.empty());
    EXPECT_EQ(png.chunks[1].type, "IDAT");
}

TEST_F(IconFilesTest, IcoHolds32And16PixelBgraImagesWithMasks) {
    EXPECT_EQ(ico.reserved, 0);
    EXPECT_EQ(ico.type, 1);
    ASSERT_EQ(ico.images.size(), 2U);
    // The first image starts right behind the 6-byte header and the 16-byte entries: 6 + 16 * 2 =
    // 38. Each turn moves end past the image just checked, so its last value has to equal the file
    // size.
    std::size_t end = 6 + 16 * ico.images.size();
    const int sides[] = {32, 16};
    for (std::size_t i = 0; i < ico.images.size(); ++i) {
        const IcoImage& image = ico.images[i];
        const int side = sides[i];
        SCOPED_TRACE(side);
        EXPECT_EQ(image.entryWidth, side);
        EXPECT_EQ(image.entryHeight, side);
        EXPECT_EQ(image.colours, 0);
        EXPECT_EQ(image.reserved, 0);
        EXPECT_EQ(image.planes, 1);
        EXPECT_EQ(image.bitCount, 32);
        // Images follow the directory one after the other, without gaps or overlap.
        EXPECT_EQ(image.offset, end);
        // The header takes 40 bytes. For side 32 the colours take 4096 and the mask 4 * 32 = 128,
        // so 4264 in all; for side 16 it is 40 + 1024 + 64 = 1128.
        const uint32_t maskBytes = static_cast<uint32_t>((side + 31) / 32 * 4 * side);
        EXPECT_EQ(image.bytes, 40 + static_cast<uint32_t>(side * side * 4) + maskBytes);
        end = image.offset + image.bytes;

        EXPECT_EQ(image.headerSize, 40U);
        EXPECT_EQ(image.width, side);
        EXPECT_EQ(image.height, 2 * side);  // the colour bitmap and the mask
        EXPECT_EQ(image.headerPlanes, 1);
        EXPECT_EQ(image.headerBitCount, 32);
        EXPECT_EQ(image.compression, 0U);
        EXPECT_EQ(image.imageSize, image.bytes - 40);
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(side * side));
        for (std::size_t p = 0; p < image.pixels.size(); ++p) {
            // Mask and alpha have to agree: an alpha of 127 needs the mask bit set, 128 needs it
            // clear. ParseImage sizes both vectors alike, so the size asserted above covers the
            // mask too. ASSERT stops at the first mismatch instead of reporting up to 1024 of
            // them.
            ASSERT_EQ(image.maskTransparent[p], image.pixels[p].a < 128) << "pixel " << p;
        }
    }
    EXPECT_EQ(end, ico.size);
}

TEST_F(IconFilesTest, TheTvsPartsAreWhereTheyBelong) {
    enum class Looks { kGround, kScreen, kSheen, kLight, kBlack };
    struct Spot {
        const char* what;
        std::size_t image;
        int x, y;
        Looks looks;
    };
    // Positions count from the top left pixel. The second column is the index into ico.images, 0
    // for the 32-pixel image and 1 for the 16-pixel one, so it depends on their order in the file.
    const std::vector<Spot> spots = {
        {"top left corner", 0, 0, 0, Looks::kGround},
        {"screen", 0, 22, 8, Looks::kScreen},
        {"sheen", 0, 11, 8, Looks::kSheen},
        {"light at the bottom right", 0, 27, 22, Looks::kLight},
        {"frame at the bottom left", 0, 4, 22, Looks::kBlack},
        {"stand", 0, 16, 25, Looks::kBlack},
        {"stand's foot", 0, 10, 27, Looks::kBlack},
        {"ground beside the stand", 0, 3, 27, Looks::kGround},
        {"ground below the stand", 0, 16, 31, Looks::kGround},
        {"small: top left corner", 1, 0, 0, Looks::kGround},
        {"small: screen", 1, 11, 5, Looks::kScreen},
        {"small: light", 1, 13, 10, Looks::kLight},
        {"small: stand", 1, 8, 12, Looks::kBlack},
        {"small: ground beside the stand", 1, 1, 13, Looks::kGround},
    };
    ASSERT_EQ(ico.images.size(), 2U);
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.what);
        const IcoImage& image = ico.images[spot.image];
        // Rows are width pixels long: in the large image the screen spot at x 22, y 8 is index 8 *
        // 32 + 22 = 278.
        const Rgba p = image.pixels[static_cast<std::size_t>(spot.y * image.width + spot.x)];
        switch (spot.looks) {
            case Looks::kGround:
                EXPECT_EQ(p.a, 0);
                break;
            case Looks::kScreen:
                EXPECT_EQ(p.a, 255);
                EXPECT_GT(p.r, 140);
                EXPECT_LT(p.g, 60);
                EXPECT_LT(p.b, 60);
                break;
            case Looks::kSheen:
                EXPECT_EQ(p.a, 255);
                EXPECT_GT(p.r, 200);
                EXPECT_GT(p.g, 80) << "lighter than the plain screen";
                // This bound moves with the red: with r at 220, green has to stay below 160.
                EXPECT_LT(p.g, p.r - 60) << "still red";
                break;
            case Looks::kLight:
                EXPECT_EQ(p.a, 255);
                EXPECT_GT(p.r, 180);
                EXPECT_LT(p.g, p.r - 80);
                break;
            case Looks::kBlack:
                EXPECT_EQ(p.a, 255);
                // The channels are added as int, so the sum cannot wrap at 255.
                EXPECT_LT(p.r + p.g + p.b, 90);
                break;
        }
    }
}

#ifdef KELVARIN_HAVE_ZLIB
// The PNG's pixels, top row first; empty when its data cannot be read.
std::vector<Rgba> PngPixels(const Png& png, std::size_t side) {
    std::string compressed;
    // A PNG may spread one zlib stream over several IDAT chunks, so they are joined in file order
    // before inflating.
    for (const PngChunk& chunk : png.chunks) {
        if (chunk.type == "IDAT") compressed += chunk.data;
    }
    // Each row is one filter byte and then four bytes a pixel: 129 bytes for a side of 32, 4128 in
    // all.
    std::string raw((side * 4 + 1) * side, '\0');
    uLongf rawSize = raw.size();
    // rawSize goes in as the room available and comes out as the bytes written. A failed inflate
    // and a picture of another size both give the empty result.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize, reinterpret_cast<const Bytef*>(compressed.data()),
                   compressed.size()) != Z_OK ||
        rawSize != raw.size()) {
        return {};
    }
    std::vector<Rgba> pixels;
    for (std::size_t y = 0; y < side; ++y) {
        const std::size_t row = y * (side * 4 + 1);
        if (raw[row] != 0) return {};  // the generator writes every row unfiltered
        for (std::size_t x = 0; x < side; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(raw.data() + row + 1 + x * 4);
            pixels.push_back({p[0], p[1], p[2], p[3]});
        }
    }
    return pixels;
}

TEST_F(IconFilesTest, PngAndIcoShowTheSamePicture) {
    ASSERT_FALSE(ico.images.empty());
    const std::vector<Rgba> pixels = PngPixels(png, 32);
    // PngPixels answers an unreadable stream with an empty vector, so this tells that failure
    // apart from a picture that differs.
    ASSERT_EQ(pixels.size(), 32U * 32U);
    EXPECT_TRUE(pixels == ico.images[0].pixels);
}
#endif

TEST(IconGeneratorTest, CommittedFilesAreWhatTheGeneratorMakes) {
#ifndef KELVARIN_PYTHON
    GTEST_SKIP() << "no Python 3 interpreter was found";
#else
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("kelvarin-icon-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(out);
    // The paths are quoted so that a space in one does not split it into two arguments.
    const std::string command =
        std::string("\"") + KELVARIN_PYTHON + "\" \"" + kIconDir + "/make_icon.py\" --out-dir \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The ICO holds raw pixels, so it must match byte for byte; the PNG's deflate stream may differ between zlib
    // versions, so its header and its pixels are compared.
    EXPECT_TRUE(ReadFile((out / "kelvarin.ico").string()) == ReadFile(kIconDir + "/kelvarin.ico"))
        << "run tools/icon/make_icon.py and commit its output";
    const Png fresh = ParsePng(ReadFile((out / "kelvarin.png").string()));
    const Png committed = ParsePng(ReadFile(kIconDir + "/kelvarin.png"));
    ASSERT_FALSE(fresh.chunks.empty());
    ASSERT_FALSE(committed.chunks.empty());
    EXPECT_EQ(fresh.chunks.front().data, committed.chunks.front().data);
#ifdef KELVARIN_HAVE_ZLIB
    EXPECT_TRUE(PngPixels(fresh, 32) == PngPixels(committed, 32))
        << "run tools/icon/make_icon.py and commit its output";
#endif
    std::filesystem::remove_all(out);
#endif
}

}  // namespace
}  // namespace kelvarin::icon
