#!/bin/bash
# Installs the build into a fresh folder and checks what a Linux desktop and
# shell find there: programs, manual pages, completions, icons, the menu
# entry, the AppStream file and the MIME type of data files.
# usage: install_test.sh BUILD_DIR GUI(ON|OFF)
set -u
build=$1
gui=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/zem_install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check_file() { [ -s "$prefix/$1" ] || fail "missing $1"; }
have() { [ -n "$(command -v "$1")" ]; }

cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; fail "cmake --install"; }

check_file bin/zem-batch
check_file share/man/man1/zem-batch.1
check_file share/bash-completion/completions/zem-batch
check_file share/zsh/site-functions/_zem-batch
"$prefix/bin/zem-batch" --version | grep -q '^zem-batch ' || fail "installed zem-batch does not run"

if [ "$gui" = ON ]; then
    check_file bin/zem
    check_file share/man/man1/zem.1
    check_file share/applications/zem.desktop
    check_file share/metainfo/org.zem.zem.metainfo.xml
    check_file share/mime/packages/zem.xml
    check_file share/icons/hicolor/scalable/apps/zem.svg
    for n in 16 22 24 32 48 64 128 256; do
        png=share/icons/hicolor/${n}x${n}/apps/zem.png
        check_file "$png"
        # The PNG header says its size: width and height at bytes 16..23.
        size=$(od -An -tu1 -j16 -N8 "$prefix/$png" | tr -s ' ' | sed 's/^ //')
        want="0 0 $((n / 256)) $((n % 256)) 0 0 $((n / 256)) $((n % 256))"
        [ "$size" = "$want" ] || fail "$png is not ${n}x${n} ($size)"
    done
    grep -q '^Categories=Science;Math;$' "$prefix/share/applications/zem.desktop" || fail "desktop categories"
    if have desktop-file-validate; then
        out=$(desktop-file-validate "$prefix/share/applications/zem.desktop" 2>&1) || fail "desktop-file-validate: $out"
        [ -z "$out" ] || fail "desktop-file-validate says: $out"
    fi
    if have appstreamcli; then
        appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.zem.zem.metainfo.xml" \
            > "$prefix/as.log" 2>&1 || { cat "$prefix/as.log"; fail "appstreamcli validate"; }
    fi
    # The install step updated the MIME database of the prefix: .aa1 files
    # are known without another command.
    if have update-mime-database; then
        [ -s "$prefix/share/mime/mime.cache" ] || fail "the MIME cache was not made"
        grep -q 'application/x-zem-aa1:\*\.aa1' "$prefix/share/mime/globs2" || fail ".aa1 not in the MIME globs"
    fi
    if have update-desktop-database; then
        grep -q 'application/x-zem-aa1=zem.desktop' "$prefix/share/applications/mimeinfo.cache" \
            || fail "the desktop database does not open .aa1 files with zem"
    fi
fi

# Manual pages without roff warnings; every command of the help in zem-batch's page.
if have groff; then
    for page in "$prefix"/share/man/man1/*.1; do
        w=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
        [ -z "$w" ] || fail "groff warns about $page: $w"
    done
fi
commands=$("$prefix/bin/zem-batch" --help | awk '/^Commands:/ {on=1; next} on && /^  [a-z]/ {print $1} on && /^$/ {on=0}')
[ -n "$commands" ] || fail "no commands in the help"
for c in $commands; do
    grep -q "^\\.SS $c\$" "$prefix/share/man/man1/zem-batch.1" || fail "manual page lacks $c"
    for o in $("$prefix/bin/zem-batch" "$c" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
        grep -q -- "$(echo "$o" | sed 's/-/\\\\-/g')" "$prefix/share/man/man1/zem-batch.1" || fail "manual page lacks $c $o"
    done
done
if [ "$gui" = OFF ]; then
    for c in $commands; do
        case $c in graph1|graph2) fail "help lists $c without the GUI" ;; esac
    done
fi

# The completion offers the commands and a command's options.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _zem_batch; echo "${COMPREPLY[*]}"' \
        _ "$prefix/share/bash-completion/completions/zem-batch" "$@"
}
got=$(complete_words zem-batch s)
[ "$got" = "set sums1 sums2" ] || fail "bash completion of 's': '$got'"
got=$(complete_words zem-batch --yes run --th)
[ "$got" = "--threads" ] || fail "bash completion of 'run --th': '$got'"
if [ "$gui" = ON ]; then
    got=$(complete_words zem-batch graph2 --ann)
    [ "$got" = "--annotate" ] || fail "bash completion of 'graph2 --ann': '$got'"
fi
if have zsh; then
    zsh -n "$prefix/share/zsh/site-functions/_zem-batch" || fail "zsh completion does not parse"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failed, 0 passed"
    exit 1
fi
echo "install test passed"
