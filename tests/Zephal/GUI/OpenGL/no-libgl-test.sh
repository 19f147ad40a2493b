#!/bin/bash
# No program, plug-in module or shared library of a build tree may need libGL: OpenGL calls go
# to Mesa's off-screen renderer (libOSMesa) and GLU. With libGL (or the GL dispatch libraries
# behind it) among the needed libraries, GL calls would reach a dispatch table without context.
# The check reads the NEEDED entries of every ELF executable and shared object of the tree and
# makes sure it saw the Kit naming libOSMesa, so a tree it cannot read does not pass.
#
# Usage: no-libgl-test.sh <build folder>
set -u
build="${1:?usage: no-libgl-test.sh <build folder>}"
checked=0
osmesa=0
failed=0
while IFS= read -r -d '' file; do
    header=$(readelf -h "$file" 2>/dev/null) || continue
    echo "$header" | grep -Eq 'Type:[[:space:]]+(EXEC|DYN)' || continue
    needed=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\].*/\1/p')
    checked=$((checked + 1))
    if echo "$needed" | grep -q '^libOSMesa\.so'; then
        osmesa=$((osmesa + 1))
    fi
    bad=$(echo "$needed" | grep -E '^lib(GL|OpenGL|GLX|GLdispatch)\.so' || true)
    if [ -n "$bad" ]; then
        echo "FAIL: $file needs $(echo $bad)"
        failed=1
    fi
done < <(find "$build" -path "$build/CMakeFiles" -prune -o -type f \
            \( -name '*.so' -o -name '*.so.*' -o -perm -u+x \) -print0)

if [ "$osmesa" -eq 0 ]; then
    echo "FAIL: no binary of $build names libOSMesa (checked $checked)"
    exit 1
fi
echo "checked $checked binaries; $osmesa link libOSMesa directly"
exit $failed
