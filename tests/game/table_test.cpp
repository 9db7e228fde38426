// The table scene (assets/scenes/game_table.json) loaded headless: the objects the controller
// binds, the rack spots, the layer masks and the pockets, checked with the real physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/scene_file.h"
#include "engine/render/camera.h"
#include "game/core/game_manager.h"
#include "game/register.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kBallY = 13.95f;
constexpr float kStep = 0.02f;

// A world holding only the table scene.
class TableScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::WorldConfig config;
    config.assetDir = BAIZE_ASSET_DIR;
    world = std::make_unique<engine::World>(config);
    game::registerGameTypes(world->registry());
    engine::SceneLoadResult result = engine::loadSceneFile(*world, "scenes/game_table.json");
    for (const std::string& e : result.errors) ADD_FAILURE() << e;
    ASSERT_TRUE(result.ok);
  }

  GameObject& object(const std::string& path) {
    GameObject* o = world->find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  Vec3 position(const std::string& path) { return object(path).transform().position(); }
  game::GameManager& controller() { return *object("cueBall").getComponent<game::GameManager>(); }
  std::string ballPath(int number) { return "ballsParent/pool/" + std::to_string(number); }
  // Rack spot k is where ball k+1 stands in the scene.
  Vec3 spot(int k) { return position(ballPath(k + 1)); }

  std::unique_ptr<engine::World> world;
};

// ---- every object the controller binds, with its components --------------------------------

