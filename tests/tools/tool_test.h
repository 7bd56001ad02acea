// The fixture of the tests that run korvex on files in a scratch folder and read what it made
// with the library: the image fixture, skipped where there is no POSIX shell to run the tool.
#pragma once

#include <string>

#include "image/image_test_support.h"
#include "support/posix_shell.h"
#include "tools/tool_run.h"

namespace korvex::test {

class ToolTest : public ImageTest {
  protected:
    void SetUp() override {
        ImageTest::SetUp();
        KORVEX_NEEDS_POSIX_SHELL();
    }
    // The tool's exit status; what it wrote goes to out_ and err_.
    int run(const std::string& arguments) {
        ToolResult r = run_tool(arguments, scratch);
        out_ = r.out, err_ = r.err;
        return r.status;
    }
    // A file in the scratch folder, quoted for the command line.
    std::string arg(const std::string& name) const { return "'" + scratch.path(name) + "'"; }

    std::string out_, err_;
};

} // namespace korvex::test
