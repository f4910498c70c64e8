# The timings the bench/compare*.sh scripts share; sourced, after the script
# has set $python (Debian's /usr/bin/python3 unless it says otherwise).

# Runs the commands (separated by a lone ";") one after another; prints
# "cpu wall" in seconds (CPU: user + system of the children and their
# threads, from their resource usage, to the microsecond).
measure() {
  "${python:-/usr/bin/python3}" - "$@" <<'PY'
import resource, subprocess, sys, time
commands, current = [], []
for word in sys.argv[1:]:
    if word == ";":
        commands.append(current)
        current = []
    else:
        current.append(word)
commands.append(current)
before = resource.getrusage(resource.RUSAGE_CHILDREN)
start = time.perf_counter()
for command in commands:
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
wall = time.perf_counter() - start
after = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
print(f"{cpu:.4f} {wall:.4f}")
PY
}

# The median of the numbers read, separated by spaces or new lines.
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A / B in printf's FORMAT (default "%.2fx"). A B that is not above zero (a
# run too quick for the clock, or a figure missing) gives no ratio: "-" in
# its place and the reason on standard error, and the table goes on.
ratio() {
  awk -v a="$1" -v b="$2" -v format="${3:-%.2fx}" 'BEGIN {
    if (b + 0 > 0) { printf format, a / b; exit 0 }
    printf "-"
    printf "ratio: no ratio of %s to %s: the second figure is not above zero\n", a, (b == "" ? "nothing" : b) > "/dev/stderr"
  }'
}
