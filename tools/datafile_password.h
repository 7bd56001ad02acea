// The password options of the datafile commands. The password is the user's key: it is never
// printed, and it may come from a file (or standard input) so that it stays out of process
// listings and shell histories.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace tool {

struct PasswordOptions {
    std::string password;
    std::string password_file;
};

void add_password_options(CLI::App* command, PasswordOptions& options);
// The password to use ("" when neither option is given); fails the command when the file
// cannot be read.
std::string password_of(const PasswordOptions& options);

} // namespace tool
