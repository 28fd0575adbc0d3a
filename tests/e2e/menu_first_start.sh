#!/usr/bin/env bash
# menu_first_start.sh: the main menu driven through the automation interface alone.
#
#   tests/e2e/menu_first_start.sh BUILD_DIR/tintorix [OUTPUT_DIR]
#
# Run 1, a fresh data directory, first start at 10:00 on 2026-12-20 (level 21):
#   01-startup.png   0.5 s in: the consent dialog, up since the menu's first frame (no consent
#                    service is configured, so the lookup fails and consent is asked); behind
#                    the backdrop the whole menu stands in place (the start-up animation ends
#                    when the question comes)
#   02-consent.png   3 s in: the same dialog over the dimmed menu, logo and buttons in place
#   03-menu.png      after "No, general ads": the seven level buttons, the countdown
#                    "Next puzzles in 19:59:5x" and the bottom bar
#   04-about.png     the about panel with its three links
#   05-settings.png  the settings dialog with the ads row ("Non-personalized")
# Run 2, the same data directory with yesterday's timed puzzle won in 83456 ms stored, started at
# 05:59:55 on the day after (level 20 until 06:00):
#   06-before.png    Time 12 shows the finished colour, the check and 01:23.4
#   07-after.png     seconds after 06:00 (level 21): every button back to play, the countdown
#                    started over at 23:59:5x
# Run 3, the same data directory at 10:00 (level 21):
#   08-game.png      after a tap on the tutorial button: the game scene with today's tutorial
#   09-back.png      after the back key: the menu again, its level buttons slid in from the left;
#                    the tutorial started but not finished still shows the play state
# The checks read the screen dumps; the script fails on the first that does not hold.
set -euo pipefail

app=${1:?usage: $0 PATH/TO/tintorix [OUTPUT_DIR]}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}

run() {  # run NOW SCRIPT_TEXT -> the answers, one per command
  local script="$out/script.txt"
  printf '%s\n' "$2" >"$script"
  "$app" --headless --now "$1" --data-dir "$data" --consent-url "" --telemetry-url "" --script "$script"
}

# The text of the object at PATH in the last dump read from standard input.
text_of() {
  python3 -c '
import json, sys
path = sys.argv[1]
dumps = [json.loads(l) for l in sys.stdin if l.startswith("{")]
for o in dumps[-1]["objects"]:
    if o["path"] == path:
        print(o.get("text", "")); break
else:
    sys.exit("no object " + path)' "$1"
}
expect() {  # expect WHAT GOT WANTED_PREFIX
  if [[ "$2" != "$3"* ]]; then echo "FAIL: $1: got '$2', wanted '$3'" >&2; exit 1; fi
  echo "ok: $1: $2"
}

answers=$(run 2026-12-20T10:00:00 "wait 0.5
screenshot $out/01-startup.png
wait 2.5
screenshot $out/02-consent.png
dump
tap-object MainMenu:Canvas/AdConsentDialog/Body/NoButton
wait 1
screenshot $out/03-menu.png
dump
tap-object MainMenu:Canvas/BottomBar/AboutButton
wait 1
screenshot $out/04-about.png
tap-object MainMenu:Canvas/AboutPanel/Card/CloseButton
wait 1
tap-object MainMenu:Canvas/BottomBar/SettingsButton
wait 1
screenshot $out/05-settings.png
dump")
consent=$(echo "$answers" | sed -n 5p | text_of "Canvas/AdConsentDialog/Body/Title")
expect "consent asked on the first start" "$consent" "Ads that suit you?"
menu=$(echo "$answers" | sed -n 9p)
expect "countdown" "$(echo "$menu" | text_of Canvas/LevelButtons/NextPuzzles)" "Next puzzles in 19:59:5"
expect "ads row" "$(echo "$answers" | tail -1 | text_of Canvas/SettingsDialog/Body/AdSettings/AdsType)" "Non-personalized"
grep -q '"ads_status": *4' "$data/prefs.json" || { echo "FAIL: the consent answer is not stored" >&2; exit 1; }
echo "ok: consent answer stored"

# Yesterday's (level 20) timed puzzle, won in 83456 ms.
printf 't12,20,f,83456,2,6,12' >"$data/results.txt"
answers=$(run 2026-12-20T05:59:55 "wait 2
screenshot $out/06-before.png
dump
wait 5
screenshot $out/07-after.png
dump")
before=$(echo "$answers" | sed -n 3p)
after=$(echo "$answers" | tail -1)
expect "finished time before the change" "$(echo "$before" | text_of Canvas/LevelButtons/Time12/Figure)" "01:23.4"
expect "countdown before the change" "$(echo "$before" | text_of Canvas/LevelButtons/NextPuzzles)" "Next puzzles in 00:00:0"
after_figure=$(echo "$after" | text_of Canvas/LevelButtons/Time12/Figure)
[[ -z "$after_figure" ]] || { echo "FAIL: Time12 still shows '$after_figure' after the change" >&2; exit 1; }
echo "ok: the buttons reset at the daily change"
expect "countdown after the change" "$(echo "$after" | text_of Canvas/LevelButtons/NextPuzzles)" "Next puzzles in 23:59:5"

answers=$(run 2026-12-20T10:00:00 "wait 3
tap-object MainMenu:Canvas/LevelButtons/Tutorial8
wait 2
screenshot $out/08-game.png
dump
key back
wait 3
screenshot $out/09-back.png
dump")
echo "$answers" | sed -n 5p | grep -q '"scenes":\["Start","Game"\]' || { echo "FAIL: the tap did not open the game scene" >&2; exit 1; }
echo "ok: the tutorial button opens the game scene"
back=$(echo "$answers" | tail -1)
echo "$back" | grep -q '"scenes":\["Start","MainMenu"\]' || { echo "FAIL: back did not return to the menu" >&2; exit 1; }
expect "tutorial started, not finished" "$(echo "$back" | text_of Canvas/LevelButtons/Tutorial8/Figure)" ""
grep -q 'tut8,21,s' "$data/results.txt" || { echo "FAIL: no started tutorial result stored" >&2; exit 1; }
echo "ok: back on the menu with the tutorial stored as started"
echo "screenshots in $out"
