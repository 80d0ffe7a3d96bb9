#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantaro {

// "--name value" options of one command. Parse() fails on an unknown or valueless option.
class CliArgs {
  public:
    // Options named in `known`; those in `flags` take no value. Other words are positional.
    bool Parse(const std::vector<std::string>& words, const std::vector<std::string>& known,
               const std::vector<std::string>& flags = {});

    std::optional<std::string> Get(const std::string& name) const;
    std::vector<std::string> All(const std::string& name) const;
    bool Has(const std::string& name) const { return values_.count(name) > 0; }
    const std::vector<std::string>& Positional() const { return positional_; }
    const std::string& Error() const { return error_; }

  private:
    std::multimap<std::string, std::string> values_;
    std::vector<std::string> positional_;
    std::string error_;
};

// A number in decimal or with a 0x prefix, within [min, max].
std::optional<long> ParseNumber(const std::string& text, long min, long max);

}  // namespace vantaro
