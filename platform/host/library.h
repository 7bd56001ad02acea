// A shared library opened at run time (SDL2 when the SDL backend is chosen).
#pragma once

#include <initializer_list>
#include <string>

namespace korvex::host {

class SharedLibrary {
  public:
    SharedLibrary() = default;
    ~SharedLibrary() = default; // kept open: what was looked up in it may be called at exit
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the first of `names` that loads; false with the host's reason for the last one.
    bool open(std::initializer_list<const char*> names, std::string& why);
    bool is_open() const { return handle_ != nullptr; }
    // The address of an exported function or object, or nullptr.
    void* symbol(const char* name) const;

  private:
    void* handle_ = nullptr;
};

} // namespace korvex::host
