#!/usr/bin/env python3
"""The include rules refuse every way round the layers that builds today or once did: each case
writes one file with one include into a scratch copy of the repository's rule files and expects
the checker to refuse it, and to accept the same file with an include its folder may make (so a
refusal is about the include, never about the scratch tree).

Usage: include_rules_test.py REPOSITORY
"""
import os
import shutil
import subprocess
import sys
import tempfile

# (what, file, refused include, why, an include the same file may make)
CASES = [
    ("an engine file reaching up by a relative path", "src/platform/core/probe.cpp",
     '"../../game/game_controller.h"', "relative", '"platform/core/world.h"'),
    ("an engine file naming a neighbour by its bare name", "src/platform/core/probe.cpp",
     '"world.h"', "relative", '"platform/core/world.h"'),
    ("a game file calling SDL", "src/game/probe.cpp", "<SDL2/SDL.h>", "not allowed",
     '"platform/core/world.h"'),
    ("a game file calling SDL by its short name", "src/map/probe.cpp", "<SDL.h>", "not allowed",
     '"game/game_controller.h"'),
    ("a game file reaching for a backend", "src/online/probe.cpp",
     '"backends/null/null_backend.h"', "not allowed", "<nlohmann/json.hpp>"),
    ("the online module reaching for the engine", "src/net/probe.cpp",
     '"platform/log/log.h"', "not allowed", "<curl/curl.h>"),
    ("the desktop's start-up reaching into the module", "src/app/probe.cpp",
     '"net/curl_http_client.h"', "not allowed", '"net/online_module_api.h"'),
    ("the desktop's start-up calling libcurl itself", "src/app/probe.cpp", "<curl/curl.h>",
     "not allowed", '"backends/sdl/sdl_backend.h"'),
    ("a backend including the game", "src/backends/web/probe.cpp",
     '"game/game_controller.h"', "not allowed", "<emscripten/html5.h>"),
    ("a backend including another backend", "src/backends/sdl/probe.cpp",
     '"backends/web/web_backend.h"', "not allowed", "<SDL_image.h>"),
    ("the engine calling ICU", "src/platform/device/probe.cpp", "<unicode/locid.h>",
     "not allowed", "<string_view>"),
    ("the page's start-up reaching for the desktop's backend", "src/app/web/probe.cpp",
     '"backends/sdl/sdl_backend.h"', "not allowed", '"backends/web/web_backend.h"'),
    ("an include hidden behind a macro", "src/widgets/probe.cpp", "GAME_HEADER",
     "cannot read", '"widgets/fps_counter.h"'),
]


def copy_rules(repository, scratch):
    for folder, _, files in os.walk(repository):
        relative = os.path.relpath(folder, repository)
        if relative.startswith(("build", "node_modules", ".git")):
            continue
        if "INCLUDES" in files:
            os.makedirs(os.path.join(scratch, relative), exist_ok=True)
            shutil.copy(os.path.join(folder, "INCLUDES"), os.path.join(scratch, relative))
    # The neighbour a bare-name include would find.
    os.makedirs(os.path.join(scratch, "src/platform/core"), exist_ok=True)
    open(os.path.join(scratch, "src/platform/core/world.h"), "w").close()


def check(checker, scratch, file, include):
    path = os.path.join(scratch, file)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as probe:
        probe.write(f"#include {include}\n")
    try:
        run = subprocess.run([sys.executable, checker, scratch, os.path.dirname(file)],
                             capture_output=True, text=True)
    finally:
        os.remove(path)
    return run.returncode, run.stdout + run.stderr


def main(repository):
    checker = os.path.join(repository, "tools/check-includes.py")
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        copy_rules(repository, scratch)
        for what, file, refused, why, allowed in CASES:
            code, output = check(checker, scratch, file, refused)
            if code != 1 or why not in output:
                failures += 1
                print(f"FAIL {what}: {file} with #include {refused} was not refused "
                      f"for being {why}:\n{output}")
            code, output = check(checker, scratch, file, allowed)
            if code != 0:
                failures += 1
                print(f"FAIL {what}: {file} with #include {allowed} was refused:\n{output}")
    print(f"include_rules_test: {len(CASES) - failures} of {len(CASES)} ways round refused")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
