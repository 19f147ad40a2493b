#!/bin/bash
# The GL checks against planted trees: a program that needs a stand-in named libGL must be
# reported, and so must a plug-in module or plughost that loads a stand-in named libOSMesa,
# directly or through a library of its own; a module that leaves a GL name for the process to
# bind (or a GLU name) and a Kit that exports one must be reported too; a tree without plughost
# and both modules is refused;
# the same tree without those needs passes (another program may still name libOSMesa).
#
# Usage: no-libgl-planted-test.sh <check script> <C compiler>
set -eu
check="$1"
cc="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo 'int stub(void) { return 0; }' > "$tmp/stub.c"
echo 'int main(void) { return 0; }' > "$tmp/main.c"
"$cc" -shared -fPIC -Wl,-soname,libOSMesa.so.8 -o "$tmp/libOSMesa.so" "$tmp/stub.c"
"$cc" -shared -fPIC -Wl,-soname,libGL.so.1 -o "$tmp/libGL.so" "$tmp/stub.c"
mkdir "$tmp/kit"
"$cc" -shared -fPIC -o "$tmp/kit/libplatform_kit.so" "$tmp/stub.c" \
    -Wl,--no-as-needed "$tmp/libOSMesa.so"

# The plain binaries, made once: a program naming libOSMesa, a host and a module naming nothing.
mkdir "$tmp/plain"
"$cc" -o "$tmp/plain/program" "$tmp/main.c" -Wl,--no-as-needed "$tmp/libOSMesa.so"
"$cc" -o "$tmp/plain/plughost" "$tmp/main.c"
"$cc" -shared -fPIC -o "$tmp/plain/module.so" "$tmp/stub.c"

# plant <tree> [<binary given extra needs> <its extra libraries...>]
plant() {
    local tree="$tmp/$1"
    mkdir -p "$tree/Host"
    cp "$tmp/plain/program" "$tree/program"
    cp "$tmp/plain/plughost" "$tree/Host/plughost"
    cp "$tmp/plain/module.so" "$tree/QuorvaneMono.so"
    cp "$tmp/plain/module.so" "$tree/QuorvaneStereo.so"
    [ $# -gt 1 ] || return 0
    local special="$2"
    shift 2
    if [ "$special" = Host/plughost ]; then
        "$cc" -o "$tree/$special" "$tmp/main.c" -Wl,--no-as-needed "$@"
    else
        "$cc" -shared -fPIC -o "$tree/$special" "$tmp/stub.c" -Wl,--no-as-needed "$@"
    fi
}

# A tree the check must refuse, with the report it must give.
refused() {
    local tree="$1" report="$2" out
    if out=$(bash "$check" "$tmp/$tree"); then
        echo "FAIL: $tree passed: $out"
        exit 1
    fi
    echo "$out" | grep -q -- "$report" || { echo "FAIL: $tree: unexpected report: $out"; exit 1; }
}

plant good
bash "$check" "$tmp/good" >/dev/null || { echo "FAIL: a tree without GL needs was refused"; exit 1; }

plant libgl
"$cc" -o "$tmp/libgl/program" "$tmp/main.c" -Wl,--no-as-needed "$tmp/libOSMesa.so" "$tmp/libGL.so"
refused libgl 'program needs libGL.so.1'

plant module QuorvaneMono.so "$tmp/libOSMesa.so"
refused module 'QuorvaneMono.so loads libOSMesa.so.8'

plant host Host/plughost "$tmp/kit/libplatform_kit.so" -Wl,-rpath,"$tmp/kit"
refused host 'plughost loads libOSMesa.so.8'

# A module calling glBegin and gluPerspective by their own names (left undefined), and a Kit
# defining glFinish for its own calls (exported).
echo 'void glBegin(unsigned); void gluPerspective(double, double, double, double);
int stub(void) { glBegin(0); gluPerspective(45, 1, 1, 2); return 0; }' > "$tmp/calls.c"
echo 'void glFinish(void) {} int stub(void) { glFinish(); return 0; }' > "$tmp/defines.c"
plant undefined
"$cc" -shared -fPIC -o "$tmp/undefined/QuorvaneStereo.so" "$tmp/calls.c"
refused undefined 'QuorvaneStereo.so has GL names in its dynamic symbols: glBegin gluPerspective'
plant exported
"$cc" -shared -fPIC -o "$tmp/exported/libplatform_kit.so" "$tmp/defines.c"
refused exported 'libplatform_kit.so has GL names in its dynamic symbols: glFinish'

mkdir "$tmp/empty"
"$cc" -o "$tmp/empty/program" "$tmp/main.c"
refused empty 'lacks plughost or a plug-in module'
echo "planted GL needs reported"
