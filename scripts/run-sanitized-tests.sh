#!/usr/bin/env bash
# Runs the whole test suite of a build made with VORNIK_SANITIZE=ON and fails
# if any instrumented program (a test, or a CRYPT or SHRED it started) wrote
# a sanitizer report, even when the test itself passed: a tool's report may be
# hidden behind an exit status that the test expected anyway.
#   scripts/run-sanitized-tests.sh BUILD_DIR [JOBS]
set -euo pipefail

build_dir=${1:?usage: run-sanitized-tests.sh BUILD_DIR [JOBS]}
jobs=${2:-$(nproc)}
reports="$build_dir/sanitizer-reports"

rm -rf "$reports"
mkdir -p "$reports"

status=0
(cd "$build_dir" && ctest --output-on-failure -j "$jobs") || status=$?

shopt -s nullglob
# LeakSanitizer stops a program's threads with ptrace at its end to look for
# leaks; now and then it cannot read a thread's registers (a thread on its
# way out) and gives up with one line and no finding. Such a report says
# nothing about the program: it is shown, but does not fail the run.
for f in "$reports"/*; do
  if ! grep -v -q -E '^==[0-9]+==Unable to get registers from thread [0-9]+\.$' "$f"; then
    echo "==== LeakSanitizer could not check $f: $(cat "$f")"
    rm -f "$f"
  fi
done
found=("$reports"/*)
if [ ${#found[@]} -gt 0 ]; then
  for f in "${found[@]}"; do
    echo "==== sanitizer report $f"
    cat "$f"
  done
  echo "${#found[@]} sanitizer report(s) in $reports" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  exit "$status"
fi
echo "No sanitizer reports."
