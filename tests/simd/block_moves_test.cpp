// The fast block moves against the scalar reference, on random blocks that
// also reach outside their areas.
#include "core/block_moves.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/work_buffers.h"
#include "simd/checkasm.h"

namespace {

// Each test draws random shapes and contents, runs one move twice on the same input, first through
// the scalar reference and then through the level's fast path, and requires equal guarded outputs.
// The fixture supplies the levels to loop over. The row kernels are called directly with explicit
// pointers, while the block and row moves go through a work_buffers view and take the level's
// flags, where 0 selects the reference. One generator runs on across all levels of a test, so a
// case is reproduced by seed, level and iteration together, not by iteration alone.
constexpr int iterations = 1500;

std::vector<uint8_t> random_bytes(size_t n, test::rng& gen) {
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(gen.next());
    return bytes;
}

// Any int: store_block keeps the low byte of values far outside 0 ... 255.
std::vector<int32_t> random_ints(size_t n, test::rng& gen) {
    std::vector<int32_t> ints(n);
    // The second draw is shifted up by 16 bits so that the upper half of the value varies as well,
    // which gives large magnitudes of both signs.
    for (int32_t& v : ints) v = static_cast<int32_t>(gen.next() ^ (gen.next() << 16));
    return ints;
}

// The view borrows the picture, so the buffer behind it must outlive the view. Every other field
// stays zero, which limits these tests to moves that need only the stride and the picture.
work_buffers picture_view(int32_t* picture, int32_t stride) {
    work_buffers w{};
    w.stride = stride;
    w.picture = picture;
    return w;
}

class FastBlockMoves : public ::testing::Test {
  protected:
    void SetUp() override {
        levels = checkasm::fast_levels();
        // Skipping here keeps the test body from running. With no levels its loop would do nothing
        // and report a pass without having compared anything.
        if (levels.empty()) GTEST_SKIP() << "no fast path runs on this machine";
    }
    std::vector<cpu_level> levels;
};

TEST_F(FastBlockMoves, RowKernelsMatchTheReferenceAtEveryLengthAndOffset) {
    test::rng gen = checkasm::generator(0x1001);
    for (const cpu_level& level : levels) {
        // The kernels follow the level's flags, not the best the machine offers, so lower levels
        // are tested on newer machines too.
        const block_move_kernels fast = choose_block_move_kernels(level.flags);
        int iteration = 0;
        for (int32_t count = 0; count <= 140; ++count) {
            // The iteration is 4 * count + offset and restarts for each level: a failure at
            // iteration 142 means count 35, offset 2.
            for (int32_t offset = 0; offset < 4; ++offset, ++iteration) {
                // Inputs start at every alignment; outputs too.
                const std::vector<uint8_t> bytes = random_bytes(offset + count, gen);
                // One offset step is one byte for the byte row but four bytes for the int row. The
                // row still ends exactly at the end of its vector.
                const std::vector<int32_t> ints = random_ints(offset + count, gen);
                // Both buffers must start from the same value, because the elements before the
                // offset and the guards are compared too and have to come through untouched.
                const int32_t sentinel = static_cast<int32_t>(gen.next());
                checkasm::guarded_buffer<int32_t> wide_ref(offset + count, sentinel);
                checkasm::guarded_buffer<int32_t> wide_got(offset + count, sentinel);
                widen_row_c(bytes.data() + offset, wide_ref.data() + offset, count);
                fast.widen_row(bytes.data() + offset, wide_got.data() + offset, count);
                ASSERT_EQ(checkasm::difference(wide_ref, wide_got), "")
                    << checkasm::context(level, iteration) << "widen_row, count " << count;

                const auto fill = static_cast<uint8_t>(gen.next());
                checkasm::guarded_buffer<uint8_t> narrow_ref(offset + count, fill);
                checkasm::guarded_buffer<uint8_t> narrow_got(offset + count, fill);
                narrow_row_c(ints.data() + offset, narrow_ref.data() + offset, count);
                fast.narrow_row(ints.data() + offset, narrow_got.data() + offset, count);
                ASSERT_EQ(checkasm::difference(narrow_ref, narrow_got), "")
                    << checkasm::context(level, iteration) << "narrow_row, count " << count;
            }
        }
    }
}

// Areas of random shape; blocks that start before, inside or past them in
// both directions, with row steps of fields and of unusual values.
struct block_case {
    int32_t area_stride, area_rows;
    int32_t first_row, row_step, first_col;
    int32_t rows, columns, picture_stride;
};

block_case random_case(test::rng& gen) {
    // Repeated entries make steps 1 and 2 twice as likely as the others. The index range below
    // must match the seven entries. With step 0 all rows of a stored block aim at one area row, so
    // the order of writing matters.
    static const int32_t steps[] = {1, 1, 2, 2, 3, 0, -1};
    block_case c{};
    c.area_stride = gen.uniform(1, 90);
    c.area_rows = gen.uniform(1, 24);
    // For an area of 10 rows this gives -14 ... 24, so a block can start well above the area,
    // inside it or below its last row.
    c.first_row = gen.uniform(-c.area_rows - 4, 2 * c.area_rows + 4);
    c.row_step = steps[gen.uniform(0, 6)];
    // With a stride of 20 the first column lies in -40 ... 28. As a block may be 100 columns wide,
    // it can stick out on both sides at once.
    c.first_col = gen.uniform(-40, c.area_stride + 8);
    c.rows = gen.uniform(0, 30);
    c.columns = checkasm::interesting_length(gen, 100);
    // Up to 9 spare elements follow each picture row. In the load test they hold the sentinel, so
    // a write past the row's last column shows up.
    c.picture_stride = c.columns + gen.uniform(0, 9);
    return c;
}

TEST_F(FastBlockMoves, LoadBlockMatchesTheReference) {
    test::rng gen = checkasm::generator(0x1002);
    for (const cpu_level& level : levels) {
        for (int i = 0; i < iterations; ++i) {
            const block_case c = random_case(gen);
            std::vector<uint8_t> bytes = random_bytes(size_t(c.area_stride) * c.area_rows, gen);
            const plane_area area{bytes.data(), c.area_stride, c.area_rows};
            // This is 0 when there are no rows or the stride is 0. The buffers then consist of
            // guards alone, and the load must write nothing.
            const size_t picture_size = size_t(c.rows) * c.picture_stride;
            const int32_t sentinel = static_cast<int32_t>(gen.next());
            checkasm::guarded_buffer<int32_t> ref(picture_size, sentinel);
            checkasm::guarded_buffer<int32_t> got(picture_size, sentinel);
            work_buffers w_ref = picture_view(ref.data(), c.picture_stride);
            work_buffers w_got = picture_view(got.data(), c.picture_stride);
            load_block(w_ref, area, c.first_row, c.row_step, c.first_col, c.rows, c.columns, 0);
            load_block(w_got, area, c.first_row, c.row_step, c.first_col, c.rows, c.columns,
                       level.flags);
            ASSERT_EQ(checkasm::difference(ref, got), "")
                << checkasm::context(level, i) << "area " << c.area_stride << "x" << c.area_rows
                << ", rows from " << c.first_row << " step " << c.row_step << ", columns from "
                << c.first_col << ", block " << c.columns << "x" << c.rows;
        }
    }
}

TEST_F(FastBlockMoves, StoreBlockMatchesTheReference) {
    test::rng gen = checkasm::generator(0x1003);
    for (const cpu_level& level : levels) {
        for (int i = 0; i < iterations; ++i) {
            const block_case c = random_case(gen);
            // The spare elements between rows are random too, so a store that takes them for
            // pixels is likely to differ from the reference.
            std::vector<int32_t> picture = random_ints(size_t(c.rows) * c.picture_stride, gen);
            const work_buffers w = picture_view(picture.data(), c.picture_stride);
            const auto fill = static_cast<uint8_t>(gen.next());
            const size_t area_size = size_t(c.area_stride) * c.area_rows;
            checkasm::guarded_buffer<uint8_t> ref(area_size, fill);
            // Columns may exceed the area's stride. A write past the end of an area row lands in
            // the next row, or in the guard after the last one, and both are compared.
            checkasm::guarded_buffer<uint8_t> got(area_size, fill);
            store_block(w, plane_area{ref.data(), c.area_stride, c.area_rows}, c.first_row,
                        c.row_step, c.rows, c.columns, 0);
            store_block(w, plane_area{got.data(), c.area_stride, c.area_rows}, c.first_row,
                        c.row_step, c.rows, c.columns, level.flags);
            ASSERT_EQ(checkasm::difference(ref, got), "")
                << checkasm::context(level, i) << "area " << c.area_stride << "x" << c.area_rows
                << ", rows from " << c.first_row << " step " << c.row_step << ", block "
                << c.columns << "x" << c.rows;
        }
    }
}

// The unchecked moves with the steps the routines use for fields: whole rows
// and every second row.
TEST_F(FastBlockMoves, LoadAndStoreRowsMatchTheReference) {
    test::rng gen = checkasm::generator(0x1004);
    for (const cpu_level& level : levels) {
        for (int i = 0; i < iterations; ++i) {
            const int32_t columns = checkasm::interesting_length(gen, 100);
            const int32_t rows = gen.uniform(0, 12);
            const int32_t row_bytes = columns + gen.uniform(0, 7);
            // A factor of 2 passes over every second row, as for one field.
            const ptrdiff_t step = ptrdiff_t{row_bytes} * gen.uniform(1, 2);
            const int32_t picture_stride = columns + gen.uniform(0, 5);
            // The last row counts only its columns, without padding: 3 rows of 10 columns at step
            // 26 span 2 * 26 + 10 = 62 bytes, so a read past the last column leaves the source.
            // Zero rows need their own case, since rows - 1 would wrap in unsigned arithmetic.
            const size_t span = rows > 0 ? size_t(step) * (rows - 1) + columns : 0;

            const std::vector<uint8_t> source = random_bytes(span, gen);
            const int32_t sentinel = static_cast<int32_t>(gen.next());
            checkasm::guarded_buffer<int32_t> ref(size_t(rows) * picture_stride, sentinel);
            checkasm::guarded_buffer<int32_t> got(size_t(rows) * picture_stride, sentinel);
            work_buffers w_ref = picture_view(ref.data(), picture_stride);
            work_buffers w_got = picture_view(got.data(), picture_stride);
            load_rows(w_ref, source.data(), step, rows, columns, 0);
            load_rows(w_got, source.data(), step, rows, columns, level.flags);
            ASSERT_EQ(checkasm::difference(ref, got), "")
                << checkasm::context(level, i) << "load_rows " << columns << "x" << rows << " step "
                << step;

            std::vector<int32_t> picture = random_ints(size_t(rows) * picture_stride, gen);
            const work_buffers w = picture_view(picture.data(), picture_stride);
            const auto fill = static_cast<uint8_t>(gen.next());
            checkasm::guarded_buffer<uint8_t> target_ref(span, fill);
            // The bytes between stored rows, including the passed-over rows at double step, must
            // keep the fill.
            checkasm::guarded_buffer<uint8_t> target_got(span, fill);
            store_rows(w, target_ref.data(), step, rows, columns, 0);
            store_rows(w, target_got.data(), step, rows, columns, level.flags);
            ASSERT_EQ(checkasm::difference(target_ref, target_got), "")
                << checkasm::context(level, i) << "store_rows " << columns << "x" << rows
                << " step " << step;
        }
    }
}

}  // namespace
