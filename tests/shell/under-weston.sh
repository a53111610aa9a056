#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs one test program on Qt's wayland platform under a weston compositor of its own
# (headless: nothing is drawn on a screen), then stops the compositor. The compositor's
# socket and lock live in a runtime folder made for this run alone.
set -euo pipefail

if ! command -v weston >/dev/null; then
    echo "under-weston: weston is not installed" >&2
    exit 1
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=kinfile-test-$$
weston_pid=
cleanup() {
    if [[ -n $weston_pid ]]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" \
    --idle-time=0 --width=1280 --height=1024 >"$runtime/weston.log" 2>&1 &
weston_pid=$!

for _ in $(seq 1 200); do
    [[ -S $runtime/$socket ]] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        echo "under-weston: weston ended:" >&2
        cat "$runtime/weston.log" >&2
        exit 1
    fi
    sleep 0.05
done
if [[ ! -S $runtime/$socket ]]; then
    echo "under-weston: weston opened no socket" >&2
    exit 1
fi

# The headless compositor has no keyboard, and Qt's Wayland text input fails without one: the
# test's keys go to the widgets themselves, with no input method between.
#
# Qt 6.4's Wayland client can hang as the program ends, its display waiting for an event thread
# that waits for the compositor. So the test's output is watched: once QtTest has printed its
# totals, the program has a few seconds to end; if it has not, the compositor is stopped, which
# ends that wait, and the totals say whether the test passed.
out="$runtime/test.out"
env -u DISPLAY QT_IM_MODULE=none XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
    QT_QPA_PLATFORM=wayland "$@" > >(tee "$out") 2>&1 &
test_pid=$!
finished_at=
while kill -0 "$test_pid" 2>/dev/null; do
    if [[ -z $finished_at ]] && grep -q '^Totals: ' "$out" 2>/dev/null; then
        finished_at=$SECONDS
    fi
    if [[ -n $finished_at ]] && ((SECONDS - finished_at >= 5)); then
        echo "under-weston: the program did not end after its totals; stopping the compositor" >&2
        kill "$weston_pid" 2>/dev/null || true
        sleep 2
        kill -9 "$test_pid" 2>/dev/null || true
        wait "$test_pid" 2>/dev/null || true
        failed=$(sed -n 's/^Totals: [0-9]* passed, \([0-9]*\) failed.*/\1/p' "$out" | tail -n 1)
        [[ $failed == 0 ]] && exit 0
        exit 1
    fi
    sleep 0.2
done
status=0
wait "$test_pid" || status=$?
exit $status
