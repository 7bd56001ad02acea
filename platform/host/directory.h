// A host folder's entries, for the operating system model's case-blind and 8.3 lookups.
#pragma once

#include <string>
#include <vector>

#include "platform/host/files.h"

namespace korvex::host {

struct DirectoryItem {
    std::string name;
    PathInfo info; // of what a link leads to; of the link itself when it leads nowhere
};

// Every entry of `folder` but "." and "..", in the host's order. False when the folder cannot
// be read (`out` is then empty).
bool directory_read(const std::string& folder, std::vector<DirectoryItem>& out);

} // namespace korvex::host
