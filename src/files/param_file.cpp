#include "files/param_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/fixed_text.h"
#include "base/format_text.h"
#include "base/ui.h"
#include "config/drive_types.h"
#include "files/atomic_file.h"
#include "files/param_file_types.h"
#include "params/param_value_table.h"

namespace vantaro {

namespace {

void AppendLittleEndian(std::string& bytes, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((word >> shift) & 0xFF));
}

uint32_t LittleEndianAt(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The header as it is written for a drive type: its index, then its description.
std::string HeaderOf(uint32_t driveType) {
    std::string header(kParamFileHeaderSize, '\0');
    header[0] = static_cast<char>(driveType);
    if (const ParamFileType* type = ParamFileTypeOf(driveType)) {
        const std::string description = ToGbk(type->description);
        description.copy(&header[1],
                         std::min<size_t>(description.size(), kParamFileHeaderSize - 2));
    }
    return header;
}

// Reads up to count bytes; the bytes read, with errno kept from a failing read.
int ReadUpTo(int fd, unsigned char* bytes, int count, int& error) {
    int done = 0;
    error = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, bytes + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Which positions of each group the file held a record for.
using RecordSet = std::array<std::bitset<kMaxParamsPerGroup>, kGroupCount>;

// After the records: every visible parameter present, every freely readable one in range. A
// group with only some of its records is refused too: a download would otherwise write the
// empty value of each missing one.
int CheckReadValues(ParamValueTable& table, const RecordSet& received, Ui& ui) {
    const FunctionCodeTable* defs = table.Table();
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < defs->GetCount(g); ++i) {
            const FunctionCodeDef* def = defs->Find(g, i);
            if (!received[g][i] && def->readLevel != kHiddenReadLevel) {
                ui.message(FormatText("功能码[P%X.%02d]需要读入, 但是文件中没有", g, def->subCode));
                return -1;
            }
            if (def->readLevel != 0 || table.GetGroupState(g) != GroupState::Loaded) continue;
            const int32_t value = table.GetValue(g, i).value;
            if (table.ValidateRange(g, i, value) == 0) continue;
            const int32_t max = table.GetMaxValue(g, i);
            const int32_t min = table.GetMinValue(g, i);
            if (def->ratio == 1) {
                ui.message(FormatText(
                    "功能码[P%X.%02d]的值为[%d], 超出了最大值[%d]与最小值[%d]的范围, 读文件失败", g,
                    def->subCode, value, max, min));
            } else {
                const double scale = std::abs(static_cast<double>(def->ratio));
                ui.message(FormatText(
                    "功能码[P%X.%02d]的值为[%f], 超出了最大值[%f]与最小值[%f]的范围, 读文件失败", g,
                    def->subCode, value / scale, max / scale, min / scale));
            }
            return -1;
        }
    }
    return 0;
}

// The longest file any drive type of the workbook can give: a record for each parameter.
long long MaxParamFileSize(const ParamValueTable& table) {
    int most = 0;
    for (const FunctionCodeTable& defs : table.AllTypes())
        most = std::max(most, defs.ParameterCount());
    return kParamFileHeaderSize + static_cast<long long>(kParamFileRecordSize) * most;
}

// The records after the header. bytes holds what the one read of the file gave, error that
// read's errno when it stopped short of size.
int ReadRecords(const std::string& bytes, long long size, int error, ParamValueTable& table,
                RecordSet& received, Ui& ui) {
    const FunctionCodeTable* defs = table.Table();
    for (long long offset = kParamFileHeaderSize; size > offset; offset += kParamFileRecordSize) {
        const int read = static_cast<int>(std::clamp<long long>(
            static_cast<long long>(bytes.size()) - offset, 0, kParamFileRecordSize));
        if (read < kParamFileRecordSize) {
            ui.message(
                FormatText("读文件失败, 错误原因码为[0X%X], 读取的文件个数为[%d]", error, read));
            return -1;
        }
        const auto* record = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
        const uint32_t position = LittleEndianAt(record);
        const auto value = static_cast<int32_t>(LittleEndianAt(record + 4));
        const uint32_t group = (position >> 16) & 0xFFFF;
        if (group >= static_cast<uint32_t>(kGroupCount)) {
            ui.message(FormatText("读取的功能码错误,功能码为[0X%X],超过了上限[0X%X]", group, 0xF));
            return -1;
        }
        const int g = static_cast<int>(group);
        const int i = static_cast<int>(position & 0xFFFF);
        if (i >= defs->GetCount(g)) {
            ui.message(FormatText(
                "读取的功能码错误,P%X族, 子功能码为[%d], 超过了该功能码的子功能码个数[%d]", g, i,
                defs->GetCount(g)));
            return -1;
        }
        // Two records of one parameter: which one the drive should get cannot be told.
        if (received[g][i]) {
            ui.message(FormatText("功能码[P%X.%02d]在文件中出现了两次", g, defs->GetSubCode(g, i)));
            return -1;
        }
        table.SetValue(g, i, value, 0);
        received[g][i] = true;
    }
    for (int g = 0; g < kGroupCount; ++g) {
        if (received[g].any()) table.SetGroupState(g, GroupState::Loaded);
    }
    return 0;
}

}  // namespace

