#!/usr/bin/python3
"""Writes the text sheets of the sample workbook (config/sheets/NN_<sheet name>.tsv).

usage: make_sample_sheets.py SHEET_DIR

The eight function-code sheets share most of their parameters: one catalogue of groups is
written once here and each drive type takes it with its own frequency scale, group order and
card. The TSV files are the reviewed source; the build only reads them (build_workbook.py).

A relative limit is written as "@key" and a description may name another parameter as
{key}; both become that parameter's function code once the groups are numbered.
"""
import math
import os
import re
import sys

HEADER = ["地址", "功能码", "名称", "出厂值", "倍率", "修改级别", "读级别", "数值类型",
          "最小值", "最大值", "描述"]
DECIMALS = {1: 0, 10: 1, 100: 2, 1000: 3}
GAP = None  # a reserved sub-code


class Param:
    def __init__(self, key, name, default, ratio, mod, read, kind, lo, hi, desc):
        self.key, self.name, self.default, self.ratio = key, name, default, ratio
        self.mod, self.read, self.kind, self.lo, self.hi = mod, read, kind, lo, hi
        self.desc = desc if isinstance(desc, list) else [desc]


def num(value, ratio):
    """The cell text of a value shown with the ratio's decimals."""
    return "%.*f" % (DECIMALS[ratio], value)


def rng(lo, hi, ratio, unit=""):
    return "%s~%s%s" % (num(lo, ratio), num(hi, ratio), unit)


def E(key, name, default, options, mod=0, read=0):
    """An enumeration; options are texts numbered from 0, or (code, text) pairs."""
    pairs = [o if isinstance(o, tuple) else (i, o) for i, o in enumerate(options)]
    lines = ["%d:%s" % pair for pair in pairs]
    codes = [code for code, _ in pairs]
    return Param(key, name, default, 1, mod, read, 0, min(codes), max(codes), lines)


def D(key, name, default, ratio, lo, hi, unit="", mod=0, read=0, desc=None):
    """A decimal value; desc defaults to its range."""
    if desc is None:
        desc = rng(lo, hi, ratio, unit)
    return Param(key, name, default, ratio, mod, read, 1, lo, hi, desc)


def H(key, name, default, lo, hi, desc, mod=0, read=0):
    """A word shown in hexadecimal."""
    return Param(key, name, default, 1, mod, read, 2, lo, hi, desc)


class Variant:
    """One drive type's sheet: family, frequency scale and card."""

    def __init__(self, number, sheet, family, fr=100, fmax=600.0, fdefault=50.0, card=None):
        self.number, self.sheet, self.family = number, sheet, family
        self.di = {"KRX": 8, "KRM": 10, "KRS": 5}[family]
        self.fr, self.fmax, self.fdefault, self.card = fr, fmax, fdefault, card

    @property
    def mid(self):
        return self.fr == 10

    def F(self, key, name, default, lo, hi, mod=0, read=0, desc=None):
        """A frequency in Hz at this drive type's resolution."""
        if desc is None:
            desc = rng(lo, hi, self.fr, "Hz")
        return Param(key, name, default, self.fr, mod, read, 1, lo, hi, desc)

    def fup(self, key, name, default, mod=0):
        """A frequency from 0 up to the maximum frequency."""
        return self.F(key, name, default, 0, "@fmax", mod,
                      desc="%sHz~最大频率({fmax})" % num(0, self.fr))


SOURCES = ["数字设定(预置频率{fpreset},UP/DOWN可修改,掉电不记忆)",
           "数字设定(预置频率{fpreset},UP/DOWN可修改,掉电记忆)",
           "AI1", "AI2", "AI3", "PULSE脉冲设定(DI5)", "多段指令", "简易PLC", "PID", "通讯给定"]
LIMIT_SOURCES = ["数字设定", "AI1", "AI2", "AI3", "PULSE脉冲设定", "通讯给定"]
STOP_ACTIONS = "0:自由停车 1:按停机方式停机 2:继续运行"


def di_functions(v):
    names = ["无功能", "正转运行(FWD)", "反转运行(REV)", "三线式运行控制", "正转点动(FJOG)",
             "反转点动(RJOG)", "端子UP", "端子DOWN", "自由停车", "故障复位(RESET)", "运行暂停",
             "外部故障常开输入", "多段指令端子1", "多段指令端子2", "多段指令端子3", "多段指令端子4",
             "加减速时间选择端子1", "加减速时间选择端子2", "频率源切换",
             "UP/DOWN设定清零(端子、键盘)", "运行命令切换端子", "加减速禁止", "PID暂停",
             "简易PLC状态复位", "摆频暂停", "计数器输入", "计数器复位", "长度计数输入", "长度复位",
             "转矩控制禁止", "PULSE脉冲频率输入(仅DI5有效)", "保留", "立即直流制动",
             "外部故障常闭输入", "频率修改使能", "PID作用方向取反", "外部停车端子1",
             "PID积分暂停", "减速直流制动", "紧急停车"]
    if v.card == "water":
        names += ["手动/自动供水切换", "1号泵禁止", "2号泵禁止", "3号泵禁止", "缺水信号输入",
                  "防冻运行"]
    if v.card == "tension":
        names += ["卷径复位", "张力控制禁止", "收/放卷切换", "初始卷径选择端子1",
                  "初始卷径选择端子2", "预驱动"]
    return names


def do_functions(v):
    names = ["无输出", "变频器运行中", "故障输出(故障停机)", "频率水平检测FDT1输出", "频率到达",
             "零速运行中(停机时不输出)", "电机过载预报警", "变频器过载预报警", "设定计数值到达",
             "指定计数值到达", "长度到达", "简易PLC循环完成", "累计运行时间到达", "频率限定中",
             "转矩限定中", "运行准备就绪", "AI1>AI2", "上限频率到达", "下限频率到达(运行有关)",
             "欠压状态输出", "通讯设定", "零速运行中2(停机时也输出)", "累计上电时间到达",
             "电流超限", "下限频率到达(停机也输出)", "告警输出", "模块温度到达", "本次运行时间到达"]
    if v.card == "water":
        names += ["1号泵变频运行", "1号泵工频运行", "2号泵变频运行", "2号泵工频运行",
                  "3号泵工频运行", "缺水报警", "休眠中"]
    if v.card == "tension":
        names += ["断料检测输出", "卷径到达", "张力控制运行中", "满卷报警"]
    return names


AO_FUNCTIONS = ["运行频率", "设定频率", "输出电流", "输出转矩(绝对值)", "输出功率", "输出电压",
                "PULSE输入(100.0%对应100.0kHz)", "AI1", "AI2", "AI3(扩展卡)", "长度", "计数值",
                "通讯设定", "电机转速", "输出电流(100.0%对应1000.0A)",
                "输出电压(100.0%对应1000.0V)", "输出转矩(实际值,带方向)"]


def faults(v):
    names = [(0, "无故障"), (2, "加速过电流(E02)"), (3, "减速过电流(E03)"),
             (4, "恒速过电流(E04)"), (5, "加速过电压(E05)"), (6, "减速过电压(E06)"),
             (7, "恒速过电压(E07)"), (8, "缓冲电阻过载(E08)"), (9, "欠压(E09)"),
             (10, "变频器过载(E10)"), (11, "电机过载(E11)"), (12, "输入缺相(E12)"),
             (13, "输出缺相(E13)"), (14, "模块过热(E14)"), (15, "外部故障(E15)"),
             (16, "通讯异常(E16)"), (17, "接触器异常(E17)"), (18, "电流检测异常(E18)"),
             (19, "电机自学习异常(E19)"), (20, "编码器/PG卡异常(E20)"),
             (21, "参数读写异常(E21)"), (22, "变频器硬件异常(E22)"), (23, "电机对地短路(E23)"),
             (26, "运行时间到达(E26)"), (27, "用户自定义故障1(E27)"),
             (28, "用户自定义故障2(E28)"), (29, "上电时间到达(E29)"), (30, "掉载(E30)"),
             (31, "运行时PID反馈丢失(E31)"), (40, "快速限流超时(E40)"),
             (42, "速度偏差过大(E42)"), (43, "电机超速度(E43)"), (45, "电机过温(E45)")]
    if v.card == "water":
        names += [(60, "缺水保护(E60)"), (61, "管网超压(E61)")]
    if v.card == "tension":
        names += [(62, "断料(E62)"), (63, "卷径计算异常(E63)")]
    return names


def speed_sources(first):
    return ["数字设定(%s)" % first] + LIMIT_SOURCES[1:]


# ---- the groups, each a function of the drive type returning (title, parameters) ----

