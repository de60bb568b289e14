#!/usr/bin/env bash
# Installs the Debian package on this machine, runs the programs as a user would without
# a display, removes the package and checks that nothing of it stays under /usr.
#   check_install.sh <folder holding the one motorvale_*.deb>
#
# Needs root: it changes the machine's installed packages. Run by anyone else it fails
# (it never skips). Whatever happens, the package and anything its installation pulled
# in are removed again, so the machine is left as it was found.
set -euo pipefail
debs=("$(realpath "$1")"/motorvale_*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: not exactly one package in $1: ${debs[*]}" >&2
  exit 1
fi
deb="${debs[0]}"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "$(id -u)" -ne 0 ]; then
  echo "FAIL: the install check installs and removes the package and needs root." >&2
  echo "      Run the tests as root (scripts/test does on CI), or: sudo $0 $deb" >&2
  exit 1
fi
version="$(dpkg-deb --field "$deb" Version)"

ours() { find /usr \( -iname '*motorvale*' -o -iname '*mtrvl*' \) 2>/dev/null | LC_ALL=C sort; }
installed_packages() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 ~ /^.i/ { print $2 }' | LC_ALL=C sort; }

if dpkg-query -W -f='${db:Status-Abbrev}' motorvale 2>/dev/null | grep -q '^.[^n]'; then
  echo "FAIL: motorvale is already installed (or half-removed) here; this check will not touch it." >&2
  exit 1
fi
if [ -n "$(ours)" ]; then
  echo "FAIL: files of Motorvale already lie under /usr; this check will not touch them:" >&2
  ours >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -o DPkg::Lock::Timeout=600 -y -q "$@"; }
before="$(installed_packages)"
work="$(mktemp -d)"
cleanup() {
  local status=$?
  set +e
  if dpkg-query -W -f='${db:Status-Abbrev}' motorvale 2>/dev/null | grep -q '^.[^n]'; then
    apt_get purge motorvale >/dev/null || dpkg --purge motorvale
  fi
  local pulled
  pulled="$(LC_ALL=C comm -13 <(echo "$before") <(installed_packages))"
  if [ -n "$pulled" ]; then
    echo "removing what the installation pulled in: $pulled"
    # shellcheck disable=SC2086
    apt_get purge $pulled >/dev/null
  fi
  if [ "$(installed_packages)" != "$before" ]; then
    echo "FAIL: the installed packages differ from before the check" >&2
    status=1
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

apt_get install --no-install-recommends "$deb"

# A user without a display: a home of its own, no X or Wayland.
home="$work/home"
mkdir -p "$home"
mkdir -m 0700 "$work/runtime"
as_user() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
    HOME="$home" XDG_RUNTIME_DIR="$work/runtime" "$@"
}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
run() { # <expected status> <command...>: stdout in $out, stderr in $err
  local expected="$1"; shift
  set +e
  out="$("$@" 2>"$work/err")"
  code=$?
  set -e
  err="$(cat "$work/err")"
  echo "\$ $* -> $code"; [ -z "$out" ] || echo "$out"; [ -z "$err" ] || echo "$err"
  [ "$code" = "$expected" ] || fail "$* exited $code, expected $expected"
}

[ "$(command -v motorvale)" = /usr/bin/motorvale ] || fail "motorvale is not /usr/bin/motorvale"
run 0 as_user motorvale --version
[ "$out" = "motorvale $version" ] || fail "--version printed '$out', the package is $version"

# No settings yet: the reason names the user's settings file, not the program folder.
run 3 as_user motorvale --backup "$work/backups"
[[ "$err" == "設定ファイル($home/.config/Motorvale/Motorvale.cfg)が存在しません。"* ]] || fail "no-settings message: $err"

# The user's settings name two databases made from the shipped templates.
cp /usr/lib/motorvale/初期化DB1.mdb "$work/data.mdb"
cp /usr/lib/motorvale/初期化DB2.mdb "$work/work.mdb"
mkdir -p "$home/.config/Motorvale"
python3 "$here/write_settings.py" "$home/.config/Motorvale/Motorvale.cfg" "$work/data.mdb" "$work/work.mdb"
run 0 as_user motorvale --backup "$work/backups"
[ "$(grep -c '^バックアップしました: ' <<<"$out")" = 2 ] || fail "--backup did not report two files"
for copy in データファイル.mdb ワークスケジュール.mdb; do
  ls "$work"/backups/*/"$copy" >/dev/null 2>&1 || fail "no backup copy $copy"
done

# The notifier, from the program folder: wrong arguments, then a task that is not there.
notifier() { as_user env QT_QPA_PLATFORM=offscreen MTRVLBEGIN_PRINT_WINDOW=1 /usr/lib/motorvale/MtrvlBegin "$@"; }
run 2 notifier /db "$work/work.mdb" /idd 5
[[ "$err" == "起動時の引数が正しくありません。"* && "$err" == *"「/idd」は使えない引数です。"* ]] || fail "notifier message: $err"
run 4 notifier /db "$work/work.mdb" /id 999999
[[ "$err" == "通知する作業が見つかりません。"* ]] || fail "notifier message: $err"

# Running never wrote into the installed tree.
written="$(find /usr/lib/motorvale /usr/share/motorvale -newer "$work/data.mdb" 2>/dev/null || true)"
[ -z "$written" ] || fail "written under /usr: $written"

apt_get remove motorvale
dpkg-query -W -f='${db:Status-Abbrev}' motorvale 2>/dev/null | grep -q '^.[^n]' && fail "motorvale is still known to dpkg after removal"
left="$(ours)"
[ -z "$left" ] || fail "left under /usr after removal: $left"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install checks passed"
