# shellcheck shell=bash
# What every script starts with: the folders, progress lines and Debian's packages.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
deps=$root/build/deps
cd "$root"

say() { printf '\n== %s\n' "$*" >&2; }

fail() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

# Runs a talkative command and shows the end of its output only if it fails.
quietly() {
    local output
    output=$("$@" 2>&1) || {
        tail -n 60 <<<"$output" >&2
        fail "$* failed"
    }
}

as_root() {
    if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# Installs those of the named packages that are missing.
need_packages() {
    local package missing=()
    command -v apt-get >/dev/null || fail "these scripts need Debian 12"
    for package; do
        dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -x installed >/dev/null ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    say "Installing ${missing[*]}"
    if [[ ${missing[*]} == *:i386* ]]; then as_root dpkg --add-architecture i386; fi
    as_root apt-get -qq update || true # a foreign repository that is down must not stop us
    quietly as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
}

# Runs apt-get or apt-cache on our own lists, leaving the machine's apt set-up alone.
private_apt() {
    "$1" -o "Dir::Etc::SourceList=$deps/apt/sources.list" -o Dir::Etc::SourceParts=- \
        -o "Dir::State::Lists=$deps/apt/lists" -o "Dir::Cache=$deps/apt/cache" \
        -o "APT::Sandbox::User=$(id -un)" -o Acquire::Languages=none -o Acquire::Retries=3 "${@:2}"
}

# Points our own lists at the machine's Debian mirror: its source packages and its backports.
update_private_apt() {
    [[ -z ${private_apt_updated-} ]] || return 0
    local uri suite component key=signed-by=/usr/share/keyrings/debian-archive-keyring.gpg
    mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial"
    # shellcheck disable=SC2016 # apt expands these
    apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Created-By: Packages' | sort -u | while read -r uri suite component; do
        [[ $component == main && $suite =~ ^bookworm(-security)?$ ]] || continue
        echo "deb-src [$key] $uri $suite main"
        [[ $suite != bookworm ]] || echo "deb [$key arch=amd64] $uri bookworm-backports main"
    done >"$deps/apt/sources.list"
    private_apt apt-get -qq update || true # what matters is whether the download works
    private_apt_updated=1
}

# Configures and builds a CMake preset; further arguments are the targets.
build_preset() {
    say "Building the '$1' preset"
    quietly cmake --preset "$1"
    quietly cmake --build "build/$1" --target "${@:2}"
}

# These compilers' sanitizers crash at random on kernels with wide address randomisation. Where it
# may not be switched off, the command runs as it is.
without_aslr() {
    if setarch -R true 2>/dev/null; then setarch -R "$@"; else "$@"; fi
}