def basic(v):
    fr = v.fr
    control = ["无速度传感器矢量控制(SVC)", "有速度传感器矢量控制(FVC)", "V/F控制"]
    if v.family == "KRS" or v.mid:
        control = ["无速度传感器矢量控制(SVC)", (2, "V/F控制")]
    decimals = E("fdot", "频率指令小数点", 2, [(1, "1位小数"), (2, "2位小数")], mod=1)
    if v.mid:
        decimals = E("fdot", "频率指令小数点", 1, [(1, "1位小数(中频机型固定)")], mod=2, read=1)
    carrier = D("carrier", "载波频率", 6.0, 10, 0.5, 16.0, "kHz")
    if v.mid:
        carrier = D("carrier", "载波频率", 8.0, 10, 2.0, 16.0, "kHz")
    return "基本功能参数", [
        E("gp", "G/P机型选择", 1, [(1, "G型(恒转矩负载机型)"), (2, "P型(风机、水泵类负载机型)")],
          mod=1),
        E("ctrl", "电机控制方式", 2, control, mod=1),
        E("cmdsrc", "命令源选择", 0, ["操作面板命令通道(LED灭)", "端子命令通道(LED亮)",
                                  "通讯命令通道(LED闪烁)"]),
        E("srcx", "主频率源X选择", 0, SOURCES, mod=1),
        E("srcy", "辅助频率源Y选择", 0, SOURCES, mod=1),
        E("yrange_sel", "叠加时辅助频率源Y范围选择", 0, ["相对于最大频率", "相对于频率源X"]),
        D("yrange", "叠加时辅助频率源Y范围", 100, 1, 0, 150, "%"),
        H("srcsel", "频率源叠加选择", 0, 0, 0x34,
          ["个位:频率源选择", "0:主频率源X 1:主辅运算结果(运算关系由十位确定)",
           "2:主频率源X与辅助频率源Y切换", "3:主频率源X与主辅运算结果切换",
           "4:辅助频率源Y与主辅运算结果切换",
           "十位:频率源主辅运算关系", "0:主+辅 1:主-辅 2:二者最大值 3:二者最小值"]),
        v.fup("fpreset", "预置频率", v.fdefault),
        E("dir", "运行方向", 0, ["方向一致", "方向相反"]),
        v.F("fmax", "最大频率", v.fdefault, 50.0, v.fmax, mod=1),
        E("uplimsrc", "上限频率源", 0, ["{fup}设定"] + LIMIT_SOURCES[1:], mod=1),
        v.F("fup", "上限频率", v.fdefault, "@fdown", "@fmax",
            desc="下限频率({fdown})~最大频率({fmax})"),
        v.fup("fupoff", "上限频率偏置", 0),
        v.F("fdown", "下限频率", 0, 0, "@fup", desc="%sHz~上限频率({fup})" % num(0, fr)),
        carrier,
        E("carrier_t", "载波频率随温度调整", 1, ["否", "是"]),
        D("acc1", "加速时间1", 20.0, 10, 0, 6500.0, "s"),
        D("dec1", "减速时间1", 20.0, 10, 0, 6500.0, "s"),
        E("accunit", "加减速时间单位", 1, ["1秒", "0.1秒", "0.01秒"], mod=1),
        v.fup("yoffset", "叠加时辅助频率源偏置频率", 0),
        decimals,
        E("fmem", "数字设定频率停机记忆选择", 0, ["不记忆", "记忆"]),
        E("accbase", "加减速时间基准频率", 0, ["最大频率({fmax})", "设定频率", "100Hz"],
          mod=1),
        E("updown", "运行时频率指令UP/DOWN基准", 0, ["运行频率", "设定频率"], mod=1),
        H("bind", "命令源捆绑频率源", 0, 0, 0x999,
          ["个位:操作面板命令绑定频率源选择", "0:无绑定 1:数字设定频率 2:AI1 3:AI2 4:AI3",
           "5:PULSE脉冲设定 6:多段指令 7:简易PLC 8:PID 9:通讯给定",
           "十位:端子命令绑定频率源选择(同个位)", "百位:通讯命令绑定频率源选择(同个位)"]),
        GAP,
        E("extcard", "通讯扩展卡类型", 0, ["Modbus通讯卡", "PROFIBUS-DP通讯卡",
                                      "CANopen通讯卡"]),
    ]


def motor(v):
    rated_f = 400.0 if v.mid else 50.0
    rated_n = 23000 if v.mid else 1460
    params = [
        E("mtype", "电机类型选择", 0, ["普通异步电动机", "变频异步电动机", "永磁同步电动机"],
          mod=1),
        D("mpower", "电机额定功率", 7.5, 10, 0.1, 1000.0, "kW", mod=1),
        D("mvolt", "电机额定电压", 380, 1, 1, 2000, "V", mod=1),
        D("mcurr", "电机额定电流", 15.4, 100, 0.01, 650.0, "A", mod=1),
        v.F("mfreq", "电机额定频率", rated_f, 0.01 if v.fr == 100 else 0.1, "@fmax", mod=1,
            desc="%sHz~最大频率({fmax})" % num(0.01 if v.fr == 100 else 0.1, v.fr)),
        D("mspeed", "电机额定转速", rated_n, 1, 1, 65535, "rpm", mod=1),
        D("rs", "异步电机定子电阻", 1.204, 1000, 0.001, 65.535, "Ω", mod=1),
        D("rr", "异步电机转子电阻", 0.908, 1000, 0.001, 65.535, "Ω", mod=1),
        D("lk", "异步电机漏感抗", 5.28, 100, 0.01, 655.35, "mH", mod=1),
        D("lm", "异步电机互感抗", 158.6, 10, 0.1, 6553.5, "mH", mod=1),
        D("i0", "异步电机空载电流", 4.8, 100, 0.01, "@mcurr", mod=1,
          desc="0.01A~电机额定电流({mcurr})"),
    ]
    if v.family == "KRS":
        return "电机参数", params + [
            E("tune", "电机参数自学习", 0, ["无操作", "异步机静止自学习", "异步机完整自学习"],
              mod=1)]
    return "电机参数", params + [
        GAP, GAP, GAP, GAP, GAP,
        D("pm_rs", "同步电机定子电阻", 0.35, 1000, 0.001, 65.535, "Ω", mod=1),
        D("pm_ld", "同步电机D轴电感", 3.5, 100, 0.01, 655.35, "mH", mod=1),
        D("pm_lq", "同步电机Q轴电感", 4.2, 100, 0.01, 655.35, "mH", mod=1),
        D("pm_emf", "同步电机反电动势系数", 300.0, 10, 0.1, 6553.5, "V", mod=1),
        D("enc_ppr", "编码器线数", 1024, 1, 1, 65535, mod=1),
        E("enc_type", "编码器类型", 0, ["ABZ增量编码器", "UVW增量编码器", "旋转变压器"],
          mod=1),
        E("pg_src", "速度反馈PG选择", 0, ["本地PG", "扩展PG卡", "PULSE脉冲输入(DI5)"],
          mod=1),
        E("ab_seq", "ABZ编码器AB相序", 0, ["正向", "反向"], mod=1),
        D("enc_break", "编码器断线检测时间", 0, 10, 0, 10.0, "s",
          desc=["0.0:不检测", "0.1s~10.0s"]),
        E("tune", "电机参数自学习", 0, ["无操作", "异步机静止自学习", "异步机完整自学习",
                                   "同步机静止自学习", "同步机空载自学习"], mod=1),
        D("tune_k", "自学习电流修正系数", 100, 1, 50, 150, "%", mod=1, read=2),
    ]


def vector(v):
    params = [
        D("asr_p1", "速度环比例增益1", 30, 1, 1, 100),
        D("asr_i1", "速度环积分时间1", 0.5, 100, 0.01, 10.0, "s"),
        v.F("asr_f1", "切换频率1", 5.0, 0, "@asr_f2",
            desc="%sHz~切换频率2({asr_f2})" % num(0, v.fr)),
        D("asr_p2", "速度环比例增益2", 20, 1, 1, 100),
        D("asr_i2", "速度环积分时间2", 1.0, 100, 0.01, 10.0, "s"),
        v.F("asr_f2", "切换频率2", 10.0, "@asr_f1", "@fmax",
            desc="切换频率1({asr_f1})~最大频率({fmax})"),
        D("slip", "矢量控制转差增益", 100, 1, 50, 200, "%"),
        D("asr_filter", "速度环滤波时间常数", 0.0, 1000, 0, 0.1, "s"),
        D("overexc", "矢量控制过励磁增益", 64, 1, 0, 200),
        E("tlim_src", "速度控制方式下转矩上限源", 0, speed_sources("{tlim}")),
        D("tlim", "速度控制方式下转矩上限数字设定", 150.0, 10, 0, 200.0, "%"),
    ]
    if v.family == "KRS":
        return "矢量控制参数", params
    return "矢量控制参数", params + [
        D("acr_dp", "励磁调节比例增益", 2000, 1, 0, 60000),
        D("acr_di", "励磁调节积分增益", 1300, 1, 0, 60000),
        D("acr_qp", "转矩调节比例增益", 2000, 1, 0, 60000),
        D("acr_qi", "转矩调节积分增益", 1300, 1, 0, 60000),
        E("asr_sep", "速度环积分分离", 0, ["无效", "有效"]),
        D("fw_tmax", "弱磁区最大转矩系数", 100, 1, 50, 200, "%"),
        E("pm_fw", "同步电机弱磁模式", 1, ["不弱磁", "直接计算", "自动调整"], mod=1),
        D("pm_fw_depth", "同步电机弱磁深度", 100, 1, 50, 500, "%"),
        D("pm_fw_imax", "同步电机最大弱磁电流", 50, 1, 1, 300, "%"),
        D("pm_fw_gain", "弱磁自动调谐增益", 100, 1, 10, 500, "%"),
        D("regen_tlim", "再生转矩上限", 150.0, 10, 0, 200.0, "%"),
    ]


