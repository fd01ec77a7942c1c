#!/usr/bin/env bash
# The scripts started with no environment at all (env -i): after the common
# environment (scripts/env.sh), the build tools run, a home folder is known
# and the locale is UTF-8.
#   empty-environment.sh SOURCE
set -uo pipefail
source=${1:?usage: empty-environment.sh SOURCE}
status=0
check() {  # NAME COMMAND: runs COMMAND in bash with an empty environment after env.sh
  local out
  if out=$(env -i /bin/bash -c ". '$source/scripts/env.sh' && $2" 2>&1); then
    echo "ok: $1"
  else
    echo "FAIL: $1: $out" >&2
    status=1
  fi
}
check "cmake finds its own modules" 'cmake --help-module-list | grep -qx FindPkgConfig'
check "ctest runs" 'ctest --version >/dev/null'
check "a home folder" '[ -n "$HOME" ] && [ -d "$HOME" ]'
check "the search path is passed on" '[ -n "$(printenv PATH)" ]'
check "a UTF-8 locale" '[ "$(locale charmap)" = UTF-8 ]'
exit $status
