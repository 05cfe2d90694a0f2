/*
 * Moves bytes between file descriptors and caller memory. Reads drain the small input buffer first
 * and then go straight into the caller's spans; header bytes for output collect in a pending queue
 * that goes out ahead of the next spans. Both directions turn spans into I/O vectors and step
 * through them after each partial transfer, retrying interrupted calls and throwing on other
 * errors. An output must end with finish_output, since its destructor closes the descriptor
 * without writing the queue.
 */
#include "stream_io.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tool_failure.h"

namespace {

// Header lines are at most a few kilobytes; the buffer holds one whole.
const size_t input_buffer_bytes = 8192;

#ifdef IOV_MAX
// readv and writev refuse a call with more vectors than this, so longer lists are sent in
// portions.
const size_t max_vectors = IOV_MAX;
#else
const size_t max_vectors = 1024;
#endif

// The error number comes in as a value, so the string building here cannot change it. EPIPE gets
// here only when SIGPIPE is ignored or handled; by default the signal ends the process first.
[[noreturn]] void fail_io(const std::string& name, const char* what, int error) {
    if (error == EPIPE) fail_input(name + ": broken pipe (the reader closed it)");
    fail_input(name + ": " + what + ": " + std::strerror(error));
}

// The spans as I/O vectors, neighbours that touch merged into one.
std::vector<iovec> vectors_of(const byte_span* spans, size_t count) {
    std::vector<iovec> v;
    v.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Empty spans must not reach the loops: a read of zero bytes would look like the end of
        // the stream, and a lone empty vector would keep write_spans looping without progress.
        if (spans[i].size == 0) continue;
        // Rows without padding between them collapse: 1080 touching rows of 1920 bytes become one
        // vector of 2073600 bytes, and the transfer can use a plain read or write.
        if (!v.empty() && static_cast<uint8_t*>(v.back().iov_base) + v.back().iov_len ==
                              spans[i].data) {
            v.back().iov_len += spans[i].size;
            continue;
        }
        v.push_back(iovec{spans[i].data, spans[i].size});
    }
    return v;
}

// Drops the first `done` bytes of the vectors starting at `first`.
void advance(std::vector<iovec>& v, size_t& first, size_t done) {
    // With vectors of 100 and 50 bytes and 120 done, the first is passed over and the second keeps
    // its last 30 bytes. A vector finished exactly is passed too, so none is left at length zero.
    while (done > 0 && first < v.size()) {
        if (done < v[first].iov_len) {
            v[first].iov_base = static_cast<uint8_t*>(v[first].iov_base) + done;
            v[first].iov_len -= done;
            return;
        }
        done -= v[first].iov_len;
        ++first;
    }
}

// Reads into the vectors until they are full or the stream ends.
size_t read_vectors(input_stream& in, std::vector<iovec>& v) {
    size_t first = 0, total = 0;
    while (first < v.size()) {
        // A list of 2160 vectors needs at least three calls when the limit is 1024.
        const size_t n = v.size() - first < max_vectors ? v.size() - first : max_vectors;
        const ssize_t got = n == 1 ? ::read(in.fd, v[first].iov_base, v[first].iov_len)
                                   : ::readv(in.fd, &v[first], static_cast<int>(n));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail_io(in.name, "read error", errno);
        }
        // Zero bytes mark the end of the stream. A short count does not, as pipes often deliver
        // less than asked, so the loop goes on.
        if (got == 0) break;
        total += static_cast<size_t>(got);
        advance(v, first, static_cast<size_t>(got));
    }
    return total;
}

// Reads at least `want` more bytes into the buffer (fewer at the end of the
// stream), asking the file for no more than that.
void fill_buffer(input_stream& in, size_t want) {
    if (in.buffer.empty()) in.buffer.resize(input_buffer_bytes);
    if (in.pos == in.end) in.pos = in.end = 0;
    // Unread bytes move to the front only when the request would not fit behind them: with pos
    // 8000, end 8100 and 200 wanted, the 100 bytes move to the start and end becomes 100.
    if (in.pos > 0 && in.end + want > in.buffer.size()) {
        std::memmove(in.buffer.data(), in.buffer.data() + in.pos, in.end - in.pos);
        in.end -= in.pos;
        in.pos = 0;
    }
    if (in.end + want > in.buffer.size()) want = in.buffer.size() - in.end;
    size_t have = 0;
    while (have < want) {
        // Asks for just the missing bytes, even with more room in the buffer, so that what follows
        // stays in the file for direct reads into the planes.
        const ssize_t got = ::read(in.fd, in.buffer.data() + in.end, want - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail_io(in.name, "read error", errno);
        }
        if (got == 0) break;
        in.end += static_cast<size_t>(got);
        have += static_cast<size_t>(got);
    }
}

}  // namespace

input_stream::~input_stream() {
    if (owned && fd >= 0) ::close(fd);
}

output_stream::~output_stream() {
    // Closes without reporting errors and drops whatever is still pending; this is the path taken
    // when an exception unwinds the run.
    if (owned && fd >= 0) ::close(fd);
}

