# The library's sources, for the project and for the fuzz project alike.
#
#   korvex_library_sources(OUT WITH_SDL)
# sets OUT to every source of lib/ and platform/: the machine at the top, the device models in
# devices/, what every backend shares in common/, the headless backend (the SDL backend's when WITH_SDL, the web
# backend's in an Emscripten build, the Win32 backend's on Windows, where it is the default) and the table
# of the backends built, generated into the caller's binary folder. Sources are found by folder:
# a new file in lib/ or platform/ needs no change here. Each folder platform/<name>/ gives
# make_<name>_backend; the first backend listed is the default. The host layer (platform/host/)
# comes with its POSIX or its Win32 half, as the target system is.
set(KORVEX_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH KORVEX_ROOT)

function(korvex_library_sources out with_sdl)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${KORVEX_ROOT}/lib/*.cpp)
  file(GLOB platform_sources CONFIGURE_DEPENDS ${KORVEX_ROOT}/platform/*.cpp
    ${KORVEX_ROOT}/platform/devices/*.cpp ${KORVEX_ROOT}/platform/common/*.cpp
    ${KORVEX_ROOT}/platform/headless/*.cpp)
  list(APPEND sources ${platform_sources})
  korvex_host_sources(host_sources)
  list(APPEND sources ${host_sources})
  set(backends headless)
  if(with_sdl)
    file(GLOB sdl_sources CONFIGURE_DEPENDS ${KORVEX_ROOT}/platform/sdl/*.cpp)
    list(APPEND sources ${sdl_sources})
    list(PREPEND backends sdl)
  endif()
  if(WIN32)
    file(GLOB win32_sources CONFIGURE_DEPENDS ${KORVEX_ROOT}/platform/win32/*.cpp)
    list(APPEND sources ${win32_sources})
    list(PREPEND backends win32)
  endif()
  if(EMSCRIPTEN)
    file(GLOB web_sources CONFIGURE_DEPENDS ${KORVEX_ROOT}/platform/web/*.cpp)
    list(APPEND sources ${web_sources})
    list(PREPEND backends web)
  endif()
  # Every backend the project has, built here or not, in the order KORVEX_PLATFORM lists them
  # (its choices, from the generated table); a new backend folder adds its name here.
  set(known win32 sdl headless web)
  list(JOIN known "|" KORVEX_BACKEND_CHOICES)
  set(KORVEX_BACKEND_DECLARATIONS "")
  set(KORVEX_BACKEND_ENTRIES "")
  foreach(b ${backends})
    string(APPEND KORVEX_BACKEND_DECLARATIONS
      "std::unique_ptr<Backend> make_${b}_backend(const Settings& settings);\n")
    string(APPEND KORVEX_BACKEND_ENTRIES "    {\"${b}\", make_${b}_backend},\n")
  endforeach()
  set(table ${CMAKE_CURRENT_BINARY_DIR}/platform/backend_table.cpp)
  configure_file(${KORVEX_ROOT}/platform/backend_table.cpp.in ${table} @ONLY)
  list(APPEND sources ${table})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The host layer's sources for the target system: what every program of the project (library,
# tool, demo, tests) asks of the host goes through platform/host/.
function(korvex_host_sources out)
  if(WIN32)
    set(half win32)
  else()
    set(half posix)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${KORVEX_ROOT}/platform/host/*.cpp
    ${KORVEX_ROOT}/platform/host/${half}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
