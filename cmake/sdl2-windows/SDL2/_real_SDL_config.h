/* What Debian's SDL_config.h includes for the system at hand, for a Windows build that uses the
 * build machine's SDL2 headers to call an SDL2.dll it opens at run time: the C library's
 * headers that SDL's own headers may include, all of which mingw-w64 has. Nothing here
 * describes how SDL2 itself was built; the DLL found at run time is asked for what it has. */
#ifndef KORVEX_SDL2_WINDOWS_CONFIG_H
#define KORVEX_SDL2_WINDOWS_CONFIG_H
#define HAVE_LIBC 1
#define HAVE_STDARG_H 1
#define HAVE_STDDEF_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDIO_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_MATH_H 1
#define HAVE_FLOAT_H 1
#define HAVE_LIMITS_H 1
#define HAVE_CTYPE_H 1
#define HAVE_WCHAR_H 1
#define HAVE_INTTYPES_H 1
#endif
