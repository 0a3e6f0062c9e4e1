#include "listmenu/list_menu.h"

#include <algorithm>
#include <string>

#include "listmenu/list_menu_view.h"
#include "pc/scan_codes.h"
#include "screen/devices.h"
#include "screen/strings/text_functions.h"
#include "screen/text_screen.h"

namespace zz::listmenu {

namespace {

constexpr std::int16_t kSpace = 32;
constexpr std::int16_t kScanUp = pc::scan::kUp;
constexpr std::int16_t kScanDown = pc::scan::kDown;
constexpr std::int16_t kScanPgUp = pc::scan::kPgUp;
constexpr std::int16_t kScanPgDn = pc::scan::kPgDn;
constexpr std::int16_t kScanCtrlHome = pc::scan::kCtrlHome;
constexpr std::int16_t kScanCtrlEnd = pc::scan::kCtrlEnd;
constexpr std::int16_t kScanHome = pc::scan::kHome;
constexpr std::int16_t kScanEnd = pc::scan::kEnd;
constexpr char kButtonDelimiter = static_cast<char>(255);

// One key as the menu sees it: an ordinary key has its code and scan 0, an extended key
// code 0 and its scan code; text is one character or a zero character + the scan code's.
struct Key {
  std::int16_t code = 0;
  std::int16_t scan = 0;
  std::string text;
};

Key OrdinaryKey(std::int16_t code) {
  return {code, 0, std::string(1, static_cast<char>(code))};
}
Key ExtendedKey(std::int16_t scan) {
  return {0, scan, std::string(1, '\0') + static_cast<char>(scan)};
}

// The key a button text stands for: two or more characters make the extended key of the
// last character's code, one character that ordinary key.
Key ButtonKey(const std::string& text) {
  if (text.size() >= 2) return ExtendedKey(static_cast<std::uint8_t>(text.back()));
  return OrdinaryKey(static_cast<std::uint8_t>(text.front()));
}

struct Menu {
  mouse::MouseServices& mouse;
  MenuView view;
  // Left, right and both buttons; an empty field stands for the key of code 0.
  std::string buttons[3] = {std::string(1, '\0'), std::string(1, '\0'), std::string(1, '\0')};
};

void SplitButtonKeys(Menu& menu) {
  const std::string_view all = menu.view.args.buttonKeys;
  const std::string_view delimiter(&kButtonDelimiter, 1);
  for (std::int16_t field = 1; field <= 3; ++field) {
    std::int16_t start = 1;
    std::int16_t length = 0;
    screen::FindField(all, delimiter, field, start, length);
    if (length > 0) {
      menu.buttons[field - 1] = std::string(
          all.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
    }
  }
}

// One key from the keyboard, a click or the roller. A click wins over a keystroke of the
// same poll; the tick after it lets the other button's release make a two-button click.
Key ReadKey(Menu& menu) {
  ListMenuArgs& a = menu.view.args;
  for (;;) {
    std::int16_t code = 0, scan = 0, left = 0, right = 0;
    menu.mouse.PollKeyOrClick(a.mousePresent, code, scan, left, right);
    if (code == 0 && scan == 0 && left == 0 && right == 0) {
      if (a.mousePresent != -1) continue;
      std::int16_t row = 0, column = 0;
      menu.mouse.MouseGetPosition(row, column);
      if (row == a.top) continue;
      menu.mouse.MouseMoveTo(a.top, a.left);
      return ExtendedKey(row > a.top ? kScanDown : kScanUp);
    }
    if (left != 0 || right != 0) {
      screen::WaitTicks(menu.mouse.machine(), 1);
      std::int16_t moreLeft = 0, moreRight = 0;
      menu.mouse.MouseReleaseCounts(moreLeft, moreRight);
      left = static_cast<std::int16_t>(left + moreLeft);
      right = static_cast<std::int16_t>(right + moreRight);
      const int field = (left != 0 && right != 0) ? 3 : (left != 0 ? 1 : 2);
      return ButtonKey(menu.buttons[field - 1]);
    }
    return code != 0 ? OrdinaryKey(code) : ExtendedKey(scan);
  }
}

// The cursor keys. Returns whether the key is one of them; changed tells whether a redraw
// is due (Up at the first item and Down at the last change nothing and draw nothing).
bool Navigate(MenuView& v, std::int16_t scan, bool& changed) {
  changed = true;
  switch (scan) {
    case kScanUp:
      if (v.cursor > 1) {
        --v.cursor;
      } else if (v.first > 1) {
        --v.first;
      } else {
        changed = false;
      }
      return true;
    case kScanDown:
      if (v.selected() < v.n) {
        if (v.cursor < v.visible) {
          ++v.cursor;
        } else {
          ++v.first;
        }
      } else {
        changed = false;
      }
      return true;
    case kScanPgUp:
      if (v.first > v.visible) {
        v.first -= v.visible;
      } else if (v.first > 1) {
        v.first = 1;
      } else {
        v.cursor = 1;
      }
      return true;
    case kScanPgDn:
      if (v.first + v.visible - 1 == v.n) {
        v.cursor = v.visible;
      } else {
        v.first += v.visible;
        v.cursor = 1;
        if (v.first + v.visible - 1 > v.n) v.first = v.n - v.visible + 1;
      }
      return true;
    case kScanCtrlHome:
      v.first = 1;
      v.cursor = v.n == 0 ? 0 : 1;
      return true;
    case kScanCtrlEnd:
      v.first = std::max(v.n - v.visible + 1, 1);
      v.cursor = v.visible;
      return true;
    case kScanHome:
      v.cursor = 1;
      return true;
    case kScanEnd:
      v.cursor = v.visible;
      return true;
    default:
      changed = false;
      return false;
  }
}

// A tag array shorter than the item list grows to it when the menu writes a tag.
void EnsureTags(ListMenuArgs& a, int n) {
  if (a.tags.size() < static_cast<std::size_t>(n)) a.tags.resize(static_cast<std::size_t>(n), 0);
}

void UntagAll(MenuView& v) {
  EnsureTags(v.args, v.n);
  std::fill_n(v.args.tags.begin(), v.n, std::int16_t{0});
  v.args.tagCount = 0;
}

enum class TagResult { kIgnored, kChanged, kLimitReached };

TagResult ToggleTag(MenuView& v) {
  ListMenuArgs& a = v.args;
  const int k = v.selected();
  const bool tagged = IsTagged(a, k);
  if (a.maxTags == -1 && tagged) {
    a.tags[static_cast<std::size_t>(k - 1)] = 0;
    --a.tagCount;
    return TagResult::kChanged;
  }
  if (k < 1 || k > v.n) return TagResult::kIgnored;
  if (!tagged && a.tagCount == a.maxTags) return TagResult::kIgnored;
  EnsureTags(a, v.n);
  a.tags[static_cast<std::size_t>(k - 1)] = tagged ? 0 : -1;
  a.tagCount = static_cast<std::int16_t>(a.tagCount + (tagged ? -1 : 1));
  if (a.tagCount == a.maxTags && a.mode != 0) return TagResult::kLimitReached;
  return TagResult::kChanged;
}

void End(Menu& menu, const std::string& keyText) {
  ListMenuArgs& a = menu.view.args;
  if (a.mousePresent != 0) menu.mouse.MouseLimits(1, 1, pc::kRows, pc::kColumns);
  a.position = {static_cast<std::int16_t>(menu.view.first),
                static_cast<std::int16_t>(menu.view.cursor)};
  a.exitKey = keyText;
}

void RunInputLoop(Menu& menu) {
  MenuView& v = menu.view;
  ListMenuArgs& a = v.args;
  for (;;) {
    Key key = ReadKey(menu);
    if (key.code == kSpace && (a.maxTags > 0 || a.maxTags == -1)) {
      const TagResult result = ToggleTag(v);
      if (result == TagResult::kLimitReached) return End(menu, key.text);
      if (result == TagResult::kChanged) Redraw(v);
      continue;
    }
    if (key.code == 'U' || key.code == 'u') {
      UntagAll(v);
      Redraw(v);
      continue;
    }
    bool changed = false;
    if (key.code == 0 && Navigate(v, key.scan, changed)) {
      if (changed) Redraw(v);
      continue;
    }
    // '?' in the key text matches any exit key.
    screen::UpperCaseText(key.text);
    if (screen::FindPattern(1, a.exitKeys, key.text) > 0) return End(menu, key.text);
  }
}

}  // namespace

void ListMenu(mouse::MouseServices& mouse, ListMenuArgs& args) {
  pc::Machine& m = mouse.machine();
  Menu menu{mouse, MenuView{m, args}};
  MenuView& v = menu.view;
  v.trackChar = TrackCharFor(args.boxStyle);
  screen::ClearKeyboardBuffer(m);
  if (args.mousePresent != 0) {
    std::int16_t left = 0, right = 0;
    mouse.MouseReleaseCounts(left, right);
    mouse.MouseLimits(static_cast<std::int16_t>(args.top - 1), args.left,
                      static_cast<std::int16_t>(args.top + 1), args.left);
    mouse.MouseMoveTo(args.top, args.left);
    SplitButtonKeys(menu);
  }
  v.n = static_cast<int>(args.items.size());
  if (args.mode != 0 && args.maxTags > 0 && args.tagCount >= args.maxTags) return;

  v.visible = std::min(static_cast<int>(args.height), v.n);
  v.right = args.left + args.width - 1;
  v.bottom = args.top + v.visible - 1;
  if (args.position[0] != 0) {
    v.first = args.position[0];
    v.cursor = args.position[1];
  } else {
    v.first = 1;
    v.cursor = v.n == 0 ? 0 : 1;
  }
  screen::SplitAttribute(args.windowAttr, v.fg, v.bg, args.limitBg);
  v.counterAttr = screen::MakeAttribute(args.titleFg, v.bg);
  DrawFrame(v);
  Redraw(v);
  if (args.mode == 1) return;
  RunInputLoop(menu);
}

}  // namespace zz::listmenu
