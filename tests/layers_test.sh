#!/usr/bin/env bash
# layers_test.sh LAYER_ROOTS CXX: each layer's include roots, as the build gives them, find
# the headers of its own layer and those below it, and refuse every header above it. Only the
# preprocessor runs, so the whole table costs about a second.
set -uo pipefail
roots=$1 cxx=$2
failures=0

# probe LAYERS... -- HEADER EXPECT: preprocesses one include against the roots of LAYERS.
probe() {
  local flags=() header expect
  while [[ $1 != -- ]]; do flags+=("-I$roots/$1"); shift; done
  header=$2 expect=$3
  local out
  out=$(printf '#include "%s"\n' "$header" | "$cxx" -std=c++20 -E -x c++ "${flags[@]}" - -o /dev/null 2>&1)
  local found=$?
  if [[ $expect == refuse ]]; then
    if [[ $found == 0 ]]; then echo "FAIL: $header is reachable from ${flags[*]}"; ((failures++)); fi
    # gcc says "No such file or directory", clang "file not found".
    if [[ $found != 0 && $out != *"No such file or directory"* && $out != *"file not found"* ]]; then
      echo "FAIL: $header refused for another reason: $out"; ((failures++))
    fi
  elif [[ $found != 0 ]]; then
    echo "FAIL: $header not found from ${flags[*]}: ${out:0:400}"; ((failures++))
  fi
}

# Each layer sees its own root and the roots of what it links.
platform=(platform --)
engine=(platform engine --)
game=(platform engine game --)
main_menu=(platform engine game main_menu --)
scenes=(platform engine game main_menu scenes --)

probe "${platform[@]}" platform/Runtime.h find
for h in Engine/GameEngine.h Game/GameController.h platform/sdl/SdlWindow.h app/Host.h; do probe "${platform[@]}" "$h" refuse; done
probe "${engine[@]}" Engine/GameEngine.h find
probe "${engine[@]}" Engine/Extensions/TweenExtensions.h find
for h in Game/GameController.h Game/Results/ResultsManager.h MainMenu/MainMenuController.h scenes/Scenes.h app/Host.h; do
  probe "${engine[@]}" "$h" refuse
done
probe "${game[@]}" Game/GameController.h find
for h in MainMenu/MainMenuController.h scenes/Scenes.h app/Host.h; do probe "${game[@]}" "$h" refuse; done
probe "${main_menu[@]}" MainMenu/MainMenuController.h find
for h in scenes/Scenes.h app/Host.h; do probe "${main_menu[@]}" "$h" refuse; done
probe "${scenes[@]}" scenes/Scenes.h find
probe "${scenes[@]}" app/Host.h refuse

if ((failures)); then exit 1; fi
echo "every layer finds its own headers and none above it"
