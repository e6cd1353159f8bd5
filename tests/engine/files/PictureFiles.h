#pragma once

#include "engine/core/ByteReader.h"

#include <string>

/// A picture file, made by hand or by another library, and what it shows.
struct PictureFile {
    std::string name;
    ByteBuffer file;
    int width;
    ByteBuffer pixels; ///< Blue, green, red, alpha; top row first.
    int tolerance = 0;
};

/// Every format, in each of the variants that take another path through its reader.
std::vector<PictureFile> AllPictureFiles();

ByteBuffer JpegFile(int width, int height, int components, const ByteBuffer& samples);
ByteBuffer DdsHeaderBytes(int width, int height, int mipCount, std::string_view fourCC);
