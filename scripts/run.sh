#!/usr/bin/env bash
# Builds the program, writes the sample root folder where there is none yet and starts the
# program on it.
#   bash scripts/run.sh            the sample dossier, with notes, faces and detail rows shown
#   bash scripts/run.sh --fresh    the same from a fresh sample: the sample root and ORMK.INI
#                                  are written anew, so lists filled and folders chosen are gone
# The working folder (settings file ORMK.INI, error log quarvello.err, the sample root in
# sample/) is build/run.
set -euo pipefail

fresh=0
case "${1:-}" in
    "") ;;
    --fresh) fresh=1 ;;
    *) echo "usage: bash scripts/run.sh [--fresh]" >&2; exit 2 ;;
esac

cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)

if [[ $(id -u) -eq 0 ]]; then
    bash scripts/install-deps.sh
fi
cmake -S "$root" -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target quarvello make_sample_root help_file

# Not the build's own build/sample, which every build that changes the generator writes anew.
sample="$root/build/run/sample"
mkdir -p build/run
if [[ $fresh -eq 1 ]]; then
    rm -rf "$sample" build/run/ORMK.INI
fi
# The sample is the user's once written: lists filled in it stay from one start to the next. It
# is written aside and then moved into place, so a write cut short leaves no half sample behind.
if [[ ! -e "$sample" ]]; then
    rm -rf "$sample.new"
    build/data/make_sample_root "$sample.new"
    mv "$sample.new" "$sample"
fi

cd build/run
# Only the first time: afterwards the folders and switches are those chosen in the program.
if [[ ! -e ORMK.INI ]]; then
    printf '[STP1]\r\nSLE0=%s\r\nSLE1=/Cantiere Via Roma\r\nCB1=1\r\nCB2=1\r\nCB3=1\r\nSLE9=0\r\n' "$sample" > ORMK.INI
fi
# Transparent huge pages for the allocator's memory: a merged dossier keeps every document it
# takes in, and page by page the faults for that fresh memory cost more than the merge's own
# work (see the merge bench in the README).
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
exec "$root/build/app/quarvello"
