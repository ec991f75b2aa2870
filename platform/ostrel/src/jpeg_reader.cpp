// JPEG files through libjpeg-turbo, decoded straight to B, G, R, A (or grey for grey files).
// libjpeg reports errors by calling error_exit, which must not return; ours longjmps back into
// DecodeJpeg. That function therefore holds no C++ objects with destructors, keeps what it
// allocated in volatile locals and frees it on the error branch. A file that ends early is a
// failure, not a half-grey picture; CMYK files are not supported.
#include "ostrel_local.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace ostrel
{
namespace
{
constexpr int kMaxScans = 500; // a progressive file needs about ten; thousands are a decoding-time bomb
// Every 8 x 8 block of a component costs at least one bit of its first scan (the shortest code of
// its DC value), so a byte holds at most 8 blocks of 64 pixels.
constexpr long long kPixelsPerByte = 8 * 64;

struct JpegErrors
{
    jpeg_error_mgr mgr; // first member: libjpeg hands back a pointer to it
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    // The decoder asks for a backing store when its coefficients would pass max_memory_to_use.
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
        std::snprintf(errors->message, sizeof errors->message,
                      "progressive, more than the %zu bytes decoded whole", WholeDecodeLimit());
    else
        (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (level -1) are counted, and the one for data that ends early is remembered; trace
// messages are dropped. Nothing goes to stderr.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        errors->truncated = true;
    cinfo->err->num_warnings++;
}

void Progress(j_common_ptr cinfo)
{
    j_decompress_ptr dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxScans)
    {
        JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
        std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxScans);
        std::longjmp(errors->jump, 1);
    }
}

// Decodes into `out` through a reducer for `target`; false with `errors->message` set (empty when
// the failure was already logged). A file of one scan is decoded row by row; the decoder keeps the
// coefficients of a progressive one whole, within WholeDecodeLimit.
bool DecodeJpeg(const unsigned char* data, size_t size, const char* name, const s_PICTURE_TARGET& target,
                JpegErrors* errors, Picture* out)
{
    jpeg_decompress_struct cinfo;
    c_PICTURE_REDUCER* volatile reducer = nullptr;
    cinfo.err = jpeg_std_error(&errors->mgr);
    errors->mgr.error_exit = ErrorExit;
    errors->mgr.emit_message = EmitMessage;
    errors->message[0] = 0;
    errors->truncated = false;
    if (setjmp(errors->jump))
    {
        jpeg_destroy_decompress(&cinfo);
        delete reducer;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = static_cast<long>(WholeDecodeLimit());
    errors->progress.progress_monitor = Progress;
    cinfo.progress = &errors->progress;
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);

    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
    {
        std::snprintf(errors->message, sizeof errors->message, "CMYK JPEG is not supported");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (!CheckClaimedSize(cinfo.image_width, cinfo.image_height, size, kPixelsPerByte, name))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRA;
    // A file of several scans is read whole here, into the decoder's coefficients: one that ends
    // early is refused before the pixel block exists.
    jpeg_start_decompress(&cinfo);
    if (errors->truncated)
    {
        std::snprintf(errors->message, sizeof errors->message, "the file ends early");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }

    const int w = static_cast<int>(cinfo.output_width);
    const int h = static_cast<int>(cinfo.output_height);
    reducer = new c_PICTURE_REDUCER(w, h, grey ? kGrey : kBgra, target);
    while (cinfo.output_scanline < cinfo.output_height && !errors->truncated)
    {
        JSAMPROW row = reducer->Row();
        // From memory the decoder never suspends: each call gives one row.
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            errors->truncated = true;
        else
            reducer->Push();
    }
    if (errors->truncated)
    {
        std::snprintf(errors->message, sizeof errors->message, "the file ends early");
        jpeg_destroy_decompress(&cinfo);
        delete reducer;
        return false;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    reducer->Finish(out);
    delete reducer;
    return true;
}
} // namespace

bool IsJpeg(const unsigned char* data, size_t size)
{
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

bool ReadJpeg(const unsigned char* data, size_t size, const char* name, const s_PICTURE_TARGET& target,
              Picture* out)
{
    JpegErrors errors;
    Picture pic;
    if (!DecodeJpeg(data, size, name, target, &errors, &pic))
    {
        if (errors.message[0])
            Reject(name, errors.message);
        return false;
    }
    *out = static_cast<Picture&&>(pic);
    return true;
}

} // namespace ostrel
