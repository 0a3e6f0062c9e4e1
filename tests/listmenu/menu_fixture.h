#pragma once
// A list menu on a scripted machine: items "Item 1" to "Item n", a run that reports
// whether the menu ended by itself, and a look at the screen's cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "listmenu/list_menu.h"
#include "mouse/mouse_services.h"
#include "pc/keys.h"
#include "pc/scripted_machine.h"

namespace zz::listmenu {

using pc::key::kEnter;
using pc::key::kEsc;
using pc::scan::kCtrlEnd;
using pc::scan::kCtrlHome;
using pc::scan::kDown;
using pc::scan::kEnd;
using pc::scan::kHome;
using pc::scan::kPgDn;
using pc::scan::kPgUp;
using pc::scan::kUp;
inline constexpr char kFieldEnd = static_cast<char>(255);

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() { NewMachine(); }

  // A machine of its own for each case of a table, so no script step is left over.
  void NewMachine(pc::MouseSetup mouseSetup = pc::kTwoButtonMouse) {
    mouse_.reset();
    machine_ = std::make_unique<pc::ScriptedMachine>(pc::Display::VgaColour, mouseSetup);
    mouse_ = std::make_unique<mouse::MouseServices>(machine_->machine);
  }
  pc::ScriptedMachine& sm() { return *machine_; }
  pc::Machine& m() { return machine_->machine; }

  static ListMenuArgs Menu(int n, int height) {
    ListMenuArgs a;
    for (int i = 1; i <= n; ++i) a.items.push_back("Item " + std::to_string(i));
    a.tags.assign(static_cast<std::size_t>(n), 0);
    a.top = 5;
    a.left = 10;
    a.width = 12;
    a.height = static_cast<std::int16_t>(height);
    a.windowAttr = 0x17;
    a.itemAttr = 0x17;
    a.cursorAttr = 0x70;
    a.taggedAttr = 0x1E;
    a.taggedCursorAttr = 0x7E;
    a.exitKeys = std::string(1, static_cast<char>(kEsc));
    return a;
  }

  // True when the menu ended by itself, false when it still wanted input.
  bool Run(ListMenuArgs& a) {
    try {
      ListMenu(*mouse_, a);
      return true;
    } catch (const pc::ScriptedMachine::ScriptEnded&) {
      return false;
    }
  }

  const pc::Cell& At(int row, int column) const {
    return machine_->machine.video.cells[static_cast<std::size_t>(pc::CellIndex(row, column))];
  }
  std::string Text(int row, int column, int length) const {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(At(row, column + i).ch);
    return s;
  }

  std::unique_ptr<pc::ScriptedMachine> machine_;
  std::unique_ptr<mouse::MouseServices> mouse_;
};

}  // namespace zz::listmenu
