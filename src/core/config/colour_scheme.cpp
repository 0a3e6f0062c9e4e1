/*
 * Maps element numbers to their keys in the configuration file.
 */
#include "core/config/colour_scheme.h"

namespace zz::core {

namespace {

// The order must follow the Element enum.
constexpr std::array<std::string_view, kElementCount> kElementKeys = {
    "BACKGROUND_COLOR",    "WINDOW_COLOR",        "WINDOW_TEXT_COLOR", "WINDOW_CURSOR_COLOR",
    "TAGGED_ITEM_COLOR",   "TAGGED_CURSOR_COLOR", "EDIT_FIELD_COLOR",  "HELP_LINE_COLOR",
    "PROMPT_WINDOW_COLOR", "PROMPT_EDIT_COLOR",   "INFO_WINDOW_COLOR",
};

}  // namespace

std::string_view ElementKey(int element) {
  // Element 1 is index 0; 0 or 12 makes at() throw std::out_of_range.
  return kElementKeys.at(static_cast<std::size_t>(element - 1));
}

}  // namespace zz::core
