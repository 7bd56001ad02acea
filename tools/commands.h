// The subcommands of the korvex tool, one file each.
#pragma once

#include <CLI/CLI.hpp>

void add_convert_command(CLI::App& app);
void add_info_command(CLI::App& app);
void add_blend_command(CLI::App& app);
void add_pack_command(CLI::App& app);
void add_list_command(CLI::App& app);
void add_unpack_command(CLI::App& app);
void add_sound_command(CLI::App& app);
void add_fli_command(CLI::App& app);
void add_play_command(CLI::App& app);
void add_font_command(CLI::App& app);
