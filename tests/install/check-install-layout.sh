#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks the layout: both programs, the desktop
# entry naming the installed program and icon by their paths, the icon, everything inside the
# prefix, and the updater's place ("uninstall" in the parent of the program's folder) being the
# prefix itself, a folder of the product's own. Run once with the configured prefix and once with
# another prefix given to "cmake --install --prefix", which the desktop entry must follow.
#   check-install-layout.sh BUILD_DIR
set -euo pipefail
build_dir="$1"
stage="$(mktemp -d /tmp/lumatrel-install-XXXXXX)"
trap 'rm -rf "$stage"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The width and height of a PNG file, from its header.
png_size() {
  python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read(24)
if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
    sys.exit(1)
print("%dx%d" % struct.unpack(">II", data[16:24]))' "$1"
}

entry_value() { sed -n "s/^$2=//p" "$1"; }

check_layout() {
  local prefix=$1 destdir=$2
  shift 2
  local root="$destdir$prefix" log="$destdir.log"
  if ! DESTDIR="$destdir" cmake --install "$build_dir" "$@" > "$log" 2>&1; then
    cat "$log" >&2
    fail "cmake --install $* failed"
    return
  fi
  echo "-- installed into DESTDIR with prefix $prefix"

  local program="$root/bin/lumatrel" service="$root/sbin/lumatreld"
  local entry="$root/share/applications/lumatrel.desktop"
  local icon="$root/share/icons/hicolor/256x256/apps/lumatrel.png"
  [ -x "$program" ] || fail "no program at bin/lumatrel"
  [ -x "$service" ] || fail "no service at sbin/lumatreld"
  # The service's own switch returns at once: the installed file is the service program.
  [ -x "$service" ] && ! "$service" --noop && fail "sbin/lumatreld --noop failed"

  if [ -f "$entry" ]; then
    grep -qx '\[Desktop Entry\]' "$entry" || fail "the desktop entry has no [Desktop Entry] group"
    [ "$(entry_value "$entry" Type)" = Application ] || fail "the desktop entry is not of type Application"
    [ -n "$(entry_value "$entry" Name)" ] || fail "the desktop entry has no name"
    [ "$(entry_value "$entry" Exec)" = "$prefix/bin/lumatrel" ] ||
      fail "the desktop entry starts '$(entry_value "$entry" Exec)', not $prefix/bin/lumatrel"
    [ "$(entry_value "$entry" Icon)" = "$prefix/share/icons/hicolor/256x256/apps/lumatrel.png" ] ||
      fail "the desktop entry's icon is '$(entry_value "$entry" Icon)'"
    grep -q '@' "$entry" && fail "the desktop entry holds an unfilled placeholder"
    [ "$(stat -c %a "$entry")" = 644 ] || fail "the desktop entry's mode is $(stat -c %a "$entry"), not 644"
  else
    fail "no desktop entry at share/applications/lumatrel.desktop"
  fi
  if [ -f "$icon" ]; then
    [ "$(png_size "$icon" || true)" = 256x256 ] || fail "the icon is no 256x256 PNG ($(png_size "$icon" || echo unreadable))"
  else
    fail "no icon at share/icons/hicolor/256x256/apps/lumatrel.png"
  fi

  # The updater is "uninstall" in the parent of the program's folder: that parent is the prefix,
  # a folder the install fills alone (bin, sbin and share, nothing from elsewhere), and the build
  # ships no updater of its own.
  [ "$(realpath -m "$(dirname "$program")/../uninstall")" = "$(realpath -m "$root/uninstall")" ] ||
    fail "the updater's place is not in the prefix"
  local top_entries
  top_entries="$(find "$root" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')"
  [ "$top_entries" = "bin sbin share " ] || fail "the prefix holds '$top_entries', not 'bin sbin share'"
  [ "$(find "$root/bin" -mindepth 1 -printf '%f\n')" = lumatrel ] || fail "bin/ holds more than the program"
  [ -e "$root/uninstall" ] && fail "the install put something at the updater's place"
  # Every installed file lies inside the prefix.
  local outside
  outside="$(find "$destdir" -mindepth 1 \( -type f -o -type l \) ! -path "$root/*" -print)"
  [ -z "$outside" ] || fail "installed outside the prefix: $outside"
}

configured_prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build_dir/CMakeCache.txt")"
check_layout "$configured_prefix" "$stage/configured"
check_layout "/srv/lumatrel-elsewhere" "$stage/other" --prefix "/srv/lumatrel-elsewhere"

if [ "$failures" -gt 0 ]; then
  echo "$failures layout check(s) failed" >&2
  exit 1
fi
echo "the installed layout is complete, twice"
