/*
 * Registers two mutually exclusive password options and, after parsing, resolves them to one
 * string.
 */
#include "datafile_password.h"

#include <fstream>
#include <iostream>

#include "tool_support.h"

namespace tool {

// The parser writes into options later, so the object must outlive the parse.
void add_password_options(CLI::App* command, PasswordOptions& options) {
    auto* given = command->add_option(
        "--password", options.password,
        "the datafile's password (at most 8 characters count; the C++ call layer passes it in "
        "capitals)");
    auto* file = command->add_option("--password-file", options.password_file,
                                     "read the password from the first line of this file ('-': "
                                     "standard input), keeping it out of the command line");
    given->excludes(file);
}

std::string password_of(const PasswordOptions& options) {
    if (options.password_file.empty()) return options.password;
    std::string line;
    if (options.password_file == "-") {
        // Only the first line counts; empty input yields an empty password.
        std::getline(std::cin, line);
    } else {
        std::ifstream in(options.password_file);
        if (!in) fail(options.password_file + ": cannot read the password file");
        std::getline(in, line);
    }
    // getline removes the newline but leaves the carriage return of a CRLF file, which would
    // otherwise become part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

} // namespace tool
