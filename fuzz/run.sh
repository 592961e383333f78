#!/usr/bin/env bash
# Runs every fuzz target for a while: run.sh FUZZ_BUILD SECONDS [PARALLEL] [TARGET...]
# Each target grows its own corpus in FUZZ_BUILD/corpus/<target>, starting from the seeds and the
# inputs that once crashed (tests/data/fuzz-regressions/<target>). A crash leaves its input in
# FUZZ_BUILD/artifacts and makes the run fail once every target has had its turn.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
parallel=${3:-1}
shift $(( $# < 3 ? $# : 3 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" _fuzz.cpp)"); done
fi

mkdir -p "$build/logs" "$build/artifacts"
# The scratch files of the targets (prefs, catalogue, templates) stay in memory where they can.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan-suppressions.txt:print_suppressions=0}
# Reports name functions and lines; any version of the symbolizer reads what clang 16 writes.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ]; then
  for s in /usr/lib/llvm-16/bin/llvm-symbolizer /usr/bin/llvm-symbolizer; do
    if [ -x "$s" ]; then export ASAN_SYMBOLIZER_PATH=$s; break; fi
  done
fi

run_one() {
  local t=$1
  local dict=()
  case "$t" in template|catalog|category|prefs) dict=(-dict=fuzz/json.dict) ;; esac
  mkdir -p "$build/corpus/$t"
  local dirs=("$build/corpus/$t" "$build/seeds/$t")
  [ -d "tests/data/fuzz-regressions/$t" ] && dirs+=("tests/data/fuzz-regressions/$t")
  "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
    "${dict[@]}" -artifact_prefix="$build/artifacts/$t-" "${dirs[@]}" > "$build/logs/$t.log" 2>&1
}

failed=()
pids=()
names=()
wait_for_one() {
  local pid=${pids[0]} t=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if ! wait "$pid"; then failed+=("$t"); fi
  local runs units
  runs=$(grep -o 'number_of_executed_units: [0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || echo '?')
  units=$(grep -o 'new_units_added: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || echo '?')
  local corpus
  corpus=$(find "$build/corpus/$t" -type f | wc -l)
  printf 'fuzz %-9s %10s runs in %ss, %s new inputs, corpus %s\n' "$t" "${runs:-?}" "$seconds" "${units:-?}" "$corpus"
}

for t in "${targets[@]}"; do
  [ -x "$build/fuzz/${t}_fuzz" ] || { echo "fuzz: no target $build/fuzz/${t}_fuzz" >&2; failed+=("$t"); continue; }
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  while [ ${#pids[@]} -ge "$parallel" ]; do wait_for_one; done
done
while [ ${#pids[@]} -gt 0 ]; do wait_for_one; done

if [ ${#failed[@]} -gt 0 ]; then
  for t in "${failed[@]}"; do
    echo "=== fuzz $t failed; the end of $build/logs/$t.log:"
    tail -n 40 "$build/logs/$t.log" 2>/dev/null
  done
  echo "fuzz: crashes in ${failed[*]}; their inputs are in $build/artifacts" >&2
  exit 1
fi
