// y4mpreview: PNG previews of Y4M streams. With one INPUT it writes one frame
// (or one field) of it as a PNG at its display shape; with several, or with
// --crop, a contact sheet: every picture at one width, then the same region
// of each with its samples zoomed, each labelled.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "frame_io.h"
#include "preview_image.h"
#include "stream_io.h"
#include "tool_failure.h"

namespace {

const char usage[] =
    "usage: y4mpreview [options] OUTPUT.png [--label TEXT] INPUT.y4m [[--label TEXT] "
    "INPUT.y4m ...]\n"
    "Writes frame N of one Y4M stream as a PNG, or of several as one contact sheet.\n"
    "  --frame N           the frame, from 0 (default 0)\n"
    "  --field top|bottom  only that field's rows, shown at the frame's display shape\n"
    "  --no-aspect         one pixel per sample (default: the header's sample aspect\n"
    "                      is applied, so the picture has its display shape)\n"
    "  --label TEXT        the label of the next INPUT (default: its file name);\n"
    "                      '|' breaks it into lines\n"
    "  --tile-width N      contact sheet: every picture scaled to N pixels wide\n"
    "  --crop X,Y,W,H      contact sheet: also the same region of every picture, as\n"
    "                      fractions of its size (0.75,0,0.25,0.25: the top right\n"
    "                      sixteenth), its samples drawn as blocks of a whole number\n"
    "                      of pixels, about --tile-width (default 320) wide\n"
    "Exit status: 0 done, 1 input or output error, 2 usage error.\n";

// The settings as parse_arguments leaves them. inputs and labels grow together, so labels[i]
// belongs to inputs[i]; crop holds left, top, width and height and counts only when have_crop is
// set.
struct preview_options {
    long frame = 0;
    int field = -1;  // -1 the whole frame, 0 top, 1 bottom
    bool apply_aspect = true;
    int32_t tile_width = 0;  // 0: pictures as they are
    bool have_crop = false;
    double crop[4] = {};
    std::string output;
    std::vector<std::string> inputs;
    std::vector<std::string> labels;
};

// Both forms are kept because a contact sheet needs both: whole pictures come from shown, zoomed
// regions from samples.
struct preview {
    rgb_image samples;  // one pixel per sample
    rgb_image shown;    // at the display shape (or the samples with --no-aspect)
};

std::string label_for(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The length test keeps a file named just ".y4m" from getting an empty label; "dir/a.y4m"
    // becomes "a".
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".y4m") == 0)
        name.resize(name.size() - 4);
    return name;
}

