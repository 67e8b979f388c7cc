#!/usr/bin/env bash
# Line and region coverage of tools/crypt/ by a fuzzing corpus: builds the
# harnesses' replay programs with clang's source-based coverage, runs each on
# its corpus and on the kept inputs, and prints llvm-cov's report.
#   scripts/fuzz-coverage.sh CORPUS_DIR BUILD_DIR [JOBS]
set -euo pipefail

corpus=$(realpath "${1:?usage: fuzz-coverage.sh CORPUS_DIR BUILD_DIR [JOBS]}")
build_dir=${2:?usage: fuzz-coverage.sh CORPUS_DIR BUILD_DIR [JOBS]}
jobs=${3:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
harnesses=(native_decoder native_round_trip openssl_decoder text_form decrypt_run age_decoder xml_sequence_reader)

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" > /dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=(--target "replay_$h"); done
cmake --build "$build_dir" -j "$jobs" "${targets[@]}" > /dev/null

profiles="$build_dir/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
objects=()
for h in "${harnesses[@]}"; do
  inputs=("$root/tests/data/fuzz/$h")
  [ -d "$corpus/$h" ] && inputs+=("$corpus/$h")
  LLVM_PROFILE_FILE="$profiles/$h-%p.profraw" "$build_dir/fuzz-bin/replay_$h" "${inputs[@]}" \
    > /dev/null 2>&1
  # llvm-cov takes the first program as it is, every further one after -object.
  [ ${#objects[@]} -gt 0 ] && objects+=(-object)
  objects+=("$build_dir/fuzz-bin/replay_$h")
done
llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/merged.profdata"
llvm-cov report -instr-profile="$profiles/merged.profdata" "${objects[@]}" \
  "$root"/tools/crypt/*.cpp
