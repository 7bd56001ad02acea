#!/usr/bin/env python3
"""Reads a public header and writes it as the reference generator should see it.

The headers keep the library's own comment style, and this filter states its rules:
  - a comment directly above declarations documents each of them (a run of declarations ends
    at a blank line or at the next comment);
  - a comment after a declaration on its line documents that declaration;
  - a banner line ("---- Title ----") starts a group, and a comment under it that stands
    alone (a blank line after it) describes the group; the first comment of the file
    describes the file, and the group of a header without banners;
  - a C++ call-layer function without a comment of its own is the std::string form of the C
    operation of its name.
Line numbers are kept wherever a line is only rewritten, so the reference's line references
hold. Usage: header_filter.py HEADER (writes to standard output).
"""
import os
import re
import sys

BANNER = re.compile(r"^\s*(?:/\*|//)\s*-{3,}\s*(.*?)\s*-*\s*(?:\*/)?\s*$")
DECLARATION = re.compile(
    r"^\s*(KORVEX_API\b|#define\s+[A-Z_][A-Z0-9_]*|inline\b|constexpr\b|template\b|"
    r"typedef\b|struct\b|enum\b|class\b|"
    # a member function or constructor of a class
    r"(?!return\b|if\b|for\b|while\b|switch\b|else\b|case\b|do\b)"
    r"(?:[\w:<>&\*]+\s+)*[\w~]+\s*\([^;]*\)\s*(?:const\s*)?(?:[:{]|;|$))")
TRAILING = re.compile(r"^(.*?\S)\s*/\*\s*(.*?)\s*\*/\s*$")
TRAILING_CPP = re.compile(r"^(.*?\S)\s*//\s*(.*?)\s*$")
WRAPPER = re.compile(r"^\s*inline\s+[\w:<>&*\s]+?\b(\w+)\s*\(")

# A group for each header without banners, and a parent for each header's banners.
HEADERS = {
    "korvex.h": (None, None),
    "machine_controls.h": ("controls", "Machine controls"),
    "window.h": ("window", "The window"),
    "korvex.hpp": ("cpp", "The C++ call layer"),
    "fli_format.hpp": ("fli_format", "The FLI file layout"),
    "wav_format.hpp": ("wav_format", "The WAV file layout"),
    "byte_order.hpp": ("byte_order", "Little-endian words"),
}


def slug(title, prefix):
    words = re.findall(r"[a-z0-9]+", title.lower().split(":")[0].split("(")[0])
    return "_".join(([prefix] if prefix else []) + words[:3])


def comment_text(lines):
    """The words of a comment of one or more lines, without its markers."""
    out = []
    for line in lines:
        s = line.strip()
        s = re.sub(r"^/\*+", "", s)
        s = re.sub(r"\*+/$", "", s)
        s = re.sub(r"^//+", "", s)
        s = re.sub(r"^\* ?", "", s.strip()) if s.strip().startswith("*") else s
        out.append(s.rstrip())
    while out and not out[0].strip():
        out.pop(0)
    while out and not out[-1].strip():
        out.pop()
    return out


def first_sentence(text):
    words = " ".join(t.strip() for t in text if t.strip())
    end = words.find(". ")
    return [words if end < 0 else words[:end + 1]]


def escape(text):
    # Backslashes of paths (C:\GAMES) are not commands; a literal % is not a link marker.
    return text.replace("\\", "\\\\").replace("<", "&lt;").replace(">", "&gt;")