TEST_F(TableScene, EveryBoundObjectCarriesItsComponents) {
  std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"cueBall", {"Rigidbody", "SphereCollider", "AudioSource", "GameManager"}},
      {"cueBall/parent", {}},
      {"cueBall/parent/meshParent", {}},
      {"cueBall/parent/meshParent/type0", {"MeshRenderer"}},
      {"cueBall/parent/meshParent/type1", {"MeshRenderer"}},
      {"camera", {"Camera", "BlurEffect"}},
      {"cameraMainMenuParent", {}},
      {"cameraInGameParent", {}},
      {"cameraTopParent", {}},
      {"cameraAiParent", {}},
      {"cameraFreeViewParent", {}},
      {"cameraRenderTextureUI", {}},
      {"cueParent", {}},
      {"cueParent/cueObj", {"BoxCollider"}},
      {"cueParent/cueObj/group", {}},
      {"cueParent/cueObj/group/setPos", {}},
      {"cueParent/cueObj/halpHandAnim", {}},
      {"cueSetPosHoldingParent", {}},
      {"cueSetPosHoldingParent/rotator", {}},
      {"cueParent/cueShadow", {}},
      {"cueParent/cueShadow/mesh", {"MeshRenderer"}},
      {"ballInHandIndicator", {}},
      {"ballInHandIndicator/mesh", {"MeshRenderer"}},
      {"tableOnly/ukBallLimit", {}},
      {"tableOnly/topBoard", {"MeshRenderer"}},
      {"guideMainLine", {}},
      {"guideMainLine/mesh", {"MeshRenderer"}},
      {"guideColRing", {}},
      {"guideColRing/mesh", {"MeshRenderer"}},
      {"guideDirCueBall", {}},
      {"guideDirCueBall/scaler", {}},
      {"guideDirCueBall/scaler/mesh", {"MeshRenderer"}},
      {"guideDirTarget", {}},
      {"guideDirTarget/scaler", {}},
      {"guideDirTarget/scaler/mesh", {"MeshRenderer"}},
      {"railHitAudioObj", {"AudioSource"}},
  };
  for (int i = 0; i < 6; ++i) {
    expected.push_back({"cueParent/cueObj/group/setPos/stick" + std::to_string(i), {}});
    expected.push_back({"holePoses/holePos" + std::to_string(i), {}});
  }
  for (int n = 1; n <= 21; ++n) {
    expected.push_back({ballPath(n), {"Rigidbody", "SphereCollider", "rotateBall"}});
    expected.push_back({ballPath(n) + "/ballMesh", n <= 15 ? std::vector<std::string>{} : std::vector<std::string>{"MeshRenderer"}});
    if (n <= 15)
      for (int t = 0; t < 3; ++t) expected.push_back({ballPath(n) + "/ballMesh/type" + std::to_string(t), {"MeshRenderer"}});
  }
  for (const auto& [path, components] : expected) {
    GameObject* o = world->find(path);
    ASSERT_NE(o, nullptr) << path;
    for (const std::string& type : components) EXPECT_NE(o->getComponent(type), nullptr) << path << " lacks " << type;
  }
  EXPECT_FALSE(object("camera").getComponent("BlurEffect")->enabled());
  EXPECT_EQ(object("cueParent/cueObj").name(), "cueObj");

  // Pockets: a numbered pull volume, a reporting and a sounding trigger each.
  std::set<int> pulls;
  int reporting = 0, sounding = 0;
  world->forEachObject([&](GameObject& o) {
    if (o.name().rfind("Capsule", 0) == 0 && o.getComponent("eachHolesForce")) pulls.insert(std::stoi(o.name().substr(7)));
    if (o.name() == "holesTrigger" && o.getComponent("holesTrigger")) ++reporting;
    if (o.name() == "holesSoundTrigger" && o.getComponent("holesTrigger")) ++sounding;
  });
  EXPECT_EQ(pulls, (std::set<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(reporting, 6);
  EXPECT_EQ(sounding, 6);
}

TEST_F(TableScene, CueLiesBehindTheBallAndPitchRaisesItsButt) {
  engine::Transform& cue = object("cueParent").transform();
  EXPECT_NEAR(cue.forward().z, 1.0f, 1e-5f);
  Vec3 tip = position("cueParent/cueObj/group/setPos/stick0/tip");
  Vec3 butt = position("cueParent/cueObj/group/setPos/stick0/buttCap");
  EXPECT_LT(butt.z, tip.z - 20.0f);
  EXPECT_LT(tip.z, cue.position().z);
  object("cueParent/cueObj").transform().setLocalEulerAngles({10, 0, 0});
  EXPECT_GT(position("cueParent/cueObj/group/setPos/stick0/buttCap").y,
            position("cueParent/cueObj/group/setPos/stick0/tip").y + 3.0f);
}

TEST_F(TableScene, TopViewHoldsTheWholeTableLongSideAcross) {
  engine::Transform& top = object("cameraTopParent").transform();
  EXPECT_NEAR(top.forward().y, -1.0f, 1e-4f);
  const float halfHeight = game::GameManager::orthoSize;  // 20: the orthographic box is 40 high
  const float aspect = 16.0f / 9.0f;
  for (float x : {-15.0f, 15.0f})
    for (float z : {-28.0f, 28.0f}) {
      Vec3 local = top.inverseTransformPoint({x, 14.2f, z});
      EXPECT_LT(std::fabs(local.x), halfHeight * aspect) << x << "," << z;
      EXPECT_LT(std::fabs(local.y), halfHeight) << x << "," << z;
      EXPECT_GT(local.z, game::GameManager::near);
    }
  // The table's length runs across the screen.
  EXPECT_GT(std::fabs(top.inverseTransformDirection({0, 0, 1}).x), 0.99f);
}

TEST_F(TableScene, ComputerViewOverlooksTheWholeTable) {
  // The camera, glided into the computer's parent, sees all four outer corners of the table.
  engine::Transform& ai = object("cameraAiParent").transform();
  engine::Transform& cam = object("camera").transform();
  cam.setPosition(ai.position());
  cam.setRotation(ai.rotation());
  auto* camera = object("camera").getComponent<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  for (float x : {-15.0f, 15.0f})
    for (float z : {-27.8f, 27.8f}) {
      Vec3 v = camera->worldToViewportPoint({x, 14.3f, z});
      EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0) << x << ", " << z << ": " << v.x << ", " << v.y;
    }
}

