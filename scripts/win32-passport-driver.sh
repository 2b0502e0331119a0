# Sourced by the scripts that drive passport.exe under Wine on an X display
# (scripts/test-package-windows, bench/run-windows): fills in a passport with
# xdotool as a user does, with clicks and keys. The places come from the
# window description (the controls' left and top in their page or in the
# window's client area) and, for the corners those count from, from
# window_places_win32.exe asked in the same prefix; nothing of the program's
# own code is used.
#
#   driver_wait_for_window TITLE SECONDS   prints the X window id
#   fill_minimal_passport WINDOW ID TITLE  every mandatory field, the title
#                                          given, the others "a"; section 1,
#                                          an individual work
#   save_passport WINDOW                   clicks the save button
#   driver_close_box TITLE                 presses OK in the message box

# The tool of the build that fits the prefix: DRIVER_BUILD, mingw by default,
# mingw32 for a 32-bit prefix.
driver_places_tool="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/${DRIVER_BUILD:-mingw}/bench/window_places_win32.exe"
driver_main_title="Электронный паспорт работы "

driver_wait_for_window() {
  local title="$1" deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt "$deadline" ]; do
    id="$(timeout 10 xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)" || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

driver_wait_for_no_window() {
  local title="$1" deadline=$((SECONDS + $2))
  while [ $SECONDS -lt "$deadline" ]; do
    timeout 10 xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  return 1
}

# The box has the keyboard while it is open; Wine may still be giving it the
# focus when it first shows, so Enter is pressed again until it is gone.
driver_close_box() {
  local attempt
  for attempt in 1 2 3 4 5; do
    timeout 10 xdotool key Return 2>/dev/null || true
    driver_wait_for_no_window "$1" 3 && return 0
  done
  return 1
}

# Where the client area, the page area and the four tabs are on the screen.
driver_places() {
  local places
  places="$(timeout 60 wine "$driver_places_tool" "$driver_main_title" 2>/dev/null | tr -d '\r')" || {
    echo "driver: window_places_win32 found no window \"$driver_main_title\"" >&2
    return 1
  }
  read -r _ driver_client_x driver_client_y <<<"$(grep '^client ' <<<"$places")"
  read -r _ driver_page_x driver_page_y <<<"$(grep '^page ' <<<"$places")"
  driver_tabs="$(grep '^tab ' <<<"$places")"
  if [ -z "${driver_page_x:-}" ] || [ "$(wc -l <<<"$driver_tabs")" -ne 4 ]; then
    echo "driver: the window has no tab control of four pages: $places" >&2
    return 1
  fi
}

driver_click_at() { timeout 10 xdotool mousemove --sync "$1" "$2" click 1; }
# A point of the window's client area or of the shown page, from the
# description's left and top of a control, a few pixels inside it.
driver_click_client() { driver_click_at $((driver_client_x + $1)) $((driver_client_y + $2)); }
driver_click_page() { driver_click_at $((driver_page_x + $1)) $((driver_page_y + $2)); }
driver_show_page() {
  local x y
  read -r _ _ x y <<<"$(sed -n "$1p" <<<"$driver_tabs")"
  driver_click_at "$x" "$y"
  sleep 0.2
}
# Under Wine xdotool loses non-ASCII keys typed faster than one in 100 ms.
driver_type() {
  local delay=12
  LC_ALL=C grep -q '[^ -~]' <<<"$1" && delay=150
  timeout 60 xdotool type --delay "$delay" "$1"
}
# Clicks into a box of the shown page and types into it.
driver_fill_page() {
  driver_click_page $(($1 + 12)) $(($2 + 10))
  driver_type "$3"
}

fill_minimal_passport() {
  local window="$1" id="$2" title="$3"
  timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1 ||
    timeout 10 xdotool windowfocus --sync "$window"
  driver_places || return 1
  # The identifier box at 416,112 of the client area.
  driver_click_client 428 122
  driver_type "$id"
  # Page 1: title, section 1, short description, how to get acquainted, the
  # public postal address.
  driver_show_page 1
  driver_fill_page 8 40 "$title"
  driver_click_page 31 104
  driver_fill_page 8 176 a
  driver_fill_page 352 176 a
  driver_fill_page 96 440 a
  # Page 2: an individual work, the author's surname and first name in the
  # panel at 8,72.
  driver_show_page 2
  driver_click_page 215 56
  driver_fill_page $((8 + 72)) $((72 + 32)) a
  driver_fill_page $((8 + 304)) $((72 + 32)) a
  # Page 3: the teacher's surname, first name, patronymic, position, postal
  # code and address.
  driver_show_page 3
  driver_fill_page 176 40 a
  driver_fill_page 176 72 a
  driver_fill_page 176 104 a
  driver_fill_page 176 136 a
  driver_fill_page 176 168 a
  driver_fill_page 176 200 a
  # Page 4: the institution's name, director, postal code and address.
  driver_show_page 4
  driver_fill_page 8 48 a
  driver_fill_page 8 96 a
  driver_fill_page 112 152 a
  driver_fill_page 112 184 a
}

# The save button at 208,672 of the client area, 329 x 25.
save_passport() {
  driver_click_client $((208 + 164)) $((672 + 12))
}