def vf(v):
    params = [
        E("vf_curve", "VF曲线设定", 0, [(0, "直线V/F"), (1, "多点V/F"), (2, "平方V/F"),
                                    (3, "1.2次方V/F"), (4, "1.4次方V/F"), (6, "1.6次方V/F"),
                                    (8, "1.8次方V/F"), (10, "VF完全分离模式"),
                                    (11, "VF半分离模式")], mod=1),
        D("boost", "转矩提升", 2.0, 10, 0, 30.0, "%", desc=["0.0:自动转矩提升", "0.1%~30.0%"]),
        v.fup("boost_f", "转矩提升截止频率", 50.0 if not v.mid else 400.0, mod=1),
        v.F("vf_f1", "多点VF频率点1", 0, 0, "@vf_f2", mod=1,
            desc="%sHz~多点VF频率点2({vf_f2})" % num(0, v.fr)),
        D("vf_v1", "多点VF电压点1", 0, 10, 0, 100.0, "%", mod=1),
        v.F("vf_f2", "多点VF频率点2", 0, "@vf_f1", "@vf_f3", mod=1,
            desc="多点VF频率点1({vf_f1})~多点VF频率点3({vf_f3})"),
        D("vf_v2", "多点VF电压点2", 0, 10, 0, 100.0, "%", mod=1),
        v.F("vf_f3", "多点VF频率点3", 0, "@vf_f2", "@mfreq", mod=1,
            desc="多点VF频率点2({vf_f2})~电机额定频率({mfreq})"),
        D("vf_v3", "多点VF电压点3", 0, 10, 0, 100.0, "%", mod=1),
        D("vf_slip", "VF转差补偿增益", 0, 10, 0, 200.0, "%"),
        D("vf_overexc", "VF过励磁增益", 64, 1, 0, 200),
        D("vf_osc", "VF振荡抑制增益", 40, 1, 0, 100),
    ]
    if v.family == "KRS":
        return "V/F控制参数", params
    return "V/F控制参数", params + [
        GAP,
        E("vsep_src", "VF分离的电压源", 0, ["数字设定({vsep})", "AI1", "AI2", "AI3",
                                        "PULSE脉冲设定", "多段指令", "简易PLC", "PID",
                                        "通讯给定"]),
        D("vsep", "VF分离的电压数字设定", 0, 1, 0, "@mvolt",
          desc="0V~电机额定电压({mvolt})"),
        D("vsep_acc", "VF分离的电压加速时间", 0, 10, 0, 1000.0, "s"),
        D("vsep_dec", "VF分离的电压减速时间", 0, 10, 0, 1000.0, "s"),
        E("vsep_stop", "VF分离停机方式选择", 0, ["频率/电压独立减至0", "电压减为0后频率再减"]),
        D("oc_level", "过流失速动作电流", 150, 1, 50, 200, "%"),
        E("oc_en", "过流失速抑制使能", 1, ["无效", "有效"]),
        D("oc_gain", "过流失速抑制增益", 20, 1, 0, 100),
        D("ov_level", "过压失速动作电压", 760.0, 10, 200.0, 2000.0, "V"),
        E("ov_en", "过压失速使能", 1, ["无效", "有效"]),
        D("ov_fgain", "过压失速抑制频率增益", 30, 1, 0, 100),
        D("ov_vgain", "过压失速抑制电压增益", 30, 1, 0, 100),
        D("ov_fmax", "过压失速最大上升频率限制", 5, 1, 0, 50, "Hz"),
    ]


def inputs(v):
    count = v.di
    defaults = [1, 4, 9, 12, 13, 0, 0, 0, 0, 0]
    names = di_functions(v)
    params = [E("di%d" % (i + 1), "DI%d端子功能选择" % (i + 1), defaults[i], names, mod=1)
              for i in range(count)]
    params += [
        D("di_filter", "DI滤波时间", 0.01, 1000, 0, 1.0, "s"),
        E("terminal", "端子命令方式", 0, ["两线式1", "两线式2", "三线式1", "三线式2"], mod=1),
        D("updown_rate", "端子UP/DOWN变化率", 1.0, 1000, 0.001, 65.535, "Hz/s"),
        D("ai1_min", "AI曲线1最小输入", 0, 100, 0, "@ai1_max", desc="0.00V~AI曲线1最大输入({ai1_max})"),
        D("ai1_min_set", "AI曲线1最小输入对应设定", 0, 10, -100.0, 100.0, "%"),
        D("ai1_max", "AI曲线1最大输入", 10.0, 100, "@ai1_min", 10.0,
          desc="AI曲线1最小输入({ai1_min})~10.00V"),
        D("ai1_max_set", "AI曲线1最大输入对应设定", 100.0, 10, -100.0, 100.0, "%"),
        D("ai1_filter", "AI1滤波时间", 0.1, 100, 0, 10.0, "s"),
        D("ai2_min", "AI曲线2最小输入", 0, 100, 0, "@ai2_max", desc="0.00V~AI曲线2最大输入({ai2_max})"),
        D("ai2_min_set", "AI曲线2最小输入对应设定", 0, 10, -100.0, 100.0, "%"),
        D("ai2_max", "AI曲线2最大输入", 10.0, 100, "@ai2_min", 10.0,
          desc="AI曲线2最小输入({ai2_min})~10.00V"),
        D("ai2_max_set", "AI曲线2最大输入对应设定", 100.0, 10, -100.0, 100.0, "%"),
        D("ai2_filter", "AI2滤波时间", 0.1, 100, 0, 10.0, "s"),
    ]
    if v.family == "KRS":
        return "输入端子", params + [
            H("di_logic", "DI端子有效模式选择", 0, 0, 0x1F,
              ["0:高电平有效 1:低电平有效", "位0~位4:DI1~DI5"])]
    return "输入端子", params + [
        D("ai3_min", "AI曲线3最小输入", -10.0, 100, -10.0, "@ai3_max",
          desc="-10.00V~AI曲线3最大输入({ai3_max})"),
        D("ai3_min_set", "AI曲线3最小输入对应设定", -100.0, 10, -100.0, 100.0, "%"),
        D("ai3_max", "AI曲线3最大输入", 10.0, 100, -10.0, 10.0, "V"),
        D("ai3_max_set", "AI曲线3最大输入对应设定", 100.0, 10, -100.0, 100.0, "%"),
        D("ai3_filter", "AI3滤波时间", 0.1, 100, 0, 10.0, "s"),
        D("pulse_min", "PULSE最小输入", 0, 100, 0, "@pulse_max",
          desc="0.00kHz~PULSE最大输入({pulse_max})"),
        D("pulse_min_set", "PULSE最小输入对应设定", 0, 10, -100.0, 100.0, "%"),
        D("pulse_max", "PULSE最大输入", 50.0, 100, "@pulse_min", 100.0,
          desc="PULSE最小输入({pulse_min})~100.00kHz"),
        D("pulse_max_set", "PULSE最大输入对应设定", 100.0, 10, -100.0, 100.0, "%"),
        D("pulse_filter", "PULSE滤波时间", 0.1, 100, 0, 10.0, "s"),
        H("ai_curve", "AI曲线选择", 0x321, 0x111, 0x333,
          ["个位:AI1曲线选择", "1:曲线1(2点,见{ai1_min}~{ai1_max_set})",
           "2:曲线2(2点,见{ai2_min}~{ai2_max_set})", "3:曲线3(2点,见{ai3_min}~{ai3_max_set})",
           "十位:AI2曲线选择(同上)", "百位:AI3曲线选择(同上)"]),
        H("di_logic", "DI端子有效模式选择", 0, 0, (1 << count) - 1,
          ["0:高电平有效 1:低电平有效", "位0~位%d:DI1~DI%d" % (count - 1, count)]),
        GAP,
        D("di1_delay", "DI1延迟时间", 0, 10, 0, 3600.0, "s"),
        D("di2_delay", "DI2延迟时间", 0, 10, 0, 3600.0, "s"),
        D("di3_delay", "DI3延迟时间", 0, 10, 0, 3600.0, "s"),
    ]