// ---- rack spots -------------------------------------------------------------------------------

TEST_F(TableScene, RackSpotsFormTheTriangleInItsNumbering) {
  // Rows from the apex, each in increasing x.
  const std::vector<std::vector<int>> rows = {{0}, {13, 11}, {9, 7, 10}, {2, 3, 8, 4}, {14, 1, 12, 6, 5}};
  float previousRowZ = -1e9f;
  for (const auto& row : rows) {
    float z = spot(row[0]).z;
    EXPECT_GT(z, previousRowZ + 0.86f);  // rows run towards +z, about √3/2 apart
    previousRowZ = z;
    for (std::size_t i = 0; i < row.size(); ++i) {
      EXPECT_NEAR(spot(row[i]).z, z, 1e-4f) << "spot " << row[i];
      if (i > 0) {
        EXPECT_GT(spot(row[i]).x, spot(row[i - 1]).x) << "spot " << row[i];
      }
    }
    EXPECT_NEAR(spot(row.front()).x + spot(row.back()).x, 0.0f, 1e-4f);  // centred on the long axis
  }
  // The apex sits on the foot spot in the far half. Spot 7, where every pool table puts its
  // deciding ball, is the one spot on the long axis enclosed by six others.
  EXPECT_GT(spot(0).z, 6.0f);
  for (int k = 0; k < 15; ++k) {
    int neighbours = 0;
    for (int j = 0; j < 15; ++j)
      if (j != k && (spot(j) - spot(k)).length() < 1.02f) ++neighbours;
    bool enclosedOnAxis = neighbours == 6 && std::fabs(spot(k).x) < 1e-4f;
    EXPECT_EQ(enclosedOnAxis, k == 7) << "spot " << k << " has " << neighbours << " touching neighbours";
  }
}

TEST_F(TableScene, SpotsTouchInTheRackAndNeverOverlap) {
  int touchingPairs = 0;
  for (int a = 0; a < 21; ++a) {
    Vec3 p = spot(a);
    EXPECT_NEAR(p.y, kBallY, 1e-4f) << "spot " << a;
    EXPECT_LE(std::fabs(p.x), 11.5f);
    EXPECT_LE(std::fabs(p.z), 24.3f);
    for (int b = a + 1; b < 21; ++b) {
      float d = (spot(b) - p).length();
      EXPECT_GE(d, 1.0f - 1e-4f) << "spots " << a << " and " << b << " overlap";
      if (a < 15 && b < 15 && d < 1.02f) ++touchingPairs;
    }
  }
  EXPECT_EQ(touchingPairs, 30);  // every neighbour pair of a 15-ball triangle touches
}

TEST_F(TableScene, ModeTablesPickWholeShapes) {
  game::GameManager& gm = controller();
  // Nine ball: a diamond of rows 1, 2, 3, 2, 1 with the 9 in its centre and the 1 at the apex.
  std::map<int, std::vector<float>> rowsByZ;
  for (int k : gm.nineBallPosSwitchArray) rowsByZ[static_cast<int>(std::lround(spot(k).z * 100))].push_back(spot(k).x);
  std::vector<std::size_t> widths;
  for (auto& [z, xs] : rowsByZ) {
    widths.push_back(xs.size());
    float sum = 0;
    for (float x : xs) sum += x;
    EXPECT_NEAR(sum, 0.0f, 1e-3f) << "row at z " << z / 100.0f << " is not centred";
  }
  EXPECT_EQ(widths, (std::vector<std::size_t>{1, 2, 3, 2, 1}));
  Vec3 nine = spot(gm.nineBallPosSwitchArray[8]);
  EXPECT_EQ(gm.nineBallPosSwitchArray[8], 7);
  EXPECT_NEAR(nine.x, 0.0f, 1e-4f);
  EXPECT_EQ(gm.nineBallPosSwitchArray[0], 0);

  // Snooker with 3, 6 or 10 reds: the reds in play fill whole rows from the apex.
  auto rowOf = [&](int k) { return static_cast<int>(std::lround((spot(k).z - spot(0).z) / (spot(1).z - spot(0).z) * 4)); };
  for (int reds : {1, 3, 6, 10, 15}) {
    std::map<int, int> perRow;
    for (int i = 0; i < reds; ++i) ++perRow[rowOf(gm.snookerPosSwitchArray[static_cast<std::size_t>(i)])];
    int row = 0;
    for (auto& [r, count] : perRow) {
      EXPECT_EQ(r, row) << reds << " reds";
      EXPECT_EQ(count, row + 1) << reds << " reds, row " << r;
      ++row;
    }
  }
}

