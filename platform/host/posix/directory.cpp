#include "platform/host/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex::host {

bool directory_read(const std::string& folder, std::vector<DirectoryItem>& out) {
    out.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    std::string prefix = folder == "/" ? "/" : folder + "/";
    while (dirent* d = ::readdir(dir)) {
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        DirectoryItem item{name, {}};
        // A link that leads nowhere is still an entry: described as itself.
        if (!path_info(prefix + name, item.info, true) &&
            !path_info(prefix + name, item.info, false))
            continue;
        out.push_back(std::move(item));
    }
    ::closedir(dir);
    return true;
}

} // namespace korvex::host
