# Installs on a small drive that fills half way through the unpacking, and an
# upgrade whose wizard is killed during its swap: the installed client stays
# byte-identical with its entry, a failed fresh install leaves nothing of its
# own and gives the space back, and the next run puts a cut-off swap's kept
# files back first. The drive T: is a tmpfs in the test's own mount
# namespace. The installer's test build holds once the drive passed its
# space check, so the disk fills only then.
. "$(dirname "${BASH_SOURCE[0]}")/InstallerSteps.sh"
seamed=$WIN_BIN/InstallationSeamed.exe
hold_file=$WORK/hold
export ORBELA_UPDATE_HOLD_FILE
ORBELA_UPDATE_HOLD_FILE=$(winpath "$hold_file")

drive=$WORK/small
mkdir -p "$drive"
mount -t tmpfs -o size=150m tmpfs "$drive" || fail "no tmpfs in the test's mount namespace"
add_drive T "$drive"
root='T:\Games'
games=$drive/Games
client_dir=$games/Orbela
filler=$drive/filler

# The bytes the package's files take once unpacked; the disk fills to half that.
unpacked=$(7z l -slt "$ORBELA_PACKAGE" | awk '/^Size = /{sum += $3} END{print sum}')
left=$((unpacked / 2 / 4096 * 4096))  # whole pages, as tmpfs counts
free_bytes() { df --output=avail -B1 "$drive" | tail -n 1 | tr -d ' '; }
tree_entries() { (cd "$1" && find . -mindepth 1 | sort); }
show_state() {
  echo "$1: the files under T:\\Games (MD5, bytes):"
  (cd "$games" && find . -type f | sort | while read -r file; do
    echo "  $(md5sum <"$file" | cut -c1-32) $(stat -c %s "$file") $file"
  done)
  echo "$1: the entry: version '$(driver reg DisplayVersion)', location '$(driver reg InstallLocation)'"
  echo "$1: free on T: $(free_bytes) bytes"
}

# fill_after_check: starts the installer's test build, which holds once the
# drive passed its space check; fill_and_release WHAT then fills the disk to
# $left free bytes and lets it go on.
fill_after_check() {
  rm -f "$hold_file"
  ORBELA_INSTALL_HOLD_AFTER_CHECK=1 start_installer "$seamed"
}
fill_and_release() {
  wait_for 120 test -e "$hold_file" || fail "$1: the installer did not pass its space check; $(started_report)"
  fallocate -l $(($(free_bytes) - left)) "$filler"
  expect "$(free_bytes)" "$left" "$1: the disk is filled to half the package"
  rm -f "$hold_file"
}
# out_of_space WHAT: the unpacking runs out of space: the notice, back on the
# first page, and the wizard closed.
out_of_space() {
  expect "$(notice_text)" "程序文件解压失败！" "$1: the wizard's notice"
  echo "$1: the wizard shows 「$(driver text "$box" errr_text)」"
  answer_box ok
  wait_shown quicksetupbtn 30 || fail "$1: not back on the first page"
  echo "ok: $1: back on the first page"
  driver close "$title" >/dev/null
  answer_box ok
  wait_exit "$INSTALLER_PID" 30 || fail "$1: the wizard stayed"
}
# old_client: the client installed on T: by the installer, made an older,
# smaller build (a quarter of each file, marked) at an older version, so an
# unpacking over it in place needs most of the package's space; sets old_tree.
old_client() {
  local file
  rm -rf "$games" "$filler"
  forget_entry
  install_into "$root"
  for file in Orbela.exe Update.exe Uninstall.exe Tools/7z.exe; do
    file=$client_dir/$file
    head -c $(($(stat -c %s "$file") / 4)) "$file" > "$file.old"
    printf 'old build\n' >> "$file.old"
    mv "$file.old" "$file"
  done
  wrun 30 reg add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Orbela' /v DisplayVersion /d 1.1.1.80 /f >/dev/null
  old_tree=$(tree_hashes "$client_dir")
}
# The installer offers the upgrade over the old client.
expect_upgrade_offered() {
  expect "$(driver text "$title" quicksetupbtn)" "一键升级    " "the upgrade is offered"
}
# old_client_whole WHAT: every file of the old client as it was, and its entry.
old_client_whole() {
  expect "$(tree_hashes "$client_dir")" "$old_tree" "$1: every file of the old client as it was"
  expect "$(driver reg DisplayVersion)" 1.1.1.80 "$1: the entry keeps the old version"
  expect "$(driver reg InstallLocation)" "$root\\Orbela" "$1: the entry keeps its folder"
}

