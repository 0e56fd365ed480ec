#!/usr/bin/env python3
"""Sorts the sanitizers' reports of one run into the project's findings and other code's.

    findings.py ROOT REPORTS_DIR [CTEST_LOG]

UndefinedBehaviorSanitizer beside AddressSanitizer writes to the tests' error output whatever
its log_path says: its reports are read from the verbose ctest log (CTEST_LOG), the others from
the files in REPORTS_DIR.

Each report is placed by the first frame of its stacks that is neither the sanitizer's own, nor
the C or C++ library's, nor an inline function of a header below /usr/include (those run in
their caller's place): a frame in ROOT's src/, tests/ or bench/ makes it the project's, any
other (Qt, libpq, libmariadb, fbclient, an ODBC driver) makes it theirs, listed apart with the
project frame that called into them. A data race counts as the project's when either of its
two accesses is. Exits 1 when the project has findings.
"""

import collections
import os
import re
import sys

FRAME = re.compile(r"^\s*#\d+ ")
SOURCE = re.compile(r"((?:/|\.\./)[^ ()]+?):(\d+)(?::\d+)?(?=\s|$|\))")
MODULE = re.compile(r"\(([^ ()]+?)\+0x[0-9a-f]+\)")
FUNCTION = re.compile(r"^\s*#\d+ (?:0x[0-9a-f]+ in )?(.+?) (?:(?:/|\.\./|\()\S*)")
# print_stacktrace=1 puts the stack below the message.
UBSAN = re.compile(r"^(\S+?):(\d+):\d+: runtime error: (.*)$")
RUNTIME_MODULES = ("libasan", "libtsan", "libubsan", "liblsan", "libc.so", "libstdc++", "libgcc_s")
RUNTIME_PATHS = ("/libsanitizer/", "../../../../src/libsanitizer", "/usr/include/")
RUNTIME_FUNCTIONS = ("__interceptor_", "__asan", "__tsan", "__sanitizer", "__lsan", "__ubsan",
                     "operator new", "operator delete", "malloc", "calloc", "realloc", "free")
# Stacks that tell where something was made, not who did the wrong thing.
CONTEXT_STACK = re.compile(r"^\s*(Thread T\d+|As if synchronized|Mutex M\d+ .*created at|Location is|.*allocated by"
                           r"|.*freed by|previously allocated|.*created by)", re.I)


# Where the compiler ran: the build folder (the parent of the reports' folder); the paths of
# the program's own sources are written relative to it.
BUILD = "."


class Frame:
    def __init__(self, line):
        self.line = line.strip()
        source = SOURCE.search(line)
        module = MODULE.search(line)
        function = FUNCTION.match(line)
        path = source.group(1) if source else ""
        # Relative paths that are not the build's (the C library's own) stay as they are.
        if path and not path.startswith("/") and os.path.isfile(os.path.join(BUILD, path)):
            path = os.path.join(BUILD, path)
        self.path = os.path.normpath(path) if path else ""
        self.place = f"{self.path}:{source.group(2)}" if source else ""
        self.module = os.path.basename(module.group(1)) if module else ""
        self.function = function.group(1) if function else ""

    def runtime(self):
        return (any(self.path.startswith(p) or p in self.path for p in RUNTIME_PATHS)
                or any(self.module.startswith(m) for m in RUNTIME_MODULES)
                or any(self.function.startswith(f) for f in RUNTIME_FUNCTIONS)
                or (not self.path and not self.module))

    def owner(self, root):
        if any(self.path.startswith(f"{root}/{part}/") for part in ("src", "tests", "bench")):
            return "project"
        if self.module:
            return self.module
        return self.path.split("/")[-1] if self.path else "?"

    def short(self, root):
        where = self.place.replace(root + "/", "") if self.place else self.module
        # The name without its parameter list, which can run to a screen's width.
        name = self.function
        cut = name.find("(", len("operator()") if name.startswith("operator()") else 0)
        return f"{name[:cut] if cut > 0 else name} {where}"


