/*
 * Answers path questions and moves bytes with plain POSIX calls, which leave their reason in
 * errno; last_error turns that into text, so it must be asked before another call overwrites it.
 * Both path_info and File::info fill a PathInfo through describe. The opening functions wrap a
 * descriptor in a File, or NONE on failure, and reading, writing and waiting start again when a
 * signal interrupts them.
 */
#include "platform/host/files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/directory.h"

namespace korvex::host {

namespace {

void describe(const struct stat& st, PathInfo& out) {
    // Devices, pipes, sockets and links that were not followed all become other.
    out.kind = S_ISREG(st.st_mode)   ? PathInfo::Kind::file
               : S_ISDIR(st.st_mode) ? PathInfo::Kind::directory
                                     : PathInfo::Kind::other;
    out.size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    out.write_time = st.st_mtime;
    // The write bit of the class the program belongs to, whatever root's powers are.
    mode_t write = st.st_uid == geteuid() ? S_IWUSR : st.st_gid == getegid() ? S_IWGRP : S_IWOTH;
    // With mode 0444 the file's owner gets read_only true, even when that owner is root.
    out.read_only = !(st.st_mode & write);
}

int fd_of(intptr_t handle) {
    return static_cast<int>(handle);
}

} // namespace

bool path_info(const std::string& path, PathInfo& out, bool follow_links) {
    out = PathInfo{};
    struct stat st {};
    if ((follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return false;
    describe(st, out);
    return true;
}

std::string path_append(const std::string& folder, std::string_view name) {
    std::string out = folder;
    // "/tmp" and "a" give "/tmp/a", "" and "a" give "/a", and a folder that ends in '/' gets no
    // second one.
    if (out.empty() || out.back() != '/') out += '/';
    return out.append(name);
}

std::string drive_folder(int) {
    return {};
}

std::string real_path(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

std::string current_directory() {
    char here[PATH_MAX];
    return ::getcwd(here, sizeof here) ? std::string(here) : std::string();
}

std::string temp_directory() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

bool fifo_create(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

void permissions_as_created(const std::string& path) {
    // umask tells the old mask only while setting a new one, hence the second call to put it back.
    // With a mask of 022 the file gets 0666 & ~022 = 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(path.c_str(), 0666 & ~mask);
}

std::string last_error() {
    return std::strerror(errno);
}

File File::open_read(const std::string& path, bool no_wait) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (no_wait ? O_NONBLOCK : 0));
    return File(fd < 0 ? NONE : fd);
}

File File::create(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return File(fd < 0 ? NONE : fd);
}

File File::create_temporary(const std::string& folder, const std::string& prefix,
                            std::string& path) {
    path = folder + "/" + prefix + "XXXXXX";
    // mkstemp writes the real name over the six X in place, so path names the new file afterwards.
    int fd = ::mkstemp(path.data());
    if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return File(fd < 0 ? NONE : fd);
}

int64_t File::read(void* into, size_t bytes) {
    for (;;) {
        ssize_t n = ::read(fd_of(handle_), into, bytes);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? WOULD_BLOCK : -1;
    }
}

int64_t File::write(const void* from, size_t bytes) {
    for (;;) {
        ssize_t n = ::write(fd_of(handle_), from, bytes);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? WOULD_BLOCK : -1;
    }
}

int64_t File::seek(int64_t offset, From from) {
    int whence = from == From::start ? SEEK_SET : from == From::current ? SEEK_CUR : SEEK_END;
    off_t at = ::lseek(fd_of(handle_), static_cast<off_t>(offset), whence);
    return at < 0 ? -1 : static_cast<int64_t>(at);
}

bool File::info(PathInfo& out) const {
    out = PathInfo{};
    struct stat st {};
    if (::fstat(fd_of(handle_), &st) != 0) return false;
    describe(st, out);
    return true;
}

File::Wait File::wait_readable(int ms) {
    for (;;) {
        pollfd p{fd_of(handle_), POLLIN, 0};
        int ready = ::poll(&p, 1, ms);
        if (ready < 0 && errno == EINTR) continue;
        // poll also counts a hang-up or an error as ready, so a closed pipe ends the wait and the
        // next read tells which it was.
        return ready > 0 ? Wait::ready : ready == 0 ? Wait::timed_out : Wait::failed;
    }
}

void File::close() {
    if (handle_ != NONE) ::close(fd_of(handle_));
    // NONE makes a second close, such as the destructor's after an explicit one, do nothing.
    handle_ = NONE;
}

std::tm local_time(std::time_t t) {
    std::tm out{};
    ::localtime_r(&t, &out);
    return out;
}

} // namespace korvex::host
