// Scene-file names of the physics components and the "physics" section.
#include "engine/core/registry.h"
#include "engine/core/scene_value.h"
#include "engine/core/services.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// The settings shared by the sphere, box, capsule and mesh colliders. T is deduced from the
// builder, so each callback calls the setters of the concrete type, and returning the same builder
// lets the caller chain the settings that only its own type has.
template <class T>
TypeBuilder<T>& colliderSettings(TypeBuilder<T>& t) {
  t.setting("isTrigger", [](T& c, const SceneValue& v) { c.setTrigger(v.asBool()); })
      .setting("center", [](T& c, const SceneValue& v) { c.setCenter(v.asVec3()); })
      .setting("restitution", [](T& c, const SceneValue& v) { c.setRestitution(v.asFloat()); })
      .setting("friction", [](T& c, const SceneValue& v) { c.setFriction(v.asFloat()); });
  return t;
}

// One yes/no scene setting for the given constraint bits. It merges with what the body already
// holds instead of replacing it, so several freeze settings add up: with FreezePositionX (2) set,
// a true freezeRotationY (32) gives 34, and a later false freezePositionX leaves 32. The bits are
// captured by value because the callback outlives this call.
void freezeSetting(TypeBuilder<Rigidbody>& t, const char* name, int bits) {
  t.setting(name, [bits](Rigidbody& b, const SceneValue& v) {
    b.setConstraints(v.asBool() ? (b.constraints() | bits) : (b.constraints() & ~bits));
  });
}

}  // namespace

void registerPhysicsTypes(Registry& registry) {
  auto body = registry.add<Rigidbody>("Rigidbody");
  body.setting("mass", [](Rigidbody& b, const SceneValue& v) { b.setMass(v.asFloat()); })
      .setting("drag", [](Rigidbody& b, const SceneValue& v) { b.setDrag(v.asFloat()); })
      .setting("isKinematic", [](Rigidbody& b, const SceneValue& v) { b.setKinematic(v.asBool()); })
      .setting("useGravity", [](Rigidbody& b, const SceneValue& v) { b.setUseGravity(v.asBool()); })
      .setting("continuous", [](Rigidbody& b, const SceneValue& v) { b.setContinuous(v.asBool()); });
  freezeSetting(body, "freezePositionX", Rigidbody::FreezePositionX);
  freezeSetting(body, "freezePositionY", Rigidbody::FreezePositionY);
  freezeSetting(body, "freezePositionZ", Rigidbody::FreezePositionZ);
  freezeSetting(body, "freezeRotationX", Rigidbody::FreezeRotationX);
  freezeSetting(body, "freezeRotationY", Rigidbody::FreezeRotationY);
  freezeSetting(body, "freezeRotationZ", Rigidbody::FreezeRotationZ);
  // Covers the three rotation bits at once (16 | 32 | 64 = 112), so it overlaps the three settings
  // above and the one applied later wins: false here also clears a freezeRotationX set before it.
  freezeSetting(body, "freezeRotation", Rigidbody::FreezeRotation);

  auto sphere = registry.add<SphereCollider>("SphereCollider");
  colliderSettings(sphere).setting("radius", [](SphereCollider& c, const SceneValue& v) { c.setRadius(v.asFloat()); });

  auto box = registry.add<BoxCollider>("BoxCollider");
  colliderSettings(box).setting("size", [](BoxCollider& c, const SceneValue& v) { c.setSize(v.asVec3()); });

  auto capsule = registry.add<CapsuleCollider>("CapsuleCollider");
  colliderSettings(capsule)
      .setting("radius", [](CapsuleCollider& c, const SceneValue& v) { c.setRadius(v.asFloat()); })
      .setting("height", [](CapsuleCollider& c, const SceneValue& v) { c.setHeight(v.asFloat()); })
      .setting("direction", [](CapsuleCollider& c, const SceneValue& v) {
        int axis = v.asInt();
        if (axis < 0 || axis > 2) v.fail("direction must be 0 (x), 1 (y) or 2 (z)");
        c.setDirection(axis);
      });

  // A mesh gives "vertices" ([[x, y, z], ...]) and "indices" (three per triangle); either
  // order works, the mesh is set again when the second arrives.
  auto mesh = registry.add<MeshCollider>("MeshCollider");
  colliderSettings(mesh)
      .setting("vertices",
               [](MeshCollider& c, const SceneValue& v) {
                 std::vector<Vec3> verts;
                 v.read(verts);
                 c.setMesh(std::move(verts), c.indices());
               })
      .setting("indices",
               [](MeshCollider& c, const SceneValue& v) {
                 std::vector<int> idx;
                 v.read(idx);
                 if (idx.size() % 3 != 0) v.fail("indices must come in threes (one triangle each)");
                 // With vertices present an index must lie in 0 to count - 1: four vertices allow
                 // 0 to 3, while a 4 is reported and the callback returns before setMesh, so the
                 // mesh held so far stays as it was.
                 for (int i : idx)
                   if (i < 0 || i >= static_cast<int>(c.vertices().size())) {
                     // No vertices yet means the indices came first, so there is no count to check
                     // them against.
                     if (!c.vertices().empty()) {
                       v.fail("index " + std::to_string(i) + " names no vertex");
                       return;
                     }
                   }
                 c.setMesh(c.vertices(), std::move(idx));
               })
      .setting("convex", [](MeshCollider& c, const SceneValue& v) { c.setConvex(v.asBool()); });

  // Each key is optional; one that is absent leaves the physics world's present value alone.
  registry.addSection("physics", [](Services& services, const SceneValue& v) {
    if (v.has("gravity")) services.physics().setGravity(v.at("gravity").asVec3());
    if (v.has("substeps")) {
      int n = v.at("substeps").asInt();
      if (n < 1 || n > 16) v.at("substeps").fail("substeps must be 1 to 16");
      services.physics().setSubsteps(n);
    }
    if (v.has("bounceThreshold")) {
      float t = v.at("bounceThreshold").asFloat();
      // Written as a negated >= so that NaN is reported too: both t >= 0 and t < 0 are false for
      // it, and a plain t < 0 would miss it. Zero passes.
      if (!(t >= 0)) v.at("bounceThreshold").fail("bounceThreshold must be 0 or more");
      services.physics().setBounceThreshold(t);
    }
  });
}

}  // namespace engine
