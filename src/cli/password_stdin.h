#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantaro {

// --password-stdin: the drive's password from the first line of standard input, never from
// the command line, where every user of the machine could read it. The line's end (LF or
// CR LF) is not part of it. Nothing when not asked, or when the line is refused (refusal then
// says why): an empty line or input, or one the password dialog would refuse.
std::optional<uint16_t> ReadPasswordFromStdin(bool asked, std::string& refusal);

}  // namespace vantaro
