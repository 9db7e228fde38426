// The match core's share of the controller's state: the match configuration and flags, the
// record of the shot in play (ShotRecord), the ball set and the scene objects of the table
// and the cue ball. GameManager inherits it; every field keeps the name the scene, the
// registry and the rules use.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "game/core/class_state.h"
#include "game/core/enums.h"
#include "game/core/shot_record.h"

namespace engine {
class GameObject;
class Transform;
class Rigidbody;
class AudioSource;
class AudioClip;
class Texture;
class MeshRenderer;
}  // namespace engine

namespace game {

class GameManager;

using engine::Color;
using engine::Mat4;
using engine::Quat;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

struct MatchState : ShotRecord {
  // ---- constants
  static constexpr float SCREEN_REF_WIDTH = 480.0f;
  static constexpr int TOTAL_POOL_BALLS_COUNT = 15;
  static constexpr int TOTAL_SNOOKER_BALLS_COUNT = 21;
  static constexpr int TOTAL_BALL_TYPES = 3;  // mesh variants of balls 1 to 15: pool, UK, snooker
  static constexpr int TOTAL_HOLES_COUNT = 6;
  static constexpr float BALL_STANDING_VEL = 0.1f;  // below this speed a ball is at rest
  static constexpr float BALL_ROT_SPEED = 2.0f;     // degrees of roll per unit of speed and step
  // Damping per physics step by speed band: A above speed CHECK_A, B above CHECK_B, C below.
  static constexpr float BALL_STOPPER_A = 0.993f;
  static constexpr float BALL_STOPPER_B = 0.99f;
  static constexpr float BALL_STOPPER_C = 0.96f;
  static constexpr int BALL_STOPPER_CHECK_A = 4;
  static constexpr int BALL_STOPPER_CHECK_B = 2;
  // Sphere-cast radii: a little under a ball's so a cast grazes where a ball would.
  static constexpr float S_CAST_RADIUS_SM = 0.48f;
  static constexpr float S_CAST_RADIUS_BIG = 0.49f;
  static constexpr float S_CAST_RADIUS_FULL = 0.5f;
  static constexpr int HOLE_GRAVITY_FORCE = -60;            // extra downward force on every ball
  static constexpr float cueBallVerticalAnimTopVal = 1.0f;  // the mesh's lift while in hand
  static constexpr int BREAK_FORCE_BALL_COUNT = 4;

  // ---- device and screen
  float screenWidth = 0, screenHeight = 0;
  float screenMul = 1;  // screen width over SCREEN_REF_WIDTH
  bool iPadDevice = false;
  Rect canvasSize;
  float iPhoneXSideIndent = 0;
  BAIZE_CLASS_FIELD(GameManager, version, std::string());

  // ---- match configuration
  GAME_MODE gameMode = GAME_MODE::EIGHT_BALL;
  MODE_TYPE modeType = MODE_TYPE::SINGLE_PLAYER;
  AI_DIFFICULTY aiDifficulty = AI_DIFFICULTY::MEDIUM;
  int racksSelected = 0;  // index into racksToPlay
  int racksPlayed = 0;
  std::array<int, 3> racksToPlay{1, 3, 5};
  std::array<int, 2> playersRackWonArray{0, 0};
  int snookerRedsSelected = 3;

  // ---- match flags
  bool bGamePaused = false;
  bool bGameOver = false;
  bool bBallInHand = false;
  bool bTossDone = false;
  bool bTossAnnounced = false;  // doToss has named this rack's breaker (startGame clears it)
  TURN gameWinner = TURN::PLAYER_1;
  bool canRePlaceCueBall = false;
  bool legalBreakDone = false;
  bool ballsReplaced = true;  // false while a re-rack is pending
  bool aiPlaying = false;
  BAIZE_CLASS_FIELD(GameManager, currentTurn, TURN::PLAYER_1);

  // ---- the rack's shots (the shot in play has its own record, ShotRecord)
  int strikeCount = 0;  // shots played in this rack
  int ballsPottedCount = 0;
  bool checkPhysicsStepBallTouch = false;  // the stroke's cast found a ball: contact is scripted

