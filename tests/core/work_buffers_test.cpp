// The work set, the kernel table and the block moves.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/work_buffers.h"
#include "support/test_picture.h"

using namespace dsp_internal;

namespace {

// The second allocation runs on a set that already holds buffers, so growth is covered as well as
// first use. Each size puts the longer side on a different axis: index 1151 comes from the height
// of 176 x 1152, index 1919 from the width of 1920 x 1080. The writes carry no expectation of
// their own; a buffer that is too short shows only as a memory error.
TEST(WorkBuffers, SizesFollowTheLargerPicture) {
    work_buffers_owner w;
    allocate_work_buffers(w.set, 176, 1152);
    EXPECT_EQ(w.set.stride, 176);
    // Lines are max(width, height) long: the last element is writable.
    w.set.line[1151] = 1;
    w.set.line_out[1151] = 1;
    w.set.aux3[1151] = 1;
    w.set.picture[176 * 1152 - 1] = 1;
    allocate_work_buffers(w.set, 1920, 1080);  // reallocating releases the old set
    EXPECT_EQ(w.set.stride, 1920);
    w.set.picture[2073600 - 1] = 1;
    w.set.line[1919] = 1;
}

TEST(WorkBuffers, FreeIsHarmlessTwiceAndKeepsTheStride) {
    // A plain set instead of the owner, so that every release here is the test's own call. The
    // first one runs on a set whose pointers are still null.
    work_buffers w{};
    free_work_buffers(w);
    allocate_work_buffers(w, 16, 8);
    free_work_buffers(w);
    free_work_buffers(w);
    EXPECT_EQ(w.picture, nullptr);
    EXPECT_EQ(w.kernel_table, nullptr);
    EXPECT_EQ(w.line_out, nullptr);
    EXPECT_EQ(w.stride, 16);
}

TEST(WorkBuffers, ImpossibleSizeRaisesAndLeavesNothingBehind) {
    work_buffers_owner w;
    // 60000 x 60000 is 3,600,000,000 elements, more than a signed 32-bit count can hold.
    EXPECT_THROW(allocate_work_buffers(w.set, 60000, 60000), std::bad_alloc);
    EXPECT_EQ(w.set.picture, nullptr);
    // 65536 x 65536 wraps to 0 in 32 bits: it must fail, not give an empty
    // picture.
    EXPECT_THROW(allocate_work_buffers(w.set, 65536, 65536), std::bad_alloc);
    EXPECT_EQ(w.set.picture, nullptr);
}

TEST(KernelTable, TellingEntries) {
    int32_t t[kernel_table_size];
    fill_kernel_table(t);
    // The pairs straddle the places where the curve changes sign: 13 at 170 and -6 at 171, then -1
    // at 341 and 3 at 342. An index shifted by one fails there first.
    const std::pair<int, int32_t> expected[] = {
        {0, 4096}, {1, 4095}, {85, 2500}, {128, 1106}, {170, 13},  {171, -6},  {234, -603},
        {256, -553}, {341, -1}, {342, 3},  {391, 127},  {400, 126}, {504, 1}};
    for (const auto& [index, value] : expected) EXPECT_EQ(t[index], value) << "entry " << index;
    for (int i = 505; i < kernel_table_size; ++i) EXPECT_EQ(t[i], 0) << "entry " << i;
    // Entry 234, at -603, is the lowest point of the whole table.
    for (int i = 1; i < kernel_table_size; ++i) EXPECT_LE(t[234], t[i]);
}

TEST(BlockMoves, LoadWidensUnsignedStoreKeepsTheLowByte) {
    work_buffers_owner w;
    allocate_work_buffers(w.set, 4, 2);
    // Two rows of four samples at a source step of 6; the 9s are the gap between rows and must not
    // be loaded. Sample 6 (255) therefore lands at picture[4], because the set's own step is 4.
    const uint8_t src[] = {200, 1, 2, 3, 9, 9, 255, 0, 7, 8, 9, 9};
    load_rows(w.set, src, 6, 2, 4);
    EXPECT_EQ(w.set.picture[0], 200);
    EXPECT_EQ(w.set.picture[4], 255);  // second row starts at the step
    EXPECT_EQ(w.set.picture[7], 8);
    // Storing truncates and does not clamp: 256 becomes 0 and -1 becomes 255. Clamping would give
    // 255 and 0, so these two values tell the behaviours apart.
    w.set.picture[0] = 256;
    w.set.picture[1] = -1;
    uint8_t dst[12] = {};
    store_rows(w.set, dst, 6, 2, 4);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[1], 255);
    EXPECT_EQ(dst[6], 255);
    EXPECT_EQ(dst[4], 0);  // outside the block
    // No rows, or a negative width, must return without a fault; nothing is compared afterwards.
    load_rows(w.set, src, 6, 0, 4);  // nothing to do
    load_rows(w.set, src, 6, 2, -1);
}

