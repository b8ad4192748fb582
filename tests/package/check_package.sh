#!/usr/bin/env bash
# Checks the Debian package as Debian checks packages, then runs the program installed from
# it as an ordinary user who cannot write in the program's folder:
#   1. its contents and fields; lintian reports no error;
#   2. unpacked into a scratch root: the desktop entry, the metainfo and the manual pages
#      validate;
#   3. the installed program starts under Xvfb with a window manager, reads its settings
#      from the user's configuration folder and writes them back there when its window is
#      closed as a user closes it, through the window manager.
# Every failure stops the check with a message; nothing is skipped.
#
# Usage: tests/package/check_package.sh <numora_version_arch.deb>
set -euo pipefail
source="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
deb="$(readlink -f "$1")"
work="$(mktemp -d)"
chmod 755 "$work"
background=()
cleanup() {
    local pid
    for pid in "${background[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    chmod -R u+w "$work"
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "package check: FAILED: $*" >&2
    exit 1
}
step() { echo "--- $*" >&2; }

# waitFor <seconds> <command...>: runs the command every tenth of a second until it succeeds.
waitFor() {
    local tries=$(($1 * 10))
    shift
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

step "contents of $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
paths="$(dpkg-deb --contents "$deb" | awk '{print $6}')"
for path in usr/bin/numora usr/lib/numora/numora usr/lib/numora/numora.chm \
    usr/share/applications/numora.desktop \
    usr/share/metainfo/io.github.numora.numora.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/numora.svg \
    usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/numora.png \
    usr/share/man/man1/numora.1.gz usr/share/man/ja/man1/numora.1.gz \
    usr/share/doc/numora/copyright usr/share/doc/numora/changelog.gz; do
    grep -qxF "./$path" <<<"$paths" || fail "the package lacks /$path"
done
outside="$(grep -v -e '^\./$' -e '^\./usr/' <<<"$paths" || true)"
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"
depends="$(dpkg-deb --field "$deb" Depends)"
names="$(tr ',' '\n' <<<"$depends" | awk '{print $1}')"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libchm1 libstdc++6 qt6-qpa-plugins; do
    grep -qxF "$library" <<<"$names" || fail "Depends lacks $library: $depends"
done
recommends="$(dpkg-deb --field "$deb" Recommends)"
recommended="$(tr ',' '\n' <<<"$recommends" | awk '{print $1}')"
for package in fonts-ipafont-gothic qt6-translations-l10n; do
    grep -qxF "$package" <<<"$recommended" || fail "Recommends lacks $package: $recommends"
done
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt cannot install the package on this system"; }

step "lintian"
lintian --fail-on error --info "$deb" || fail "lintian reports errors"

step "unpacked into a scratch root"
root="$work/root"
dpkg-deb --extract "$deb" "$root"
chmod -R a-w "$root/usr"  # as a system install is: nobody but root writes there
desktop-file-validate "$root/usr/share/applications/numora.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic \
    "$root/usr/share/metainfo/io.github.numora.numora.metainfo.xml" || fail "appstreamcli"
# The same metainfo where the screenshot has been published.
cmake -DOUTPUT="$work/screenshot.metainfo.xml" -DPROJECT_VERSION=0 \
    -DNUMORA_RELEASE_DATE=2026-01-01 -DNUMORA_SCREENSHOT_URL=https://example.org/screenshot.png \
    -P "$source/res/desktop/metainfo.cmake"
grep -q '<image>https://example.org/screenshot.png</image>' "$work/screenshot.metainfo.xml" ||
    fail "the metainfo does not list a published screenshot"
appstreamcli validate --no-net --pedantic "$work/screenshot.metainfo.xml" ||
    fail "appstreamcli on the metainfo with a screenshot"
for page in man/man1/numora.1.gz man/ja/man1/numora.1.gz; do
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$root/usr/share/$page" 2>"$work/man.log")"
    grep -q 'XDG_CONFIG_HOME/numora/' <<<"$text" || fail "$page does not render"
done
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$root/usr/share/man/man1/numora.1.gz" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "groff warns about numora(1): $warnings"

step "the installed program as an ordinary user"
# The program runs as an ordinary user who cannot write in /usr: nobody when the check runs
# as root, else the user running it.
home="$work/home"
mkdir -p "$home/run"
chmod 700 "$home/run"
if [ "$(id -u)" -eq 0 ]; then
    user=nobody
    chown -R "$user:$(id -gn "$user")" "$home"
    as=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups --)
