/*
 * Builds gallery entries by value, so a caller's entry stays unchanged when another configuration
 * is loaded.
 */
#include "core/state.h"

namespace zz::core {

GalleryEntry GalleryEntryAt(const State& s, std::size_t index) {
  if (index == 0) return {"Your " + s.configFileName, s.loadedScheme};
  const BuiltInGalleryEntry& entry = BuiltInGallery()[index];
  return {std::string(entry.name), entry.scheme};
}

}  // namespace zz::core
