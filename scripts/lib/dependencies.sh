# shellcheck shell=bash
# libjpeg-turbo, libtiff and ZBar, from Debian's source packages, kept under build/deps.
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Unpacks a source package. A mirror can lack a file that it lists, and two suites can list the same
# version, so this tries each suite on its own, the security updates first.
fetch_source() {
    local name=$1 suite download=$deps/download/$1 list=$deps/apt/one-suite.list
    [[ ! -d $deps/src/$name ]] || return 0
    say "Fetching the source of $name"
    update_private_apt
    mkdir -p "$deps/src"
    for suite in bookworm-security bookworm; do
        grep "^deb-src .* $suite main" "$deps/apt/sources.list" >"$list" || continue
        rm -rf "$download"
        mkdir -p "$download"
        if (cd "$download" && private_apt apt-get -o "Dir::Etc::SourceList=$list" -qq source \
            --only-source "$name") >"$download.log" 2>&1; then
            mv "$download"/*/ "$deps/src/$name"
            return 0
        fi
    done
    cat "$download.log" >&2
    fail "no source of $name could be downloaded from this machine's Debian mirror"
}

# build_codec PLATFORM NAME OPTIONS...: builds again only when the options have changed.
build_codec() {
    local platform=$1 name=$2 prefix=$deps/$1 work=$deps/work/$1-$2
    local options=("${@:3}" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_LIBDIR=$prefix/lib"
        "-DCMAKE_INSTALL_PREFIX=$prefix" "-DCMAKE_PREFIX_PATH=$prefix")
    [[ $platform == native ]] || options+=(--toolchain "$root/cmake/mingw-i686.cmake")
    [[ $(cat "$work/done" 2>/dev/null) != "${options[*]}" ]] || return 0

    say "Building $name ($platform)"
    rm -rf "$work"
    quietly cmake -G Ninja -S "$deps/src/$name" -B "$work" "${options[@]}"
    quietly cmake --build "$work" --target install
    echo "${options[*]}" >"$work/done"
}

# need_dependencies windows|native: the test bench gets the same codecs as the DLL.
need_dependencies() {
    local packages=(cmake ninja-build nasm dpkg-dev g++) flags=
    if [[ $1 == windows ]]; then
        packages+=(g++-mingw-w64-i686-win32)
        flags="-msse2 -mfpmath=sse -mstackrealign"
    fi
    need_packages "${packages[@]}"
    fetch_source libjpeg-turbo
    fetch_source tiff
    fetch_source zbar

    # NO_GETENV: the host's environment must not steer the codec. No thread-local storage:
    # MinGW's emulation of it aborts the process when memory runs out.
    build_codec "$1" libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON \
        -DHAVE_THREAD_LOCAL=0 "-DCMAKE_C_FLAGS=$flags -DNO_GETENV -DNO_PUTENV"
    build_codec "$1" tiff -DBUILD_SHARED_LIBS=OFF "-DCMAKE_C_FLAGS=$flags" \
        -D{tiff-tools,tiff-tests,tiff-contrib,tiff-docs,cxx}=OFF \
        -D{zlib,libdeflate,pixarlog,jbig,lerc,lzma,zstd,webp,old-jpeg,jpeg12}=OFF
}