else
    user="$(id -un)"
    as=()
fi
if "${as[@]}" test -w "$root/usr/lib/numora"; then
    fail "$user can write in the program's folder, so the check would prove nothing"
fi

# A display of its own, with a window manager, as on a desktop.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
background+=($!)
exec 3>&-
waitFor 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
background+=($!)
waitFor 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start: $(cat "$work/openbox.log")"

# runInstalled <name> <environment...>: starts the installed command numora as the user,
# waits for its window, closes the window through the window manager and waits for the
# program to end.
runInstalled() {
    local name="$1"
    shift
    "${as[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" \
        DISPLAY="$DISPLAY" LANG=C.UTF-8 "$@" "$root/usr/bin/numora" >"$work/$name.log" 2>&1 &
    local pid=$!
    background+=("$pid")
    local window=""
    findWindow() {
        window="$(wmctrl -lp | awk -v pid="$pid" '$3 == pid {print $1; exit}')"
        [ -n "$window" ]
    }
    waitFor 60 findWindow || fail "$name: no window appeared: $(cat "$work/$name.log")"
    [ "$(ps -o user= -p "$pid")" = "$user" ] || fail "$name: the program does not run as $user"
    [ "$(readlink "/proc/$pid/exe")" = "$root/usr/lib/numora/numora" ] ||
        fail "$name: the launcher did not start the installed program"
    echo "$name: window $window of process $pid ($user) is up; closing it" >&2
    wmctrl -i -c "$window"
    waitFor 30 sh -c "! kill -0 $pid" ||
        fail "$name: the program did not end when its window was closed (an error box?):" \
            "$(wmctrl -l)"
    wait "$pid" || fail "$name: the program ended with status $?: $(cat "$work/$name.log")"
}

# 1. XDG_CONFIG_HOME set, a settings file there: read at start, written back when closed,
#    its comment kept.
config="$home/xdg-config"
mkdir -p "$config/numora"
cat >"$config/numora/$user.ini" <<'INI'
; kept by every write
[Form]
Top=40
Left=60
Height=420
Width=520
ActivePageIndex=1
[Option]
Number Position=2
Digit Number=3
Character Size=1
INI
[ -z "${as[*]}" ] || chown -R "$user" "$config"
runInstalled "with XDG_CONFIG_HOME" XDG_CONFIG_HOME="$config"
cat "$config/numora/$user.ini"
for line in "; kept by every write" "ActivePageIndex=1" "Number Position=2" "Digit Number=3" \
    "Character Size=1" "Top=40" "Left=60" "Height=420" "Width=520"; do
    grep -qxF "$line" "$config/numora/$user.ini" ||
        fail "the settings file lacks \"$line\" after the program closed"
done
[ "$(ls -A "$root/usr/lib/numora")" = "$(printf 'numora\nnumora.chm')" ] ||
    fail "something was written in the program's folder"

# 2. No XDG_CONFIG_HOME, no settings file: ~/.config/numora is made, private to the user,
#    and the file holds what the window started with.
runInstalled "with the default configuration folder"
ini="$home/.config/numora/$user.ini"
[ -f "$ini" ] || fail "$ini was not written"
cat "$ini"
[ "$(stat -c %a "$home/.config/numora")" = 700 ] || fail "~/.config/numora is not private"
[ "$(stat -c %U "$ini")" = "$user" ] || fail "$ini does not belong to $user"
for line in "ActivePageIndex=0" "Number Position=1" "Digit Number=0" "Character Size=0" \
    "Top=10" "Left=10" "Height=400" "Width=480"; do
    grep -qxF "$line" "$ini" || fail "$ini lacks \"$line\""
done
step "package check passed"
