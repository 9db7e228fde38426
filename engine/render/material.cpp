/*
 * Finds a material's picture by exact slot name, to replace or read it.
 */
#include "engine/render/material.h"

#include "engine/core/texture.h"

namespace engine {

bool Material::setTexture(std::string_view slot, std::shared_ptr<Texture> texture) {
  if (slot == kMainSlot)
    main_ = std::move(texture);
  else if (slot == kDetailSlot)
    detail_ = std::move(texture);
  else if (slot == kNapSlot)
    nap_ = std::move(texture);
  else
    return false;
  // Setting the same picture again counts too; an unknown name has already returned uncounted.
  ++version_;
  return true;
}

std::shared_ptr<Texture> Material::texture(std::string_view slot) const {
  if (slot == kMainSlot) return main_;
  if (slot == kDetailSlot) return detail_;
  if (slot == kNapSlot) return nap_;
  // Callers can't tell an unknown name from an empty slot.
  return nullptr;
}

}  // namespace engine