def outputs(v):
    names = do_functions(v)
    if v.family == "KRS":
        return "输出端子", [
            E("relay1", "继电器输出功能选择(TA-TB-TC)", 2, names),
            E("do1", "DO1输出功能选择", 1, names),
            E("ao1", "AO1输出功能选择", 0, AO_FUNCTIONS),
            D("ao1_bias", "AO1零偏系数", 0, 10, -100.0, 100.0, "%"),
            D("ao1_gain", "AO1增益", 1.0, 100, -10.0, 10.0),
            D("relay1_delay", "继电器输出延迟时间", 0, 10, 0, 3600.0, "s"),
            D("do1_delay", "DO1输出延迟时间", 0, 10, 0, 3600.0, "s"),
            H("do_logic", "DO输出端子有效状态选择", 0, 0, 0x3,
              ["0:正逻辑 1:反逻辑", "位0:继电器 位1:DO1"]),
            v.fup("fdt1", "频率检测值(FDT1)", v.fdefault),
            D("fdt1_hyst", "频率检测滞后值(FDT1)", 5.0, 10, 0, 100.0, "%"),
        ]
    return "输出端子", [
        E("fm_mode", "FM端子输出模式", 0, ["脉冲输出(FMP)", "开关量输出(FMR)"]),
        E("fmr", "FMR输出功能选择", 0, names),
        E("relay1", "控制板继电器功能选择(TA-TB-TC)", 2, names),
        E("relay2", "扩展卡继电器功能选择(PA-PB-PC)", 0, names),
        E("do1", "DO1输出功能选择", 1, names),
        E("do2", "扩展卡DO2输出功能选择", 4, names),
        E("fmp", "FMP输出功能选择", 0, AO_FUNCTIONS),
        E("ao1", "AO1输出功能选择", 0, AO_FUNCTIONS),
        E("ao2", "扩展卡AO2输出功能选择", 2, AO_FUNCTIONS),
        D("fmp_max", "FMP输出最大频率", 50.0, 100, 0.01, 100.0, "kHz"),
        D("ao1_bias", "AO1零偏系数", 0, 10, -100.0, 100.0, "%"),
        D("ao1_gain", "AO1增益", 1.0, 100, -10.0, 10.0),
        D("ao2_bias", "扩展卡AO2零偏系数", 0, 10, -100.0, 100.0, "%"),
        D("ao2_gain", "扩展卡AO2增益", 1.0, 100, -10.0, 10.0),
        GAP,
        D("fmr_delay", "FMR输出延迟时间", 0, 10, 0, 3600.0, "s"),
        D("relay1_delay", "继电器1输出延迟时间", 0, 10, 0, 3600.0, "s"),
        D("relay2_delay", "继电器2输出延迟时间", 0, 10, 0, 3600.0, "s"),
        D("do1_delay", "DO1输出延迟时间", 0, 10, 0, 3600.0, "s"),
        D("do2_delay", "DO2输出延迟时间", 0, 10, 0, 3600.0, "s"),
        H("do_logic", "DO输出端子有效状态选择", 0, 0, 0x1F,
          ["0:正逻辑 1:反逻辑", "位0:FMR 位1:继电器1 位2:继电器2", "位3:DO1 位4:DO2"]),
        v.fup("fdt1", "频率检测值(FDT1)", v.fdefault),
        D("fdt1_hyst", "频率检测滞后值(FDT1)", 5.0, 10, 0, 100.0, "%"),
        D("farrive", "频率到达检出宽度", 0, 10, 0, 100.0, "%", desc="0.0%~100.0%(最大频率)"),
        D("i0_level", "零电流检测水平", 5.0, 10, 0, 300.0, "%",
          desc="0.0%~300.0%(100.0%对应电机额定电流)"),
        D("i0_delay", "零电流检测延迟时间", 0.1, 100, 0.01, 600.0, "s"),
        D("iover", "输出电流超限值", 200.0, 10, 0, 300.0, "%",
          desc=["0.0%:不检测", "0.1%~300.0%(电机额定电流)"]),
        D("iover_delay", "输出电流超限检测延迟时间", 0, 100, 0, 600.0, "s"),
    ]


def start_stop(v):
    params = [
        E("start", "启动方式", 0, ["直接启动", "速度跟踪再启动", "预励磁启动(交流异步电机)"]),
        E("track", "转速跟踪方式", 0, ["从停机频率开始", "从工频开始", "从最大频率开始"]),
        D("track_speed", "转速跟踪快慢", 20, 1, 1, 100),
        v.F("fstart", "启动频率", 0, 0, 100.0 if v.mid else 10.0),
        D("fstart_hold", "启动频率保持时间", 0, 10, 0, 100.0, "s", mod=1),
        D("dc_start_i", "启动直流制动电流/预励磁电流", 0, 1, 0, 100, "%", mod=1),
        D("dc_start_t", "启动直流制动时间/预励磁时间", 0, 10, 0, 100.0, "s", mod=1),
        E("ramp", "加减速方式", 0, ["直线加减速", "S曲线加减速A", "S曲线加减速B"], mod=1),
        D("s_start", "S曲线开始段时间比例", 30.0, 10, 0, 100.0, "%", mod=1,
          desc="0.0%~(100.0%-{s_end})"),
        D("s_end", "S曲线结束段时间比例", 30.0, 10, 0, 100.0, "%", mod=1,
          desc="0.0%~(100.0%-{s_start})"),
        E("stop", "停机方式", 0, ["减速停车", "自由停车"]),
        v.fup("dc_stop_f", "停机直流制动起始频率", 0),
        D("dc_stop_wait", "停机直流制动等待时间", 0, 10, 0, 100.0, "s"),
        D("dc_stop_i", "停机直流制动电流", 0, 1, 0, 100, "%"),
        D("dc_stop_t", "停机直流制动时间", 0, 10, 0, 100.0, "s"),
        D("brake_use", "制动使用率", 100, 1, 0, 100, "%"),
    ]
    return "启停控制", params


def keypad(v):
    run_bits = ["位0:运行频率(Hz) 位1:设定频率(Hz)", "位2:母线电压(V) 位3:输出电压(V)",
                "位4:输出电流(A) 位5:输出功率(kW)", "位6:输出转矩(%) 位7:DI输入状态",
                "位8:DO输出状态 位9:AI1电压(V)", "位10:AI2电压(V) 位11:AI3电压(V)",
                "位12:计数值 位13:长度值", "位14:负载速度显示 位15:PID设定"]
    params = [
        E("mfk", "MF.K键功能选择", 0, ["MF.K无效", "操作面板命令通道与远程命令通道切换",
                                   "正反转切换", "正转点动", "反转点动"], mod=1),
        E("stopkey", "STOP/RESET键功能", 1, ["只在键盘操作方式下有效",
                                           "在任何操作方式下均有效"]),
        H("led_run1", "LED运行显示参数1", 0x1F, 1, 0xFFFF, run_bits),
        H("led_run2", "LED运行显示参数2", 0, 0, 0xFFFF,
          ["位0:PID反馈 位1:PLC阶段", "位2:PULSE输入脉冲频率(kHz) 位3:运行频率2(Hz)",
           "位4:剩余运行时间 位5:AI1校正前电压(V)", "位6:AI2校正前电压(V) 位7:线速度",
           "位8:当前上电时间 位9:当前运行时间", "位10:通讯设定值 位11:编码器反馈速度",
           "位12:主频率X显示 位13:辅频率Y显示"]),
        H("led_stop", "LED停机显示参数", 0x33, 1, 0xFFFF,
          ["位0:设定频率(Hz) 位1:母线电压(V)", "位2:DI输入状态 位3:DO输出状态",
           "位4:AI1电压(V) 位5:AI2电压(V)", "位6:AI3电压(V) 位7:计数值",
           "位8:长度值 位9:PLC阶段", "位10:负载速度 位11:PID设定",
           "位12:PULSE输入脉冲频率(kHz)"]),
        D("speed_k", "负载速度显示系数", 1.0, 1000, 0.001, 65.0),
        D("heatsink", "散热器温度", 0, 10, 0, 100.0, "℃", mod=2, read=1),
        D("run_hours", "累计运行时间", 0, 1, 0, 65535, "h", mod=2, read=1),
        D("power_hours", "累计上电时间", 0, 1, 0, 65535, "h", mod=2, read=1),
        D("energy", "累计耗电量", 0, 1, 0, 65535, "kWh", mod=2, read=1),
        D("sw_perf", "性能软件版本号", 1.0, 100, 0, 655.35, mod=2, read=1, desc="只读"),
        D("sw_func", "功能软件版本号", 1.0, 100, 0, 655.35, mod=2, read=1, desc="只读"),
        E("speed_dot", "负载速度显示小数点位数", 1, ["0位小数", "1位小数", "2位小数",
                                                "3位小数"]),
        E("lock_params", "参数修改属性", 0, ["可修改", "不可修改"]),
        D("user_pwd", "用户密码", 0, 1, 0, 65535, read=2),
        E("init", "参数初始化", 0, [(0, "无操作"), (1, "恢复出厂参数,不包括电机参数"),
                                  (2, "清除记录信息"), (4, "备份用户当前参数"),
                                  (501, "恢复用户备份参数")], mod=1),
    ]
    if v.family == "KRS":
        params = [p for p in params if p.key not in ("led_run2", "sw_func", "energy")]
    return "键盘与显示", params


def auxiliary(v):
    params = [
        v.fup("fjog", "点动运行频率", 2.0 if not v.mid else 20.0),
        D("jog_acc", "点动加速时间", 20.0, 10, 0, 6500.0, "s"),
        D("jog_dec", "点动减速时间", 20.0, 10, 0, 6500.0, "s"),
        D("acc2", "加速时间2", 20.0, 10, 0, 6500.0, "s"),
        D("dec2", "减速时间2", 20.0, 10, 0, 6500.0, "s"),
        D("acc3", "加速时间3", 20.0, 10, 0, 6500.0, "s"),
        D("dec3", "减速时间3", 20.0, 10, 0, 6500.0, "s"),
        D("acc4", "加速时间4", 20.0, 10, 0, 6500.0, "s"),
        D("dec4", "减速时间4", 20.0, 10, 0, 6500.0, "s"),
        v.fup("fjump1", "跳跃频率1", 0),
        v.fup("fjump2", "跳跃频率2", 0),
        v.fup("fjump_band", "跳跃频率幅度", 0),
        D("deadtime", "正反转死区时间", 0, 10, 0, 3000.0, "s"),
        E("rev_en", "反转控制使能", 0, ["允许", "禁止"]),
        E("below_min", "设定频率低于下限频率运行模式", 0, ["以下限频率运行", "停机",
                                                       "零速运行"]),
        v.F("droop", "下垂控制", 0, 0, 100.0 if v.mid else 10.0),
        D("power_on_set", "设定累计上电到达时间", 0, 1, 0, 65000, "h"),
        D("run_set", "设定累计运行到达时间", 0, 1, 0, 65000, "h"),
        E("start_protect", "启动保护选择", 0, ["不保护", "保护"]),
        v.fup("fdt2", "频率检测值(FDT2)", v.fdefault),
        D("fdt2_hyst", "频率检测滞后值(FDT2)", 5.0, 10, 0, 100.0, "%"),
        v.fup("acc_switch", "加速时间1与加速时间2切换频率点", 0),
        v.fup("dec_switch", "减速时间1与减速时间2切换频率点", 0),
        E("jog_first", "端子点动优先", 0, ["无效", "有效"]),
        D("temp_arrive", "模块温度到达", 75, 1, 0, 100, "℃"),
        E("fan", "散热风扇控制", 0, ["运行时风扇运转", "风扇一直运转"]),
        v.F("fwake", "唤醒频率", 0, "@fsleep", "@fmax",
            desc="休眠频率({fsleep})~最大频率({fmax})"),
        D("wake_delay", "唤醒延迟时间", 0, 10, 0, 6500.0, "s"),
        v.F("fsleep", "休眠频率", 0, 0, "@fwake", desc="%sHz~唤醒频率({fwake})" % num(0, v.fr)),
        D("sleep_delay", "休眠延迟时间", 0, 10, 0, 6500.0, "s"),
        D("run_time_set", "本次运行到达时间设定", 0, 10, 0, 6500.0, "min",
          desc=["0.0:无效", "0.1min~6500.0min"]),
    ]
    if v.family == "KRS":
        drop = ("acc3", "dec3", "acc4", "dec4", "fdt2", "fdt2_hyst", "acc_switch",
                "dec_switch", "power_on_set", "run_set", "run_time_set", "droop")
        params = [p for p in params if p.key not in drop]
    return "辅助功能", params


