#!/usr/bin/env python3
"""Fails on an #include in src/ that runs against the layer order: a folder may include its
own headers and those of the folders before it, never one after it."""
import pathlib
import re
import sys

# Bottom first.
ORDER = ["base", "comm", "config", "log", "nodes", "params", "files", "operate", "scope",
         "shell", "sim", "cli", "ui", "main.cpp"]
# The simulator must not share the tool's line code: from comm/ it takes only these.
SIM_COMM_HEADERS = {"comm/checksum.h", "comm/clock.h", "comm/termios_speed.h"}
SIM_MAY_INCLUDE = {"base", "config"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main():
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src)
        folder = relative.parts[0]
        if folder not in ORDER:
            faults.append(f"src/{relative}: folder {folder}/ has no place in the layer order")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            target_folder = target.split("/")[0]
            if target_folder not in ORDER or target_folder == folder:
                continue
            where = f"src/{relative}:{number}: includes {target}"
            if ORDER.index(target_folder) > ORDER.index(folder):
                faults.append(f"{where}, from {target_folder}/ above {folder}/")
            elif folder == "sim" and target_folder not in SIM_MAY_INCLUDE \
                    and target not in SIM_COMM_HEADERS:
                faults.append(f"{where}, which the simulator must not share with the tool")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print("layer order (bottom first): " + " < ".join(ORDER), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
