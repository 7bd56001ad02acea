// UTF-8 paths and texts to and from the UTF-16 the wide Win32 calls take.
#pragma once

#include <string>

namespace korvex::host::win32 {

std::wstring wide(const std::string& text);
std::string narrow(const std::wstring& text);
// The Win32 error `code` as text.
std::string error_text(unsigned long code);

} // namespace korvex::host::win32
