#!/usr/bin/env python3
"""One table of Pennwise against the tools a user would pick instead, all
measured in the same run on the same machine:

- the check register of a 32,699-record checking file to a disk file,
  against `ledger reg` and `hledger reg` on the same transactions as a
  journal (goal: at least 100 times faster than the faster of the two);
- the sort of that file with its records in reverse order (every record
  moves; the crash-safe rewrite included), against `cp` of it (goal: at
  most 5 times the copy);
- a record search that matches nothing, against `cat` of the file to
  /dev/null (goal: at most 3 times);
- start to the first drawn menu, and the CPU of one keystroke in a form
  with its terminal update;
- the peak memory of the register report and of the sort.

Pennwise's figures come two ways: in-process, from the Google benchmarks of
build/pennwise_bench (the operation alone), and from the real program on a
pseudo-terminal, driven by a key script (tools/keyscript.cpp): the time
from the key that starts the operation to its result on the screen, and a
whole run from start to quit. The peers are timed as whole processes with
hyperfine. Each figure is the median of its runs.

    bench/compare-peers.py BUILD_DIR      (BUILD_DIR holds pennwise,
                                           pennwise_bench, pennwise_keyscript)
"""
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RECORDS = 32699
END_KEY = "\\e[F"

BENCHMARKS = {
    "register": "BM_CheckRegisterToDisk/32699",
    "sort": "BM_SortReversedCheckingFile",
    "copy": "BM_PlainCopyOfTheSameFile",
    "search": "BM_ForwardSearchMatchingNothing",
    "keys": "BM_EditFormKeystrokes",
    "present": "BM_PresentOneChangedCell",
}

# Key scripts of the real program, started with "Q" (no title screen) in a
# directory holding 7CHECK1.DAT. `mark` is the wait after which the keys
# that start the operation go; `done` the wait for its result.
MENU = "=Add account data"
QUIT = [MENU, "q", "\\r"]
SCRIPTS = {
    "register": {
        "steps": [MENU, "r", "=Select Macro Name:", "\\r", "010103", "\\r\\r\\r\\r", "reg", END_KEY,
                  "=RECORD SELECTION OPTIONS:", END_KEY, "=Select Macro Name:", "\\e"] + QUIT,
        "mark": "=RECORD SELECTION OPTIONS:", "done": "=Select Macro Name:",
    },
    "sort": {
        "steps": [MENU, "o", "=Unpaid bills", "c", "=Account to sort:", "\\r", "=FINISHED",
                  "=PRESS SOMETHING", "x"] + QUIT,
        "mark": "=Account to sort:", "done": "=FINISHED",
    },
    "search": {
        "steps": [MENU, "e", "=CHECKING EDIT/DELETE PROGRAM", "C", "\\r" * 12, "nobody", "=nobody",
                  END_KEY, "=Record Not Found", "=PRESS SOMETHING", "x", "\\e"] + QUIT,
        "mark": "=nobody", "done": "=Record Not Found",
    },
    "start": {"steps": QUIT, "mark": None, "done": MENU},
}


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs).stdout


def in_process(build):
    """Median wall time (ms), CPU time (ms) and counters of each benchmark."""
    pattern = "^(" + "|".join(BENCHMARKS.values()) + ")$"
    out = run([os.path.join(build, "pennwise_bench"), "--benchmark_filter=" + pattern,
               "--benchmark_repetitions=5", "--benchmark_format=json"])
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], []).append(b)
    result = {}
    for key, name in BENCHMARKS.items():
        entries = runs.get(name, [])
        if not entries:
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entries[0]["time_unit"]]
        result[key] = {
            "wall": statistics.median(e["real_time"] for e in entries) * scale,
            "cpu": statistics.median(e["cpu_time"] for e in entries) * scale,
            "counters": entries[-1],
        }
    return result


def hyperfine(commands, runs, prepare=None):
    """Median wall time and mean CPU time (user + system), in ms, of each
    command, as whole processes."""
    with tempfile.NamedTemporaryFile(suffix=".json") as export:
        command = ["hyperfine", "-N", "--style", "none", "--warmup", "1", "--runs", str(runs),
                   "--export-json", export.name]
        if prepare:
            command += ["--prepare", prepare]
        run(command + commands)
        with open(export.name) as f:
            return [(r["median"] * 1e3, (r["user"] + r["system"]) * 1e3) for r in json.load(f)["results"]]


