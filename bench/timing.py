"""One timed run of a command, as the benchmarks take it: wall time, processor time, peak
memory, exit status and standard output, from the operating system's accounting of the child."""
import os
import subprocess
import time
from collections import namedtuple

# wall and processor (user + system) seconds, peak resident MiB, exit status, standard output
Run = namedtuple("Run", "wall cpu peak status out")


def finish(proc, start, out):
    """The run of `proc`, started at `start` (time.monotonic()), that wrote `out`, once it ends."""
    _, status, usage = os.wait4(proc.pid, 0)
    return Run(time.monotonic() - start, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0,
               os.waitstatus_to_exitcode(status), out)


def timed(command):
    """One run of `command` with its standard error thrown away."""
    start = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return finish(proc, start, proc.stdout.read())