TEST_F(TableScene, SnookerColoursStandOnTheirSpots) {
  // Yellow and green close the D; its radius keeps the cue ball's snooker start clear of them.
  const float baulk = -12.78f;
  EXPECT_NEAR(spot(15).x, 4.75f, 1e-4f);  // yellow
  EXPECT_NEAR(spot(16).x, -4.75f, 1e-4f);  // green
  EXPECT_NEAR(spot(17).x, 0.0f, 1e-4f);  // brown
  for (int k : {15, 16, 17}) EXPECT_NEAR(spot(k).z, baulk, 1e-4f);
  EXPECT_NEAR((spot(18) - Vec3{0, kBallY, 0}).length(), 0.0f, 1e-4f);  // blue in the centre
  // Pink just in front of the apex, with a small gap.
  EXPECT_NEAR(spot(19).x, 0.0f, 1e-4f);
  float gap = spot(0).z - spot(19).z - 1.0f;
  EXPECT_GT(gap, 0.0f);
  EXPECT_LT(gap, 0.1f);
  // Black between the back row and the top cushion.
  EXPECT_NEAR(spot(20).x, 0.0f, 1e-4f);
  EXPECT_GT(spot(20).z, spot(1).z + 1.5f);
  EXPECT_LT(spot(20).z, 24.3f - 1.0f);
  // The snooker cue-ball start lies in the D and clear of the colours.
  Vec3 start = game::GameManager::CUEBALL_START_SNOOKER_POS + Vec3{3.7f, 0, 0};
  for (int k = 15; k < 21; ++k) EXPECT_GE((spot(k) - start).length(), 1.0f);
}

// ---- layer masks ------------------------------------------------------------------------------

bool isBallNumber(const std::string& name) {
  if (name.empty() || name.size() > 2 || !std::all_of(name.begin(), name.end(), ::isdigit)) return false;
  int n = std::stoi(name);
  return n >= 1 && n <= 21;
}

