#!/usr/bin/python3
"""Starfall's web page in a real browser: tests/web/game_page_check.py BUILD_WEB

Serves BUILD_WEB (made by scripts/web) on a free local port and opens korvex-starfall.html in
headless Chromium: the intro must show, Space must skip it and Space start a round (whose score
line, white at the top left, then fills the canvas's first rows), the round must go on while
the ship is steered, and Esc must end the program with status 0. The datafile and the intro
come through the page's file system, so a page without them fails at the start. Needs Debian's
chromium, chromium-driver and python3-selenium.
"""
import os
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from chromium_page import Tally, canvas_pixels, page_sizes, site, wait  # noqa: E402

WEB = sys.argv[1]
tally = Tally()
fail, ok = tally.fail, tally.ok


def white_in_score_line(pixels):
    return sum(1 for y in range(3, 10) for x in range(80)
               if min(pixels[(y * 320 + x) * 4:(y * 320 + x) * 4 + 3]) > 240)


def press(driver, key, seconds=0.05):
    ActionChains(driver).key_down(key).perform()
    time.sleep(seconds)
    ActionChains(driver).key_up(key).perform()


def main():
    page_sizes(WEB, "korvex-starfall")
    output = "document.getElementById('output').textContent"
    with site(WEB, extra_flags=("--autoplay-policy=no-user-gesture-required",)) as (driver, base):
        driver.get(base + "korvex-starfall.html")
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


main()
sys.exit(tally.status("game_page_check"))
