# Sourced by the scripts (directly, or through windows-road.sh): the environment
# the client and its tests need on Linux, also when running as root in CI or
# started with an empty environment.
# Without a UTF-8 locale (none set, or one that is not installed) Wine and Qt
# see ASCII file names and window titles: such a caller runs with C.UTF-8,
# which glibc always has. Tests that need another locale set LC_ALL themselves.
# Started with no environment at all (env -i), bash searches a default path
# of its own but does not pass it on, and cmake, which finds its own files
# through the search path, then stops; a home folder is missing too.
if [ -z "$(printenv PATH)" ]; then export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin; fi
if [ -z "${HOME:-}" ]; then HOME=$(getent passwd "$(id -u)" | cut -d: -f6); export HOME; fi
case "$(locale charmap 2>/dev/null)" in
  UTF-8) ;;
  *) export LC_ALL=C.UTF-8 LANG=C.UTF-8 ;;
esac
# The cache kept between runs (ccache, the Windows dependencies, Wine prefixes)
# is the machine's, ORBELA_SHARED_CACHE, where the caller may write there (root).
# Anyone else writes a cache of their own and still reads the Windows
# dependencies and Wine templates the machine's cache holds.
: "${ORBELA_SHARED_CACHE:=/var/cache/orbela}"
export ORBELA_SHARED_CACHE
# Whether this user may write the folder, or make it where it is missing.
orbela_may_write() {
  local dir=$1
  while [ ! -e "$dir" ]; do dir=$(dirname "$dir"); done
  [ -d "$dir" ] && [ -w "$dir" ] && [ -x "$dir" ]
}
if [ -z "${ORBELA_CACHE:-}" ]; then
  ORBELA_CACHE=$ORBELA_SHARED_CACHE
  for orbela_dir in "$ORBELA_SHARED_CACHE" "$ORBELA_SHARED_CACHE/ccache" "$ORBELA_SHARED_CACHE/deps"; do
    if ! orbela_may_write "$orbela_dir"; then
      ORBELA_CACHE=${XDG_CACHE_HOME:-${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.cache}/orbela
      break
    fi
  done
  unset orbela_dir
fi
export ORBELA_CACHE
export CCACHE_DIR="${CCACHE_DIR:-$ORBELA_CACHE/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Paths inside the clone are hashed relative to it, so clones share cache hits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export QT_QUICK_BACKEND=software
jobs=$(nproc 2>/dev/null || echo 2)

# A private runtime and cache folder for the client and its tests (the lock,
# the hand-over socket, shader caches), removed when the calling script ends.
use_private_runtime() {
  ORBELA_RUNTIME_ROOT=$(mktemp -d /tmp/orbela-run.XXXXXX)
  mkdir -p -m 700 "$ORBELA_RUNTIME_ROOT/runtime" "$ORBELA_RUNTIME_ROOT/cache"
  export XDG_RUNTIME_DIR="$ORBELA_RUNTIME_ROOT/runtime"
  export XDG_CACHE_HOME="$ORBELA_RUNTIME_ROOT/cache"
  export ORBELA_RUNTIME_ROOT
}
