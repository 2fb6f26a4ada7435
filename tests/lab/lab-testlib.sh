# Checks for the lab's shell tests. A failed check prints what it expected and the
# test goes on; finish exits 1 when any check failed.

failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

expect_eq() {
    local actual=$1 expected=$2 what=$3
    [ "$actual" = "$expected" ] || fail "$what: expected '$expected', got '$actual'"
}

# LINES must hold LINE as one whole line.
expect_line() {
    local lines=$1 line=$2 what=$3
    grep -qxF -- "$line" <<<"$lines" || fail "$what: no line '$line' in:"$'\n'"$lines"
}

expect_no_line() {
    local lines=$1 line=$2 what=$3
    if grep -qxF -- "$line" <<<"$lines"; then
        fail "$what: unexpected line '$line' in:"$'\n'"$lines"
    fi
}

# Every test here must run inside a lab; outside one it would broadcast on the
# machine's own network.
require_lab() {
    if [ -z "${ZELMO_LAB_PC:-}" ] || [ "$(ip netns identify $$ 2>/dev/null)" != "$ZELMO_LAB_PC" ]; then
        echo "not inside a lab's pc namespace; run through tools/lab/zelmo-lab run" >&2
        exit 1
    fi
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    exit 0
}
