"""Runs a command once, its standard input from a file and its output discarded, and prints the
CPU time (user + system) it took, in microseconds: a figure a busy machine barely moves, unlike
the time on the clock. Exits 1 when the command does not end with status 0.
Usage: python3 child_cpu.py INPUT_FILE COMMAND [ARGUMENTS...]"""
import os
import subprocess
import sys

if len(sys.argv) < 3:
    sys.exit("usage: child_cpu.py INPUT_FILE COMMAND [ARGUMENTS...]")
with open(sys.argv[1], "rb") as script:
    child = subprocess.Popen(sys.argv[2:], stdin=script, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    errors = child.stderr.read()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = 0  # reaped here, not by Popen
if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
    sys.stderr.write(errors.decode(errors="replace"))
    sys.exit(f"child_cpu.py: {sys.argv[2]} did not end with status 0")
print(round((usage.ru_utime + usage.ru_stime) * 1e6))
