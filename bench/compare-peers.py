#!/usr/bin/env python3
"""One table of Pennwise against the tools a user would pick instead, all
measured in the same run on the same machine, like for like:

- the check register of a 32,699-record checking file (mixed kinds, split
  checks, memos) to a disk file through the real program, against
  `ledger reg Assets:Checking` and `hledger reg Assets:Checking` on the
  same transactions as a journal (the checking postings only), whole
  processes (goal: at least 200 times faster than the faster of the two);
- the command-line import of 32,699 bank lines (CSV, OFX, QIF), whole
  processes, against `hledger -f FILE --rules-file RULES print` of the CSV
  (goal: at least 300 times faster, peak memory under 8 MB, OFX and QIF
  within 1.5 times the CSV);
- the sort of a file with its records in reverse order (every record
  moves; the crash-safe rewrite included), against `cp` of it plus one
  fsync (goal: at most 2 times);
- a record search that matches nothing, against `cat` of the file to
  /dev/null (goal: at most the same);
- start to the first drawn menu, and the CPU of one keystroke in a form
  with its terminal update;
- the peak memory of the register, the sort and the imports.

Pennwise's register, sort and search figures come from the real program
on a pseudo-terminal, driven by a key script (tools/keyscript.cpp): the
time from the key that starts the operation to its result on the screen
(the operation as a person waits for it: reading, formatting and writing
the file; the process is already running, which the whole-run line shows
with its start and the key script's waits). Imports and peers are whole
processes timed with hyperfine. Beside each figure stands its lower bound
on this machine: a hand-written loop doing only the file work
(pennwise_bench's *LowerBound and read benchmarks), `cp` with fsync, `cat`.
Each figure is the median of its runs.

The machine may be shared, and its load can change by several times within
a minute. So the register, sort and search, their peers and their bounds
are measured in rounds, each round taking every one of them in turn; a
verdict is the median over the rounds of the ratio within each round, and
the table shows the load of every round beside its figures.

    bench/compare-peers.py BUILD_DIR      (BUILD_DIR holds pennwise,
                                           UTILPW7.OVL, pennwise_bench,
                                           pennwise_keyscript)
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
ROUNDS = 5
END_KEY = "\\e[F"

BENCHMARKS = {
    "register": "BM_CheckRegisterToDisk/32699",
    "register_bound": "BM_RegisterLowerBound",
    "read_bound": "BM_ReadTheFileOnce",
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


def in_process(build, keys=BENCHMARKS, repetitions=5):
    """Median wall time (ms), CPU time (ms) and counters of each benchmark."""
    pattern = "^(" + "|".join(BENCHMARKS[key] for key in keys) + ")$"
    out = run([os.path.join(build, "pennwise_bench"), "--benchmark_filter=" + pattern,
               "--benchmark_repetitions=%d" % repetitions, "--benchmark_format=json"])
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], []).append(b)
    result = {}
    for key in keys:
        entries = runs.get(BENCHMARKS[key], [])
        if not entries:
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entries[0]["time_unit"]]
        result[key] = {
            "wall": statistics.median(e["real_time"] for e in entries) * scale,
            "cpu": statistics.median(e["cpu_time"] for e in entries) * scale,
            "counters": entries[-1],
        }
    return result


def hyperfine(commands, runs, prepare=None, warmup=1):
    """Median wall time and mean CPU time (user + system), in ms, of each
    command, as whole processes."""
    with tempfile.NamedTemporaryFile(suffix=".json") as export:
        command = ["hyperfine", "-N", "--style", "none", "--warmup", str(warmup), "--runs", str(runs),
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


def measure_rounds(build, data, sort_dir, fresh_sort_file, journal, checking):
    """The register, sort and search with their peers and bounds, each
    taken once a round: ms figures and the load average at each round's
    start."""
    rounds = []
    for number in range(ROUNDS):
        print("  round %d of %d" % (number + 1, ROUNDS), file=sys.stderr)
        r = {"load": os.getloadavg()[0]}
        (r["ledger"], _), (r["hledger"], _) = hyperfine(
            ["ledger -f %s reg Assets:Checking" % journal, "hledger -f %s reg Assets:Checking" % journal], 1,
            warmup=1 if number == 0 else 0)
        (r["cat"], _), = hyperfine(["cat %s" % checking], 5)
        bounds = in_process(build, ("copy", "register_bound", "read_bound"), 3)
        r.update({key: bounds[key]["wall"] for key in bounds})
        r["register"] = script_interval(build, data, SCRIPTS["register"], 3)
        r["sort"] = script_interval(build, sort_dir, SCRIPTS["sort"], 3, fresh_sort_file)
        r["search"] = script_interval(build, data, SCRIPTS["search"], 3)
        r["start"] = script_interval(build, data, SCRIPTS["start"], 3)
        rounds.append(r)
    return rounds


def over_rounds(rounds, key):
    return statistics.median(r[key] for r in rounds)


def faster_peer_of(r):
    return min(r["ledger"], r["hledger"])


def paired(rounds, value, met):
    """The median over the rounds of value(round) (a ratio peer / pennwise
    within the round), and in how many rounds it met the goal."""
    values = [value(r) for r in rounds]
    return statistics.median(values), sum(1 for v in values if met(v))


def print_table(header, rows):
    widths = [max(len(r[i]) for r in list(rows) + [header]) for i in range(len(header))]
    for r in [header] + list(rows):
        print("  ".join(r[i].ljust(widths[i]) for i in range(len(header))).rstrip())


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


def import_command(build, directory, fmt, path):
    return [os.path.join(build, "UTILPW7.OVL"), "import", "--format", fmt, "--account", "1",
            "--data", directory, path]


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
        import_dir = os.path.join(work, "import")
        os.makedirs(import_dir)

        def fresh_sort_file():
            shutil.copyfile(reversed_file, sort_file)

        def empty_import_dir():
            for name in os.listdir(import_dir):
                path = os.path.join(import_dir, name)
                shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)

        load_at_start = os.getloadavg()
        print("Measuring: in-process benchmarks and lower bounds ...", file=sys.stderr)
        inproc = in_process(build)
        print("Measuring: hledger print, cp, cat ...", file=sys.stderr)
        (hledger_import_ms, _), = hyperfine(["hledger -f %s --rules-file %s print"
                                             % (os.path.join(data, "import.csv"), os.path.join(data, "import.rules"))], 3)
        (cp_ms, _), (cat_ms, _), (cat_csv_ms, _), (cp_records_ms, _) = hyperfine(
            ["cp %s %s" % (reversed_file, os.path.join(work, "copy.dat")), "cat %s" % checking,
             "cat %s" % os.path.join(data, "import.csv"), "cp %s %s" % (checking, os.path.join(work, "copy2.dat"))], 30)
        print("Measuring: the imports, whole processes ...", file=sys.stderr)
        cleaner = shlex.join([sys.executable, "-c", "import shutil,os,sys; d=sys.argv[1]; shutil.rmtree(d); os.mkdir(d)",
                              import_dir])
        imports = {}
        for fmt in ("csv", "ofx", "qif"):
            command = import_command(build, import_dir, fmt, os.path.join(data, "import." + fmt))
            imports[fmt] = hyperfine([shlex.join(command)], 10, prepare=cleaner)[0][0]
            imports[fmt + "_rss"] = peak_rss_mb(command, empty_import_dir)
        print("Measuring: the real program under key scripts, its peers and bounds, in rounds ...", file=sys.stderr)
        rounds = measure_rounds(build, data, sort_dir, fresh_sort_file, journal, checking)
        whole = {
            "register": hyperfine([shlex.join(keyscript_command(build, data, SCRIPTS["register"]["steps"]))], 7)[0][0],
            "start": hyperfine([shlex.join(keyscript_command(build, data, SCRIPTS["start"]["steps"]))], 7)[0][0],
        }
        rss_register = peak_rss_mb(keyscript_command(build, data, SCRIPTS["register"]["steps"]))
        rss_sort = peak_rss_mb(keyscript_command(build, sort_dir, SCRIPTS["sort"]["steps"]), fresh_sort_file)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    real = {key: over_rounds(rounds, key) for key in ("register", "sort", "search", "start")}
    ledger_ms, hledger_ms, cat_ms = (over_rounds(rounds, key) for key in ("ledger", "hledger", "cat"))
    faster_name, faster_peer = ("ledger reg", ledger_ms) if ledger_ms <= hledger_ms else ("hledger reg", hledger_ms)
    other_name, other_ms = ("hledger reg", hledger_ms) if faster_name == "ledger reg" else ("ledger reg", ledger_ms)
    copy_safe = over_rounds(rounds, "copy")
    rows = []

    def row(what, wall, bound=None, peer_name="", peer_wall=None, goal="", met=None, within=None):
        """`within`: the median ratio of the rounds (peer / pennwise) and
        the rounds that met the goal, for a goal judged round by round."""
        shown = ratio(1, within[0]) if within else ratio(wall, peer_wall) if peer_wall else ""
        rounds_met = " (%d of %d rounds)" % (within[1], len(rounds)) if within else ""
        rows.append((what, ms(wall), ms(bound) if bound is not None else "", peer_name,
                     ms(peer_wall) if peer_wall is not None else "", shown,
                     goal + ("  " + verdict(met) + rounds_met if met is not None else "")))

    reg_bound = over_rounds(rounds, "register_bound")
    register_within = paired(rounds, lambda r: faster_peer_of(r) / r["register"], lambda v: v >= 200)
    row("check register, %d records, to a .PWP" % RECORDS, real["register"], reg_bound, faster_name + " Assets:Checking",
        faster_peer, ">= 200x faster", register_within[0] >= 200, register_within)
    row("  against the other peer", real["register"], reg_bound, other_name + " Assets:Checking", other_ms)
    row("  whole run: start, register, quit", whole["register"], whole["start"] + reg_bound, faster_name, faster_peer)
    row("  in-process, the report alone", inproc["register"]["wall"], reg_bound, faster_name, faster_peer)
    import_bound = cat_csv_ms + cp_records_ms
    row("CSV import, %d lines, whole process" % RECORDS, imports["csv"], import_bound, "hledger print (rules)",
        hledger_import_ms, ">= 300x faster", hledger_import_ms / imports["csv"] >= 300)
    row("  OFX import, whole process", imports["ofx"], None, "CSV import", imports["csv"], "<= 1.5x the CSV",
        imports["ofx"] <= 1.5 * imports["csv"])
    row("  QIF import, whole process", imports["qif"], None, "CSV import", imports["csv"], "<= 1.5x the CSV",
        imports["qif"] <= 1.5 * imports["csv"])
    sort_within = paired(rounds, lambda r: r["copy"] / r["sort"], lambda v: v >= 0.5)
    row("sort, every record moved, rewrite incl.", real["sort"], copy_safe, "copy+fsync", copy_safe,
        "<= 2x the copy", sort_within[0] >= 0.5, sort_within)
    row("  in-process, the sort alone", inproc["sort"]["wall"], copy_safe, "cp (no fsync)", cp_ms)
    read_bound = over_rounds(rounds, "read_bound")
    search_within = paired(rounds, lambda r: r["cat"] / r["search"], lambda v: v >= 1)
    row("search matching nothing", real["search"], read_bound, "cat >/dev/null", cat_ms,
        "<= the read", search_within[0] >= 1, search_within)
    row("  in-process, the search alone", inproc["search"]["wall"], read_bound, "cat >/dev/null", cat_ms)
    row("start to the first drawn menu", real["start"])
    row("one keystroke in a form, terminal update incl.", inproc["keys"]["wall"] / 28 + inproc["present"]["wall"])

    print()
    print("Pennwise against its peers, medians of one run. pennwise: the real program on a")
    print("pseudo-terminal (key to result) unless \"whole\" or \"in-process\"; imports and peers:")
    print("whole processes (hyperfine). bound: the file work alone on this machine. The")
    print("register, sort and search are judged by the median of the ratios of %d rounds" % len(rounds))
    print("(each round measures both sides in turn; the rounds are below).")
    print_table(("measure", "pennwise", "bound", "peer", "peer", "ratio", "goal"), rows)
    print()
    print("The rounds (load: the 1-minute load average at the round's start; ms)")
    print_table(("round", "load", "register", "ledger", "hledger", "ratio", "sort", "copy+fsync", "search", "cat",
                 "start"),
                [(str(i + 1), "%.1f" % r["load"], ms(r["register"]), ms(r["ledger"]), ms(r["hledger"]),
                  "%.0fx" % (faster_peer_of(r) / r["register"]), ms(r["sort"]), ms(r["copy"]), ms(r["search"]),
                  ms(r["cat"]), ms(r["start"])) for i, r in enumerate(rounds)])
    print()
    print("Peak memory")
    for fmt in ("csv", "ofx", "qif"):
        print("  %s import, whole process (peak RSS):    %.1f MB%s" % (fmt.upper(), imports[fmt + "_rss"],
              "  (goal < 8 MB: %s)" % verdict(imports[fmt + "_rss"] < 8) if fmt == "csv" else ""))
    print("  register report, heap held (in-process): %.0f KB (no memory per record)"
          % inproc["register"]["counters"]["heap_peak_kb"])
    sort_counters = inproc["sort"]["counters"]
    print("  sort, heap held (in-process):            %.0f KB = %.1f bytes per record"
          % (sort_counters["heap_peak_kb"], sort_counters["heap_bytes_per_record"]))
    print("  register run, whole program (peak RSS):  %.1f MB" % rss_register)
    print("  sort run, whole program (peak RSS):      %.1f MB" % rss_sort)
    print()
    load = os.getloadavg()
    print("Load average at the start: %.1f %.1f %.1f, at the end: %.1f %.1f %.1f, on %d processors"
          % (load_at_start + load + (os.cpu_count() or 1,)))


if __name__ == "__main__":
    main()
