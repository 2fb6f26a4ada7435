#!/usr/bin/env bash
# Discovery benchmark, run by hand (not a test): N simulated gateways answer one
# probe, all at once (burst) and spread over 500 ms (jitter); the search engine and
# a plain receive loop on a socket take the answers in. Prints a Markdown table:
# time from the probe to the last gateway recognised, gateways lost, peak memory.
#
#   bench/discovery.sh [BUILD_DIR] [N...]      default: build/bench, 100 1000 10000
#
# Build first without sanitizers, e.g.
#   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMO_GUI=OFF \
#         -DZELMO_TESTS=OFF && cmake --build build/bench \
#         --target zelmo-discovery-bench zelmo-devsim
# Everything runs inside the network lab (tools/lab/zelmo-lab, root or sudo).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

if [ -z "${ZELMO_LAB_PC:-}" ]; then
    build=$(realpath "${1:-$root/build/bench}")
    shift || true
    exec "$root/tools/lab/zelmo-lab" run -- "$0" --inside "$build" "$@"
fi

[ "${1:-}" = "--inside" ] || { echo "discovery.sh: unexpected arguments" >&2; exit 2; }
build=$2
shift 2
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100 1000 10000)
devsim="$build/tools/devsim/zelmo-devsim"
receiver="$build/bench/zelmo-discovery-bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one receiver against N gateways answering in the given timing mode; prints
# the receiver's line.
measure() {
    local n=$1 timing=$2 who=$3 ready="$work/ready" pid
    rm -f "$ready"
    ip netns exec "$ZELMO_LAB_DEV1" "$devsim" --generate "gateway:$n" $timing \
        --ready-file "$ready" >/dev/null &
    pid=$!
    while [ ! -e "$ready" ]; do
        kill -0 "$pid" 2>/dev/null || { echo "zelmo-devsim ended early" >&2; exit 1; }
        sleep 0.05
    done
    "$receiver" "$who" "$ZELMO_LAB_PC_IF1_ADDR" "$n"
    kill "$pid"
    wait "$pid" || true
}

echo "| N | answers | receiver | found | lost | probe to last (ms) | peak memory (KiB) |"
echo "|---:|---|---|---:|---:|---:|---:|"
for n in "${counts[@]}"; do
    for timing in "--burst" "--jitter-ms 500"; do
        label=$([ "$timing" = "--burst" ] && echo burst || echo "over 500 ms")
        for who in engine plain plain-4m; do
            read -r _ expected found lost ms kib < <(measure "$n" "$timing" "$who")
            echo "| $expected | $label | $who | $found | $lost | $ms | $kib |"
        done
    done
done
