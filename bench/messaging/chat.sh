#!/usr/bin/env bash
# 200 workstations on a private PostgreSQL (loopback only) with 1,000,000 stored messages:
# notification checks every 10 s, tree refreshes every 12 s, 20 senders.
#   bench/messaging/chat.sh [path/to/bench_messaging_chat] [seconds] [messages]
set -euo pipefail
cd "$(dirname "$0")/../.."
PROGRAMA=${1:-build/bench/messaging/bench_messaging_chat}
. scripts/pg-privado.sh
pg_privado_iniciar
export QUELVORA_TESTE_PGPORTA=$PGPORTA QUELVORA_TESTE_BANCO=POSTGRESQL
# The server's processes are read from /proc for its CPU share.
export QUELVORA_BENCH_PGPID=$(head -n 1 "$DADOSPG/postmaster.pid")
"$PROGRAMA" "${2:-60}" "${3:-1000000}" 2> >(grep -v '^NOTICE:' >&2)