class Report:
    def __init__(self, title, stacks, file):
        self.title = title
        self.stacks = stacks  # [(header, [Frame])]
        self.file = file

    def deciding_frames(self):
        """The first frame of each stack that is somebody's own code."""
        found = []
        for header, frames in self.stacks:
            if CONTEXT_STACK.match(header):
                continue
            for frame in frames:
                if not frame.runtime():
                    found.append((frame, frames))
                    break
        return found

    def placed(self, root):
        """(owner, the deciding frame, the stack it came from, the project frame below it)."""
        deciding = self.deciding_frames()
        for frame, frames in deciding:
            if frame.owner(root) == "project":
                return "project", frame, frames, frame
        if not deciding:
            return "?", None, [], None
        frame, frames = deciding[0]
        caller = next((f for f in frames if f.owner(root) == "project"), None)
        return frame.owner(root), frame, frames, caller


def kind_of(title):
    title = re.sub(r"\(pid=\d+\)", "", title)
    title = re.sub(r"0x[0-9a-f]+", "", title)
    match = re.search(r"(AddressSanitizer|ThreadSanitizer|LeakSanitizer|runtime error): ?(.*?)"
                      r"(?: on (?:address|unknown address).*| \(.*)?$", title)
    if match:
        return f"{match.group(1)}: {match.group(2).strip()}"
    if "leak of" in title:
        return "LeakSanitizer: " + title.split(" of ")[0].strip()
    return title.strip()


def read_reports(path, only_undefined=False):
    """The reports of one log file, each with its stacks (ctest -V puts "N: " before a test's
    lines)."""
    reports = []
    title = None
    stacks = []
    header = ""
    frames = []

    def end_stack():
        nonlocal frames
        if frames:
            stacks.append((header, frames))
        frames = []

    def end_report():
        nonlocal title, stacks
        end_stack()
        if title:
            reports.append(Report(title, stacks, path))
        title, stacks = None, []

    with open(path, errors="replace") as log:
        for line in log:
            line = re.sub(r"^\d+: ", "", line.rstrip("\n"))
            ubsan = UBSAN.match(line)
            if ubsan:
                end_report()
                # The values vary from run to run, the kind of fault does not.
                title = "runtime error: " + ubsan.group(3).split(":")[0]
                header = "at"
                continue
            if re.match(r"^(==\d+==ERROR|WARNING: ThreadSanitizer)", line):
                end_report()
                # The leak report's heading: each leak below is a report of its own.
                title = None if "detected memory leaks" in line else line
                header = ""
                continue
            if re.match(r"^(Direct|Indirect) leak of", line):
                end_report()
                title = "LeakSanitizer: " + re.sub(r" of \d+ byte.*", "", line)
                header = ""
                continue
            if FRAME.match(line):
                frames.append(Frame(line))
                continue
            if line.startswith("SUMMARY:") or line.startswith("=================="):
                end_stack()
                continue
            if line.strip():
                end_stack()
                header = line
    end_report()
    if only_undefined:
        return [report for report in reports if report.title.startswith("runtime error")]
    return reports


def main():
    global BUILD
    root = os.path.realpath(sys.argv[1])
    folder = sys.argv[2]
    BUILD = os.path.realpath(os.path.join(folder, ".."))
    project = collections.OrderedDict()
    theirs = collections.Counter()
    total = 0
    logs = [(os.path.join(folder, name), False)
            for name in (sorted(os.listdir(folder)) if os.path.isdir(folder) else [])]
    if len(sys.argv) > 3:
        logs.append((sys.argv[3], True))
    for path, only_undefined in logs:
        for report in read_reports(path, only_undefined):
            total += 1
            owner, frame, frames, caller = report.placed(root)
            kind = kind_of(report.title)
            if owner == "project":
                key = (kind, frame.place)
                if key not in project:
                    project[key] = [0, frames, report.file]
                project[key][0] += 1
            else:
                where = frame.short(root) if frame else "?"
                via = f"  (from {caller.short(root)})" if caller else ""
                theirs[(owner, kind, where + via)] += 1

    print(f"{total} reports in {folder}")
    print(f"\nThe project's findings: {len(project)}")
    for (kind, place), (count, frames, file) in project.items():
        print(f"\n* {kind} at {place.replace(root + '/', '')}  ({count}x, e.g. {file})")
        for frame in frames[:12]:
            print(f"    {frame.short(root)}")
    print(f"\nTheirs (Qt, client libraries, the system): {len(theirs)}")
    for (owner, kind, where), count in sorted(theirs.items()):
        print(f"  {owner}: {kind} in {where}  ({count}x)")
    return 1 if project else 0


if __name__ == "__main__":
    sys.exit(main())
