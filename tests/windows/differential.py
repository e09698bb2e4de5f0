#!/usr/bin/env python3
"""The differential of the Windows build against the Linux build.

Generates scripted runs of the dialog (measurement files, answers, kinds,
counts, names with double-byte characters whose second byte is 0x5C, counts
over the limit, syntax errors, missing and read-only files) and runs each
with both programs, the Windows one under Wine, each in a copy of its own.
What each run leaves must be the same byte for byte: the console transcript
(TIXO_TYPE), every file of the drive afterwards, the exit status, and the
diagnostic log's first line. `--check` and `--merge` runs over the same
files are compared likewise, with the folder names the two systems print
made alike.

    differential.py LINUX_PROGRAM WINDOWS_PROGRAM WORK_FOLDER [COUNT]

Prints one line per difference and the totals; exit status 1 when any run
differs. The cases depend only on COUNT: a run can be repeated.
"""

import concurrent.futures
import os
import random
import shutil
import stat
import subprocess
import sys

WINE = os.environ.get("WINE", "/usr/lib/wine/wine64")
TIME_LIMIT = 60
# What Wine needs of the environment of tests/windows/wine_env.sh.
WINE_VARIABLES = ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES", "LOCPATH")

# Names typed in the dialog: ASCII, case variants, and Japanese names whose
# double-byte characters end in 0x5C (表 ソ 能 十 予 申) beside others.
NAMES = ["a", "b", "run1", "DATA", "表", "ソ", "表ソ能", "十予申", "予定表", "ﾃﾞｰﾀ", "測定",
         "x y"]


def windows_path(path):
    """A Linux path as Wine's drive Z: shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def record_lines(rng, count, per_line, line_end, broken):
    lines = [f"{count:6d}"]
    for index in range(max(0, min(count, 6))):
        lines.append(f"{index * 4 + rng.randint(-3, 3):8d}")
        values = [rng.randint(-9999, 9999) for _ in range(64)]
        for start in range(0, 64, per_line):
            lines.append("".join(f"{v:7d}" for v in values[start:start + per_line]))
    if broken == "syntax" and len(lines) > 3:
        lines[3] = lines[3][:10] + "x" + lines[3][11:]
    if broken == "short" and len(lines) > 2:
        lines = lines[:-2]
    return line_end.join(lines) + line_end


class Case:
    def __init__(self, number, rng):
        self.number = number
        self.files = {}  # name (UTF-8) -> bytes
        self.read_only = set()
        kind = rng.choice(["1", "1", "1", "2", "3", "x", " 1"])
        extension = {"1": ".txt", " 1": ".txt", "2": ".stt"}.get(kind, "")
        count = rng.choice([1, 2, 2, 3, 3, 4, 0, -1, 1000, 100000, "abc"])
        names = rng.sample(NAMES, 6)
        output = names[0]
        inputs = []
        for index in range(count if isinstance(count, int) and 0 < count <= 4 else 2):
            name = names[1 + index % 5]
            inputs.append(name)
            variant = rng.random()
            broken = ""
            if variant < 0.08:
                continue  # a missing file
            if variant < 0.16:
                broken = "syntax"
            elif variant < 0.22:
                broken = "short"
            records = rng.choice([0, 1, 2, 3, 5, 10, 250000 if variant > 0.97 else 2])
            on_disk = name.upper() if rng.random() < 0.1 else name
            self.files[on_disk + extension] = record_lines(
                rng, records, rng.choice([8, 10, 64]), rng.choice(["\r\n", "\n"]),
                broken).encode("ascii")
            if rng.random() < 0.1:
                self.read_only.add(on_disk + extension)
        special = rng.random()
        if special < 0.08:
            output = inputs[0] if inputs else output  # the output is also an input
        elif special < 0.16:
            self.files[output + extension] = b"old\r\n"
            self.read_only.add(output + extension)
        elif special < 0.2:
            output = "sub\\" + output  # a missing folder
        elif special < 0.24:
            output = output + "<"  # a character Windows forbids
        answers = [kind, str(count), output] + inputs
        confirmation = rng.choice(["1", "1", "1", "0", "2", "", "y"])
        answers.append(confirmation)
        if confirmation == "0":
            answers += ["1", output, inputs[0] if inputs else "a", "1"]
        if rng.random() < 0.08:
            answers = answers[:rng.randint(0, len(answers))]  # the input ends early
        self.answers = "".join(a + "\r\n" for a in answers).encode("cp932")

    def make(self, folder):
        data = os.path.join(folder, "drive", "data", "map")
        os.makedirs(data)
        for name, content in self.files.items():
            path = os.path.join(data, name)
            with open(path, "wb") as out:
                out.write(content)
            if name in self.read_only:
                os.chmod(path, 0o444)
        with open(os.path.join(folder, "answers.txt"), "wb") as out:
            out.write(self.answers)


def program_command(program, env, on_windows):
    """The command that starts the program: under Wine, with Wine's own
    variables added to the run's environment, on Windows."""
    if not on_windows:
        return [program]
    env.update({k: os.environ[k] for k in WINE_VARIABLES if k in os.environ})
    return [WINE, program]


def run_dialog(program, folder, on_windows):
    def place(name):
        path = os.path.join(folder, name)
        return windows_path(path) if on_windows else path
    env = {"PATH": "/usr/bin:/bin", "LANG": "ja_JP.UTF-8", "TIXO_ACCEPT": place("answers.txt"),
           "TIXO_TYPE": place("console.txt"), "TIXO_DISABLE_DIAGNOSTIC_DISPLAY": "1",
           "TIXO_DIAGNOSTIC_LOG_FILE": place("diag.log"), "MAPMERGE_DRIVE_D": place("drive"),
           "HOME": folder}
    command = program_command(program, env, on_windows)
    try:
        done = subprocess.run(command, env=env, cwd=folder, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              timeout=TIME_LIMIT)
        return done.returncode
    except subprocess.TimeoutExpired:
        return "timeout"


