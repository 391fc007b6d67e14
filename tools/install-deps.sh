#!/usr/bin/env bash
# Installs whichever Debian packages from packages.txt are missing; does nothing when all are
# there. Can also be sourced to reuse read_package_list and missing_packages.

# Packages whose recommended extras matter: imagemagick reads SVG art and writes text only with
# the extra coders, Ghostscript and fonts it recommends.
keep_recommends=(imagemagick)

# Prints the package names in FILE, skipping comments and blank lines.
read_package_list() {
  local line
  while IFS= read -r line || [[ -n "$line" ]]; do
    line="${line%%#*}"
    line="${line//[[:space:]]/}"
    if [[ -n "$line" ]]; then printf '%s\n' "$line"; fi
  done <"$1"
}

# Prints each of the named packages that is not fully installed. One dpkg-query for all keeps
# the nothing-to-do run fast.
missing_packages() {
  (($# > 0)) || return 0
  local -A installed=()
  local name status
  while IFS=$'\t' read -r name status; do
    if [[ "$status" == "install ok installed" ]]; then installed["$name"]=1; fi
  done < <(dpkg-query -W -f='${Package}\t${Status}\n' "$@" 2>/dev/null || true)
  for name in "$@"; do
    if [[ -z "${installed[$name]:-}" ]]; then printf '%s\n' "$name"; fi
  done
}

install_deps() {
  local root list
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  list="$root/packages.txt"

  local wanted missing
  mapfile -t wanted < <(read_package_list "$list")
  echo "install-deps: checking ${#wanted[@]} packages from packages.txt" >&2
  mapfile -t missing < <(missing_packages "${wanted[@]}")
  if ((${#missing[@]} == 0)); then
    echo "install-deps: all ${#wanted[@]} packages are installed" >&2
    return 0
  fi

  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "install-deps: missing ${missing[*]}; run this script as root or install sudo" >&2
      return 1
    fi
    apt=(sudo "${apt[@]}")
  fi

  local plain=() full=() name
  for name in "${missing[@]}"; do
    if [[ " ${keep_recommends[*]} " == *" $name "* ]]; then full+=("$name"); else plain+=("$name"); fi
  done

  echo "install-deps: missing ${missing[*]}" >&2
  echo "install-deps: updating package lists" >&2
  "${apt[@]}" update -q
  if ((${#plain[@]} > 0)); then
    echo "install-deps: installing ${plain[*]}" >&2
    "${apt[@]}" install -y -q --no-install-recommends "${plain[@]}"
  fi
  if ((${#full[@]} > 0)); then
    echo "install-deps: installing ${full[*]} with recommended packages" >&2
    "${apt[@]}" install -y -q "${full[@]}"
  fi

  mapfile -t missing < <(missing_packages "${wanted[@]}")
  if ((${#missing[@]} > 0)); then
    echo "install-deps: still missing ${missing[*]}" >&2
    return 1
  fi
  echo "install-deps: done" >&2
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  set -euo pipefail
  install_deps
fi
