#include "comm/single_transaction.h"

#include "comm/result_codes.h"

int32_t RunSingleTransaction(CCommEngine& engine, const Transaction& request) {
    engine.Current() = request;
    engine.BuildFrame();
    const int32_t sent = engine.SendData();
    if (sent != result::kOk) return sent;
    if (request.node == 0) {
        engine.WaitBroadcastQuiet();
        return result::kOk;
    }
    return engine.ReciveData();
}
