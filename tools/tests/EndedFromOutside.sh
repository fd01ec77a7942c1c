# Tests ended from outside leave nothing of their prefixes running: not the
# Wine server, not Wine's services, not a program that a Windows program
# started, not the store stand-in. A wizard test that CTest ends at its
# time-out (each process of its tree stopped and killed, no trap run), and a
# CTest run of the Windows tests that is killed itself (their shared prefix).
: "${ORBELA_WIZARD_TEST:?}" "${ORBELA_WINE_TEST:?}" "${CTEST_COMMAND:?}"
inner=$WORK/inner
inner_prefix=$inner/work/prefix
shared=$WORK/shared
shared_prefix=$shared/prefix
mkdir -p "$inner/tests"
cat >"$inner/Overruns.sh" <<'SCRIPT'
wstart probe "$WIN_BIN/HelperProbe.exe" stay
driver wait "Orbela helper probe" 30000 >/dev/null || fail "no probe window"
expect "$(driver run "\"$(winpath "$WIN_BIN/HelperProbe.exe")\" box started 3 cancel keep")" started \
  "a program started by a program"
driver wait "Orbela提示弹窗" 30000 >/dev/null || fail "no box of the program started by a program"
touch "$READY_FILE"
echo "the test waits to be ended"
sleep 600
SCRIPT
cat >"$inner/tests/CTestTestfile.cmake" <<CTEST
add_test(overruns "$ORBELA_WIZARD_TEST" "$inner/Overruns.sh")
set_tests_properties(overruns PROPERTIES TIMEOUT 600 TIMEOUT_AFTER_MATCH "1;waits to be ended"
  ENVIRONMENT "READY_FILE=$inner/ready;WIN_BIN=$WIN_BIN;WORK=$inner/work;ORBELA_STORESERVER=$ORBELA_STORESERVER;ORBELA_CACHE=$ORBELA_CACHE")
CTEST

# Own processes whose environment names the prefix, "pid command" a line.
prefix_processes() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}; pid=${pid%/environ}
    [ "$pid" != "$BASHPID" ] || continue
    if grep -qzxF "WINEPREFIX=$1" "$environ" 2>/dev/null; then
      printf '%s %s\n' "$pid" "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    fi
  done
}
# Whatever the rows find, nothing of their tests outlives them.
end_inner() {
  local prefix
  [ -z "${ctest_pid:-}" ] || kill "$ctest_pid" 2>/dev/null
  [ -z "${shared_ctest:-}" ] || kill -KILL "$shared_ctest" 2>/dev/null
  for prefix in "$inner_prefix" "$shared_prefix"; do
    prefix_processes "$prefix" | while read -r pid _; do kill -KILL "$pid" 2>/dev/null; done
    [ ! -d "$prefix" ] || WINEPREFIX=$prefix wineserver -k 2>/dev/null
  done
  return 0
}
trap 'end_status=$?; set +e; end_inner; (exit "$end_status"); cleanup' EXIT

"$CTEST_COMMAND" --test-dir "$inner/tests" --output-on-failure >"$inner/ctest.out" 2>&1 &
ctest_pid=$!
wait_for 150 test -e "$inner/ready" || fail "the inner test did not get ready: $(tail -n 20 "$inner/ctest.out")"
# CTest reports once the test's output is closed: a program left running that
# holds it keeps CTest waiting.
wait_exit "$ctest_pid" 60 ||
  fail "CTest did not come back after it ended the test; running: $(prefix_processes "$inner_prefix" | tr '\n' ';')"
grep -q 'overruns .*Timeout' "$inner/ctest.out" ||
  fail "the inner test did not run into its time-out: $(tail -n 20 "$inner/ctest.out")"
echo "ok: CTest ended the test at its time-out"
# What the test left running stays so for good; its end comes at once.
inner_ended() { [ -z "$(prefix_processes "$inner_prefix")" ]; }
if ! wait_for 30 inner_ended; then
  fail "running 30 s after the test was ended: $(prefix_processes "$inner_prefix" | tr '\n' ';')"
fi
echo "ok: nothing of the ended test's prefix runs"

echo "--- a CTest run of the Windows tests killed from outside"
mkdir -p "$shared/tests"
cat >"$shared/tests/CTestTestfile.cmake" <<CTEST
add_test(start "$ORBELA_WINE_TEST" start "$shared_prefix")
add_test(stop "$ORBELA_WINE_TEST" stop "$shared_prefix")
add_test(stays "$ORBELA_WINE_TEST" run "$shared_prefix" 600 "$WIN_BIN/HelperProbe.exe" stay)
set_tests_properties(start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "ORBELA_CACHE=$ORBELA_CACHE")
set_tests_properties(stop PROPERTIES FIXTURES_CLEANUP wine)
set_tests_properties(stays PROPERTIES FIXTURES_REQUIRED wine)
CTEST
"$CTEST_COMMAND" --test-dir "$shared/tests" >"$shared/ctest.out" 2>&1 &
shared_ctest=$!
# Wine is started in the prefix only once the run's start has made it.
wait_for 120 grep -q 'start .*Passed' "$shared/ctest.out" || fail "the run's start failed: $(cat "$shared/ctest.out")"
probe_up() { WINEPREFIX=$shared_prefix wrun 30 "$WIN_BIN/WizardDriver.exe" wait "Orbela helper probe" 1000 >/dev/null; }
wait_for 120 probe_up || fail "the test of the run did not start: $(cat "$shared/ctest.out")"
kill -KILL "$shared_ctest"
wait "$shared_ctest" 2>/dev/null || true
echo "ok: CTest was killed while its test ran"
shared_ended() { [ -z "$(prefix_processes "$shared_prefix")" ]; }
if ! wait_for 30 shared_ended; then
  fail "running 30 s after CTest was killed: $(prefix_processes "$shared_prefix" | tr '\n' ';')"
fi
echo "ok: nothing of the killed run's prefix runs"
