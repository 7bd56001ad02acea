// UTF-8 paths and texts to and from the UTF-16 the wide Win32 calls take.
#pragma once

#include <string>

namespace korvex::host::win32 {

std::wstring wide(const std::string& text);
// A path for the wide file calls: a long absolute one ("C:/...", past MAX_PATH) in the "\\?\"
// form that has no length limit.
std::wstring wide_path(const std::string& path);
std::string narrow(const std::wstring& text);
// The Win32 error `code` as text.
std::string error_text(unsigned long code);

} // namespace korvex::host::win32
