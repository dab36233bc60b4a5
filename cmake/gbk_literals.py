#!/usr/bin/env python3
"""Mirrors C++ sources into a build folder with their narrow literals in code page 936 (GBK).

GCC turns the UTF-8 texts of narrow string and character literals into GBK bytes with
-fexec-charset=GB18030 (the same bytes as GBK for every GBK character). Clang has no such option,
so clang builds compile a mirror of the sources in which every non-ASCII character of a plain
("...", '...', R"(...)") literal is written as octal escapes of its GB18030 bytes: exactly the
bytes GCC emits. Identifiers, comments and u8/u/U/L literals stay as they are. Each mirrored file
starts with a #line directive naming the original, so diagnostics point at the real source.

    gbk_literals.py SOURCE_ROOT MIRROR_ROOT DIR...

Files are rewritten only when their mirrored content changes, which keeps builds incremental.
"""

import os
import sys

EXTENSIONS = (".cpp", ".cc", ".h", ".hpp", ".inc")
PREFIXES = {"", "R"}  # the narrow, ordinary-encoded literal kinds
OTHER_PREFIXES = {"u8", "u", "U", "L", "u8R", "uR", "UR", "LR"}


def escape_gbk(ch, path):
    try:
        data = ch.encode("gb18030")
    except UnicodeEncodeError:
        sys.exit(f"{path}: character U+{ord(ch):04X} has no GB18030 form")
    return "".join(f"\\{b:03o}" for b in data)


def plain_literal(body, path):
    """Body of an ordinary literal (escapes kept) with non-ASCII characters as GBK octal escapes."""
    return "".join(c if ord(c) < 128 else escape_gbk(c, path) for c in body)


def raw_to_plain(body, path):
    """Contents of a raw literal as the body of an ordinary literal."""
    out = []
    for c in body:
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif ord(c) < 128:
            out.append(c)
        else:
            out.append(escape_gbk(c, path))
    return "".join(out)


def is_ident(c):
    return c.isalnum() or c == "_" or ord(c) >= 128


def rewrite(text, path):
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        elif c.isdigit():
            # A pp-number, so that digit separators (1'000) are not taken for character literals.
            j = i + 1
            while j < n and (is_ident(text[j]) or text[j] in ".'" or
                             (text[j] in "+-" and text[j - 1] in "eEpP")):
                j += 1
            out.append(text[i:j])
            i = j
        elif is_ident(c):
            j = i
            while j < n and is_ident(text[j]):
                j += 1
            word = text[i:j]
            if j < n and text[j] in "\"'" and (word in PREFIXES or word in OTHER_PREFIXES):
                i = literal(text, j, word, out, path)
            else:
                out.append(word)
                i = j
        elif c in "\"'":
            i = literal(text, i, "", out, path)
        else:
            out.append(c)
            i += 1
    return "".join(out)


def literal(text, i, prefix, out, path):
    """Copies the literal that starts at text[i] (a quote) to out; returns the index after it."""
    quote = text[i]
    if prefix.endswith("R") and quote == '"':
        open_paren = text.index("(", i)
        delim = text[i + 1:open_paren]
        end = text.index(")" + delim + '"', open_paren)
        body = text[open_paren + 1:end]
        stop = end + len(delim) + 2
        if prefix == "R" and any(ord(ch) >= 128 for ch in body):
            out.append('"' + raw_to_plain(body, path) + '"')
        else:
            out.append(prefix + text[i:stop])
        return stop
    j = i + 1
    while j < len(text) and text[j] != quote:
        if text[j] == "\\":
            j += 1
        elif text[j] == "\n":
            out.append(prefix + text[i:j])  # unterminated: left to the compiler's diagnostics
            return j
        j += 1
    body = text[i + 1:j]
    if prefix in PREFIXES:
        body = plain_literal(body, path)
    out.append(prefix + quote + body + quote)
    return j + 1


def mirror(src_root, dst_root, dirs):
    mirrored = set()
    for d in dirs:
        top = os.path.join(src_root, d)
        for folder, _, files in os.walk(top):
            for name in files:
                if not name.endswith(EXTENSIONS):
                    continue
                src = os.path.join(folder, name)
                dst = os.path.join(dst_root, os.path.relpath(src, src_root))
                mirrored.add(dst)
                with open(src, encoding="utf-8") as f:
                    text = f.read()
                result = f'#line 1 "{src}"\n' + rewrite(text, src)
                try:
                    with open(dst, encoding="utf-8") as f:
                        if f.read() == result:
                            continue
                except FileNotFoundError:
                    pass
                os.makedirs(os.path.dirname(dst), exist_ok=True)
                with open(dst, "w", encoding="utf-8") as f:
                    f.write(result)
    # A file whose source is gone goes too, so that nothing can still include it.
    for folder, _, files in os.walk(dst_root):
        for name in files:
            path = os.path.join(folder, name)
            if path not in mirrored:
                os.remove(path)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    mirror(sys.argv[1], sys.argv[2], sys.argv[3:])
