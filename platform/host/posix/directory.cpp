/*
 * Lists a folder through readdir and answers questions about single entries through path_info, so
 * such a lookup reads no listing.
 */
#include "platform/host/directory.h"

#include <dirent.h>

namespace korvex::host {

bool directory_each(const std::string& folder, const std::function<void(const char* name)>& each) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (dirent* d = ::readdir(dir)) {
        const char* n = d->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        each(n);
    }
    ::closedir(dir);
    return true;
}

bool entry_info(const std::string& folder, const std::string& name, PathInfo& out) {
    std::string path = path_append(folder, name);
    // A link that leads nowhere fails the first call, which follows links; the second describes
    // the link itself, with kind other.
    return path_info(path, out, true) || path_info(path, out, false);
}

bool directory_has(const std::string& folder, std::string& name) {
    PathInfo info;
    return path_info(path_append(folder, name), info, false);
}

} // namespace korvex::host