void open_input(const std::string& path, input_stream& in) {
    if (path == "-") {
        in.name = "stdin";
        in.fd = STDIN_FILENO;
        in.owned = false;
    } else {
        in.name = path;
        in.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (in.fd < 0) fail_io(path, "cannot open", errno);
        in.owned = true;
    }
    struct stat st;
    // Also applies to stdin, so a file redirected there has a known size. If fstat fails or the
    // input is a pipe, size stays -1.
    if (fstat(in.fd, &st) == 0) {
        // Opening a directory for reading succeeds, and only the first read would fail, so it is
        // caught here with a clearer message.
        if (S_ISDIR(st.st_mode)) fail_input(in.name + ": is a directory");
        if (S_ISREG(st.st_mode)) {
            in.size = st.st_size;
            // Frames are read once, front to back.
            posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        }
    }
}

bool is_input_file(const input_stream& in, const std::string& path) {
    struct stat a, b;
    if (in.fd < 0 || path == "-" || fstat(in.fd, &a) != 0 || stat(path.c_str(), &b) != 0)
        return false;
    // Device and inode identify the file behind any name, so links to the input match too. Only
    // regular files count, which lets a device serve as both input and output.
    return S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void open_output(const std::string& path, output_stream& out) {
    if (path == "-") {
        out.name = "stdout";
        out.fd = STDOUT_FILENO;
        out.owned = false;
    } else {
        out.name = path;
        // O_TRUNC empties an existing file at this moment, so is_input_file has to be asked
        // beforehand.
        out.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (out.fd < 0) fail_io(path, "cannot open for writing", errno);
        out.owned = true;
    }
}

size_t read_spans(input_stream& in, const byte_span* spans, size_t count) {
    size_t total = 0, i = 0, offset = 0;
    // What the buffer holds goes first.
    while (i < count && in.pos < in.end) {
        size_t n = spans[i].size - offset;
        if (n > in.end - in.pos) n = in.end - in.pos;
        std::memcpy(spans[i].data + offset, in.buffer.data() + in.pos, n);
        in.pos += n;
        offset += n;
        total += n;
        if (offset == spans[i].size) {
            ++i;
            offset = 0;
        }
    }
    // Span i may be partly filled from the buffer. A nonzero offset implies it is not empty, so it
    // is the front vector and can be trimmed: after 9 peeked bytes, a 1920-byte row reads its
    // other 1911 from the file.
    if (i < count) {
        std::vector<iovec> v = vectors_of(spans + i, count - i);
        if (!v.empty() && offset > 0) {
            v.front().iov_base = static_cast<uint8_t*>(v.front().iov_base) + offset;
            v.front().iov_len -= offset;
        }
        total += read_vectors(in, v);
    }
    // Counts bytes handed to the caller; bytes merely peeked at are not included.
    in.position += static_cast<int64_t>(total);
    return total;
}

size_t read_bytes(input_stream& in, uint8_t* data, size_t n) {
    const byte_span span{data, n};
    return read_spans(in, &span, 1);
}

size_t peek_bytes(input_stream& in, uint8_t* data, size_t n) {
    if (n > 16) n = 16;
    // Fetches only what the buffer lacks and leaves pos alone, so a repeated peek or a following
    // read sees the same bytes.
    if (in.end - in.pos < n) fill_buffer(in, n - (in.end - in.pos));
    const size_t have = in.end - in.pos < n ? in.end - in.pos : n;
    std::memcpy(data, in.buffer.data() + in.pos, have);
    return have;
}

int read_byte(input_stream& in, size_t expect) {
    // An expect of 0 is raised to 1, since a refill of nothing would be mistaken for the end of
    // the stream.
    if (in.pos == in.end) fill_buffer(in, expect > 0 ? expect : 1);
    if (in.pos == in.end) return -1;
    ++in.position;
    return in.buffer[in.pos++];
}

void write_bytes(output_stream& out, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.pending.insert(out.pending.end(), p, p + n);
}

void write_spans(output_stream& out, const byte_span* spans, size_t count) {
    std::vector<iovec> v;
    v.reserve(count + 1);
    // This vector points into the queue itself, so pending must stay unchanged until the loop has
    // written everything.
    if (!out.pending.empty()) v.push_back(iovec{out.pending.data(), out.pending.size()});
    for (const iovec& s : vectors_of(spans, count)) v.push_back(s);
    size_t first = 0;
    while (first < v.size()) {
        const size_t n = v.size() - first < max_vectors ? v.size() - first : max_vectors;
        const ssize_t put = n == 1 ? ::write(out.fd, v[first].iov_base, v[first].iov_len)
                                   : ::writev(out.fd, &v[first], static_cast<int>(n));
        if (put < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            // Emptied before throwing, so that a later finish_output does not send the same bytes
            // again.
            out.pending.clear();
            fail_io(out.name, "write error", error);
        }
        out.written += put;
        advance(v, first, static_cast<size_t>(put));
    }
    out.pending.clear();
}

void finish_output(output_stream& out) {
    if (out.fd < 0) return;
    write_spans(out, nullptr, 0);
    if (out.owned) {
        const int fd = out.fd;
        // Cleared before the close, so that neither the destructor nor a second call closes the
        // number again, even if close reports an error.
        out.fd = -1;
        if (::close(fd) != 0) fail_io(out.name, "write error", errno);
    }
}
