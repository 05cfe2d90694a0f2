// SIGINT, SIGTERM and SIGHUP sent to a running tool: it stops at a frame
// boundary, the output holds only whole frames, one line says how many, and
// the exit status is 128 + the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tool_test_support.h"

namespace {

using namespace tooltest;

struct stop_case {
    int signal_number;
    const char* name;
};

void PrintTo(const stop_case& c, std::ostream* os) { *os << c.name; }

class CleanStop : public testing::TestWithParam<stop_case> {};

int64_t file_size(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

TEST_P(CleanStop, LeavesWholeFramesAndSaysHowMany) {
    const stop_case& c = GetParam();
    const std::string out = scratch_path("out.y4m"), err = scratch_path("stderr.txt");
    unlink(out.c_str());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        // A stream far longer than the test waits for.
        execl(YUVRESAMPLE_PATH, "yuvresample", "-q", "-j", "2", "-s", "640x360", "--generate",
              "zoneplate:320x180:1000000", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until frames are being written, then signal.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (file_size(out) < (int64_t{1} << 20) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(kill(pid, c.signal_number), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal_number);

    const parsed_stream s = parse_stream(read_file(out));
    ASSERT_TRUE(s.ok) << s.error;  // no partial frame at the end
    ASSERT_GT(s.frames.size(), 0u);
    const std::string message = read_file(err);
    EXPECT_EQ(message, "yuvresample: stopped by " + std::string(c.name) + ": the output holds " +
                           std::to_string(s.frames.size()) + " whole frames\n");
}

const stop_case stop_cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

INSTANTIATE_TEST_SUITE_P(Signals, CleanStop, testing::ValuesIn(stop_cases),
                         [](const testing::TestParamInfo<stop_case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
