#!/bin/sh
# Builds and runs the libFuzzer targets under ASan and UBSan.
#   run.sh build TREE [CLANGXX]         configure TREE with clang, build every fuzz target
#                                       and write the seeds of the data-file targets
#   run.sh run TREE LIMIT [TARGET...]   run each target (all when none is named);
#                                       LIMIT is seconds, or runs=N for N executions
# New inputs go to TREE/corpus/<target>, crashes to TREE/artifacts/; the seed
# corpora fuzz/corpus/<target> and TREE/seeds/<target> (written by make_seeds
# from files the writer produces) are read, never written. Exits non-zero on a finding.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
mode=$1
tree=$2

case "$mode" in
build)
    cxx=${3:-clang++}
    mkdir -p "$tree"
    cmake -S "$src" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER="$cxx" -DZEM_FUZZ=ON -DZEM_GUI=OFF -DZEM_BENCH=OFF \
        -DZEM_FUZZ_SMOKE=OFF >"$tree/configure.log" || { cat "$tree/configure.log"; exit 1; }
    if ! cmake --build "$tree" --target zem_fuzzers -j "${JOBS:-$(nproc)}"; then
        echo "run.sh: the fuzz targets are built with clang ($cxx); code that only g++ accepts" >&2
        echo "        fails here (e.g. a lambda capturing a structured binding)" >&2
        exit 1
    fi
    # Seeds from files the writer produces, made anew so that they follow it.
    rm -rf "$tree/seeds"
    "$tree/fuzz/make_seeds" "$tree/seeds"
    ;;
run)
    limit=$3
    shift 3
    case "$limit" in
    runs=*) stop="-runs=${limit#runs=}" ;;
    *) stop="-max_total_time=$limit" ;;
    esac
    if [ $# -eq 0 ]; then
        for f in "$tree"/fuzz/fuzz_*; do
            [ -x "$f" ] && set -- "$@" "$(basename "$f")"
        done
    fi
    mkdir -p "$tree/artifacts"
    status=0
    for t in "$@"; do
        mkdir -p "$tree/corpus/$t"
        seeds=""
        [ -d "$here/corpus/$t" ] && seeds="$here/corpus/$t"
        [ -d "$tree/seeds/$t" ] && seeds="$seeds $tree/seeds/$t"
        dict=""
        [ -f "$here/$t.dict" ] && dict="-dict=$here/$t.dict"
        # Whole files are tried well beyond the longest seed.
        maxlen=""
        [ "$t" = fuzz_datafile_reader ] && maxlen="-max_len=${FUZZ_MAX_LEN:-400000}"
        echo "== $t ($limit)"
        log="$tree/logs/$t.log"
        mkdir -p "$tree/logs"
        rc=0
        # shellcheck disable=SC2086
        "$tree/fuzz/$t" $stop $dict $maxlen -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
            -print_final_stats=1 -artifact_prefix="$tree/artifacts/$t-" \
            "$tree/corpus/$t" $seeds >"$log" 2>&1 || rc=$?
        if [ $rc -ne 0 ]; then
            tail -n 60 "$log"
            echo "$t: finding (exit $rc), log in $log" >&2
            status=1
        else
            grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$log" || true
        fi
    done
    exit $status
    ;;
*)
    echo "usage: run.sh build TREE [CLANGXX] | run.sh run TREE LIMIT [TARGET...]" >&2
    exit 2
    ;;
esac
