#!/usr/bin/env bash
# Prints the encoding check's false alarms, catches and detection rates, in
# two parts, and the time the check takes.
#
# Generated text: false alarms over code page 932 text (the prose file, its
# lines, every code page 932 character, generated kinds) and catches over
# the same text in UTF-8 and EUC-JP, detection rates over UTF-8 text of
# other languages and over UTF-16 lines without a mark. Builds the prose
# file when missing (bench/make-prose.sh).
#
# Real text: the corpus of bench/make-real-corpus.sh, built when missing and
# kept in bench/data/real/ (Japanese documentation from Debian packages in
# code page 932, EUC-JP, UTF-8, ISO-2022-JP and UTF-16 with and without a
# mark, and in code page 932 with one NUL at the end of a line (LF NUL) or
# inside its line end (CR NUL LF); the installed translations of sixteen
# languages in UTF-8, UTF-16, Latin-1 and KOI8-R; man pages of other
# languages; the ELF files of /usr/bin), cut into lines, paragraphs,
# messages and larger pieces: per kind the share named right, the share
# opened without a word and the false alarms per million on code page 932
# (encoding_real_bench.cpp).
# With BASE=<commit> the check of that commit is built too (its
# platform/text with this bench program, in $BUILD/base-<commit>) and its
# column printed beside, on the same pieces; a row this tree names right
# less often than BASE is marked '<' (more often: '>'), and its "lost"
# column counts the pieces BASE named right and this tree does not.
#
#   bash bench/bench-encoding.sh [SHOW]             both parts
#   bash bench/bench-encoding.sh generated [SHOW]   generated text only
#   bash bench/bench-encoding.sh real [SHOW]        real text only
#   BASE=60553ff bash bench/bench-encoding.sh real  real text, with 60553ff's column
#
# SHOW (the argument or the variable): print that many alarms of each
# generated kind, and that many pieces of each real kind named wrongly
# (those BASE named right first).
# SAMPLE: at most this many pieces of a real kind (default 20000; ten times
# as many for code page 932 kinds), a fixed-seed sample. JOBS: threads for
# the real part (default 4). BUILD_DIR: the engine-only build (default
# build-bench-engine).
set -euo pipefail
cd "$(dirname "$0")/.."

PART=all
case "${1:-}" in
  generated | real) PART=$1; shift ;;
esac
SHOW=${1:-${SHOW:-0}}
case "$SHOW" in '' | *[!0-9]*) echo "bench-encoding: SHOW must be a number" >&2; exit 2 ;; esac

BUILD=${BUILD_DIR:-build-bench-engine}
PROSE=bench/data/prose.txt
REAL=bench/data/real

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
build() {
  if ! { cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DSORVELAN_ENGINE_ONLY=ON &&
         cmake --build "$BUILD" --target "$@" -j4; } >"$tmp/build.log" 2>&1; then
    cat "$tmp/build.log" >&2
    exit 1
  fi
}

if [ "$PART" != real ]; then
  if [ ! -s "$PROSE" ]; then
    bash bench/make-prose.sh
  fi
  build encoding_check_bench
  if [ "$SHOW" -gt 0 ]; then
    "$BUILD/bench/encoding_check_bench" "$PROSE" "$SHOW"
  else
    "$BUILD/bench/encoding_check_bench" "$PROSE"
  fi
fi
[ "$PART" = generated ] && exit 0

bash bench/make-real-corpus.sh
build encoding_real_bench
args=("$REAL" --sample "${SAMPLE:-20000}" --jobs "${JOBS:-4}" --show "$SHOW")
if [ -n "${BASE:-}" ]; then
  base=$(git rev-parse --verify --quiet "$BASE^{commit}") || { echo "bench-encoding: no commit $BASE" >&2; exit 2; }
  # The base's text services (its encoding check) with this bench program;
  # built again when the program changed.
  dir=$BUILD/base-$base
  if [ ! -x "$dir/encoding_real_bench" ] || [ bench/encoding_real_bench.cpp -nt "$dir/encoding_real_bench" ]; then
    rm -rf "$dir"
    mkdir -p "$dir/src"
    git archive "$base" platform/text | tar -x -C "$dir/src"
    if ! c++ -std=c++20 -O3 -DNDEBUG -I"$dir/src" -I. -o "$dir/encoding_real_bench.part" \
         bench/encoding_real_bench.cpp "$dir"/src/platform/text/*.cpp -luchardet -pthread 2>"$tmp/base.log"; then
      cat "$tmp/base.log" >&2
      exit 1
    fi
    mv "$dir/encoding_real_bench.part" "$dir/encoding_real_bench"
  fi
  "$dir/encoding_real_bench" "${args[@]}" --verdicts "$tmp/base.verdicts"
  args+=(--base "$tmp/base.verdicts" --base-name "$BASE")
fi
"$BUILD/bench/encoding_real_bench" "${args[@]}"
