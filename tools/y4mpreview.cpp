// y4mpreview: PNG previews of Y4M streams. With one INPUT it writes one frame
// of it as a PNG; with several it writes a contact sheet of that frame of
// each, side by side, labelled with the file names.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame_io.h"
#include "preview_image.h"
#include "stream_io.h"
#include "tool_failure.h"

namespace {

const char usage[] =
    "usage: y4mpreview [--frame N] OUTPUT.png INPUT.y4m [INPUT.y4m ...]\n"
    "Writes frame N (default 0) of one Y4M stream as a PNG, or of several as one\n"
    "contact sheet with the file names as labels.\n";

std::string label_for(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".y4m") == 0)
        name.resize(name.size() - 4);
    return name;
}

rgb_image read_preview(const std::string& path, long frame) {
    input_stream in;
    open_input(path, in);
    const y4m_stream_header h = read_y4m_stream_header(in);
    const frame_layout layout{true, h.width, h.height};
    picture_buffers buffers =
        make_picture_buffers(h.width + (h.width & 1), h.height + (h.height & 1), false);
    const plane_set planes = primary_planes(buffers);
    for (long i = 0; i <= frame; ++i)
        if (!read_frame(in, layout, planes, i + 1))
            fail_input(path + ": has no frame " + std::to_string(frame));
    return rgb_from_yuv(planes, h.width, h.height);
}

}  // namespace

int main(int argc, char** argv) {
    long frame = 0;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--frame" && i + 1 < argc) {
            char* end = nullptr;
            frame = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || frame < 0) {
                std::fprintf(stderr, "y4mpreview: bad frame number '%s'\n", argv[i]);
                return exit_usage;
            }
            continue;
        }
        paths.push_back(arg);
    }
    if (paths.size() < 2) {
        std::fputs(usage, stderr);
        return exit_usage;
    }
    try {
        std::vector<labelled_image> images;
        for (size_t i = 1; i < paths.size(); ++i)
            images.push_back(labelled_image{label_for(paths[i]), read_preview(paths[i], frame)});
        const rgb_image out =
            images.size() == 1 ? images[0].image : make_contact_sheet(images, 2600);
        std::string error;
        if (!write_png(paths[0], out, error)) fail_input(error);
    } catch (const tool_failure& failure) {
        std::fprintf(stderr, "y4mpreview: %s\n", failure.what());
        return failure.exit_code;
    }
    return 0;
}
