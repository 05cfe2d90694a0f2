// The reducing call through the public interface: sizes, the rows each field
// mode reads and writes, windows, chroma phases and the aligned output rows
// that fall outside the buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/alignment.h"
#include "core/routines.h"
#include "layered/down_test_support.h"

using namespace dsp_internal;

namespace {

using down_test::make_context;
using down_test::plane_rows;
using down_test::resample;

void fill(const test::exact_buffer& b, const std::function<uint8_t(int32_t, int32_t)>& value) {
    for (int32_t r = 0; r < b.rows; ++r)
        for (int32_t c = 0; c < b.stride; ++c) b.at(r, c) = value(r, c);
}

void fill_all(const test::test_picture& p, const std::function<uint8_t(int32_t, int32_t)>& value) {
    for (const auto& b : p.primary) fill(b, value);
}

TEST(DownPicture, RatioOneIsTheIdentityForFramesAndForFieldPairs) {
    for (const int32_t mode : {0, 1}) {
        auto c = make_context(64, 64, 64, 64, mode);
        test::test_picture p = test::make_test_picture(64, 64, 64, 64);
        test::rng gen(11);
        test::fill_random(p, gen);
        const auto before = down_test::snapshot(p);
        int32_t ow = 0, oh = 0;
        ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
        EXPECT_EQ(ow, 64);
        EXPECT_EQ(oh, 64);
        EXPECT_EQ(down_test::snapshot(p), before) << "field mode " << mode;
    }
}

TEST(DownPicture, HalvingARampGivesTheMidpoints) {
    auto c = make_context(32, 32, 16, 16);
    test::test_picture p = test::make_test_picture(32, 32, 16, 16);
    fill(p.primary[0], [](int32_t, int32_t col) { return static_cast<uint8_t>(4 * col); });
    int32_t ow = 0, oh = 0;
    ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
    std::vector<uint8_t> expected;
    for (int32_t n = 0; n < 16; ++n) expected.push_back(static_cast<uint8_t>(8 * n + 2));
    EXPECT_EQ(plane_rows(p.primary[0], 0, 1, 16, 16), down_test::rows_of_bytes(16, expected));
}

TEST(DownPicture, FlatPlanesStayFlatInEveryFieldMode) {
    struct size_case {
        int32_t in_w, in_h, out_w, out_h;
    };
    const size_case sizes[] = {
        {176, 144, 88, 72}, {99, 77, 50, 30}, {64, 64, 64, 64}, {320, 96, 20, 6}};
    const uint8_t levels[] = {17, 128, 240};
    for (const size_case& s : sizes) {
        for (int32_t mode = 0; mode <= 5; ++mode) {
            auto c = make_context(s.in_w, s.in_h, s.out_w, s.out_h, mode);
            test::test_picture p = test::make_test_picture(s.in_w, s.in_h, s.out_w, s.out_h);
            for (int i = 0; i < 3; ++i) {
                fill(p.primary[i], [&](int32_t, int32_t) { return levels[i]; });
                fill(p.secondary[i], [&](int32_t, int32_t) { return levels[i]; });
            }
            int32_t ow = 0, oh = 0;
            ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
            for (int i = 0; i < 3; ++i) {
                const test::exact_buffer& b = p.primary[i];
                for (size_t k = 0; k < b.size; ++k)
                    ASSERT_EQ(b.bytes[k], levels[i])
                        << s.in_w << "x" << s.in_h << " mode " << mode << " plane " << i;
            }
        }
    }
}

TEST(DownPicture, WindowAtRatioOneMovesItsRegionAndHalvesOddOffsetsDownward) {
    // Luma from (7, 5); chroma from (3, 2), the halved offsets rounded down.
    auto c = make_context(128, 96, 64, 48);
    c->window_override = 1;
    c->geometry.window_mode = 2;
    c->geometry.window_width = 64;
    c->geometry.window_height = 48;
    c->geometry.window_left = 7;
    c->geometry.window_top = 5;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 128, 96, 64, 48), 0);
    test::test_picture p = test::make_test_picture(128, 96, 64, 48);
    test::rng gen(5);
    test::fill_random(p, gen);
    const auto before = down_test::snapshot(p);
    int32_t ow = 0, oh = 0;
    ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
    for (int i = 0; i < 3; ++i) {
        const test::exact_buffer& b = p.primary[i];
        const int32_t left = i == 0 ? 7 : 3, top = i == 0 ? 5 : 2;
        const int32_t rows = i == 0 ? 48 : 24, cols = i == 0 ? 64 : 32;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t col = 0; col < cols; ++col)
                ASSERT_EQ(b.at(r, col), before[i][(r + top) * b.stride + col + left])
                    << "plane " << i << " at " << r << "," << col;
    }
}

