#!/bin/bash
# The libGL check against a planted tree: a program that needs stand-ins named libOSMesa and
# libGL must be reported (and the same program without libGL must pass).
#
# Usage: no-libgl-planted-test.sh <check script> <C compiler>
set -eu
check="$1"
cc="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo 'int stub(void) { return 0; }' > "$tmp/stub.c"
echo 'int main(void) { return 0; }' > "$tmp/main.c"
mkdir "$tmp/good" "$tmp/bad"
"$cc" -shared -fPIC -Wl,-soname,libOSMesa.so.8 -o "$tmp/libOSMesa.so" "$tmp/stub.c"
"$cc" -shared -fPIC -Wl,-soname,libGL.so.1 -o "$tmp/libGL.so" "$tmp/stub.c"
"$cc" -o "$tmp/good/program" "$tmp/main.c" -Wl,--no-as-needed "$tmp/libOSMesa.so"
"$cc" -o "$tmp/bad/program" "$tmp/main.c" -Wl,--no-as-needed "$tmp/libOSMesa.so" "$tmp/libGL.so"
bash "$check" "$tmp/good" || { echo "FAIL: a tree without libGL was refused"; exit 1; }
if out=$(bash "$check" "$tmp/bad"); then
    echo "FAIL: a program needing libGL passed: $out"
    exit 1
fi
echo "$out" | grep -q 'needs libGL.so.1' || { echo "FAIL: unexpected report: $out"; exit 1; }
echo "planted libGL reported"