def protection(v):
    fault_names = faults(v)
    params = [
        E("mol_en", "电机过载保护选择", 1, ["禁止", "允许"]),
        D("mol_gain", "电机过载保护增益", 1.0, 100, 0.2, 10.0),
        D("mol_warn", "电机过载预警系数", 80, 1, 50, 100, "%"),
        H("in_phase", "输入缺相/接触器吸合保护选择", 0x11, 0, 0x11,
          ["个位:输入缺相保护 0:禁止 1:允许", "十位:接触器吸合保护 0:禁止 1:允许"]),
        E("out_phase", "输出缺相保护选择", 1, ["禁止", "允许"]),
        E("gnd_short", "上电对地短路保护选择", 1, ["无效", "有效"]),
        D("reset_times", "故障自动复位次数", 0, 1, 0, 20),
        E("reset_do", "故障自动复位期间故障DO动作选择", 0, ["不动作", "动作"]),
        D("reset_interval", "故障自动复位间隔时间", 1.0, 10, 0.1, 100.0, "s"),
        E("cbc", "逐波限流使能", 1, ["不使能", "使能"]),
        H("fault_act1", "故障保护动作选择1", 0, 0, 0x2222,
          ["个位:电机过载(E11) " + STOP_ACTIONS, "十位:输入缺相(E12)(同个位)",
           "百位:输出缺相(E13)(同个位)", "千位:外部故障(E15)(同个位)"]),
        H("fault_act2", "故障保护动作选择2", 0, 0, 0x2222,
          ["个位:通讯异常(E16) " + STOP_ACTIONS, "十位:编码器异常(E20)(同个位)",
           "百位:参数读写异常(E21)(同个位)", "千位:电机过热(E45)(同个位)"]),
        E("fault_run", "故障时继续运行频率选择", 0,
          ["以当前运行频率运行", "以设定频率运行", "以上限频率运行", "以下限频率运行",
           "以异常备用频率运行"]),
        D("fault_backup", "异常备用频率", 100.0, 10, 0, 100.0, "%",
          desc="0.0%~100.0%(100.0%对应最大频率)"),
        E("dip", "瞬停不停功能选择", 0, ["无效", "减速", "减速停机"]),
        D("dip_pause", "瞬停动作暂停判断电压", 90.0, 10, 80.0, 100.0, "%"),
        D("dip_recover", "瞬停不停电压回升判断时间", 0.5, 100, 0, 100.0, "s"),
        D("dip_level", "瞬停不停动作判断电压", 80.0, 10, 60.0, 100.0, "%",
          desc="60.0%~100.0%(标准母线电压)"),
        E("underload", "掉载保护选择", 0, ["无效", "有效"]),
        D("underload_level", "掉载检出水平", 10.0, 10, 0, 100.0, "%"),
        D("underload_time", "掉载检出时间", 1.0, 10, 0, 60.0, "s"),
        D("overspeed", "过速度检出值", 20.0, 10, 0, 50.0, "%", desc="0.0%~50.0%(最大频率)"),
        D("overspeed_time", "过速度检出时间", 1.0, 10, 0, 60.0, "s",
          desc=["0.0:不检测", "0.1s~60.0s"]),
        D("deviation", "速度偏差过大检出值", 20.0, 10, 0, 50.0, "%",
          desc="0.0%~50.0%(最大频率)"),
        D("deviation_time", "速度偏差过大检出时间", 5.0, 10, 0, 60.0, "s",
          desc=["0.0:不检测", "0.1s~60.0s"]),
        E("fault1", "第一次故障类型", 0, fault_names, mod=2, read=1),
        E("fault2", "第二次故障类型", 0, fault_names, mod=2, read=1),
        E("fault3", "第三次(最近一次)故障类型", 0, fault_names, mod=2, read=1),
        v.F("fault_f", "第三次故障时频率", 0, 0, v.fmax, mod=2, read=1),
        D("fault_i", "第三次故障时电流", 0, 100, 0, 650.0, "A", mod=2, read=1),
        D("fault_udc", "第三次故障时母线电压", 0, 10, 0, 6553.5, "V", mod=2, read=1),
        H("fault_di", "第三次故障时输入端子状态", 0, 0, (1 << v.di) - 1,
          "位0~位%d:DI1~DI%d" % (v.di - 1, v.di), mod=2, read=1),
        H("fault_do", "第三次故障时输出端子状态", 0, 0, 0x3 if v.family == "KRS" else 0x1F,
          "位0:继电器 位1:DO1" if v.family == "KRS" else
          "位0:FMR 位1:继电器1 位2:继电器2 位3:DO1 位4:DO2", mod=2, read=1),
        D("fault_state", "第三次故障时变频器状态", 0, 1, 0, 65535, mod=2, read=1),
        D("fault_poweron", "第三次故障时上电时间", 0, 1, 0, 65535, "min", mod=2, read=1),
        D("fault_runtime", "第三次故障时运行时间", 0, 10, 0, 6553.5, "min", mod=2, read=1),
    ]
    if v.family == "KRS":
        drop = ("gnd_short", "fault_act2", "dip_pause", "dip_recover", "dip_level",
                "overspeed", "overspeed_time", "deviation", "deviation_time", "fault_poweron")
        params = [p for p in params if p.key not in drop]
    return "故障与保护", params


def pid(v):
    params = [
        E("pid_ref_src", "PID给定源", 0, ["{pid_ref}设定", "AI1", "AI2", "AI3",
                                       "PULSE脉冲设定", "通讯给定", "多段指令给定"]),
        D("pid_ref", "PID数值给定", 50.0, 10, 0, 100.0, "%"),
        E("pid_fb_src", "PID反馈源", 0, ["AI1", "AI2", "AI3", "AI1-AI2", "PULSE脉冲设定",
                                      "通讯给定", "AI1+AI2", "MAX(|AI1|,|AI2|)",
                                      "MIN(|AI1|,|AI2|)"]),
        E("pid_dir", "PID作用方向", 0, ["正作用", "反作用"]),
        D("pid_span", "PID给定反馈量程", 1000, 1, 0, 65535),
        D("kp1", "比例增益Kp1", 20.0, 10, 0, 100.0),
        D("ti1", "积分时间Ti1", 2.0, 100, 0.01, 10.0, "s"),
        D("td1", "微分时间Td1", 0, 1000, 0, 10.0, "s"),
        v.fup("pid_frev", "PID反转截止频率", 2.0 if not v.mid else 20.0),
        D("pid_dead", "PID偏差极限", 0, 10, 0, 100.0, "%"),
        D("pid_dlim", "PID微分限幅", 0.1, 100, 0, 100.0, "%"),
        D("pid_ramp", "PID给定变化时间", 0, 100, 0, 650.0, "s"),
        D("pid_fb_filter", "PID反馈滤波时间", 0, 100, 0, 60.0, "s"),
        D("pid_out_filter", "PID输出滤波时间", 0, 100, 0, 60.0, "s"),
        D("kp2", "比例增益Kp2", 20.0, 10, 0, 100.0),
        D("ti2", "积分时间Ti2", 2.0, 100, 0.01, 10.0, "s"),
        D("td2", "微分时间Td2", 0, 1000, 0, 10.0, "s"),
        E("pid_switch", "PID参数切换条件", 0, ["不切换", "通过DI端子切换", "根据偏差自动切换"]),
        D("pid_dev1", "PID参数切换偏差1", 20.0, 10, 0, "@pid_dev2",
          desc="0.0%~PID参数切换偏差2({pid_dev2})"),
        D("pid_dev2", "PID参数切换偏差2", 80.0, 10, "@pid_dev1", 100.0,
          desc="PID参数切换偏差1({pid_dev1})~100.0%"),
        D("pid_init", "PID初值", 0, 10, 0, 100.0, "%"),
        D("pid_init_hold", "PID初值保持时间", 0, 100, 0, 650.0, "s"),
        D("pid_dmax_fwd", "两次输出偏差正向最大值", 1.0, 100, 0, 100.0, "%"),
        D("pid_dmax_rev", "两次输出偏差反向最大值", 1.0, 100, 0, 100.0, "%"),
        GAP,
        H("pid_int", "PID积分属性", 0, 0, 0x11,
          ["个位:积分分离 0:无效 1:有效", "十位:输出到限值后是否停止积分 0:继续积分 1:停止积分"]),
        D("pid_loss", "PID反馈丢失检测值", 0, 10, 0, 100.0, "%",
          desc=["0.0%:不判断反馈丢失", "0.1%~100.0%"]),
        D("pid_loss_time", "PID反馈丢失检测时间", 0, 10, 0, 20.0, "s"),
        E("pid_stop", "PID停机运算", 0, ["停机不运算", "停机时运算"]),
    ]
    if v.family == "KRS":
        drop = ("kp2", "ti2", "td2", "pid_switch", "pid_dev1", "pid_dev2", "pid_dmax_fwd",
                "pid_dmax_rev", "pid_init", "pid_init_hold", "pid_int", "pid_dlim")
        # the compact drive has no reserved sub-code in this group either
        params = [p for p in params if p is not GAP and p.key not in drop]
    return "PID功能", params


