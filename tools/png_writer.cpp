/*
 * Writes an RGB image to a PNG file and turns a failure to open, encode or close it into a false
 * return with a message. libpng errors jump from on_png_error back to the setjmp in write_png,
 * after which the same cleanup runs as on success.
 */
#include "png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// libpng reports errors by longjmp; the handler records the message first.
void on_png_error(png_structp png, png_const_charp message) {
    std::string* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error != nullptr) *error = message;
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

bool write_png(const std::string& path, const rgb_image& image, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": cannot open for writing: " + std::strerror(errno);
        return false;
    }
    std::string png_error;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &png_error, on_png_error, on_png_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = path + ": out of memory";
        return false;
    }
    // Built before setjmp so that a longjmp does not skip the vector's construction or
    // destruction. The pointers refer to image.pixels, which must hold height rows of width * 3
    // bytes.
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int32_t r = 0; r < image.height; ++r)
        rows[static_cast<size_t>(r)] =
            const_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(r) * image.width * 3);
    // volatile: its value must survive the longjmp back to setjmp.
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                     static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    bool written = ok;
    // Buffered bytes may reach the disk only at fclose, so a full disk can first show here. An
    // earlier libpng message is kept, because errno is taken only when the write had succeeded so
    // far.
    if (std::fclose(file) != 0 && written) {
        png_error = std::strerror(errno);
        written = false;
    }
    if (!written) error = path + ": " + png_error;
    return written;
}
