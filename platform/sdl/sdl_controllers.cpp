#include "platform/sdl/sdl_controllers.h"

// Last: it routes the SDL calls below through the library loaded at run time.
#include "platform/sdl/sdl_api.h"

namespace korvex::platform::sdl {

struct Controllers::Devices {
    struct Place {
        SDL_GameController* pad = nullptr;
        SDL_Joystick* joystick = nullptr; // the pad's own, or a plain joystick
        SDL_JoystickID id = -1;
    };
    Place places[2];

    static void close(Place& p) {
        if (p.pad)
            SDL_GameControllerClose(p.pad);
        else if (p.joystick)
            SDL_JoystickClose(p.joystick);
        p = Place{};
    }

    static PadReading read(const Place& p) {
        PadReading r;
        if (!p.joystick) return r;
        r.connected = true;
        if (p.pad) {
            const SDL_GameControllerAxis axes[4] = {
                SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTX,
                SDL_CONTROLLER_AXIS_RIGHTY};
            const SDL_GameControllerButton buttons[4] = {
                SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                SDL_CONTROLLER_BUTTON_Y};
            r.has_right = true;
            for (int i = 0; i < 4; ++i) {
                r.axes[i] = SDL_GameControllerGetAxis(p.pad, axes[i]);
                if (SDL_GameControllerGetButton(p.pad, buttons[i]))
                    r.buttons |= static_cast<uint8_t>(1 << i);
            }
            return r;
        }
        int axes = SDL_JoystickNumAxes(p.joystick);
        int buttons = SDL_JoystickNumButtons(p.joystick);
        r.has_right = axes >= 4;
        for (int i = 0; i < 4 && i < axes; ++i) r.axes[i] = SDL_JoystickGetAxis(p.joystick, i);
        for (int i = 0; i < 4 && i < buttons; ++i)
            if (SDL_JoystickGetButton(p.joystick, i)) r.buttons |= static_cast<uint8_t>(1 << i);
        return r;
    }
};

std::unique_ptr<Controllers> Controllers::open(TimePoint epoch, std::string& error) {
    if (!sdl_api_load(error)) return nullptr;
    std::unique_ptr<Controllers> c(new Controllers(epoch));
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    if (!c->sticks_.start([&, self = c.get()] { self->run(error, m, cv, started); })) {
        error = "no thread to read them on";
        return nullptr;
    }
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return started; });
    if (!error.empty()) {
        lock.unlock();
        c->sticks_.stop();
        return nullptr;
    }
    return c;
}

Controllers::~Controllers() {
    sticks_.stop();
}

// One look at the devices: lost ones give up their place, new ones take a free one, and a
// stick that reads differently from what was handed over last is handed over again.
void Controllers::scan(Devices& d) {
    SDL_JoystickUpdate();
    for (Devices::Place& p : d.places)
        if (p.joystick && !SDL_JoystickGetAttached(p.joystick)) Devices::close(p);
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0 || d.places[0].id == id || d.places[1].id == id) continue;
        Devices::Place* free = !d.places[0].joystick   ? &d.places[0]
                               : !d.places[1].joystick ? &d.places[1]
                                                       : nullptr;
        if (!free) break;
        if (SDL_IsGameController(i)) {
            free->pad = SDL_GameControllerOpen(i);
            free->joystick = free->pad ? SDL_GameControllerGetJoystick(free->pad) : nullptr;
        } else {
            free->joystick = SDL_JoystickOpen(i);
        }
        if (free->joystick)
            free->id = id;
        else
            Devices::close(*free);
    }
    JoystickInput sticks[2];
    sticks_from_pads(Devices::read(d.places[0]), Devices::read(d.places[1]), sticks);
    sticks_.publish(sticks, sticks_.now_ns());
}

void Controllers::run(std::string& error, std::mutex& m, std::condition_variable& cv,
                      bool& started) {
    // Polled here, never pumped by the window thread's event loop; read whether or not the
    // window has the focus, as a game port is.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    bool ok = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    Devices d;
    if (ok) {
        SDL_JoystickEventState(SDL_IGNORE);
        SDL_GameControllerEventState(SDL_IGNORE);
        scan(d);
    }
    {
        std::lock_guard lock(m);
        if (!ok) error = std::string("SDL cannot start its game controllers: ") + SDL_GetError();
        started = true;
        cv.notify_one();
    }
    if (!ok) {
        if (SDL_WasInit(0) == 0) SDL_Quit();
        return;
    }
    // With none plugged in, only a new one is looked for: less often, as it costs a wake.
    while (sticks_.pause(d.places[0].joystick || d.places[1].joystick ? POLL_NS : LOOK_FOR_NEW_NS))
        scan(d);
    for (Devices::Place& p : d.places) Devices::close(p);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The last part of SDL still running frees what SDL keeps until SDL_Quit (its hints).
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

} // namespace korvex::platform::sdl
