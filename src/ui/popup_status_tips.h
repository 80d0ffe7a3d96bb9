#pragma once

class QMenu;
class QWidget;

namespace vantaro {

// A popup menu is a window of its own, so the prompts of its entries never reach the main
// window's status bar by themselves: they are handed to owner, a widget inside that window,
// while an entry is under the pointer, and cleared when the menu closes.
void ForwardStatusTips(QMenu& menu, QWidget& owner);

}  // namespace vantaro
