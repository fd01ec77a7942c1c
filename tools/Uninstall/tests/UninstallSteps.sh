# Shared steps of the uninstaller tests (sourced after the wizard test helpers).
. "$(dirname "${BASH_SOURCE[0]}")/../../Update/tests/UpdaterSteps.sh"

# seed_client ROOT: an installed client under ROOT with its entry and links.
seed_client() {
  seed_install "$1"
  ask_known_folders
  expect "$(wrun 30 "$WIN_BIN/HelperProbe.exe" links "$client")" written "the links for $client"
}

# The Start menu's programs folder and the desktop never move within a test,
# so Wine is asked for them once: every further start of the driver on a
# loaded machine is one more chance of a time-out, which read as a folder gone.
ask_known_folders() {
  [ -n "${PROGRAMS_DIR:-}" ] && return 0
  local programs desktop
  programs=$(driver folder programs) && [ -n "$programs" ] || fail "the driver named no programs folder"
  desktop=$(driver folder desktop) && [ -n "$desktop" ] || fail "the driver named no desktop folder"
  PROGRAMS_DIR=$(unixpath "$programs")
  DESKTOP_DIR=$(unixpath "$desktop")
}
programs_dir() { ask_known_folders; echo "$PROGRAMS_DIR"; }
desktop_dir() { ask_known_folders; echo "$DESKTOP_DIR"; }

# The links of the set that exist, one a line.
links_left() {
  local link programs desktop
  programs=$(programs_dir) desktop=$(desktop_dir)
  for link in "$programs/Orbela/Orbela.lnk" "$programs/Orbela/卸载Orbela.lnk" "$desktop/Orbela.lnk"; do
    [ -e "$link" ] && echo "$link"
  done
  [ -d "$programs/Orbela" ] && echo "$programs/Orbela"
  return 0
}

# wait_uninstaller_window [PID]: until the uninstaller's window is there. A
# failure tells what the driver answered and, for a process started here,
# whether it still runs and what it wrote.
wait_uninstaller_window() {
  local answer status=0 state=""
  answer=$(driver wait "$uninstall_title" 60000) || status=$?
  [ "$status" = 0 ] && return 0
  if [ -n "${1:-}" ]; then
    if kill -0 "$1" 2>/dev/null; then state="; the uninstaller still runs"; else state="; the uninstaller has ended"; fi
    state+=", its errors: '$(tr -d '\r' <"$WORK/started-uninstaller.err" 2>/dev/null | tail -5)'"
  fi
  fail "no uninstaller window: the driver answered '$answer' with status $status$state"
}

# start_uninstaller EXE: starts it and waits for its window; sets UNINSTALLER_PID.
start_uninstaller() {
  wstart uninstaller "$1"
  UNINSTALLER_PID=$WSTARTED
  wait_uninstaller_window "$UNINSTALLER_PID"
}

# run_registered_uninstaller: starts the entry's "UninstallString" as Windows runs it.
run_registered_uninstaller() {
  expect "$(driver run "$(driver reg UninstallString)")" started "the registered uninstaller starts"
  wait_uninstaller_window
}

uninstall_shown() { [ "$(driver shown "$uninstall_title" "$1")" = 1 ]; }
# wait_uninstall_shown NAME SECS: until the uninstaller shows that control.
wait_uninstall_shown() { wait_control "$uninstall_title" "$1" "$2"; }

# confirm_and_finish: "down", the done page, its close button.
confirm_and_finish() {
  driver click "$uninstall_title" down >/dev/null
  wait_uninstall_shown page_uninstall_ok 60 || fail "the done page did not come"
  driver click "$uninstall_title" close_btn >/dev/null
  driver gone "$uninstall_title" 30000 >/dev/null || fail "closing the done page did not end the uninstaller"
}

batch_file() { printf '%s/DeleteBat.bat' "$(temp_dir)"; }

# gone PATH...: true when none of the Unix paths exists.
gone() {
  local path
  for path in "$@"; do [ ! -e "$path" ] || return 1; done
}