  // ---- scripted-contact record (written at the stroke, used by the physics step)
  Vec3 cueBallPosOnHit;
  Vec3 aimColRingPosOnHit;
  bool aimColRingValidOnHit = false;  // the guide had a prediction at the stroke
  Vec3 cueBallReboundVector;
  Vec3 cueBallHitVector;
  Vec3 lastTargetVector;
  float velocityOnHit = 0;  // damped with the cue ball so the contact uses its arrival speed
  engine::GameObject* firstTargetBallToHit = nullptr;
  float angleOnHit = 0;
  float cueBallToAimColRingDistanceOnHit = 0;

  // ---- ball set and rack tables (entries index ballPositions)
  std::array<engine::GameObject*, 21> ballsArray{};
  std::array<engine::Rigidbody*, 21> ballsRigidbodyArray{};
  std::array<Vec3, 21> ballPositions{};
  std::array<std::array<engine::GameObject*, 3>, 15> ballsTypesArray{};
  std::array<Vec3, 6> holesTriggerPos{};
  Vec3 MAX_PLAY_AREA_LIMIT{11.5f, 0.0f, 24.3f};
  BAIZE_CLASS_FIELD(GameManager, CUEBALL_START_POS, Vec3{0.0f, 13.95f, -13.25f});
  BAIZE_CLASS_FIELD(GameManager, CUEBALL_START_SNOOKER_POS, Vec3{0.0f, 13.95f, -12.78f});
  std::array<int, 9> nineBallPosSwitchArray{0, 11, 13, 3, 9, 10, 8, 12, 7};
  std::array<int, 15> UK8BallPosSwitchArray{0, 11, 9, 3, 4, 14, 12, 7, 8, 2, 10, 1, 6, 13, 5};
  std::array<int, 21> snookerPosSwitchArray{0, 13, 11, 9, 7, 10, 2, 3, 8, 4, 14, 1, 12, 6, 5, 15, 16, 17, 18, 19, 20};
  // Balls (index) the break pushes on along the struck ball's way.
  std::array<int, 4> breakForce8BallArray{2, 7, 8, 11};
  std::array<int, 4> breakForceUK8BallArray{1, 7, 8, 9};
  std::array<int, 4> breakForce9BallArray{1, 2, 11, 11};
  std::array<int, 4> breakForceArray{};

  // ---- cue-ball presentation
  Vec3 cueBallMeshAnimVel;
  float cueBallVerticalAnimValue = 0, cueBallVerticalAnimTarget = 0, cueBallVerticalAnimVel = 0;
  float spinRotationY = 0;  // visual spin of the cue-ball mesh, degrees a step

  // ---- sounds
  engine::AudioSource* thisAudioComponent = nullptr;
  engine::Transform* railHitAudioTransform = nullptr;
  engine::AudioSource* railHitAudioComponent = nullptr;
  std::shared_ptr<engine::AudioClip> buttonClickSound;
  std::array<std::shared_ptr<engine::AudioClip>, 2> cueballHitSounds{};
  std::array<std::shared_ptr<engine::AudioClip>, 3> ballPocketSounds{};
  std::array<std::shared_ptr<engine::AudioClip>, 2> ballsHitSound{};
  std::shared_ptr<engine::AudioClip> railHitSoundClip, gameWinSound;

  // ---- layer masks (scene settings)
  int ballsLayerMask = 0, ballLineLayerMask = 0, tableSideLayerMask = 0, boundingBoxLayerMask = 0,
      ballsTouchLayerMask = 0, ballReSpotLayerMask = 0, cueLayerMask = 0;

  // ---- scene bindings: the cue ball and the table
  engine::Transform* thisTransform = nullptr;
  engine::Rigidbody* thisRigidbody = nullptr;
  engine::GameObject* cueBallParentObj = nullptr;
  engine::Transform* cueBallParentTrans = nullptr;
  engine::Transform* cueBallMashParentTrans = nullptr;
  std::array<engine::GameObject*, 2> cueBallTypesArray{};
  engine::GameObject* ukBallLimit = nullptr;
  engine::MeshRenderer* tableTopBoardRenderer = nullptr;
};

}  // namespace game