def keyscript_command(build, directory, steps, timed=False):
    return ([os.path.join(build, "pennwise_keyscript"), "-C", directory, "-t", "120"]
            + (["-T"] if timed else []) + [os.path.join(build, "pennwise"), "Q", "--"] + steps)


def script_interval(build, directory, script, runs, prepare=None):
    """Median ms from the script's mark (or the start) to its result."""
    intervals = []
    for _ in range(runs):
        if prepare:
            prepare()
        out = run(keyscript_command(build, directory, script["steps"], timed=True))
        times = {}
        for line in out.splitlines():
            text, _, ms = line.rpartition(" ")
            times.setdefault(text, []).append(float(ms))
        start = times[script["mark"]][0] if script["mark"] else 0.0
        done = next(t for t in times[script["done"]] if t >= start)
        intervals.append(done - start)
    return statistics.median(intervals)


def peak_rss_mb(command, prepare=None):
    """Peak resident memory (MB) of the largest process of a run."""
    if prepare:
        prepare()
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, check=True,
                            capture_output=True, text=True)
    return int(result.stderr.strip().splitlines()[-1]) / 1024


def ms(value):
    if value >= 1000:
        return "%.2f s" % (value / 1000)
    if value >= 10:
        return "%.0f ms" % value
    if value >= 1:
        return "%.1f ms" % value
    return "%.0f us" % (value * 1000)


def ratio(pennwise, peer):
    if pennwise <= 0 or peer <= 0:
        return "-"
    if peer >= pennwise:
        return "%.0fx faster" % (peer / pennwise) if peer / pennwise >= 10 else "%.1fx faster" % (peer / pennwise)
    return "%.1fx the time" % (pennwise / peer)


