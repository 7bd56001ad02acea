#!/usr/bin/python3
"""The demonstration's web page in a real browser: tests/web/browser_check.py BUILD_WEB BUILD

Serves BUILD_WEB (made by scripts/web) on a free local port, opens korvex-demo.html in headless
Chromium through chromedriver, holds the program at each frame (?hold), sends the key events of
demo/scripts/screenshot.txt as real key presses at their frames, reads the canvas back and
compares it pixel for pixel with the headless run of the same script (BUILD/korvex-demo
--frames N --screenshot), then presses Esc and checks that the program ended with status 0.
Then a page that plays a looping tone (tests/web/tone_page.c) must be heard through Web Audio
once a key is pressed; the picture must fit the window at several sizes; and a page that reads a
key once a frame (tests/web/keys_page.c) must see quick taps as presses and releases. Prints the page's size, the time to the first frame and, free running, the frame pacing and the
program's time per frame. Needs Debian's chromium, chromium-driver and python3-selenium.
"""
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from chromium_page import Tally, canvas_pixels, page_sizes, site, wait  # noqa: E402

WEB, NATIVE = sys.argv[1], sys.argv[2]
SCRIPT = os.path.join(ROOT, "demo", "scripts", "screenshot.txt")
COMPARE_AT = 60  # the program held in frame 60's wait shows frame 58's picture

tally = Tally()
fail, ok = tally.fail, tally.ok


# Set-1 code -> the key Selenium presses (by its position on a US keyboard).
KEYS = {0x01: Keys.ESCAPE, 0x1D: Keys.CONTROL, 0x39: " ", 0x4D: Keys.ARROW_RIGHT,
        0x4B: Keys.ARROW_LEFT, 0x48: Keys.ARROW_UP, 0x50: Keys.ARROW_DOWN}
for i, c in enumerate("1234567890"):
    KEYS[0x02 + i] = c


def script_events():
    events = []
    for line in open(SCRIPT):
        words = line.split("#")[0].split()
        if not words:
            continue
        frame, what, code = int(words[0]), words[1], int(words[2])
        events.append((frame, what, code))
    return events


def hold_at(driver, frames):
    """Lets the program draw `frames` frames and waits until it is held before the next."""
    driver.execute_script(f"Module.korvex.allow = {frames};")
    return wait(driver, f"Module.korvex.held && Module.korvex.frames === {frames}")


def headless_pixels(frames):
    """The headless run's screen after `frames` frames, as RGBA the page would show."""
    out = os.path.join(tempfile.mkdtemp(prefix="korvex-web-"), "shot.bmp")
    env = {**os.environ, "KORVEX_PLATFORM": "headless"}
    subprocess.run([os.path.join(NATIVE, "korvex-demo"), "--script", SCRIPT, "--frames",
                    str(frames), "--screenshot", out], cwd=os.path.join(ROOT, "demo"),
                   env=env, check=True, capture_output=True)
    bmp = open(out, "rb").read()
    offset = struct.unpack_from("<I", bmp, 10)[0]
    header = struct.unpack_from("<I", bmp, 14)[0]
    palette = bmp[14 + header:offset]
    level = lambda v: ((v >> 2) * 255 + 31) // 63  # noqa: E731 (6-bit register to 8 bits)
    rgba = bytearray()
    for y in range(200):
        row = offset + (199 - y) * 320  # bottom-up rows
        for x in range(320):
            i = bmp[row + x]
            b, g, r = palette[4 * i], palette[4 * i + 1], palette[4 * i + 2]
            rgba += bytes((level(r), level(g), level(b), 255))
    return bytes(rgba)


