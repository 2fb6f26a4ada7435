#!/usr/bin/env bash
# Proves the lab script's promises by running it again from inside a lab: the
# command runs in the pc namespace and its exit code comes back, nothing of the
# lab is left afterwards (also after a failure, a signal or a killed run), and
# without root the command is not run at all and the result is "skipped" (77).
#
# Usage (through the lab): lab-lifecycle-test.sh PATH_TO_zelmo-lab
set -u
. "$(dirname "$0")/lab-testlib.sh"
require_lab
lab=$1
work="${ZELMO_TEST_TMP:-/tmp}/lifecycle.$$"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

leftovers() {
    local prefix=$1
    ls /run/netns 2>/dev/null | grep -F -- "$prefix-" || true
}

# Waits until the nested run has written its prefix (bounded: 20 s).
wait_for_file() {
    local file=$1 tries
    for ((tries = 0; tries < 400; tries++)); do
        [ -s "$file" ] && return 0
        sleep 0.05
    done
    return 1
}

# A process is gone when it no longer exists or is only waiting to be reaped.
process_gone() {
    local pid=$1 state
    state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) || return 0
    [ "$state" = Z ]
}

# Exit codes come back unchanged; every run leaves nothing behind, even a process
# it started in a device namespace and did not stop.
for code in 0 1 5 77 143; do
    rm -f "$work/prefix" "$work/where" "$work/pid"
    "$lab" run -- sh -c '
        echo "$ZELMO_LAB_PREFIX" > "$1/prefix"
        ip netns identify $$ > "$1/where"
        [ "$(ip netns identify $$)" = "$ZELMO_LAB_PC" ] && echo ok >> "$1/where"
        ip netns exec "$ZELMO_LAB_DEV1" sleep 600 &
        echo $! > "$1/pid"
        exit "$2"' sh "$work" "$code"
    status=$?
    expect_eq "$status" "$code" "exit code of the command"
    prefix=$(cat "$work/prefix" 2>/dev/null)
    [ -n "$prefix" ] || fail "exit $code: command did not run"
    expect_eq "$(tail -n 1 "$work/where" 2>/dev/null)" ok "exit $code: command runs in the pc namespace"
    expect_eq "$(leftovers "$prefix")" "" "exit $code: namespaces left behind"
    pid=$(cat "$work/pid" 2>/dev/null)
    process_gone "$pid" || fail "exit $code: process $pid left running in dev1"
done

# A signal to the lab stops the command and still tears down.
rm -f "$work/prefix"
"$lab" run -- sh -c 'echo "$ZELMO_LAB_PREFIX" > "$1/prefix"; exec sleep 600' sh "$work" &
lab_pid=$!
if wait_for_file "$work/prefix"; then
    kill -TERM "$lab_pid"
    { wait "$lab_pid"; } 2>/dev/null
    expect_eq "$?" 143 "exit code after SIGTERM"
    expect_eq "$(leftovers "$(cat "$work/prefix")")" "" "namespaces left after SIGTERM"
else
    fail "signalled run: command never started"
    kill -KILL "$lab_pid"
fi

# A run killed outright cannot tear down; the next run removes what it left.
rm -f "$work/prefix"
"$lab" run -- sh -c 'echo "$ZELMO_LAB_PREFIX" > "$1/prefix"; exec sleep 600' sh "$work" &
lab_pid=$!
if wait_for_file "$work/prefix"; then
    kill -KILL "$lab_pid"
    { wait "$lab_pid"; } 2>/dev/null
    killed=$(cat "$work/prefix")
    [ -n "$(leftovers "$killed")" ] || fail "killed run: expected its namespaces to remain"
    "$lab" run -- true
    expect_eq "$?" 0 "run after a killed run"
    expect_eq "$(leftovers "$killed")" "" "namespaces of the killed run after the next run"
else
    fail "killed run: command never started"
    kill -KILL "$lab_pid"
fi

# Without root nothing runs and the result is "skipped", with a one-line reason.
chmod 777 "$work"
setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$lab" run -- touch "$work/ran" 2>"$work/reason"
expect_eq "$?" 77 "exit code without root"
[ -e "$work/ran" ] && fail "the command ran without root"
expect_eq "$(wc -l <"$work/reason")" 1 "lines of the skip reason"
grep -q "skipped" "$work/reason" || fail "skip reason: $(cat "$work/reason")"

# Wrong usage runs nothing.
for usage in "run touch $work/ran" "run --" "nonsense"; do
    # shellcheck disable=SC2086
    "$lab" $usage 2>/dev/null
    expect_eq "$?" 2 "exit code of: zelmo-lab $usage"
done
[ -e "$work/ran" ] && fail "a command ran despite wrong usage"

finish
