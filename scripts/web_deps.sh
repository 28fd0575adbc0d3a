#!/usr/bin/env bash
# web_deps.sh: installs the Debian packages of the browser build and builds SDL2, FreeType and
# SDL2_ttf, and zlib, for WebAssembly from Debian's own source packages, once per version and recipe.
#
# The libraries land in ${XDG_CACHE_HOME:-~/.cache}/tintorix-web/<name>-<version>-<key>/, outside
# the clone, so that every clone and every CI run reuses them. The last line printed is the list
# of folders to put on CMAKE_PREFIX_PATH, separated by ";" (SDL2, FreeType and SDL2_ttf in one,
# zlib in another).
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$0")/.."

# --- Debian packages
packages=(emscripten chromium python3-websocket python3-pil python3-fonttools dpkg-dev cmake ninja-build python3 gzip fonts-dejavu-core zlib1g-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# emcc's JavaScript optimiser needs Debian's acorn even where `node` is another build.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# The source version of a Debian binary package this machine would install.
source_version() {  # binary-package -> "source version"
  apt-cache show --no-all-versions "$1" | awk -F': ' '
    /^Package:/ {pkg=$2} /^Source:/ {src=$2} /^Version:/ {ver=$2}
    END { if (src == "") src = pkg; sub(/ .*/, "", src); print src, ver }'
}
read -r sdl_src sdl_ver < <(source_version libsdl2-dev)
read -r ft_src ft_ver < <(source_version libfreetype-dev)
read -r ttf_src ttf_ver < <(source_version libsdl2-ttf-dev)
# zlib's of the installed zlib1g-dev (scripts/deps.sh), whose headers the desktop build compiles with.
read -r z_src z_ver < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' zlib1g-dev)
emcc_ver=$(emcc -dumpversion 2>/dev/null || echo unknown)
# SDL's configure runs some 160 checks, each a compile and a link of seconds; their answers for
# exactly this SDL and this emcc, when the repository has them, are given instead.
checks="$PWD/scripts/web_checks/sdl2-${sdl_ver}_emcc-${emcc_ver}.cmake"
sdl_checks=()
[ -f "$checks" ] && sdl_checks=(-C "$checks")
# The cache is keyed by content: the three versions, the compiler's, this script's own text (the
# build recipe below) and the checks' answers, so that a changed flag never reuses an old build.
recipe=$(cat "$self" "${sdl_checks[@]:1}" | sha256sum | cut -c1-12)

cache="${XDG_CACHE_HOME:-$HOME/.cache}/tintorix-web"
key="sdl2-${sdl_ver}_freetype-${ft_ver}_ttf-${ttf_ver}_emcc-${emcc_ver}_${recipe}"
prefix="$cache/$key"
# zlib in a folder of its own: the SDL2 build does not depend on it.
zprefix="$cache/zlib-${z_ver#*:}_emcc-${emcc_ver}_r3"
mkdir -p "$cache"
if [ -f "$prefix/.complete" ] && [ -f "$zprefix/.complete" ]; then
  echo "$prefix;$zprefix"
  exit 0
fi

# One build at a time per cache; a second caller waits, then finds it done.
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ] && [ -f "$zprefix/.complete" ]; then
  echo "$prefix;$zprefix"
  exit 0
fi

work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Installed in place; only the marker written last makes it a cache entry.
stage="$prefix"
[ -f "$prefix/.complete" ] || rm -rf "$stage"
[ -f "$zprefix/.complete" ] || rm -rf "$zprefix"

# --- the Debian source packages, through a private apt setup: the system's own Debian entries
# for this suite with `deb-src` as their type, so the system's apt configuration stays as it is.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
apt_dir="$work/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
python3 - "$codename" "$apt_dir" <<'EOF'
import glob, os, re, sys
codename, out = sys.argv[1], sys.argv[2]
lines, stanzas = [], []
# One-line entries: "deb [options] URI suite components..."
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    if not os.path.isfile(path):
        continue
    for line in open(path, encoding="utf-8", errors="replace"):
        words = line.split("#", 1)[0].split()
        if not words or words[0] != "deb":
            continue
        rest = words[1:]
        opts = []
        if rest and rest[0].startswith("["):
            while rest and not rest[0].endswith("]"):
                opts.append(rest.pop(0))
            opts.append(rest.pop(0))
        if len(rest) >= 2 and rest[1].split("-")[0].split("/")[0] == codename:
            lines.append(" ".join(["deb-src"] + opts + rest))
# deb822 entries: paragraphs of "Field: value" lines.
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    text = open(path, encoding="utf-8", errors="replace").read()
    for para in re.split(r"\n\s*\n", text):
        fields, order = {}, []
        last = None
        for line in para.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line[0] in " \t" and last:
                fields[last] += "\n" + line
                continue
            name, _, value = line.partition(":")
            last = name.strip()
            fields[last] = value.strip()
            order.append(last)
        if "deb" not in fields.get("Types", "").split() or fields.get("Enabled", "yes") == "no":
            continue
        suites = [s for s in fields.get("Suites", "").split() if s.split("-")[0].split("/")[0] == codename]
        if not suites:
            continue
        fields["Types"], fields["Suites"] = "deb-src", " ".join(suites)
        stanzas.append("\n".join(f"{k}: {fields[k]}" for k in order))
with open(os.path.join(out, "sources.list"), "w") as f:
    f.write("\n".join(lines) + "\n")
