# Shared by the scripts/bench* scripts (sourced, not run).
#
# Every bench builds the Release tree in $build (LOTTERY_BENCH_BUILD, default
# build-release), runs each command LOTTERY_BENCH_RUNS times and prints
# medians. Where a bench talks to a loopback server, it measures once for each
# hold in LOTTERY_BENCH_HOLDS (milliseconds each answer is held, default
# "0 20"): bare loopback, where process start and library loading are most
# of a run, and answers held 20 ms, as a real website holds them.
#
# A bench keeps its draws in an archive of its own under $work, never in the
# user's.

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${LOTTERY_BENCH_BUILD:-build-release}
holds=${LOTTERY_BENCH_HOLDS:-0 20}
work=$(mktemp -d)
lottery=$PWD/$build/lottery
bench_pids=()

bench_cleanup() {
  local p
  for p in "${bench_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap bench_cleanup EXIT

# Configures the Release build (with the test programs, for the loopback
# services) and builds the targets named.
bench_build() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLOTTERY_TESTS=ON -DLOTTERY_BENCH=ON >/dev/null
  cmake --build "$build" -j"${LOTTERY_BENCH_JOBS:-8}" --target "$@" >/dev/null
}

# Starts the sample site holding every answer "$1" ms, with any further
# flags (once a hold: a second call finds the first site); sets $site to its
# base URL. The site serves until the script ends.
# With --echo, the request targets it serves are appended to $work/requests-$1.
start_site() {
  local hold=$1
  shift
  if [[ -s $work/site-base-$hold ]]; then
    read -r site <"$work/site-base-$hold"
    return
  fi
  mkfifo "$work/site-in-$hold"
  "$build/lottery-sample-site" --plain --delay-ms "$hold" "$@" <"$work/site-in-$hold" \
    >"$work/site-base-$hold" 2>>"$work/requests-$hold" &
  bench_pids+=("$!")
  exec {site_fd}>"$work/site-in-$hold"  # the site serves until this closes
  local i
  for ((i = 0; i < 500; ++i)); do [[ -s $work/site-base-$hold ]] && break; sleep 0.01; done
  read -r site <"$work/site-base-$hold"
}

# Median of column "$1" of stdin (seconds), in milliseconds.
median() {
  awk -v c="$1" '{ print $c }' | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.2f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) * 1000 }'
}

# Runs the commands "$1" and "$2" (strings for eval) $runs times each,
# interleaved, so drift of the machine hits both sides alike; prints both
# medians and their ratio under the caption "$3". "$4", when given, runs
# untimed before each run of "$1".
versus() {
  : >"$work/times"
  local i t0 t1 t2
  for ((i = 0; i < runs; ++i)); do
    if [[ -n ${4:-} ]]; then eval "$4"; fi
    t0=$EPOCHREALTIME; eval "$1" >/dev/null 2>&1; t1=$EPOCHREALTIME
    eval "$2" >/dev/null 2>&1; t2=$EPOCHREALTIME
    echo "$t0 $t1 $t2" >>"$work/times"
  done
  awk '{ print $2 - $1, $3 - $2 }' "$work/times" >"$work/spans"
  local a b
  a=$(median 1 <"$work/spans")
  b=$(median 2 <"$work/spans")
  awk -v a="$a" -v b="$b" -v what="$3" 'BEGIN { printf "  %-46s %9.2f ms %9.2f ms %6.2fx\n", what, a, b, a / b }'
}

# Runs the command "$1" (a string for eval) $runs times; prints its median
# under the caption "$2". "$3", when given, runs untimed before each run.
alone() {
  : >"$work/times"
  local i t0 t1
  for ((i = 0; i < runs; ++i)); do
    if [[ -n ${3:-} ]]; then eval "$3"; fi
    t0=$EPOCHREALTIME; eval "$1" >/dev/null 2>&1; t1=$EPOCHREALTIME
    echo "$t0 $t1" >>"$work/times"
  done
  awk '{ print $2 - $1 }' "$work/times" | median 1 | awk -v what="$2" '{ printf "  %-46s %9.2f ms\n", what, $1 }'
}

# The machine the figures were taken on: its commit, cores and load.
bench_machine() {
  echo "commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)$(git diff --quiet 2>/dev/null || echo ' (with changes)'),"\
    "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"
}
