/*
 * Hands the reminder_ingest test registry to the proctor harness to run.
 */
#include "reminder_ingest/registry.hpp"

int main() { proctor::run_registry(reminder_ingest::registry()); }
