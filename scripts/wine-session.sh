# Sourced by the scripts that run the Windows program under Wine on a display
# of their own (scripts/test-package-windows, bench/run-windows). Each of them
# gets a Wine prefix of its own, copied from one made once in the build tree,
# and a private Xvfb; what they start they end, Wine with `wineserver -k` for
# their own prefix only.
#
# WINE_SESSION_ARCH (win64, the default, or win32) and WINE_SESSION_VERSION
# (winecfg's name of the Windows the prefix reports, such as win7 or vista;
# Wine's own choice by default) say which kind of prefix; each kind has a
# template of its own, made anew when the Wine that made it changes, and
# runs with its own loader, which `wine` then names.
#
#   wine_use_prefix PREFIX    points Wine at PREFIX (and HOME beside it)
#   wine_fresh_prefix PREFIX  a new prefix at PREFIX, copied from the template
#   wine_stop                 ends every Wine process of the prefix in use
#   xvfb_start DIR            a private X display (DISPLAY), logs in DIR
#   xvfb_stop                 ends it

wine_session_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
wine_session_arch="${WINE_SESSION_ARCH:-win64}"
wine_session_version="${WINE_SESSION_VERSION:-}"
wine_template="$wine_session_root/build/wine/template-$wine_session_arch-${wine_session_version:-default}"
xvfb_pid=""
case "$wine_session_arch" in
  win64) wine_session_loader=/usr/lib/wine/wine64 ;;
  *) wine_session_loader=/usr/lib/wine/wine ;;
esac
wine_session_made_by="$wine_session_arch $wine_session_loader ${wine_session_version:-default} $("$wine_session_loader" --version 2>/dev/null)"

wine_use_prefix() {
  export WINEPREFIX="$1" WINEARCH="$wine_session_arch" WINELOADER="$wine_session_loader" WINEDEBUG=-all
  # Debian's `wine` would take the 32-bit loader for every prefix once wine32
  # is installed: here `wine` is the loader of this kind of prefix.
  mkdir -p "$1.bin"
  ln -sfn "$wine_session_loader" "$1.bin/wine"
  case ":$PATH:" in
    *":$1.bin:"*) ;;
    *) export PATH="$1.bin:$PATH" ;;
  esac
  # No Mono or Gecko to fetch, and nothing written into the desktop's menus.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # Wine links the prefix's Documents and Desktop to the user's folders under
  # HOME at its first start.
  export HOME="$1.home"
  mkdir -p "$HOME"
}

wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
  timeout --kill-after=10 30 wineserver -k 2>/dev/null || true
}

# The template: made once (wineboot takes some 13 s, a copy half a second),
# again only when it is missing.
wine_make_template() {
  [ "$(cat "$wine_template/.ready" 2>/dev/null)" = "$wine_session_made_by" ] && return 0
  mkdir -p "$(dirname "$wine_template")"
  # A test and a benchmark started side by side make it once.
  (
    flock 9
    [ "$(cat "$wine_template/.ready" 2>/dev/null)" = "$wine_session_made_by" ] && exit 0
    rm -rf "$wine_template" "$wine_template.home" "$wine_template.bin"
    wine_use_prefix "$wine_template"
    unset DISPLAY
    if ! timeout --kill-after=10 180 wineboot --init >"$wine_template.log" 2>&1; then
      wine_stop
      echo "wine-session: wineboot could not make $wine_template; see $wine_template.log" >&2
      exit 1
    fi
    # Without a window manager every hidden window would wait 2 s for the
    # manager's answer; unmanaged windows need none.
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
      >>"$wine_template.log" 2>&1
    # MS Sans Serif, the window's font, in its Russian cut (Windows-1251), as
    # on the Windows the program was made for.
    timeout 60 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
      /v 'MS Sans Serif' /d sserifer.fon /f >>"$wine_template.log" 2>&1
    if [ -n "$wine_session_version" ]; then
      timeout 60 wine winecfg -v "$wine_session_version" >>"$wine_template.log" 2>&1
    fi
    timeout --kill-after=10 60 wineserver --wait || true
    # Debian's Wine does not look into its own font folder.
    cp /usr/share/wine/fonts/* "$wine_template/drive_c/windows/Fonts/"
    # The user's folders become folders of the prefix, so that a copy of it
    # keeps what the program saves to itself.
    local link
    for link in "$wine_template"/drive_c/users/*/*; do
      if [ -L "$link" ]; then
        rm "$link"
        mkdir "$link"
      fi
    done
    rm -rf "$wine_template.home" "$wine_template.bin"
    echo "$wine_session_made_by" >"$wine_template/.ready"
  ) 9>"$wine_template.lock"
}

wine_fresh_prefix() {
  wine_make_template || return 1
  rm -rf "$1" "$1.home" "$1.bin"
  cp -a "$wine_template" "$1"
  wine_use_prefix "$1"
}

xvfb_start() {
  local dir="$1" number
  rm -f "$dir/display"
  mkfifo "$dir/display"
  # Xvfb picks a free display itself and names it once it takes clients.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  number="$(timeout 30 head -n 1 "$dir/display")" || true
  if [ -z "$number" ]; then
    echo "wine-session: Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
}

xvfb_stop() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}
