#!/usr/bin/python3
"""Starfall's web page in a real browser: tests/web/game_page_check.py BUILD_WEB

Serves BUILD_WEB (made by scripts/web) on a free local port and opens korvex-starfall.html in
headless Chromium: the intro must show, Space must skip it and Space start a round (whose score
line, white at the top left, then fills the canvas's first rows), the round must go on while
the ship is steered, and Esc must end the program with status 0. The datafile and the intro
come through the page's file system, so a page without them fails at the start. Needs Debian's
chromium, chromium-driver and python3-selenium.
"""
import base64
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

WEB = sys.argv[1]
failures = 0


def fail(text):
    global failures
    failures += 1
    print("FAIL:", text)


def ok(text):
    print("ok:  ", text)


# The page, the browser and the canvas as browser_check.py uses them (that script runs its
# checks when loaded, so it cannot be imported).
def serve(folder):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Quiet, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser():
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-sync",
                 "--window-size=1100,900", "--autoplay-policy=no-user-gesture-required"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_argument("--user-data-dir=" + tempfile.mkdtemp(prefix="korvex-chromium-"))
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)


def wait(driver, js, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        value = driver.execute_script("return " + js)
        if value:
            return value
        time.sleep(0.01)
    return None


def canvas_pixels(driver):
    data = driver.execute_script("""
        const d = document.getElementById('canvas').getContext('2d')
            .getImageData(0, 0, 320, 200).data;
        let s = ''; for (let i = 0; i < d.length; i++) s += String.fromCharCode(d[i]);
        return btoa(s);""")
    return base64.b64decode(data)


def white_in_score_line(pixels):
    return sum(1 for y in range(3, 10) for x in range(80)
               if min(pixels[(y * 320 + x) * 4:(y * 320 + x) * 4 + 3]) > 240)


def press(driver, key, seconds=0.05):
    ActionChains(driver).key_down(key).perform()
    time.sleep(seconds)
    ActionChains(driver).key_up(key).perform()


def main():
    sizes = {ext: os.path.getsize(os.path.join(WEB, "korvex-starfall." + ext))
             for ext in ("html", "js", "wasm", "data")}
    print("page size:", ", ".join(f"{e} {n / 1024:.1f} KiB" for e, n in sizes.items()))
    server = serve(WEB)
    driver = browser()
    output = "document.getElementById('output').textContent"
    try:
        driver.get(f"http://127.0.0.1:{server.server_address[1]}/korvex-starfall.html")
        if not wait(driver, "(() => { const d = document.getElementById('canvas').getContext('2d')"
                            ".getImageData(0, 0, 320, 200).data;"
                            " for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1]) return true;"
                            " return false; })()"):
            fail("the page showed nothing: " + str(driver.execute_script("return " + output)))
            return
        ok("the intro plays in the page")
        driver.execute_script("document.getElementById('canvas').focus()")
        press(driver, " ")
        time.sleep(0.8)
        before = white_in_score_line(canvas_pixels(driver))
        press(driver, " ")
        time.sleep(1.5)
        press(driver, Keys.ARROW_LEFT, 0.4)
        white = white_in_score_line(canvas_pixels(driver))
        if before < 10 and white > 30:
            ok(f"Space skips the intro and starts a round: its score line shows ({white} white pixels)")
        else:
            fail(f"no round after Space, Space: {before} then {white} white pixels in the score line; "
                 + str(driver.execute_script("return " + output)))
        press(driver, Keys.ESCAPE)
        status = wait(driver, "Module.korvex.exitStatus !== undefined && "
                              "String(Module.korvex.exitStatus)")
        if status == "0":
            ok("Esc ends the game, status 0")
        else:
            fail(f"the game ended with {status}: " + str(driver.execute_script("return " + output)))
    finally:
        driver.quit()
        server.shutdown()


main()
if failures:
    print(f"game_page_check: {failures} check(s) failed")
    sys.exit(1)
print("game_page_check: all checks passed")
