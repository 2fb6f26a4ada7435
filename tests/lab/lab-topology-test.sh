#!/usr/bin/env bash
# Proves the lab's topology from inside its pc namespace: the pc's addresses, which
# device namespaces a broadcast from each pc address reaches, and that every device
# can answer the pc by unicast and by broadcast.
#
# Usage (through the lab): lab-topology-test.sh PATH_TO_LabDatagram
set -u
. "$(dirname "$0")/lab-testlib.sh"
require_lab
tool=$1

addresses=$(ip -4 -o addr show | awk '{print $2, $4}')
expect_line "$addresses" "$ZELMO_LAB_PC_IF1 $ZELMO_LAB_PC_IF1_ADDR/24" "pc addresses"
expect_line "$addresses" "$ZELMO_LAB_PC_IF1 $ZELMO_LAB_PC_IF1_ADDR2/24" "pc addresses"
expect_line "$addresses" "$ZELMO_LAB_PC_IF2 $ZELMO_LAB_PC_IF2_ADDR/24" "pc addresses"

# Starts "LabDatagram listen" in namespace NS (empty: here) and waits for its
# "ready"; its output is then read from the descriptor stored in LISTENER_FD.
start_listener() {
    local ns=$1 line
    shift
    if [ -n "$ns" ]; then
        exec {LISTENER_FD}< <(ip netns exec "$ns" "$tool" listen "$@")
    else
        exec {LISTENER_FD}< <("$tool" listen "$@")
    fi
    read -r -u "$LISTENER_FD" line
    expect_eq "$line" ready "listener in ${ns:-pc}"
}

send() {
    local ns=$1
    shift
    if [ -n "$ns" ]; then
        ip netns exec "$ns" "$tool" send "$@" || fail "send $* from $ns"
    else
        "$tool" send "$@" || fail "send $* from pc"
    fi
}

# Broadcasts from the pc: each listener stops at the end marker of every network
# it is on, sent after the test datagrams on the same path.
start_listener "$ZELMO_LAB_DEV1" 1030 END1
dev1_fd=$LISTENER_FD
start_listener "$ZELMO_LAB_DEV2" 1030 END2
dev2_fd=$LISTENER_FD
start_listener "$ZELMO_LAB_DUAL" 1030 END1 END2
dual_fd=$LISTENER_FD

send "" "$ZELMO_LAB_PC_IF1_ADDR" 255.255.255.255 1030 FROM-IF1
send "" "$ZELMO_LAB_PC_IF1_ADDR2" 255.255.255.255 1030 FROM-IF1B
send "" "$ZELMO_LAB_PC_IF2_ADDR" 255.255.255.255 1030 FROM-IF2
send "" "$ZELMO_LAB_PC_IF1_ADDR" 255.255.255.255 1030 END1
send "" "$ZELMO_LAB_PC_IF2_ADDR" 255.255.255.255 1030 END2

dev1=$(cat <&"$dev1_fd")
dev2=$(cat <&"$dev2_fd")
dual=$(cat <&"$dual_fd")

if1="$ZELMO_LAB_PC_IF1_ADDR FROM-IF1"
if1b="$ZELMO_LAB_PC_IF1_ADDR2 FROM-IF1B"
if2="$ZELMO_LAB_PC_IF2_ADDR FROM-IF2"
expect_line "$dev1" "$if1" "dev1"
expect_line "$dev1" "$if1b" "dev1"
expect_no_line "$dev1" "$if2" "dev1"
expect_line "$dev2" "$if2" "dev2"
expect_no_line "$dev2" "$if1" "dev2"
expect_no_line "$dev2" "$if1b" "dev2"
expect_line "$dual" "$if1" "dual"
expect_line "$dual" "$if1b" "dual"
expect_line "$dual" "$if2" "dual"

# Answers from the devices: unicast to a pc address and broadcast on their network.
start_listener "" 1031 U-DEV1 B-DEV1 U-DEV2 B-DEV2 U-DUAL B-DUAL1 B-DUAL2
pc_fd=$LISTENER_FD
send "$ZELMO_LAB_DEV1" "$ZELMO_LAB_DEV1_ADDR" "$ZELMO_LAB_PC_IF1_ADDR" 1031 U-DEV1
send "$ZELMO_LAB_DEV1" "$ZELMO_LAB_DEV1_ADDR2" 255.255.255.255 1031 B-DEV1
send "$ZELMO_LAB_DEV2" "$ZELMO_LAB_DEV2_ADDR" "$ZELMO_LAB_PC_IF2_ADDR" 1031 U-DEV2
send "$ZELMO_LAB_DEV2" "$ZELMO_LAB_DEV2_ADDR" 255.255.255.255 1031 B-DEV2
send "$ZELMO_LAB_DUAL" "$ZELMO_LAB_DUAL_IF1_ADDR" "$ZELMO_LAB_PC_IF1_ADDR2" 1031 U-DUAL
send "$ZELMO_LAB_DUAL" "$ZELMO_LAB_DUAL_IF1_ADDR" 255.255.255.255 1031 B-DUAL1
send "$ZELMO_LAB_DUAL" "$ZELMO_LAB_DUAL_IF2_ADDR" 255.255.255.255 1031 B-DUAL2
pc=$(cat <&"$pc_fd")
expect_line "$pc" "$ZELMO_LAB_DEV1_ADDR U-DEV1" "pc"
expect_line "$pc" "$ZELMO_LAB_DEV1_ADDR2 B-DEV1" "pc"
expect_line "$pc" "$ZELMO_LAB_DEV2_ADDR U-DEV2" "pc"
expect_line "$pc" "$ZELMO_LAB_DEV2_ADDR B-DEV2" "pc"
expect_line "$pc" "$ZELMO_LAB_DUAL_IF1_ADDR U-DUAL" "pc"
expect_line "$pc" "$ZELMO_LAB_DUAL_IF1_ADDR B-DUAL1" "pc"
expect_line "$pc" "$ZELMO_LAB_DUAL_IF2_ADDR B-DUAL2" "pc"

finish
