// A behaviour's scheduled calls as the object tree sees them: Behaviour::invoke and its
// kin pass through here, and a behaviour that goes inactive or is destroyed says so here.
// The scheduler (engine/time) is the one implementation; core knows it only as this.
#pragma once

#include <string_view>

namespace engine {

class Behaviour;

class ScheduledCalls {
 public:
  virtual void invoke(Behaviour& target, std::string_view operation, float delay) = 0;
  virtual void invokeRepeating(Behaviour& target, std::string_view operation, float delay, float period) = 0;
  virtual void cancel(Behaviour& target, std::string_view operation) = 0;
  virtual void cancelAll(Behaviour& target) = 0;
  virtual bool isInvoking(const Behaviour& target, std::string_view operation) const = 0;

  // The behaviour's object was deactivated (its frame tasks stop) or the behaviour was
  // destroyed (everything of it stops).
  virtual void onOwnerDeactivated(const Behaviour& owner) = 0;
  virtual void onOwnerDestroyed(const Behaviour& owner) = 0;

 protected:
  ~ScheduledCalls() = default;
};

}  // namespace engine
