#pragma once

#include "engine/files/Image.h"

// The readers behind cImage::Probe. Each checks that the file is large enough for the picture that it announces before
// it allocates anything. After a failed Decode the picture's content means nothing.

/// Uncompressed pictures of 1, 4, 8 and 24 bits.
class cImageBMP : public cImage {
public:
    bool Decode(ByteView file);
};

/// Grey and colour pictures; both give 24 bits.
class cImageJPG : public cImage {
public:
    bool Decode(ByteView file);

private:
    struct Decoder;
    bool ReadPicture(Decoder& decoder, ByteView file);
};

/// One or three planes of 8 bits.
class cImagePCX : public cImage {
public:
    bool Decode(ByteView file);
};

class cImagePNG : public cImage {
public:
    bool Decode(ByteView file);

private:
    struct Decoder;
    bool ReadPicture(Decoder& decoder);
    void ReadPalette(Decoder& decoder);
};

/// Raw and run-length pictures of 8, 15, 16, 24 and 32 bits.
class cImageTGA : public cImage {
public:
    bool Decode(ByteView file);

private:
    void SetColorMap(ByteView entries, std::size_t entrySize);
};
