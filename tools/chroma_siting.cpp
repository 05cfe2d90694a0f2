/*
 * Translates chroma sitings between names, Y4M tags and phase pairs, with one table behind all
 * four functions. A new siting therefore needs only a new row. The lookups scan from the top and
 * take the first match.
 */
#include "chroma_siting.h"

namespace {

struct named_siting {
    const char* name;
    const char* y4m_tag;  // nullptr when Y4M cannot express it
    chroma_siting siting;
};

const named_siting sitings[] = {
    {"center", "420jpeg", {0, 0}},     {"left", "420mpeg2", {-1, 0}},
    {"topleft", "420paldv", {-1, -1}}, {"top", nullptr, {0, -1}},
    {"bottomleft", nullptr, {-1, 1}},  {"bottom", nullptr, {0, 1}},
};

}  // namespace

bool parse_siting_name(const std::string& name, chroma_siting& siting) {
    for (const named_siting& s : sitings) {
        // Rows without a tag get an empty string, which the test below has to skip: substr(3)
        // would throw on it. With a tag, "left", "420mpeg2" and "mpeg2" all give {-1, 0}.
        const std::string tag = s.y4m_tag != nullptr ? s.y4m_tag : "";
        if (name == s.name || (!tag.empty() && (name == tag || name == tag.substr(3)))) {
            siting = s.siting;
            return true;
        }
    }
    if (name == "420") {
        siting = chroma_siting{0, 0};
        return true;
    }
    // siting is left unchanged on failure.
    return false;
}

std::string siting_name(chroma_siting siting) {
    for (const named_siting& s : sitings)
        if (s.siting == siting) return s.name;
    // A pair outside the table is written as numbers, such as "1,0"; parse_siting_name does not
    // read that form back.
    return std::to_string(siting.phase_x) + "," + std::to_string(siting.phase_y);
}

chroma_siting siting_from_y4m_tag(const std::string& tag) {
    for (const named_siting& s : sitings)
        if (s.y4m_tag != nullptr && tag == s.y4m_tag) return s.siting;
    return chroma_siting{0, 0};  // "420" or no tag: centred, as for 420jpeg
}

bool y4m_tag_for_siting(chroma_siting siting, std::string& tag) {
    for (const named_siting& s : sitings) {
        if (s.siting == siting && s.y4m_tag != nullptr) {
            tag = s.y4m_tag;
            return true;
        }
    }
    return false;
}
