// Files and paths as the host system keeps them. Paths are UTF-8 text with '/' between the
// parts (Windows takes '/' as well as '\'); a failed call leaves its reason for last_error().
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace korvex::host {

struct PathInfo {
    enum class Kind : uint8_t { missing, file, directory, other } kind = Kind::missing;
    uint64_t size = 0;
    int64_t write_time = 0; // seconds since 1970, UTC
    bool read_only = false; // the program may not write it (its class's write bit on POSIX)
};

// What is at `path`; false (kind missing) when nothing is. With follow_links false a link is
// described itself, so a link that leads nowhere is still found.
bool path_info(const std::string& path, PathInfo& out, bool follow_links = true);

// `folder` + "/" + `name`, where an empty folder is the file system's root: "/name" on POSIX;
// on Windows a drive ("C:") starts a path of its own and a name the current drive's root.
std::string path_append(const std::string& folder, std::string_view name);

// Drive `index` (0 for A:) of a host with drive letters, as "X:", or "" when it has no such
// drive (or, as POSIX hosts, no drive letters).
std::string drive_folder(int index);

// The absolute path with every link resolved, or "" when the path does not exist.
std::string real_path(const std::string& path);
// The process's current folder ("" when it is gone), with '/' between the parts.
std::string current_directory();
// The folder for temporary files: TMPDIR (TEMP on Windows) or the system's.
std::string temp_directory();

// Makes a named pipe (a FIFO) at `path`; false where the host has none in its file system
// (Windows).
bool fifo_create(const std::string& path);

// Gives the file at `path` the permissions a file newly created there would get (POSIX: the
// usual ones less the umask; a temporary file is made for its owner only). Windows: nothing.
void permissions_as_created(const std::string& path);

// The reason the last failed call of this layer (or of the C library) gave, as text.
std::string last_error();

// An open file, closed when it goes.
class File {
  public:
    enum class From : uint8_t { start, current, end };
    enum class Wait : uint8_t { ready, timed_out, failed };
    static constexpr int64_t WOULD_BLOCK = -2;

    File() = default;
    ~File() { close(); }
    File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = NONE; }
    File& operator=(File&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = other.handle_;
            other.handle_ = NONE;
        }
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // For reading. `no_wait`: opening a pipe does not wait for a writer and reads that would
    // wait return WOULD_BLOCK (use wait_readable).
    static File open_read(const std::string& path, bool no_wait = false);
    // For reading and writing, made if missing and emptied if not.
    static File create(const std::string& path);
    // A new file of its own in `folder`, named from `prefix`; its path goes to `path`.
    static File create_temporary(const std::string& folder, const std::string& prefix,
                                 std::string& path);

    bool is_open() const { return handle_ != NONE; }
    // Bytes moved, 0 at the end of the file (read), or -1 (or WOULD_BLOCK) on failure.
    int64_t read(void* into, size_t bytes);
    int64_t write(const void* from, size_t bytes);
    // The new position, or -1.
    int64_t seek(int64_t offset, From from);
    bool info(PathInfo& out) const;
    // Waits up to `ms` milliseconds for something to read (or the end of a pipe).
    Wait wait_readable(int ms);
    void close();

  private:
    static constexpr intptr_t NONE = -1;
    explicit File(intptr_t handle) : handle_(handle) {}
    intptr_t handle_ = NONE; // a descriptor (POSIX) or a HANDLE (Windows)
};

// The broken-down local time of `t`.
std::tm local_time(std::time_t t);

} // namespace korvex::host
