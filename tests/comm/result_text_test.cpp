/*
 * Checks the text ResultText gives each result code against a table of code and expected string.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "comm/result_codes.h"

namespace vantaro {

TEST(ResultText, EveryCodeHasItsText) {
    // Codes 0, 4, 0x14, 0x7F, 0x8D and -1 fall below, between or beyond the known codes, and each
    // must give the same fallback text.
    const std::pair<int32_t, const char*> table[] = {
        {0x01, "非法功能"},       {0x02, "非法数据地址"}, {0x03, "非法数据值"},
        {0x06, "设备忙"},         {0x10, "密码错误"},     {0x11, "校验错误"},
        {0x12, "参数更改无效"},   {0x13, "系统被锁定"},   {0x80, "接收超时"},
        {0x81, "内部错误"},       {0x82, "读API错误"},    {0x83, "读过程错误"},
        {0x84, "应答格式错误"},   {0x85, "应答数据超长"}, {0x86, "应答从机地址错误"},
        {0x87, "应答命令字错误"}, {0x88, "应答字节不足"}, {0x89, "应答校验错误"},
        {0x8A, "写API错误"},      {0x8B, "写过程错误"},   {0x8C, "任务被删除"},
        {0, "未知错误"},          {4, "未知错误"},        {0x14, "未知错误"},
        {0x7F, "未知错误"},       {0x8D, "未知错误"},     {-1, "未知错误"},
    };
    for (const auto& [code, text] : table)
        EXPECT_STREQ(ResultText(code), text) << code;
}

}  // namespace vantaro
