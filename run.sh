#!/usr/bin/env bash
# Builds Mirevo (Release), lays out the program folder and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/release-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIREVO_TESTS=OFF
cmake --build build/release-build --target Quorvi
PROGRAM_DIR=build/release/Quorvi
mkdir -p "$PROGRAM_DIR/DATA" "$PROGRAM_DIR/PHOTO"
cp build/release-build/app/Quorvi "$PROGRAM_DIR/Quorvi"
cp help/QUORVI.CHM "$PROGRAM_DIR/QUORVI.CHM"
exec "$PROGRAM_DIR/Quorvi" "$@"
