// A host folder's entries, for the operating system model's case-blind and 8.3 lookups.
#pragma once

#include <functional>
#include <string>

#include "platform/host/files.h"

namespace korvex::host {

// Calls `each` with the name of every entry of `folder` but "." and "..", in the host's order.
// False when the folder cannot be read.
bool directory_each(const std::string& folder, const std::function<void(const char* name)>& each);

// What the entry `name` of `folder` is: what a link leads to, or the link itself when it leads
// nowhere. False when there is no such entry.
bool entry_info(const std::string& folder, const std::string& name, PathInfo& out);

// Whether `folder` holds an entry named `name` (a link that leads nowhere counts); `name`
// becomes the entry's own spelling, which differs in case on a host that folds case (Windows).
bool directory_has(const std::string& folder, std::string& name);

} // namespace korvex::host