bool ends_with(const std::string& text, const char* suffix) {
    const std::string s = suffix;
    // The size is compared first, since the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

// Writing the PNG over one of the inputs (the same name, a symlink or a
// hard link to it) would destroy it.
void refuse_overwriting_inputs(const preview_options& o) {
    struct stat out;
    // An output that does not exist yet cannot be one of the inputs, so a failing stat skips the
    // comparison.
    if (stat(o.output.c_str(), &out) == 0) {
        for (const std::string& in : o.inputs) {
            struct stat st;
            // Device and inode number together identify a file whatever path leads to it, which
            // comparing names would not.
            if (stat(in.c_str(), &st) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino)
                fail_usage(o.output + ": OUTPUT is the INPUT file " + in);
        }
    }
    // Arguments in the wrong order would put the PNG over a stream.
    if (ends_with(o.output, ".y4m"))
        fail_usage("OUTPUT " + o.output +
                   " has a Y4M name; the first argument is the PNG to write");
}

// The display shape of w x h samples of sample aspect `aspect` (unknown:
// square): the picture is widened or heightened, never narrowed, so that no
// sample is lost.
void display_size(int32_t w, int32_t h, y4m_ratio aspect, int32_t& dw, int32_t& dh) {
    dw = w;
    dh = h;
    // An unknown aspect (0:0) and a square one both keep the sample size; this also keeps zero out
    // of the divisions below.
    if (aspect.num <= 0 || aspect.den <= 0 || aspect.num == aspect.den) return;
    // Only one side grows: 720x576 at 16:11 becomes 1047x576, and 720x480 at 8:9 becomes 720x540.
    if (aspect.num > aspect.den)
        dw = static_cast<int32_t>(std::lround(static_cast<double>(w) * aspect.num / aspect.den));
    else
        dh = static_cast<int32_t>(std::lround(static_cast<double>(h) * aspect.den / aspect.num));
}

// Reads one input up to the wanted frame and converts that frame. The header is read outside the
// try block so that the out-of-memory message can give the picture size.
preview read_preview(const std::string& path, const preview_options& o) {
    input_stream in;
    open_input(path, in);
    const y4m_stream_header h = read_y4m_stream_header(in);
    try {
        const frame_layout layout{true, h.width, h.height};
        // Adding the lowest bit rounds each side up to even, so a 5x3 picture gets 6x4 buffers.
        picture_buffers buffers =
            make_picture_buffers(h.width + (h.width & 1), h.height + (h.height & 1), false);
        const plane_set planes = primary_planes(buffers);
        // Frames are read in order into the same planes, each replacing the one before, so frame 2
        // takes three reads and the planes end up holding the last one read.
        for (long i = 0; i <= o.frame; ++i)
            if (!read_frame(in, layout, planes, i + 1))
                fail_input(path + ": has no frame " + std::to_string(o.frame));
        preview p;
        if (o.field < 0) {
            p.samples = rgb_from_yuv(planes, h.width, h.height);
        } else {
            // With an odd height the top field has the extra row: 5 rows split into 3 top and 2
            // bottom.
            const int32_t rows = o.field == 1 ? h.height / 2 : (h.height + 1) / 2;
            if (rows < 1) fail_input(path + ": a picture of one row has no bottom field");
            p.samples = rgb_from_yuv(field_planes(planes, o.field == 1), h.width, rows);
        }
        if (!o.apply_aspect) {
            p.shown = p.samples;
        } else {
            int32_t dw = 0, dh = 0;
            // Uses the full frame height even for a single field, so the field's rows are
            // stretched back to the frame's display shape. With --no-aspect a field stays about
            // half as high.
            display_size(h.width, h.height, h.aspect, dw, dh);
            p.shown = scale_image(p.samples, dw, dh);
        }
        return p;
    } catch (const std::bad_alloc&) {
        fail_input(path + ": out of memory for its " + std::to_string(h.width) + "x" +
                   std::to_string(h.height) + " pictures");
    }
}

// Reads exactly four numbers separated by commas. v may be partly filled when this returns false.
bool parse_fractions(const std::string& text, double (&v)[4]) {
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        v[i] = std::strtod(p, &end);
        // Written as a negated range test so that "nan", which strtod accepts, is refused as well.
        if (end == p || !(v[i] >= 0.0 && v[i] <= 1.0)) return false;
        p = end;
        if (i < 3 && *p++ != ',') return false;
    }
    // Nothing may follow the fourth number, and the region must have an area and end within the
    // picture: 0.75 + 0.25 = 1.0 just fits.
    return *p == '\0' && v[2] > 0.0 && v[3] > 0.0 && v[0] + v[2] <= 1.0 && v[1] + v[3] <= 1.0;
}

// The first argument that is not an option is the output and later ones are inputs. Options may
// stand anywhere between them and apply to the whole run, except --label.
preview_options parse_arguments(int argc, char** argv) {
    preview_options o;
    // Held until the next input takes it, so a label given before OUTPUT still goes to the first
    // input.
    std::string next_label;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) fail_usage(arg + " needs a value");
            // Moves the loop's own index on, so the value is not looked at again as an argument;
            // it may therefore begin with a dash.
            return argv[++i];
        };
        if (arg == "--frame") {
            const std::string text = value();
            char* end = nullptr;
            o.frame = std::strtol(text.c_str(), &end, 10);
            // Empty text needs its own test, because strtol then stops at the terminating zero and
            // returns 0, which looks like a valid frame number.
            if (text.empty() || *end != '\0' || o.frame < 0)
                fail_usage("--frame: bad frame number '" + text + "'");
        } else if (arg == "--field") {
            const std::string text = value();
            if (text != "top" && text != "bottom")
                fail_usage("--field: expected top or bottom, not '" + text + "'");
            o.field = text == "bottom" ? 1 : 0;
        } else if (arg == "--no-aspect") {
            o.apply_aspect = false;
        } else if (arg == "--label") {
            next_label = value();
        } else if (arg == "--tile-width") {
            const std::string text = value();
            char* end = nullptr;
            const long w = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || w < 16 || w > 4096)
                fail_usage("--tile-width: bad width '" + text + "' (16 to 4096)");
            o.tile_width = static_cast<int32_t>(w);
        } else if (arg == "--crop") {
            const std::string text = value();
            if (!parse_fractions(text, o.crop))
                fail_usage("--crop: bad region '" + text +
                           "' (expected X,Y,W,H as fractions of the picture, within it)");
            o.have_crop = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            fail_usage("unknown option '" + arg + "'");
        } else if (o.output.empty()) {
            o.output = arg;
        } else {
            o.inputs.push_back(arg);
            // An empty label counts as none, so the file name is used. Clearing next_label
            // afterwards keeps it from passing to the following input.
            o.labels.push_back(next_label.empty() ? label_for(arg) : next_label);
            next_label.clear();
        }
    }
    if (o.inputs.empty()) fail_usage("expected OUTPUT.png and at least one INPUT.y4m");
    return o;
}

