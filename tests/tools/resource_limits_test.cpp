// Running out of threads or memory: the tool goes on with the workers it
// could start, or stops with a message that says what ran out, and never
// leaves an output that looks like a complete stream when no frame was
// written. The limits are set with ulimit in the shell that runs the tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tool_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOOL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOOL_UNDER_ASAN 1
#endif
#endif

namespace {

using namespace tooltest;

// AddressSanitizer reserves terabytes of address space, so a limit on it
// stops the tool before main.
bool address_space_limits_work() {
#ifdef TOOL_UNDER_ASAN
    return false;
#else
    return true;
#endif
}

run_result run_limited(const std::string& limits, const std::string& arguments) {
    return run_shell(limits + "; exec " + tool_command() + " " + arguments);
}

class ResourceLimits : public testing::Test {
  protected:
    void SetUp() override {
        if (!address_space_limits_work()) GTEST_SKIP() << "address space limits break ASan";
        std::vector<yuv_frame> frames;
        for (int i = 0; i < 6; ++i) frames.push_back(make_frame(320, 180, i + 5));
        in = scratch_path("in.y4m");
        write_file(in, y4m_stream(320, 180, "F25:1 Ip C420jpeg", frames));
        reference = scratch_path("reference.y4m");
        const run_result r = run_tool("-q -j 1 -s 2560x1440 " + in + " " + reference);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    }

    // The smallest address space limit (in KiB, to 1/16) at which one worker
    // runs the job, so that a second cannot have its buffers as well.
    long one_worker_limit() {
        long low = 16 * 1024, high = 4 * 1024 * 1024;
        while (high - low > high / 16) {
            const long mid = (low + high) / 2;
            const run_result r = run_limited("ulimit -v " + std::to_string(mid),
                                             "-q -j 1 -s 2560x1440 " + in + " /dev/null");
            (r.exit_code == 0 ? high : low) = mid;
        }
        return high;
    }

    std::string in, reference;
};

// Only one thread fits the address space when each stack is 1.5 GB.
TEST_F(ResourceLimits, WorkerThreadsThatCannotStartLeaveTheOthersRunning) {
    const std::string out = scratch_path("out.y4m");
    const run_result r = run_limited("ulimit -v 2000000; ulimit -s 1500000",
                                     "-j 4 -s 2560x1440 " + in + " " + out);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_NE(r.stderr_text.find("yuvresample: cannot start another worker thread"),
              std::string::npos)
        << r.stderr_text;
    EXPECT_EQ(r.stderr_text.find('\n'), r.stderr_text.size() - 1) << r.stderr_text;
    EXPECT_TRUE(read_file(out) == read_file(reference));
}

// Room for one worker and 100 MB more (a thread's stack and malloc arena
// take some of it), not for eight workers of about 28 MB each: the run goes
// on with what fits and says so.
TEST_F(ResourceLimits, MemoryForFewerWorkersThanAskedRunsWithThose) {
    const long limit = one_worker_limit() + 100 * 1024;
    const std::string out = scratch_path("out.y4m");
    const run_result r =
        run_limited("ulimit -v " + std::to_string(limit), "-j 8 -s 2560x1440 " + in + " " + out);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Which of the two notes comes depends on how far the workers got before
    // memory ran out: fewer workers, or calls one at a time.
    EXPECT_TRUE(r.stderr_text.find("; continuing with ") != std::string::npos ||
                r.stderr_text.find("; continuing one frame at a time") != std::string::npos)
        << r.stderr_text;
    EXPECT_TRUE(read_file(out) == read_file(reference));
}

// No room for even one worker: the message names the buffers and their
// size, and the output holds no header that a reader would take for an
// empty stream.
TEST_F(ResourceLimits, NoMemoryForOneWorkerSaysWhatRanOut) {
    const std::string out = scratch_path("out.y4m");
    std::remove(out.c_str());
    const run_result r = run_limited("ulimit -v 200000", "-s 8192x8192 " + in + " " + out);
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
    EXPECT_NE(r.stderr_text.find("yuvresample: out of memory for the buffers of one worker thread ("),
              std::string::npos)
        << r.stderr_text;
    EXPECT_NE(r.stderr_text.find("MB for 320x180 -> 8192x8192)"), std::string::npos)
        << r.stderr_text;
    EXPECT_TRUE(read_file(out).empty());
}

// The same for any failure before the first frame is written.
TEST(NoFrameWritten, LeavesNoStreamHeader) {
    std::string stream = y4m_stream(64, 48, "F25:1", {make_frame(64, 48, 1)});
    stream.resize(stream.size() - 10);
    const std::string in = scratch_path("in.y4m"), out = scratch_path("out.y4m");
    write_file(in, stream);
    std::remove(out.c_str());
    const run_result r = run_tool("-q -s 32x24 " + in + " " + out);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.stderr_text.find("frame 1 is truncated"), std::string::npos) << r.stderr_text;
    EXPECT_TRUE(read_file(out).empty());
}

}  // namespace
