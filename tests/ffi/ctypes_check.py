"""The shared library through ctypes, as an FFI user sees it.

Usage: ctypes_check.py PATH/TO/libkorvex.so [--start]
Runs headless; every lib_init failure is reached with the controls and the settings.
"""
import ctypes
import os
import subprocess
import sys

LIB = sys.argv[1]


def load():
    k = ctypes.CDLL(LIB)
    k.lib_init.argtypes = [ctypes.c_int16, ctypes.c_int16, ctypes.c_uint16]
    k.lib_init.restype = ctypes.c_int16
    k.lib_id.restype = ctypes.c_char_p
    k.lib_version.restype = ctypes.c_uint16
    k.base_layer_alloc.argtypes = [ctypes.c_int16]
    k.base_layer_alloc.restype = ctypes.c_void_p
    k.layer_address.argtypes = [ctypes.c_int16]
    k.layer_address.restype = ctypes.POINTER(ctypes.c_uint8)
    k.layer_copy.argtypes = [ctypes.c_int16, ctypes.c_int16]
    k.headless_ems_set.argtypes = [ctypes.c_int16, ctypes.c_uint16]
    k.headless_cpu_set.argtypes = [ctypes.c_int16]
    k.headless_key_press.argtypes = [ctypes.c_uint8, ctypes.c_int16]
    k.key_down.argtypes = [ctypes.c_int16]
    k.key_down.restype = ctypes.c_int16
    k.retrace_wait.argtypes = [ctypes.c_uint16]
    k.headless_retrace_count.restype = ctypes.c_uint32
    return k


def message(k):
    buf = ctypes.create_string_buffer(32)
    k.lib_error_text(buf)
    return buf.raw.decode("ascii").rstrip(" ")


def check(what, got, want):
    if got != want:
        sys.exit(f"ctypes check failed: {what}: got {got!r}, want {want!r}")


def in_child(env):
    """lib_init(2, 0, 0) in a fresh process started with extra settings."""
    out = subprocess.run([sys.executable, __file__, LIB, "--start"], env={**os.environ, **env},
                         capture_output=True, text=True, check=True)
    return out.stdout.strip()


def start():
    k = load()
    k.settings_problems.restype = ctypes.c_char_p
    problems = k.settings_problems()
    print(k.lib_init(2, 0, 0), message(k))
    if problems:
        print(problems.decode().strip())


def main():
    k = load()
    check("id", k.lib_id().decode()[:12], "Korvex v1.61")
    check("version", k.lib_version(), 0x013D)
    check("message before any failure", message(k), "Operation successful")

    check("KORVEX_EMS=off", in_child({"KORVEX_EMS": "off"}), "2 No EMM driver detected")
    check("KORVEX_EMS_PAGES=7", in_child({"KORVEX_EMS_PAGES": "7"}),
          "3 Not enough free EMS memory")
    # A bad setting leaves the interpreter running: the default stands in and is reported.
    check("KORVEX_SCALE=99", in_child({"KORVEX_SCALE": "99", "KORVEX_EMS_PAGES": "-1"}),
          "0 Operation successful\n"
          'KORVEX_EMS_PAGES="-1" is not valid: expected a whole number from 0 to 32767; '
          "using 2048\n"
          'KORVEX_SCALE="99" is not valid: expected a whole number from 1 to 16; using 3')

    k.headless_cpu_set(0)
    check("no 386", k.lib_init(2, 0, 0), 1)
    check("no 386 message", message(k), "386 or better CPU not found")
    k.headless_cpu_set(1)
    k.headless_ems_set(0, 0)
    check("no driver", k.lib_init(2, 0, 0), 2)
    check("no driver message", message(k), "No EMM driver detected")
    k.headless_ems_set(1, 7)
    check("7 pages", k.lib_init(2, 0, 0), 3)
    check("7 pages message", message(k), "Not enough free EMS memory")
    k.headless_ems_set(1, 8)
    check("8 pages", k.lib_init(2, 0, 0), 0)
    check("again", k.lib_init(2, 0, 0), 4)
    check("again message", message(k), "Library already initialized")

    base = k.base_layer_alloc(0)
    check("base layer allocated", base is not None, True)
    check("slot taken", k.base_layer_alloc(-32768), None)
    check("slot taken message", message(k), "Not enough free base memory")

    # Copy a pattern: screen -> layer 1 -> layer 2 -> base layer 0.
    screen = k.layer_address(0)
    for i in range(0, 64000, 997):
        screen[i] = i % 251
    k.layer_copy(0, 1)
    k.layer_copy(1, 2)
    k.layer_copy(2, -32768)
    base_layer = k.layer_address(-32768)
    for i in range(0, 64000, 997):
        check(f"pixel {i}", base_layer[i], i % 251)

    KVX_KEY_ESC = 0x01  # the header's macro: an FFI restates the numbers it uses
    k.keyboard_install()
    k.headless_key_press(KVX_KEY_ESC, 0)
    check("Esc held", k.key_down(KVX_KEY_ESC), -1)
    k.retrace_wait(3)
    check("retraces", k.headless_retrace_count(), 3)
    k.keyboard_remove()
    k.lib_close()
    print("ctypes check passed")


if __name__ == "__main__":
    start() if sys.argv[2:] == ["--start"] else main()
