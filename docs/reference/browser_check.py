#!/usr/bin/python3
"""The API reference in a real browser: docs/reference/browser_check.py HTML_DIR

Serves HTML_DIR (made by scripts/docs) on a free local port, opens it in headless Chromium,
checks that the front page and the topics load, types sprite_put into the search box and follows
the first result to the function's documentation, and that the page of sprite_put links the
example that uses it. Needs Debian's chromium, chromium-driver and python3-selenium.
"""
import os
import sys

from selenium.webdriver.common.by import By

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import chromium_page  # noqa: E402


def wait_for(predicate):
    return chromium_page.wait_for(predicate, seconds=10, step=0.1)


def main(root):
    tally = chromium_page.Tally()
    check = tally.check
    with chromium_page.site(root, window="1280,900") as (driver, base):
        driver.get(base + "index.html")
        check("Korvex" in driver.title, "the front page loads (title %r)" % driver.title)
        driver.get(base + "modules.html")
        topics = driver.find_element(By.TAG_NAME, "body").text
        for name in ("Layers", "Drawing", "Sound", "Datafiles", "Machine controls",
                     "The C++ call layer"):
            check(name in topics, "the topics list %s" % name)

        driver.get(base + "index.html")
        field = wait_for(lambda: driver.find_elements(By.ID, "MSearchField"))
        check(bool(field), "the page has a search box")
        if field:
            field[0].click()
            field[0].send_keys("sprite_put")
            # The results come in a frame of their own.
            frame = wait_for(lambda: [f for f in driver.find_elements(By.ID, "MSearchResults")
                                      if f.is_displayed()])
            check(bool(frame), "the search shows results")
            if frame:
                driver.switch_to.frame(frame[0])
                names = wait_for(lambda: [e.text for e in driver.find_elements(
                    By.CSS_SELECTOR, ".SRSymbol") if e.text])
                check(bool(names) and "sprite_put" in names,
                      "the search finds sprite_put (results: %s)" % ", ".join(names or [])[:200])
                link = [e for e in driver.find_elements(By.CSS_SELECTOR, ".SRSymbol")
                        if e.text == "sprite_put"]
                href = link[0].get_attribute("href") if link else ""
                driver.switch_to.default_content()
                if href:
                    driver.get(href)
                    body = driver.find_element(By.TAG_NAME, "body").text
                    check("Draws the block with its top-left pixel" in body,
                          "the result leads to sprite_put's documentation")
                    examples = [e.text for e in driver.find_elements(
                        By.CSS_SELECTOR, "dl.examples a") if e.text]
                    check(bool(examples), "sprite_put's page links the examples that use it (%s)"
                          % ", ".join(sorted(set(examples))))
    return tally.status("docs browser check")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
