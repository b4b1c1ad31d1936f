#!/bin/bash
# A build without the GUI: zem-batch links no Qt and its help leaves out the
# graph commands. Builds only zem-batch in a folder of its own.
# usage: nogui_test.sh SOURCE_DIR
set -u
# It builds the core once more (about a minute on six cores): CI runs it,
# a developer with ZEM_NOGUI_TEST=1; otherwise it is reported skipped.
if [ -z "${CI:-}" ] && [ -z "${ZEM_NOGUI_TEST:-}" ]; then
    echo "skipped: set ZEM_NOGUI_TEST=1 (CI sets CI)"
    exit 77
fi
src=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/zem_nogui.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cmake -S "$src" -B "$dir" -G Ninja -DZEM_GUI=OFF -DZEM_BENCH=OFF -DZEM_FUZZ_SMOKE=OFF > "$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log"; exit 1; }
cmake --build "$dir" -j 3 --target zem-batch zem_batch_docs > "$dir/build.log" 2>&1 || { tail -30 "$dir/build.log"; exit 1; }
exe=$dir/src/batch/zem-batch
if ldd "$exe" | grep -i 'libQt'; then
    echo "FAIL: zem-batch links Qt without the GUI"
    exit 1
fi
help=$("$exe" --help) || exit 1
if echo "$help" | grep -E '^  graph[12]'; then
    echo "FAIL: the help lists graph commands"
    exit 1
fi
echo "$help" | grep -q '^  list' || { echo "FAIL: the help lacks list"; exit 1; }
grep -q 'graph' "$dir/src/batch/zem-batch.1" && { echo "FAIL: the manual page names graph commands"; exit 1; }
(cd "$dir" && "$exe" graph1 x.aa1 -o x.png > graph1.log 2>&1)
[ $? -eq 2 ] || { echo "FAIL: graph1 is not a usage error"; exit 1; }
echo "no-GUI build test passed"