int WriteParamFile(const std::string& path, uint32_t driveType, const ParamValueTable& table,
                   Ui& ui) {
    std::string bytes = HeaderOf(driveType);
    if (const FunctionCodeTable* defs = table.Table()) {
        for (int g = 0; g < kGroupCount; ++g) {
            for (int i = 0; i < defs->GetCount(g); ++i) {
                if (defs->Find(g, i)->readLevel == kHiddenReadLevel) continue;
                AppendLittleEndian(bytes, static_cast<uint32_t>(g << 16 | i));
                AppendLittleEndian(bytes, static_cast<uint32_t>(table.GetValue(g, i).value));
            }
        }
    }
    const std::optional<FileWriteError> failure = WriteFileAtomically(path, bytes);
    if (!failure) return 0;
    ui.message(FormatText(failure->step == FileWriteError::Write
                              ? "写文件头失败, 错误原因码为[0X%X]"
                              : "文件上传操作失败, 错误原因码为[0X%X]",
                          failure->error));
    return -1;
}

int ReadParamFile(const std::string& path, uint32_t expectedType, ParamValueTable& table, Ui& ui) {
    table.Clear();
    // Not blocking, and only a regular file: a pipe or a device by that name would hold the
    // reader up.
    OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0) {
        ui.message(FormatText("文件打开操作失败, 错误原因码为[0X%X]", errno));
        return -1;
    }
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0) {
        ui.message(FormatText("读取文件长度失败, 错误原因码为[0X%X]", errno));
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        ui.message(FormatText("文件打开操作失败, 错误原因码为[0X%X]", EINVAL));
        return -1;
    }
    const long long size = status.st_size;
    // Refused before anything is read: a download holds the line while this runs.
    const long long longest = MaxParamFileSize(table);
    if (size > longest) {
        ui.message(
            FormatText("文件长度[%lld]超过了参数文件的上限[%lld], 读文件失败", size, longest));
        return -1;
    }

    // The whole file in one read; what it lacks is found below where it is missing.
    std::string bytes(static_cast<size_t>(size), '\0');
    int error = 0;
    bytes.resize(static_cast<size_t>(ReadUpTo(
        file.fd(), reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(size), error)));
    if (bytes.size() < kParamFileHeaderSize) {
        ui.message(FormatText("读文件头失败, 错误原因码为[0X%X], 读的字节数[%d]", error,
                              static_cast<int>(bytes.size())));
        return -1;
    }
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    if (static_cast<signed char>(header[0]) != static_cast<int>(expectedType)) {
        ui.message(FormatText("文件头校验失败, 请确认该文件是[%s]的参数文件",
                              DriveTypeText(expectedType)));
        return -1;
    }
    if (expectedType >= static_cast<uint32_t>(kDriveTypeCount)) {
        ui.message("文件头校验2失败, 文件类型是正确的");
        return -1;
    }
    const std::string expected = HeaderOf(expectedType);
    const auto* text = reinterpret_cast<const char*>(header + 1);
    if (std::string(text, strnlen(text, kParamFileHeaderSize - 1)) != expected.c_str() + 1) {
        ui.message(FormatText("文件头校验2失败, 请确认该文件是[%s]的参数文件",
                              DriveTypeText(expectedType)));
        return -1;
    }
    // The caller binds the table to the type's definitions; without them nothing can be read.
    RecordSet received;
    if (table.Table() == nullptr || ReadRecords(bytes, size, error, table, received, ui) != 0 ||
        CheckReadValues(table, received, ui) != 0) {
        table.Clear();
        return -1;
    }
    return 0;
}

}  // namespace vantaro
