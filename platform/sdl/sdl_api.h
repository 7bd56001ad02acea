// SDL2 reached through dlopen, so that the library does not link it: a program that runs headless
// never loads SDL2 and the fifty-odd libraries it pulls in. sdl_api_load() opens the library and
// looks up every function listed below; the SDL backend calls it when it is chosen, before its
// window, audio device or game controllers make their first SDL call. Include this header last in
// a file that calls SDL: it routes those names through the table. A new SDL call goes into both
// lists (a name missing from the second would call SDL directly, which tests/abi/no_sdl_link.sh
// finds as an undefined symbol of the library).
#pragma once

#include <SDL.h>

#include <string>

#define KORVEX_SDL_FUNCTIONS(X)                                                                    \
    X(SDL_CloseAudioDevice)                                                                        \
    X(SDL_CreateRenderer)                                                                          \
    X(SDL_CreateTexture)                                                                           \
    X(SDL_CreateWindow)                                                                            \
    X(SDL_DestroyRenderer)                                                                         \
    X(SDL_DestroyTexture)                                                                          \
    X(SDL_DestroyWindow)                                                                           \
    X(SDL_GameControllerClose)                                                                     \
    X(SDL_GameControllerEventState)                                                                \
    X(SDL_GameControllerGetAxis)                                                                   \
    X(SDL_GameControllerGetButton)                                                                 \
    X(SDL_GameControllerGetJoystick)                                                               \
    X(SDL_GameControllerOpen)                                                                      \
    X(SDL_GetCurrentAudioDriver)                                                                   \
    X(SDL_GetCurrentVideoDriver)                                                                   \
    X(SDL_GetDisplayBounds)                                                                        \
    X(SDL_GetError)                                                                                \
    X(SDL_GetRendererOutputSize)                                                                   \
    X(SDL_GetWindowDisplayIndex)                                                                   \
    X(SDL_GetWindowFlags)                                                                          \
    X(SDL_GetWindowSize)                                                                           \
    X(SDL_HideWindow)                                                                              \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_IsGameController)                                                                        \
    X(SDL_JoystickClose)                                                                           \
    X(SDL_JoystickEventState)                                                                      \
    X(SDL_JoystickGetAttached)                                                                     \
    X(SDL_JoystickGetAxis)                                                                         \
    X(SDL_JoystickGetButton)                                                                       \
    X(SDL_JoystickGetDeviceInstanceID)                                                             \
    X(SDL_JoystickNumAxes)                                                                         \
    X(SDL_JoystickNumButtons)                                                                      \
    X(SDL_JoystickOpen)                                                                            \
    X(SDL_JoystickUpdate)                                                                          \
    X(SDL_LockAudioDevice)                                                                         \
    X(SDL_LockTexture)                                                                             \
    X(SDL_NumJoysticks)                                                                            \
    X(SDL_OpenAudioDevice)                                                                         \
    X(SDL_PauseAudioDevice)                                                                        \
    X(SDL_PollEvent)                                                                               \
    X(SDL_PushEvent)                                                                               \
    X(SDL_Quit)                                                                                    \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_RegisterEvents)                                                                          \
    X(SDL_RenderClear)                                                                             \
    X(SDL_RenderCopy)                                                                              \
    X(SDL_RenderPresent)                                                                           \
    X(SDL_SetError)                                                                                \
    X(SDL_SetHint)                                                                                 \
    X(SDL_SetRenderDrawColor)                                                                      \
    X(SDL_SetTextureScaleMode)                                                                     \
    X(SDL_SetWindowFullscreen)                                                                     \
    X(SDL_SetWindowTitle)                                                                          \
    X(SDL_ShowCursor)                                                                              \
    X(SDL_ShowWindow)                                                                              \
    X(SDL_StopTextInput)                                                                           \
    X(SDL_UnlockAudioDevice)                                                                       \
    X(SDL_UnlockTexture)                                                                           \
    X(SDL_WaitEventTimeout)                                                                        \
    X(SDL_WasInit)

