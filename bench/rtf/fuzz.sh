#!/usr/bin/env bash
# Builds the RTF reader fuzz target (clang, libFuzzer, ASan, UBSan) and runs it
# for SECONDS. Crashing inputs land in $BUILD/achados/.
#   bench/rtf/fuzz.sh SECONDS
set -euo pipefail
segundos=${1:?uso: bench/rtf/fuzz.sh SEGUNDOS}
aqui=$(cd "$(dirname "$0")" && pwd)
raiz=$(cd "$aqui/../.." && pwd)
build=${QUELVORA_FUZZ_BUILD:-$raiz/build-fuzz-rtf}
sanit="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S "$aqui" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUELVORA_FUZZ=ON -DCMAKE_CXX_FLAGS="$sanit" >/dev/null
cmake --build "$build" --target fuzz_rtf -j2

mkdir -p "$build/corpus" "$build/achados"
cp -n "$raiz"/tests/platform/rtf/fixtures/*.rtf "$aqui"/sementes/*.rtf "$build/corpus/" 2>/dev/null || true

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
"$build/fuzz_rtf" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=3072 -max_len=65536 \
  -dict="$aqui/rtf.dict" -artifact_prefix="$build/achados/" -print_final_stats=1 "$build/corpus"
