#!/usr/bin/env python3
"""Plays the whole game once for each system call it makes on its progress
file, with that one call failed (strace's fault injection), and judges what
each run leaves on disk and tells the player.

The game starts with a progress file holding 1, declines to resume and plays
to the end, so one run loads the file and saves four times. Every call whose
arguments name the progress file, its temporary file or the folder they are
in is failed with EIO, and each write also with ENOSPC. Each run must end
normally with the story's bytes as in a run without faults, and leave a whole
checkpoint and no other file; a progress file that could not be read is told
and left as it was, and a checkpoint not kept is told.

Usage: fault_injection.py GAME PLAYTHROUGH_INPUT
Exits 77 (skipped) where strace is missing or may not trace.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
PROGRESS = "savefile.txt"
RESUME_QUESTION = "Would you like to load your progress? (Type Y or N)\n"
REPLACE_QUESTION = "Start over and save over it? (Type Y, or N to play without saving)\n"
NOT_READ = "Your progress could not be read ({}).\n"
NOT_SAVED = "Your progress could not be saved ({}).\n"
ERRORS = {"EIO": "Input/output error", "ENOSPC": "No space left on device"}
# A game built with AddressSanitizer: its leak check cannot run under ptrace.
UNDER_PTRACE = dict(os.environ, ASAN_OPTIONS=":".join(
    filter(None, [os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0"])))


def script(playthrough_input):
    """The title's key, N at the question, then the winning commands."""
    with open(playthrough_input, encoding="utf-8") as lines:
        commands = lines.read().split("\n", 1)[1]  # the first line describes it
    return "\nn" + commands


def play(game, typed, work, strace_options):
    """One game in a fresh folder; returns (status, story, told, files,
    folder)."""
    folder = tempfile.mkdtemp(dir=work)
    with open(os.path.join(folder, PROGRESS), "w", encoding="ascii") as progress:
        progress.write("1")
    with tempfile.TemporaryFile(dir=work) as given, \
         tempfile.TemporaryFile(dir=work) as story, \
         tempfile.TemporaryFile(dir=work) as told:
        given.write(typed.encode())
        given.seek(0)
        status = subprocess.run(["strace", "-f", "-qq", *strace_options, game], cwd=folder,
                                stdin=given, stdout=story, stderr=told, timeout=120,
                                env=UNDER_PTRACE, check=False).returncode
        story.seek(0)
        told.seek(0)
        files = {}
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            files[name] = open(path, encoding="latin-1").read() if os.path.isfile(path) else None
        shutil.rmtree(folder)
        return status, story.read().decode("latin-1"), told.read().decode("latin-1"), files, folder


# One line of strace's output with -y: the call, its arguments, its result.
CALL = re.compile(r"^(?:\d+ +)?(\w+)\((.*)\) += (.*)$")


def calls_on_the_progress_file(trace_lines, folder):
    """Each call of the trace that touches the progress file, its temporary
    file or their folder: (name, its count among the calls of that name)."""
    counts = {}
    touching = []
    for line in trace_lines:
        found = CALL.match(line)
        if not found:
            continue
        name, arguments, result = found.groups()
        counts[name] = counts.get(name, 0) + 1
        opened_folder = name in ("open", "openat") and result.endswith("<" + folder + ">")
        on_folder = re.match(r"\d+<" + re.escape(folder) + ">", arguments) is not None
        if PROGRESS in arguments or PROGRESS in result or on_folder or opened_folder:
            touching.append((name, counts[name], line))
    return touching


def must_be_told(name, line):
    """Whether a failure of this call loses what it was for: a write of the
    new checkpoint (its temporary file, the rename), or a read of the old
    one. A failed sync of the folder, its lock, or a look at the file's mode
    may pass unseen, as the save or load goes on without them."""
    if name.startswith("rename") or PROGRESS + ".saving" in line.split(") = ")[0]:
        return name not in ("newfstatat", "stat", "fstat")
    return name in ("open", "openat", "read") and PROGRESS + ">" in line


def judge(run, clean, error, required):
    """What is wrong with a run, or None."""
    status, story, told, files, _ = run
    why = ERRORS[error]
    if status != 0:
        return f"exit status {status}"
    if list(files) != [PROGRESS]:
        return f"the folder holds {sorted(files)}"
    kept = files[PROGRESS]
    if kept not in ("0", "1", "2", "3"):
        return f"the progress file holds {kept!r}"
    if told == NOT_READ.format(why):
        if story != clean.replace(RESUME_QUESTION, REPLACE_QUESTION, 1):
            return "the story changed"
        if kept != "1":
            return f"an unreadable file was saved over with {kept}"
        return None
    if story != clean:
        return "the story changed"
    if told == "" and (kept != "0" or required):
        return f"the failure was not told (the file holds {kept})"
    if told not in ("", NOT_SAVED.format(why)):
        return f"told {told!r}"
    return None


def outcome(run):
    """What a run that passed came to, in a few words."""
    told = run[2]
    what = ("told it could not be read" if told.startswith("Your progress could not be read")
            else "told it could not be saved" if told else "no notice")
    return f"{what}; the file ends holding {run[3].get(PROGRESS)!r}"


def main():
    game, playthrough_input = (os.path.abspath(a) for a in sys.argv[1:3])
    if shutil.which("strace") is None:
        print("strace is not installed (Debian package strace)")
        return SKIPPED
    probe = subprocess.run(["strace", "-o", os.devnull, "true"], capture_output=True, check=False)
    if probe.returncode != 0:
        print("this machine does not let strace trace: " + probe.stderr.decode())
        return SKIPPED
    typed = script(playthrough_input)
    with tempfile.TemporaryDirectory() as work:
        work = os.path.realpath(work)
        # A run without faults, traced: every call, with the files its
        # descriptors are open on.
        trace = os.path.join(work, "trace")
        clean = play(game, typed, work, ["-y", "-o", trace])
        if clean[0] != 0 or clean[2] != "" or clean[3] != {PROGRESS: "0"}:
            print("the run without faults did not end with 0 saved and nothing told")
            return 1
        with open(trace, encoding="latin-1") as lines:
            touching = calls_on_the_progress_file(lines.read().splitlines(), clean[4])
        # Each rename that puts a checkpoint in place is followed by a sync
        # of the folder, before the next call on the file.
        folder_sync = re.escape("fsync(") + r"\d+<" + re.escape(clean[4]) + ">"
        for at, (name, _, line) in enumerate(touching):
            following = touching[at + 1][2] if at + 1 < len(touching) else ""
            if name.startswith("rename") and not re.search(folder_sync, following):
                print(f"a rename is not followed by a sync of the folder: {line}")
                return 1
        faults = [(name, count, line, "EIO") for name, count, line in touching]
        faults += [(name, count, line, "ENOSPC") for name, count, line in touching
                   if name.startswith("write")]
        failed = 0
        for name, count, line, error in faults:
            run = play(game, typed, work, ["-o", os.devnull, "-e", "trace=" + name,
                                           "-e", f"inject={name}:error={error}:when={count}"])
            verdict = judge(run, clean[1], error, must_be_told(name, line))
            failed += verdict is not None
            print(f"{'FAILED' if verdict else 'ok'}: {name} #{count} with {error}: "
                  f"{verdict or outcome(run)}\n    {line.split(maxsplit=1)[1][:100]}")
        print(f"{len(touching)} calls on the progress file, {len(faults)} runs, {failed} failed")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
