/*
 * Maps a task's result code to fixed Chinese text for display. Drive exception codes and the
 * engine's own codes share one switch.
 */
#include "comm/result_codes.h"

namespace vantaro {

const char* ResultText(int32_t code) {
    switch (code) {
        // The cases from kIllegalFunction to kLocked are exception codes from the drive; from
        // kTimeout on they are the engine's own.
        case result::kIllegalFunction:
            return "非法功能";
        case result::kIllegalAddress:
            return "非法数据地址";
        case result::kIllegalValue:
            return "非法数据值";
        case result::kDeviceBusy:
            return "设备忙";
        case result::kWrongPassword:
            return "密码错误";
        case result::kDriveCheckError:
            return "校验错误";
        case result::kChangeRefused:
            return "参数更改无效";
        case result::kLocked:
            return "系统被锁定";
        case result::kTimeout:
            return "接收超时";
        case result::kInternal:
            return "内部错误";
        case result::kReadCall:
            return "读API错误";
        case result::kReadWait:
            return "读过程错误";
        case result::kFormat:
            return "应答格式错误";
        case result::kTooLong:
            return "应答数据超长";
        case result::kWrongAddress:
            return "应答从机地址错误";
        case result::kWrongFunction:
            return "应答命令字错误";
        case result::kTooShort:
            return "应答字节不足";
        case result::kChecksum:
            return "应答校验错误";
        case result::kWriteCall:
            return "写API错误";
        case result::kWriteWait:
            return "写过程错误";
        case result::kDeleted:
            return "任务被删除";
        // kOk and kStopped have no case, so both show this text, as does any drive exception code
        // not listed.
        default:
            return "未知错误";
    }
}

}  // namespace vantaro
