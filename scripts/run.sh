#!/usr/bin/env bash
# Sets everything up, then runs reminder_ingest against the built tock,
# passing every argument through.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
exec ./build/bin/reminder_ingest "$@"
