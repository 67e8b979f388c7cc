#!/usr/bin/env bash
# Runs every libFuzzer harness of a VORNIK_FUZZ=ON build for SECONDS each, all
# at once, on a corpus seeded from the test vectors and the inputs kept under
# tests/data/fuzz/. A crash or a violated property leaves its input in
# BUILD_DIR/fuzz-artifacts/<harness>/; copy it to tests/data/fuzz/<harness>/
# so that every build replays it from then on.
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail

build_dir=${1:?usage: run-fuzzers.sh BUILD_DIR SECONDS}
seconds=${2:?usage: run-fuzzers.sh BUILD_DIR SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
harnesses=(native_decoder native_round_trip openssl_decoder text_form decrypt_run age_decoder xml_sequence_reader)

corpus="$build_dir/fuzz-corpus"
artifacts="$build_dir/fuzz-artifacts"
logs="$build_dir/fuzz-logs"
mkdir -p "$corpus" "$artifacts" "$logs"
python3 "$root/fuzz/seed-corpus.py" "$corpus"

pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$artifacts/$h"
  # -timeout: an input that takes longer than 10 s is a hang; -rss_limit_mb
  # leaves room for the 1 GiB that a header's cost may ask of a real run.
  "$build_dir/fuzz-bin/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=300000 -print_final_stats=1 -artifact_prefix="$artifacts/$h/" \
    "$corpus/$h" > "$logs/$h.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  if wait "${pids[$i]}"; then
    status=ok
  else
    status=FAILED
    failed=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$h.log" | grep -o '[0-9]*$' || echo '?')
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$logs/$h.log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'cov: [0-9]*' "$logs/$h.log" | tail -1 || true)
  printf '%-20s %-6s %10s runs %8s/s  %s\n' "$h" "$status" "$runs" "$speed" "$cov"
done

if [ "$failed" -ne 0 ]; then
  for h in "${harnesses[@]}"; do
    if grep -qE '^==[0-9]+==ERROR|property violated|SUMMARY: libFuzzer' "$logs/$h.log"; then
      echo "==== $h ($logs/$h.log)"
      grep -B2 -A40 -E '^==[0-9]+==ERROR|property violated|runtime error' "$logs/$h.log" | head -80
    fi
  done
  echo "Inputs that failed are in $artifacts/" >&2
  exit 1
fi
