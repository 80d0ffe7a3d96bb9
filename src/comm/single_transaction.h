#pragma once

#include <cstdint>

#include "comm/comm_engine.h"

// Runs one request on the open line and returns its result code. A broadcast (node 0) is
// sent and not answered, so it only waits out the line's quiet time.
int32_t RunSingleTransaction(CCommEngine& engine, const Transaction& request);