def multispeed(v, steps, stages):
    params = [D("ms%d" % i, "多段指令%d" % i, 0, 10, -100.0, 100.0, "%",
                desc="-100.0%~100.0%(最大频率)") for i in range(steps)]
    params += [
        E("plc_mode", "简易PLC运行方式", 0, ["单次运行结束停机", "单次运行结束保持终值",
                                         "一直循环"]),
        H("plc_mem", "简易PLC掉电记忆选择", 0, 0, 0x11,
          ["个位:掉电记忆 0:掉电不记忆 1:掉电记忆", "十位:停机记忆 0:停机不记忆 1:停机记忆"]),
    ]
    for i in range(stages):
        params += [D("plc_t%d" % i, "简易PLC第%d段运行时间" % i, 0, 10, 0, 6553.5,
                     desc="0.0s(h)~6553.5s(h)"),
                   E("plc_a%d" % i, "简易PLC第%d段加减速时间选择" % i, 0,
                     ["加减速时间1", "加减速时间2", "加减速时间3", "加减速时间4"])]
    params += [
        E("plc_unit", "简易PLC运行时间单位", 0, ["s(秒)", "h(小时)"]),
        E("ms0_src", "多段指令0给定方式", 0, ["功能码{ms0}给定", "AI1", "AI2", "AI3",
                                          "PULSE脉冲", "PID", "预置频率({fpreset})给定,UP/DOWN可修改"]),
    ]
    return "多段指令与简易PLC", params


def communication(v):
    params = [
        E("baud", "波特率", 6, ["300BPS", "600BPS", "1200BPS", "2400BPS", "4800BPS", "9600BPS",
                              "19200BPS", "38400BPS", "57600BPS", "115200BPS"]),
        E("format", "数据格式", 1, ["无校验(8-N-2)", "偶校验(8-E-1)", "奇校验(8-O-1)",
                                  "无校验(8-N-1)"]),
        D("addr", "本机地址", 1, 1, 1, 247),
        D("reply_delay", "应答延迟", 2, 1, 0, 20, "ms"),
        D("comm_timeout", "通讯超时时间", 0, 10, 0, 60.0, "s",
          desc=["0.0:无效", "0.1s~60.0s"]),
        E("mode", "Modbus传输方式", 0, ["RTU方式", "ASCII方式(7位数据)",
                                      "ASCII方式(8位数据)"]),
        E("i_res", "通讯读取电流分辨率", 0, ["0.01A", "0.1A"]),
        E("eeprom", "通讯写入参数存储选择", 1, ["只写RAM,不存EEPROM", "写RAM并存EEPROM"]),
        E("p2p", "点对点通讯选择", 0, ["无效", "有效"]),
        E("p2p_role", "主从选择", 0, ["主机", "从机"]),
        E("p2p_rx", "从机接收数据作用", 0, ["运行频率", "转矩给定"]),
        E("p2p_tx", "主机发送数据", 0, ["输出频率", "设定频率", "输出转矩", "转矩设定"]),
        D("p2p_bias", "从机接收零偏", 0, 100, -100.0, 100.0, "%"),
        D("p2p_gain", "从机接收增益", 1.0, 100, -10.0, 10.0),
        D("p2p_timeout", "点对点通讯中断检测时间", 1.0, 10, 0, 10.0, "s"),
        D("p2p_period", "主机数据发送周期", 0.001, 1000, 0.001, 10.0, "s"),
    ]
    if v.family == "KRS":
        params = params[:8]
    return "通讯参数", params


def torque(v):
    return "转矩控制参数", [
        E("torque_mode", "速度/转矩控制方式选择", 0, ["速度控制", "转矩控制"], mod=1),
        E("torque_src", "转矩设定源选择", 0, speed_sources("{torque_set}") +
          ["MIN(AI1,AI2)", "MAX(AI1,AI2)"], mod=1),
        GAP,
        D("torque_set", "转矩数字设定", 150.0, 10, -200.0, 200.0, "%"),
        v.fup("torque_ffwd", "转矩控制正向最大频率", v.fdefault),
        v.fup("torque_frev", "转矩控制反向最大频率", v.fdefault),
        D("torque_acc", "转矩加速时间", 0, 100, 0, 650.0, "s"),
        D("torque_dec", "转矩减速时间", 0, 100, 0, 650.0, "s"),
        D("torque_static", "静摩擦转矩补偿", 0, 10, 0, 50.0, "%"),
        D("torque_slide", "滑动摩擦转矩补偿", 0, 10, 0, 50.0, "%"),
        v.F("torque_flow", "低速转矩补偿频率", 0, 0, 100.0 if v.mid else 10.0),
        D("torque_filter", "转矩指令滤波时间", 0, 1000, 0, 1.0, "s"),
        E("torque_inv", "转矩控制方向取反", 0, ["不取反", "取反"]),
    ]


def wobble(v):
    params = [
        E("wob_mode", "摆幅设定方式", 0, ["相对于中心频率", "相对于最大频率"]),
        D("wob_amp", "摆频幅度", 0, 10, 0, 100.0, "%"),
        D("wob_jump", "突跳频率幅度", 0, 10, 0, 50.0, "%"),
        D("wob_period", "摆频周期", 10.0, 10, 0.1, 3000.0, "s"),
        D("wob_rise", "摆频三角波上升时间系数", 50.0, 10, 0.1, 100.0, "%"),
        D("len_set", "设定长度", 1000, 1, 0, 65535, "m"),
        D("len_now", "实际长度", 0, 1, 0, 65535, "m", read=1),
        D("len_ppm", "每米脉冲数", 100.0, 10, 0.1, 6553.5),
        D("cnt_set", "设定计数值", 1000, 1, 1, 65535),
        D("cnt_mark", "指定计数值", 1000, 1, 1, "@cnt_set", desc="1~设定计数值({cnt_set})"),
    ]
    return "摆频、定长和计数", params


def water(v):
    return "恒压供水参数", [
        E("ws_mode", "供水模式", 0, ["单泵恒压", "一拖二循环", "一拖三循环", "一拖二固定",
                                   "一拖三固定"], mod=1),
        D("ws_range", "压力传感器量程", 1.0, 100, 0.1, 25.0, "MPa", mod=1),
        D("ws_target", "目标压力", 0.3, 100, 0, "@ws_range",
          desc="0.00MPa~压力传感器量程({ws_range})"),
        D("ws_add_dev", "加泵压力偏差", 0.03, 100, 0, 1.0, "MPa"),
        D("ws_cut_dev", "减泵压力偏差", 0.03, 100, 0, 1.0, "MPa"),
        D("ws_add_delay", "加泵延时", 10.0, 10, 0, 3600.0, "s"),
        D("ws_cut_delay", "减泵延时", 10.0, 10, 0, 3600.0, "s"),
        D("ws_switch", "工变频切换延时", 0.5, 10, 0.1, 10.0, "s"),
        D("ws_rotate", "泵轮换周期", 480, 1, 0, 65535, "min", desc=["0:不轮换", "1~65535min"]),
        E("ws_sleep", "休眠使能", 1, ["禁止", "允许"]),
        v.fup("ws_fsleep", "休眠频率", 30.0 if not v.mid else 300.0),
        D("ws_sleep_delay", "休眠延时", 60.0, 10, 0, 3600.0, "s"),
        D("ws_wake_dev", "唤醒压力偏差", 0.05, 100, 0, 1.0, "MPa"),
        D("ws_wake_delay", "唤醒延时", 1.0, 10, 0, 3600.0, "s"),
        E("ws_dry", "缺水检测方式", 0, ["无效", "压力检测", "电流检测", "DI端子检测"]),
        D("ws_dry_p", "缺水保护压力", 0.05, 100, 0, "@ws_target",
          desc="0.00MPa~目标压力({ws_target})"),
        D("ws_dry_delay", "缺水保护延时", 30, 1, 0, 3600, "s"),
        D("ws_dry_reset", "缺水自动复位时间", 30, 1, 0, 65535, "min",
          desc=["0:不自动复位", "1~65535min"]),
        D("ws_over_p", "超压保护压力", 0.8, 100, 0, "@ws_range",
          desc="0.00MPa~压力传感器量程({ws_range})"),
        D("ws_over_delay", "超压保护延时", 5.0, 10, 0, 60.0, "s"),
        E("ws_frost", "管网防冻功能", 0, ["无效", "有效"]),
        D("ws_fb", "反馈压力", 0, 100, 0, 25.0, "MPa", mod=2, read=1),
        D("ws_pumps", "当前工作泵数量", 0, 1, 0, 3, mod=2, read=1),
        D("ws_hours1", "1号泵累计运行时间", 0, 1, 0, 65535, "h", mod=2, read=1),
        D("ws_hours2", "2号泵累计运行时间", 0, 1, 0, 65535, "h", mod=2, read=1),
        D("ws_hours3", "3号泵累计运行时间", 0, 1, 0, 65535, "h", mod=2, read=1),
    ]


