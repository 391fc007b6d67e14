#!/usr/bin/env python3
"""Checks every #include of every source file against the include rules of its folder.

Each folder may hold an INCLUDES file; a file's rules are those of its folder and of every
folder above it (up to the repository's root), unless a file says `noparent`. A line is one of:

  +PREFIX      includes whose path starts with PREFIX are allowed ("platform/", "SDL", "sys/")
  -PREFIX      ... are refused, even where a shorter + prefix allows them
  root DIR     DIR (from the repository's root) is an include root of these files: a quoted
               include naming a file in it, even by a bare name, is taken from there
  use DIR      DIR's own INCLUDES lines, as if written here (folders of one layer share them)
  noparent     the folders above add nothing
  # ...        a comment

The longest matching prefix decides; on a tie the deeper rule file wins. The C++ standard
library (and the C headers it includes) is allowed everywhere; every other include must be
allowed by a rule. Refused outright: includes with "..", "./" or an absolute path, quoted
includes that resolve against the including file's own folder when that folder is no declared
include root, and includes the checker cannot read (a macro).

Usage: check-includes.py [ROOT [FOLDER...]]   (default: the repository, its checked folders)
Exit status 1 with one line per refused include.
"""
import os
import re
import sys

CHECKED_FOLDERS = ["src", "tests", "bench", "server", "fuzz"]
SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx", ".inc", ".ipp", ".tpp")
RULES_FILE = "INCLUDES"

STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert ccomplex cctype cerrno cfenv cfloat
charconv chrono cinttypes ciso646 climits clocale cmath codecvt compare complex concepts
condition_variable coroutine csetjmp csignal cstdalign cstdarg cstdbool cstddef cstdint cstdio
cstdlib cstring ctgmath ctime cuchar cwchar cwctype deque exception execution expected filesystem
format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
istream iterator latch limits list locale map memory memory_resource mutex new numbers numeric
optional ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
source_location span sstream stack stdexcept stop_token streambuf string string_view
strstream syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
unordered_set utility valarray variant vector version
assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h
setjmp.h signal.h stdalign.h stdarg.h stdatomic.h stdbool.h stddef.h stdint.h stdio.h stdlib.h
stdnoreturn.h string.h tgmath.h threads.h time.h uchar.h wchar.h wctype.h
""".split())

INCLUDE_LINE = re.compile(r"^\s*#\s*(?:include|include_next|import)\b\s*(.*)$")
INCLUDE_PATH = re.compile(r'^(?:"([^"]+)"|<([^>]+)>)\s*(?://.*|/\*.*)?$')


class Rules:
    def __init__(self):
        self.prefixes = []  # (prefix, allowed, depth)
        self.roots = []     # folders, from the repository's root
        self.sources = []   # the rule files read, for messages


def read_rule_lines(root, folder, seen=None):
    """The lines of folder's rule file with `use` lines replaced by what they name."""
    seen = seen or set()
    path = os.path.join(root, folder, RULES_FILE)
    if folder in seen or not os.path.isfile(path):
        return []
    seen.add(folder)
    lines = []
    with open(path, encoding="utf-8") as text:
        for number, raw in enumerate(text, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("use "):
                used = line[4:].strip()
                if not os.path.isfile(os.path.join(root, used, RULES_FILE)):
                    raise SystemExit(f"{path}:{number}: 'use {used}': {used} has no {RULES_FILE}")
                lines += read_rule_lines(root, used, seen)
            else:
                lines.append((f"{folder}/{RULES_FILE}:{number}", line))
    return lines


def rules_for(root, folder, cache):
    if folder in cache:
        return cache[folder]
    parts = folder.split("/")
    chain = ["/".join(parts[:i]) for i in range(1, len(parts) + 1)]
    rules = Rules()
    for depth, step in enumerate(chain):
        lines = read_rule_lines(root, step)
        if any(line == "noparent" for _, line in lines):
            rules = Rules()
        if lines:
            rules.sources.append(f"{step}/{RULES_FILE}")
        for where, line in lines:
            if line == "noparent":
                continue
            if line.startswith("root "):
                rules.roots.append(line[5:].strip().rstrip("/"))
            elif line[0] in "+-" and len(line) > 1:
                rules.prefixes.append((line[1:], line[0] == "+", depth))
            else:
                raise SystemExit(f"{where}: cannot read the rule '{line}'")
    cache[folder] = rules
    return rules


def verdict(rules, path):
    best = None
    for prefix, allowed, depth in rules.prefixes:
        if path.startswith(prefix):
            key = (len(prefix), depth)
            if best is None or key >= best[0]:
                best = (key, allowed)
    return best is not None and best[1]


def check_include(root, folder, rules, text):
    """None when the include is allowed, else why not."""
    match = INCLUDE_PATH.match(text)
    if not match:
        return "an include the rules cannot read (a macro?)"
    quoted, angled = match.groups()
    path = quoted or angled
    parts = path.split("/")
    if path.startswith("/") or ".." in parts or "." in parts:
        return "a relative or absolute path; name the header from its include root"
    if angled and path in STANDARD_HEADERS:
        return None
    if quoted:
        rooted = any(os.path.isfile(os.path.join(root, r, path)) for r in rules.roots)
        if rooted:
            return None
        if os.path.isfile(os.path.join(root, folder, path)) and folder not in rules.roots:
            return "relative to the including file's folder; name it from its include root"
    if verdict(rules, path):
        return None
    where = ", ".join(rules.sources) if rules.sources else f"no {RULES_FILE} file"
    return f"not allowed here ({where})"


def source_files(root, folders):
    for top in folders:
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders[:] = sorted(s for s in subfolders if not s.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    folders = argv[2:] or [f for f in CHECKED_FOLDERS if os.path.isdir(os.path.join(root, f))]
    cache = {}
    refused = 0
    checked = 0
    for file in source_files(root, folders):
        folder = os.path.dirname(file)
        rules = rules_for(root, folder, cache)
        with open(os.path.join(root, file), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                include = INCLUDE_LINE.match(line)
                if not include:
                    continue
                checked += 1
                problem = check_include(root, folder, rules, include.group(1).strip())
                if problem:
                    refused += 1
                    print(f"{file}:{number}: {include.group(1).strip()}: {problem}")
    if refused:
        print(f"check-includes: {refused} of {checked} includes refused")
        return 1
    print(f"check-includes: all {checked} includes keep their folders' rules")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
