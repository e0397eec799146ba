// Readers for the two icon files, just deep enough to check them: the PNG's chunks and the ICO's directory,
// bitmap headers, pixels and masks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvarin::icon {

std::string ReadFile(const std::string& path);

uint32_t Crc32(const std::string& bytes);

struct PngChunk {
    std::string type;
    std::string data;
    bool crcMatches = false;
};

struct Png {
    bool signatureMatches = false;
    std::vector<PngChunk> chunks;
    std::size_t trailingBytes = 0;  // after the last whole chunk
};

Png ParsePng(const std::string& file);

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

struct IcoImage {
    // From the directory entry.
    int entryWidth = 0, entryHeight = 0, colours = 0, reserved = 0, planes = 0, bitCount = 0;
    uint32_t bytes = 0, offset = 0;
    // From the BITMAPINFOHEADER.
    uint32_t headerSize = 0, compression = 0, imageSize = 0;
    int32_t width = 0, height = 0;
    int headerPlanes = 0, headerBitCount = 0;
    std::vector<Rgba> pixels;           // top row first, as shown
    std::vector<bool> maskTransparent;  // top row first
};

struct Ico {
    int reserved = -1, type = -1;
    std::vector<IcoImage> images;
    std::size_t size = 0;  // of the file
};

// Throws std::runtime_error when the file is too short for what its headers say.
Ico ParseIco(const std::string& file);

}  // namespace kelvarin::icon
