#!/usr/bin/env bash
# Prints the two frames of the client's pair of windows (title bar and body,
# in device pixels as the X server has them) after each of a player's moves,
# under a window manager at a scale: a move of each window by the window
# manager, the client's drag, its minimise and a restore, its maximise and
# restore. The rows are the window-manager test's own.
#   pair-frames.sh WINDOW_MANAGER SCALE [CLIENT_BINARY]
# SCALE: 1, or as ORBELA_CLIENT_SCALE takes it ("2", "1.5", "screen=2").
# CLIENT_BINARY: another build of the client to run (the tree's own when unset).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
manager=$1
scale=$2
build="$root/build"
binary=${3:-$build/Orbela/Orbela}
test_program=$build/client/tests/gui/TestClientUnderWindowManager/app/TestClientUnderWindowManager
env_scale=()
[ "$scale" = 1 ] || env_scale=(ORBELA_CLIENT_SCALE="$scale")
env QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software ORBELA_CLIENT_BINARY="$binary" \
    ORBELA_STORESERVER="$build/bin/storeserver" ORBELA_WINDOW_MANAGER="$manager" "${env_scale[@]}" \
    "$test_program" \
    "raisesMovesAndLowers:a move of the title bar" "raisesMovesAndLowers:a move of the body" \
    "raisesMovesAndLowers:a drag of the title bar" \
    "minimisesAndMaximises:the client's own minimise, then a restore from outside" \
    "minimisesAndMaximises:the client's maximise and restore" 2>&1 |
  sed -n -e 's/^QINFO  : TestClientUnderWindowManager::[a-zA-Z]*(\(.*\)) frames: /\1 | /p' \
         -e 's/^\(FAIL!\|PASS\) *: TestClientUnderWindowManager::[a-zA-Z]*(\(.*\))\(.*\)$/\2 | \1/p' |
  sed -e "s/^/$manager $scale | /"
