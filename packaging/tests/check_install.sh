#!/bin/sh
# check_install.sh BUILD_DIR SOURCE_DIR: installs the build into a fresh prefix, moves the
# tree, and checks what a desktop and a player see of it: the layout, the menu entries, the
# metainfo, the manual pages, the icons, and the installed zvlevel on the installed levels.
set -eu
build=$1
source=$2
fail() { echo "FAIL: $*"; exit 1; }

# The package must depend on every font and SoundFont package the programs are built with.
for pkg in $(grep -oE '(fonts-[a-z0-9-]+|[a-z0-9-]+-soundfont)' "$source/run" | sort -u); do
    grep -q "$pkg" "$source/debian/control" ||
        fail "the Debian package does not depend on $pkg, which ./run deps installs"
done
for tool in desktop-file-validate appstreamcli man; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d /tmp/zv-install-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"  # nothing may point into the build or the first prefix
p=$work/moved

for f in bin/zephyrvale bin/zephyrvale-editor bin/zvlevel \
         libexec/zephyrvale/Zephyrvale1 libexec/zephyrvale/Editor libexec/zephyrvale/zvlevel \
         share/zephyrvale/data.dat share/zephyrvale/Sound.dat \
         share/zephyrvale/graphics/title.Jpg share/zephyrvale/levels/1.zvl \
         share/man/man6/zephyrvale.6.gz share/man/man6/zephyrvale-editor.6.gz \
         share/man/man6/zvlevel.6.gz share/doc/zephyrvale/copyright; do
    [ -e "$p/$f" ] || fail "missing $f"
done
for link in zephyrvale zephyrvale-editor zvlevel; do
    case $(readlink "$p/bin/$link") in /*) fail "bin/$link is an absolute link" ;; esac
done
[ ! -e "$p/share/zephyrvale/LogFile.txt" ] || fail "a log file was installed"
if grep -rlF "$build" "$p/share" "$p/bin" >/dev/null 2>&1; then fail "a file names the build folder"; fi

desktop-file-validate "$p"/share/applications/*.desktop || fail "desktop-file-validate"
grep -qx 'Categories=Game;LogicGame;' "$p/share/applications/org.zephyrvale.Zephyrvale.desktop" ||
    fail "the game's categories"
appstreamcli validate --no-net "$p/share/metainfo/org.zephyrvale.Zephyrvale.metainfo.xml" ||
    fail "appstreamcli validate"

for page in zephyrvale zephyrvale-editor zvlevel; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$p/share/man/man6/$page.6.gz" \
        2>"$work/man.err")
    if grep -qiE 'warning|error' "$work/man.err"; then
        cat "$work/man.err"
        fail "man warns about $page(6)"
    fi
    echo "$out" | grep -q "^NAME" || fail "$page(6) shows no NAME"
done

# Width and height from each PNG's header: bytes 16..23 of the file.
for size in 16 32 48 64 128 256; do
    for icon in zephyrvale zephyrvale-editor; do
        png=$p/share/icons/hicolor/${size}x${size}/apps/$icon.png
        [ -f "$png" ] || fail "missing icon $png"
        dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
        [ "$dims" = "0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))" ] ||
            fail "$icon at $size is $dims"
    done
done

"$p/bin/zvlevel" check "$p"/share/zephyrvale/levels/*.zvl >/dev/null || fail "zvlevel check"
echo "installed tree is complete and valid"
