/*
 * Turns whole files, held as byte strings, into plain structs and leaves judging the values to the
 * caller. ReadFile supplies the bytes; ParsePng walks the PNG chunk by chunk and has Crc32 check
 * each one, while ParseIco reads the directory and calls ParseImage for each entry. The readers
 * built on Byte throw std::runtime_error rather than read past the end, so a short ICO ends in an
 * exception, whereas a PNG with an incomplete chunk just leaves bytes counted as trailing.
 */
#include "tests/icon/icon_files.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kelvarin::icon {
namespace {

// The cast to uint8_t comes before the widening: where char is signed, a byte 0xFF would otherwise
// become 0xFFFFFFFF and spill over the neighbours that Le16 and Be32 combine with it.
uint32_t Byte(const std::string& s, std::size_t at) {
    if (at >= s.size()) throw std::runtime_error("read past the end of the file");
    return static_cast<uint8_t>(s[at]);
}

uint32_t Le16(const std::string& s, std::size_t at) { return Byte(s, at) | Byte(s, at + 1) << 8; }
uint32_t Le32(const std::string& s, std::size_t at) { return Le16(s, at) | Le16(s, at + 2) << 16; }
uint32_t Be32(const std::string& s, std::size_t at) {
    return Byte(s, at) << 24 | Byte(s, at + 1) << 16 | Byte(s, at + 2) << 8 | Byte(s, at + 3);
}

IcoImage ParseImage(const std::string& file, std::size_t entry) {
    IcoImage image;
    image.entryWidth = static_cast<int>(Byte(file, entry));
    image.entryHeight = static_cast<int>(Byte(file, entry + 1));
    image.colours = static_cast<int>(Byte(file, entry + 2));
    image.reserved = static_cast<int>(Byte(file, entry + 3));
    image.planes = static_cast<int>(Le16(file, entry + 4));
    image.bitCount = static_cast<int>(Le16(file, entry + 6));
    image.bytes = Le32(file, entry + 8);
    image.offset = Le32(file, entry + 12);

    const std::size_t dib = image.offset;
    image.headerSize = Le32(file, dib);
    image.width = static_cast<int32_t>(Le32(file, dib + 4));
    image.height = static_cast<int32_t>(Le32(file, dib + 8));
    image.headerPlanes = static_cast<int>(Le16(file, dib + 12));
    image.headerBitCount = static_cast<int>(Le16(file, dib + 14));
    image.compression = Le32(file, dib + 16);
    image.imageSize = Le32(file, dib + 20);
    // Only a square 32-bit image whose header height covers colour bitmap and mask is decoded. The
    // others come back with their header fields and empty vectors, so look at the sizes before
    // indexing.
    if (image.headerBitCount != 32 || image.width <= 0 || image.height != 2 * image.width) return image;

    // Both bitmaps are stored bottom row first; the mask's rows are padded to 32 bits.
    const auto side = static_cast<std::size_t>(image.width);
    const std::size_t pixels = dib + image.headerSize;
    const std::size_t mask = pixels + side * side * 4;
    // Rounds one bit a pixel up to whole 32-bit words: a side of 16 or 32 gives 4 bytes a row, 33
    // would give 8.
    const std::size_t maskStride = (side + 31) / 32 * 4;
    image.pixels.resize(side * side);
    image.maskTransparent.resize(side * side);
    for (std::size_t y = 0; y < side; ++y) {
        const std::size_t stored = side - 1 - y;
        for (std::size_t x = 0; x < side; ++x) {
            const std::size_t at = pixels + (stored * side + x) * 4;
            // Stored order is blue, green, red, alpha; Rgba starts with red, hence the offsets 2,
            // 1, 0, 3.
            image.pixels[y * side + x] = {
                static_cast<uint8_t>(Byte(file, at + 2)), static_cast<uint8_t>(Byte(file, at + 1)),
                static_cast<uint8_t>(Byte(file, at)), static_cast<uint8_t>(Byte(file, at + 3))};
            // The leftmost pixel is the top bit of its mask byte: x = 10 reads byte 1 with 0x80 >>
            // 2, that is 0x20.
            image.maskTransparent[y * side + x] =
                (Byte(file, mask + stored * maskStride + x / 8) & (0x80U >> (x % 8))) != 0;
        }
    }
    return image;
}

}  // namespace

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Crc32(const std::string& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFU;
    for (const char ch : bytes) crc = table[(crc ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

Png ParsePng(const std::string& file) {
    Png png;
    const std::string signature = "\x89PNG\r\n\x1a\n";
    png.signatureMatches = file.compare(0, signature.size(), signature) == 0;
    std::size_t at = signature.size();
    // Twelve bytes are the length, type and CRC around the data, so an empty chunk fits exactly.
    while (at + 12 <= file.size()) {
        const uint32_t length = Be32(file, at);
        if (at + 12 + length > file.size()) break;
        PngChunk chunk;
        chunk.type = file.substr(at + 4, 4);
        chunk.data = file.substr(at + 8, length);
        chunk.crcMatches = Crc32(chunk.type + chunk.data) == Be32(file, at + 8 + length);
        png.chunks.push_back(chunk);
        at += 12 + length;
    }
    png.trailingBytes = file.size() - std::min(at, file.size());
    return png;
}

Ico ParseIco(const std::string& file) {
    Ico ico;
    ico.size = file.size();
    ico.reserved = static_cast<int>(Le16(file, 0));
    ico.type = static_cast<int>(Le16(file, 2));
    const uint32_t count = Le16(file, 4);
    for (uint32_t i = 0; i < count; ++i) ico.images.push_back(ParseImage(file, 6 + 16 * i));
    return ico;
}

}  // namespace kelvarin::icon