with open(os.path.join(out, "sources.list.d", "debian.sources"), "w") as f:
    f.write("\n\n".join(stanzas) + "\n")
if not lines and not stanzas:
    sys.exit(f"no Debian '{codename}' entry in the apt sources to take the source packages from")
EOF
apt_private=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
             -o "APT::Sandbox::User=root")
fetch_start=$SECONDS
wanted=()
[ -f "$prefix/.complete" ] || wanted+=("$sdl_src=$sdl_ver" "$ft_src=$ft_ver" "$ttf_src=$ttf_ver")
[ -f "$zprefix/.complete" ] || wanted+=("$z_src=$z_ver")
echo "== fetching the source packages (${wanted[*]})" >&2
apt-get "${apt_private[@]}" -qq update >&2
mkdir -p "$work/src"
(cd "$work/src" && apt-get "${apt_private[@]}" -qq source --download-only "${wanted[@]}" >&2)
echo "== fetched in $((SECONDS - fetch_start)) s" >&2
unpack() {  # source-name version -> directory
  local dsc
  dsc=$(ls "$work/src/$1_${2#*:}.dsc")
  dpkg-source --no-check -x "$dsc" "$work/src/$1" >/dev/null
  echo "$work/src/$1"
}

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage"
        -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" -DBUILD_SHARED_LIBS=OFF)
build() {  # name source-dir cmake-args...
  local name=$1 src=$2 start=$SECONDS
  shift 2
  echo "== building $name for WebAssembly" >&2
  if emcmake cmake -S "$src" -B "$work/build-$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 \
      && ninja -C "$work/build-$name" install >>"$work/$name.log" 2>&1; then
    echo "== $name built in $((SECONDS - start)) s" >&2
  else
    tail -40 "$work/$name.log" >&2
    echo "building $name failed" >&2
    return 1
  fi
}
if [ ! -f "$prefix/.complete" ]; then
  sdl_dir=$(unpack "$sdl_src" "$sdl_ver")
  ft_dir=$(unpack "$ft_src" "$ft_ver")
  ttf_dir=$(unpack "$ttf_src" "$ttf_ver")
  # Only what the game uses: SDL's video, render, events, timers, audio and game controllers
  # (and the clipboard and URL opening of its misc part); FreeType for TrueType fonts without the
  # compressed-font and colour-glyph helpers. SDL and FreeType build side by side (their
  # configure steps are mostly serial); SDL2_ttf, which needs both, after them.
  # The page draws through WebGL with 32-bit textures and SDL_ttf's blended text, so SDL's YUV
  # conversions, run-length surfaces and its specialised software blits are left out: the software
  # renderer (the page's screenshots) and any pixel conversion then take SDL's general blit, which
  # handles every non-palette format alike, only slower.
  lean="-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 -DSDL_HAVE_BLIT_A=0"
  lean+=" -DSDL_HAVE_BLIT_N=0 -DSDL_HAVE_BLIT_N_RGB565=0 -DSDL_HAVE_BLIT_AUTO=0"
  build sdl2 "$sdl_dir" "${sdl_checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_LOCALE=OFF \
    -DSDL_FILESYSTEM=OFF -DSDL_LOADSO=OFF -DCMAKE_C_FLAGS="$lean" &
  sdl_job=$!
  # FreeType with the TrueType driver and the anti-aliasing renderer only: the page's fonts are
  # hinted TrueType (their own instructions, so the auto-hinter never runs), drawn in grey levels.
  # No other font formats, no compressed or Mac resource-fork fonts, no variation, colour, SVG
  # or glyph-name tables.
  cat >"$ft_dir/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
  for option in FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_POSTSCRIPT_NAMES \
      FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK \
      FT_CONFIG_OPTION_SVG TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_POSTSCRIPT_NAMES \
      TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF; do
    grep -q "^#define $option\b" "$ft_dir/include/freetype/config/ftoption.h" \
      || { echo "FreeType's ftoption.h has no '#define $option' to turn off" >&2; exit 1; }
    sed -i "s|^#define $option\b.*|/* & */|" "$ft_dir/include/freetype/config/ftoption.h"
  done
  build freetype "$ft_dir" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON &
  ft_job=$!
  failed=0
  wait "$sdl_job" || failed=1
  wait "$ft_job" || failed=1
  [ "$failed" -eq 0 ] || exit 1
  build sdl2_ttf "$ttf_dir" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON || exit 1
  touch "$prefix/.complete"
fi
# zlib: the history code's compression (the same library as the desktop's). Its own configure (its
# CMake file wants the Windows resources Debian's source leaves out); its names prefixed with z_,
# and z_errmsg (which that leaves alone) renamed: a FreeType built with its gzip support links a
# copy of inflate under the plain names.
if [ ! -f "$zprefix/.complete" ]; then
  zsrc=$(unpack "$z_src" "$z_ver")
  echo "== building zlib for WebAssembly" >&2
  (cd "$zsrc" && CFLAGS="-O2 -Dz_errmsg=z_zlib_errmsg" emconfigure ./configure --static --zprefix --prefix="$zprefix" \
    && emmake make -j4 install) >"$work/zlib.log" 2>&1 \
    || { tail -40 "$work/zlib.log" >&2; echo "building zlib failed" >&2; exit 1; }
  touch "$zprefix/.complete"
fi
echo "$prefix;$zprefix"
