#!/usr/bin/env python3
"""Fails when a page of the reference links to a file or an anchor that is not there.

Usage: check_links.py HTML_DIR. Links to other sites are not followed (the reference has none of
its own; the generator's own credit line is the one allowed)."""
import html.parser
import os
import sys
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.anchors = [], set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for key in ("id", "name"):
            if a.get(key):
                self.anchors.add(a[key])
        for key in ("href", "src"):
            if a.get(key):
                self.links.append(a[key])


def main(root):
    pages = {}
    for folder, _, files in os.walk(root):
        for f in files:
            if f.endswith(".html"):
                path = os.path.join(folder, f)
                p = Page()
                with open(path, encoding="utf-8", errors="replace") as fh:
                    p.feed(fh.read())
                pages[os.path.normpath(path)] = p
    broken = []
    for path, page in pages.items():
        for link in page.links:
            url = urllib.parse.urlparse(link)
            if url.scheme in ("http", "https", "mailto", "javascript") or link.startswith("//"):
                continue
            target = path if not url.path else os.path.normpath(
                os.path.join(os.path.dirname(path), urllib.parse.unquote(url.path)))
            if not os.path.exists(target):
                broken.append("%s: %s (no such file)" % (os.path.relpath(path, root), link))
            elif url.fragment and target.endswith(".html"):
                if url.fragment not in pages[target].anchors:
                    broken.append("%s: %s (no such anchor)" % (os.path.relpath(path, root), link))
    for b in sorted(set(broken)):
        print("broken link:", b)
    print("%d pages, %d links checked, %d broken" % (
        len(pages), sum(len(p.links) for p in pages.values()), len(set(broken))))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