def first_line(path, folder, on_windows):
    """The log's first line, the case folder's path in it (as each system
    names it) put as FOLDER."""
    try:
        with open(path, "rb") as log:
            line = log.readline().rstrip(b"\r\n")
    except FileNotFoundError:
        return None
    shown = windows_path(folder) + "\\" if on_windows else folder + "/"
    return line.replace(shown.encode("utf-8"), b"FOLDER/")


def outcome(folder, status, on_windows):
    files = {}
    drive = os.path.join(folder, "drive")
    for root, _, names in os.walk(drive):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as data:
                files[os.path.relpath(path, drive)] = data.read()
    console = None
    if os.path.exists(os.path.join(folder, "console.txt")):
        with open(os.path.join(folder, "console.txt"), "rb") as text:
            console = text.read()
    return {"status": status, "console": console, "files": files,
            "diagnostic": first_line(os.path.join(folder, "diag.log"), folder, on_windows)}


def command_outcome(program, folder, arguments, on_windows):
    """A --check or --merge run in the case's drive folder, as a Japanese
    user runs it: each system writes its lines in its own character set,
    UTF-8 on Linux, code page 932 on Windows (the names here have all their
    characters in both), and the Windows lines are compared in UTF-8."""
    data = os.path.join(folder, "drive", "data", "map")
    env = {"PATH": "/usr/bin:/bin", "LANG": "ja_JP.UTF-8", "HOME": folder}
    if "LOCPATH" in os.environ:
        env["LOCPATH"] = os.environ["LOCPATH"]
    command = program_command(program, env, on_windows)
    try:
        done = subprocess.run(command + arguments, env=env, cwd=data, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=TIME_LIMIT)
    except subprocess.TimeoutExpired:
        return {"status": "timeout"}
    def alike(text):
        if on_windows:
            try:
                text = text.decode("cp932").encode("utf-8")
            except UnicodeDecodeError:
                pass  # left as it is, to differ
        return text.replace(b"\r\n", b"\n")
    files = {}
    for name in sorted(os.listdir(data)):
        with open(os.path.join(data, name), "rb") as content:
            files[name] = content.read()
    return {"status": done.returncode, "stdout": alike(done.stdout),
            "stderr": alike(done.stderr), "files": files}


def main():
    linux, windows, work = (os.path.abspath(path) for path in sys.argv[1:4])
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 220
    rng = random.Random(20261217)
    cases = [Case(number, rng) for number in range(count)]
    shutil.rmtree(work, ignore_errors=True)
    # Every run of both systems, the dialog's and the commands', each in a
    # folder of its own, so that all can run side by side: a run under Wine
    # spends much of its time waiting for the wineserver.
    jobs = []
    for case in cases:
        for side in ("linux", "windows"):
            folder = os.path.join(work, side, f"{case.number:03d}")
            case.make(folder)
            jobs.append(("dialog", case, side, folder, None))
    # --check and --merge over the same files, fresh copies.
    for case in cases[:40]:
        for arguments in (["--check", "."], ["--merge", "--force", "-o", "merged.out"]):
            names = [n for n in case.files if not n.startswith("sub")]
            if arguments[0] == "--merge":
                arguments = arguments + sorted(names)
            for side in ("linux", "windows"):
                folder = os.path.join(work, "commands", side,
                                      f"{case.number:03d}-{arguments[0][2:]}")
                case.make(folder)
                jobs.append(("command", case, side, folder, arguments))

    def run(job):
        kind, case, side, folder, arguments = job
        program = linux if side == "linux" else windows
        on_windows = side == "windows"
        if kind == "command":
            return command_outcome(program, folder, arguments, on_windows)
        return outcome(folder, run_dialog(program, folder, on_windows), on_windows)

    # The Windows runs first, the slow ones, so that the quick Linux runs
    # fill the gaps at the end.
    order = sorted(range(len(jobs)), key=lambda index: jobs[index][2] != "windows")
    workers = 2 * (os.cpu_count() or 2)
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        done = dict(zip(order, pool.map(run, (jobs[index] for index in order))))
    by_run = {}
    for index, (kind, case, side, _, arguments) in enumerate(jobs):
        key = (case.number, kind, arguments[0] if arguments else "")
        by_run.setdefault(key, {})[side] = done[index]

    differences = 0
    statuses = {}
    command_runs = 0
    for (number, kind, command), sides in sorted(by_run.items()):
        left, right = sides["linux"], sides["windows"]
        if kind == "dialog":
            statuses[left["status"]] = statuses.get(left["status"], 0) + 1
            for key in ("status", "console", "files", "diagnostic"):
                if left[key] != right[key]:
                    differences += 1
                    print(f"case {number:03d}: {key} differs:\n  linux:   {str(left[key])[:400]}\n"
                          f"  windows: {str(right[key])[:400]}")
        else:
            command_runs += 1
            if left != right:
                differences += 1
                print(f"case {number:03d} {command}: differs:\n"
                      f"  linux:   {str(left)[:600]}\n"
                      f"  windows: {str(right)[:600]}")
    print(f"differential: {len(cases)} dialog runs and {command_runs} command runs on each "
          f"system, exit statuses {dict(sorted(statuses.items(), key=str))}, "
          f"{differences} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