echo "[$SECONDS s] --- a fresh install that runs out of space half way"
mkdir -p "$client_dir/Saves" "$games/Other"
echo "a saved game" > "$client_dir/Saves/slot1.dat"
echo "another program's file" > "$games/Other/readme.txt"
before_entries=$(tree_entries "$games")
show_state "before"
fill_after_check
driver click "$title" custom_btn >/dev/null
expect "$(driver type "$title" setup_path "$root")" ok "typing $root"
driver click "$title" quicksetupbtn >/dev/null
fill_and_release "the fresh install"
out_of_space "the fresh install"
show_state "after"
expect "$(tree_entries "$games")" "$before_entries" "the fresh install: the folders hold what they held before, and only that"
expect "$(free_bytes)" "$left" "the fresh install: the space it took is given back"
expect_no_entry "the fresh install"
rm -f "$filler"
install_into "$root"
expect "$(cat "$client_dir/Saves/slot1.dat")" "a saved game" "the install once there is space: the saved game stays"
echo "ok: the install once there is space"

echo "[$SECONDS s] --- an upgrade that runs out of space half way"
old_client
show_state "before"
fill_after_check
expect_upgrade_offered
driver click "$title" quicksetupbtn >/dev/null
fill_and_release "the upgrade"
out_of_space "the upgrade"
show_state "after"
old_client_whole "the upgrade"
expect "$(free_bytes)" "$left" "the upgrade: the space it took is given back"

echo "[$SECONDS s] --- an upgrade killed during its swap, then a run that runs out of space"
# The swap's moves for the package: 1 the old Uninstall.exe's second name in
# the kept folder, 2 the new one in place, 3 and 4 the same for Update.exe,
# 5 and 6 for Tools\7z.exe, 7 and 8 for Orbela.exe, last.
old_client
rm -f "$hold_file"
ORBELA_UPDATE_HOLD_AFTER_MOVE=4 start_installer "$seamed"
expect_upgrade_offered
driver click "$title" quicksetupbtn >/dev/null
wait_for 120 test -e "$hold_file" || fail "the upgrade did not reach move 4; $(started_report)"
kill -9 "$INSTALLER_PID"
wait_exit "$INSTALLER_PID" 30 || fail "the installer was not killed"
rm -f "$hold_file"
echo "after the kill:"; tree_hashes "$client_dir" | sed 's/^/  /'
7z e -so "$ORBELA_PACKAGE" Orbela/Update.exe | cmp -s - "$client_dir/Update.exe" || fail "the swap was not cut part way"
echo "ok: the new Update.exe was in place when the wizard was killed"
fill_after_check
expect_upgrade_offered
driver click "$title" quicksetupbtn >/dev/null
fill_and_release "the run after the kill"
out_of_space "the run after the kill"
old_client_whole "the run after the kill"

echo "[$SECONDS s] --- the upgrade once there is space"
rm -f "$filler"
start_installer
expect_upgrade_offered
driver click "$title" quicksetupbtn >/dev/null
wait_shown start_btn || fail "the upgrade did not finish"
expect "$(driver reg DisplayVersion)" 1.1.1.81 "the upgrade: the new version"
for file in Orbela.exe Update.exe Uninstall.exe Tools/7z.exe; do
  7z e -so "$ORBELA_PACKAGE" "Orbela/$file" | cmp -s - "$client_dir/$file" || fail "the upgrade: $file is not the package's"
done
echo "ok: the upgrade: every file is the package's"
expect "$(ls -a "$client_dir" | grep -c '^~orbela-update')" 0 "the upgrade: no staging or kept folder left"
driver click "$title" close_btn >/dev/null
wait_exit "$INSTALLER_PID" 30 || fail "the finished wizard did not close"
