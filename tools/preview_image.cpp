/*
 * Turns YUV planes into RGB images and composes those into labelled sheets. rgb_from_yuv produces
 * an rgb_image that scale_image and zoomed_crop can turn into new ones; field_planes narrows a
 * plane_set beforehand without copying samples. make_contact_sheet places its tiles first, then
 * allocates the sheet and fills it with draw_text and blit, and stack_sections does the same one
 * level up with finished sheets. Images are packed, three bytes per pixel with no row padding, and
 * the index arithmetic relies on that.
 */
#include "preview_image.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// 5 x 9 glyphs, one byte per row, bit 4 the leftmost column: seven rows
// from the cap height to the baseline, two below it for the descenders of
// g, j, p, q and y (a "g" without one reads as a "9").
struct glyph {
    char c;
    // Rows left out of an initializer are zero, so glyphs without a descender list only seven.
    uint8_t rows[9];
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
    {'g', {0x00, 0x00, 0x0F, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}},
    {'j', {0x02, 0x00, 0x06, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}}, {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}}, {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x11, 0x11, 0x1E, 0x10, 0x10}},
    {'q', {0x00, 0x00, 0x0F, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x01}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}}, {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}}, {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'w', {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A}}, {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {'y', {0x00, 0x00, 0x11, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}}, {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};
// clang-format on
const glyph unknown_glyph = {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}};

const int32_t text_scale = 2;
// Five columns and a blank one between characters, 12 pixels at scale 2.
const int32_t glyph_advance = 6 * text_scale;
const int32_t glyph_rows = 9;
const int32_t label_height = glyph_rows * text_scale + 8;
const int32_t gap = 8;
const uint8_t background = 32;

const glyph& glyph_for(char c) {
    // The font's letters are all lower case, so capitals are drawn as small letters. The cast is
    // needed because tolower is undefined for negative values other than EOF, which a signed char
    // can hold.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const glyph& g : font)
        if (g.c == lower) return g;
    return unknown_glyph;
}

uint8_t clip(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

void put_pixel(rgb_image& img, int32_t x, int32_t y, uint8_t value) {
    // Pixels outside the picture are dropped, so text may overrun an edge; blit has no such check.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 3];
    p[0] = p[1] = p[2] = value;
}

void draw_text(rgb_image& img, int32_t x, int32_t y, const std::string& text, int32_t max_width) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int32_t gx = x + static_cast<int32_t>(i) * glyph_advance;
        // Stops before the first character whose full advance does not fit: max_width 30 draws two
        // characters (24 pixels) but not a third (36).
        if (gx + glyph_advance > x + max_width) break;
        const glyph& g = glyph_for(text[i]);
        for (int32_t r = 0; r < glyph_rows; ++r)
            for (int32_t c = 0; c < 5; ++c)
                if ((g.rows[r] >> (4 - c)) & 1)
                    for (int32_t sy = 0; sy < text_scale; ++sy)
                        for (int32_t sx = 0; sx < text_scale; ++sx)
                            put_pixel(img, gx + c * text_scale + sx, y + r * text_scale + sy, 230);
    }
}

// Copies whole rows without clipping: the source must fit inside the target at (x, y), which both
// callers ensure by sizing the target from the same layout.
void blit(rgb_image& to, const rgb_image& from, int32_t x, int32_t y) {
    for (int32_t r = 0; r < from.height; ++r)
        std::copy_n(&from.pixels[static_cast<size_t>(r) * from.width * 3],
                    static_cast<size_t>(from.width) * 3,
                    &to.pixels[(static_cast<size_t>(y + r) * to.width + x) * 3]);
}

