/*
 * Turns the dialog's indexes into serial-line parameters, and back from text. Each lookup maps an
 * out-of-range index to a fixed fallback rather than failing, and RepairedForConfigure applies the
 * same fallbacks to the stored settings. ControlText writes the repaired settings as one line of
 * text, and ParseControlText reads that format back into a SerialConfig. WriteTimeoutsFor derives
 * the port's write timeouts from the byte mode and baud rate.
 */
#include "comm/comm_settings.h"

#include <cstdio>

namespace vantaro {

namespace {
constexpr int kBaudRates[] = {38400, 19200, 9600, 4800, 2400, 1200};
constexpr const char* kPortNames[] = {"COM1", "COM2", "COM3", "COM4"};
constexpr char kParityLetters[] = "NOE";
constexpr int kDataBits[] = {8, 7, 8};
}  // namespace

// An out-of-range index gives 19200, the rate at index 1, matching the repair RepairedForConfigure
// makes.
int BaudRate(int32_t baudIndex) {
    return (baudIndex >= 0 && baudIndex < 6) ? kBaudRates[baudIndex] : kBaudRates[1];
}

const char* PortName(int32_t portIndex) {
    return (portIndex >= 0 && portIndex < kPortCount) ? kPortNames[portIndex] : kPortNames[0];
}

char ParityLetter(int32_t parityIndex) {
    return (parityIndex >= 0 && parityIndex < 3) ? kParityLetters[parityIndex] : 'O';
}

int DataBits(int32_t byteMode) {
    return (byteMode >= 0 && byteMode < 3) ? kDataBits[byteMode] : 8;
}

// Two stop bits only without parity (index 0); odd or even parity, or any other index, gives one.
int StopBits(int32_t parityIndex) {
    return parityIndex == 0 ? 2 : 1;
}

CommSettings RepairedForConfigure(CommSettings settings) {
    if (settings.ByteMode < 0 || settings.ByteMode > 2) settings.ByteMode = 0;
    if (settings.BaudIndex < 0 || settings.BaudIndex > 5) settings.BaudIndex = 1;
    if (settings.ParityIndex < 0 || settings.ParityIndex > 2) settings.ParityIndex = 1;
    return settings;
}

// Default settings (BaudIndex 1, ParityIndex 2, ByteMode 0) give "baud=19200 parity=E data=8
// stop=1".
std::string ControlText(const CommSettings& settings) {
    char text[64];
    std::snprintf(text, sizeof text, "baud=%d parity=%c data=%d stop=%d",
                  BaudRate(settings.BaudIndex), ParityLetter(settings.ParityIndex),
                  DataBits(settings.ByteMode), StopBits(settings.ParityIndex));
    return text;
}

bool ParseControlText(const std::string& text, SerialConfig& config) {
    int baud = 0, data = 0, stop = 0, used = 0;
    char parity = 0;
    // %n is not counted in sscanf's result, so four means every field matched; used must equal the
    // length, so trailing text is rejected.
    if (std::sscanf(text.c_str(), "baud=%d parity=%c data=%d stop=%d%n", &baud, &parity, &data,
                    &stop, &used) != 4 ||
        used != static_cast<int>(text.size())) {
        return false;
    }
    if (baud <= 0 || (parity != 'N' && parity != 'O' && parity != 'E') || data < 7 || data > 8 ||
        stop < 1 || stop > 2) {
        return false;
    }
    config.baud = baud;
    config.parity = parity;
    config.dataBits = data;
    config.stopBits = stop;
    return true;
}

WriteTimeouts WriteTimeoutsFor(const CommSettings& settings) {
    if (settings.ByteMode != kByteModeRtu) return {1000, 1000};
    // Integer division: 19200 baud gives 0 + 1 = 1 ms per byte, 9600 gives 2, 1200 gives 11;
    // non-RTU modes get 1000 ms.
    const int perByte = 8 * 1500 / BaudRate(settings.BaudIndex) + 1;
    return {perByte, perByte};
}

}  // namespace vantaro
