// Class-level (static) fields of the game's classes. Each one is declared with its start value
// by BAIZE_CLASS_FIELD, which also enrols it in one program-wide list; the class's
// resetClassState puts every field enrolled under it back to that value (a fresh program:
// tests and the headless runner start many games in one process). Declaring a class-level
// field is thus declaring its reset, and a plain `static` data member in game/ fails the
// suite (ClassState.EveryStaticDataMemberIsDeclaredWithItsStartValue).
//
//   struct MatchState {
//     BAIZE_CLASS_FIELD(GameManager, currentTurn, TURN::PLAYER_1);
//   };
//
// The field's type is the type of its start value, so a start value names its type
// (std::string("MainMenu"), 0.0f, std::array<int, 2>{0, 0}). The owner is the class whose
// resetClassState resets the field (GameManager for the fields of its state groups).
#pragma once

#include <string_view>
#include <vector>

namespace game {

// One enrolled field. The list links the fields themselves, so enrolling allocates nothing
// and works in any order of static initialisation.
class ClassField {
 public:
  ClassField(const ClassField&) = delete;
  ClassField& operator=(const ClassField&) = delete;

  const void* owner() const { return owner_; }
  std::string_view ownerName() const { return ownerName_; }
  std::string_view name() const { return name_; }
  // Puts the field back to the value it had when it was enrolled.
  virtual void reset() const = 0;

 protected:
  ClassField(const void* owner, const char* ownerName, const char* name);
  ~ClassField() = default;

 private:
  friend std::vector<const ClassField*> classFields();
  friend void resetClassFieldsOf(const void* owner);
  const void* owner_;
  const char* ownerName_;
  const char* name_;
  const ClassField* next_;
};

// One address per owner class; the class may be incomplete where its fields are declared.
template <class Owner>
inline constexpr char kClassFieldOwner = 0;

template <class T>
class ClassFieldOf final : public ClassField {
 public:
  // Runs right after the field's own initialisation (both are inline members of one class,
  // declared in this order), so `field` holds its start value.
  ClassFieldOf(const void* owner, const char* ownerName, const char* name, T& field)
      : ClassField(owner, ownerName, name), field_(field), start_(field) {}
  ~ClassFieldOf() = default;
  void reset() const override { field_ = start_; }

 private:
  T& field_;
  const T start_;
};

// Every enrolled field, in the order of enrolment.
std::vector<const ClassField*> classFields();
void resetClassFieldsOf(const void* owner);
// Puts every field enrolled under Owner back to its start value.
template <class Owner>
void resetClassFields() {
  resetClassFieldsOf(&kClassFieldOwner<Owner>);
}

}  // namespace game

// Declares the class-level field `name` of class `Owner`, starting at `start`, and enrols it.
#define BAIZE_CLASS_FIELD(Owner, name, ...)                                    \
  static inline auto name = __VA_ARGS__;                                       \
  static inline const ::game::ClassFieldOf<decltype(name)> name##ClassField_ { \
    &::game::kClassFieldOwner<Owner>, #Owner, #name, name                      \
  }
