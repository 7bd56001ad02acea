"""What the browser checks share: a folder served on a free local port, headless Chromium
through chromedriver, waiting on the page, the canvas read back, and the ok/FAIL tally.

Used by tests/web/browser_check.py, tests/web/game_page_check.py and
docs/reference/browser_check.py (run them with /usr/bin/python3: Debian's python3-selenium).
Needs Debian's chromium, chromium-driver and python3-selenium.
"""
import base64
import contextlib
import functools
import http.server
import os
import shutil
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class Tally:
    """One line a check; failures are counted and decide the exit status."""

    def __init__(self):
        self.failures = 0

    def ok(self, text):
        print("ok:  ", text)

    def fail(self, text):
        self.failures += 1
        print("FAIL:", text)

    def check(self, condition, text):
        (self.ok if condition else self.fail)(text)

    def status(self, name):
        """Prints the summary line and returns the exit status."""
        if self.failures:
            print(f"{name}: {self.failures} check(s) failed")
            return 1
        print(f"{name}: all checks passed")
        return 0


def serve(folder):
    """Serves `folder` on 127.0.0.1 at a free port, quietly, from a thread of its own."""

    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(profile, window="1100,900", extra_flags=()):
    """Headless Chromium with its own profile folder `profile` and nothing fetched from outside."""
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=" + window, *extra_flags):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_argument("--user-data-dir=" + profile)
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)


@contextlib.contextmanager
def site(folder, window="1100,900", extra_flags=()):
    """Serves `folder` and opens a browser: yields (driver, base URL ending in /); the browser,
    the server and the browser's profile folder are gone afterwards, whatever happened."""
    server = serve(folder)
    profile = tempfile.mkdtemp(prefix="korvex-chromium-")
    try:
        driver = browser(profile, window, extra_flags)
        try:
            yield driver, f"http://127.0.0.1:{server.server_address[1]}/"
        finally:
            driver.quit()
    finally:
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def wait_for(predicate, seconds=20, step=0.01):
    """The first true value of predicate() within `seconds`, or None."""
    end = time.time() + seconds
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


def wait(driver, js, seconds=20):
    """The first true value of the JavaScript expression `js` within `seconds`, or None."""
    return wait_for(lambda: driver.execute_script("return " + js), seconds)


def canvas_pixels(driver):
    """The page's 320x200 canvas as RGBA bytes."""
    data = driver.execute_script("""
        const d = document.getElementById('canvas').getContext('2d')
            .getImageData(0, 0, 320, 200).data;
        let s = ''; for (let i = 0; i < d.length; i++) s += String.fromCharCode(d[i]);
        return btoa(s);""")
    return base64.b64decode(data)


def page_sizes(folder, name):
    """The sizes of the page `name`'s html, js, wasm and data files, printed and returned."""
    sizes = {ext: os.path.getsize(os.path.join(folder, f"{name}.{ext}"))
             for ext in ("html", "js", "wasm", "data")}
    print("page size:", ", ".join(f"{e} {n / 1024:.1f} KiB" for e, n in sizes.items()))
    return sizes
