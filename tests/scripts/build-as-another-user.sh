#!/usr/bin/env bash
# A user other than root, on a machine where root's cache exists, clones the
# project into a folder of their own and runs scripts/setup.sh, then
# scripts/build.sh with one small target; the target must be built.
#   build-as-another-user.sh SOURCE   (a git repository; its HEAD is cloned)
# Run as root, the user is "nobody" with a home folder of its own; run as
# another user, that user.
set -euo pipefail
source=${1:?usage: build-as-another-user.sh SOURCE}
shared=${ORBELA_SHARED_CACHE:-/var/cache/orbela}
target=ScriptedChild

fail() {
  echo "build-as-another-user: $*" >&2
  exit 1
}

[ -d "$shared/ccache" ] || fail "root's cache $shared does not exist (root runs ./scripts/setup.sh first)"
work=$(mktemp -d /tmp/orbela-another-user.XXXXXX)
trap 'rm -rf "$work"' EXIT
# The clone is made by the caller (git refuses to read another user's
# repository) and handed over.
git -c safe.directory='*' clone -q --no-hardlinks "$source" "$work/clone"
mkdir "$work/home"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chown -R nobody:"$(id -g nobody)" "$work"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
fi
user=$("${as_user[@]}" id -un)

# Only what a fresh login has: nothing of the caller's cache settings.
status=0
"${as_user[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME="$work/home" \
  bash -c 'cd "$1" && ./scripts/setup.sh && ./scripts/build.sh "$2"' sh "$work/clone" "$target" \
  >"$work/output" 2>&1 || status=$?
if [ "$status" != 0 ]; then
  tail -n 30 "$work/output" | sed 's/^/  | /' >&2
  fail "setup and build of $target as $user ended with $status"
fi
built=$(find "$work/clone/build" -name "$target" -type f -perm -u+x -user "$user")
[ -n "$built" ] || fail "$target was not built as $user"
echo "build-as-another-user: $user built $target (${built#"$work/clone/"}) beside root's cache $shared"
