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
