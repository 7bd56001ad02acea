#include "platform/devices/dos.h"

#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/host/memory.h"
#include "platform/host/process.h"

namespace korvex::platform {

Dos::Dos(InterruptController& interrupts, uint32_t base_memory_bytes)
    : disk(interrupts, disk_config_from_environment()), interrupts_(interrupts),
      capacity_(base_memory_bytes) {
    // The system's handler would ask the user "Abort, Retry, Fail?"; the model counts the
    // prompt and answers fail, so a program without the guard still sees the call fail.
    system_critical_ = interrupts_.handler_register([this] {
        ++prompts_;
        return critical::fail;
    });
    interrupts_.vector_set(vec::critical_error, system_critical_);
    environment_ = environment_from_process();
}

Dos::~Dos() {
    for (auto& [block, size] : blocks_) host::aligned_free(block);
}

bool Dos::device_fault(DosOp op) {
    uint32_t& countdown = faults_[static_cast<int>(op)];
    if (countdown == 0 || --countdown != 0) return false;
    // A fault the handler answers with anything but fail would be retried or ignored; the
    // model treats every other answer as fail too, so no call hangs on a retry loop.
    interrupts_.raise(vec::critical_error);
    return true;
}

int32_t Dos::file_open(const char* name) {
    if (device_fault(DosOp::open)) return -1;
    std::string path;
    if (!name || !disk.host_path(name, path)) return -1;
    host::File file;
    try {
        file = host::File::open_read(path); // the host's own form of the path may need memory
    } catch (const std::exception&) {
        return -1;
    }
    if (!file.is_open()) return -1;
    return handle_give(std::move(file));
}

int32_t Dos::file_create(const char* name) {
    if (device_fault(DosOp::create)) return -1;
    std::string path;
    if (!name || !disk.host_path(name, path)) return -1;
    host::File file;
    try {
        file = host::File::create(path); // the host's own form of the path may need memory
    } catch (const std::exception&) {
        return -1;
    }
    if (!file.is_open()) return -1;
    return handle_give(std::move(file));
}

int32_t Dos::handle_give(host::File file) {
    try {
        uint16_t handle = next_handle_;
        files_[handle] = std::move(file);
        ++next_handle_;
        return handle;
    } catch (const std::exception&) {
        return -1; // the host's memory ran out; the file closes as it goes
    }
}

bool Dos::file_read(uint16_t handle, void* destination, uint32_t count, uint32_t* transferred) {
    if (transferred) *transferred = 0;
    auto it = files_.find(handle);
    if (it == files_.end() || device_fault(DosOp::read)) return false;
    auto* out = static_cast<uint8_t*>(destination);
    uint32_t done = 0;
    while (done < count) {
        int64_t n = it->second.read(out + done, count - done);
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    if (transferred) *transferred = done;
    return true;
}

bool Dos::file_write(uint16_t handle, const void* source, uint32_t count, uint32_t* transferred) {
    if (transferred) *transferred = 0;
    auto it = files_.find(handle);
    if (it == files_.end() || device_fault(DosOp::write)) return false;
    const auto* in = static_cast<const uint8_t*>(source);
    uint32_t done = 0;
    while (done < count) {
        int64_t n = it->second.write(in + done, count - done);
        if (n <= 0) return false;
        done += static_cast<uint32_t>(n);
    }
    if (transferred) *transferred = done;
    return true;
}

bool Dos::file_seek(uint16_t handle, uint8_t origin, int32_t offset, uint32_t* position) {
    auto it = files_.find(handle);
    if (it == files_.end() || device_fault(DosOp::seek)) return false;
    auto from = origin == 0   ? host::File::From::start
                : origin == 1 ? host::File::From::current
                              : host::File::From::end;
    int64_t at = it->second.seek(offset, from);
    if (at < 0 || at > 0xFFFFFFFFll) return false;
    if (position) *position = static_cast<uint32_t>(at);
    return true;
}

void Dos::file_close(uint16_t handle) {
    auto it = files_.find(handle);
    if (it == files_.end()) return;
    files_.erase(it); // closes it
}

uint8_t* Dos::memory_allocate(uint16_t paragraphs) {
    uint32_t size = static_cast<uint32_t>(paragraphs) * 16;
    if (size > capacity_ - used_) return nullptr;
    void* block = host::aligned_allocate(16, size == 0 ? 16 : size);
    if (!block) return nullptr;
    std::memset(block, 0, size == 0 ? 16 : size);
    auto* bytes = static_cast<uint8_t*>(block);
    try {
        blocks_[bytes] = size;
    } catch (const std::exception&) {
        std::free(block); // the host's memory ran out
        return nullptr;
    }
    used_ += size;
    return bytes;
}

void Dos::memory_release(uint8_t* block) {
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return;
    used_ -= it->second;
    host::aligned_free(block);
    blocks_.erase(it);
}

// BLASTER comes first, the process's own or the card's default, so that it lies within the
// first 1,000 bytes where the sound engine looks for it however long the host's environment is.
std::string Dos::environment_from_process() {
    const char* blaster = std::getenv("BLASTER");
    std::string block = std::string("BLASTER=") + (blaster ? blaster : BLASTER_DEFAULT);
    block += '\0';
    for (const std::string& e : host::environment_entries()) {
        if (e.compare(0, 8, "BLASTER=") == 0) continue;
        block += e;
        block += '\0';
    }
    block += '\0';
    return block;
}

const char* Dos::environment_value(const char* name) const {
    size_t len = std::strlen(name);
    for (size_t at = 0; at < environment_.size() && environment_[at] != '\0';) {
        const char* entry = environment_.c_str() + at;
        size_t entry_len = std::strlen(entry);
        if (entry_len > len && std::strncmp(entry, name, len) == 0 && entry[len] == '=')
            return entry + len + 1;
        at += entry_len + 1;
    }
    return nullptr;
}

} // namespace korvex::platform
