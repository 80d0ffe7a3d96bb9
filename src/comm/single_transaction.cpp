/*
 * Loads one request into the engine's current transaction and runs one exchange, returning its
 * result code.
 */
#include "comm/single_transaction.h"

int32_t RunSingleTransaction(CCommEngine& engine, const Transaction& request) {
    engine.Current() = request;
    return engine.Exchange();
}