TEST_F(TableScene, LayerMasksHoldExactlyWhatTheirUsersNeed) {
  game::GameManager& gm = controller();
  engine::PhysicsWorld& physics = world->physics();
  auto everything = [&](int mask) { return physics.overlapSphere({0, 14, 0}, 80.0f, mask); };
  auto isBall = [](engine::Collider* c) {
    return !c->isTrigger() && c->tag() == "ballTag" && isBallNumber(c->gameObject().name());
  };
  auto isCushion = [](engine::Collider* c) { return c->tag() == "colSideTag" || c->tag() == "colSideEndTag"; };

  std::vector<engine::Collider*> balls = everything(gm.ballsLayerMask);
  EXPECT_EQ(balls.size(), 21u);
  for (auto* c : balls) EXPECT_TRUE(isBall(c)) << c->gameObject().path();

  int lineBalls = 0, lineSides = 0, lineEnds = 0;
  for (auto* c : everything(gm.ballLineLayerMask)) {
    EXPECT_TRUE(isBall(c) || isCushion(c)) << c->gameObject().path();
    lineBalls += isBall(c);
    lineSides += c->tag() == "colSideTag";
    lineEnds += c->tag() == "colSideEndTag";
  }
  EXPECT_EQ(lineBalls, 21);
  EXPECT_GE(lineSides, 6);
  EXPECT_EQ(lineEnds, 12);  // two jaws at each pocket

  int sides = 0, holes = 0;
  for (auto* c : everything(gm.tableSideLayerMask)) {
    EXPECT_TRUE(isCushion(c) || c->tag() == "colHoleTag") << c->gameObject().path();
    sides += isCushion(c);
    holes += c->tag() == "colHoleTag";
  }
  EXPECT_GE(sides, 18);
  EXPECT_GE(holes, 6);

  std::vector<engine::Collider*> touch = everything(gm.ballsTouchLayerMask);
  EXPECT_EQ(touch.size(), 21u);
  for (auto* c : touch) {
    GameObject* parent = c->gameObject().parent();
    EXPECT_TRUE(c->isTrigger());
    EXPECT_TRUE(parent && isBallNumber(parent->name()) && parent->parent() == world->find("ballsParent/pool"))
        << c->gameObject().path();
  }

  int respotBalls = 0, respotCue = 0;
  for (auto* c : everything(gm.ballReSpotLayerMask)) {
    respotBalls += isBall(c);
    respotCue += c->gameObject().name() == "cueBall";
    EXPECT_TRUE(isBall(c) || c->gameObject().name() == "cueBall") << c->gameObject().path();
  }
  EXPECT_EQ(respotBalls, 21);
  EXPECT_EQ(respotCue, 1);

  std::vector<engine::Collider*> cue = everything(gm.cueLayerMask);
  ASSERT_EQ(cue.size(), 1u);
  EXPECT_EQ(cue[0]->gameObject().name(), "cueObj");

  std::vector<engine::Collider*> box = everything(gm.boundingBoxLayerMask);
  ASSERT_EQ(box.size(), 1u);
}

TEST_F(TableScene, CastsMeetTheTableAsTheControllerExpects) {
  game::GameManager& gm = controller();
  engine::PhysicsWorld& physics = world->physics();
  // An 8-ball rack: the snooker colours off the table, the cue ball on its pool start.
  for (int n = 16; n <= 21; ++n) object(ballPath(n)).setActive(false);
  object("cueBall").transform().setPosition(game::GameManager::CUEBALL_START_POS);
  object("cueParent").transform().setPosition(game::GameManager::CUEBALL_START_POS);
  const Vec3 cueBall = position("cueBall");
  engine::RaycastHit hit;

  // The guide's cast from the break position runs into the apex ball.
  ASSERT_TRUE(physics.sphereCast(cueBall, game::GameManager::S_CAST_RADIUS_BIG, {0, 0, 1}, hit, 100.0f, gm.ballLineLayerMask));
  EXPECT_EQ(hit.collider->gameObject().name(), "1");
  // Behind the cue ball the shadow ray ends at the bottom cushion.
  ASSERT_TRUE(physics.raycast(cueBall, {0, 0, -1}, hit, 100.0f, gm.tableSideLayerMask));
  EXPECT_EQ(hit.collider->tag(), "colSideTag");
  EXPECT_NEAR(hit.distance, 24.8f - 13.25f, 0.01f);
  // The cue's holding point: from 100 units out towards the ball the ray meets the bounding box.
  for (float yaw : {0.0f, 45.0f, 90.0f, 160.0f, 250.0f, 300.0f}) {
    Vec3 dir{std::sin(yaw * 3.14159265f / 180), 0, std::cos(yaw * 3.14159265f / 180)};
    ASSERT_TRUE(physics.raycast(cueBall - dir * 100.0f, dir, hit, 100.0f, gm.boundingBoxLayerMask)) << yaw;
    // Met at the box: just outside the rails (x ±15, z ±27.8), never over the cloth.
    bool outside = std::fabs(hit.point.x) > 15.0f || std::fabs(hit.point.z) > 27.8f;
    EXPECT_TRUE(outside) << yaw << ": " << hit.point.x << ", " << hit.point.z;
    EXPECT_LT(std::max(std::fabs(hit.point.x) - 15.0f, std::fabs(hit.point.z) - 27.8f), 2.0f) << yaw;
  }
  // Tap to aim finds a ball by its touch collider, a little off the ball itself.
  object(ballPath(19)).setActive(true);
  Vec3 blue = position(ballPath(19));
  ASSERT_TRUE(physics.raycast(blue + Vec3{0.9f, 10, 0}, {0, -1, 0}, hit, 20.0f, gm.ballsTouchLayerMask));
  EXPECT_EQ(hit.collider->gameObject().parent()->name(), "19");
  // The drag-cue ray finds the cue lying behind the ball.
  Vec3 onCue = cueBall + Vec3{0, 5, -8};
  ASSERT_TRUE(physics.raycast(onCue, {0, -1, 0}, hit, 10.0f, gm.cueLayerMask));
  EXPECT_EQ(hit.collider->gameObject().name(), "cueObj");
}

