# The demonstration as a web page (Emscripten): korvex-demo.html, .js, .wasm and .data, the
# sprite sheet packed into the page's file system.
set_target_properties(korvex-demo PROPERTIES SUFFIX ".html")
target_link_options(korvex-demo PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sENVIRONMENT=web -sMINIFY_HTML=0
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/platform/web/shell.html"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/demo/sprite.bmp@/sprite.bmp")
set_property(TARGET korvex-demo APPEND PROPERTY LINK_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/web/shell.html ${PROJECT_SOURCE_DIR}/demo/sprite.bmp)

# A page that plays a tone through the sound engine (the browser check listens to it).
add_executable(korvex-tone ${PROJECT_SOURCE_DIR}/tests/web/tone_page.c)
target_link_libraries(korvex-tone PRIVATE korvex_static)
set_target_properties(korvex-tone PROPERTIES SUFFIX ".html")
target_link_options(korvex-tone PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sENVIRONMENT=web -sMINIFY_HTML=0 "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/platform/web/shell.html")

# A page that reads a key once a frame (the browser check taps it faster than a frame).
add_executable(korvex-keys ${PROJECT_SOURCE_DIR}/tests/web/keys_page.c)
target_link_libraries(korvex-keys PRIVATE korvex_static)
set_target_properties(korvex-keys PROPERTIES SUFFIX ".html")
target_link_options(korvex-keys PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sENVIRONMENT=web -sMINIFY_HTML=0 "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/platform/web/shell.html")

# Starfall (examples/game) as a page: its datafile, intro and header of packet ids come from a
# native build's examples/game, since the tools that make them do not run in the browser;
# scripts/web builds them there and passes the folder as KORVEX_WEB_GAME_DATA. The high-score
# file lives in the page's memory file system, for the visit.
if(KORVEX_WEB_GAME_DATA)
  set(game_source ${PROJECT_SOURCE_DIR}/examples/game)
  add_executable(korvex-starfall ${game_source}/main.c ${game_source}/play.c
    ${game_source}/scores.c ${game_source}/script.c)
  target_include_directories(korvex-starfall PRIVATE ${KORVEX_WEB_GAME_DATA} ${game_source})
  target_link_libraries(korvex-starfall PRIVATE korvex_static)
  set_target_properties(korvex-starfall PROPERTIES SUFFIX ".html")
  target_link_options(korvex-starfall PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sENVIRONMENT=web -sMINIFY_HTML=0
    "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/platform/web/shell.html"
    "SHELL:--preload-file ${KORVEX_WEB_GAME_DATA}/starfall.dat@/starfall.dat"
    "SHELL:--preload-file ${KORVEX_WEB_GAME_DATA}/starfall-intro.fli@/starfall-intro.fli")
  set_property(TARGET korvex-starfall APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/platform/web/shell.html ${KORVEX_WEB_GAME_DATA}/starfall.dat
    ${KORVEX_WEB_GAME_DATA}/starfall-intro.fli)
endif()