def main(path):
    name = os.path.basename(path)
    parent = HEADERS.get(name, (None, None))
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")

    out = []
    i = 0
    n = len(lines)
    file_described = False
    group_open = False
    pending = None  # doc lines for the declarations directly below
    banners = any(BANNER.match(l) for l in lines)
    parent_opened = False

    def open_parent_group(description):
        nonlocal parent_opened, group_open
        if parent[0]:
            # A C++ header's banners sit inside its namespace, where a group opened outside it
            # cannot close: there the banners' groups are only placed in the parent.
            spans = not (banners and name.endswith(".hpp"))
            out.append("/** @defgroup %s %s" % parent)
            out.extend(" * " + escape(t) if t else " *" for t in description)
            out.append(" * @{ */" if spans else " */")
            parent_opened = spans
            group_open = not banners

    while i < n:
        line = lines[i]
        m = BANNER.match(line)
        if m:
            title = m.group(1)
            if group_open and (banners and (not parent[0] or parent_opened)):
                pass
            if group_open and not (parent[0] and not banners):
                out.append("/** @} */")
                group_open = False
            # The group's description: a comment under the banner that stands alone.
            j = i + 1
            desc = []
            if j < n and lines[j].lstrip().startswith(("/*", "//")) and not BANNER.match(lines[j]):
                k = j
                if lines[k].lstrip().startswith("/*"):
                    while "*/" not in lines[k]:
                        k += 1
                else:
                    while k + 1 < n and lines[k + 1].lstrip().startswith("//") and not BANNER.match(lines[k + 1]):
                        k += 1
                if k + 1 < n and not lines[k + 1].strip():
                    desc = comment_text(lines[j:k + 1])
                    skip_to = k + 1
                else:
                    skip_to = j
            else:
                skip_to = j
            out.append("/** @defgroup %s %s" % (slug(title, parent[0]), escape(title)))
            if parent[0]:
                out.append(" * @ingroup %s" % parent[0])
            out.extend(" * " + escape(t) if t else " *" for t in desc)
            out.append(" * @{ */")
            # Keep the line count: the description's lines become blank lines.
            out.extend([""] * (skip_to - j))
            group_open = True
            pending = None
            i = skip_to
            continue

        stripped = line.strip()
        if stripped.startswith("/*") or stripped.startswith("//"):
            j = i
            if stripped.startswith("/*"):
                while "*/" not in lines[j]:
                    j += 1
            else:
                while j + 1 < n and lines[j + 1].strip().startswith("//") and not BANNER.match(lines[j + 1]):
                    j += 1
            block = lines[i:j + 1]
            text = comment_text(block)
            following = lines[j + 1] if j + 1 < n else ""
            if not file_described:
                file_described = True
                # The file's first line names it; the rest describes its group, or the
                # library as a whole for korvex.h (whose groups come from its banners).
                shown = text if not parent[0] else first_sentence(text)
                out.append("/** @file")
                out.extend(" * " + escape(t) if t else " *" for t in shown)
                out.append(" */")
                open_parent_group(text)
                out.extend([""] * max(0, len(block) - len(shown) - 2))
                if not parent[0] and name != "korvex.h":
                    pass
                i = j + 1
                continue
            # A comment over a #if documents what the conditional defines.
            if DECLARATION.match(following) or following.lstrip().startswith("#if"):
                pending = text
                out.extend([""] * len(block))
            else:
                pending = None
                out.extend(block)  # a comment that stands alone stays a plain comment
            i = j + 1
            continue

        # A C++ header's last group closes inside its namespace.
        if banners and group_open and re.match(r"^}\s*//\s*namespace\s+korvex\s*$", line):
            out.append("/** @} */")
            group_open = False

        if not stripped:
            pending = None
            out.append(line)
            i += 1
            continue

        if DECLARATION.match(line) and not re.match(r"^\s*#define\s+KORVEX_\w+_H\b", line):
            doc = pending
            code = line
            t = TRAILING.match(line) if "/*" in line else None
            if t is None and "//" in line and not line.lstrip().startswith("//"):
                t = TRAILING_CPP.match(line)
            if t and not doc:
                doc = [t.group(2)]
                code = t.group(1)
            elif t:
                code = t.group(1)
                doc = doc + [t.group(2)]
            if not doc and name == "korvex.hpp":
                w = WRAPPER.match(line)
                if w:
                    doc = ["The call-layer form of ::%s(): names, texts and data as the file's"
                           " first comment says." % w.group(1)]
            if doc:
                out.append("/** " + " ".join(escape(d) for d in doc if d is not None) + " */ " + code)
            else:
                out.append(code)
            i += 1
            continue

        # A member of a struct with its comment after it, over more lines than one.
        opened = re.match(r"^(\s+[\w\s\*:]+?\w+(?:\[\d+\])?\s*;)\s*/\*(.*)$", line)
        if opened and "*/" not in line:
            j = i + 1
            while j < n and "*/" not in lines[j]:
                j += 1
            text = comment_text(["/*" + opened.group(2)] + lines[i + 1:j + 1])
            out.append("%s /**< %s */" % (opened.group(1), escape(" ".join(t.strip() for t in text))))
            out.extend([""] * (j - i))
            i = j + 1
            continue

        # A member of a struct with its comment after it.
        member = re.match(r"^(\s+[\w\s\*:]+?\w+(?:\[\d+\])?(?:\s*=\s*[^;/]+)?\s*;)\s*"
                          r"(?:/\*\s*(.*?)\s*\*/|//\s*(.*?))\s*$", line)
        if member:
            out.append("%s /**< %s */" % (member.group(1), escape(member.group(2) or member.group(3))))
            i += 1
            continue

        out.append(line)
        i += 1

    if group_open or parent_opened:
        out.append("/** @} */")
    if parent_opened and banners:
        out.append("/** @} */")
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