TEST(DownPicture, ChromaPhasesMoveChromaPositionsAlsoAtLevel31) {
    // The output's chroma half a chroma row lower than the input's: on a
    // ramp 4y every output row is 4n + 2 where the taps lie inside. At
    // level 31 the fitted shift puts the start value at 2^31 before the
    // division; it must not wrap, so both levels agree.
    std::vector<std::vector<uint8_t>> results;
    for (const int32_t level : {0, 31}) {
        auto c = make_context(64, 64, 64, 64);
        c->geometry.level = level;
        c->geometry.out_chroma_phase_y = 2;
        ASSERT_EQ(dsp_resample_set_param(c.get(), 64, 64, 64, 64), 0);
        test::test_picture p = test::make_test_picture(64, 64, 64, 64);
        fill_all(p, [](int32_t row, int32_t) { return static_cast<uint8_t>(4 * row); });
        int32_t ow = 0, oh = 0;
        ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
        const test::exact_buffer& u = p.primary[1];
        for (int32_t n = 2; n <= 28; ++n)
            EXPECT_EQ(plane_rows(u, n, 1, 1, 32)[0], std::vector<uint8_t>(32, 4 * n + 2))
                << "level " << level << " row " << n;
        results.emplace_back(u.data(), u.data() + u.size);
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST(DownPicture, SingleFieldModesReadOnlyTheirField) {
    // 64 x 64 interlaced -> 64 x 32 progressive. Mode 2 at this ratio gives
    // the top field's luma rows as they are; changing the other field's rows
    // changes nothing in either mode.
    for (const int32_t mode : {2, 3}) {
        std::vector<std::vector<uint8_t>> results;
        for (const uint64_t other_field_seed : {1u, 2u}) {
            auto c = make_context(64, 64, 64, 32, mode);
            test::test_picture p = test::make_test_picture(64, 64, 64, 32);
            test::rng own(3), other(other_field_seed);
            for (const auto& b : p.primary)
                fill(b, [&](int32_t row, int32_t) {
                    return static_cast<uint8_t>(row % 2 == mode - 2 ? own.next() : other.next());
                });
            const auto before = down_test::snapshot(p);
            int32_t ow = 0, oh = 0;
            ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
            EXPECT_EQ(oh, 32);
            if (mode == 2) {
                for (int32_t r = 0; r < 32; ++r)
                    ASSERT_EQ(0, std::memcmp(&p.primary[0].at(r, 0), &before[0][2 * r * 64], 64));
            }
            std::vector<uint8_t> out;
            for (int i = 0; i < 3; ++i) {
                const auto rows =
                    plane_rows(p.primary[i], 0, 1, i == 0 ? 32 : 16, i == 0 ? 64 : 32);
                for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
            }
            results.push_back(out);
        }
        EXPECT_EQ(results[0], results[1]) << "field mode " << mode;
    }
}

TEST(DownPicture, BottomFieldOutputSitsOnTheFrameGridToo) {
    // Mode 3 puts output row n at frame row 2n like mode 2: on a ramp 3r the
    // bottom field's rows 6k + 3 give 6n, half a field row above field row n.
    auto c = make_context(64, 64, 64, 32, 3);
    test::test_picture p = test::make_test_picture(64, 64, 64, 32);
    fill(p.primary[0], [](int32_t row, int32_t) { return static_cast<uint8_t>(3 * row); });
    int32_t ow = 0, oh = 0;
    ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
    for (int32_t n = 3; n <= 29; ++n)
        EXPECT_EQ(plane_rows(p.primary[0], n, 1, 1, 64)[0], std::vector<uint8_t>(64, 6 * n)) << n;
}

TEST(DownPicture, FieldPairsAreReducedIndependently) {
    // Mode 1, 64 x 64 -> 32 x 32: the output's even rows come from the even
    // input rows only, its odd rows from the odd ones.
    for (const int32_t changed_parity : {0, 1}) {
        std::vector<test::test_picture> outputs;
        for (const uint64_t seed : {1u, 2u}) {
            auto c = make_context(64, 64, 32, 32, 1);
            outputs.push_back(test::make_test_picture(64, 64, 32, 32));
            test::rng fixed(9), varying(seed);
            for (const auto& b : outputs.back().primary)
                fill(b, [&](int32_t row, int32_t) {
                    return static_cast<uint8_t>(row % 2 == changed_parity ? varying.next()
                                                                          : fixed.next());
                });
            int32_t ow = 0, oh = 0;
            ASSERT_EQ(resample(c.get(), outputs.back(), ow, oh), 0);
        }
        const int32_t kept = 1 - changed_parity;
        for (int i = 0; i < 3; ++i) {
            const int32_t rows = i == 0 ? 16 : 8, cols = i == 0 ? 32 : 16;
            EXPECT_EQ(plane_rows(outputs[0].primary[i], kept, 2, rows, cols),
                      plane_rows(outputs[1].primary[i], kept, 2, rows, cols));
            EXPECT_NE(plane_rows(outputs[0].primary[i], changed_parity, 2, rows, cols),
                      plane_rows(outputs[1].primary[i], changed_parity, 2, rows, cols));
        }
    }
}

TEST(DownPicture, TwoFramesBecomeTheTwoFieldsOfOneFrame) {
    // Mode 4: the first frame gives the top field, mode 5 the bottom field.
    for (const int32_t mode : {4, 5}) {
        auto c = make_context(64, 64, 32, 32, mode);
        test::test_picture p = test::make_test_picture(64, 64, 32, 32);
        for (int i = 0; i < 3; ++i) {
            fill(p.primary[i], [](int32_t, int32_t) { return uint8_t{60}; });
            fill(p.secondary[i], [](int32_t, int32_t) { return uint8_t{200}; });
        }
        int32_t ow = 0, oh = 0;
        ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
        EXPECT_EQ(oh, 32);
        const uint8_t first = 60, second = 200;
        for (int i = 0; i < 3; ++i) {
            const int32_t rows = i == 0 ? 16 : 8, cols = i == 0 ? 32 : 16;
            const int32_t first_parity = mode == 4 ? 0 : 1;
            EXPECT_EQ(plane_rows(p.primary[i], first_parity, 2, rows, cols),
                      down_test::rows_of_bytes(rows, std::vector<uint8_t>(cols, first)));
            EXPECT_EQ(plane_rows(p.primary[i], 1 - first_parity, 2, rows, cols),
                      down_test::rows_of_bytes(rows, std::vector<uint8_t>(cols, second)));
        }
    }
}

TEST(DownPicture, TwoFrameModesPrefilterEachFrameIntoItsField) {
    // Mode 4 at equal sizes: the top field of the first frame, whose rows
    // alternate 0 / 255, is the half-band filter of those rows: 128 where
    // all 13 rows lie inside, 64 on the first row.
    auto c = make_context(64, 64, 64, 64, 4);
    test::test_picture p = test::make_test_picture(64, 64, 64, 64);
    fill(p.primary[0], [](int32_t row, int32_t) { return uint8_t(row % 2 == 0 ? 0 : 255); });
    fill(p.secondary[0], [](int32_t, int32_t) { return uint8_t{50}; });
    int32_t ow = 0, oh = 0;
    ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
    const test::exact_buffer& y = p.primary[0];
    EXPECT_EQ(plane_rows(y, 0, 1, 1, 64)[0], std::vector<uint8_t>(64, 64));
    for (int32_t k = 3; k <= 28; ++k)
        EXPECT_EQ(plane_rows(y, 2 * k, 1, 1, 64)[0], std::vector<uint8_t>(64, 128)) << k;
    EXPECT_EQ(plane_rows(y, 1, 2, 32, 64),
              down_test::rows_of_bytes(32, std::vector<uint8_t>(64, 50)));
}

TEST(DownPicture, TwoFrameModesCentreEachFieldOnItsFrameRows) {
    // Both frames a ramp 2r at equal sizes: a field row centred on frame row
    // r filters to 2r, so every row inside comes out as it went in; a field
    // taken at the other parity would be off by 2.
    for (const int32_t mode : {4, 5}) {
        auto c = make_context(64, 64, 64, 64, mode);
        test::test_picture p = test::make_test_picture(64, 64, 64, 64);
        fill(p.primary[0], [](int32_t row, int32_t) { return static_cast<uint8_t>(2 * row); });
        fill(p.secondary[0], [](int32_t row, int32_t) { return static_cast<uint8_t>(2 * row); });
        int32_t ow = 0, oh = 0;
        ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
        for (int32_t r = 6; r <= 57; ++r)
            EXPECT_EQ(plane_rows(p.primary[0], r, 1, 1, 64)[0], std::vector<uint8_t>(64, 2 * r))
                << "mode " << mode << " row " << r;
    }
}

TEST(DownPicture, AlignedRowsPastTheBuffersAreDroppedAndTheRestIsExact) {
    // 1920 x 1080 -> 1280 x 1080 aligns the output to 1088 rows. The rows
    // inside the caller's 1080 must be those of the same reduction done with
    // room for all 1088.
    auto c = make_context(1920, 1080, 1280, 1080);
    test::test_picture p = test::make_test_picture(1920, 1080, 1280, 1080);
    test::rng gen(21);
    test::fill_random(p, gen);

    resample_geometry g = c->geometry;
    ASSERT_TRUE(align_smaller_side(g, false));
    test::test_picture roomy = test::make_test_picture(1920, 1088, 1280, 1088);
    for (int i = 0; i < 3; ++i)
        std::memcpy(roomy.primary[i].data(), p.primary[i].data(), p.primary[i].size);
    const picture_planes planes{{roomy.primary[0].data(), 1920, 1088},
                                {roomy.primary[1].data(), 960, 544},
                                {roomy.primary[2].data(), 960, 544}};
    work_extent need{};
    ASSERT_TRUE(layered_downsample_extent(g, planes, need));
    down_test::work_set w(static_cast<int32_t>(need.width), static_cast<int32_t>(need.height));
    layered_downsample_picture(g, w.get(), planes, 0);

    int32_t ow = 0, oh = 0;
    ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
    EXPECT_EQ(ow, 1280);
    EXPECT_EQ(oh, 1088);
    for (int i = 0; i < 3; ++i) {
        const int32_t rows = i == 0 ? 1080 : 540, cols = i == 0 ? 1280 : 640;
        EXPECT_EQ(plane_rows(p.primary[i], 0, 1, rows, cols),
                  plane_rows(roomy.primary[i], 0, 1, rows, cols))
            << "plane " << i;
    }
}

TEST(DownPicture, OddFieldPairHeightGivesTheLastRowToTheTopField) {
    // Called directly, since the call aligns interlaced heights to 32: a
    // field pair 16 x 17 -> 16 x 17. Each field maps one to one, the top
    // field also makes row 16, at field row 8, which repeats the field's
    // last loaded row (frame row 14) instead of leaving the input there.
    resample_geometry g{};
    g.in_width = g.out_width = g.window_width = 16;
    g.in_height = g.out_height = g.window_height = 17;
    g.in_chroma_phase_x = g.out_chroma_phase_x = -1;
    test::test_picture p = test::make_test_picture(16, 17, 16, 17);
    fill(p.primary[0], [](int32_t row, int32_t) { return static_cast<uint8_t>(10 * row); });
    const auto before = down_test::snapshot(p);
    const picture_planes planes{
        {p.primary[0].data(), 16, 17}, {p.primary[1].data(), 8, 8}, {p.primary[2].data(), 8, 8}};
    work_extent need{};
    ASSERT_TRUE(layered_downsample_extent(g, planes, need));
    down_test::work_set w(static_cast<int32_t>(need.width), static_cast<int32_t>(need.height));
    layered_downsample_picture(g, w.get(), planes, 0);
    for (int32_t r = 0; r < 16; ++r)
        EXPECT_EQ(plane_rows(p.primary[0], r, 1, 1, 16)[0], std::vector<uint8_t>(16, 10 * r));
    EXPECT_EQ(plane_rows(p.primary[0], 16, 1, 1, 16)[0], std::vector<uint8_t>(16, 140));
    EXPECT_EQ(down_test::snapshot(p)[1], before[1]);
}

TEST(DownPicture, HalvingFullHdReportsTheAlignedHeight) {
    auto c = make_context(1920, 1080, 960, 540);
    test::test_picture p = test::make_test_picture(1920, 1080, 960, 540);
    fill_all(p, [](int32_t, int32_t col) { return static_cast<uint8_t>(col / 8); });
    int32_t ow = 0, oh = 0;
    ASSERT_EQ(resample(c.get(), p, ow, oh), 0);
    EXPECT_EQ(ow, 960);
    EXPECT_EQ(oh, 544);
    // Window 1920 x 1088 onto 960 x 544: rows stay flat, all 544 of them.
    const auto first = plane_rows(p.primary[0], 0, 1, 1, 960)[0];
    EXPECT_EQ(plane_rows(p.primary[0], 0, 1, 544, 960), down_test::rows_of_bytes(544, first));
}

TEST(DownPicture, UnservableGeometryLeavesPlanesAndContextUntouched) {
    // A start value beyond 64 bits, and a picture one sample wide whose
    // chroma planes hold nothing to read.
    auto huge = make_context(64, 64, 32, 32);
    huge->geometry.window_width = (1 << 26) - 2;
    huge->geometry.out_chroma_phase_x = 0x7fffffff;
    auto narrow = make_context(1, 64, 1, 32);
    for (resample_ctx* c : {huge.get(), narrow.get()}) {
        const resample_geometry g = c->geometry;
        test::test_picture p =
            test::make_test_picture(g.in_width, g.in_height, g.out_width, g.out_height);
        test::rng gen(4);
        test::fill_random(p, gen);
        const auto before = down_test::snapshot(p);
        const resample_ctx ctx_before = *c;
        int32_t ow = -7, oh = -7;
        EXPECT_EQ(resample(c, p, ow, oh), -2);
        EXPECT_EQ(down_test::snapshot(p), before);
        EXPECT_EQ(0, std::memcmp(&ctx_before, c, sizeof *c));
        EXPECT_EQ(ow, -7);
    }
}

}  // namespace