def main():
    page_sizes(WEB, "korvex-demo")
    with site(WEB, extra_flags=("--autoplay-policy=no-user-gesture-required",)) as (driver, base):
        url = base + "korvex-demo.html"
        driver.get(url + "?hold")
        if not hold_at(driver, 0):
            fail("the page did not start the program: "
                 + str(driver.execute_script("return document.getElementById('output').textContent")))
            return
        ok("the program starts in the page and waits for its first frame")
        # Keys go to the focused page; ActionChains given an element would click it first,
        # and a click is the demo's fire button.
        driver.execute_script("document.getElementById('canvas').focus()")
        events = script_events()
        for frame in sorted({f for f, _, _ in events}):
            if frame - 1 >= COMPARE_AT:
                break
            if not hold_at(driver, frame - 1):
                fail(f"the program was not held at frame {frame - 1}")
                return
            actions = ActionChains(driver)
            sent = driver.execute_script("return Module.korvex.keyCount")
            for f, what, code in events:
                if f != frame:
                    continue
                (actions.key_down if what == "down" else actions.key_up)(KEYS[code])
                sent += 1
            actions.perform()
            # The page takes input events in their own turns: let the program go on only once
            # it has them all.
            if not wait(driver, f"Module.korvex.keyCount >= {sent}"):
                fail(f"the page did not see the key events of frame {frame}")
                return
        if not hold_at(driver, COMPARE_AT):
            fail(f"the program was not held at frame {COMPARE_AT}")
            return
        got, want = canvas_pixels(driver), headless_pixels(COMPARE_AT - 1)
        differ = sum(1 for i in range(0, len(want), 4) if got[i:i + 4] != want[i:i + 4])
        if differ == 0:
            ok(f"after real key presses the canvas equals the headless screen, all 64,000 pixels")
        else:
            fail(f"{differ} of 64,000 pixels differ from the headless run's screen")
        shown = driver.execute_script(
            "const r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.width, r.height];")
        if abs(shown[0] / shown[1] - 4 / 3) < 0.01:
            ok(f"the picture is shown at 4:3 ({shown[0]:.0f}x{shown[1]:.0f})")
        else:
            fail(f"the picture is {shown[0]}x{shown[1]}, not 4:3")

        hold_at(driver, 61)
        ActionChains(driver).key_down(Keys.ESCAPE).perform()
        driver.execute_script("Module.korvex.allow = null;")
        status = wait(driver, "Module.korvex.exitStatus !== undefined && "
                              "String(Module.korvex.exitStatus)")
        if status == "0":
            ok("Esc ends the program, status 0")
        else:
            fail(f"after Esc the program's status is {status}")

        # Sound: a page that plays a looping tone through the engine, heard once a key is down.
        driver.get(base + "korvex-tone.html")
        if not wait(driver, "document.getElementById('output').textContent.includes('tone: playing')"):
            fail("the tone page did not start its sound: " + str(driver.execute_script(
                "return document.getElementById('output').textContent")))
        else:
            driver.execute_script("document.getElementById('canvas').focus()")
            ActionChains(driver).key_down(" ").key_up(" ").perform()
            time.sleep(1.5)
            audio = driver.execute_script(
                "const a = Module.korvex.audio; return a ? [a.ctx.state, a.pulled, a.low, a.high,"
                " a.ctx.sampleRate, a.rate] : null")
            if audio and audio[0] == "running" and audio[1] > 11025 and audio[2] <= 56 and audio[3] >= 200:
                ok(f"the sound card plays through Web Audio: {audio[1]} samples at {audio[5]} a "
                   f"second into a {audio[4]} Hz context, levels {audio[2]} to {audio[3]}")
            else:
                fail(f"the tone through Web Audio: {audio}")
            ActionChains(driver).key_down(Keys.ESCAPE).perform()
            status = wait(driver, "Module.korvex.exitStatus !== undefined && "
                                  "String(Module.korvex.exitStatus)")
            if status != "0":
                fail(f"after Esc the tone page's status is {status}")

        # The picture fits: the largest 4:3 rectangle (or, with ?sharp, the largest whole-number
        # scale of square pixels) that the window holds, nothing cut, at each window size.
        for width, height in ((1280, 720), (800, 600), (390, 844), (300, 180)):
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            for sharp in (False, True):
                driver.get(f"{url}?hold{'&sharp' if sharp else ''}")
                wait(driver, "Module.korvex && Module.korvex.held")
                r = driver.execute_script(
                    "const r = document.getElementById('canvas').getBoundingClientRect();"
                    "return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight];")
                left, top, right, bottom, vw, vh = r
                w, h = right - left, bottom - top
                inside = left >= -0.5 and top >= -0.5 and right <= vw + 0.5 and bottom <= vh + 0.5
                if sharp:
                    fit = min(vw / 320, vh / 200)
                    scale = int(fit) if fit >= 1 else fit
                    right_size = abs(w - 320 * scale) < 1 and abs(h - 200 * scale) < 1
                else:
                    right_size = abs(w / h - 4 / 3) < 0.01 and (abs(w - vw) < 1 or abs(h - vh) < 1)
                what = f"{'?sharp' if sharp else '4:3'} at {vw}x{vh}"
                if inside and right_size:
                    ok(f"the picture fits, {what}: {w:.0f}x{h:.0f} at ({left:.0f}, {top:.0f})")
                else:
                    fail(f"the picture does not fit, {what}: {w:.1f}x{h:.1f} at ({left:.1f}, {top:.1f})")
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

        # A tap shorter than a frame reaches a program that reads key_down once a frame as a
        # press and then a release.
        keys_url = base + "korvex-keys.html"
        driver.get(keys_url)
        output = "document.getElementById('output').textContent"
        if not wait(driver, f"{output}.includes('keys: ready')"):
            fail("the keys page did not start: " + str(driver.execute_script("return " + output)))
        else:
            driver.execute_script("document.getElementById('canvas').focus()")
            taps = 5
            for _ in range(taps):
                ActionChains(driver).key_down(" ").key_up(" ").perform()
                time.sleep(0.2)
            want = f"keys: {taps} presses, {taps} releases"
            if wait(driver, f"{output}.includes('{want}')", seconds=5):
                ok(f"{taps} taps shorter than a frame, each seen as a press and a release")
            else:
                fail(f"after {taps} quick taps the program saw: "
                     + driver.execute_script(f"return {output}").strip().split(chr(10))[-1])
            ActionChains(driver).key_down(Keys.ESCAPE).perform()

        # Free running: time to the first frame, pacing and the program's time per frame.
        start = time.time()
        driver.get(url)
        first = wait(driver, "Module.korvex && Module.korvex.firstFrameAt")
        print(f"time to the first frame: {first:.0f} ms after navigation "
              f"({(time.time() - start) * 1000:.0f} ms seen by the test)")
        time.sleep(10)
        times = driver.execute_script("return Module.korvex.frameTimes")
        busy = driver.execute_script("return Module.korvex.busy")
        gaps = sorted(b - a for a, b in zip(times, times[1:]))
        if gaps:
            p99 = gaps[int(0.99 * (len(gaps) - 1))]
            print(f"frame pacing over {len(gaps)} intervals: median {statistics.median(gaps):.2f} ms, "
                  f"99th percentile {p99:.2f} ms (the retrace period is 14.27 ms)")
        if busy:
            print(f"the program's time per frame in the page: mean {statistics.mean(busy):.3f} ms, "
                  f"median {statistics.median(busy):.3f} ms over {len(busy)} frames "
                  "(the page's clock counts in steps of about 0.1 ms)")


# Outside main: a check that gives up early (return) still fails the run.
main()
sys.exit(tally.status("browser check"))
