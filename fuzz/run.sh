#!/bin/sh
# Runs every fuzz target for the given seconds: run.sh <build folder> <seconds>.
# Corpora grow in <build>/fuzz/corpus/<target>, findings land in
# <build>/fuzz/artifacts/; the last lines of each log give executions and coverage.
set -e
BUILD=$1
SECONDS_EACH=${2:-60}
FUZZ=$BUILD/fuzz
SRC=$(dirname "$0")
"$FUZZ/vlk_fuzz_seeds" "$FUZZ/seeds"
mkdir -p "$FUZZ/artifacts" "$FUZZ/logs"
for t in chunks gs wordlist translation versenotes strongnotes txtdata ini xml text; do
    mkdir -p "$FUZZ/corpus/$t" "$SRC/regressions/$t"
    echo "== $t ($SECONDS_EACH s)"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$FUZZ/fuzz_$t" -max_total_time="$SECONDS_EACH" -rss_limit_mb=4096 -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$FUZZ/artifacts/$t-" \
        "$FUZZ/corpus/$t" "$FUZZ/seeds/$t" "$SRC/regressions/$t" > "$FUZZ/logs/$t.log" 2>&1 || {
        tail -40 "$FUZZ/logs/$t.log"; echo "fuzz_$t failed (log: $FUZZ/logs/$t.log)"; exit 1; }
    grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|cov:" "$FUZZ/logs/$t.log" | tail -2
done
