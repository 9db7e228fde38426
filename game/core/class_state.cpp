/*
 * Keeps the enrolled fields in one linked list: each constructor puts its field at the head, and
 * listing or resetting walks from there.
 */
#include "game/core/class_state.h"

namespace game {

namespace {
// Constant-initialised, so it is null before any field enrols.
const ClassField* firstField = nullptr;
}  // namespace

ClassField::ClassField(const void* owner, const char* ownerName, const char* name)
    : owner_(owner), ownerName_(ownerName), name_(name), next_(firstField) {
  firstField = this;
}

std::vector<const ClassField*> classFields() {
  std::vector<const ClassField*> fields;
  for (const ClassField* f = firstField; f; f = f->next_) fields.push_back(f);
  // The walk meets the newest field first, so reversing restores the order of enrolment.
  return {fields.rbegin(), fields.rend()};
}

void resetClassFieldsOf(const void* owner) {
  for (const ClassField* f = firstField; f; f = f->next_)
    if (f->owner_ == owner) f->reset();
}

}  // namespace game