namespace korvex::platform::sdl {

struct Api {
#define KORVEX_SDL_POINTER(name) decltype(&::name) name##_ = nullptr;
    KORVEX_SDL_FUNCTIONS(KORVEX_SDL_POINTER)
#undef KORVEX_SDL_POINTER
};

extern Api api;

// Opens SDL2 once (later calls give the first answer, from any thread); false with the reason in
// `why` when the library or one of its functions is missing.
bool sdl_api_load(std::string& why);

// Sets Xlib's handler for a lost connection to the X server (its own calls exit() on whichever
// thread met the loss), when SDL's X11 video has loaded Xlib; false when it has not. The handler
// must not return.
bool x11_io_error_handler_set(int (*handler)(void* display));

// Without a window manager on X, nothing carries out SDL's fullscreen request (a message to the
// manager), yet SDL draws as if the window filled the screen. Where no manager runs, this moves
// and sizes the window to the rectangle given itself; false where one runs (or not on X).
bool x11_place_without_manager(SDL_Window* window, int x, int y, int w, int h);

} // namespace korvex::platform::sdl

#ifndef KORVEX_SDL_API_LOADER
#define KORVEX_SDL_ROUTE(name) (::korvex::platform::sdl::api.name##_)
#define SDL_CloseAudioDevice KORVEX_SDL_ROUTE(SDL_CloseAudioDevice)
#define SDL_CreateRenderer KORVEX_SDL_ROUTE(SDL_CreateRenderer)
#define SDL_CreateTexture KORVEX_SDL_ROUTE(SDL_CreateTexture)
#define SDL_CreateWindow KORVEX_SDL_ROUTE(SDL_CreateWindow)
#define SDL_DestroyRenderer KORVEX_SDL_ROUTE(SDL_DestroyRenderer)
#define SDL_DestroyTexture KORVEX_SDL_ROUTE(SDL_DestroyTexture)
#define SDL_DestroyWindow KORVEX_SDL_ROUTE(SDL_DestroyWindow)
#define SDL_GameControllerClose KORVEX_SDL_ROUTE(SDL_GameControllerClose)
#define SDL_GameControllerEventState KORVEX_SDL_ROUTE(SDL_GameControllerEventState)
#define SDL_GameControllerGetAxis KORVEX_SDL_ROUTE(SDL_GameControllerGetAxis)
#define SDL_GameControllerGetButton KORVEX_SDL_ROUTE(SDL_GameControllerGetButton)
#define SDL_GameControllerGetJoystick KORVEX_SDL_ROUTE(SDL_GameControllerGetJoystick)
#define SDL_GameControllerOpen KORVEX_SDL_ROUTE(SDL_GameControllerOpen)
#define SDL_GetCurrentAudioDriver KORVEX_SDL_ROUTE(SDL_GetCurrentAudioDriver)
#define SDL_GetCurrentVideoDriver KORVEX_SDL_ROUTE(SDL_GetCurrentVideoDriver)
#define SDL_GetDisplayBounds KORVEX_SDL_ROUTE(SDL_GetDisplayBounds)
#define SDL_GetError KORVEX_SDL_ROUTE(SDL_GetError)
#define SDL_GetRendererOutputSize KORVEX_SDL_ROUTE(SDL_GetRendererOutputSize)
#define SDL_GetWindowDisplayIndex KORVEX_SDL_ROUTE(SDL_GetWindowDisplayIndex)
#define SDL_GetWindowFlags KORVEX_SDL_ROUTE(SDL_GetWindowFlags)
#define SDL_GetWindowSize KORVEX_SDL_ROUTE(SDL_GetWindowSize)
#define SDL_HideWindow KORVEX_SDL_ROUTE(SDL_HideWindow)
#define SDL_InitSubSystem KORVEX_SDL_ROUTE(SDL_InitSubSystem)
#define SDL_IsGameController KORVEX_SDL_ROUTE(SDL_IsGameController)
#define SDL_JoystickClose KORVEX_SDL_ROUTE(SDL_JoystickClose)
#define SDL_JoystickEventState KORVEX_SDL_ROUTE(SDL_JoystickEventState)
#define SDL_JoystickGetAttached KORVEX_SDL_ROUTE(SDL_JoystickGetAttached)
#define SDL_JoystickGetAxis KORVEX_SDL_ROUTE(SDL_JoystickGetAxis)
#define SDL_JoystickGetButton KORVEX_SDL_ROUTE(SDL_JoystickGetButton)
#define SDL_JoystickGetDeviceInstanceID KORVEX_SDL_ROUTE(SDL_JoystickGetDeviceInstanceID)
#define SDL_JoystickNumAxes KORVEX_SDL_ROUTE(SDL_JoystickNumAxes)
#define SDL_JoystickNumButtons KORVEX_SDL_ROUTE(SDL_JoystickNumButtons)
#define SDL_JoystickOpen KORVEX_SDL_ROUTE(SDL_JoystickOpen)
#define SDL_JoystickUpdate KORVEX_SDL_ROUTE(SDL_JoystickUpdate)
#define SDL_LockAudioDevice KORVEX_SDL_ROUTE(SDL_LockAudioDevice)
#define SDL_LockTexture KORVEX_SDL_ROUTE(SDL_LockTexture)
#define SDL_NumJoysticks KORVEX_SDL_ROUTE(SDL_NumJoysticks)
#define SDL_OpenAudioDevice KORVEX_SDL_ROUTE(SDL_OpenAudioDevice)
#define SDL_PauseAudioDevice KORVEX_SDL_ROUTE(SDL_PauseAudioDevice)
#define SDL_PollEvent KORVEX_SDL_ROUTE(SDL_PollEvent)
#define SDL_PushEvent KORVEX_SDL_ROUTE(SDL_PushEvent)
#define SDL_Quit KORVEX_SDL_ROUTE(SDL_Quit)
#define SDL_QuitSubSystem KORVEX_SDL_ROUTE(SDL_QuitSubSystem)
#define SDL_RegisterEvents KORVEX_SDL_ROUTE(SDL_RegisterEvents)
#define SDL_RenderClear KORVEX_SDL_ROUTE(SDL_RenderClear)
#define SDL_RenderCopy KORVEX_SDL_ROUTE(SDL_RenderCopy)
#define SDL_RenderPresent KORVEX_SDL_ROUTE(SDL_RenderPresent)
#define SDL_SetError KORVEX_SDL_ROUTE(SDL_SetError)
#define SDL_SetHint KORVEX_SDL_ROUTE(SDL_SetHint)
#define SDL_SetRenderDrawColor KORVEX_SDL_ROUTE(SDL_SetRenderDrawColor)
#define SDL_SetTextureScaleMode KORVEX_SDL_ROUTE(SDL_SetTextureScaleMode)
#define SDL_SetWindowFullscreen KORVEX_SDL_ROUTE(SDL_SetWindowFullscreen)
#define SDL_SetWindowTitle KORVEX_SDL_ROUTE(SDL_SetWindowTitle)
#define SDL_ShowCursor KORVEX_SDL_ROUTE(SDL_ShowCursor)
#define SDL_ShowWindow KORVEX_SDL_ROUTE(SDL_ShowWindow)
#define SDL_StopTextInput KORVEX_SDL_ROUTE(SDL_StopTextInput)
#define SDL_UnlockAudioDevice KORVEX_SDL_ROUTE(SDL_UnlockAudioDevice)
#define SDL_UnlockTexture KORVEX_SDL_ROUTE(SDL_UnlockTexture)
#define SDL_WaitEventTimeout KORVEX_SDL_ROUTE(SDL_WaitEventTimeout)
#define SDL_WasInit KORVEX_SDL_ROUTE(SDL_WasInit)
#endif
