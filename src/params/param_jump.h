#pragma once

#include <functional>
#include <optional>
#include <string>

#include "params/param_value_table.h"

namespace vantaro {

class ParamPage;

// Takes the page to a parameter the search found: its group is chosen as a click on its tree
// item would choose it (fetched when not loaded, refused while another operation runs), and
// its row is selected once the page lists that group. A fetch answers later, so the target
// waits for the page's rows; the next rows that are not that group's loaded rows drop it.
class ParamJump {
  public:
    explicit ParamJump(ParamPage& page) : page_(page) {}

    // Called with the row to select.
    void SetSelectRow(std::function<void(int row)> select) { selectRow_ = std::move(select); }
    // Called with a text for the status bar.
    void SetNotice(std::function<void(const std::string&)> notice) { notice_ = std::move(notice); }

    void Go(int group, int position);
    // The page's rows changed (window thread).
    void OnRows();

  private:
    struct Target {
        const FunctionCodeTable* table;
        int group;
        int position;
    };

    // The target's group is shown, in this state, from the same definitions.
    bool Shows(const Target& target, GroupState state = GroupState::Loaded) const;
    void Land(const Target& target);

    ParamPage& page_;
    std::optional<Target> target_;
    std::function<void(int)> selectRow_;
    std::function<void(const std::string&)> notice_;
};

}  // namespace vantaro