def tension(v):
    return "张力控制参数", [
        E("tc_mode", "张力控制模式", 0, ["无效", "开环转矩控制", "闭环速度控制", "闭环转矩控制",
                                     "恒线速度控制"], mod=1),
        E("tc_wind", "收放卷模式", 0, ["收卷", "放卷"], mod=1),
        E("tc_dcalc", "卷径计算方法", 0, ["线速度计算", "厚度累计计算", "AI1给定", "AI2给定"],
          mod=1),
        D("tc_dmax", "最大卷径", 500, 1, 1, 6000, "mm"),
        D("tc_dcore", "卷轴直径", 100, 1, 1, "@tc_dmax", "mm",
          desc="1mm~最大卷径({tc_dmax})"),
        D("tc_dinit", "初始卷径", 100, 1, "@tc_dcore", "@tc_dmax",
          desc="卷轴直径({tc_dcore})~最大卷径({tc_dmax})"),
        D("tc_thick", "材料厚度", 0.1, 100, 0.01, 100.0, "mm"),
        E("tc_src", "张力设定源", 0, ["数字设定({tc_set})", "AI1", "AI2", "AI3", "通讯给定"]),
        D("tc_set", "张力数字设定", 0, 1, 0, "@tc_max", "N", desc="0N~最大张力({tc_max})"),
        D("tc_max", "最大张力", 1000, 1, 0, 30000, "N"),
        D("tc_zero_boost", "零速张力提升", 0, 10, 0, 50.0, "%"),
        D("tc_zero_level", "零速阈值", 5.0, 10, 0, 20.0, "%"),
        D("tc_taper", "张力锥度系数", 0, 10, 0, 100.0, "%"),
        D("tc_gear", "机械传动比", 1.0, 100, 0.01, 300.0),
        D("tc_friction", "摩擦力补偿系数", 0, 10, 0, 50.0, "%"),
        D("tc_inertia", "惯量补偿系数", 0, 1, 0, 30000),
        E("tc_vsrc", "线速度输入源", 0, ["无", "AI1", "AI2", "AI3", "PULSE脉冲", "通讯给定"]),
        D("tc_vmax", "最大线速度", 1000.0, 10, 0, 6500.0, "m/min"),
        D("tc_vmin", "最低线速度", 10.0, 10, 0, "@tc_vmax",
          desc="0.0m/min~最大线速度({tc_vmax})"),
        D("tc_dfilter", "卷径滤波时间", 0.5, 100, 0, 10.0, "s"),
        E("tc_dreset", "卷径复位", 0, ["无效", "复位到初始卷径"]),
        E("tc_break", "断料检测使能", 0, ["禁止", "允许"]),
        D("tc_break_dev", "断料检测卷径偏差", 10.0, 10, 0, 50.0, "%"),
        D("tc_break_delay", "断料检测延迟时间", 2.0, 10, 0, 60.0, "s"),
        E("tc_break_act", "断料动作", 0, ["自由停车", "减速停车", "继续运行(报警)"]),
        D("tc_kp", "张力PID比例增益", 20.0, 10, 0, 100.0),
        D("tc_ti", "张力PID积分时间", 2.0, 100, 0.01, 10.0, "s"),
        D("tc_limit", "张力PID输出限幅", 20.0, 10, 0, 100.0, "%"),
        D("tc_dnow", "当前卷径", 0, 1, 0, 6000, "mm", mod=2, read=1),
        D("tc_tnow", "当前张力", 0, 1, 0, 30000, "N", mod=2, read=1),
    ]


def calibration(v):
    return "AIAO校正", [
        D("cal_ai1_v1", "AI1实测电压1", 2.0, 1000, 0, 10.0, "V", mod=1),
        D("cal_ai1_d1", "AI1显示电压1", 2.0, 1000, 0, 10.0, "V", mod=1),
        D("cal_ai1_v2", "AI1实测电压2", 8.0, 1000, 0, 10.0, "V", mod=1),
        D("cal_ai1_d2", "AI1显示电压2", 8.0, 1000, 0, 10.0, "V", mod=1),
        D("cal_ai2_v1", "AI2实测电压1", 2.0, 1000, 0, 10.0, "V", mod=1),
        D("cal_ai2_d1", "AI2显示电压1", 2.0, 1000, 0, 10.0, "V", mod=1),
        D("cal_ai2_v2", "AI2实测电压2", 8.0, 1000, 0, 10.0, "V", mod=1),
        D("cal_ai2_d2", "AI2显示电压2", 8.0, 1000, 0, 10.0, "V", mod=1),
        D("cal_ao1_t1", "AO1目标电压1", 2.0, 1000, 0, 10.0, "V", mod=1),
        D("cal_ao1_m1", "AO1实测电压1", 2.0, 1000, 0, 10.0, "V", mod=1),
        D("cal_ao1_t2", "AO1目标电压2", 8.0, 1000, 0, 10.0, "V", mod=1),
        D("cal_ao1_m2", "AO1实测电压2", 8.0, 1000, 0, 10.0, "V", mod=1),
    ]


def factory(v):
    return "厂家参数", [
        D("fac_pwd", "厂家密码", 0, 1, 0, 65535),
        D("drv_power", "变频器额定功率", 7.5, 10, 0.4, 1000.0, "kW", mod=2, read=1),
        D("drv_current", "变频器额定电流", 17.0, 10, 0.1, 3000.0, "A", mod=2, read=1),
        E("drv_class", "变频器电压等级", 2, ["单相220V", "三相220V", "三相380V", "三相480V",
                                         "三相690V"], mod=2, read=1),
        D("fac_ik", "电流检测系数", 100.0, 10, 50.0, 200.0, "%", mod=1, read=2),
        D("fac_uk", "电压检测系数", 100.0, 10, 50.0, 200.0, "%", mod=1, read=2),
        D("fac_dead", "死区时间", 3.2, 10, 1.0, 10.0, "μs", mod=1, read=2),
        E("fac_deadcomp", "死区补偿模式", 1, ["无补偿", "补偿模式1", "补偿模式2"], mod=1,
          read=2),
        D("fac_oc", "过流点", 220, 1, 100, 300, "%", mod=1, read=2),
        D("fac_uv", "欠压点", 70.0, 10, 50.0, 100.0, "%", mod=1, read=2),
        D("fac_ov", "过压点", 810.0, 10, 200.0, 2500.0, "V", mod=1, read=2),
        E("fac_temp", "温度检测曲线", 0, ["曲线1", "曲线2", "曲线3"], mod=1, read=2),
        E("fac_pwm", "PWM调制方式", 0, ["七段式", "五段式", "自动切换"], mod=1, read=2),
        H("fac_code", "机型代码", TYPE_CODES[v.sheet], 0, 0xFFFF, "只读", mod=2, read=2),
    ]


TYPE_CODES = {"KRX功能码": 0x0001, "KRX功能码-供水卡": 0x0002, "KRX功能码-张力卡": 0x0005,
              "KRX功能码-中频150": 0x0003, "KRX功能码-中频300": 0x0004, "KRM功能码": 0x0101,
              "KRM功能码-中频": 0x0102, "KRS功能码": 0x0201}


def krx_groups(v):
    card = wobble(v)
    if v.card == "water":
        card = water(v)
    elif v.card == "tension":
        card = tension(v)
    return [basic(v), motor(v), vector(v), vf(v), inputs(v), outputs(v), start_stop(v),
            keypad(v), auxiliary(v), protection(v), pid(v), multispeed(v, 16, 8),
            communication(v), torque(v), card, factory(v)]


def krm_groups(v):
    return [basic(v), start_stop(v), motor(v), vector(v), vf(v), inputs(v), outputs(v),
            keypad(v), auxiliary(v), protection(v), pid(v), wobble(v),
            multispeed(v, 16, 8), communication(v), torque(v), factory(v)]


def krs_groups(v):
    return [basic(v), motor(v), start_stop(v), vf(v), inputs(v), outputs(v), keypad(v),
            auxiliary(v), protection(v), pid(v), multispeed(v, 8, 4), communication(v),
            vector(v), wobble(v), calibration(v), factory(v)]


VARIANTS = [
    (Variant(1, "KRX功能码", "KRX"), krx_groups),
    (Variant(2, "KRX功能码-张力卡", "KRX", card="tension"), krx_groups),
    (Variant(3, "KRX功能码-供水卡", "KRX", card="water"), krx_groups),
    (Variant(4, "KRX功能码-中频150", "KRX", fr=10, fmax=1500.0, fdefault=400.0), krx_groups),
    (Variant(5, "KRX功能码-中频300", "KRX", fr=10, fmax=3000.0, fdefault=800.0), krx_groups),
    (Variant(6, "KRM功能码", "KRM"), krm_groups),
    (Variant(7, "KRM功能码-中频", "KRM", fr=10, fmax=1200.0, fdefault=400.0), krm_groups),
    (Variant(8, "KRS功能码", "KRS", fmax=400.0), krs_groups),
]