// ---- pockets ----------------------------------------------------------------------------------

// The median of a few values.
float median(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Records the bodies that enter a pocket trigger.
class TriggerProbe : public engine::Behaviour {
 public:
  void onTriggerEnter(engine::Collider& other) override { entered.push_back(&other.gameObject()); }
  std::vector<GameObject*> entered;
};

// The table with no controller: the ball behaviours damp and pull down the balls as in play,
// and probes on the pocket triggers record what falls in. One object ball rolls, the others
// and the cue ball are off the table.
class PocketScene : public TableScene {
 protected:
  void SetUp() override {
    TableScene::SetUp();
    if (HasFatalFailure()) return;
    object("cueBall").setActive(false);
    object("cueBall").setName("cueBallAway");  // nothing finds a controller
    for (int n = 2; n <= 21; ++n) object(ballPath(n)).setActive(false);
    for (int i = 0; i < 6; ++i) {
      GameObject& pocket = object("pockets/pocket" + std::to_string(i));
      report[i] = &pocket.find("holesTrigger")->addComponent<TriggerProbe>();
      sound[i] = &pocket.find("holesSoundTrigger")->addComponent<TriggerProbe>();
      aim[i] = position("holePoses/holePos" + std::to_string(i));
    }
    world->runStarts();
    ball = &object(ballPath(1));
    body = ball->getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
  }

  // Rolls the ball from `from` with velocity `v` until a pocket reports it (its number) or
  // `steps` physics steps have passed (-1).
  int roll(Vec3 from, Vec3 v, int steps = 300) {
    for (auto* p : report) p->entered.clear();
    for (auto* p : sound) p->entered.clear();
    ball->setActive(false);
    ball->transform().setPosition(from);
    ball->setActive(true);
    body->setConstraints(engine::Rigidbody::FreezePositionY | engine::Rigidbody::FreezeRotation);
    body->setVelocity(v);
    for (int s = 0; s < steps; ++s) {
      world->fixedUpdate();
      world->physics().step(kStep);
      for (int i = 0; i < 6; ++i)
        if (std::count(report[i]->entered.begin(), report[i]->entered.end(), ball)) return i;
    }
    return -1;
  }

  void expectRealBounces(std::vector<float> cushionSpeeds, std::vector<float> ballSpeeds);

  TriggerProbe* report[6] = {};
  TriggerProbe* sound[6] = {};
  Vec3 aim[6];
  GameObject* ball = nullptr;
  engine::Rigidbody* body = nullptr;
};

// Distance a ball rolls from speed v under the game's damping (0.993 above 4, 0.99 above 2,
// 0.96 below, per 0.02 s step), so slow balls start close enough to arrive.
float rollDistance(float v) {
  float d = 0;
  while (v > 0.1f) {
    d += v * kStep;
    v *= v > 4 ? 0.993f : v > 2 ? 0.99f : 0.96f;
  }
  return d;
}

TEST_F(PocketScene, EveryPocketSwallowsBallsFromEveryAngleAndSpeed) {
  const float speeds[] = {2, 4, 8, 15, 25, 40};
  for (int pocket = 0; pocket < 6; ++pocket) {
    bool side = pocket == 1 || pocket == 4;
    // Straight into the table from the pocket.
    Vec3 inward = side ? Vec3{aim[pocket].x > 0 ? -1.0f : 1.0f, 0, 0}
                       : Vec3{aim[pocket].x > 0 ? -1.0f : 1.0f, 0, aim[pocket].z > 0 ? -1.0f : 1.0f}.normalized();
    const std::vector<float> angles = side ? std::vector<float>{-40, -20, 0, 20, 40} : std::vector<float>{-30, -15, 0, 15, 30};
    for (float angle : angles) {
      float a = angle * 3.14159265f / 180;
      Vec3 out{inward.x * std::cos(a) - inward.z * std::sin(a), 0, inward.x * std::sin(a) + inward.z * std::cos(a)};
      for (float speed : speeds) {
        float distance = std::min(8.0f, 1.2f + 0.7f * rollDistance(speed));
        Vec3 from = aim[pocket] + out * distance;
        from.x = engine::clamp(from.x, -11.5f, 11.5f);
        from.z = engine::clamp(from.z, -24.3f, 24.3f);
        Vec3 dir = (aim[pocket] - from).normalized();
        int got = roll(from, dir * speed);
        EXPECT_EQ(got, pocket) << "pocket " << pocket << ", angle " << angle << ", speed " << speed << ": ball at "
                               << ball->transform().position().x << ", " << ball->transform().position().y << ", "
                               << ball->transform().position().z;
        if (got == pocket) {
          EXPECT_FALSE(sound[pocket]->entered.empty()) << "pocket " << pocket << " did not sound";
        }
      }
    }
  }
}

TEST_F(PocketScene, CushionsSendBallsBackAndKeepThemOnTheCloth) {
  struct Shot {
    Vec3 from, velocity;
  };
  const Shot shots[] = {
      {{0, kBallY, 10}, {0, 0, 60}},     // full into the top cushion
      {{0, kBallY, -10}, {0, 0, -100}},  // full power into the bottom cushion
      {{0, kBallY, 6}, {60, 0, 0}},      // into a long cushion between the pockets
      {{-5, kBallY, -8}, {-40, 0, 30}},  // at an angle, off two cushions
      {{11.5f, kBallY, 10}, {0, 0, 8}},  // along the cushion, stopping short of the corner
  };
  for (const Shot& s : shots) {
    int got = roll(s.from, s.velocity, 60);
    EXPECT_EQ(got, -1);
    Vec3 p = ball->transform().position();
    EXPECT_LE(std::fabs(p.x), 11.51f);
    EXPECT_LE(std::fabs(p.z), 24.31f);
    EXPECT_NEAR(p.y, kBallY, 1e-3f);
  }
}

TEST_F(PocketScene, ABallLetDropRollsOnTheSlateUntilItReachesAHole) {
  // A ball whose vertical lock a pull volume has cleared, but which rolls back out over the
  // table, rests on the slate under the cloth; it falls only where a hole is drawn.
  struct Run {
    Vec3 from, velocity;
    int pocket;  // -1: it stays on the table
  };
  const Run runs[] = {
      {{-6, kBallY, -6}, {6, 0, 8}, -1},     // across the middle
      {{9, kBallY, -20}, {-3, 0, 12}, -1},   // along, past the long cushion's end
      {{0, kBallY, 20}, {0, 0, -30}, -1},    // off the top cushion and back down the table
      {{-6, kBallY, 12}, {-12, 0, 0}, -1},   // into a long cushion, clear of the pockets
      {{8, kBallY, 20.8f}, {10, 0, 10}, 3},  // into a corner
      {{6, kBallY, 0}, {12, 0, 0}, 4},       // into a side pocket
  };
  for (const Run& r : runs) {
    for (auto* p : report) p->entered.clear();
    ball->setActive(false);
    ball->transform().setPosition(r.from);
    ball->setActive(true);
    body->setConstraints(engine::Rigidbody::FreezeRotation);
    body->setVelocity(r.velocity);
    int got = -1;
    for (int s = 0; s < 300 && got < 0; ++s) {
      world->fixedUpdate();
      world->physics().step(kStep);
      for (int i = 0; i < 6; ++i)
        if (std::count(report[i]->entered.begin(), report[i]->entered.end(), ball)) got = i;
    }
    Vec3 p = ball->transform().position();
    EXPECT_EQ(got, r.pocket) << "from " << r.from.x << ", " << r.from.z << ": ball at " << p.x << ", " << p.y << ", " << p.z;
    if (r.pocket < 0) {
      EXPECT_NEAR(p.y, kBallY - 0.05f, 0.01f) << "from " << r.from.x << ", " << r.from.z;
    }
  }
}

// A ball sent square into a long cushion comes back at about three quarters of its speed;
// a full hit on a ball at rest hands nearly all of the speed on and stops the striker. Each
// case is met from several starting points, so that the contact falls at different moments
// of a physics step, and judged by the median.
void PocketScene::expectRealBounces(std::vector<float> cushionSpeeds, std::vector<float> ballSpeeds) {
  const float offsets[] = {0.0f, 0.13f, 0.29f, 0.41f, 0.57f, 0.66f, 0.83f};
  for (float speed : cushionSpeeds) {
    std::vector<float> ratios;
    for (float offset : offsets) {
      ball->setActive(false);
      ball->transform().setPosition({4 + offset, kBallY, 8});
      ball->setActive(true);
      body->setVelocity({speed, 0, 0});
      for (int s = 0; s < 100; ++s) {
        Vec3 v = body->velocity();
        world->fixedUpdate();
        world->physics().step(kStep);
        if (body->velocity().x < 0) {
          ratios.push_back(body->velocity().length() / v.length());
          break;
        }
      }
    }
    ASSERT_EQ(ratios.size(), std::size(offsets)) << speed;
    EXPECT_GT(median(ratios), 0.68f) << "cushion at " << speed;
    EXPECT_LT(median(ratios), 0.88f) << "cushion at " << speed;
  }

  GameObject& other = object(ballPath(2));
  engine::Rigidbody* target = other.getComponent<engine::Rigidbody>();
  for (float speed : ballSpeeds) {
    std::vector<float> handedOn, kept;
    for (float offset : offsets) {
      other.setActive(false);
      other.transform().setPosition({0, kBallY, 0});
      other.setActive(true);
      target->setVelocity({});
      ball->setActive(false);
      ball->transform().setPosition({0, kBallY, -5 - offset});
      ball->setActive(true);
      body->setVelocity({0, 0, speed});
      float before = 0;
      for (int s = 0; s < 100 && target->speed() < 0.1f; ++s) {
        before = body->speed();
        world->fixedUpdate();
        world->physics().step(kStep);
      }
      for (int s = 0; s < 2; ++s) {  // the contact may be resolved over more than one step
        world->fixedUpdate();
        world->physics().step(kStep);
      }
      ASSERT_GT(before, 0.0f);
      handedOn.push_back(target->speed() / before);
      kept.push_back(body->speed() / before);
      EXPECT_NEAR(target->velocity().x, 0.0f, 0.05f) << speed;
    }
    // Never much more than the striker had: touching balls are pushed apart a little.
    EXPECT_GT(median(handedOn), 0.86f) << "ball at " << speed;
    EXPECT_LT(median(handedOn), 1.05f) << "ball at " << speed;
    EXPECT_LT(median(kept), 0.12f) << "ball at " << speed;
  }
}

TEST_F(PocketScene, CushionsAndBallsBounceLikeRealOnes) { expectRealBounces({10, 25, 60, 90}, {8, 25, 50, 80}); }

}  // namespace
