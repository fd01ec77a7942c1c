#!/usr/bin/env bash
# A user other than root, on a machine where root's cache exists, clones the
# project into a folder of their own and runs scripts/setup.sh, then
# scripts/build.sh with one small target; the target must be built. Where the
# calling tree has the Windows side, that user then runs one wizard test (the
# installer's whole install) from the clone under Wine, in a prefix made from
# the copy of root's template that the user's setup made, with the calling
# tree's Windows programs and store stand-in.
#   build-as-another-user.sh SOURCE [BUILD]
# SOURCE is a git repository (its HEAD is cloned), BUILD the calling native
# tree. Run as root, the user is "nobody" with a home folder of its own (where
# root cannot act as that user, the test is skipped with its reason, exit 77);
# run as another user, that user.
set -euo pipefail
source=${1:?usage: build-as-another-user.sh SOURCE [BUILD]}
build=${2:-}
shared=${ORBELA_SHARED_CACHE:-/var/cache/orbela}
target=ScriptedChild

fail() {
  echo "build-as-another-user: $*" >&2
  exit 1
}

skip() {
  echo "build-as-another-user: skipped: $*"
  exit 77
}

[ -d "$shared/ccache" ] || fail "root's cache $shared does not exist (root runs ./scripts/setup.sh first)"
as_user=()
if [ "$(id -u)" = 0 ]; then
  id nobody >/dev/null 2>&1 || skip "this machine has no user \"nobody\" to act as"
  command -v setpriv >/dev/null || skip "setpriv (util-linux) is missing, so root cannot act as another user"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
fi
work=$(mktemp -d /tmp/orbela-another-user.XXXXXX)
trap 'rm -rf "$work"' EXIT
# The clone is made by the caller (git refuses to read another user's
# repository) and handed over.
git -c safe.directory='*' clone -q --no-hardlinks "$source" "$work/clone"
mkdir "$work/home"
# What the wizard test needs of the calling tree, copied: that tree may lie
# where the user cannot read.
wizard_why=""
if [ -z "$build" ]; then
  wizard_why="no calling tree was named"
else
  . "$source/scripts/windows-road.sh"
  windows_status_read "$build/windows-road.txt"
  if [ "$windows_state" != ok ]; then
    wizard_why="the calling tree has no Windows side: $windows_why"
  elif [ ! -f "$build/windows/bin/Installation.exe" ]; then
    wizard_why="the calling tree's Windows programs are not built"
  else
    arch=$(windows_road_of_tree "$build/windows")
    mkdir "$work/windows"
    cp -a "$build/windows/bin" "$work/windows/bin"
    cp "$build/windows/tools/Installation/orbela.7z" "$build/bin/storeserver" "$work/windows/"
  fi
fi
if [ "${#as_user[@]}" -gt 0 ]; then
  chown -R nobody:"$(id -g nobody)" "$work"
fi
user=$("${as_user[@]}" id -un)

# Only what a fresh login has: nothing of the caller's cache settings.
fresh_login=(env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME="$work/home")
status=0
"${as_user[@]}" "${fresh_login[@]}" \
  bash -c 'cd "$1" && ./scripts/setup.sh && ./scripts/build.sh "$2"' sh "$work/clone" "$target" \
  >"$work/output" 2>&1 || status=$?
if [ "$status" != 0 ]; then
  tail -n 30 "$work/output" | sed 's/^/  | /' >&2
  fail "setup and build of $target as $user ended with $status"
fi
built=$(find "$work/clone/build" -name "$target" -type f -perm -u+x -user "$user")
[ -n "$built" ] || fail "$target was not built as $user"
echo "build-as-another-user: $user built $target (${built#"$work/clone/"}) beside root's cache $shared"

if [ -n "$wizard_why" ]; then
  echo "build-as-another-user: no wizard test: $wizard_why"
  exit 0
fi
status=0
"${as_user[@]}" "${fresh_login[@]}" WIN_BIN="$work/windows/bin" WORK="$work/wizard" \
  ORBELA_STORESERVER="$work/windows/storeserver" ORBELA_WINDOWS_ARCH="$arch" \
  ORBELA_PACKAGE="$work/windows/orbela.7z" ORBELA_PRODUCT_PAGE=http://127.0.0.1:8801/orbela \
  "$work/clone/tools/tests/wizard-test.sh" "$work/clone/tools/Installation/tests/FullInstall.sh" \
  >"$work/wizard-output" 2>&1 || status=$?
if [ "$status" != 0 ]; then
  tail -n 30 "$work/wizard-output" | sed 's/^/  | /' >&2
  fail "the installer's wizard test as $user ended with $status"
fi
grep -q '^PASS: FullInstall.sh$' "$work/wizard-output" || fail "the installer's wizard test as $user did not pass"
# Its prefix came from root's template: the user's setup copied it once into
# the user's cache (each test's prefix links to that copy) and made none anew.
own=$(find "$work/home" -maxdepth 3 -name 'wine-*' -print)
[ "$(wc -l <<<"$own")" = 1 ] && [ -n "$own" ] || fail "$user has no one Wine template of their own: '${own//$'\n'/ }'"
[ -d "$shared/${own##*/}" ] || fail "$user's template ${own##*/} is not one of root's in $shared"
cmp -s "$own/system.reg" "$shared/${own##*/}/system.reg" ||
  fail "$user's template ${own##*/} is not a copy of root's: its registry differs"
[ "$(stat -c %U "$own/drive_c/windows/system32/kernel32.dll")" = "$user" ] ||
  fail "the system files of $user's template are not $user's own"
echo "build-as-another-user: $user passed the installer's wizard test on the $arch road, from a copy of root's template"
