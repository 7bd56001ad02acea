# The linker version script of the shared library: the names that the public headers declare
# with KORVEX_API, global; everything else (template code of the C++ library among it) local.
# Made from the headers, so a new operation needs no second list.
function(korvex_write_export_map out)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/korvex/*.h)
  set(names)
  foreach(header ${headers})
    file(READ ${header} text)
    # The declared name is the last word before the first "(" (a function) or "[" (an array).
    # The match stops short of that character: a "[" in a CMake list element would keep the
    # list from splitting.
    string(REGEX MATCHALL "\nKORVEX_API[^;{(\\[]*" declarations "${text}")
    foreach(declaration ${declarations})
      string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)[ \t]*$" ignored "${declaration}")
      list(APPEND names ${CMAKE_MATCH_1})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(map "/* Made by cmake/KorvexExports.cmake from include/korvex/*.h. */\n{\n  global:\n")
  foreach(name ${names})
    string(APPEND map "    ${name};\n")
  endforeach()
  string(APPEND map "  local:\n    *;\n};\n")
  file(CONFIGURE OUTPUT ${out} CONTENT "${map}" @ONLY)
endfunction()
