#include "engine/files/ImageReaders.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// Needs the header above.
#include <jerror.h>

/// The library's state. It reports an error by jumping to `onError`, so nothing with a destructor may be alive in a
/// function between that place and the library.
struct cImageJPG::Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf onError{};

    Decoder()
    {
        info.err = jpeg_std_error(&errors);
        info.client_data = this;
        errors.error_exit = Fail;
        errors.emit_message = [](j_common_ptr state, int) {
            // The library only warns when the pixel data is cut off, and makes up the rest.
            if (state->err->msg_code == JWRN_HIT_MARKER)
                Fail(state);
        };
    }
    ~Decoder() { jpeg_destroy_decompress(&info); }

    [[noreturn]] static void Fail(j_common_ptr state)
    {
        std::longjmp(static_cast<Decoder*>(state->client_data)->onError, 1);
    }
};

bool cImageJPG::Decode(ByteView file)
{
    if (!AsText(file).starts_with("\xFF\xD8"))
        return false;
    Decoder decoder;
    if (setjmp(decoder.onError))
        return false;
    return ReadPicture(decoder, file);
}

bool cImageJPG::ReadPicture(Decoder& decoder, ByteView file)
{
    // Even a blank picture spends a bit on each block of 64 pixels.
    constexpr std::size_t kMaxPixelsPerByte = 1024;

    jpeg_decompress_struct& info = decoder.info;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    if ((info.num_components != 1 && info.num_components != 3) ||
        std::size_t{info.image_width} * info.image_height > file.size() * kMaxPixelsPerByte ||
        !Create(24, static_cast<int>(info.image_width), static_cast<int>(info.image_height), SkImageSource::Jpeg))
        return false;

    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    for (int y = 0; y < GetHeight(); ++y) {
        JSAMPROW row = Row(y).data();
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
    }
    return true;
}