# ---- checks that keep every sheet loadable and sensible ----

def gbk_len(text):
    return len(text.encode("gbk"))


def scaled(text, ratio):
    """What the loader stores for a number cell: the double product, truncated."""
    if ratio == 1:
        return int(float(text))
    return math.trunc(float(text) * ratio)


def fail(sheet, what):
    sys.exit("make_sample_sheets.py: %s: %s" % (sheet, what))


def number_groups(v, groups):
    """Numbers the parameters: code and position of every key; position must be sub-code."""
    where = {}
    for g, (_, params) in enumerate(groups):
        position = 0
        for sub, p in enumerate(params):
            if p is GAP:
                continue
            if p.key in where:
                fail(v.sheet, "key %s used twice" % p.key)
            where[p.key] = (g, sub, position)
            position += 1
    return where


def bound_text(v, p, bound, where, codes):
    if isinstance(bound, str):
        g, sub, position = where.get(bound[1:], (None, None, None))
        if g is None:
            fail(v.sheet, "%s refers to unknown %s" % (p.key, bound))
        if sub != position:
            fail(v.sheet, "%s refers to %s behind a reserved sub-code" % (p.key, bound))
        return codes[bound[1:]], None
    text = num(bound, abs(p.ratio))
    return text, scaled(text, p.ratio)


def check_param(v, p, name, desc, lo, hi, default_text):
    if not 0 < gbk_len(name) <= 99:
        fail(v.sheet, "name of %s" % p.key)
    for line in desc:
        if not 0 < gbk_len(line) <= 99:
            fail(v.sheet, "description line of %s: %s" % (p.key, line))
    exact = round(float(default_text) * p.ratio)
    if scaled(default_text, p.ratio) != exact:
        fail(v.sheet, "default of %s truncates" % p.key)
    for value in (lo, hi):
        if value is not None and not -32768 <= value <= 65535:
            fail(v.sheet, "bound of %s out of range" % p.key)
    if lo is not None and hi is not None and lo > hi:
        fail(v.sheet, "bounds of %s reversed" % p.key)
    if lo is not None and exact < lo or hi is not None and exact > hi:
        fail(v.sheet, "default of %s outside its bounds" % p.key)
    if lo is not None and lo < 0 and hi is not None and hi > 32767:
        fail(v.sheet, "signed %s cannot reach its maximum" % p.key)
    if p.kind == 2 and p.ratio != 1:
        fail(v.sheet, "hexadecimal %s needs ratio 1" % p.key)


def without_ai3(line):
    """The compact drive has two analog inputs; its choices keep their numbers."""
    line = re.sub(r"^(\d+):AI3.*$", r"\1:保留", line)
    for old, new in (("位11:AI3电压(V)", "位11:保留"), ("位6:AI3电压(V)", "位6:保留"),
                     ("3:AI2 4:AI3", "3:AI2 4:保留")):
        line = line.replace(old, new)
    return line


def function_code_rows(v, groups):
    if len(groups) != 16:
        fail(v.sheet, "needs groups P0 to PF")
    where = number_groups(v, groups)
    codes = {key: "P%X.%02d" % (g, sub) for key, (g, sub, _) in where.items()}
    rows = [HEADER]
    for g, (title, params) in enumerate(groups):
        count = sum(1 for p in params if p is not GAP)
        if not 8 <= count <= 40:
            fail(v.sheet, "group P%X has %d parameters" % (g, count))
        rows.append(["功能组", "P%X" % g, title])
        for sub, p in enumerate(params):
            if p is GAP:
                continue
            name = p.name.format_map(codes)
            desc = [line.format_map(codes) for line in p.desc]
            if v.family == "KRS":
                desc = [without_ai3(line) for line in desc]
            lo_text, lo = bound_text(v, p, p.lo, where, codes)
            hi_text, hi = bound_text(v, p, p.hi, where, codes)
            default_text = num(p.default, p.ratio)
            check_param(v, p, name, desc, lo, hi, default_text)
            # Short enumerations keep their lines in one multi-line cell, longer ones go on
            # "/" continuation lines: a workbook holds both forms.
            one_cell = p.kind == 0 and 1 < len(desc) <= 3
            rows.append([str((g << 8) | sub), "P%X.%02d" % (g, sub), name, default_text,
                         str(p.ratio), str(p.mod), str(p.read), str(p.kind), lo_text, hi_text,
                         "\\n".join(desc) if one_cell else desc[0]])
            if not one_cell:
                rows += [["/"] * 10 + [line] for line in desc[1:]]
    return rows


# ---- the monitor and scope sheets, common to all drive types ----
# Frequencies are read in 0.1 Hz: the medium-frequency types run up to 3000 Hz, which
# 0.01 Hz would not fit in one register.

STATUS = 0x1001
MONITOR = [  # register, name, ratio, default refresh rate
    (STATUS, "运行状态(1正转 2反转 3待机 4故障)", 1, 4),
    (0x3000, "运行频率(Hz)", 10, 5), (0x3001, "设定频率(Hz)", 10, 4),
    (0x3002, "母线电压(V)", 10, 4), (0x3003, "输出电压(V)", 1, 5),
    (0x3004, "输出电流(A)", 100, 5), (0x3005, "输出功率(kW)", 10, 4),
    (0x3006, "输出转矩(%)", -10, 5), (0x3007, "运行转速(rpm)", 1, 4),
    (0x3008, "DI输入状态", 1, 4), (0x3009, "DO输出状态", 1, 4),
    (0x300A, "AI1电压(V)", 100, 3), (0x300B, "AI2电压(V)", 100, 3),
    (0x300C, "AI3电压(V)", -100, 0), (0x300D, "计数值", 1, 0), (0x300E, "长度值(m)", 1, 0),
    (0x300F, "负载速度显示", 1, 0), (0x3010, "PID设定(%)", 10, 3),
    (0x3011, "PID反馈(%)", 10, 3), (0x3012, "PLC阶段", 1, 0),
    (0x3013, "PULSE输入脉冲频率(kHz)", 100, 0), (0x3014, "反馈速度(Hz)", -10, 0),
    (0x3015, "剩余运行时间(min)", 10, 0), (0x3017, "AI1校正前电压(V)", 1000, 0),
    (0x3018, "线速度(m/min)", 1, 0), (0x3019, "当前上电时间(min)", 1, 1),
    (0x301A, "当前运行时间(min)", 10, 1), (0x301B, "通讯设定值(%)", -100, 3),
    (0x301C, "编码器反馈速度(Hz)", -10, 0), (0x301D, "主频率X显示(Hz)", 10, 0),
    (0x301E, "辅频率Y显示(Hz)", 10, 0), (0x301F, "散热器温度(℃)", 1, 2),
    (0x3020, "累计运行时间(h)", 1, 1), (0x3021, "当前故障代码", 1, 3),
    (0x3022, "变频器状态字", 1, 0),
]
ANALOG = [
    (0x3000, "运行频率(Hz)", 10), (0x3001, "设定频率(Hz)", 10), (0x3002, "母线电压(V)", 10),
    (0x3003, "输出电压(V)", 1), (0x3004, "输出电流(A)", 100), (0x3005, "输出功率(kW)", 10),
    (0x3006, "输出转矩(%)", -10), (0x3007, "运行转速(rpm)", 1), (0x300A, "AI1电压(V)", 100),
    (0x300B, "AI2电压(V)", 100), (0x3010, "PID设定(%)", 10), (0x3011, "PID反馈(%)", 10),
]
DI_WORD, DO_WORD, STATE_WORD = 0x3008, 0x3009, 0x3022
TERMINALS = ([(DI_WORD, "DI%d输入" % (i + 1), 0, i) for i in range(8)] +
             [(DI_WORD, "DI9输入(扩展卡)", 0, 8), (DI_WORD, "DI10输入(扩展卡)", 0, 9)] +
             [(DO_WORD, name, 1, bit) for bit, name in
              enumerate(["FMR输出", "继电器1输出", "继电器2输出(扩展卡)", "DO1输出",
                         "DO2输出(扩展卡)"])] +
             [(STATE_WORD, name, 1, bit) for bit, name in
              enumerate(["运行中", "反转运行中", "频率到达", "故障中", "点动运行中"])])


def monitor_rows():
    if not 20 <= len(MONITOR) <= 40:
        fail("状态参数", "needs 20 to 40 quantities")
    return [["序号", "地址", "名称", "倍率", "默认刷新速度"]] + [
        [str(i + 1), str(address), name, str(ratio), str(rate)]
        for i, (address, name, ratio, rate) in enumerate(MONITOR)]


def analog_rows():
    return [["地址", "名称", "倍率"]] + [[str(a), name, str(r)] for a, name, r in ANALOG]


def terminal_rows():
    return [["地址", "名称", "输入/输出", "位"]] + [
        [str(a), name, str(direction), str(bit)] for a, name, direction, bit in TERMINALS]


def write_sheet(folder, number, name, rows):
    path = os.path.join(folder, "%02d_%s.tsv" % (number, name))
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        for row in rows:
            out.write("\t".join(row) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_sample_sheets.py SHEET_DIR")
    folder = sys.argv[1]
    for v, layout in VARIANTS:
        write_sheet(folder, v.number, v.sheet, function_code_rows(v, layout(v)))
    write_sheet(folder, 9, "状态参数", monitor_rows())
    write_sheet(folder, 10, "模拟示波", analog_rows())
    write_sheet(folder, 11, "端子示波", terminal_rows())


if __name__ == "__main__":
    main()