// A label's lines: '|' starts a new one, so that a long label stays about as
// narrow as its picture.
std::vector<std::string> label_lines(const std::string& label) {
    // Starting with one empty line makes an empty label count as one line; "a|b" gives two, and a
    // trailing '|' adds an empty one.
    std::vector<std::string> lines(1);
    for (char c : label) {
        if (c == '|')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

const int32_t line_height = glyph_rows * text_scale + 4;

// Two lines take 2 * 22 + 4 = 48 pixels. The extra 4 leave room for the 2-pixel offset at which
// make_contact_sheet starts the text.
int32_t label_block_height(const labelled_image& li) {
    return static_cast<int32_t>(label_lines(li.label).size()) * line_height + 4;
}

// Covers both the picture and the longest label line, so draw_text given this width cuts nothing:
// 10 characters need 120 pixels even over an 80-pixel picture.
int32_t tile_width(const labelled_image& li) {
    int32_t text = 0;
    for (const std::string& line : label_lines(li.label))
        text = std::max(text, static_cast<int32_t>(line.size()) * glyph_advance);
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
        // Two luma rows share a chroma row, and columns pair up likewise. Odd sizes need the
        // rounded-up chroma size: height 5 reads chroma rows 0 to 2.
        const uint8_t* u = planes.plane[1].row(r / 2);
        const uint8_t* v = planes.plane[2].row(r / 2);
        uint8_t* out = &img.pixels[static_cast<size_t>(r) * width * 3];
        for (int32_t c = 0; c < width; ++c) {
            // Fixed point in 1/256: 298 = 1.164, 409 = 1.596, 100 = 0.392,
            // 208 = 0.813, 516 = 2.017.
            const int32_t yy = 298 * (y[c] - 16) + 128;
            const int32_t cb = u[c / 2] - 128, cr = v[c / 2] - 128;
            // The 128 added to yy makes the shift by 8 round. With neutral chroma, Y 16 gives 128
            // >> 8 = 0 and Y 235 gives 65390 >> 8 = 255; strong colours can leave that range,
            // hence the clip.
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
    // Every label gets the room of the tallest, so the pictures of a row
    // line up.
    int32_t label_room = label_height;
    for (const labelled_image& li : images)
        label_room = std::max(label_room, label_block_height(li));
    int32_t x = gap, y = gap, row_height = 0, sheet_width = 0;
    for (const labelled_image& li : images) {
        const int32_t w = tile_width(li), h = li.image.height + label_room;
        // The x > gap test keeps a row's first tile from wrapping, or one wider than max_width
        // would leave an empty row above it. With max_width 200 and tiles 100 wide, the second
        // would start at 116 and need 116 + 100 + 8 = 224, so it wraps.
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
    // Without images the sheet is still a 1 x 16 strip of background, two gaps high.
    sheet.width = std::max(sheet_width, 1);
    sheet.height = y + row_height + gap;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, background);
    for (size_t i = 0; i < images.size(); ++i) {
        const std::vector<std::string> lines = label_lines(images[i].label);
        for (size_t l = 0; l < lines.size(); ++l)
            draw_text(sheet, at[i].x, at[i].y + 2 + static_cast<int32_t>(l) * line_height, lines[l],
                      tile_width(images[i]));
        blit(sheet, images[i].image, at[i].x, at[i].y + label_room);
    }
    return sheet;
}

namespace {

// One axis of a resize: each output sample's source samples and weights.
// Reducing averages the samples under the output sample's footprint (so
// the preview itself adds no aliasing), enlarging interpolates linearly.
struct axis_taps {
    // weights[i][k] applies to source sample first[i] + k. The weights of one output sample sum to
    // 1 up to rounding, so flat areas keep their value.
    std::vector<int32_t> first;
    std::vector<std::vector<float>> weights;
};

axis_taps make_axis(int32_t from, int32_t to) {
    axis_taps t;
    t.first.resize(static_cast<size_t>(to));
    t.weights.resize(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int32_t i = 0; i < to; ++i) {
        std::vector<float>& w = t.weights[static_cast<size_t>(i)];
        if (scale > 1.0) {
            const double lo = i * scale, hi = lo + scale;
            const int32_t a = static_cast<int32_t>(lo);
            // The clamp covers hi landing just above from through rounding, which would add a tap
            // past the last sample.
            const int32_t b = std::min(from, static_cast<int32_t>(std::ceil(hi)));
            t.first[static_cast<size_t>(i)] = a;
            for (int32_t k = a; k < b; ++k) {
                // The length of source sample k inside the footprint. Going from 5 to 2, scale is
                // 2.5: output 0 spans 0 to 2.5 and gets 0.4, 0.4, 0.2; output 1 starts at sample 2
                // with 0.2, 0.4, 0.4.
                const double cover = std::min<double>(hi, k + 1) - std::max<double>(lo, k);
                w.push_back(static_cast<float>(cover / scale));
            }
        } else {
            // Aligns sample centres, not left edges. Going from 2 to 4, output 1 has x = 0.25 and
            // weights 0.75 and 0.25; output 0 has x = -0.25 and is clamped to sample 0.
            const double x = (i + 0.5) * scale - 0.5;
            int32_t a = static_cast<int32_t>(std::floor(x));
            double f = x - a;
            if (a < 0) {
                a = 0;
                f = 0.0;
            }
            // The last sample has no right neighbour; f = 0 leaves a single weight, so nothing
            // beyond it is read.
            if (a >= from - 1) {
                a = from - 1;
                f = 0.0;
            }
            t.first[static_cast<size_t>(i)] = a;
            w.push_back(static_cast<float>(1.0 - f));
            if (f > 0.0) w.push_back(static_cast<float>(f));
        }
    }
    return t;
}

}  // namespace

rgb_image scale_image(const rgb_image& from, int32_t width, int32_t height) {
    if (width == from.width && height == from.height) return from;
    const axis_taps ax = make_axis(from.width, width), ay = make_axis(from.height, height);
    // Horizontal pass into floats, then vertical into the result.
    std::vector<float> mid(static_cast<size_t>(width) * from.height * 3);
    // After this pass mid is resized across but not down: width x from.height. Keeping floats
    // means rounding to bytes happens once, at the end.
    for (int32_t r = 0; r < from.height; ++r) {
        const uint8_t* src = &from.pixels[static_cast<size_t>(r) * from.width * 3];
        float* dst = &mid[static_cast<size_t>(r) * width * 3];
        for (int32_t c = 0; c < width; ++c) {
            const std::vector<float>& w = ax.weights[static_cast<size_t>(c)];
            const int32_t a = ax.first[static_cast<size_t>(c)];
            for (int ch = 0; ch < 3; ++ch) {
                float sum = 0.0f;
                for (size_t k = 0; k < w.size(); ++k) sum += w[k] * src[(a + k) * 3 + ch];
                dst[c * 3 + ch] = sum;
            }
        }
    }
    rgb_image out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (int32_t r = 0; r < height; ++r) {
        const std::vector<float>& w = ay.weights[static_cast<size_t>(r)];
        const int32_t a = ay.first[static_cast<size_t>(r)];
        uint8_t* dst = &out.pixels[static_cast<size_t>(r) * width * 3];
        for (int32_t i = 0; i < width * 3; ++i) {
            float sum = 0.0f;
            for (size_t k = 0; k < w.size(); ++k)
                sum += w[k] * mid[(static_cast<size_t>(a) + k) * width * 3 + i];
            dst[i] = clip(static_cast<int32_t>(sum + 0.5f));
        }
    }
    return out;
}

rgb_image zoomed_crop(const rgb_image& from, int32_t left, int32_t top, int32_t width,
                      int32_t height, int32_t zoom) {
    rgb_image out;
    out.width = width * zoom;
    out.height = height * zoom;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int32_t r = 0; r < out.height; ++r) {
        // Positions past the bottom or right edge repeat the last row or column, so the crop keeps
        // its size. Only that side is clamped: left and top must be at least 0.
        const int32_t sr = std::min(from.height - 1, top + r / zoom);
        for (int32_t c = 0; c < out.width; ++c) {
            const int32_t sc = std::min(from.width - 1, left + c / zoom);
            std::copy_n(&from.pixels[(static_cast<size_t>(sr) * from.width + sc) * 3], 3,
                        &out.pixels[(static_cast<size_t>(r) * out.width + c) * 3]);
        }
    }
    return out;
}

rgb_image stack_sections(const std::vector<sheet_section>& sections, int32_t max_width) {
    std::vector<rgb_image> parts;
    int32_t width = 1, height = 0;
    for (const sheet_section& s : sections) {
        rgb_image sheet = make_contact_sheet(s.images, max_width);
        if (!s.title.empty()) {
            rgb_image title;
            // Leaves room for the whole title and a gap on either side, even if that exceeds the
            // sheet's width or max_width.
            title.width = std::max(sheet.width,
                                   static_cast<int32_t>(s.title.size()) * glyph_advance + 2 * gap);
            title.height = label_height + gap;
            title.pixels.assign(static_cast<size_t>(title.width) * title.height * 3, background);
            draw_text(title, gap, gap, s.title, title.width - gap);
            width = std::max(width, title.width);
            height += title.height;
            parts.push_back(std::move(title));
        }
        width = std::max(width, sheet.width);
        height += sheet.height;
        parts.push_back(std::move(sheet));
    }
    rgb_image out;
    out.width = width;
    // No sections at all still give a 1 x 1 picture.
    out.height = std::max(height, 1);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 3, background);
    int32_t y = 0;
    for (const rgb_image& p : parts) {
        blit(out, p, 0, y);
        y += p.height;
    }
    return out;
}

plane_set field_planes(const plane_set& frame, bool bottom) {
    plane_set f = frame;
    for (plane_view& p : f.plane) {
        // The offset must come before the stride is doubled, or the bottom field would start at
        // row 2 instead of row 1. The view still points into the frame's own samples.
        if (bottom) p.data += p.stride;
        p.stride *= 2;
        // An odd row count gives the extra row to the top field: 5 rows split into 3 and 2.
        p.rows = bottom ? p.rows / 2 : (p.rows + 1) / 2;
    }
    return f;
}
