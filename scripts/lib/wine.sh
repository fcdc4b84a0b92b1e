# shellcheck shell=bash
# Sets up a private 32-bit Wine under build/deps/wine, for scripts/wine to use.
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

wine_tree=$deps/wine

# Debian 12's own qemu needs most of a minute to start each Wine process; the backport does not.
fetch_qemu() {
    [[ ! -x $deps/qemu/usr/bin/qemu-i386 ]] || return 0
    say "This machine cannot execute 32-bit programs: fetching qemu-i386"
    update_private_apt
    mkdir -p "$deps/download/qemu"
    (cd "$deps/download/qemu" && quietly private_apt apt-get download qemu-user/bookworm-backports)
    dpkg-deb -x "$deps"/download/qemu/qemu-user_*.deb "$deps/qemu"
}

# Wine starts every process through a wine-preloader beside its loader, if there is one, and finds
# its folders from the real path of ntdll.so. A mirror of its tree lets us put qemu in between.
make_wine_tree() {
    local from=/usr/lib/i386-linux-gnu/wine to=$wine_tree/lib/i386-linux-gnu/wine emulator=
    if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
        fetch_qemu
        emulator=$deps/qemu/usr/bin/qemu-i386
    fi
    mkdir -p "$wine_tree/lib/wine" "$wine_tree/share" "$to/i386-unix"
    cp /usr/lib/wine/wine "$wine_tree/lib/wine/wine"
    ln -s /usr/lib/wine/wineserver64 "$wine_tree/lib/wine/wineserver"
    ln -s "$from"/i386-unix/* "$to/i386-unix/"
    cp --remove-destination "$from/i386-unix/ntdll.so" "$to/i386-unix/"
    ln -s "$from/i386-windows" "$to/"
    ln -s /usr/share/wine "$wine_tree/share/"
    printf '#!/bin/sh\nexport WINELOADERNOEXEC=1\nexec %s "$@"\n' "${emulator:+\"$emulator\"}" \
        >"$wine_tree/lib/wine/wine-preloader"
    chmod +x "$wine_tree/lib/wine/wine-preloader"
}

# Wine's background processes outlive the programs that it runs.
stop_wine() {
    WINEPREFIX=$wine_tree/prefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true
}

need_wine() {
    need_packages wine32:i386 wine64
    trap stop_wine EXIT
    local stamp
    stamp="$wine_tree $(dpkg-query -W -f '${Version}' wine32:i386)"
    [[ $(cat "$wine_tree/done" 2>/dev/null) != "$stamp" ]] || return 0

    rm -rf "$wine_tree"
    make_wine_tree
    say "Making a Wine prefix"
    quietly scripts/wine wineboot --init
    echo "$stamp" >"$wine_tree/done"
}
