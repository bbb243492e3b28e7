#!/usr/bin/env python3
"""Lists the longest function bodies of the C++ sources.

    python3 tools/function_lengths.py [folder] [--most N] [--over N]

Counts the lines from a function's opening line to its closing brace, for
every brace block that follows a parameter list ")" (optionally followed by
const, noexcept, override, a trailing return type or a constructor's
initialiser list) and is not a control statement (if, for, while, switch,
catch) or a lambda. Classes and namespaces are looked into, not counted.
Prints "lines file:line name", longest first; exits 1 with --over N when a
function is longer than N lines.
"""
import os
import re
import sys

CONTROL = {"if", "for", "while", "switch", "catch", "return", "sizeof", "defined"}


def strip(text):
    """The text with comments, strings and character literals blanked (line breaks kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def functions(path):
    text = strip(open(path, encoding="utf-8", errors="replace").read())
    # a preprocessor line never opens a function
    text = re.sub(r"(?m)^[ \t]*#.*(\\\n.*)*", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    found = []
    stack = []  # (is_function, start offset, name)
    depth_fn = 0
    for m in re.finditer(r"[{}]", text):
        if m.group(0) == "{":
            head = text[max(0, m.start() - 2000):m.start()]
            tail = re.sub(r"\s+", " ", head).rstrip()
            is_fn = False
            name = ""
            if depth_fn == 0:
                # drop an initialiser list and trailing qualifiers
                cut = re.sub(r"\)\s*(const|noexcept|override|final|mutable|\s)*(->\s*[\w:<>,\s\*&]+)?$", ")", tail)
                init = re.search(r"\)\s*(?:try\s*)?:\s*(?:[\w:<>]+\s*(?:\([^;{}]*?\)|\{[^;{}]*?\})\s*,?\s*)+$", cut)
                if init:
                    cut = cut[: init.start() + 1]
                if cut.endswith(")"):
                    # find the matching "(" of the parameter list
                    level = 0
                    for k in range(len(cut) - 1, -1, -1):
                        if cut[k] == ")":
                            level += 1
                        elif cut[k] == "(":
                            level -= 1
                            if level == 0:
                                break
                    before = cut[:k].rstrip()
                    w = re.search(r"([~\w:<>]+)$", before)
                    if w and w.group(1).split("::")[-1] not in CONTROL and not before.endswith("]"):
                        is_fn = True
                        name = w.group(1)
            line = text.count("\n", 0, m.start()) + 1
            if is_fn:
                depth_fn += 1
                start_line = text.rfind("\n", 0, m.start())
                # the function starts on the line of its name
                name_pos = head.rfind(name) if name else -1
                if name_pos >= 0:
                    line = text.count("\n", 0, max(0, m.start() - 2000) + name_pos) + 1
            stack.append((is_fn, line, name))
        else:
            if not stack:
                continue
            is_fn, line, name = stack.pop()
            if is_fn:
                depth_fn -= 1
                end = text.count("\n", 0, m.start()) + 1
                found.append((end - line + 1, path, line, name))
    return found


def main(argv):
    folder, most, over = "src", 15, None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--most":
            most = int(args.pop(0))
        elif a == "--over":
            over = int(args.pop(0))
        else:
            folder = a
    rows = []
    for root, _, files in os.walk(folder):
        for f in files:
            if f.endswith((".cpp", ".h", ".hpp", ".cc")):
                rows.extend(functions(os.path.join(root, f)))
    rows.sort(key=lambda r: -r[0])
    for n, path, line, name in rows[:most]:
        print("%4d %s:%d %s" % (n, path, line, name))
    if over is not None:
        long_ones = [r for r in rows if r[0] > over]
        print("%d functions, %d longer than %d lines" % (len(rows), len(long_ones), over))
        return 1 if long_ones else 0
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
