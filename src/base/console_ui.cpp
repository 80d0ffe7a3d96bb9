/*
 * Every text goes to the stream as one line, and every question or dialog answers as Cancel, so a
 * headless run never blocks on input.
 */
#include "base/console_ui.h"

namespace vantaro {

void ConsoleUi::message(const std::string& text) {
    std::fprintf(out_, "%s\n", text.c_str());
}

void ConsoleUi::status(const std::string& text) {
    std::fprintf(out_, "%s\n", text.c_str());
}

bool ConsoleUi::ask(const std::string& text) {
    std::fprintf(out_, "%s\n", text.c_str());
    // The question is printed but declined, so code that asks before acting takes its Cancel path.
    return false;
}

void ConsoleUi::post(std::function<void()> fn) {
    // Runs the work before post returns, on the caller's thread, so a post made from a handler
    // runs nested inside it.
    fn();
}

bool ConsoleUi::askNodeRange(NodeRange&) {
    return false;
}

bool ConsoleUi::selectChannels(ChannelSelection&) {
    return false;
}

std::optional<std::string> ConsoleUi::openFileName(const std::string&) {
    return std::nullopt;
}

std::optional<std::string> ConsoleUi::saveFileName(const std::string&, const std::string&,
                                                   const std::string&) {
    return std::nullopt;
}

std::optional<uint16_t> ConsoleUi::askPassword() {
    return std::nullopt;
}

bool ConsoleUi::editEnum(ParamEditRecord&) {
    return false;
}

bool ConsoleUi::editDecimal(ParamEditRecord&) {
    return false;
}

bool ConsoleUi::editHex(ParamEditRecord&) {
    return false;
}

bool ConsoleUi::editFraction(ParamEditRecord&) {
    return false;
}

ProgressWindow& ConsoleUi::progressWindow() {
    return progress_;
}

void ConsoleUi::TextProgress::ShowText(const std::string& text) {
    std::fprintf(out_, "%s\n", text.c_str());
}

}  // namespace vantaro
