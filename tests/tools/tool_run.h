// Running the korvex tool as a user runs it: status, standard output and standard error.
#pragma once

#include <cstdio>
#include <string>

#include "image/picture_files.h"
#include "support/posix_shell.h"
#include "support/scratch_dir.h"

namespace korvex::test {

struct ToolResult {
    int status = -1;
    std::string out, err;
};

// `before` stands in front of the tool on the command line: settings (NAME=value), a
// redirection of its input, or a command piped into it ("cat FILE |").
inline ToolResult run_tool(const std::string& arguments, const ScratchDir& scratch,
                           const std::string& before = "") {
    std::string err_path = scratch.path("tool.stderr");
    std::string command =
        before + " '" + std::string(KORVEX_TOOL_EXE) + "' " + arguments + " 2>'" + err_path + "'";
    ToolResult r;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        int raw = pclose(p);
        r.status = korvex::host::exit_status(raw);
    }
    Bytes err = file_bytes(err_path);
    r.err.assign(err.begin(), err.end());
    return r;
}

} // namespace korvex::test