TEST(BlockMoves, BoundedLoadReplicatesInsideTheFieldAndTheRow) {
    test::exact_buffer b = test::make_exact_buffer(3, 5);
    // The tens digit names the row and the units digit the column, so a wrong sample shows where
    // it came from.
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 3; ++c) b.at(r, c) = static_cast<uint8_t>(10 * r + c);
    const plane_area area{b.data(), 3, 5};
    work_buffers_owner w;
    allocate_work_buffers(w.set, 6, 4);
    // Odd rows from row 1, four of them: rows 1, 3, then 5 and 7 fall outside
    // and repeat row 3, the last odd row.
    load_block(w.set, area, 1, 2, -1, 4, 6);
    // Columns -1 to 4 are clamped to 0 to 2, which turns row 1 into 10, 10, 11, 12, 12, 12.
    const int32_t expected[4][6] = {{10, 10, 11, 12, 12, 12},
                                    {30, 30, 31, 32, 32, 32},
                                    {30, 30, 31, 32, 32, 32},
                                    {30, 30, 31, 32, 32, 32}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(w.set.picture[r * 6 + c], expected[r][c]);
}

TEST(BlockMoves, BoundedStoreDropsWhatLiesOutside) {
    test::exact_buffer b = test::make_exact_buffer(3, 3);
    const plane_area area{b.data(), 3, 3};
    work_buffers_owner w;
    allocate_work_buffers(w.set, 5, 5);
    for (int i = 0; i < 25; ++i) w.set.picture[i] = i;
    // Block element r * 5 + c goes to area row 1 + r, column c. Element 7 (r = 1, c = 2) thus
    // reaches the corner (2, 2), the last place that is still inside.
    store_block(w.set, area, 1, 1, 5, 5);  // rows 1..5, columns 0..4 of a 3 x 3 area
    EXPECT_EQ(b.at(0, 0), 0);
    EXPECT_EQ(b.at(1, 0), 0);
    EXPECT_EQ(b.at(1, 2), 2);
    EXPECT_EQ(b.at(2, 2), 7);
}

TEST(FieldSteps, InterleaveCopiesOneParity) {
    const int32_t stride = 2, rows = 5;
    std::vector<uint8_t> primary(stride * rows, 0), secondary(stride * rows);
    // Row r of the source holds r + 1, never 0, so a 0 in the result means that the row was left
    // alone.
    for (int i = 0; i < stride * rows; ++i) secondary[i] = static_cast<uint8_t>(1 + i / stride);
    yuv_plane plane{stride, rows, primary.data(), secondary.data()};
    interleave_fields(plane, 0);  // rows 0 and 2; with 5 rows the last is not copied
    const uint8_t even[] = {1, 1, 0, 0, 3, 3, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(even, even + 10), primary);
    std::fill(primary.begin(), primary.end(), 0);
    interleave_fields(plane, 1);  // rows 1 and 3
    const uint8_t odd[] = {0, 0, 2, 2, 0, 0, 4, 4, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(odd, odd + 10), primary);
}

TEST(FieldSteps, DuplicateCopiesEveryPlane) {
    test::test_picture p = test::make_test_picture(8, 4, 8, 4);
    // The fixed seed makes a failure repeatable.
    test::rng gen(7);
    test::fill_random(p, gen);
    duplicate_planes(p.descriptor());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, std::memcmp(p.primary[i].data(), p.secondary[i].data(), p.primary[i].size));
}

}  // namespace
