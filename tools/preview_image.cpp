#include "preview_image.h"

#include <algorithm>
#include <cctype>

namespace {

// 5 x 7 glyphs, one byte per row, bit 4 the leftmost column.
struct glyph {
    char c;
    uint8_t rows[7];
};

// clang-format off
const glyph font[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}}, {'b', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}},
    {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}}, {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}}, {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'g', {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}}, {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}}, {'j', {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C}},
    {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}}, {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}}, {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}}, {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {'q', {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01}}, {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}}, {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}}, {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'w', {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A}}, {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {'y', {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E}}, {'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};
// clang-format on
const glyph unknown_glyph = {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}};

const int32_t text_scale = 2;
const int32_t glyph_advance = 6 * text_scale;
const int32_t label_height = 7 * text_scale + 8;
const int32_t gap = 8;
const uint8_t background = 32;

const glyph& glyph_for(char c) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const glyph& g : font)
        if (g.c == lower) return g;
    return unknown_glyph;
}

uint8_t clip(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

void put_pixel(rgb_image& img, int32_t x, int32_t y, uint8_t value) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 3];
    p[0] = p[1] = p[2] = value;
}

void draw_text(rgb_image& img, int32_t x, int32_t y, const std::string& text, int32_t max_width) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int32_t gx = x + static_cast<int32_t>(i) * glyph_advance;
        if (gx + glyph_advance > x + max_width) break;
        const glyph& g = glyph_for(text[i]);
        for (int32_t r = 0; r < 7; ++r)
            for (int32_t c = 0; c < 5; ++c)
                if ((g.rows[r] >> (4 - c)) & 1)
                    for (int32_t sy = 0; sy < text_scale; ++sy)
                        for (int32_t sx = 0; sx < text_scale; ++sx)
                            put_pixel(img, gx + c * text_scale + sx, y + r * text_scale + sy, 230);
    }
}

void blit(rgb_image& to, const rgb_image& from, int32_t x, int32_t y) {
    for (int32_t r = 0; r < from.height; ++r)
        std::copy_n(&from.pixels[static_cast<size_t>(r) * from.width * 3],
                    static_cast<size_t>(from.width) * 3,
                    &to.pixels[(static_cast<size_t>(y + r) * to.width + x) * 3]);
}

int32_t tile_width(const labelled_image& li) {
    const int32_t text = static_cast<int32_t>(li.label.size()) * glyph_advance;
    return std::max(li.image.width, text);
}

}  // namespace

rgb_image rgb_from_yuv(const plane_set& planes, int32_t width, int32_t height) {
    rgb_image img;
    img.width = width;
    img.height = height;
    img.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* y = planes.plane[0].row(r);
        const uint8_t* u = planes.plane[1].row(r / 2);
        const uint8_t* v = planes.plane[2].row(r / 2);
        uint8_t* out = &img.pixels[static_cast<size_t>(r) * width * 3];
        for (int32_t c = 0; c < width; ++c) {
            // Fixed point in 1/256: 298 = 1.164, 409 = 1.596, 100 = 0.392,
            // 208 = 0.813, 516 = 2.017.
            const int32_t yy = 298 * (y[c] - 16) + 128;
            const int32_t cb = u[c / 2] - 128, cr = v[c / 2] - 128;
            out[3 * c + 0] = clip((yy + 409 * cr) >> 8);
            out[3 * c + 1] = clip((yy - 100 * cb - 208 * cr) >> 8);
            out[3 * c + 2] = clip((yy + 516 * cb) >> 8);
        }
    }
    return img;
}

rgb_image make_contact_sheet(const std::vector<labelled_image>& images, int32_t max_width) {
    // Lay the tiles out first to know the sheet's size.
    struct placement {
        int32_t x, y;
    };
    std::vector<placement> at;
    int32_t x = gap, y = gap, row_height = 0, sheet_width = 0;
    for (const labelled_image& li : images) {
        const int32_t w = tile_width(li), h = li.image.height + label_height;
        if (x > gap && x + w + gap > max_width) {
            x = gap;
            y += row_height + gap;
            row_height = 0;
        }
        at.push_back(placement{x, y});
        x += w + gap;
        row_height = std::max(row_height, h);
        sheet_width = std::max(sheet_width, x);
    }
    rgb_image sheet;
    sheet.width = std::max(sheet_width, 1);
    sheet.height = y + row_height + gap;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, background);
    for (size_t i = 0; i < images.size(); ++i) {
        draw_text(sheet, at[i].x, at[i].y + 2, images[i].label, tile_width(images[i]));
        blit(sheet, images[i].image, at[i].x, at[i].y + label_height);
    }
    return sheet;
}