def verdict(met):
    return "met" if met else "NOT MET"


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
    work = tempfile.mkdtemp(prefix="pennwise_peers_")
    try:
        data = os.path.join(work, "data")
        subprocess.run([sys.executable, os.path.join(HERE, "peer_data.py"), data, str(RECORDS)], check=True)
        journal = os.path.join(data, "register.journal")
        reversed_file = os.path.join(data, "REVERSED.DAT")
        checking = os.path.join(data, "7CHECK1.DAT")
        sort_dir = os.path.join(work, "sort")
        os.makedirs(sort_dir)
        sort_file = os.path.join(sort_dir, "7CHECK1.DAT")

        def fresh_sort_file():
            shutil.copyfile(reversed_file, sort_file)

        print("Measuring: in-process benchmarks ...", file=sys.stderr)
        inproc = in_process(build)
        print("Measuring: ledger, hledger, cp, cat ...", file=sys.stderr)
        (ledger_ms, ledger_cpu), (hledger_ms, hledger_cpu) = hyperfine(["ledger -f %s reg" % journal, "hledger -f %s reg" % journal], 5)
        (cp_ms, cp_cpu), (cat_ms, cat_cpu) = hyperfine(["cp %s %s" % (reversed_file, os.path.join(work, "copy.dat")),
                                   "cat %s" % checking], 30)
        print("Measuring: the real program under key scripts ...", file=sys.stderr)
        real = {
            "register": script_interval(build, data, SCRIPTS["register"], 7),
            "sort": script_interval(build, sort_dir, SCRIPTS["sort"], 7, fresh_sort_file),
            "search": script_interval(build, data, SCRIPTS["search"], 7),
            "start": script_interval(build, data, SCRIPTS["start"], 15),
        }
        whole = {
            "register": hyperfine([shlex.join(keyscript_command(build, data, SCRIPTS["register"]["steps"]))], 7)[0][0],
        }
        fresh_sort_file()
        whole["sort"] = hyperfine([shlex.join(keyscript_command(build, sort_dir, SCRIPTS["sort"]["steps"]))], 7,
                                  prepare="cp %s %s" % (reversed_file, sort_file))[0][0]
        rss_register = peak_rss_mb(keyscript_command(build, data, SCRIPTS["register"]["steps"]))
        rss_sort = peak_rss_mb(keyscript_command(build, sort_dir, SCRIPTS["sort"]["steps"]), fresh_sort_file)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    faster_peer = min(ledger_ms, hledger_ms)
    faster_name, faster_cpu = ("ledger reg", ledger_cpu) if ledger_ms <= hledger_ms else ("hledger reg", hledger_cpu)
    other_name, other_ms, other_cpu = (("hledger reg", hledger_ms, hledger_cpu) if faster_name == "ledger reg"
                                       else ("ledger reg", ledger_ms, ledger_cpu))
    rows = []

    def row(what, wall, cpu=None, peer_name="", peer_wall=None, peer_cpu=None, goal="", met=None):
        rows.append((what, ms(wall), ms(cpu) if cpu is not None else "", peer_name,
                     ms(peer_wall) if peer_wall is not None else "",
                     ms(peer_cpu) if peer_cpu is not None else "",
                     ratio(wall, peer_wall) if peer_wall else "",
                     ratio(cpu, peer_cpu) if cpu is not None and peer_cpu else "",
                     goal + ("  " + verdict(met) if met is not None else "")))

    reg, reg_cpu = inproc["register"]["wall"], inproc["register"]["cpu"]
    row("check register, %d records, to a .PWP" % RECORDS, reg, reg_cpu, faster_name, faster_peer,
        faster_cpu, ">= 100x faster", faster_peer / reg >= 100)
    row("  real program: End key to done", real["register"], None, faster_name, faster_peer)
    row("  real program: start to quit", whole["register"], None, faster_name, faster_peer)
    row("  against the other peer", reg, reg_cpu, other_name, other_ms, other_cpu)
    srt, srt_cpu = inproc["sort"]["wall"], inproc["sort"]["cpu"]
    row("sort, every record moved, rewrite incl.", srt, srt_cpu, "cp", cp_ms, cp_cpu, "<= 5x the copy",
        srt / cp_ms <= 5)
    row("  real program: Enter to FINISHED", real["sort"], None, "cp", cp_ms)
    row("  real program: start to quit (beeps)", whole["sort"], None, "cp", cp_ms)
    row("  against a copy made as safe", srt, srt_cpu, "copy+fsync", inproc["copy"]["wall"],
        inproc["copy"]["cpu"])
    sea, sea_cpu = inproc["search"]["wall"], inproc["search"]["cpu"]
    row("search matching nothing", sea, sea_cpu, "cat >/dev/null", cat_ms, cat_cpu, "<= 3x the read",
        sea / cat_ms <= 3)
    row("  real program: End key to result", real["search"], None, "cat >/dev/null", cat_ms)
    row("start to the first drawn menu", real["start"])
    row("one keystroke in a form, terminal update incl.", inproc["keys"]["wall"] / 28 + inproc["present"]["wall"],
        inproc["keys"]["cpu"] / 28 + inproc["present"]["cpu"])

    print()
    print("Pennwise against its peers: medians; pennwise in-process (Google Benchmark) unless")
    print("\"real program\" (its binary on a pseudo-terminal); peers as whole processes (hyperfine)")
    header = ("measure", "pennwise", "cpu", "peer", "peer", "cpu", "ratio", "cpu ratio", "goal (on wall time)")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print("  ".join(r[i].ljust(widths[i]) for i in range(len(header))).rstrip())
    print()
    print("Peak memory")
    print("  register report, heap held (in-process):   %.0f KB (no memory per record)"
          % inproc["register"]["counters"]["heap_peak_kb"])
    sort_counters = inproc["sort"]["counters"]
    print("  sort, heap held (in-process):              %.0f KB = %.1f bytes per record"
          " (12 per record, the rest fixed buffers)"
          % (sort_counters["heap_peak_kb"], sort_counters["heap_bytes_per_record"]))
    print("  register run, whole program (peak RSS):    %.1f MB" % rss_register)
    print("  sort run, whole program (peak RSS):        %.1f MB" % rss_sort)
    print()
    load = os.getloadavg()[0]
    print("Load average at the end: %.1f on %d processors" % (load, os.cpu_count() or 1))


if __name__ == "__main__":
    main()