rgb_image at_tile_width(const rgb_image& image, int32_t tile_width) {
    if (tile_width == 0) return image;
    // Keeps the shape: 1920x1080 at width 320 becomes 320x180. The minimum of 1 matters for very
    // flat pictures, whose height would round to 0.
    const int32_t h = static_cast<int32_t>(
        std::max(1L, std::lround(static_cast<double>(image.height) * tile_width / image.width)));
    return scale_image(image, tile_width, h);
}

rgb_image make_output(const preview_options& o) {
    std::vector<preview> previews;
    // Previews are read in the order of the inputs, so index i below fits labels too. All of them
    // are in memory at once.
    for (const std::string& path : o.inputs) previews.push_back(read_preview(path, o));
    // A single picture goes out bare, without title or label, so a --label given for it has no
    // effect here.
    if (previews.size() == 1 && !o.have_crop) return at_tile_width(previews[0].shown, o.tile_width);

    sheet_section whole;
    whole.title = o.tile_width > 0
                      ? "whole pictures, each " + std::to_string(o.tile_width) + " pixels wide"
                      : "whole pictures";
    for (size_t i = 0; i < previews.size(); ++i)
        whole.images.push_back(
            labelled_image{o.labels[i], at_tile_width(previews[i].shown, o.tile_width)});
    std::vector<sheet_section> sections{whole};
    if (o.have_crop) {
        // The default of 320 applies to the crops only; without --tile-width the whole pictures
        // keep their own size.
        const int32_t target = o.tile_width > 0 ? o.tile_width : 320;
        sheet_section crops;
        crops.title = "the same region of each, every sample a block of pixels";
        for (size_t i = 0; i < previews.size(); ++i) {
            // Taken before aspect scaling, so each block shows one real sample. With --field these
            // are the rows of that field.
            const rgb_image& s = previews[i].samples;
            // The fractions apply to each picture's own size, so inputs of different resolutions
            // show the same part of the scene.
            const int32_t left = static_cast<int32_t>(std::lround(o.crop[0] * s.width));
            const int32_t top = static_cast<int32_t>(std::lround(o.crop[1] * s.height));
            const int32_t w = std::max(1L, std::lround(o.crop[2] * s.width));
            const int32_t h = std::max(1L, std::lround(o.crop[3] * s.height));
            // A whole factor keeps all blocks equal, so the width only comes near the target: a
            // quarter of 352 is 88 samples, 320 / 88 rounds to 4, and the crop is 352 wide.
            // Regions wider than the target stay at 1.
            const int32_t zoom =
                static_cast<int32_t>(std::max(1L, std::lround(static_cast<double>(target) / w)));
            crops.images.push_back(
                labelled_image{o.labels[i] + "|zoom " + std::to_string(zoom) + "x",
                               zoomed_crop(s, left, top, w, h, zoom)});
        }
        sections.push_back(crops);
    }
    return stack_sections(sections, 2600);
}

}  // namespace

int main(int argc, char** argv) {
    // Looks for help before anything is parsed, so it works even beside a wrong option or without
    // an output name.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    try {
        const preview_options o = parse_arguments(argc, argv);
        // Has to come before write_png, which would otherwise replace an input. The output image
        // is also complete before writing starts, so an unreadable input leaves an existing PNG as
        // it was.
        refuse_overwriting_inputs(o);
        const rgb_image out = make_output(o);
        std::string error;
        if (!write_png(o.output, out, error)) fail_input(error);
    } catch (const tool_failure& failure) {
        std::fprintf(stderr, "y4mpreview: %s%s\n", failure.what(),
                     failure.exit_code == exit_usage ? " (see --help)" : "");
        return failure.exit_code;
    } catch (const std::bad_alloc&) {
        // Covers memory that runs out outside read_preview's own handler, such as while the sheet
        // is put together, where no single input can be named.
        std::fputs("y4mpreview: out of memory\n", stderr);
        return exit_failed;
    }
    return 0;
}
