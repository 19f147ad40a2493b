#!/bin/bash
# The software renderer is opened when an OpenGL view first draws, not when plughost starts or
# a module loads: a run that shows no OpenGL view maps no GL library (libOSMesa, LLVM behind it,
# GLU, the GL dispatch libraries), and one whose editor draws the 3D view maps libOSMesa and
# none of the others. What each run loads is read from the loader's own account (LD_DEBUG).
#
# Usage: gl-on-demand-test.sh <plughost> <mono module>
set -u
plughost="${1:?usage: gl-on-demand-test.sh <plughost> <mono module>}"
module="${2:?usage: gl-on-demand-test.sh <plughost> <mono module>}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config"
export LP_NUM_THREADS=0
unset DISPLAY
mkdir -p "$XDG_CONFIG_HOME"
failed=0

# run <name> <expected: none | renderer> <plughost arguments...>
run() {
    local name="$1" expected="$2"
    shift 2
    rm -f "$tmp/ld".*
    if ! LD_DEBUG=files LD_DEBUG_OUTPUT="$tmp/ld" "$plughost" "$@" >"$tmp/out" 2>&1; then
        echo "FAIL: $name: plughost failed: $(tail -3 "$tmp/out")"
        failed=1
        return
    fi
    local loaded
    loaded=$(cat "$tmp/ld".* 2>/dev/null | sed -n 's/.*file=\([^ ]*\) \[.*/\1/p' | sort -u)
    if [ -z "$loaded" ]; then
        echo "FAIL: $name: the loader reported nothing"
        failed=1
        return
    fi
    local gl renderer
    gl=$(echo "$loaded" | grep -E '^lib(OSMesa|GLU|GL|OpenGL|GLX|GLdispatch|glapi|LLVM)[-.]' | tr '\n' ' ')
    renderer=$(echo "$loaded" | grep -E '^libOSMesa\.so' | tr '\n' ' ')
    local others
    others=$(echo "$loaded" | grep -E '^lib(GLU|GL|OpenGL|GLX|GLdispatch)\.so' | tr '\n' ' ')
    if [ "$expected" = none ] && [ -n "$gl" ]; then
        echo "FAIL: $name: maps $gl"
        failed=1
    elif [ "$expected" = renderer ] && { [ -z "$renderer" ] || [ -n "$others" ]; }; then
        echo "FAIL: $name: maps '$gl', wanted libOSMesa and no GLU or GL dispatch library"
        failed=1
    else
        echo "ok: $name: ${gl:-no GL library}"
    fi
}

run "plughost --help" none --help
run "a headless run" none "$module" --signal sine --seconds 0.2
run "a snapshot of the factory skin" none "$module" --signal sine --seconds 0.2 \
    --snapshot "$tmp/factory.png"

# The history skin (its 3D landscape is an OpenGL view), chosen as the skin chooser does.
name=$(basename "$module" .so)
mkdir -p "$XDG_CONFIG_HOME/Velmora Audio/$name"
printf '<GlobalSettings><version>3</version><skinFile>%s</skinFile></GlobalSettings>' \
    "${module%.so} data/Skins/history.xml" >"$XDG_CONFIG_HOME/Velmora Audio/$name/global.pref"
run "a snapshot of the history skin" renderer "$module" --signal sine --seconds 0.2 \
    --snapshot "$tmp/history.png"
[ -s "$tmp/history.png" ] || { echo "FAIL: no snapshot of the history skin"; failed=1; }
exit $failed
