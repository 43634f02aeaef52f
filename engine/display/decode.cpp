/*
 * Turns PNG and JPEG files into SDL surfaces through libpng and libjpeg, and surfaces back into
 * PNG files. decodePicture() looks at the first bytes, rewinds and hands the file to one decoder,
 * which returns a surface the caller must free. Both libraries report a fatal error through a
 * handler that must not return, so each decoder sets a jump point and keeps what it has to free in
 * a heap struct that the landing code can read. Encoding goes to a string in memory, which is
 * written out only once the whole picture is done.
 */
#include "engine/display/decode.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/files.h"

namespace engine {

namespace {

constexpr int kMaxSide = 16384;

void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// What changes between a setjmp and a longjmp lives on the heap, where a jump cannot lose it.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    SDL_Surface* surface = nullptr;
    std::vector<png_bytep> rows;
};

SDL_Surface* decodePng(std::FILE* f) {
    const auto state = std::make_unique<PngRead>();
    PngRead& r = *state;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!r.png) return nullptr;
    r.info = png_create_info_struct(r.png);
    // setjmp gives 0 now; an error in a libpng call further down comes back to this line with 1,
    // when the surface may or may not exist yet.
    if (!r.info || setjmp(png_jmpbuf(r.png))) {
        if (r.surface) SDL_FreeSurface(r.surface);
        png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
        return nullptr;
    }
    // Set before the header is read, so an oversized picture fails in png_read_info(), before its
    // surface is allocated.
    png_set_user_limits(r.png, kMaxSide, kMaxSide);
    png_init_io(r.png, f);
    png_read_info(r.png, r.info);
    const int type = png_get_color_type(r.png, r.info);
    const bool transparentColour = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    // Only truecolour without a transparent colour is opaque by kind; palette and grey
    // pictures come out with an alpha channel even when every pixel is opaque.
    const bool opaque = type == PNG_COLOR_TYPE_RGB && !transparentColour;
    png_set_expand(r.png);  // palette to colour, small greys to 8 bits, a transparent colour to alpha
    png_set_strip_16(r.png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
    // After this each kind of picture has four bytes a pixel; for an opaque one the fourth is
    // RGB888's unused byte.
    if (!(type & PNG_COLOR_MASK_ALPHA) && !transparentColour)
        png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr(r.png);  // B, G, R, A in memory: ARGB8888 (and RGB888) on a little-endian machine
    png_set_interlace_handling(r.png);
    // Applies the conversions asked for above, so they must all come before it; the row size is
    // right only afterwards.
    png_read_update_info(r.png, r.info);
    const png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
    // A picture 100 wide must give rows of 400 bytes, or what png_read_image() writes would not
    // match the surface's rows.
    if (png_get_rowbytes(r.png, r.info) != static_cast<std::size_t>(w) * 4) png_longjmp(r.png, 1);
    r.surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32,
                                               opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
    if (!r.surface) png_longjmp(r.png, 1);
    r.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        r.rows[y] =
            static_cast<png_bytep>(r.surface->pixels) + static_cast<std::ptrdiff_t>(y) * r.surface->pitch;
    png_read_image(r.png, r.rows.data());
    // The surface now passes to the caller; PngRead does not free it when it goes, so only the
    // reader is destroyed here.
    SDL_Surface* out = r.surface;
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    return out;
}

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to `mgr`, and jpegError() casts it
    // to the whole struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegError(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
}
void jpegMessage(j_common_ptr) {}

struct JpegRead {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    SDL_Surface* surface = nullptr;
};

SDL_Surface* decodeJpeg(std::FILE* f) {
    const auto state = std::make_unique<JpegRead>();
    JpegRead& r = *state;
    r.cinfo.err = jpeg_std_error(&r.err.mgr);
    r.err.mgr.error_exit = jpegError;
    r.err.mgr.output_message = jpegMessage;
    // Set before jpeg_create_decompress(), which can fail too. cinfo starts zeroed, so destroying
    // it is allowed even then.
    if (setjmp(r.err.jump)) {
        if (r.surface) SDL_FreeSurface(r.surface);
        jpeg_destroy_decompress(&r.cinfo);
        return nullptr;
    }
    jpeg_create_decompress(&r.cinfo);
    jpeg_stdio_src(&r.cinfo, f);
    jpeg_read_header(&r.cinfo, TRUE);
    // Takes the error path by hand, so an oversized picture is cleaned up like a damaged one,
    // before its surface is allocated.
    if (r.cinfo.image_width > kMaxSide || r.cinfo.image_height > kMaxSide)
        jpegError(reinterpret_cast<j_common_ptr>(&r.cinfo));
    // jpeg_read_header() sets a default here and jpeg_start_decompress() acts on it, so this must
    // stand between the two.
    r.cinfo.out_color_space = JCS_EXT_BGRX;  // straight into RGB888, the spare byte 0xff
    jpeg_start_decompress(&r.cinfo);
    r.surface =
        SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(r.cinfo.output_width),
                                       static_cast<int>(r.cinfo.output_height), 32, SDL_PIXELFORMAT_RGB888);
    if (!r.surface) jpegError(reinterpret_cast<j_common_ptr>(&r.cinfo));
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
        JSAMPROW row = static_cast<JSAMPROW>(r.surface->pixels) +
                       static_cast<std::ptrdiff_t>(r.cinfo.output_scanline) * r.surface->pitch;
        jpeg_read_scanlines(&r.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&r.cinfo);
    jpeg_destroy_decompress(&r.cinfo);
    return r.surface;
}

}  // namespace

SDL_Surface* decodePicture(std::FILE* file) {
    unsigned char head[8] = {};
    const long start = std::ftell(file);
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    // Back to where the picture starts, as the decoders read the signature themselves; a stream
    // that cannot seek is refused.
    if (std::fseek(file, start, SEEK_SET) != 0) return nullptr;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    SDL_Surface* s = nullptr;
    if (n == 8 && std::memcmp(head, png, 8) == 0)
        s = decodePng(file);
    else if (n >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff)
        s = decodeJpeg(file);
    if (s && (s->w > kMaxSide || s->h > kMaxSide)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

namespace {

void appendPng(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

// Nothing here changes between the setjmp and libpng's jump back on an error.
bool encodePng(png_structp png, png_infop info, const SDL_Surface& pixels, std::string& out) {
    // Frees nothing: the caller owns png and info and destroys them on success and failure alike.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.w), static_cast<png_uint_32>(pixels.h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // ARGB8888 lies in memory as B, G, R, A on a little-endian machine, so libpng must swap;
    // ABGR8888 is already R, G, B, A.
    if (pixels.format->format == SDL_PIXELFORMAT_ARGB8888) png_set_bgr(png);
    for (int y = 0; y < pixels.h; ++y)
        png_write_row(
            png, static_cast<png_const_bytep>(pixels.pixels) + static_cast<std::ptrdiff_t>(y) * pixels.pitch);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool writePngWithAlpha(const SDL_Surface& pixels, const char* path) {
    if (pixels.format->format != SDL_PIXELFORMAT_ARGB8888 &&
        pixels.format->format != SDL_PIXELFORMAT_ABGR8888)
        return false;
    // Encoded in memory and then put in place whole: another copy of the program reading the
    // same file meanwhile (the test scene's pictures in the shared temporary folder) never
    // sees half of it.
    std::string bytes;
    // Null handlers mean libpng's own, which print the message and jump to the point set in
    // encodePng().
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool encoded = png && info && encodePng(png, info, pixels, bytes);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    return encoded && writeFileAtomic(path, bytes);
}

}  // namespace engine
